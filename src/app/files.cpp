#include "app/files.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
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

bool seek_to(std::FILE *f, s64 offset, int whence)
{
#ifdef _WIN32
	return _fseeki64(f, offset, whence) == 0;
#else
	return fseeko(f, off_t(offset), whence) == 0;
#endif
}

s64 tell(std::FILE *f)
{
#ifdef _WIN32
	return _ftelli64(f);
#else
	return s64(ftello(f));
#endif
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

bool replace_file(const fs::path &from, const fs::path &to)
{
#ifdef _WIN32
	return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
	std::error_code ec;
	fs::rename(from, to, ec);
	return !ec;
#endif
}

// Writes everything and reports any failure of the write, the flush or the close.
bool write_and_close(std::FILE *f, const std::vector<u8> &data, bool sync)
{
	bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
	ok = std::fflush(f) == 0 && ok;
	if (ok && sync)
		ok = sync_to_disk(f);
	ok = std::fclose(f) == 0 && ok;
	return ok;
}

} // namespace

bool read_whole_file(const std::string &path, std::vector<u8> &out, u64 max_size)
{
	std::FILE *f = fopen_u8(path, "rb");
	if (!f)
		return false;
	s64 size = -1;
	if (seek_to(f, 0, SEEK_END))
		size = tell(f);
	if (size < 0 || u64(size) > max_size || u64(size) > SIZE_MAX || !seek_to(f, 0, SEEK_SET))
	{
		std::fclose(f);
		return false;
	}
	std::vector<u8> bytes(static_cast<size_t>(size));
	const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
	const bool error = std::ferror(f) != 0;
	std::fclose(f);
	if (error || got != bytes.size())
		return false;
	out = std::move(bytes);
	return true;
}

bool write_whole_file(const std::string &path, const std::vector<u8> &data)
{
	fs::path target = fs_path(path);
	std::error_code ec;
	if (target.has_parent_path())
		fs::create_directories(target.parent_path(), ec);

	// A link is followed, so that the file it names is replaced and the link stays.
	if (fs::is_symlink(fs::symlink_status(target, ec)))
	{
		fs::path resolved = fs::canonical(target, ec);
		if (!ec)
			target = resolved;
	}

	// A device or pipe cannot be replaced by renaming a file over it: it is written in place.
	const fs::file_status st = fs::status(target, ec);
	if (fs::exists(st) && !fs::is_regular_file(st))
	{
		if (fs::is_directory(st))
			return false;
		std::FILE *f = fopen_u8(utf8_path(target), "wb");
		return f && write_and_close(f, data, false);
	}

	fs::path temp = target;
	temp += ".tmp";
	std::FILE *f = fopen_u8(utf8_path(temp), "wb");
	if (!f)
		return false;
	if (!write_and_close(f, data, true) || !replace_file(temp, target))
	{
		fs::remove(temp, ec);
		return false;
	}
	return true;
}
