// A write that fails midway, staged with a POSIX file-size limit.
#include "png_read.h"
#include "screen_rig.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(screenshot_posix, a_write_that_fails_midway_leaves_no_partial_file)
{
	// A file-size limit makes the write fail after the first bytes, as a full disk would.
	temp_folder dir;
	std::vector<u32> noise(64 * 64);
	u32 seed = 1;
	for (auto &p : noise)
		p = seed = seed * 1664525u + 1013904223u;
	rlimit old{};
	ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
	const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
	rlimit small = old;
	small.rlim_cur = 1000;
	ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
	std::string path;
	const auto result = save_screenshot_file(dir.path.string(), "s", noise.data(), 64, 64, path);
	setrlimit(RLIMIT_FSIZE, &old);
	std::signal(SIGXFSZ, old_handler);
	EXPECT_EQ(result, screenshot_result::write_failed);
	EXPECT_EQ(fs::path(path).filename(), "s.png");
	EXPECT_TRUE(fs::is_empty(dir.path));
}

} // namespace
