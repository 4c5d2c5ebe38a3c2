/*
 * Holds the fixed game list and the ROM name and CRC tables, which are read from and written to a
 * text file. for_each_rom walks every rom_desc of a rom_tables in a fixed order, under a game,
 * table and row name. parse_rom_tables matches each file line against that walk and fills in the
 * name and CRC. format_rom_tables writes the walk back in the same order, so reading and writing
 * share one set of row names. tables_for picks one game's tables by id, and rom_table_message
 * turns a parse or load result into English or Spanish text chosen by g_lang_en.
 */
#include "app/games.h"

#include "app/files.h"

#include <charconv>

// When true, rom_table_message uses its English text; when false, its Spanish text.
bool g_lang_en = false;

// Built once, on the first call. Its ids are the ones tables_for accepts.
const std::vector<game_info> &game_list()
{
	static const std::vector<game_info> games = {
		{"zv", "ZARVEK", "1992 - rev 5.0 / 4.0 T-Unit (romset VUDI zv)", "1992 - rev 5.0 / 4.0 T-Unit (VUDI romset zv)",
			"T-Unit + ADPCM", false},
		{"vi2", "ZARVEK II", "1993 - rev L3.1 (romset VUDI vi2)", "1993 - rev L3.1 (VUDI romset vi2)", "T-Unit + DCS", false},
		{"zv3", "ZARVEK 3", "1995 - rev 1.0 / 2.0 / 2.1 (romset VUDI zv3r10)", "1995 - rev 1.0 / 2.0 / 2.1 (VUDI romset zv3r10)",
			"Rero Dava", false},
		{"rov3", "ULTIMATE ZARVEK 3", "1995 - rev 1.2 / 1.1 / 1.0 (romset VUDI rov3)",
			"1995 - rev 1.2 / 1.1 / 1.0 (VUDI romset rov3)", "Rero Dava", false},
	};
	return games;
}

namespace {

// Rero Dava graphics: five groups of four byte lanes, each group 4 MiB of the image.
template <size_t N>
void set_lanes(std::array<rom_lane, N> &lanes, const std::array<u64, N / 4> &group_base)
{
	// Lane i takes the base of group i/4 plus byte i%4. With five groups, lane 6 gets 0x400000 + 2
	// and lane 19 gets the fifth base + 3.
	for (size_t i = 0; i < N; i++)
		lanes[i] = {{}, group_base[i / 4] + i % 4};
}

} // namespace

// Only the version labels are set here, in the order given. Names stay empty and CRCs stay 0 until
// parse_rom_tables fills them.
rom_tables::rom_tables()
	: zv_versions{{{"5.0", {}, {}}, {"4.0", {}, {}}}}
	, vi2_versions{{{"L3.1", {}, {}}}}
	, zv3_versions{{{"1.0", {}, {}}, {"2.1", {}, {}}, {"2.0", {}, {}}}}
	, rov3_versions{{{"1.2", {}, {}}, {"1.1", {}, {}}, {"1.0", {}, {}}}}
{
	// zv3's five groups are contiguous, covering 0 to 20 MiB.
	set_lanes(zv3_gfx, {0x0, 0x400000, 0x800000, 0xC00000, 0x1000000});
	// The fifth group sits at 20 MiB, leaving 16 to 20 MiB empty.
	set_lanes(rov3_gfx, {0x0, 0x400000, 0x800000, 0xC00000, 0x1400000});
}

// zv and vi2 pass their gfx table in the fourth place and leave the fifth empty. zv3 and rov3 do
// the reverse, since their graphics are lanes. An unknown id gives nullopt.
std::optional<game_tables> tables_for(const rom_tables &t, std::string_view id)
{
	if (id == "zv")
		return game_tables{"zv", "zv.zip", t.zv_versions, t.zv_gfx, {}, t.zv_snd};
	if (id == "vi2")
		return game_tables{"vi2", "vi2.zip", t.vi2_versions, t.vi2_gfx, {}, t.vi2_dcs};
	if (id == "zv3")
		return game_tables{"zv3", "zv3r10.zip / zv3.zip", t.zv3_versions, {}, t.zv3_gfx, t.zv3_dcs};
	if (id == "rov3")
		return game_tables{"rov3", "rov3.zip", t.rov3_versions, {}, t.rov3_gfx, t.rov3_dcs};
	return std::nullopt;
}

// Program rows are named "<label>/even" and "<label>/odd", for example "5.0/odd", and all other
// rows by their index. The walk goes game by game: programs first, then graphics, then sound.
// parse_rom_tables and format_rom_tables both depend on this order.
void for_each_rom(rom_tables &t,
	const std::function<void(std::string_view game, std::string_view table, const std::string &row, rom_desc &rom)> &fn)
{
	auto versions = [&](std::string_view game, auto &rows) {
		for (rom_version &v : rows)
		{
			fn(game, "program", std::string(v.label) + "/even", v.even);
			fn(game, "program", std::string(v.label) + "/odd", v.odd);
		}
	};
	auto descs = [&](std::string_view game, std::string_view table, auto &rows) {
		for (size_t i = 0; i < rows.size(); i++)
			fn(game, table, std::to_string(i), rows[i]);
	};
	auto lanes = [&](std::string_view game, auto &rows) {
		for (size_t i = 0; i < rows.size(); i++)
			fn(game, "gfx", std::to_string(i), rows[i].desc);
	};
	versions("zv", t.zv_versions);
	descs("zv", "gfx", t.zv_gfx);
	descs("zv", "snd", t.zv_snd);
	versions("vi2", t.vi2_versions);
	descs("vi2", "gfx", t.vi2_gfx);
	descs("vi2", "dcs", t.vi2_dcs);
	versions("zv3", t.zv3_versions);
	lanes("zv3", t.zv3_gfx);
	descs("zv3", "dcs", t.zv3_dcs);
	versions("rov3", t.rov3_versions);
	lanes("rov3", t.rov3_gfx);
	descs("rov3", "dcs", t.rov3_dcs);
}

namespace {

// LF is absent because lines are already split at it. CR counts as a blank, so CRLF files parse.
bool is_blank(char c) noexcept
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Runs of blanks separate fields, so no field is empty and "zv  gfx 0" has three.
std::vector<std::string_view> split_fields(std::string_view line)
{
	std::vector<std::string_view> fields;
	size_t i = 0;
	while (i < line.size())
	{
		while (i < line.size() && is_blank(line[i]))
			i++;
		size_t start = i;
		while (i < line.size() && !is_blank(line[i]))
			i++;
		if (i > start)
			fields.push_back(line.substr(start, i - start));
	}
	return fields;
}

// The prefix is stripped because from_chars in base 16 does not accept it. At most 8 digits always
// fit a u32, and the whole string must be hex. "0x1A2b" gives 0x1a2b, "12g" fails, and "0x" alone
// keeps its prefix and fails on the x.
bool parse_crc(std::string_view s, u32 &crc)
{
	if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
		s.remove_prefix(2);
	if (s.empty() || s.size() > 8)
		return false;
	auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), crc, 16);
	return ec == std::errc() && end == s.data() + s.size();
}

// One row the file may name. rom points into the rom_tables being filled, and seen catches a
// second line for the same row.
struct row_slot
{
	std::string_view game, table;
	std::string row;
	rom_desc *rom;
	bool seen = false;
};

} // namespace

// t is reset first, so rows the file does not list keep an empty name and CRC 0. Any fault resets
// it again, so no half-read tables remain.
rom_table_error parse_rom_tables(std::string_view text, rom_tables &t)
{
	t = rom_tables();
	std::vector<row_slot> slots;
	for_each_rom(t, [&](std::string_view game, std::string_view table, const std::string &row, rom_desc &rom) {
		slots.push_back({game, table, row, &rom});
	});

	// A UTF-8 byte order mark is skipped.
	if (text.starts_with("\xEF\xBB\xBF"))
		text.remove_prefix(3);

	auto fail = [&](rom_table_fault fault, int line) {
		t = rom_tables();
		return rom_table_error{fault, line};
	};

	// Line numbers start at 1 and count every line, blank and comment lines included.
	int line_no = 0;
	while (!text.empty())
	{
		const size_t eol = text.find('\n');
		const std::string_view line = text.substr(0, eol);
		text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
		line_no++;

		std::vector<std::string_view> f = split_fields(line);
		if (f.empty() || f[0].starts_with('#'))
			continue;
		if (f.size() > 5)
			return fail(rom_table_fault::extra_fields, line_no);
		f.resize(5); // a missing key matches nothing, which names the first key that is missing

		bool game_known = false, table_known = false;
		row_slot *slot = nullptr;
		// The search records how far a line matched, so the fault names the first field that
		// matches no row. For example, "zv xyz 0" gives unknown_table.
		for (row_slot &s : slots)
		{
			if (s.game != f[0])
				continue;
			game_known = true;
			if (s.table != f[1])
				continue;
			table_known = true;
			if (s.row == f[2])
			{
				slot = &s;
				break;
			}
		}
		if (!slot)
			return fail(!game_known ? rom_table_fault::unknown_game
			            : !table_known ? rom_table_fault::unknown_table
			                           : rom_table_fault::unknown_row, line_no);
		if (slot->seen)
			return fail(rom_table_fault::duplicate_row, line_no);
		slot->seen = true;

		// A line without a fifth field leaves the CRC at 0, and one with only three fields sets an
		// empty name. Either way the row is marked seen.
		u32 crc = 0;
		if (!f[4].empty() && !parse_crc(f[4], crc))
			return fail(rom_table_fault::bad_crc, line_no);
		slot->rom->name = std::string(f[3]);
		slot->rom->crc = crc;
	}
	return {};
}

rom_table_error load_rom_tables(const std::string &path, rom_tables &t)
{
	std::vector<u8> bytes;
	std::error_code why;
	if (!read_whole_file(path, bytes, ROM_TABLE_FILE_LIMIT, &why))
	{
		t = rom_tables();
		return {why == file_errc::too_large ? rom_table_fault::too_large : rom_table_fault::missing, 0};
	}
	return parse_rom_tables(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()), t);
}

std::string format_rom_tables(const rom_tables &t)
{
	std::string out;
	// A copy is needed because for_each_rom takes its tables as non-const.
	rom_tables copy = t;
	std::string_view last_table, last_game;
	for_each_rom(copy, [&](std::string_view game, std::string_view table, const std::string &row, rom_desc &rom) {
		// A blank line separates rows of a different game or table.
		if (game != last_game || table != last_table)
		{
			if (!out.empty())
				out += '\n';
			last_game = game;
			last_table = table;
		}
		std::string line = std::string(game) + ' ' + std::string(table) + ' ' + row;
		// The name is left out only when it is empty and the CRC is 0. An unnamed row with a CRC
		// is written with the name "?" so the CRC stays the fifth field, and reading it back gives
		// the name "?".
		if (!rom.name.empty() || rom.crc != 0)
			line += ' ' + (rom.name.empty() ? std::string("?") : rom.name);
		if (rom.crc != 0)
		{
			char hex[9];
			// Eight lowercase hex digits, zero padded, with no 0x prefix; parse_crc reads this
			// form.
			std::snprintf(hex, sizeof hex, "%08x", unsigned(rom.crc));
			line += ' ';
			line += hex;
		}
		out += line + '\n';
	});
	return out;
}

std::string rom_table_message(const rom_table_error &e)
{
	struct texts
	{
		const char *en, *es;
	};
	texts what{"", ""};
	switch (e.fault)
	{
	case rom_table_fault::none: return {};
	case rom_table_fault::missing: what = {"cannot be read", "no se puede leer"}; break;
	case rom_table_fault::too_large: what = {"too large (over ", "demasiado grande (mas de "}; break;
	case rom_table_fault::unknown_game: what = {"unknown game", "juego desconocido"}; break;
	case rom_table_fault::unknown_table: what = {"unknown table", "tabla desconocida"}; break;
	case rom_table_fault::unknown_row: what = {"unknown row", "fila desconocida"}; break;
	case rom_table_fault::duplicate_row: what = {"row listed twice", "fila repetida"}; break;
	case rom_table_fault::bad_crc: what = {"bad CRC-32", "CRC-32 no valido"}; break;
	case rom_table_fault::extra_fields: what = {"too many fields", "demasiados campos"}; break;
	}
	std::string s = g_lang_en ? std::string("ROM table file ") + ROM_TABLE_FILE : std::string("fichero de tablas de ROM ") + ROM_TABLE_FILE;
	// Only parse faults carry a line; load failures carry 0 and print none.
	if (e.line > 0)
		s += tr(", line ", ", linea ") + std::to_string(e.line);
	s += ": ";
	s += g_lang_en ? what.en : what.es;
	// Closes the parenthesis the too_large text opened, with the limit in MiB.
	if (e.fault == rom_table_fault::too_large)
		s += std::to_string(ROM_TABLE_FILE_LIMIT >> 20) + " MiB)";
	return s;
}
