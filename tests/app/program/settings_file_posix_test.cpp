// The settings file the program found but could not read stays the user's for the whole run: neither the
// exit nor a language change writes over it, and both say why the settings were not saved.
#include "fake_system.h"

#include "app/files.h"
#include "support/child_process.h"
#include "support/romset_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

TEST(settings_file_posix, one_that_cannot_be_read_is_never_written)
{
	struct row
	{
		const char *name;
		bool as_ordinary_user;
	} rows[] = {
		{"a pipe", false},
		{"a file its owner cannot read", true},
	};
	for (const row &r : rows)
	{
		if (r.as_ordinary_user && geteuid() != 0)
			continue; // the superuser reads through any rights; only it can stage another user here
		scoped_temp_dir dir;
		const std::string ini = dir / "zv_velkor.ini";
		if (r.as_ordinary_user)
		{
			std::ofstream(ini) << "scale=2\n";
			ASSERT_EQ(chmod(ini.c_str(), 0000), 0);
			ASSERT_EQ(chown(ini.c_str(), 65534, 65534), 0);
			ASSERT_EQ(chown(dir.path().c_str(), 65534, 65534), 0);
		}
		else
			ASSERT_EQ(mkfifo(ini.c_str(), 0644), 0);

		const child_result c = run_in_child([&](std::string &report) {
			alarm(30); // a write that waits on the pipe ends the child instead of the test
			if (r.as_ordinary_user && (setgid(65534) != 0 || setuid(65534) != 0))
				return 2;
			headless_app h{dir.path()};
			h->ini_path = ini;
			g_lang_en = true;
			h->read_settings();
			h->cfg.scale = 5;
			report = h->save_settings(); // the language row's write
			h->shutdown();
			return h->ini_unreadable ? 0 : 1;
		});
		EXPECT_EQ(c.code, 0) << r.name;
		EXPECT_EQ(c.report, "Could not save zv_velkor.ini: Unreadable file, left as it was") << r.name;
		if (r.as_ordinary_user)
		{
			struct stat st{};
			ASSERT_EQ(stat(ini.c_str(), &st), 0);
			EXPECT_EQ(st.st_mode & 07777, 0u) << r.name;
			std::ostringstream text;
			text << std::ifstream(ini).rdbuf();
			EXPECT_EQ(text.str(), "scale=2\n") << r.name;
		}
		else
			EXPECT_TRUE(fs::is_fifo(ini)) << r.name;
		EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << r.name;
	}
}

} // namespace
