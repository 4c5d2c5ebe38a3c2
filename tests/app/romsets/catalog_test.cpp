/*
 * Checks how game_catalog turns a program folder's ROM table and the zip under roms/ into board
 * images. Each test builds a coded romset with coded_set and installs it with program_folder. It
 * then asks the catalog available(), assemble() or create(), and compares the images byte by byte
 * with the expect_ helpers, which work out where each ROM byte should land. A catalog scans roms/
 * on its first question and keeps that view, so a test that changes roms/ afterwards builds a new
 * catalog. Reason texts are checked in both languages through g_lang_en, which language_guard puts
 * back.
 */
#include "app/files.h"
#include "app/romload.h"
#include "board/tunit.h"
#include "board/wunit.h"
#include "support/romset_files.h"
#include "zip_patch.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Bytes that encode their ROM and their offset, so that a byte in the wrong place shows.
u8 code(u32 rom, size_t k)
{
	// Each ROM number shifts every byte by 37. k * 13 alone repeats every 256 bytes, so k >> 9
	// adds one per 512 bytes to tell farther copies apart: ROM 0 gives 0 at k = 0 and 1 at k =
	// 512.
	return u8(rom * 37 + k * 13 + (k >> 9));
}

std::vector<u8> coded(u32 rom, size_t size)
{
	std::vector<u8> v(size);
	for (size_t k = 0; k < size; k++)
		v[k] = code(rom, k);
	return v;
}

// Looks a game up by id in game_list() and throws when no entry matches, so a mistyped id stops
// the test.
const game_info &game(std::string_view id)
{
	for (const game_info &g : game_list())
		if (g.id == id)
			return g;
	throw std::invalid_argument("no game");
}

// Tests switch g_lang_en to check both languages; the guard restores the value it held when the
// test began.
struct language_guard
{
	bool saved = g_lang_en;
	~language_guard() { g_lang_en = saved; }
};

using size_rule = std::function<size_t(const std::string &table, const std::string &row)>;

// Every row of a game's tables as a coded ROM; ROM number i is the game's i-th row in table order.
romset coded_set(std::string_view id, const size_rule &size = {})
{
	romset set;
	rom_tables shape;
	u32 n = 0;
	// The callback runs for every row of every game, so rows of other games are skipped. n counts
	// only this game's rows, which makes ROM number and table order match.
	for_each_rom(shape, [&](std::string_view g, std::string_view table, const std::string &row, rom_desc &) {
		if (g != id)
			return;
		// Without a size rule every ROM is 0x20000 bytes.
		const size_t bytes = size ? size(std::string(table), row) : 0x20000;
		// The row number in the name keeps each member name unique within the zip.
		std::string name = std::string(g) + "_" + std::string(table) + "_" + std::to_string(n) + ".bin";
		set.push_back({std::string(g), std::string(table), row, name, coded(n, bytes)});
		n++;
	});
	return set;
}

// Throws when the set has no such table and row, so a wrong row name fails loudly instead of
// comparing the wrong bytes.
const romset_file &row_of(const romset &set, std::string_view table, std::string_view row)
{
	for (const romset_file &f : set)
		if (f.table == table && f.row == row)
			return f;
	throw std::invalid_argument("no row");
}

// A program folder whose table lists every ROM of the sets and whose roms/ holds only the present ones.
struct program_folder
{
	scoped_temp_dir dir;

	// Every listed set goes into the table file, but only the present files are zipped, all into
	// one zip named after the first present file's game. With nothing present no zip is written,
	// which is how a test stages missing ROMs.
	void install(const std::vector<romset> &listed, const romset &present, zip_method m = zip_method::deflate)
	{
		rom_tables t;
		for (const romset &s : listed)
			set_table_values(t, s);
		write_rom_table(dir.path(), t);
		if (!present.empty())
			write_zip(dir / ("roms/" + present.front().game + ".zip"), present, m);
	}
	// The usual case: the set is both listed and fully present.
	void install(const romset &set) { install({set}, set); }
};

void expect_program(const std::vector<u8> &program, const std::vector<u8> &even, const std::vector<u8> &odd)
{
	ASSERT_EQ(program.size(), 0x100000u);
	// The shorter of the two halves, capped at 512 KiB, limits both halves. With vi2's
	// 0x20000-byte odd ROM and 0x80000-byte even ROM, every byte from p = 0x40000 on is expected
	// to be 0xFF.
	const size_t used = std::min({size_t(0x80000), even.size(), odd.size()});
	size_t wrong = 0;
	for (size_t p = 0; p < program.size(); p++)
	{
		const size_t i = p / 2;
		// Even addresses take the even ROM and odd addresses the odd ROM, both at index p / 2.
		const u8 want = i >= used ? 0xFF : (p & 1) ? odd[i] : even[i];
		wrong += program[p] != want;
	}
	EXPECT_EQ(wrong, 0u);
}

// T-Unit graphics: byte p belongs to group p / 4L, lane p % 4, byte (p % 4L) / 4 of that lane's ROM.
void expect_tunit_gfx(const std::vector<u8> &gfx, const romset &set, size_t lane_len)
{
	ASSERT_EQ(gfx.size(), 0xC00000u);
	std::vector<const std::vector<u8> *> rows;
	for (size_t r = 0; r < 12; r++)
		rows.push_back(&row_of(set, "gfx", std::to_string(r)).bytes);
	size_t wrong = 0;
	for (size_t p = 0; p < gfx.size(); p++)
	{
		// For lane_len 0x80000 a group spans 2 MiB. Thus p = 0x200005 is group 1, k = 1, lane 1,
		// so byte 1 of row 5. Three groups of 2 MiB leave the upper half of the 12 MiB image
		// expected as zero.
		const size_t group = p / (4 * lane_len), k = (p % (4 * lane_len)) / 4, lane = p % 4;
		u8 want = 0;
		if (group < 3)
		{
			const std::vector<u8> &rom = *rows[group * 4 + lane];
			// A ROM longer than its lane is cut at lane_len, and a shorter one leaves zeros after
			// its end.
			want = k < std::min(rom.size(), lane_len) ? rom[k] : 0;
		}
		wrong += gfx[p] != want;
	}
	EXPECT_EQ(wrong, 0u);
}

void expect_dcs(const std::vector<u16> &dcs, const romset &set, size_t roms)
{
	// Each DCS ROM fills 1 Mi 16-bit entries. i % rom.size() repeats a shorter ROM, so a
	// 0x20000-byte ROM appears eight times. Each entry is compared with a byte, so its high byte
	// must be zero.
	ASSERT_EQ(dcs.size(), roms * 0x100000);
	size_t wrong = 0;
	for (size_t j = 0; j < roms; j++)
	{
		const std::vector<u8> &rom = row_of(set, "dcs", std::to_string(j)).bytes;
		for (size_t i = 0; i < 0x100000; i++)
			wrong += dcs[j * 0x100000 + i] != rom[i % rom.size()];
	}
	EXPECT_EQ(wrong, 0u);
}

void expect_wunit_gfx(const std::vector<u8> &gfx, const romset &set, const std::array<u64, 5> &groups)
{
	// The 32 MiB image is eight 4 MiB slots.
	ASSERT_EQ(gfx.size(), 0x2000000u);
	std::vector<const std::vector<u8> *> rows;
	for (size_t r = 0; r < 20; r++)
		rows.push_back(&row_of(set, "gfx", std::to_string(r)).bytes);
	// Which group each 4 MiB of the image belongs to, if any.
	std::array<int, 8> group_at;
	group_at.fill(-1);
	for (size_t g = 0; g < 5; g++)
		group_at[groups[g] / 0x400000] = int(g);
	size_t wrong = 0;
	for (size_t p = 0; p < gfx.size(); p++)
	{
		const int g = group_at[p / 0x400000];
		u8 want = 0;
		if (g >= 0)
		{
			// Within a slot the four ROMs of the group alternate byte by byte, each giving up to 1
			// MiB. More is cut, and less is padded with zeros.
			const std::vector<u8> &rom = *rows[size_t(g) * 4 + p % 4];
			const size_t k = (p % 0x400000) / 4;
			want = k < std::min(rom.size(), size_t(0x100000)) ? rom[k] : 0;
		}
		wrong += gfx[p] != want;
	}
	EXPECT_EQ(wrong, 0u);
}

} // namespace

TEST(game_catalog, zv_assembly)
{
	// Lanes shorter and longer than the 512 KiB lane, a sound-CPU ROM a quarter of its image.
	const romset set = coded_set("zv", [](const std::string &table, const std::string &row) -> size_t {
		// Row 5 is longer than the 512 KiB lane and row 9 is shorter. This covers both the cut and
		// the zero padding in expect_tunit_gfx.
		if (table == "gfx")
			return row == "5" ? 0x100000 : row == "9" ? 0x20000 : 0x80000;
		if (table == "snd")
			return row == "0" ? 0x10000 : row == "1" ? 0x20000 : 0x100000;
		return row == "5.0/even" ? 0x100000 : 0x80000;
	});
	program_folder f;
	f.install(set);
	game_catalog cat(f.dir.path());
	// The check below shows that available() leaves the reason alone when it succeeds.
	std::string reason = "untouched";
	ASSERT_TRUE(cat.available(game("zv"), reason));
	EXPECT_EQ(reason, "untouched");

	tunit_roms roms;
	ASSERT_TRUE(cat.assemble(game("zv"), roms, reason)) << reason;
	expect_program(roms.program, row_of(set, "program", "5.0/even").bytes, row_of(set, "program", "5.0/odd").bytes);
	expect_tunit_gfx(roms.gfx, set, 0x80000);
	const std::vector<u8> &u3 = row_of(set, "snd", "0").bytes;
	ASSERT_EQ(roms.snd_u3.size(), 0x40000u);
	// The 0x10000-byte ROM is expected four times over the 0x40000-byte image.
	for (size_t i = 0; i < 4; i++)
		EXPECT_TRUE(std::equal(u3.begin(), u3.end(), roms.snd_u3.begin() + std::ptrdiff_t(i * 0x10000))) << "copy " << i;
	ASSERT_EQ(roms.snd_u12.size(), 0x80000u);
	// The 0x20000-byte ROM is expected in the last quarter of the 0x80000-byte image; byte 7 of it
	// is checked there.
	EXPECT_EQ(roms.snd_u12[0x60000 + 7], row_of(set, "snd", "1").bytes[7]);
	const std::vector<u8> &u13 = row_of(set, "snd", "2").bytes;
	EXPECT_EQ(roms.snd_u13, std::vector<u8>(u13.begin(), u13.begin() + 0x80000)) << "a longer ROM is cut";
	EXPECT_TRUE(roms.dcs.empty());
}

TEST(game_catalog, vi2_assembly)
{
	// The short odd program ROM limits the program image, and DCS rows 2 and 4 are shorter than 1
	// MiB so their repetition is tested.
	const romset set = coded_set("vi2", [](const std::string &table, const std::string &row) -> size_t {
		if (table == "gfx")
			return row == "0" ? 0x80000 : 0x100000;
		if (table == "dcs")
			return row == "2" ? 0x80000 : row == "4" ? 0x20000 : 0x100000;
		return row.ends_with("odd") ? 0x20000 : 0x80000;
	});
	program_folder f;
	f.install(set);
	game_catalog cat(f.dir.path());
	tunit_roms roms;
	std::string reason;
	ASSERT_TRUE(cat.assemble(game("vi2"), roms, reason)) << reason;
	expect_program(roms.program, row_of(set, "program", "L3.1/even").bytes, row_of(set, "program", "L3.1/odd").bytes);
	expect_tunit_gfx(roms.gfx, set, 0x100000);
	expect_dcs(roms.dcs, set, 6);
	EXPECT_TRUE(roms.snd_u3.empty() && roms.snd_u12.empty() && roms.snd_u13.empty());
}

TEST(game_catalog, rero_dava_assembly)
{
	struct row
	{
		const char *id;
		std::array<u64, 5> groups;
	} rows[] = {
		{"zv3", {0, 0x400000, 0x800000, 0xC00000, 0x1000000}},
		{"rov3", {0, 0x400000, 0x800000, 0xC00000, 0x1400000}}, // 16 to 20 MiB stay empty
	};
	for (const row &r : rows)
	{
		// Row 19 is twice the 1 MiB a ROM can give, and row 6 is shorter, so both the cut and the
		// padding are exercised in every group layout.
		const romset set = coded_set(r.id, [](const std::string &table, const std::string &row) -> size_t {
			if (table == "gfx")
				return row == "19" ? 0x200000 : row == "6" ? 0x20000 : 0x100000;
			return table == "dcs" ? 0x80000 : 0x80000;
		});
		program_folder f;
		f.install(set);
		game_catalog cat(f.dir.path());
		wunit_roms roms;
		std::string reason;
		ASSERT_TRUE(cat.assemble(game(r.id), roms, reason)) << r.id << ": " << reason;
		// With every ROM present, the table's first listed revision is the one whose halves are
		// expected in the program image.
		const std::string first = std::string(tables_for(rom_tables(), r.id)->versions[0].label);
		expect_program(roms.program, row_of(set, "program", first + "/even").bytes, row_of(set, "program", first + "/odd").bytes);
		expect_wunit_gfx(roms.gfx, set, r.groups);
		expect_dcs(roms.dcs, set, 4);
	}
}

TEST(game_catalog, revision_choice)
{
	language_guard keep;
	struct row
	{
		const char *name, *id;
		std::vector<std::string_view> missing;
		const char *chosen; // null: not available
	} rows[] = {
		{"both zv revisions", "zv", {}, "5.0"},
		{"only 4.0", "zv", {"program 5.0/even", "program 5.0/odd"}, "4.0"},
		{"even of 5.0, odd of 4.0", "zv", {"program 5.0/odd", "program 4.0/even"}, nullptr},
		{"zv3 with 2.1 and 2.0", "zv3", {"program 1.0/even", "program 1.0/odd"}, "2.1"},
		{"zv3 with 2.0 only", "zv3", {"program 1.0/even", "program 2.1/odd"}, "2.0"},
		{"rov3 with 1.0 only", "rov3", {"program 1.2/even", "program 1.1/odd"}, "1.0"},
		{"vi2 without its odd ROM", "vi2", {"program L3.1/odd"}, nullptr},
		{"one graphics ROM missing", "zv", {"gfx 11"}, nullptr},
		{"one sound ROM missing", "rov3", {"dcs 3"}, nullptr},
	};
	for (const row &r : rows)
	{
		// Every ROM is 0x400 bytes here, so only which revision lands in the program image
		// matters.
		const romset set = coded_set(r.id, [](const std::string &, const std::string &) { return size_t(0x400); });
		romset present;
		for (const romset_file &file : set)
			if (std::find(r.missing.begin(), r.missing.end(), file.table + " " + file.row) == r.missing.end())
				present.push_back(file);
		program_folder f;
		// The table lists the whole set while the zip holds only the present files, so the catalog
		// knows what it lacks.
		f.install({set}, present);
		game_catalog cat(f.dir.path());
		g_lang_en = true;
		std::string reason;
		const bool available = cat.available(game(r.id), reason);
		EXPECT_EQ(available, r.chosen != nullptr) << r.name << ": " << reason;
		std::unique_ptr<arcade_machine> m = cat.create(game(r.id), reason);
		EXPECT_EQ(m != nullptr, r.chosen != nullptr) << r.name;
		// A revision counts only when both its halves are present. Halves of two revisions are not
		// combined, and one missing graphics or sound ROM makes the game unavailable whatever the
		// program ROMs.
		if (!r.chosen)
		{
			const std::string set_name(tables_for(rom_tables(), r.id)->set_name);
			EXPECT_EQ(reason, "Copy the VUDI romset " + set_name + " to the roms/ folder") << r.name;
			g_lang_en = false;
			cat.available(game(r.id), reason);
			EXPECT_EQ(reason, "Copia el romset VUDI " + set_name + " en la carpeta roms/") << r.name;
			continue;
		}
		std::vector<u8> program;
		if (std::string_view(r.id) == "zv")
		{
			tunit_roms roms;
			ASSERT_TRUE(cat.assemble(game(r.id), roms, reason));
			program = roms.program;
		}
		else
		{
			wunit_roms roms;
			ASSERT_TRUE(cat.assemble(game(r.id), roms, reason));
			program = roms.program;
		}
		expect_program(program, row_of(set, "program", std::string(r.chosen) + "/even").bytes,
			row_of(set, "program", std::string(r.chosen) + "/odd").bytes);
	}
}

TEST(game_catalog, a_listed_member_that_cannot_be_extracted)
{
	language_guard keep;
	const romset set = coded_set("vi2", [](const std::string &, const std::string &) { return size_t(0x20000); });
	// The stored method keeps member data uncompressed in the zip, so damaging 100 bytes of it
	// changes the ROM's bytes while its directory entry stays as it was.
	const romset_file &victim = row_of(set, "gfx", "7");
	program_folder f;
	f.install({set}, set, zip_method::store);
	{
		// The member's data is damaged: the directory still lists it with its CRC-32.
		std::vector<u8> bytes;
		ASSERT_TRUE(read_whole_file(f.dir / "roms/vi2.zip", bytes));
		ASSERT_TRUE(write_whole_file(f.dir / "roms/vi2.zip", zip_patch(bytes).damage(victim.name, 100).bytes()));
	}
	{
		game_catalog cat(f.dir.path());
		std::string reason;
		EXPECT_TRUE(cat.available(game("vi2"), reason)) << "availability reads the directory alone";
		g_lang_en = true;
		EXPECT_EQ(cat.create(game("vi2"), reason), nullptr);
		// create reports the damaged member by its file name.
		EXPECT_EQ(reason, "missing " + victim.name);
		g_lang_en = false;
		tunit_roms roms;
		// Preset contents show that a failed assemble leaves the caller's image as it was.
		roms.program = {1, 2, 3};
		EXPECT_FALSE(cat.assemble(game("vi2"), roms, reason));
		EXPECT_EQ(reason, "no se encuentra " + victim.name);
		EXPECT_EQ(roms.program, (std::vector<u8>{1, 2, 3})) << "nothing half-assembled is handed out";
	}
	// Another copy of the same CRC-32 elsewhere under roms/ serves.
	ASSERT_TRUE(write_whole_file(f.dir / "roms/spare/any_name.bin", victim.bytes));
	game_catalog cat(f.dir.path());
	std::string reason;
	tunit_roms roms;
	ASSERT_TRUE(cat.assemble(game("vi2"), roms, reason)) << reason;
	expect_tunit_gfx(roms.gfx, set, 0x100000);
}

TEST(game_catalog, unknown_games_and_table_file_faults)
{
	language_guard keep;
	// An id absent from the ROM tables, so every query about it fails as unknown.
	const game_info stranger{"zv4", "ZARVEK 4", "", "", "", false};
	program_folder f;
	const romset set = coded_set("zv");
	f.install(set);
	{
		game_catalog cat(f.dir.path());
		std::string reason;
		g_lang_en = true;
		EXPECT_FALSE(cat.available(stranger, reason));
		EXPECT_EQ(reason, "unknown game");
		g_lang_en = false;
		EXPECT_EQ(cat.create(stranger, reason), nullptr);
		EXPECT_EQ(reason, "juego desconocido");
		wunit_roms w;
		// Asking for a board type the game does not use also reports an unknown game.
		EXPECT_FALSE(cat.assemble(game("zv"), w, reason)) << "zv is no Rero Dava game";
		EXPECT_EQ(reason, "juego desconocido");
	}

	struct row
	{
		const char *name;
		std::function<void()> damage;
		const char *reason_en;
	} rows[] = {
		{"file missing", [&] { std::filesystem::remove(f.dir / ROM_TABLE_FILE); },
			"ROM table file zv_velkor_roms.txt: cannot be read"},
		{"file malformed", [&] { ASSERT_TRUE(write_whole_file(f.dir / ROM_TABLE_FILE, {'z', 'v', ' ', 'x', '\n'})); },
			"ROM table file zv_velkor_roms.txt, line 1: unknown table"},
		{"the shipped file, no values yet", [&] {
			 std::vector<u8> shipped;
			 ASSERT_TRUE(read_whole_file(std::string(ZV_SOURCE_DIR) + "/data/" + ROM_TABLE_FILE, shipped));
			 ASSERT_TRUE(write_whole_file(f.dir / ROM_TABLE_FILE, shipped));
		 },
			"ROM table file zv_velkor_roms.txt has no values for zv"},
		{"a folder in its place", [&] {
			 std::filesystem::remove(f.dir / ROM_TABLE_FILE);
			 std::filesystem::create_directory(f.dir / ROM_TABLE_FILE);
		 },
			"ROM table file zv_velkor_roms.txt: cannot be read"},
	};
	// The rows run in order on one folder. Each damage stages its own table file or folder, and
	// remove_all at the end of the loop clears it for the next row.
	for (const row &r : rows)
	{
		r.damage();
		game_catalog cat(f.dir.path());
		g_lang_en = true;
		std::string reason;
		EXPECT_FALSE(cat.available(game("zv"), reason)) << r.name;
		EXPECT_EQ(reason, r.reason_en) << r.name;
		EXPECT_EQ(cat.create(game("zv"), reason), nullptr) << r.name;
		g_lang_en = false;
		cat.available(game("zv"), reason);
		// Only the start of the Spanish text is checked, since its wording changes by fault.
		EXPECT_TRUE(reason.starts_with("fichero de tablas de ROM") || reason.starts_with("el fichero de tablas de ROM"))
			<< reason;
		std::filesystem::remove_all(f.dir / ROM_TABLE_FILE);
	}
}

TEST(game_catalog, the_roms_folder_is_scanned_once)
{
	const romset set = coded_set("zv3", [](const std::string &, const std::string &) { return size_t(0x100); });
	program_folder f;
	// Nothing is zipped, so the first question scans an empty roms/.
	f.install({set}, {});
	game_catalog cat(f.dir.path());
	std::string reason;
	EXPECT_FALSE(cat.available(game("zv3"), reason));
	write_zip(f.dir / "roms/zv3.zip", set);
	EXPECT_FALSE(cat.available(game("zv3"), reason)) << "added after the first question";
	EXPECT_EQ(cat.create(game("zv3"), reason), nullptr);
	// A fresh catalog scans again and finds the zip added since.
	EXPECT_TRUE(game_catalog(f.dir.path()).available(game("zv3"), reason));
}

TEST(game_catalog, create_builds_the_board_of_each_game)
{
	for (const game_info &g : game_list())
	{
		const romset set = coded_set(g.id, [](const std::string &, const std::string &) { return size_t(0x1000); });
		program_folder f;
		f.install(set);
		game_catalog cat(f.dir.path());
		std::string reason;
		// Every game in game_list() must get a machine from a set where each ROM is 0x1000 bytes.
		std::unique_ptr<arcade_machine> m = cat.create(g, reason);
		ASSERT_NE(m, nullptr) << g.id << ": " << reason;
		const bool rero_dava = std::string_view(g.board) == "Rero Dava";
		EXPECT_EQ(dynamic_cast<wunit_machine *>(m.get()) != nullptr, rero_dava) << g.id;
		// Rero Dava machines expect 49152 bytes of NVRAM and the other boards 16384.
		EXPECT_EQ(m->nvram().size(), rero_dava ? 49152u : 16384u) << g.id;

		// The machine holds exactly the assembled images.
		std::unique_ptr<arcade_machine> direct;
		if (rero_dava)
		{
			wunit_roms roms;
			ASSERT_TRUE(cat.assemble(g, roms, reason));
			direct = std::make_unique<wunit_machine>(std::move(roms), std::string_view(g.id) == "zv3" ? wunit_game::zv3 : wunit_game::rov3);
		}
		else
		{
			tunit_roms roms;
			ASSERT_TRUE(cat.assemble(g, roms, reason));
			direct = std::make_unique<tunit_machine>(std::move(roms), std::string_view(g.id) == "zv" ? tunit_game::zv : tunit_game::vi2);
		}
		// Equal fingerprints show create builds its machine from the same images assemble hands
		// out.
		EXPECT_EQ(m->fingerprint(), direct->fingerprint()) << g.id;
	}
}
