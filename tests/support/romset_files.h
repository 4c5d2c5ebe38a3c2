// ROM sets on disk for tests, as a player would have them: a game's assembled images split back into
// the ROM files of its tables (the inverse of the catalog's assembly), written as loose files or into
// real zip archives under "roms", with a ROM table file that lists their CRC-32s.
#pragma once

#include "app/games.h"
#include "board/machine.h"

#include <string>
#include <string_view>
#include <vector>

// One ROM file of a game's tables: the row it fills and what it holds.
struct romset_file
{
	std::string game;  // "zv", "vi2", "zv3", "rov3"
	std::string table; // "program", "gfx", "snd", "dcs"
	std::string row;   // as the ROM table file names it: "5.0/even", "3"
	std::string name;  // file or member name
	std::vector<u8> bytes;
};
using romset = std::vector<romset_file>;

u32 crc32_bytes(const std::vector<u8> &bytes);

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class scoped_temp_dir
{
public:
	scoped_temp_dir();
	~scoped_temp_dir();
	scoped_temp_dir(const scoped_temp_dir &) = delete;
	scoped_temp_dir &operator=(const scoped_temp_dir &) = delete;

	const std::string &path() const noexcept { return m_path; }
	std::string operator/(const std::string &name) const;

private:
	std::string m_path;
};

// The ROM files whose assembly gives back exactly these images, the program under the given revision
// label (the game's first when empty). Throws std::invalid_argument for images no ROM files assemble
// into (graphics outside every lane, DCS words with a high byte set). ROMs come in sizes a loose file
// is indexed at (128 KiB, 512 KiB, 1 MiB, 2 MiB): the shortest whose assembly gives the same image.
romset split_roms(const tunit_roms &roms, tunit_game game, std::string_view revision = {});
romset split_roms(const wunit_roms &roms, wunit_game game, std::string_view revision = {});

enum class zip_method
{
	store,
	deflate,
	bzip2,
};

// Each file as folder/<name>, folders created.
void write_loose(const std::string &folder, const romset &files);
// One archive holding every file as <member_dir><name>.
void write_zip(const std::string &archive, const romset &files, zip_method method = zip_method::deflate,
	std::string_view member_dir = {});

// Puts each file's name and CRC-32 into its row of the tables.
void set_table_values(rom_tables &tables, const romset &files);
// Writes folder/zv_velkor_roms.txt for the tables.
void write_rom_table(const std::string &folder, const rom_tables &tables);

enum class romset_layout
{
	zip,   // roms/<game>.zip
	loose, // roms/<game>/<file>
};

// A program folder's ROM part for these sets: roms/ with each set and one ROM table file listing them all.
void write_program_romsets(const std::string &program_folder, const std::vector<romset> &sets,
	romset_layout layout = romset_layout::zip);

// The synthetic game's ROM files for a short name ("zv", "vi2", "zv3", "rov3").
romset synthetic_romset(std::string_view id);

// A program folder's ROM part for the synthetic game: roms/ with the sets of these games and the ROM
// table file listing them, as write_program_romsets.
void write_synthetic_romsets(const std::string &program_folder,
	const std::vector<std::string> &games = {"zv", "vi2", "zv3", "rov3"}, romset_layout layout = romset_layout::zip);
