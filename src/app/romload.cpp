#include "app/romload.h"

#include "app/files.h"
#include "board/tunit.h"
#include "board/wunit.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

u32 crc32_of(const std::vector<u8> &bytes)
{
	return u32(crc32_z(0, bytes.data(), bytes.size()));
}

std::string lower_ascii(std::string_view s)
{
	std::string out(s);
	for (char &c : out)
		if (c >= 'A' && c <= 'Z')
			c = char(c - 'A' + 'a');
	return out;
}

std::string_view base_name(std::string_view member)
{
	const size_t slash = member.find_last_of("/\\");
	return slash == std::string_view::npos ? member : member.substr(slash + 1);
}

// A zip archive opened for reading through a UTF-8 path; closed when it goes out of scope.
class zip_reader
{
public:
	explicit zip_reader(const std::string &path)
	{
		std::FILE *f = fopen_u8(path, "rb");
		if (!f)
			return;
		zip_error_t error;
		zip_error_init(&error);
		// The source takes the file over and closes it, also when opening the archive fails.
		zip_source_t *src = zip_source_filep_create(f, 0, -1, &error);
		if (!src)
		{
			std::fclose(f);
			zip_error_fini(&error);
			return;
		}
		m_zip = zip_open_from_source(src, ZIP_RDONLY, &error);
		if (!m_zip)
			zip_source_free(src);
		zip_error_fini(&error);
	}
	~zip_reader()
	{
		if (m_zip)
			zip_discard(m_zip);
	}
	zip_reader(const zip_reader &) = delete;
	zip_reader &operator=(const zip_reader &) = delete;

	zip_t *get() const noexcept { return m_zip; }

private:
	zip_t *m_zip = nullptr;
};

// The loose-file sizes a ROM of these boards comes in; a ".irw" file may have any size up to the limit.
bool rom_sized(u64 size, const std::string &ext)
{
	if (size == 0x20000 || size == 0x80000 || size == 0x100000 || size == 0x200000)
		return true;
	return ext == ".irw" && size <= ROM_SIZE_LIMIT;
}

void scan_folder(rom_pool &pool, const fs::path &dir, int depth);

// One entry of a folder. Whatever it cannot read it skips.
void scan_entry(rom_pool &pool, const fs::directory_entry &de, int depth)
{
	std::error_code ec;
	// status() follows a link to its target, and fetches a type the listing did not give.
	const fs::file_status st = de.status(ec);
	if (ec)
		return;
	const fs::path &p = de.path();
	if (fs::is_directory(st))
	{
		if (depth >= 1 && !utf8_path(p.filename()).starts_with('.'))
			scan_folder(pool, p, depth - 1);
		return;
	}
	if (!fs::is_regular_file(st))
		return;

	const std::string path = utf8_path(p);
	const std::string ext = lower_ascii(utf8_path(p.extension()));
	if (ext == ".zip")
	{
		pool.add_zip(path);
		return;
	}
	const u64 size = de.file_size(ec);
	if (ec || !rom_sized(size, ext))
		return;
	std::vector<u8> bytes;
	if (!read_whole_file(path, bytes, ROM_SIZE_LIMIT))
		return;
	pool.add({path, {}, crc32_of(bytes), bytes.size(), 0}, utf8_path(p.filename()));
}

void scan_folder(rom_pool &pool, const fs::path &dir, int depth)
{
	std::error_code ec;
	fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
	// An error while stepping ends this folder only; what was found in it so far stays.
	for (; !ec && it != fs::directory_iterator(); it.increment(ec))
	{
		try
		{
			scan_entry(pool, *it, depth);
		}
		catch (const std::exception &)
		{
			// a name the platform cannot convert, or no memory for one entry: that entry is skipped
		}
	}
}

} // namespace

void rom_pool::add(const entry &e, std::string_view name)
{
	by_crc.emplace(e.crc, e);
	by_name.try_emplace(lower_ascii(name), e);
}

bool rom_pool::add_zip(const std::string &archive_path)
{
	zip_reader zip(archive_path);
	if (!zip.get())
		return false;
	const zip_int64_t n = zip_get_num_entries(zip.get(), 0);
	for (zip_int64_t i = 0; i < n; i++)
	{
		zip_stat_t st;
		zip_stat_init(&st);
		if (zip_stat_index(zip.get(), zip_uint64_t(i), 0, &st) != 0)
			continue;
		constexpr zip_uint64_t needed = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_CRC;
		if ((st.valid & needed) != needed || !st.name)
			continue;
		const std::string_view name = st.name;
		if (name.empty() || name.back() == '/' || name.back() == '\\')
			continue;
		add({archive_path, std::string(name), u32(st.crc), u64(st.size), u64(i)}, base_name(name));
	}
	return true;
}

void rom_pool::add_tree(const std::string &folder, int depth)
{
	try
	{
		const fs::path dir = fs_path(folder);
		std::error_code ec;
		if (fs::is_directory(dir, ec))
			scan_folder(*this, dir, depth);
	}
	catch (const std::exception &)
	{
		// a folder name the platform cannot take: nothing under it can be found
	}
}

bool rom_pool::has(std::string_view name, u32 crc) const
{
	if (crc != 0 && by_crc.contains(crc))
		return true;
	return !name.empty() && by_name.contains(lower_ascii(name));
}

bool rom_pool::get(std::string_view name, u32 crc, std::vector<u8> &out) const
{
	if (crc != 0)
	{
		auto [first, last] = by_crc.equal_range(crc);
		for (auto it = first; it != last; ++it)
			if (load(it->second, out))
				return true;
	}
	if (name.empty())
		return false;
	auto it = by_name.find(lower_ascii(name));
	return it != by_name.end() && load(it->second, out);
}

bool rom_pool::load(const entry &e, std::vector<u8> &out)
{
	if (e.size > ROM_SIZE_LIMIT)
		return false;
	std::vector<u8> bytes;
	if (e.member.empty())
	{
		if (!read_whole_file(e.path, bytes, ROM_SIZE_LIMIT))
			return false;
	}
	else
	{
		zip_reader zip(e.path);
		if (!zip.get())
			return false;
		zip_file_t *f = zip_fopen_index(zip.get(), e.index, 0);
		if (!f)
			return false;
		// One byte more than declared is asked for, so that a member longer than its directory says
		// shows, and a member can never make the read larger than the limit plus one.
		bytes.resize(size_t(e.size) + 1);
		size_t got = 0;
		bool failed = false;
		while (got < bytes.size())
		{
			const zip_int64_t n = zip_fread(f, bytes.data() + got, bytes.size() - got);
			failed = n < 0;
			if (n <= 0)
				break;
			got += size_t(n);
		}
		zip_fclose(f);
		if (failed || got != e.size)
			return false;
		bytes.resize(got);
	}
	// The copy must be the image the index promised: a damaged member, or a file changed since the
	// scan, is not that image.
	if (bytes.size() != e.size || crc32_of(bytes) != e.crc)
		return false;
	out = std::move(bytes);
	return true;
}

std::vector<rom_pool::entry> rom_pool::copies(u32 crc) const
{
	std::vector<entry> out;
	auto [first, last] = by_crc.equal_range(crc);
	for (auto it = first; it != last; ++it)
		out.push_back(it->second);
	return out;
}

// ---- game catalog --------------------------------------------------------------------------------

namespace {

std::string copy_the_set(std::string_view set)
{
	return g_lang_en ? "Copy the VUDI romset " + std::string(set) + " to the roms/ folder"
	                 : "Copia el romset VUDI " + std::string(set) + " en la carpeta roms/";
}

std::string unknown_game()
{
	return tr("unknown game", "juego desconocido");
}

std::string no_values(std::string_view id)
{
	return g_lang_en ? std::string("ROM table file ") + ROM_TABLE_FILE + " has no values for " + std::string(id)
	                 : std::string("el fichero de tablas de ROM ") + ROM_TABLE_FILE + " no tiene valores para " + std::string(id);
}

bool have(const rom_pool &pool, u32 crc)
{
	return pool.has({}, crc);
}

bool have_all(const rom_pool &pool, std::span<const rom_desc> roms)
{
	return std::all_of(roms.begin(), roms.end(), [&](const rom_desc &d) { return have(pool, d.crc); });
}

bool have_all(const rom_pool &pool, std::span<const rom_lane> lanes)
{
	return std::all_of(lanes.begin(), lanes.end(), [&](const rom_lane &l) { return have(pool, l.desc.crc); });
}

// The first revision, in table order, with both program ROMs present.
const rom_version *choose_version(const rom_pool &pool, const game_tables &g)
{
	for (const rom_version &v : g.versions)
		if (have(pool, v.even.crc) && have(pool, v.odd.crc))
			return &v;
	return nullptr;
}

// A game whose table rows lack values can never start, whatever the user copies: that is the reason.
bool table_has_values(const game_tables &g)
{
	const bool some_version = std::any_of(g.versions.begin(), g.versions.end(),
		[](const rom_version &v) { return v.even.crc != 0 && v.odd.crc != 0; });
	auto valued = [](const rom_desc &d) { return d.crc != 0; };
	return some_version && std::all_of(g.gfx.begin(), g.gfx.end(), valued)
		&& std::all_of(g.lanes.begin(), g.lanes.end(), [&](const rom_lane &l) { return valued(l.desc); })
		&& std::all_of(g.sound.begin(), g.sound.end(), valued);
}

bool load_desc(const rom_pool &pool, const rom_desc &d, std::vector<u8> &out, std::string &reason)
{
	if (pool.get({}, d.crc, out))
		return true;
	reason = tr("missing ", "no se encuentra ") + d.name;
	return false;
}

// Each 16-bit program word takes its low byte from the even ROM and its high byte from the odd ROM.
std::vector<u8> interleave(const std::vector<u8> &even, const std::vector<u8> &odd)
{
	std::vector<u8> program(0x100000, 0xFF);
	const size_t n = std::min({size_t(0x80000), even.size(), odd.size()});
	for (size_t i = 0; i < n; i++)
	{
		program[2 * i] = even[i];
		program[2 * i + 1] = odd[i];
	}
	return program;
}

// Lengthens an image by repeating it from the start, or cuts it, to exactly size bytes.
void mirror_to(std::vector<u8> &image, size_t size)
{
	if (image.empty())
	{
		image.assign(size, 0);
		return;
	}
	const size_t old = image.size();
	image.resize(size);
	for (size_t i = old; i < size; i++)
		image[i] = image[i - old];
}

// T-Unit graphics: three groups of four byte lanes, lane j of group g at 4*g*L + j, every fourth byte.
bool load_tunit_lanes(const rom_pool &pool, std::span<const rom_desc> table, size_t lane_len, std::vector<u8> &gfx,
	std::string &reason)
{
	gfx.assign(0xC00000, 0);
	std::vector<u8> rom;
	for (size_t row = 0; row < table.size(); row++)
	{
		if (!load_desc(pool, table[row], rom, reason))
			return false;
		const size_t base = 4 * (row / 4) * lane_len + row % 4;
		const size_t n = std::min(rom.size(), lane_len);
		for (size_t k = 0; k < n; k++)
			gfx[base + 4 * k] = rom[k];
	}
	return true;
}

// DCS sound ROMs as 16-bit words, one 1 Mi-word segment per ROM, a short ROM repeated to fill it.
bool load_dcs(const rom_pool &pool, std::span<const rom_desc> table, std::vector<u16> &dcs, std::string &reason)
{
	constexpr size_t SEGMENT = 0x100000;
	dcs.assign(table.size() * SEGMENT, 0x00FF);
	std::vector<u8> rom;
	for (size_t j = 0; j < table.size(); j++)
	{
		if (!load_desc(pool, table[j], rom, reason))
			return false;
		if (rom.empty())
			continue;
		for (size_t i = 0; i < SEGMENT; i++)
			dcs[j * SEGMENT + i] = rom[i % rom.size()];
	}
	return true;
}

// Rero Dava graphics: each ROM's bytes at its lane offset and every fourth byte after.
bool load_wunit_lanes(const rom_pool &pool, std::span<const rom_lane> table, std::vector<u8> &gfx, std::string &reason)
{
	constexpr size_t GFX_SIZE = 0x2000000, LANE_MAX = 0x100000;
	gfx.assign(GFX_SIZE, 0);
	std::vector<u8> rom;
	for (const rom_lane &lane : table)
	{
		if (!load_desc(pool, lane.desc, rom, reason))
			return false;
		const size_t n = std::min(rom.size(), LANE_MAX);
		for (size_t i = 0; i < n && lane.offset + 4 * i < GFX_SIZE; i++)
			gfx[lane.offset + 4 * i] = rom[i];
	}
	return true;
}

bool load_program(const rom_pool &pool, const rom_version &v, std::vector<u8> &program, std::string &reason)
{
	std::vector<u8> even, odd;
	if (!load_desc(pool, v.even, even, reason) || !load_desc(pool, v.odd, odd, reason))
		return false;
	program = interleave(even, odd);
	return true;
}

} // namespace

game_catalog::game_catalog(std::string base)
	: base_dir(std::move(base))
{
	table_fault = load_rom_tables(path_join(base_dir, ROM_TABLE_FILE), table);
}

rom_pool &game_catalog::pool()
{
	if (!scanned)
	{
		roms.add_tree(path_join(base_dir, "roms"), 4);
		scanned = true;
	}
	return roms;
}

bool game_catalog::available(const game_info &info, std::string &reason)
{
	return from_roms(info, reason);
}

bool game_catalog::from_roms(const game_info &info, std::string &reason)
{
	const std::optional<game_tables> g = tables_for(table, info.id);
	if (!g)
	{
		reason = unknown_game();
		return false;
	}
	if (table_fault)
	{
		reason = rom_table_message(table_fault);
		return false;
	}
	if (!table_has_values(*g))
	{
		reason = no_values(g->id);
		return false;
	}
	const rom_pool &p = pool();
	// Only the first revision with both program ROMs counts, even when its other ROMs are missing.
	if (!choose_version(p, *g) || !have_all(p, g->gfx) || !have_all(p, g->lanes) || !have_all(p, g->sound))
	{
		reason = copy_the_set(g->set_name);
		return false;
	}
	return true;
}

bool game_catalog::assemble(const game_info &info, tunit_roms &out, std::string &reason)
{
	const std::string_view id = info.id;
	if (id != "zv" && id != "vi2")
	{
		reason = unknown_game();
		return false;
	}
	if (!from_roms(info, reason))
		return false;
	const game_tables g = *tables_for(table, id);
	const rom_pool &p = pool();

	tunit_roms r;
	if (!load_program(p, *choose_version(p, g), r.program, reason))
		return false;
	if (id == "zv")
	{
		if (!load_tunit_lanes(p, g.gfx, 0x80000, r.gfx, reason) || !load_desc(p, g.sound[0], r.snd_u3, reason)
			|| !load_desc(p, g.sound[1], r.snd_u12, reason) || !load_desc(p, g.sound[2], r.snd_u13, reason))
			return false;
		mirror_to(r.snd_u3, 0x40000);
		mirror_to(r.snd_u12, 0x80000);
		mirror_to(r.snd_u13, 0x80000);
	}
	else if (!load_tunit_lanes(p, g.gfx, 0x100000, r.gfx, reason) || !load_dcs(p, g.sound, r.dcs, reason))
		return false;
	out = std::move(r);
	return true;
}

bool game_catalog::assemble(const game_info &info, wunit_roms &out, std::string &reason)
{
	const std::string_view id = info.id;
	if (id != "zv3" && id != "rov3")
	{
		reason = unknown_game();
		return false;
	}
	if (!from_roms(info, reason))
		return false;
	const game_tables g = *tables_for(table, id);
	const rom_pool &p = pool();

	wunit_roms r;
	if (!load_program(p, *choose_version(p, g), r.program, reason) || !load_wunit_lanes(p, g.lanes, r.gfx, reason)
		|| !load_dcs(p, g.sound, r.dcs, reason))
		return false;
	out = std::move(r);
	return true;
}

std::unique_ptr<arcade_machine> game_catalog::create(const game_info &info, std::string &reason)
{
	const std::string_view id = info.id;
	if (id == "zv" || id == "vi2")
	{
		tunit_roms roms;
		if (!assemble(info, roms, reason))
			return nullptr;
		return std::make_unique<tunit_machine>(std::move(roms), id == "zv" ? tunit_game::zv : tunit_game::vi2);
	}
	if (id == "zv3" || id == "rov3")
	{
		wunit_roms roms;
		if (!assemble(info, roms, reason))
			return nullptr;
		return std::make_unique<wunit_machine>(std::move(roms), id == "zv3" ? wunit_game::zv3 : wunit_game::rov3);
	}
	reason = unknown_game();
	return nullptr;
}
