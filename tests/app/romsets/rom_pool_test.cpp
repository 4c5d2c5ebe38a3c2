/*
 * Checks rom_pool, the index of ROM images found on disk. add_tree walks a folder down to a depth
 * limit, add_zip indexes each member of one archive, and add takes a ready entry; each entry goes
 * in under its CRC-32 and a lower-cased base name. has and get look up by CRC-32 and fall back to
 * the name, copies lists every entry of a CRC-32 in the order added, and load extracts one entry.
 * get tries the copies in that order and returns the first that loads, so faulty archives made
 * with zip_patch must give way to good copies.
 */
#include "app/files.h"
#include "app/romload.h"
#include "support/romset_files.h"
#include "zip_patch.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Bytes that tell every ROM of a test apart at every offset.
std::vector<u8> coded(u32 id, size_t size)
{
	std::vector<u8> v(size);
	for (size_t k = 0; k < size; k++)
		v[k] = u8(id * 37 + k * 13 + (k >> 9));
	return v;
}

// Only the name and the bytes are set; the three leading fields stay empty strings.
romset_file file(std::string name, std::vector<u8> bytes)
{
	return {"", "", "", std::move(name), std::move(bytes)};
}

void write(const std::string &path, const std::vector<u8> &bytes)
{
	ASSERT_TRUE(write_whole_file(path, bytes)) << path;
}

// EXPECT rather than ASSERT: after a failed read the test goes on with an empty vector.
std::vector<u8> read(const std::string &path)
{
	std::vector<u8> v;
	EXPECT_TRUE(read_whole_file(path, v)) << path;
	return v;
}

// Rewrites an archive in place. Its bytes are read whole, edited in memory by zip_patch, and
// written back; zip_patch's methods throw std::invalid_argument for a member they cannot find.
void patch_file(const std::string &path, const std::function<void(zip_patch &)> &edit)
{
	zip_patch p(read(path));
	edit(p);
	write(path, p.bytes());
}

} // namespace

TEST(rom_pool, scans_zips_and_loose_files_under_the_tree)
{
	scoped_temp_dir dir;
	const std::string roms = dir / "roms";
	u32 id = 1;
	struct expect
	{
		std::string what;
		std::vector<u8> bytes;
		bool indexed;
	};
	std::vector<expect> expected;
	// Each call takes a fresh id, so no two expected images share bytes or a CRC-32.
	auto loose = [&](const std::string &rel, size_t size, bool indexed) {
		std::vector<u8> b = coded(id++, size);
		write(path_join(roms, rel), b);
		expected.push_back({rel, b, indexed});
	};
	auto zipped = [&](const std::string &rel, zip_method m, bool indexed) {
		// The id is read before it is bumped, so size and content come from the same id: id 5
		// gives a 1005-byte member.
		std::vector<u8> b = coded(id, 1000 + id);
		id++;
		write_zip(path_join(roms, rel), {file("member.bin", b)}, m, "inner/");
		expected.push_back({rel, b, indexed});
	};

	// The size filter for loose files.
	loose("k128.bin", 0x20000, true);
	// For names other than .irw, 128 KiB, 512 KiB, 1 MiB and 2 MiB are indexed; one byte over 128
	// KiB is not, and neither is 256 KiB.
	loose("k128plus.bin", 0x20001, false);
	loose("k256.bin", 0x40000, false);
	loose("k512.rom", 0x80000, true);
	loose("m1", 0x100000, true);
	loose("m2.bin", 0x200000, true);
	// .irw files are taken at any size up to 0xFFFFFF bytes, whatever the case of the extension;
	// 0x1000000 is one byte too many.
	loose("tiny.irw", 10, true);
	loose("big.IRW", 3000000, true);
	loose("limit.irw", 0xFFFFFF, true);
	loose("over.irw", 0x1000000, false);
	// A file whose name starts with a dot is still scanned, unlike the dot folders below.
	loose(".dotfile.bin", 0x20000, true);
	// Archives, whatever their method, anywhere down to four levels below "roms".
	zipped("stored.zip", zip_method::store, true);
	zipped("deflated.zip", zip_method::deflate, true);
	zipped("bzip2.zip", zip_method::bzip2, true);
	zipped("CAPITALS.ZIP", zip_method::deflate, true);
	// 1/2/3/4 lies four folders below roms and is scanned at depth 4; one level deeper is not.
	zipped("1/2/3/4/depth4.zip", zip_method::deflate, true);
	loose("1/2/3/4/depth4.bin", 0x20000, true);
	zipped("1/2/3/4/5/depth5.zip", zip_method::deflate, false);
	loose("1/2/3/4/5/depth5.bin", 0x20000, false);
	zipped(".hidden/in_dot_folder.zip", zip_method::deflate, false);
	loose("sub/.also_hidden/x.bin", 0x20000, false);
	loose("sub/visible.bin", 0x20000, true);

	// What is no ROM, or cannot be looked at, is passed over.
	write(path_join(roms, "not_an_archive.zip"), coded(99, 0x20000));
	// A folder with an archive's name, and a file beside roms rather than inside it, must both add
	// nothing.
	fs::create_directories(path_join(roms, "folder.zip"));
	write(path_join(dir.path(), "outside.bin"), coded(100, 0x20000));

	rom_pool pool;
	pool.add_tree(roms, 4);
	for (const expect &e : expected)
		EXPECT_EQ(pool.has({}, crc32_bytes(e.bytes)), e.indexed) << e.what;
	// Not indexed, even though its size is one that a loose file passes at.
	EXPECT_FALSE(pool.has({}, crc32_bytes(coded(99, 0x20000))));
	EXPECT_FALSE(pool.has({}, crc32_bytes(coded(100, 0x20000))));

	size_t indexed = 0;
	for (const expect &e : expected)
		indexed += e.indexed;
	// The count matches the expected entries exactly, so nothing else in the tree added an entry.
	EXPECT_EQ(pool.size(), indexed);

	// Every indexed copy loads its exact bytes.
	for (const expect &e : expected)
	{
		if (!e.indexed)
			continue;
		std::vector<u8> got;
		EXPECT_TRUE(pool.get({}, crc32_bytes(e.bytes), got)) << e.what;
		EXPECT_EQ(got, e.bytes) << e.what;
	}
}

TEST(rom_pool, members_are_indexed_by_base_name_and_extracted_by_index)
{
	scoped_temp_dir dir;
	const std::string archive = dir / "set.zip";
	const std::vector<u8> a = coded(1, 5000), b = coded(2, 6000), c = coded(3, 7000), d = coded(4, 100);
	// One member has a backslash in its name and one sits in a folder, so the name index must
	// strip the path either way.
	write_zip(archive, {file("a.bin", a), file("b.bin", b), file("DIR\\C.BIN", c), file("dir/d.bin", d)});
	{
		// Reopens the written archive with libzip to add a folder entry; zip_close writes the
		// change back.
		int err = 0;
		zip_t *z = zip_open(archive.c_str(), 0, &err);
		ASSERT_TRUE(z);
		zip_dir_add(z, "empty_folder/", 0);
		zip_close(z);
	}
	// Two members of one full name: only the index tells them apart.
	patch_file(archive, [](zip_patch &p) { p.rename("b.bin", "a.bin"); });

	rom_pool pool;
	ASSERT_TRUE(pool.add_zip(archive));
	// Four members with data: two named a.bin after the rename, plus c and d inside folders.
	EXPECT_EQ(pool.size(), 4u) << "the folder entry is no ROM";
	ASSERT_EQ(pool.copies(crc32_bytes(b)).size(), 1u);
	// The entry keeps the member's full stored name; after the rename, b's entry reads a.bin
	// although it holds b's bytes.
	EXPECT_EQ(pool.copies(crc32_bytes(b))[0].member, "a.bin");
	EXPECT_EQ(pool.copies(crc32_bytes(d))[0].member, "dir/d.bin");

	std::vector<u8> got;
	// b's bytes come back even though its name now equals a's, so extraction goes by the member's
	// index, not its name.
	ASSERT_TRUE(pool.get({}, crc32_bytes(b), got));
	EXPECT_EQ(got, b);
	ASSERT_TRUE(pool.get({}, crc32_bytes(a), got));
	EXPECT_EQ(got, a);
	ASSERT_TRUE(pool.get({}, crc32_bytes(d), got));
	EXPECT_EQ(got, d);

	// The name index holds the first entry of a base name, lower-cased, "\" as a separator too.
	EXPECT_TRUE(pool.has("A.BIN", 0));
	EXPECT_TRUE(pool.has("c.bin", 0));
	EXPECT_TRUE(pool.has("d.bin", 0));
	// CRC-32 0 matches nothing, so the name decides, and the first a.bin, which holds a, is the
	// one returned.
	ASSERT_TRUE(pool.get("a.bin", 0, got));
	EXPECT_EQ(got, a);
	ASSERT_TRUE(pool.get("C.bin", 0x12345678, got)) << "an unknown CRC-32 falls back to the name";
	EXPECT_EQ(got, c);
	EXPECT_FALSE(pool.has({}, 0));
	EXPECT_FALSE(pool.get({}, 0, got));
	// A folder's name is not indexed.
	EXPECT_FALSE(pool.has("dir", 0));
}

TEST(rom_pool, an_unloadable_copy_gives_way_to_the_next)
{
	scoped_temp_dir dir;
	const std::vector<u8> rom = coded(7, 0x20000);
	const u32 crc = crc32_bytes(rom);
	// Three archives whose only member cannot be extracted: one with its method number rewritten
	// to 6, one with a flipped byte in stored data, one with a flipped byte in compressed data.
	write_zip(dir / "unsupported.zip", {file("rom.bin", rom)}, zip_method::store);
	patch_file(dir / "unsupported.zip", [](zip_patch &p) { p.set_method("rom.bin", 6); }); // imploded
	write_zip(dir / "damaged.zip", {file("rom.bin", rom)}, zip_method::store);
	patch_file(dir / "damaged.zip", [](zip_patch &p) { p.damage("rom.bin", 1000); });
	write_zip(dir / "deflate_damaged.zip", {file("rom.bin", rom)}, zip_method::deflate);
	patch_file(dir / "deflate_damaged.zip", [](zip_patch &p) { p.damage("rom.bin", 3); });
	write(dir / "loose.bin", rom);

	rom_pool pool;
	ASSERT_TRUE(pool.add_zip(dir / "unsupported.zip"));
	ASSERT_TRUE(pool.add_zip(dir / "damaged.zip"));
	ASSERT_TRUE(pool.add_zip(dir / "deflate_damaged.zip"));
	ASSERT_EQ(pool.copies(crc).size(), 3u) << "the directory lists every copy";
	for (const rom_pool::entry &e : pool.copies(crc))
	{
		std::vector<u8> out{1, 2, 3};
		// A failed load must leave the output vector as it was.
		EXPECT_FALSE(rom_pool::load(e, out)) << e.path;
		EXPECT_EQ(out, (std::vector<u8>{1, 2, 3})) << e.path;
	}
	std::vector<u8> got;
	EXPECT_TRUE(pool.has({}, crc));
	// has only says that an entry exists; get needs one that loads.
	EXPECT_FALSE(pool.get({}, crc, got));

	// Depth 0 scans just this folder. loose.bin is added, and the archives may be indexed a second
	// time, so only a lower bound on the count is checked.
	pool.add_tree(dir.path(), 0);
	const std::vector<rom_pool::entry> copies = pool.copies(crc);
	ASSERT_GE(copies.size(), 4u);
	EXPECT_EQ(copies[0].path, dir / "unsupported.zip") << "copies keep the order they were added in";
	ASSERT_TRUE(pool.get({}, crc, got));
	EXPECT_EQ(got, rom);
}

TEST(rom_pool, the_first_loadable_copy_wins)
{
	scoped_temp_dir dir;
	const std::vector<u8> rom = coded(8, 0x20000);
	const u32 crc = crc32_bytes(rom);
	write(dir / "first.bin", rom);
	write_zip(dir / "second.zip", {file("rom.bin", rom)});

	rom_pool pool;
	// A hand-made entry for the loose file, with an empty member name, registered under first.bin
	// in the name index.
	pool.add({dir / "first.bin", {}, crc, rom.size(), 0}, "first.bin");
	ASSERT_TRUE(pool.add_zip(dir / "second.zip"));
	std::vector<u8> got;
	ASSERT_TRUE(pool.get({}, crc, got));
	EXPECT_EQ(got, rom);

	// The loose copy changes after the scan: it is no longer the image, and the archive's copy serves.
	std::vector<u8> changed = rom;
	changed[0] ^= 1;
	write(dir / "first.bin", changed);
	// The file kept its size but not its content, and load refuses it: loading checks the bytes
	// against the entry's CRC-32.
	EXPECT_FALSE(rom_pool::load(pool.copies(crc)[0], got));
	ASSERT_TRUE(pool.get({}, crc, got));
	EXPECT_EQ(got, rom);
	fs::remove(dir / "second.zip");
	// With the archive gone, no copy loads, so get fails even though the index still lists both.
	EXPECT_FALSE(pool.get({}, crc, got));
}

TEST(rom_pool, extraction_is_capped_whatever_a_member_declares)
{
	scoped_temp_dir dir;
	// All zero and one byte over ROM_SIZE_LIMIT, stored next to a small member in the same
	// archive.
	const std::vector<u8> big(size_t(ROM_SIZE_LIMIT) + 1, 0);
	const std::vector<u8> small = coded(9, 4096);
	write_zip(dir / "big.zip", {file("big.bin", big), file("small.bin", small)});
	// A member that declares fewer bytes than it holds is no image of that size either.
	write_zip(dir / "liar.zip", {file("liar.bin", small)}, zip_method::store);
	patch_file(dir / "liar.zip", [](zip_patch &p) { p.set_declared_size("liar.bin", 100); });

	rom_pool pool;
	ASSERT_TRUE(pool.add_zip(dir / "big.zip"));
	ASSERT_TRUE(pool.add_zip(dir / "liar.zip"));
	std::vector<u8> got;
	EXPECT_TRUE(pool.has({}, crc32_bytes(big)));
	// The oversized member is indexed but never extracted, while its neighbour in the same archive
	// still loads.
	EXPECT_FALSE(pool.get({}, crc32_bytes(big), got));
	EXPECT_TRUE(pool.get({}, crc32_bytes(small), got));
	for (const rom_pool::entry &e : pool.copies(crc32_bytes(small)))
	{
		if (e.member == "liar.bin")
		{
			// Declared as 100 bytes but holding 4096, the member fails to load.
			EXPECT_FALSE(rom_pool::load(e, got));
		}
	}

	// load must refuse an entry that claims 1 << 40 bytes.
	rom_pool::entry huge{dir / "big.zip", "big.bin", 0, u64(1) << 40, 0};
	EXPECT_FALSE(rom_pool::load(huge, got));
}

TEST(rom_pool, archives_that_cannot_be_opened_add_nothing)
{
	scoped_temp_dir dir;
	// Starts like a zip member header but stops after two more bytes.
	write(dir / "text.zip", std::vector<u8>{'P', 'K', 3, 4, 'n', 'o'});
	write(dir / "empty.zip", {});
	rom_pool pool;
	EXPECT_FALSE(pool.add_zip(dir / "text.zip"));
	EXPECT_FALSE(pool.add_zip(dir / "empty.zip"));
	EXPECT_FALSE(pool.add_zip(dir / "missing.zip"));
	EXPECT_FALSE(pool.add_zip(dir.path()));
	EXPECT_EQ(pool.size(), 0u);
}
