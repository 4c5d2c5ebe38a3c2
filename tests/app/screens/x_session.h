// The real program in a window of its own X server: Xvfb started for the test, the program copied into a
// fresh program folder with a configuration file, keys sent with xdotool, the window read back with Xlib.
// Keys go one at a time, each one that changes what the window shows followed by a wait for what it shows
// next (the program takes one navigation flag per event poll, and a slow frame leaves two keys to one
// poll); the harness's modes (e2e::process) hold the program back as a loaded machine does.
#pragma once

#include "emu/emucore.h"
#include "support/e2e.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace x_session {

namespace fs = std::filesystem;

// Xlib stays in x_session_posix.cpp: its macros (None, Bool, Status) collide with other headers.
void *open_display(const std::string &name);
void close_display(void *display);
void window_size(void *display, unsigned long window, int &w, int &h);
std::vector<u32> window_pixels(void *display, unsigned long window, int &w, int &h);
// Whether a window manager has taken over the display (it names its check window on the root window).
bool window_manager_running(void *display);

inline bool on_path(const char *tool)
{
	return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// One Xvfb server on a display number of its own: the server picks a free number itself, so a test never
// talks to another test's server that took the number first.
class server
{
public:
	// A window manager is only needed where the program asks one for something (full screen).
	explicit server(bool window_manager = false) : xvfb(1280, 1024), name(xvfb.display())
	{
		display = open_display(name);
		if (display && window_manager)
		{
			std::vector<std::string> env = e2e::base_env();
			env.push_back("DISPLAY=" + name);
			wm = std::make_unique<e2e::process>(e2e::spawn({"openbox", "--sm-disable"}, env, {}, "/dev/null"), false);
			// the manager has taken over the display once it names its check window on the root
			const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
			while (!window_manager_running(display) && wm->running() && std::chrono::steady_clock::now() < until)
				std::this_thread::sleep_for(std::chrono::milliseconds(50));
		}
	}
	~server()
	{
		wm.reset();
		if (display)
			close_display(display);
	}
	server(const server &) = delete;
	server &operator=(const server &) = delete;

	e2e::xvfb xvfb;
	std::string name;
	void *display = nullptr; // the test's own connection, an Xlib Display
	std::unique_ptr<e2e::process> wm;
};

// Output of a shell command line, trailing line breaks removed.
inline std::string run(const std::string &command)
{
	std::string out;
	if (FILE *p = popen(command.c_str(), "r"))
	{
		char buf[256];
		while (std::fgets(buf, sizeof buf, p))
			out += buf;
		pclose(p);
	}
	while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
		out.pop_back();
	return out;
}

// The program running in a fresh folder with the given configuration lines.
class program
{
public:
	program(const server &x, const fs::path &executable, const std::string &ini)
		: x(x), folder(make_folder(executable, ini)), process(start(x, folder), true)
	{
		find_window();
	}

	// The program's visible window; looked up again whenever it may have been replaced.
	void find_window()
	{
		window = 0;
		const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60) * process.time_scale();
		while (!window && std::chrono::steady_clock::now() < until && process.running())
		{
			const std::string id =
				run("DISPLAY=" + x.name + " xdotool search --onlyvisible --name '^Zarvek Velkor' 2>/dev/null | tail -1");
			if (!id.empty())
				window = std::stoul(id);
			else
				std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
	}
	~program()
	{
		process.end();
		std::error_code ec;
		fs::remove_all(folder, ec);
	}
	program(const program &) = delete;
	program &operator=(const program &) = delete;

	// Taps one key (an xdotool key name).
	void key(const std::string &name)
	{
		if (name.empty() || name.find(' ') != std::string::npos)
			throw std::invalid_argument("one key at a time, then a wait for what it does: \"" + name + "\"");
		process.hold_for_key();
		run("DISPLAY=" + x.name + " xdotool windowfocus --sync " + std::to_string(window) + " 2>/dev/null; DISPLAY=" +
			x.name + " xdotool key " + name);
	}

	// Asks holds() until it is true or the time is over.
	bool wait_until(const std::function<bool()> &holds, std::chrono::milliseconds timeout = std::chrono::seconds(60))
	{
		process.go_on();
		const auto until = std::chrono::steady_clock::now() + timeout * process.time_scale();
		for (;;)
		{
			if (holds())
				return true;
			if (std::chrono::steady_clock::now() >= until)
				return false;
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
	}

	void size(int &w, int &h)
	{
		process.go_on();
		window_size(x.display, window, w, h);
		if (w == 0)
		{
			find_window();
			window_size(x.display, window, w, h);
		}
	}

	// The window's pixels as 0xFFRRGGBB.
	std::vector<u32> capture(int &w, int &h)
	{
		size(w, h);
		return window_pixels(x.display, window, w, h);
	}

	// Ends the program the way a user does in the menu and gives its exit code (-1 when it did not end).
	int quit_from_menu()
	{
		key("Escape");
		return process.finish(60);
	}

	const server &x;
	fs::path folder;
	e2e::process process;
	unsigned long window = 0; // X window id

private:
	static pid_t start(const server &x, const fs::path &folder)
	{
		std::vector<std::string> env = e2e::base_env();
		env.insert(env.end(), {"DISPLAY=" + x.name, "SDL_AUDIODRIVER=dummy"});
		return e2e::spawn({(folder / "zv_velkor").string()}, env, folder.string(), "/dev/null");
	}

	static fs::path make_folder(const fs::path &executable, const std::string &ini)
	{
		static int count = 0;
		const fs::path folder =
			fs::temp_directory_path() / ("zv_e2e_" + std::to_string(getpid()) + "_" + std::to_string(count++));
		fs::remove_all(folder);
		fs::create_directories(folder);
		// SDL takes the program folder from the executable's own path, so the copy must be a real file.
		fs::copy_file(executable, folder / "zv_velkor");
		fs::permissions(folder / "zv_velkor", fs::perms::owner_all, fs::perm_options::add);
		std::ofstream(folder / "zv_velkor.ini") << ini;
		return folder;
	}
};

} // namespace x_session
