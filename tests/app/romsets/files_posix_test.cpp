// What only a POSIX system can stage: links, a device that is always full, and a file-size limit.
#include "app/files.h"
#include "file_checks.h"
#include "support/romset_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace fs = std::filesystem;

TEST(file_exists_posix, a_link_counts_as_the_file_it_names)
{
	scoped_temp_dir dir;
	ASSERT_TRUE(write_whole_file(dir / "a.bin", bytes_of("x")));
	fs::create_symlink(dir / "a.bin", dir / "link");
	fs::create_symlink(dir / "nowhere", dir / "dangling");
	EXPECT_TRUE(file_exists(dir / "link"));
	EXPECT_FALSE(file_exists(dir / "dangling"));
}

TEST(write_whole_file_posix, a_link_keeps_pointing_at_the_new_content)
{
	scoped_temp_dir dir;
	ASSERT_TRUE(write_whole_file(dir / "real.ini", bytes_of("old")));
	fs::create_symlink(dir / "real.ini", dir / "zv_velkor.ini");
	ASSERT_TRUE(write_whole_file(dir / "zv_velkor.ini", bytes_of("new")));
	EXPECT_TRUE(fs::is_symlink(dir / "zv_velkor.ini"));
	EXPECT_EQ(read_back(dir / "real.ini"), bytes_of("new"));
}

TEST(write_whole_file_posix, fails_on_a_full_device)
{
	// A device is written in place; the write fails when the buffer is pushed out.
	EXPECT_FALSE(write_whole_file("/dev/full", bytes_of("nvram")));
	EXPECT_FALSE(fs::exists("/dev/full.tmp"));
	EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(write_whole_file_posix, a_full_disk_keeps_the_previous_file)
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
