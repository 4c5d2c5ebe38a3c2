// Stand-ins for the neighbours' code that has not landed on this branch yet; each goes when the real one
// is merged. Nothing here is meant to stay.
#include "app/app.h"
#include "app/files.h"
#include "app/games.h"
#include "app/romload.h"

#include <cstdio>
#include <filesystem>

bool g_lang_en = false;

// file helpers
std::string path_join(const std::string &a, const std::string &b)
{
	return (std::filesystem::u8path(a) / std::filesystem::u8path(b)).string();
}
bool file_exists(const std::string &path)
{
	std::error_code ec;
	return std::filesystem::is_regular_file(std::filesystem::u8path(path), ec);
}
bool read_whole_file(const std::string &path, std::vector<u8> &out, u64)
{
	std::FILE *f = std::fopen(path.c_str(), "rb");
	if (!f)
		return false;
	std::vector<u8> data;
	u8 buf[4096];
	size_t n;
	while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
		data.insert(data.end(), buf, buf + n);
	const bool ok = !std::ferror(f);
	std::fclose(f);
	if (ok)
		out = std::move(data);
	return ok;
}
bool write_whole_file(const std::string &path, const std::vector<u8> &data)
{
	std::error_code ec;
	std::filesystem::create_directories(std::filesystem::u8path(path).parent_path(), ec);
	const std::string tmp = path + ".tmp";
	std::FILE *f = std::fopen(tmp.c_str(), "wb");
	if (!f)
		return false;
	bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
	ok = std::fclose(f) == 0 && ok;
	if (ok)
		std::filesystem::rename(std::filesystem::u8path(tmp), std::filesystem::u8path(path), ec);
	return ok && !ec;
}

// game table and catalog
const std::vector<game_info> &game_list()
{
	static const std::vector<game_info> games = {
		{ "zv", "Zarvek Velkor", "", "", "T-Unit", false },
		{ "vi2", "Zarvek Velkor II", "", "", "T-Unit", false },
		{ "zv3", "Zarvek Velkor 3", "", "", "Rero Dava", false },
		{ "rov3", "Rov Zarvek Velkor 3", "", "", "Rero Dava", false },
	};
	return games;
}
rom_tables::rom_tables() = default;
game_catalog::game_catalog(std::string base) : base_dir(std::move(base)) {}
bool game_catalog::available(const game_info &, std::string &reason)
{
	reason = "ROM sets are not read yet";
	return false;
}
std::unique_ptr<arcade_machine> game_catalog::create(const game_info &, std::string &reason)
{
	reason = "ROM sets are not read yet";
	return nullptr;
}

// online screens
void app::net_menu_frame() { screen = screen_menu; }
void app::net_lobby_frame() { screen = screen_menu; }
std::filesystem::path fs_path(const std::string &utf8) { return std::filesystem::u8path(utf8); }
std::string utf8_path(const std::filesystem::path &p) { const auto s = p.u8string(); return std::string(s.begin(), s.end()); }
std::FILE *fopen_u8(const std::string &path, const char *mode) { return std::fopen(path.c_str(), mode); }
