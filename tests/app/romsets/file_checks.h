// What the file tests write and read back.
#pragma once

#include "app/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// The text's bytes without a terminating zero.
inline std::vector<u8> bytes_of(std::string_view s)
{
	return std::vector<u8>(s.begin(), s.end());
}

inline std::vector<u8> read_back(const std::string &path)
{
	std::vector<u8> out;
	// A failed read records a test failure naming the path and returns an empty vector.
	EXPECT_TRUE(read_whole_file(path, out)) << path;
	return out;
}

inline size_t entries_in(const std::string &folder)
{
	namespace fs = std::filesystem;
	// Counts only the folder's direct entries, so a leftover temporary file raises the count.
	return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}
