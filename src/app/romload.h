// Finding a game's ROM images under "roms" by CRC-32, and assembling them into the images a machine is
// built from.
#pragma once

#include "app/games.h"
#include "board/machine.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The largest image any ROM table row can use: a Rero Dava graphics ROM is read up to 1 MiB, a loose
// ".irw" file is indexed up to this size. Nothing larger is ever read or extracted.
constexpr u64 ROM_SIZE_LIMIT = 0xFFFFFF;

// Every ROM image under a folder tree, loose or in zip archives, indexed by CRC-32.
class rom_pool
{
public:
	struct entry
	{
		std::string path;   // the loose file, or the archive holding the member (UTF-8)
		std::string member; // the member's full name in the archive; empty for a loose file
		u32 crc = 0;        // from the archive's directory for a member, computed for a loose file
		u64 size = 0;       // uncompressed size
		u64 index = 0;      // the member's index in the archive, which extraction uses: names may repeat
	};

	// Records the entry under its CRC-32 and, when the lower-cased name is new, under that name.
	void add(const entry &e, std::string_view name);

	// Every member of the archive that is not a folder; false when the archive cannot be opened.
	bool add_zip(const std::string &archive_path);

	// Scans folder and its subfolders down to depth levels below it. Nothing found there, and no
	// file-system error met there, stops the scan: what cannot be read is skipped.
	void add_tree(const std::string &folder, int depth);

	// True when crc is non-zero and indexed, or else when name is non-empty and indexed.
	bool has(std::string_view name, u32 crc) const;

	// Loads the image: every copy of a non-zero crc in the order added, then the copy under the name.
	bool get(std::string_view name, u32 crc, std::vector<u8> &out) const;

	// Reads one copy; a member's extracted bytes must have the CRC-32 its archive recorded.
	static bool load(const entry &e, std::vector<u8> &out);

	// The copies of a CRC-32 in the order they were added.
	std::vector<entry> copies(u32 crc) const;
	size_t size() const noexcept { return by_crc.size(); }

private:
	std::multimap<u32, entry> by_crc;
	std::map<std::string, entry, std::less<>> by_name;
};

// The front end's entry to the games: which can start, and a machine for one that can.
class game_catalog
{
public:
	// base is the program folder: it holds "roms" and the ROM table file, which is read here.
	explicit game_catalog(std::string base);

	// The pool, filled from base/roms on the first call.
	rom_pool &pool();

	// True when every ROM the game needs is in the pool; otherwise false with reason set.
	bool available(const game_info &info, std::string &reason);
	bool from_roms(const game_info &info, std::string &reason);

	// The game's machine, or null with reason set.
	std::unique_ptr<arcade_machine> create(const game_info &info, std::string &reason);

	// The assembled images alone, without a machine; false with reason set.
	bool assemble(const game_info &info, tunit_roms &out, std::string &reason);
	bool assemble(const game_info &info, wunit_roms &out, std::string &reason);

	const rom_tables &tables() const noexcept { return table; }
	const rom_table_error &table_error() const noexcept { return table_fault; }

	std::string base_dir;

private:
	rom_pool roms;
	bool scanned = false;
	rom_tables table;
	rom_table_error table_fault;
};
