/*
 * Pins the fixed data behind the ROM sets: game_list's four games, the shape of rom_tables as
 * for_each_rom walks it, and the text file of ROM names and CRC-32 values. parse_rom_tables,
 * format_rom_tables and load_rom_tables read and write that file. Each parse or load yields a
 * rom_table_error, which tests as false when there is no fault and otherwise names a fault and a
 * line. rom_table_message turns the error into text in the language chosen by the global
 * g_lang_en, which language_guard puts back after each test that changes it.
 */
#include "app/files.h"
#include "app/games.h"
#include "support/romset_files.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The defaulted comparison orders by game, then table, then row, so keys can go into a std::set.
struct row_key
{
	std::string game, table, row;
	auto operator<=>(const row_key &) const = default;
};

// Collects each row's key in the order for_each_rom visits the rows.
std::vector<row_key> all_rows(rom_tables &t)
{
	std::vector<row_key> rows;
	for_each_rom(t, [&](std::string_view g, std::string_view tb, const std::string &r, rom_desc &) {
		rows.push_back({std::string(g), std::string(tb), r});
	});
	return rows;
}

// Saves g_lang_en when made and restores it when destroyed, even when an assertion ends the test
// early.
struct language_guard
{
	bool saved = g_lang_en;
	~language_guard() { g_lang_en = saved; }
};

} // namespace

TEST(game_list, four_rows_built_once)
{
	const std::vector<game_info> &games = game_list();
	ASSERT_EQ(games.size(), 4u);
	// Every call returns the same address: the list is built once and kept.
	EXPECT_EQ(&games, &game_list());
	EXPECT_EQ(&games[2], &game_list()[2]);

	const char *ids[] = {"zv", "vi2", "zv3", "rov3"};
	const char *boards[] = {"T-Unit + ADPCM", "T-Unit + DCS", "Rero Dava", "Rero Dava"};
	for (size_t i = 0; i < 4; i++)
	{
		EXPECT_STREQ(games[i].id, ids[i]);
		EXPECT_STREQ(games[i].board, boards[i]);
		EXPECT_FALSE(games[i].src_badge);
	}
	EXPECT_STREQ(games[3].title, "ULTIMATE ZARVEK 3");
	EXPECT_STREQ(games[2].detail_es, "1995 - rev 1.0 / 2.0 / 2.1 (romset VUDI zv3r10)");
	EXPECT_STREQ(games[2].detail_en, "1995 - rev 1.0 / 2.0 / 2.1 (VUDI romset zv3r10)");
}

TEST(rom_tables, shape_of_the_twelve_tables)
{
	rom_tables t;
	const std::vector<row_key> rows = all_rows(t);
	// The terms sum to 99 rows.
	EXPECT_EQ(rows.size(), 2u * 2 + 12 + 3 + 2 + 12 + 6 + 2 * 3 + 20 + 4 + 2 * 3 + 20 + 4);
	// A set drops equal keys, so equal sizes mean that no key repeats.
	EXPECT_EQ(std::set<row_key>(rows.begin(), rows.end()).size(), rows.size()) << "every row has its own key";

	EXPECT_STREQ(t.zv_versions[0].label, "5.0");
	EXPECT_STREQ(t.zv_versions[1].label, "4.0");
	EXPECT_STREQ(t.zv3_versions[1].label, "2.1");
	EXPECT_STREQ(t.rov3_versions[2].label, "1.0");

	// Graphics rows come in groups of four, and row i sits at its group's base plus i % 4. Row 17
	// is in group 4, so it gives 0x1000001 for zv3 and 0x1400001 for rov3.
	const u64 zv3_groups[] = {0, 0x400000, 0x800000, 0xC00000, 0x1000000};
	const u64 rov3_groups[] = {0, 0x400000, 0x800000, 0xC00000, 0x1400000};
	for (size_t i = 0; i < 20; i++)
	{
		EXPECT_EQ(t.zv3_gfx[i].offset, zv3_groups[i / 4] + i % 4) << i;
		EXPECT_EQ(t.rov3_gfx[i].offset, rov3_groups[i / 4] + i % 4) << i;
	}
	// Lookup by id is exact: an unknown id and a differently cased one both give null.
	EXPECT_FALSE(tables_for(t, "zv4"));
	EXPECT_FALSE(tables_for(t, "ZV"));
	EXPECT_EQ(tables_for(t, "zv3")->set_name, "zv3r10.zip / zv3.zip");
	EXPECT_EQ(tables_for(t, "vi2")->sound.size(), 6u);
}

TEST(rom_table_file, the_shipped_copy_lists_every_row_without_values)
{
	std::vector<u8> bytes;
	ASSERT_TRUE(read_whole_file(std::string(ZV_SOURCE_DIR) + "/data/" + ROM_TABLE_FILE, bytes));
	const std::string text(bytes.begin(), bytes.end());

	rom_tables t;
	EXPECT_FALSE(parse_rom_tables(text, t));
	// Each key is searched as a whole line of its own, with a newline before and after, so a row
	// carrying a name or CRC-32 after its key would not count.
	std::set<row_key> listed;
	for (const row_key &k : all_rows(t))
		if (text.find("\n" + k.game + " " + k.table + " " + k.row + "\n") != std::string::npos)
			listed.insert(k);
	EXPECT_EQ(listed.size(), all_rows(t).size());
	// Every description stays empty: the shipped file holds keys only.
	for_each_rom(t, [](std::string_view, std::string_view, const std::string &, rom_desc &d) {
		EXPECT_EQ(d, rom_desc{});
	});
}

TEST(rom_table_file, values_survive_a_round_trip)
{
	rom_tables t;
	u32 crc = 1;
	// Gives every row a distinct name and CRC-32 before the tables are written out as text.
	for_each_rom(t, [&](std::string_view g, std::string_view, const std::string &r, rom_desc &d) {
		d = {std::string(g) + "-" + std::to_string(crc) + ".u" + r.substr(0, 1), crc * 0x9E3779B1u};
		crc++;
	});
	rom_tables back;
	ASSERT_FALSE(parse_rom_tables(format_rom_tables(t), back));
	// Formatting the parsed copy must give back exactly the same text.
	EXPECT_EQ(format_rom_tables(back), format_rom_tables(t));
	EXPECT_EQ(back.rov3_gfx[19].desc, t.rov3_gfx[19].desc);
	EXPECT_EQ(back.zv_versions[1].odd, t.zv_versions[1].odd);
}

TEST(rom_table_file, accepted_forms)
{
	rom_tables t;
	// Accepted here: a byte-order mark, CRLF endings, blank and indented comment lines, runs of
	// spaces or tabs, a 0x prefix, mixed-case or short hexadecimal, a row without a CRC-32, and a
	// last line without a newline.
	const std::string text = "\xEF\xBB\xBF# comment\r\n"
	                         "\r\n"
	                         "   # indented comment\n"
	                         "zv program 4.0/odd  zv_u63.bin  0xDEADbeef\r\n"
	                         "zv\tgfx\t11\tgfx.11\tff\n"
	                         "vi2 dcs 5 dcs5.bin\n"
	                         "zv3 gfx 0";
	ASSERT_FALSE(parse_rom_tables(text, t));
	EXPECT_EQ(t.zv_versions[1].odd, (rom_desc{"zv_u63.bin", 0xDEADBEEF}));
	EXPECT_EQ(t.zv_gfx[11], (rom_desc{"gfx.11", 0xFF}));
	EXPECT_EQ(t.vi2_dcs[5], (rom_desc{"dcs5.bin", 0}));
	// A key on its own leaves the description empty and the offset as built.
	EXPECT_EQ(t.zv3_gfx[0].desc, rom_desc{});
	EXPECT_EQ(t.zv3_gfx[0].offset, 0u);
}

TEST(rom_table_file, faults_name_their_line_and_leave_no_values)
{
	struct row
	{
		const char *name;
		const char *bad_line;
		rom_table_fault fault;
	} rows[] = {
		{"unknown game", "zv4 gfx 0 a.bin 12345678", rom_table_fault::unknown_game},
		{"unknown table", "zv dcs 0 a.bin 12345678", rom_table_fault::unknown_table},
		{"gfx row past the table", "zv gfx 12 a.bin 12345678", rom_table_fault::unknown_row},
		{"revision of another game", "zv program L3.1/even a.bin 1", rom_table_fault::unknown_row},
		{"key missing", "zv gfx", rom_table_fault::unknown_row},
		{"table missing", "rov3", rom_table_fault::unknown_table},
		{"row twice", "zv gfx 0 other.bin 1", rom_table_fault::duplicate_row},
		{"not hexadecimal", "zv gfx 1 a.bin 12345g78", rom_table_fault::bad_crc},
		{"nine digits", "zv gfx 1 a.bin 123456789", rom_table_fault::bad_crc},
		{"prefix alone", "zv gfx 1 a.bin 0x", rom_table_fault::bad_crc},
		{"sign", "zv gfx 1 a.bin -1", rom_table_fault::bad_crc},
		{"six fields", "zv gfx 1 a.bin 1234 extra", rom_table_fault::extra_fields},
	};
	for (const row &r : rows)
	{
		rom_tables t;
		const std::string text = std::string("# header\nzv gfx 0 good.bin 0BADF00D\n") + r.bad_line + "\nzv gfx 2 c.bin 2\n";
		const rom_table_error e = parse_rom_tables(text, t);
		EXPECT_EQ(e.fault, r.fault) << r.name;
		EXPECT_EQ(e.line, 3) << r.name;
		EXPECT_EQ(t.zv_gfx[0], rom_desc{}) << r.name << ": values before the fault are dropped too";
	}
}

TEST(rom_table_file, messages_in_both_languages)
{
	language_guard keep;
	scoped_temp_dir dir;
	rom_tables t;
	const rom_table_error missing = load_rom_tables(dir / ROM_TABLE_FILE, t);
	EXPECT_EQ(missing.fault, rom_table_fault::missing);

	g_lang_en = true;
	EXPECT_EQ(rom_table_message(missing), "ROM table file zv_velkor_roms.txt: cannot be read");
	EXPECT_EQ(rom_table_message({rom_table_fault::bad_crc, 12}), "ROM table file zv_velkor_roms.txt, line 12: bad CRC-32");
	g_lang_en = false;
	EXPECT_EQ(rom_table_message(missing), "fichero de tablas de ROM zv_velkor_roms.txt: no se puede leer");
	EXPECT_EQ(rom_table_message({rom_table_fault::duplicate_row, 3}),
		"fichero de tablas de ROM zv_velkor_roms.txt, linea 3: fila repetida");
	// A default error has no fault and gives an empty message.
	EXPECT_EQ(rom_table_message({}), "");
}

// A file far larger than any table is not "unreadable": the user is told what is wrong with it.
TEST(rom_table_file, one_over_the_size_limit_says_so)
{
	language_guard keep;
	scoped_temp_dir dir;
	std::string text = "zv gfx 0 a.bin 1\n";
	// Padding with '#' makes the rest of the text one comment line, one byte over the limit; the
	// valid row at its start must still not be applied.
	text.resize(ROM_TABLE_FILE_LIMIT + 1, '#');
	ASSERT_TRUE(write_whole_file(dir / ROM_TABLE_FILE, std::vector<u8>(text.begin(), text.end())));
	rom_tables t;
	const rom_table_error e = load_rom_tables(dir / ROM_TABLE_FILE, t);
	EXPECT_EQ(e.fault, rom_table_fault::too_large);
	EXPECT_EQ(t.zv_gfx[0], rom_desc{});
	g_lang_en = true;
	EXPECT_EQ(rom_table_message(e), "ROM table file zv_velkor_roms.txt: too large (over 1 MiB)");
	g_lang_en = false;
	EXPECT_EQ(rom_table_message(e), "fichero de tablas de ROM zv_velkor_roms.txt: demasiado grande (mas de 1 MiB)");

	text.resize(ROM_TABLE_FILE_LIMIT);
	ASSERT_TRUE(write_whole_file(dir / ROM_TABLE_FILE, std::vector<u8>(text.begin(), text.end())));
	// Cut back to exactly ROM_TABLE_FILE_LIMIT bytes, the same file loads with no fault.
	EXPECT_FALSE(load_rom_tables(dir / ROM_TABLE_FILE, t)) << "a file of exactly the limit is read";
}
