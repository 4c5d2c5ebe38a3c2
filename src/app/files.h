// File access with paths held as UTF-8 text whatever the platform's own path encoding. Expected
// failures return false; only a path that cannot be converted to the platform's form throws
// (std::filesystem::filesystem_error or std::system_error, both standard exceptions).
#pragma once

#include "emu/emucore.h"

#include <cstdio>
#include <filesystem>
#include <string>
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

// The largest file read_whole_file takes unless told otherwise; nothing this program reads comes near.
constexpr u64 READ_WHOLE_FILE_LIMIT = u64(256) << 20;

// Reads the whole file into out. False when it cannot be opened or read, or is larger than max_size;
// out is then left as it was.
bool read_whole_file(const std::string &path, std::vector<u8> &out, u64 max_size = READ_WHOLE_FILE_LIMIT);

// Replaces the file's content with data, creating missing parent folders. The bytes go to a temporary
// file in the same folder first, which replaces the old file only once it was written, flushed and
// closed without error: a failed write (a full disk) leaves the previous file as it was.
bool write_whole_file(const std::string &path, const std::vector<u8> &data);
