// What only a POSIX system can stage for the scan: links of every kind and folders without rights.
#include "app/files.h"
#include "app/romload.h"
#include "support/romset_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<u8> coded(u32 id, size_t size)
{
	std::vector<u8> v(size);
	for (size_t k = 0; k < size; k++)
		v[k] = u8(id * 37 + k * 13 + (k >> 9));
	return v;
}

void write(const std::string &path, const std::vector<u8> &bytes)
{
	ASSERT_TRUE(write_whole_file(path, bytes)) << path;
}

} // namespace

TEST(rom_pool_posix, a_link_is_one_more_copy_and_broken_links_are_passed_over)
{
	scoped_temp_dir dir;
	const std::string roms = dir / "roms";
	const std::vector<u8> rom = coded(1, 0x20000);
	write(path_join(roms, "k128.bin"), rom);
	fs::create_symlink(path_join(roms, "loop"), path_join(roms, "loop"));
	fs::create_symlink(path_join(roms, "nowhere"), path_join(roms, "dangling.bin"));
	fs::create_symlink(path_join(roms, "k128.bin"), path_join(roms, "link_to_k128.bin"));

	rom_pool pool;
	pool.add_tree(roms, 4);
	EXPECT_EQ(pool.copies(crc32_bytes(rom)).size(), 2u) << "the file and the link to it";
	EXPECT_EQ(pool.size(), 2u);
	std::vector<u8> got;
	EXPECT_TRUE(pool.get({}, crc32_bytes(rom), got));
	EXPECT_EQ(got, rom);
}

TEST(rom_pool_posix, a_missing_or_unlistable_folder_is_skipped)
{
	scoped_temp_dir dir;
	rom_pool pool;
	pool.add_tree(dir / "roms", 4);
	write(dir / "roms", coded(1, 0x20000));
	pool.add_tree(dir / "roms", 4); // a file, not a folder
	EXPECT_EQ(pool.size(), 0u);
	fs::remove(dir / "roms");

	write(dir / "roms/locked/a.bin", coded(2, 0x20000));
	write(dir / "roms/open/b.bin", coded(3, 0x20000));
	write(dir / "roms/unreadable.bin", coded(4, 0x20000));
	fs::permissions(dir / "roms/locked", fs::perms::none);
	fs::permissions(dir / "roms/unreadable.bin", fs::perms::none);
	{
		// The superuser reads through any rights: the scan then runs as an ordinary user would.
		struct ordinary_user
		{
			bool switched = false;
			~ordinary_user()
			{
				if (switched && seteuid(0) != 0)
					std::abort();
			}
		} user;
		if (geteuid() == 0)
		{
			fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
			user.switched = seteuid(65534) == 0;
			ASSERT_TRUE(user.switched);
		}
		pool.add_tree(dir / "roms", 4);
	}
	EXPECT_TRUE(pool.has({}, crc32_bytes(coded(3, 0x20000))));
	EXPECT_FALSE(pool.has({}, crc32_bytes(coded(2, 0x20000))));
	EXPECT_FALSE(pool.has({}, crc32_bytes(coded(4, 0x20000))));
	EXPECT_EQ(pool.size(), 1u);
}
