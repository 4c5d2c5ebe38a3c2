// The real program and the user's own files: a pipe where a file should be never holds it up, a settings or
// save file that cannot be read or was made read-only is never written over, a file of the user's is never
// taken for a temporary one, and a save that fails is told on the menu and in the log, with the old file kept.
#include "support/e2e.h"
#include "support/synthetic_game.h"

#include "app/canvas.h"
#include "app/config.h"
#include "app/files.h"
#include "app/overlay.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr uid_t ORDINARY_USER = 65534;
// The language follows LANG: C gives English.
const char *const INI = "[video]\nscale=1\nopengl=0\nfullscreen=0\n";

// setpriv runs the program as an ordinary user, for whom permissions hold (the superuser reads and writes
// through them).
const std::vector<std::string> AS_ORDINARY_USER = { "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups" };

std::string read_text(const std::string &path)
{
	std::ostringstream s;
	s << std::ifstream(path, std::ios::binary).rdbuf();
	return s.str();
}

// Everything below the folder, by relative path: the mode, and a file's size and CRC-32 or the kind of entry.
using listing = std::map<std::string, std::string>;

listing list_folder(const std::string &folder)
{
	listing out;
	for (const auto &e : fs::recursive_directory_iterator(folder))
	{
		struct stat st{};
		lstat(e.path().c_str(), &st);
		std::ostringstream what;
		what << std::oct << (st.st_mode & 07777) << std::dec << ' ';
		if (S_ISREG(st.st_mode))
		{
			const std::string bytes = read_text(e.path());
			what << bytes.size() << " bytes, CRC-32 " << std::hex
			     << crc32(0, reinterpret_cast<const Bytef *>(bytes.data()), uInt(bytes.size()));
		}
		else
			what << (S_ISDIR(st.st_mode) ? "folder" : S_ISFIFO(st.st_mode) ? "pipe" : "other");
		out[fs::relative(e.path(), folder).string()] = what.str();
	}
	return out;
}

void give_to_ordinary_user(const std::string &folder)
{
	chown(folder.c_str(), ORDINARY_USER, ORDINARY_USER);
	for (const auto &e : fs::recursive_directory_iterator(folder))
		lchown(e.path().c_str(), ORDINARY_USER, ORDINARY_USER);
}

void write_text(const std::string &path, const std::string &text)
{
	fs::create_directories(fs::path(path).parent_path());
	std::ofstream(path, std::ios::binary) << text;
}

// Whether the menu's message bar carries exactly this text: the glyphs' pixels are the only pure white in
// the bar, so they are compared with the bar drawn alone.
bool bar_shows(const std::vector<u32> &seen, int w, int h, const std::string &text)
{
	if (w != MENU_W || h != MENU_H || seen.size() != size_t(w) * size_t(h))
		return false;
	std::vector<u32> alone(seen.size(), 0xFF000000u);
	canvas c{ w, h, alone.data() };
	menu_message(c, text);
	for (int y = h - 46; y < h - 22; y++)
		for (int x = 0; x < w; x++)
		{
			const size_t i = size_t(y) * size_t(w) + size_t(x);
			if ((alone[i] == 0xFFFFFFFFu) != (seen[i] == 0xFFFFFFFFu))
				return false;
		}
	return true;
}

bool wait_bar(e2e::program_run &run, const std::string &text)
{
	return run.wait_picture([&](const e2e::picture &p) { return bar_shows(p.pixels, p.width, p.height, text); });
}

// Starts the only game from the menu and waits until it has been seen to draw new pictures a few times.
void start_the_game(e2e::program_run &run)
{
	run.key("Return");
	ASSERT_TRUE(run.wait_title_part("   [")) << run.title();
	ASSERT_TRUE(run.wait_changes(5)) << "the game runs";
}

// Plays the game a little and leaves it with Esc, waiting for each screen.
void play_and_leave(e2e::program_run &run)
{
	ASSERT_NO_FATAL_FAILURE(start_the_game(run));
	run.key("Escape");
	ASSERT_TRUE(run.wait_until([&] { return run.title() == "Zarvek Velkor"; })) << run.title();
}

bool log_has(const std::string &log, const std::string &text)
{
	return read_text(log).find(text) != std::string::npos;
}

// A pipe stands where the program reads a file at start-up: it must not wait for a writer that never comes.
TEST(user_files_e2e_posix, a_pipe_in_place_of_a_file_never_holds_the_program_up)
{
	struct row
	{
		const char *pipe;
		bool play;
		const char *logged; // what the exit says of the file it kept
	} rows[] = {
		{ "zv_velkor.ini", false, "Could not save zv_velkor.ini: Unreadable file, left as it was" },
		{ "zv_velkor_roms.txt", false, nullptr },
		{ "saves/zv.nv", true, "Could not save saves/zv.nv: Unreadable file, left as it was" },
	};
	for (const row &r : rows)
	{
		e2e::xvfb x;
		e2e::program_folder folder({ "zv" }, INI);
		fs::create_directories(fs::path(folder / r.pipe).parent_path());
		fs::remove(folder / r.pipe);
		ASSERT_EQ(mkfifo((folder / r.pipe).c_str(), 0644), 0) << r.pipe;
		scoped_temp_dir logs;
		const std::string log = logs / "stderr.txt";
		e2e::program_run run(x, folder, { "SDL_AUDIODRIVER=dummy", "LANG=C" }, log);
		ASSERT_TRUE(run.wait_window()) << r.pipe;
		if (r.play)
		{
			ASSERT_NO_FATAL_FAILURE(start_the_game(run)) << r.pipe;
		}
		run.request_close();
		EXPECT_EQ(run.wait_exit(60), 0) << r.pipe;
		EXPECT_TRUE(fs::is_fifo(folder / r.pipe)) << r.pipe;
		if (r.logged)
		{
			EXPECT_TRUE(log_has(log, r.logged)) << r.pipe << ": " << read_text(log);
		}
	}
}

// The settings file as an ordinary user leaves it: what the program may not read or write stays as it is.
TEST(user_files_e2e_posix, the_settings_file_is_written_only_where_the_user_lets_it)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs the superuser to run the program as another user";
	struct row
	{
		const char *name;
		mode_t mode;
		const char *logged; // empty: the file is written
	} rows[] = {
		{ "unreadable", 0000, "Could not save zv_velkor.ini: Unreadable file, left as it was" },
		{ "read-only", 0444, "Could not save zv_velkor.ini: Read-only file" },
		{ "writable, with a file of the user's named like a temporary", 0640, "" },
	};
	for (const row &r : rows)
	{
		e2e::xvfb x;
		e2e::program_folder folder({ "zv" }, INI);
		write_text(folder / "zv_velkor.ini.tmp", "the user's own notes\n");
		ASSERT_EQ(chmod((folder / "zv_velkor.ini").c_str(), r.mode), 0);
		give_to_ordinary_user(folder.path());
		const listing before = list_folder(folder.path());
		scoped_temp_dir logs;
		const std::string log = logs / "stderr.txt";
		{
			e2e::program_run run(x, folder, { "SDL_AUDIODRIVER=dummy", "LANG=C" }, log, AS_ORDINARY_USER);
			ASSERT_TRUE(run.wait_window()) << r.name;
			run.request_close();
			EXPECT_EQ(run.wait_exit(60), 0) << r.name;
		}
		listing after = list_folder(folder.path());
		if (*r.logged)
		{
			EXPECT_EQ(after, before) << r.name;
			EXPECT_TRUE(log_has(log, r.logged)) << r.name << ": " << read_text(log);
		}
		else
		{
			config c;
			parse_config(INI, c);
			EXPECT_EQ(read_text(folder / "zv_velkor.ini"), config_text(c)) << "the run's settings";
			EXPECT_EQ(after["zv_velkor.ini"].substr(0, 4), "640 ") << "in the user's mode";
			after["zv_velkor.ini"] = before.at("zv_velkor.ini");
			EXPECT_EQ(after, before) << "nothing else is touched";
			EXPECT_FALSE(log_has(log, "Could not save")) << read_text(log);
		}
	}
}

struct save_case
{
	const char *name;
	std::function<void(const e2e::program_folder &)> stage; // makes the save file or folder as the user has it
	const char *told;  // the message on the menu and in the log; empty when the save succeeds
	const char *lang = "LANG=C";
};

const save_case SAVE_CASES[] = {
	{ "unreadable_file",
		[](const e2e::program_folder &f) { chmod((f / "saves/zv.nv").c_str(), 0000); },
		"Could not save saves/zv.nv: Unreadable file, left as it was" },
	{ "read_only_file",
		[](const e2e::program_folder &f) { chmod((f / "saves/zv.nv").c_str(), 0444); },
		"Could not save saves/zv.nv: Read-only file" },
	{ "read_only_folder",
		[](const e2e::program_folder &f) { chmod((f / "saves").c_str(), 0555); },
		"No se pudo guardar saves/zv.nv: Permiso denegado", "LANG=es_ES.UTF-8" },
	{ "saves_is_a_file",
		[](const e2e::program_folder &f) {
			fs::remove_all(f / "saves");
			write_text(f / "saves", "not a folder");
		},
		"Could not save saves/zv.nv: Not a folder" },
	{ "writable_beside_files_named_like_temporaries",
		[](const e2e::program_folder &f) {
			chmod((f / "saves/zv.nv").c_str(), 0640);
			write_text(f / "saves/zv.nv.tmp", "the user's own");
			write_text(f / "saves/zv.nv.00000000.tmp", "the user's too");
		},
		"" },
};

void PrintTo(const save_case &c, std::ostream *os) { *os << c.name; }

class save_file_e2e_posix : public ::testing::TestWithParam<save_case>
{
};

// A game is played and left as an ordinary user with the save file or folder as the case stages it.
TEST_P(save_file_e2e_posix, a_failed_save_is_told_and_the_old_file_kept)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs the superuser to run the program as another user";
	const save_case &c = GetParam();
	e2e::xvfb x;
	e2e::program_folder folder({ "zv" }, INI);
	const std::vector<u8> old_scores(16384, 0x5A);
	ASSERT_TRUE(write_whole_file(folder / "saves/zv.nv", old_scores));
	c.stage(folder);
	give_to_ordinary_user(folder.path());
	const listing before = list_folder(folder.path());
	scoped_temp_dir logs;
	const std::string log = logs / "stderr.txt";
	{
		e2e::program_run run(x, folder, { "SDL_AUDIODRIVER=dummy", c.lang }, log, AS_ORDINARY_USER);
		ASSERT_TRUE(run.wait_window());
		ASSERT_NO_FATAL_FAILURE(play_and_leave(run));
		if (*c.told)
		{
			EXPECT_TRUE(wait_bar(run, c.told)) << "the menu tells " << c.told;
		}
		run.request_close();
		EXPECT_EQ(run.wait_exit(60), 0);
	}
	listing after = list_folder(folder.path());
	after.erase("zv_velkor.ini"); // the settings are written at exit, as always
	listing expected = before;
	expected.erase("zv_velkor.ini");
	if (*c.told)
	{
		EXPECT_EQ(after, expected);
		EXPECT_TRUE(log_has(log, c.told)) << read_text(log);
	}
	else
	{
		chmod((folder / "saves/zv.nv").c_str(), 0640);
		std::vector<u8> saved;
		ASSERT_TRUE(read_whole_file(folder / "saves/zv.nv", saved));
		EXPECT_EQ(saved.size(), old_scores.size());
		EXPECT_NE(saved, old_scores) << "the game's own CMOS was saved";
		EXPECT_GT(synthetic_game::nvram_word(saved, synthetic_game::CMOS_FRAME_WORD), 0);
		EXPECT_EQ(after.at("saves/zv.nv").substr(0, 4), "640 ");
		after["saves/zv.nv"] = expected.at("saves/zv.nv");
		EXPECT_EQ(after, expected) << "the user's files are untouched and nothing is left behind";
		EXPECT_FALSE(log_has(log, "Could not save")) << read_text(log);
	}
}

INSTANTIATE_TEST_SUITE_P(cases, save_file_e2e_posix, ::testing::ValuesIn(SAVE_CASES),
	[](const ::testing::TestParamInfo<save_case> &i) { return std::string(i.param.name); });

// A small file system of its own, mounted over a folder in a mount namespace of this test's process.
class small_disk
{
public:
	small_disk(const std::string &where, const char *size)
	{
		if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
			return;
		fs::create_directories(where);
		m_where = mount("zv_test", where.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0 ? where : "";
	}
	~small_disk()
	{
		if (!m_where.empty())
			umount2(m_where.c_str(), MNT_DETACH);
	}
	bool mounted() const { return !m_where.empty(); }

private:
	std::string m_where;
};

TEST(user_files_e2e_posix, a_full_disk_is_told_and_the_old_save_kept)
{
	e2e::xvfb x;
	e2e::program_folder folder({ "zv" }, INI);
	small_disk disk(folder / "saves", "64k");
	if (!disk.mounted())
		GTEST_SKIP() << "no permission for a mount namespace";
	const std::vector<u8> old_scores(16384, 0x5A);
	ASSERT_TRUE(write_whole_file(folder / "saves/zv.nv", old_scores));
	{
		// fill the disk to its last byte
		std::ofstream filler(folder / "saves/filler", std::ios::binary);
		const std::vector<char> block(4096, 'F');
		while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush())
		{
		}
	}
	const listing before = list_folder(folder / "saves");
	scoped_temp_dir logs;
	const std::string log = logs / "stderr.txt";
	const std::string told = "Could not save saves/zv.nv: No space left on device";
	{
		e2e::program_run run(x, folder, { "SDL_AUDIODRIVER=dummy", "LANG=C" }, log);
		ASSERT_TRUE(run.wait_window());
		ASSERT_NO_FATAL_FAILURE(play_and_leave(run));
		EXPECT_TRUE(wait_bar(run, told)) << "the menu tells " << told;
		run.request_close();
		EXPECT_EQ(run.wait_exit(60), 0);
	}
	EXPECT_EQ(list_folder(folder / "saves"), before) << "the old save and nothing else";
	EXPECT_TRUE(log_has(log, told)) << read_text(log);
}

} // namespace
