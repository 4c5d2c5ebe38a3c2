// Without any window at all the program does not run on invisibly: the error box carries SDL's reason and
// the run ends with 1.
#include "fake_system.h"

#include "app/files.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct failed_start
{
	int code = -1;
	std::vector<u32> flags;
	std::vector<std::string> boxes;
};

// One whole run() on SDL's dummy video driver with a window that cannot be made. It runs in a child
// process: SDL's subsystems keep allocations to the end, and run() takes the program folder (where it
// writes its settings file) from the executable, so the child removes a file it created there.
failed_start run_without_window(const std::string &reason)
{
	const child_result child = run_in_child([&](std::string &report) {
		setenv("SDL_VIDEODRIVER", "dummy", 1);
		setenv("SDL_AUDIODRIVER", "dummy", 1);
		char *base = SDL_GetBasePath();
		const std::string ini = path_join(base ? base : ".", "zv_velkor.ini");
		SDL_free(base);
		const bool had_ini = file_exists(ini);

		headless_app h;
		h.sys->window_error = reason;
		const int code = h->run();
		report = std::to_string(code) + "\n";
		for (u32 f : h.sys->window_flags)
			report += std::to_string(f) + " ";
		report += "\n";
		for (const auto &b : h.sys->error_boxes)
			report += b + "\n";
		if (!had_ini)
			std::remove(ini.c_str());
		return 0;
	});
	const std::string &text = child.report;

	failed_start r;
	const size_t l1 = text.find('\n');
	if (l1 == std::string::npos)
		return r;
	r.code = std::stoi(text.substr(0, l1));
	const size_t l2 = text.find('\n', l1 + 1);
	for (size_t i = l1 + 1; i < l2;)
	{
		const size_t sp = text.find(' ', i);
		r.flags.push_back(u32(std::stoul(text.substr(i, sp - i))));
		i = sp + 1;
	}
	for (size_t i = l2 + 1; i < text.size();)
	{
		const size_t nl = text.find('\n', i);
		r.boxes.push_back(text.substr(i, nl - i));
		i = nl + 1;
	}
	return r;
}

TEST(window_failure_posix, the_error_box_shows_sdls_reason_and_the_run_ends_with_1)
{
	const failed_start r = run_without_window("the display refused the window");
	EXPECT_EQ(r.code, 1);
	ASSERT_EQ(r.boxes.size(), 1u);
	const std::string &box = r.boxes[0];
	const bool en = box.rfind("Could not open the window: ", 0) == 0;
	const bool es = box.rfind("No se pudo abrir la ventana: ", 0) == 0;
	EXPECT_TRUE(en || es) << box;
	EXPECT_NE(box.find("the display refused the window"), std::string::npos) << box;
	// the default settings ask for OpenGL first, then the plain window: both were tried
	ASSERT_EQ(r.flags.size(), 2u);
	EXPECT_TRUE(r.flags[0] & SDL_WINDOW_OPENGL);
	EXPECT_FALSE(r.flags[1] & SDL_WINDOW_OPENGL);
}

} // namespace
