#include "app/files.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

// char8_t strings make the standard library do the UTF-8 <-> UTF-16 conversion where the platform's
// paths are wide, and pass the bytes through unchanged where they are not.
fs::path fs_path(const std::string &utf8)
{
	return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_path(const fs::path &p)
{
	const std::u8string s = p.u8string();
	return std::string(s.begin(), s.end());
}

std::FILE *fopen_u8(const std::string &path, const char *mode)
{
#ifdef _WIN32
	// The system runtime's fopen ignores the exclusive "x" and would replace the file: a write that must
	// create the file is opened with the runtime's exclusive-create flag instead.
	if (std::strchr(mode, 'x'))
	{
		const int fd = _wopen(fs_path(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
		if (fd < 0)
			return nullptr;
		std::FILE *f = _fdopen(fd, "wb");
		if (!f)
			_close(fd);
		return f;
	}
	std::wstring wmode;
	for (const char *m = mode; *m; m++)
		wmode += wchar_t(*m);
	return _wfopen(fs_path(path).c_str(), wmode.c_str());
#else
	return std::fopen(path.c_str(), mode);
#endif
}

std::string path_join(const std::string &a, const std::string &b)
{
	return utf8_path(fs_path(a) / fs_path(b));
}

bool file_exists(const std::string &path)
{
	std::error_code ec;
	return fs::is_regular_file(fs_path(path), ec);
}

namespace {

class file_error_category final : public std::error_category
{
public:
	const char *name() const noexcept override { return "file"; }
	std::string message(int e) const override
	{
		switch (file_errc(e))
		{
		case file_errc::not_a_file: return "Not a regular file";
		case file_errc::read_only: return "Read-only file";
		case file_errc::too_large: return "File too large";
		case file_errc::unreadable: return "Unreadable file, left as it was";
		}
		return "Unknown file error";
	}
};

std::error_code last_errno(int fallback = EIO)
{
	return std::error_code(errno ? errno : fallback, std::generic_category());
}

bool fail(std::error_code *why, std::error_code ec)
{
	if (why)
		*why = ec;
	return false;
}

// Opens a file for reading only when it is a regular file: a pipe or a device is refused without waiting
// for a writer, so no file of that name can hold the program up.
std::FILE *open_regular(const std::string &path, s64 &size, std::error_code &ec)
{
	errno = 0;
#ifdef _WIN32
	std::FILE *f = fopen_u8(path, "rb");
	if (!f)
	{
		ec = last_errno(ENOENT);
		return nullptr;
	}
	struct _stat64 st;
	if (_fstat64(_fileno(f), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG)
	{
		ec = file_errc::not_a_file;
		std::fclose(f);
		return nullptr;
	}
#else
	const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
	{
		// a socket cannot be opened at all
		ec = errno == ENXIO ? std::error_code(file_errc::not_a_file) : last_errno(ENOENT);
		return nullptr;
	}
	struct stat st{};
	if (::fstat(fd, &st) != 0)
		ec = last_errno();
	else if (!S_ISREG(st.st_mode))
		ec = file_errc::not_a_file;
	if (ec)
	{
		::close(fd);
		return nullptr;
	}
	std::FILE *f = ::fdopen(fd, "rb");
	if (!f)
	{
		ec = last_errno();
		::close(fd);
		return nullptr;
	}
#endif
	size = s64(st.st_size);
	return f;
}

// Pushes the written bytes to the device, so that the rename that follows never publishes a file the
// system still holds only in memory.
bool sync_to_disk(std::FILE *f)
{
#ifdef _WIN32
	return _commit(_fileno(f)) == 0;
#else
	return fsync(fileno(f)) == 0 || errno == EINVAL || errno == EROFS;
#endif
}

std::error_code replace_file(const fs::path &from, const fs::path &to)
{
#ifdef _WIN32
	if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
		return {};
	return std::error_code(int(GetLastError()), std::system_category());
#else
	std::error_code ec;
	fs::rename(from, to, ec);
	return ec;
#endif
}

// Writes everything and reports the first failure of the write, the flush, the sync or the close.
std::error_code write_and_close(std::FILE *f, const std::vector<u8> &data, bool sync)
{
	std::error_code ec;
	errno = 0;
	if (!data.empty() && std::fwrite(data.data(), 1, data.size(), f) != data.size())
		ec = last_errno();
	if (std::fflush(f) != 0 && !ec)
		ec = last_errno();
	if (!ec && sync && !sync_to_disk(f))
		ec = last_errno();
	if (std::fclose(f) != 0 && !ec)
		ec = last_errno();
	return ec;
}

// A pipe or a device cannot be replaced by renaming a file over it: it is written in place, opened and
// written without ever waiting (a pipe nobody reads is a failed write, not a frozen program).
bool write_in_place(const fs::path &target, const std::vector<u8> &data, std::error_code *why)
{
#ifdef _WIN32
	errno = 0;
	std::FILE *f = _wfopen(target.c_str(), L"wb");
	if (!f)
		return fail(why, last_errno());
	const std::error_code ec = write_and_close(f, data, false);
	return ec ? fail(why, ec) : true;
#else
	const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
		return fail(why, errno == ENXIO ? std::error_code(file_errc::not_a_file) : last_errno());
	std::error_code ec;
	for (size_t done = 0; done < data.size() && !ec;)
	{
		const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
		if (n > 0)
			done += size_t(n);
		else if (n == 0)
			ec = std::make_error_code(std::errc::io_error);
		else if (errno != EINTR)
			ec = last_errno();
	}
	if (::close(fd) != 0 && !ec && errno != EINTR)
		ec = last_errno();
	return ec ? fail(why, ec) : true;
#endif
}

// Why an existing regular file may not be replaced: the user made it read-only (which the superuser's
// rights do not override), or the system would not let this user write it.
std::error_code refused_write(const fs::path &target, const fs::file_status &st)
{
	constexpr fs::perms any_write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
	if ((st.permissions() & any_write) == fs::perms::none)
		return file_errc::read_only;
#ifndef _WIN32
	errno = 0;
	if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
		return last_errno(EACCES);
#else
	(void)target;
#endif
	return {};
}

// A new file beside target under a name nobody has: it is created exclusively, so a file of the user's
// that happens to bear the name is never taken over.
std::FILE *create_temp(const fs::path &target, fs::path &temp, std::error_code &ec)
{
	static std::mt19937 names{ std::random_device{}() };
	for (int attempt = 0; attempt < 100; attempt++)
	{
		char tag[16];
		std::snprintf(tag, sizeof tag, ".%08x.tmp", unsigned(names()));
		temp = target;
		temp += tag;
		errno = 0;
		if (std::FILE *f = fopen_u8(utf8_path(temp), "wbx"))
			return f;
		if (errno != EEXIST)
		{
			ec = last_errno();
			return nullptr;
		}
	}
	ec = std::make_error_code(std::errc::file_exists);
	return nullptr;
}

// The replacement keeps what the user set on the file it replaces: its permissions and, where the
// system allows, its owner. (Windows has only the read-only attribute, and such a file is never replaced.)
void keep_attributes(std::FILE *f, const fs::path &target)
{
#ifdef _WIN32
	(void)f, (void)target;
#else
	struct stat old{};
	if (::stat(target.c_str(), &old) != 0)
		return;
	// only the superuser may give a file away; anyone else keeps the new file as their own
	const int owner_kept = ::fchown(fileno(f), old.st_uid, old.st_gid);
	(void)owner_kept;
	::fchmod(fileno(f), old.st_mode & 07777);
#endif
}

} // namespace

const std::error_category &file_category()
{
	static const file_error_category category;
	return category;
}

std::error_code make_error_code(file_errc e) { return std::error_code(int(e), file_category()); }

bool file_missing(const std::error_code &read_failure)
{
	return read_failure == std::errc::no_such_file_or_directory || read_failure == std::errc::not_a_directory;
}

bool read_whole_file(const std::string &path, std::vector<u8> &out, u64 max_size, std::error_code *why)
{
	std::error_code ec;
	s64 size = 0;
	std::FILE *f = open_regular(path, size, ec);
	if (!f)
		return fail(why, ec);
	if (size < 0 || u64(size) > max_size || u64(size) > SIZE_MAX)
	{
		std::fclose(f);
		return fail(why, size < 0 ? std::make_error_code(std::errc::io_error) : std::error_code(file_errc::too_large));
	}
	std::vector<u8> bytes(static_cast<size_t>(size));
	errno = 0;
	const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
	const bool error = std::ferror(f) != 0;
	ec = last_errno();
	std::fclose(f);
	if (error || got != bytes.size())
		return fail(why, error ? ec : std::make_error_code(std::errc::io_error));
	out = std::move(bytes);
	return true;
}

bool write_whole_file(const std::string &path, const std::vector<u8> &data, std::error_code *why)
{
	fs::path target = fs_path(path);
	std::error_code ec;
	if (target.has_parent_path())
		fs::create_directories(target.parent_path(), ec); // a failure shows in the file's creation below

	// A link is followed, so that the file it names is replaced and the link stays.
	if (fs::is_symlink(fs::symlink_status(target, ec)))
	{
		fs::path resolved = fs::canonical(target, ec);
		if (!ec)
			target = resolved;
	}

	const fs::file_status st = fs::status(target, ec);
	const bool replacing = fs::exists(st);
	if (replacing)
	{
		if (fs::is_directory(st))
			return fail(why, std::make_error_code(std::errc::is_a_directory));
		if (!fs::is_regular_file(st))
			return write_in_place(target, data, why);
		if (const std::error_code refused = refused_write(target, st))
			return fail(why, refused);
	}

	fs::path temp;
	std::FILE *f = create_temp(target, temp, ec);
	if (!f)
		return fail(why, ec);
	if (replacing)
		keep_attributes(f, target);
	ec = write_and_close(f, data, true);
	if (!ec)
		ec = replace_file(temp, target);
	if (ec)
	{
		std::error_code ignored;
		fs::remove(temp, ignored);
		return fail(why, ec);
	}
	return true;
}
