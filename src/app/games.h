// The game table and each game's ROM tables. The tables' shape (rows, order, lanes, offsets) is fixed
// here; the values (every ROM's file name and CRC-32) come from the ROM table file shipped next to the
// program, so a ROM set is recognised only once that file lists it.
#pragma once

#include "app/language.h"
#include "emu/emucore.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One row of the game table; all texts are program-lifetime constants.
struct game_info
{
	const char *id;        // short name: NVRAM and screenshot names, the name netplay sends
	const char *title;
	const char *detail_es; // year, revision and ROM-set line under the title
	const char *detail_en;
	const char *board;     // shown beside the title
	bool src_badge;        // false in every row
};

// The four games, built on first use; the front end addresses them by row index.
const std::vector<game_info> &game_list();

// One ROM: the file name (only for the missing-ROM message) and its CRC-32, the one key it is found by.
// A CRC-32 of 0 is "no value": it never matches.
struct rom_desc
{
	std::string name;
	u32 crc = 0;

	bool operator==(const rom_desc &) const = default;
};

// One program revision: the even ROM holds the low byte of each 16-bit word, the odd ROM the high byte.
struct rom_version
{
	const char *label;
	rom_desc even;
	rom_desc odd;
};

// One Rero Dava graphics ROM: its first byte goes to offset, the following ones every fourth byte after.
struct rom_lane
{
	rom_desc desc;
	u64 offset;
};

// The twelve ROM tables. Default-constructed, every row has its label or offset and no value.
struct rom_tables
{
	rom_tables();

	std::array<rom_version, 2> zv_versions; // "5.0", then "4.0"
	std::array<rom_desc, 12> zv_gfx;        // three groups of four byte lanes
	std::array<rom_desc, 3> zv_snd;         // sound-CPU program, OKI6295 sample ROMs 1 and 2
	std::array<rom_version, 1> vi2_versions; // "L3.1"
	std::array<rom_desc, 12> vi2_gfx;
	std::array<rom_desc, 6> vi2_dcs;
	std::array<rom_version, 3> zv3_versions; // "1.0", "2.1", "2.0"
	std::array<rom_lane, 20> zv3_gfx;
	std::array<rom_desc, 4> zv3_dcs;
	std::array<rom_version, 3> rov3_versions; // "1.2", "1.1", "1.0"
	std::array<rom_lane, 20> rov3_gfx;
	std::array<rom_desc, 4> rov3_dcs;
};

// One game's view of the tables. T-Unit games have gfx, Rero Dava games lanes; sound is the ADPCM or
// DCS table.
struct game_tables
{
	std::string_view id;
	std::string_view set_name; // the ROM set named in the copy-the-set text
	std::span<const rom_version> versions;
	std::span<const rom_desc> gfx;
	std::span<const rom_lane> lanes;
	std::span<const rom_desc> sound;
};

// The tables of the game with this short name; none for a name that is not one of the four.
std::optional<game_tables> tables_for(const rom_tables &t, std::string_view id);

// ROM table file: the name it has next to the program, and its format:
//   one line per ROM: game table row [file-name [crc32]]
//   game  zv, vi2, zv3, rov3
//   table program (rows <revision>/even and <revision>/odd), gfx, snd (zv only), dcs (the others);
//         gfx, snd and dcs rows are numbered from 0 in table order
//   crc32 1 to 8 hexadecimal digits, "0x" allowed
// Blank lines and lines starting with '#' are ignored. A row not listed, or listed without a CRC-32,
// has no value.
inline constexpr const char *ROM_TABLE_FILE = "zv_velkor_roms.txt";
// A ROM table file is a few kilobytes; anything this large is not one.
inline constexpr u64 ROM_TABLE_FILE_LIMIT = u64(1) << 20;

enum class rom_table_fault
{
	none,
	missing,        // the file cannot be read
	too_large,      // over ROM_TABLE_FILE_LIMIT
	unknown_game,
	unknown_table,
	unknown_row,
	duplicate_row,
	bad_crc,
	extra_fields,
};

struct rom_table_error
{
	rom_table_fault fault = rom_table_fault::none;
	int line = 0; // 1-based; 0 for the whole file

	explicit operator bool() const noexcept { return fault != rom_table_fault::none; }
};

// Parses the file's text into t (which keeps no value from before). On an error t is left with no
// values at all: a half-read table recognises nothing.
rom_table_error parse_rom_tables(std::string_view text, rom_tables &t);

// Reads and parses the ROM table file at path.
rom_table_error load_rom_tables(const std::string &path, rom_tables &t);

// The file's text for t, every row in table order; what parse_rom_tables reads back unchanged.
std::string format_rom_tables(const rom_tables &t);

// The user text for an error, in the language in force.
std::string rom_table_message(const rom_table_error &e);

// Every ROM of every table, in file order, with its file keys.
void for_each_rom(rom_tables &t,
	const std::function<void(std::string_view game, std::string_view table, const std::string &row, rom_desc &rom)> &fn);
