/*
 * Checks the path from images to ROM files and back. split_roms cuts a game's assembled images
 * into the files of a ROM set, and the write_ helpers put sets on disk as archives or loose files
 * together with the table file. game_catalog then finds the files under a folder, assembles the
 * images and creates the machine. The tests require that the round trip loses no byte, that images
 * no set could produce are refused with std::invalid_argument, and that a machine built from the
 * files runs like one built straight from the images.
 */
#include "app/files.h"
#include "app/romload.h"
#include "board/tunit.h"
#include "board/wunit.h"
#include "support/romset_files.h"
#include "support/synthetic_game.h"

#include <gtest/gtest.h>

namespace {

// Finds a game by id; an unknown id throws, so a wrong id fails the test at once.
const game_info &game(std::string_view id)
{
	for (const game_info &g : game_list())
		if (g.id == id)
			return g;
	throw std::invalid_argument("no game");
}

// Images with content everywhere an assembly can put some, so that a split that drops a byte shows.
tunit_roms busy_tunit(tunit_game g)
{
	// Fills every byte a set can carry. The gfx lanes take 12 × 512 KiB (6 MiB) for zv and 12 × 1
	// MiB for vi2; the rest of gfx stays zero.
	tunit_roms r;
	r.program.resize(0x100000);
	for (size_t i = 0; i < r.program.size(); i++)
		r.program[i] = u8(i * 7 + (i >> 11));
	const size_t lane_len = g == tunit_game::zv ? 0x80000 : 0x100000;
	r.gfx.assign(0xC00000, 0);
	for (size_t i = 0; i < 12 * lane_len; i++)
		r.gfx[i] = u8(i * 11 + (i >> 13));
	if (g == tunit_game::zv)
	{
		r.snd_u3.resize(0x40000);
		for (size_t i = 0; i < r.snd_u3.size(); i++)
			r.snd_u3[i] = u8((i % 0x20000) * 3); // repeats every 128 KiB: one 128 KiB ROM
		r.snd_u12.assign(0x80000, 0x12);
		r.snd_u13.resize(0x80000);
		for (size_t i = 0; i < r.snd_u13.size(); i++)
			r.snd_u13[i] = u8(i ^ (i >> 9));
	}
	else
	{
		// Six 1 MiB DCS images held as 16-bit words, with only the low byte set.
		r.dcs.resize(6 * 0x100000);
		for (size_t i = 0; i < r.dcs.size(); i++)
			r.dcs[i] = u16(u8(i * 5 + (i >> 10)));
	}
	return r;
}

} // namespace

TEST(romset_files, split_and_assembled_again_gives_the_same_images)
{
	for (tunit_game g : {tunit_game::zv, tunit_game::vi2})
	{
		const std::string id = g == tunit_game::zv ? "zv" : "vi2";
		const tunit_roms images = busy_tunit(g);
		const romset set = split_roms(images, g);
		// These are sizes the loose scan indexes, so the loose layout can be found file by file.
		for (const romset_file &f : set)
			EXPECT_TRUE(f.bytes.size() == 0x20000 || f.bytes.size() == 0x80000 || f.bytes.size() == 0x100000)
				<< f.name << " has a size a loose file is indexed at";
		for (romset_layout layout : {romset_layout::zip, romset_layout::loose})
		{
			scoped_temp_dir dir;
			write_program_romsets(dir.path(), {set}, layout);
			game_catalog cat(dir.path());
			tunit_roms back;
			std::string reason;
			// Each game is read back through the catalog, once from each layout.
			ASSERT_TRUE(cat.assemble(game(id), back, reason)) << id << ": " << reason;
			EXPECT_EQ(back.program, images.program) << id;
			EXPECT_EQ(back.gfx, images.gfx) << id;
			EXPECT_EQ(back.snd_u3, images.snd_u3) << id;
			EXPECT_EQ(back.snd_u12, images.snd_u12) << id;
			EXPECT_EQ(back.snd_u13, images.snd_u13) << id;
			EXPECT_EQ(back.dcs, images.dcs) << id;
		}
	}
}

TEST(romset_files, images_no_rom_set_makes_are_refused)
{
	tunit_roms zv = busy_tunit(tunit_game::zv);
	// The first byte past zv's 6 MiB of lanes, where a set holds no byte.
	zv.gfx[0x600000] = 1; // past the three 2 MiB groups
	EXPECT_THROW(split_roms(zv, tunit_game::zv), std::invalid_argument);
	tunit_roms vi2 = busy_tunit(tunit_game::vi2);
	// A nonzero high byte in a sound word makes the split refuse the images.
	vi2.dcs[5] = 0x0100;
	EXPECT_THROW(split_roms(vi2, tunit_game::vi2), std::invalid_argument);
	wunit_roms rov3 = synthetic_wunit_roms(wunit_game::rov3);
	rov3.gfx[0x1000000] = 1; // 16 to 20 MiB is no lane of rov3
	EXPECT_THROW(split_roms(rov3, wunit_game::rov3), std::invalid_argument);
	// An unknown version label is refused too.
	EXPECT_THROW(split_roms(synthetic_tunit_roms(tunit_game::zv), tunit_game::zv, "9.9"), std::invalid_argument);
}

TEST(romset_files, the_synthetic_game_assembles_and_runs)
{
	scoped_temp_dir dir;
	write_synthetic_romsets(dir.path());
	game_catalog cat(dir.path());
	for (const game_info &g : game_list())
	{
		std::string reason;
		ASSERT_TRUE(cat.available(g, reason)) << g.id << ": " << reason;
		std::unique_ptr<arcade_machine> from_files = cat.create(g, reason);
		ASSERT_NE(from_files, nullptr) << g.id << ": " << reason;

		std::unique_ptr<arcade_machine> direct;
		const std::string_view id = g.id;
		if (id == "zv" || id == "vi2")
		{
			const tunit_game tg = id == "zv" ? tunit_game::zv : tunit_game::vi2;
			tunit_roms images;
			ASSERT_TRUE(cat.assemble(g, images, reason));
			const tunit_roms expected = synthetic_tunit_roms(tg);
			EXPECT_EQ(images.program, expected.program) << id;
			EXPECT_EQ(images.gfx, expected.gfx) << id;
			EXPECT_EQ(images.dcs, expected.dcs) << id;
			EXPECT_EQ(images.snd_u3, expected.snd_u3) << id;
			direct = std::make_unique<tunit_machine>(expected, tg);
		}
		else
		{
			const wunit_game wg = id == "zv3" ? wunit_game::zv3 : wunit_game::rov3;
			wunit_roms images;
			ASSERT_TRUE(cat.assemble(g, images, reason));
			const wunit_roms expected = synthetic_wunit_roms(wg);
			EXPECT_EQ(images.program, expected.program) << id;
			EXPECT_EQ(images.gfx, expected.gfx) << id;
			EXPECT_EQ(images.dcs, expected.dcs) << id;
			direct = std::make_unique<wunit_machine>(expected, wg);
		}
		// The fingerprints must match before running; after three frames the state hash and every
		// pixel must match as well.
		EXPECT_EQ(from_files->fingerprint(), direct->fingerprint()) << id;
		for (int frame = 0; frame < 3; frame++)
		{
			from_files->run_frame();
			direct->run_frame();
		}
		EXPECT_EQ(from_files->state_hash(), direct->state_hash()) << id;
		// Asserted first, so the pixel comparison cannot read past the smaller frame.
		ASSERT_EQ(from_files->width() * from_files->height(), direct->width() * direct->height());
		EXPECT_TRUE(std::equal(from_files->frame(), from_files->frame() + from_files->width() * from_files->height(),
			direct->frame()))
			<< id;
	}
}

TEST(romset_files, the_table_file_lists_every_set_written)
{
	scoped_temp_dir dir;
	// Only vi2 and rov3 are written, as loose files.
	write_synthetic_romsets(dir.path(), {"vi2", "rov3"}, romset_layout::loose);
	EXPECT_TRUE(file_exists(dir / "roms/vi2/vi2_program_L3.1_even.bin"));
	rom_tables t;
	ASSERT_FALSE(load_rom_tables(dir / ROM_TABLE_FILE, t));
	EXPECT_NE(t.vi2_dcs[5].crc, 0u);
	EXPECT_NE(t.rov3_gfx[19].desc.crc, 0u);
	// Rows of games that were not written keep CRC-32 0, and the catalog does not offer zv3.
	EXPECT_EQ(t.zv_gfx[0].crc, 0u);
	game_catalog cat(dir.path());
	std::string reason;
	EXPECT_TRUE(cat.available(game("rov3"), reason)) << reason;
	EXPECT_FALSE(cat.available(game("zv3"), reason));
}
