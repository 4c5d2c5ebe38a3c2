/*
 * Turns a game's assembled ROM images back into the ROM files they were built from and writes
 * those files where a program folder expects them. split_roms runs the board's splitters: the
 * program into even and odd byte halves, graphics into lanes taken every fourth byte, DCS words
 * into byte segments, and sound images shortened to mirrored sizes. Each splitter appends entries
 * through add_file. write_program_romsets then stores each set as a zip or as loose files under
 * roms, collects every file's name and CRC-32 into one rom_tables, and writes the table file last.
 * scoped_temp_dir gives each test its own folder, which is removed with all its content.
 */
#include "support/romset_files.h"

#include "app/files.h"
#include "emu/format.h"
#include "support/synthetic_game.h"

#include <zip.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace {

// Ascending, so mirrored_rom's first match is also the shortest ROM.
constexpr size_t LOOSE_SIZES[] = {0x20000, 0x80000, 0x100000, 0x200000};

// The shortest ROM, among the sizes a loose file is indexed at, that the catalog's mirroring turns
// back into image: a ROM at least as long as the image is cut to it; a shorter one is repeated.
std::vector<u8> mirrored_rom(const std::vector<u8> &image)
{
	for (size_t s : LOOSE_SIZES)
	{
		// An image of 0x30000 bytes skips 0x20000, since 0x30000 % 0x20000 != 0, and comes back as
		// 0x80000 bytes with rom[i] = image[i % 0x30000].
		if (s >= image.size())
		{
			std::vector<u8> rom(s);
			for (size_t i = 0; i < s; i++)
				rom[i] = image.empty() ? 0 : image[i % image.size()];
			return rom;
		}
		// An image of 0x40000 bytes whose two 0x20000 halves match returns just the first 0x20000
		// bytes.
		if (image.size() % s != 0)
			continue;
		bool periodic = true;
		for (size_t i = s; i < image.size() && periodic; i++)
			periodic = image[i] == image[i - s];
		if (periodic)
			return std::vector<u8>(image.begin(), image.begin() + std::ptrdiff_t(s));
	}
	// Reached only for images longer than 0x200000 that repeat at none of these sizes.
	throw std::invalid_argument("image longer than any ROM");
}

// A lane ROM keeps its length: the catalog does not repeat graphics ROMs.
void require_zero_outside(const std::vector<u8> &gfx, const std::vector<bool> &covered)
{
	// covered must be at least as long as gfx; both callers size it to match.
	for (size_t i = 0; i < gfx.size(); i++)
		if (!covered[i] && gfx[i] != 0)
			throw std::invalid_argument("graphics byte outside every lane");
}

std::string rom_name(std::string_view game, std::string_view table, std::string row)
{
	// Rows such as "5.0/even" would otherwise add a folder level. That row in game "zv", table
	// "program" becomes "zv_program_5.0_even.bin".
	for (char &c : row)
		if (c == '/')
			c = '_';
	return std::string(game) + "_" + std::string(table) + "_" + row + ".bin";
}

void add_file(romset &set, std::string_view game, std::string_view table, std::string row, std::vector<u8> bytes)
{
	std::string name = rom_name(game, table, row);
	// The row keeps its slash so that set_table_values can match it against the table's rows.
	set.push_back({std::string(game), std::string(table), std::move(row), std::move(name), std::move(bytes)});
}

// The image the catalog makes of a ROM of this content: repeated or cut to size.
std::vector<u8> mirrored(const std::vector<u8> &image, size_t size)
{
	std::vector<u8> out(size, 0);
	// An empty image leaves the output all zero.
	for (size_t i = 0; i < size && !image.empty(); i++)
		out[i] = image[i % image.size()];
	return out;
}

std::vector<u8> fitted(const std::vector<u8> &image, size_t size, u8 fill)
{
	// Cuts to size, or pads the tail with fill.
	std::vector<u8> out(image.begin(), image.begin() + std::ptrdiff_t(std::min(image.size(), size)));
	out.resize(size, fill);
	return out;
}

void split_program(romset &set, std::string_view game, std::string_view revision, const std::vector<u8> &program)
{
	// The program is padded with 0xFF to 1 MiB. Byte 2i goes to the even ROM and byte 2i+1 to the
	// odd one, each 512 KiB long.
	const std::vector<u8> p = fitted(program, 0x100000, 0xFF);
	std::vector<u8> even(0x80000), odd(0x80000);
	for (size_t i = 0; i < 0x80000; i++)
	{
		even[i] = p[2 * i];
		odd[i] = p[2 * i + 1];
	}
	add_file(set, game, "program", std::string(revision) + "/even", std::move(even));
	add_file(set, game, "program", std::string(revision) + "/odd", std::move(odd));
}

void split_tunit_gfx(romset &set, std::string_view game, const std::vector<u8> &image, size_t lane_len)
{
	const std::vector<u8> gfx = fitted(image, 0xC00000, 0);
	std::vector<bool> covered(gfx.size(), false);
	for (size_t row = 0; row < 12; row++)
	{
		std::vector<u8> rom(lane_len);
		// Each group of four rows spans 4 * lane_len bytes. With lane_len 0x80000, row 5 starts at
		// 4 * 0x80000 + 1 = 0x200001 and takes 0x200005, 0x200009 and so on. With 0x80000 lanes,
		// the 12 rows reach only the first 0x600000 bytes.
		const size_t base = 4 * (row / 4) * lane_len + row % 4;
		for (size_t k = 0; k < lane_len; k++)
		{
			rom[k] = gfx[base + 4 * k];
			covered[base + 4 * k] = true;
		}
		add_file(set, game, "gfx", std::to_string(row), std::move(rom));
	}
	// Throws when the image has a non-zero byte that no lane took, since the ROM files could not
	// restore it.
	require_zero_outside(gfx, covered);
}

void split_dcs(romset &set, std::string_view game, const std::vector<u16> &dcs, size_t roms)
{
	constexpr size_t SEGMENT = 0x100000;
	for (size_t j = 0; j < roms; j++)
	{
		std::vector<u8> segment(SEGMENT);
		for (size_t i = 0; i < SEGMENT; i++)
		{
			const size_t at = j * SEGMENT + i;
			// Words past the end of dcs read as 0x00FF. Only the low byte is kept, so a set high
			// byte cannot be restored.
			const u16 w = at < dcs.size() ? dcs[at] : 0x00FF;
			if (w > 0xFF)
				throw std::invalid_argument("DCS word with a high byte");
			segment[i] = u8(w);
		}
		// A 1 MiB segment stays whole unless it repeats every 0x20000 or 0x80000 bytes.
		add_file(set, game, "dcs", std::to_string(j), mirrored_rom(segment));
	}
}

void split_wunit_gfx(romset &set, std::string_view game, const std::vector<u8> &image, std::span<const rom_lane> lanes)
{
	constexpr size_t GFX_SIZE = 0x2000000, LANE = 0x100000;
	const std::vector<u8> gfx = fitted(image, GFX_SIZE, 0);
	std::vector<bool> covered(GFX_SIZE, false);
	for (size_t row = 0; row < lanes.size(); row++)
	{
		std::vector<u8> rom(LANE);
		for (size_t k = 0; k < LANE; k++)
		{
			// The table gives each lane's start offset; a lane takes 1 MiB from every fourth byte.
			rom[k] = gfx[lanes[row].offset + 4 * k];
			covered[lanes[row].offset + 4 * k] = true;
		}
		add_file(set, game, "gfx", std::to_string(row), std::move(rom));
	}
	require_zero_outside(gfx, covered);
}

// An empty revision picks the first version's label; otherwise the label must match exactly, or
// the call throws.
std::string_view first_label(std::span<const rom_version> versions, std::string_view revision)
{
	if (revision.empty())
		return versions.front().label;
	for (const rom_version &v : versions)
		if (v.label == revision)
			return v.label;
	throw std::invalid_argument("no such revision");
}

} // namespace

scoped_temp_dir::scoped_temp_dir()
{
	// Creating the folder is the claim: a name another test holds is simply passed over.
	std::random_device seed;
	std::mt19937_64 rng(seed());
	const std::filesystem::path base = std::filesystem::temp_directory_path();
	// create_directory returns false for a name that already exists. After 100 taken or failed
	// names, the constructor throws.
	for (int attempt = 0; attempt < 100; attempt++)
	{
		const std::filesystem::path p = base / string_format("zv_test_%016llx", static_cast<unsigned long long>(rng()));
		std::error_code ec;
		if (std::filesystem::create_directory(p, ec))
		{
			m_path = utf8_path(p);
			return;
		}
	}
	throw std::runtime_error("cannot make a temporary folder");
}

scoped_temp_dir::~scoped_temp_dir()
{
	std::error_code ec;
	// Tests may take rights away from folders inside; they are given back so that all can go.
	for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
		 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
		std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
	// Errors go to ec, so a folder that cannot be removed does not make the destructor throw.
	std::filesystem::remove_all(m_path, ec);
}

std::string scoped_temp_dir::operator/(const std::string &name) const
{
	return path_join(m_path, name);
}

u32 crc32_bytes(const std::vector<u8> &bytes)
{
	// Starting from 0 gives the standard CRC-32 of the bytes; an empty vector gives 0.
	return u32(crc32_z(0, bytes.data(), bytes.size()));
}

romset split_roms(const tunit_roms &roms, tunit_game game, std::string_view revision)
{
	// A default table, used here only for its revision labels and graphics lanes.
	const rom_tables shape;
	romset set;
	if (game == tunit_game::zv)
	{
		split_program(set, "zv", first_label(shape.zv_versions, revision), roms.program);
		split_tunit_gfx(set, "zv", roms.gfx, 0x80000);
		// Each sound image is first cut or repeated to its catalog size, then shortened where it
		// repeats.
		add_file(set, "zv", "snd", "0", mirrored_rom(mirrored(roms.snd_u3, 0x40000)));
		add_file(set, "zv", "snd", "1", mirrored_rom(mirrored(roms.snd_u12, 0x80000)));
		add_file(set, "zv", "snd", "2", mirrored_rom(mirrored(roms.snd_u13, 0x80000)));
	}
	else
	{
		split_program(set, "vi2", first_label(shape.vi2_versions, revision), roms.program);
		split_tunit_gfx(set, "vi2", roms.gfx, 0x100000);
		// The T-Unit DCS board uses 6 segments of 1 MiB; the W-Unit games below use 4.
		split_dcs(set, "vi2", roms.dcs, 6);
	}
	return set;
}

romset split_roms(const wunit_roms &roms, wunit_game game, std::string_view revision)
{
	const rom_tables shape;
	const bool zv3 = game == wunit_game::zv3;
	// Any game other than zv3 is split as rov3.
	const std::string_view id = zv3 ? "zv3" : "rov3";
	romset set;
	split_program(set, id, first_label(zv3 ? std::span<const rom_version>(shape.zv3_versions) : shape.rov3_versions, revision),
		roms.program);
	split_wunit_gfx(set, id, roms.gfx, zv3 ? std::span<const rom_lane>(shape.zv3_gfx) : shape.rov3_gfx);
	split_dcs(set, id, roms.dcs, 4);
	return set;
}

void write_loose(const std::string &folder, const romset &files)
{
	// A failed write throws and names the file; files written before it stay on disk.
	for (const romset_file &f : files)
		if (!write_whole_file(path_join(folder, f.name), f.bytes))
			throw std::runtime_error("cannot write " + f.name);
}

void write_zip(const std::string &archive, const romset &files, zip_method method, std::string_view member_dir)
{
	std::error_code ec;
	const std::filesystem::path p = fs_path(archive);
	// The error here is ignored; zip_open reports a folder that could not be made.
	if (p.has_parent_path())
		std::filesystem::create_directories(p.parent_path(), ec);
	int error = 0;
	zip_t *zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
	if (!zip)
		throw std::runtime_error("cannot create " + archive);
	// Any method other than store and bzip2 maps to deflate.
	const zip_int32_t cm = method == zip_method::store ? ZIP_CM_STORE : method == zip_method::bzip2 ? ZIP_CM_BZIP2 : ZIP_CM_DEFLATE;
	for (const romset_file &f : files)
	{
		// The buffers live in files until zip_close, which reads them.
		zip_source_t *src = zip_source_buffer(zip, f.bytes.data(), f.bytes.size(), 0);
		const std::string member = std::string(member_dir) + f.name;
		// A null source skips zip_file_add and takes the failure path with index -1.
		const zip_int64_t index = src ? zip_file_add(zip, member.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
		if (index < 0)
		{
			// A source that was not added still belongs to this code, so it is freed before the
			// archive is discarded.
			zip_source_free(src);
			zip_discard(zip);
			throw std::runtime_error("cannot add " + member);
		}
		// Level 0 for stored members and 1 for the others; the result is not checked.
		zip_set_file_compression(zip, zip_uint64_t(index), cm, method == zip_method::store ? 0 : 1);
	}
	// A failed zip_close leaves the archive open, so it is discarded to free it.
	if (zip_close(zip) != 0)
	{
		zip_discard(zip);
		throw std::runtime_error("cannot write " + archive);
	}
}

void set_table_values(rom_tables &tables, const romset &files)
{
	for (const romset_file &f : files)
	{
		bool found = false;
		// for_each_rom visits every row, and every row matching game, table and row gets this
		// file's name and CRC-32.
		for_each_rom(tables, [&](std::string_view game, std::string_view table, const std::string &row, rom_desc &rom) {
			if (game == f.game && table == f.table && row == f.row)
			{
				rom = {f.name, crc32_bytes(f.bytes)};
				found = true;
			}
		});
		// A file that fills no row is an error, so a set cannot silently miss the table.
		if (!found)
			throw std::invalid_argument("no row " + f.game + " " + f.table + " " + f.row);
	}
}

void write_rom_table(const std::string &folder, const rom_tables &tables)
{
	const std::string text = format_rom_tables(tables);
	if (!write_whole_file(path_join(folder, ROM_TABLE_FILE), std::vector<u8>(text.begin(), text.end())))
		throw std::runtime_error("cannot write the ROM table file");
}

void write_program_romsets(const std::string &program_folder, const std::vector<romset> &sets, romset_layout layout)
{
	rom_tables tables;
	const std::string roms = path_join(program_folder, "roms");
	for (const romset &set : sets)
	{
		// Empty sets are skipped. The archive or folder is named after the first file's game.
		if (set.empty())
			continue;
		const std::string &game = set.front().game;
		if (layout == romset_layout::zip)
			write_zip(path_join(roms, game + ".zip"), set);
		else
			write_loose(path_join(roms, game), set);
		// Rows collect across all sets, and the table file is written once after the last set.
		set_table_values(tables, set);
	}
	write_rom_table(program_folder, tables);
}

romset synthetic_romset(std::string_view id)
{
	// An unknown name throws.
	if (id == "zv")
		return split_roms(synthetic_tunit_roms(tunit_game::zv), tunit_game::zv);
	if (id == "vi2")
		return split_roms(synthetic_tunit_roms(tunit_game::vi2), tunit_game::vi2);
	if (id == "zv3")
		return split_roms(synthetic_wunit_roms(wunit_game::zv3), wunit_game::zv3);
	if (id == "rov3")
		return split_roms(synthetic_wunit_roms(wunit_game::rov3), wunit_game::rov3);
	throw std::invalid_argument("no synthetic game " + std::string(id));
}

void write_synthetic_romsets(const std::string &program_folder, const std::vector<std::string> &games, romset_layout layout)
{
	std::vector<romset> sets;
	// Every set is built before anything is written, so an unknown name throws with nothing
	// written to the folder.
	for (const std::string &id : games)
		sets.push_back(synthetic_romset(id));
	write_program_romsets(program_folder, sets, layout);
}
