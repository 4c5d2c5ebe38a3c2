#include "app/files.h"
#include "support/romset_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<u8> bytes_of(std::string_view s)
{
	return std::vector<u8>(s.begin(), s.end());
}

std::vector<u8> read_back(const std::string &path)
{
	std::vector<u8> out;
	EXPECT_TRUE(read_whole_file(path, out)) << path;
	return out;
}

size_t entries_in(const std::string &folder)
{
	return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

TEST(path_join, appends_with_one_separator)
{
	struct row
	{
		const char *a, *b, *joined;
	} rows[] = {
		{"/opt/zv", "roms", "/opt/zv/roms"},
		{"/opt/zv/", "roms", "/opt/zv/roms"},
		{"", "roms", "roms"},
		{".", "zv_velkor.ini", "./zv_velkor.ini"},
		{"/opt/zv", "/abs/file", "/abs/file"},
		{"carpeta \xC3\xB1u", "m\xC3\xBAsica.nv", "carpeta \xC3\xB1u/m\xC3\xBAsica.nv"},
	};
	for (const row &r : rows)
		EXPECT_EQ(path_join(r.a, r.b), r.joined) << r.a << " + " << r.b;
}

TEST(file_exists, only_regular_files)
{
	scoped_temp_dir dir;
	ASSERT_TRUE(write_whole_file(dir / "a.bin", bytes_of("x")));
	fs::create_directory(dir / "folder");
	fs::create_symlink(dir / "a.bin", dir / "link");
	fs::create_symlink(dir / "nowhere", dir / "dangling");

	EXPECT_TRUE(file_exists(dir / "a.bin"));
	EXPECT_TRUE(file_exists(dir / "link"));
	EXPECT_FALSE(file_exists(dir / "folder"));
	EXPECT_FALSE(file_exists(dir / "missing"));
	EXPECT_FALSE(file_exists(dir / "dangling"));
	EXPECT_FALSE(file_exists(""));
}

TEST(read_whole_file, missing_empty_folder_and_oversize)
{
	scoped_temp_dir dir;
	std::vector<u8> out = bytes_of("keep");
	EXPECT_FALSE(read_whole_file(dir / "missing", out));
	EXPECT_EQ(out, bytes_of("keep"));

	EXPECT_FALSE(read_whole_file(dir.path(), out)) << "a folder is no file";
	EXPECT_EQ(out, bytes_of("keep"));

	ASSERT_TRUE(write_whole_file(dir / "empty", {}));
	EXPECT_TRUE(read_whole_file(dir / "empty", out));
	EXPECT_TRUE(out.empty());

	ASSERT_TRUE(write_whole_file(dir / "ten", bytes_of("0123456789")));
	out = bytes_of("keep");
	EXPECT_FALSE(read_whole_file(dir / "ten", out, 9)) << "larger than the limit";
	EXPECT_EQ(out, bytes_of("keep"));
	EXPECT_TRUE(read_whole_file(dir / "ten", out, 10));
	EXPECT_EQ(out, bytes_of("0123456789"));
}

TEST(write_whole_file, creates_the_folder_chain_and_replaces_content)
{
	scoped_temp_dir dir;
	const std::string path = dir / "saves/deeper/zv.nv";
	ASSERT_TRUE(write_whole_file(path, bytes_of("first version")));
	EXPECT_EQ(read_back(path), bytes_of("first version"));
	ASSERT_TRUE(write_whole_file(path, bytes_of("2nd")));
	EXPECT_EQ(read_back(path), bytes_of("2nd"));
	EXPECT_EQ(entries_in(dir / "saves/deeper"), 1u) << "no temporary file is left behind";

	ASSERT_TRUE(write_whole_file(path, {}));
	EXPECT_TRUE(read_back(path).empty());
}

TEST(write_whole_file, a_link_keeps_pointing_at_the_new_content)
{
	scoped_temp_dir dir;
	ASSERT_TRUE(write_whole_file(dir / "real.ini", bytes_of("old")));
	fs::create_symlink(dir / "real.ini", dir / "zv_velkor.ini");
	ASSERT_TRUE(write_whole_file(dir / "zv_velkor.ini", bytes_of("new")));
	EXPECT_TRUE(fs::is_symlink(dir / "zv_velkor.ini"));
	EXPECT_EQ(read_back(dir / "real.ini"), bytes_of("new"));
}

TEST(write_whole_file, fails_on_a_full_device)
{
	// A device is written in place; the write fails when the buffer is pushed out.
	EXPECT_FALSE(write_whole_file("/dev/full", bytes_of("nvram")));
	EXPECT_FALSE(fs::exists("/dev/full.tmp"));
	EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(write_whole_file, a_full_disk_keeps_the_previous_file)
{
	scoped_temp_dir dir;
	const std::string path = dir / "zv.nv";
	const std::vector<u8> previous(16384, 0x5A);
	ASSERT_TRUE(write_whole_file(path, previous));

	// The file-size limit makes every write past 4 KiB fail as a full disk would (EFBIG).
	rlimit old{};
	ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
	auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
	rlimit small = old;
	small.rlim_cur = 4096;
	ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
	const bool written = write_whole_file(path, std::vector<u8>(16384, 0xA5));
	setrlimit(RLIMIT_FSIZE, &old);
	std::signal(SIGXFSZ, old_handler);

	EXPECT_FALSE(written);
	EXPECT_EQ(read_back(path), previous);
	EXPECT_EQ(entries_in(dir.path()), 1u) << "the failed temporary file is removed";
}

TEST(write_whole_file, refuses_a_folder_and_an_unwritable_place)
{
	scoped_temp_dir dir;
	fs::create_directory(dir / "folder");
	EXPECT_FALSE(write_whole_file(dir / "folder", bytes_of("x")));
	EXPECT_TRUE(fs::is_directory(dir / "folder"));

	ASSERT_TRUE(write_whole_file(dir / "file", bytes_of("x")));
	EXPECT_FALSE(write_whole_file(dir / "file/below", bytes_of("y"))) << "a file stands where a folder should";
}

TEST(files, non_ascii_paths_name_the_same_file)
{
	scoped_temp_dir dir;
	const std::string name = "partida \xC3\xB1" "and\xC3\xBA \xE2\x98\x85";
	const std::string path = path_join(path_join(dir.path(), "carpeta \xC3\xA9"), name + ".nv");
	ASSERT_TRUE(write_whole_file(path, bytes_of("caf\xC3\xA9")));
	EXPECT_TRUE(file_exists(path));
	EXPECT_EQ(read_back(path), bytes_of("caf\xC3\xA9"));

	const fs::path native = fs::path(dir.path()) / "carpeta \xC3\xA9" / (name + ".nv");
	EXPECT_TRUE(fs::is_regular_file(native));
	EXPECT_EQ(utf8_path(native), path);
	EXPECT_EQ(fs_path(path), native);
}
