// File access with paths held as UTF-8 text whatever the platform's own path encoding. Expected
// failures return false, with the reason when one is asked for; only a path that cannot be converted to
// the platform's form throws (std::filesystem::filesystem_error or std::system_error, both standard
// exceptions).
#pragma once

#include "emu/emucore.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// The file-system form of a UTF-8 path, and back.
std::filesystem::path fs_path(const std::string &utf8);
std::string utf8_path(const std::filesystem::path &p);

// Opens a file named by a UTF-8 path with a C mode such as "rb" or "wb"; null on failure.
std::FILE *fopen_u8(const std::string &path, const char *mode);

// b appended to a with the file-system append rule: one separator between them, none added after an
// empty a or one that already ends in a separator; an absolute b replaces a.
std::string path_join(const std::string &a, const std::string &b);

// True only for an existing regular file (or a link to one); folders, missing paths and errors are false.
bool file_exists(const std::string &path);

// Why a file was refused where the system itself reported nothing.
enum class file_errc
{
	not_a_file = 1, // a pipe, device or socket where a file was expected
	read_only,      // the user made the file read-only
	too_large,      // over the reader's size limit
	unreadable,     // an existing file that could not be read, so it is not replaced either
};
const std::error_category &file_category();
std::error_code make_error_code(file_errc e);

template <>
struct std::is_error_code_enum<file_errc> : std::true_type
{
};

// The largest file read_whole_file takes unless told otherwise; nothing this program reads comes near.
constexpr u64 READ_WHOLE_FILE_LIMIT = u64(256) << 20;

// Reads the whole file into out. False when it cannot be opened or read, is not a regular file (a pipe or
// a device is refused without waiting on it), or is larger than max_size; out is then left as it was and
// why, when given, holds the reason.
bool read_whole_file(const std::string &path, std::vector<u8> &out, u64 max_size = READ_WHOLE_FILE_LIMIT,
	std::error_code *why = nullptr);

// Whether a failed read found no file at all, rather than one it could not read.
bool file_missing(const std::error_code &read_failure);

// Replaces the file's content with data, creating missing parent folders. The bytes go to a new file of
// a unique name in the same folder first, which replaces the old file only once it was written, flushed
// and closed without error: a failed write (a full disk) leaves the previous file as it was. A file the
// user made read-only is not written; a replaced file keeps its permissions. A pipe or device is written
// in place without ever waiting on it. False with the reason in why, when given, on any failure.
bool write_whole_file(const std::string &path, const std::vector<u8> &data, std::error_code *why = nullptr);
