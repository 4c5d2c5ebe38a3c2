/*
 * Checks the portable file helpers: path_join, file_exists, and read_whole_file and
 * write_whole_file with their error codes. Each test works in its own scoped_temp_dir and reads
 * results back through file_checks.h. A failed read must leave the caller's vector as it was, and
 * a replaced file must leave no temporary beside it, which entries_in counts show. The last test
 * ties the UTF-8 strings the helpers take to the platform's own path form.
 */
#include "app/files.h"
#include "file_checks.h"
#include "support/romset_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(path_join, appends_with_one_separator)
{
	struct row
	{
		// A trailing separator is not doubled, an empty first part gives the second alone, an
		// absolute second part replaces the first, and UTF-8 bytes pass through unchanged.
		const char *a, *b, *joined;
	} rows[] = {
		{"/opt/zv", "roms", "/opt/zv/roms"},
		{"/opt/zv/", "roms", "/opt/zv/roms"},
		{"", "roms", "roms"},
		{".", "zv_velkor.ini", "./zv_velkor.ini"},
		{"/opt/zv", "/abs/file", "/abs/file"},
		{"carpeta \xC3\xB1u", "m\xC3\xBAsica.nv", "carpeta \xC3\xB1u/m\xC3\xBAsica.nv"},
	};
	// The separator a join inserts is the system's own.
	auto native = [](std::string s) {
		// Both sides get the same conversion, so the rows hold where the separator is not '/'.
		for (char &c : s)
			if (c == '/')
				c = char(fs::path::preferred_separator);
		return s;
	};
	for (const row &r : rows)
		EXPECT_EQ(native(path_join(r.a, r.b)), native(r.joined)) << r.a << " + " << r.b;
}

TEST(file_exists, only_regular_files)
{
	scoped_temp_dir dir;
	ASSERT_TRUE(write_whole_file(dir / "a.bin", bytes_of("x")));
	fs::create_directory(dir / "folder");

	EXPECT_TRUE(file_exists(dir / "a.bin"));
	EXPECT_FALSE(file_exists(dir / "folder"));
	EXPECT_FALSE(file_exists(dir / "missing"));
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
	// The limit is inclusive: the 10-byte file fails with 9 and reads with 10.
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
	// Replacing the longer content with three bytes leaves exactly those three bytes.
	EXPECT_EQ(entries_in(dir / "saves/deeper"), 1u) << "no temporary file is left behind";

	ASSERT_TRUE(write_whole_file(path, {}));
	EXPECT_TRUE(read_back(path).empty());
}

TEST(write_whole_file, refuses_a_folder_and_an_unwritable_place)
{
	scoped_temp_dir dir;
	fs::create_directory(dir / "folder");
	EXPECT_FALSE(write_whole_file(dir / "folder", bytes_of("x")));
	EXPECT_TRUE(fs::is_directory(dir / "folder"));

	ASSERT_TRUE(write_whole_file(dir / "file", bytes_of("x")));
	// Parent folders are created as needed, but a regular file in the path makes the write fail.
	EXPECT_FALSE(write_whole_file(dir / "file/below", bytes_of("y"))) << "a file stands where a folder should";
}

TEST(read_whole_file, tells_why_it_failed)
{
	scoped_temp_dir dir;
	ASSERT_TRUE(write_whole_file(dir / "ten", bytes_of("0123456789")));
	fs::create_directory(dir / "folder");
	ASSERT_TRUE(write_whole_file(dir / "file", bytes_of("x")));
	struct row
	{
		std::string path;
		bool missing;
	} rows[] = {
		{dir / "absent", true},
		{dir / "file/below", true}, // a file stands where a folder should: nothing is there either
		{dir / "folder", false},
	};
	std::vector<u8> out;
	for (const row &r : rows)
	{
		std::error_code why;
		EXPECT_FALSE(read_whole_file(r.path, out, READ_WHOLE_FILE_LIMIT, &why)) << r.path;
		EXPECT_TRUE(why) << r.path;
		// A path through a regular file counts as missing, while a folder in the file's place does
		// not.
		EXPECT_EQ(file_missing(why), r.missing) << r.path << ": " << why.message();
	}
	std::error_code why;
	EXPECT_FALSE(read_whole_file(dir / "ten", out, 9, &why));
	EXPECT_EQ(why, file_errc::too_large);
	EXPECT_FALSE(file_missing(why));
}

TEST(write_whole_file, a_read_only_file_is_left_as_the_user_made_it)
{
	scoped_temp_dir dir;
	const std::string path = dir / "zv_velkor.ini";
	ASSERT_TRUE(write_whole_file(path, bytes_of("mine")));
	fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
	std::error_code why;
	// the superuser's rights do not override it
	EXPECT_FALSE(write_whole_file(path, bytes_of("defaults"), &why));
	// The write is refused as read-only, and the file keeps both its content and its mode.
	EXPECT_EQ(why, file_errc::read_only);
	EXPECT_EQ(read_back(path), bytes_of("mine"));
	EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
	EXPECT_EQ(entries_in(dir.path()), 1u);
	// Owner write is added back at the end of the test.
	fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

TEST(write_whole_file, never_takes_over_a_file_of_the_users)
{
	// The names a fixed temporary would have had, and the way a unique one is made, belong to the user.
	scoped_temp_dir dir;
	const std::string path = dir / "zv.nv";
	// Files already bearing temporary-like names must survive three replacements of zv.nv.
	const char *const theirs[] = {"zv.nv.tmp", "zv.nv.00000000.tmp", "zv.nv~"};
	for (const char *name : theirs)
		ASSERT_TRUE(write_whole_file(dir / name, bytes_of(name)));
	for (int round = 0; round < 3; round++)
	{
		ASSERT_TRUE(write_whole_file(path, bytes_of("round " + std::to_string(round))));
		EXPECT_EQ(read_back(path), bytes_of("round " + std::to_string(round)));
	}
	for (const char *name : theirs)
		EXPECT_EQ(read_back(dir / name), bytes_of(name)) << name;
	// The three files of the user plus zv.nv itself.
	EXPECT_EQ(entries_in(dir.path()), 4u) << "nothing is left behind";
}

TEST(files, non_ascii_paths_name_the_same_file)
{
	scoped_temp_dir dir;
	const std::string name = "partida \xC3\xB1" "and\xC3\xBA \xE2\x98\x85";
	const std::string path = path_join(path_join(dir.path(), "carpeta \xC3\xA9"), name + ".nv");
	ASSERT_TRUE(write_whole_file(path, bytes_of("caf\xC3\xA9")));
	EXPECT_TRUE(file_exists(path));
	EXPECT_EQ(read_back(path), bytes_of("caf\xC3\xA9"));

	// The platform's form built from UTF-8 text as the standard library converts it.
	const fs::path native = fs::path(std::u8string(u8"") + reinterpret_cast<const char8_t *>(dir.path().c_str())) /
		fs::path(u8"carpeta \u00E9") / fs::path(u8"partida \u00F1and\u00FA \u2605.nv");
	// The file written through the UTF-8 string is the one the standard library's own conversion
	// names. utf8_path and fs_path convert each form into the other.
	EXPECT_TRUE(fs::is_regular_file(native));
	EXPECT_EQ(utf8_path(native), path);
	EXPECT_EQ(fs_path(path), native);
}
