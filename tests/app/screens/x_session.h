// The real program in a window of its own X server: Xvfb started for the test, the program copied into a
// fresh program folder with a configuration file, keys sent with xdotool, the window read back with Xlib.
// Keys go one at a time, each one that changes what the window shows followed by a wait for what it shows
// next (the program takes one navigation flag per event poll, and a slow frame leaves two keys to one
// poll); ZV_E2E_STALL=1 checks that, as the harness in support/e2e.h describes.
#pragma once

#include "emu/emucore.h"
#include "support/e2e.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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

inline bool on_path(const char *tool)
{
	return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

inline pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, const fs::path &cwd)
{
	const pid_t pid = fork();
	if (pid == 0)
	{
		for (const auto &e : env)
			putenv(const_cast<char *>(e.c_str()));
		if (!cwd.empty() && chdir(cwd.c_str()) != 0)
			_exit(127);
		const int null = ::open("/dev/null", O_WRONLY);
		dup2(null, 1);
		dup2(null, 2);
		std::vector<char *> args;
		for (const auto &a : argv)
			args.push_back(const_cast<char *>(a.c_str()));
		args.push_back(nullptr);
		execvp(args[0], args.data());
		_exit(127);
	}
	return pid;
}

// Waits for the child to end, at most timeout; true with its exit code when it did.
inline bool wait_exit(pid_t pid, std::chrono::milliseconds timeout, int &code)
{
	const auto until = std::chrono::steady_clock::now() + timeout;
	while (std::chrono::steady_clock::now() < until)
	{
		int status = 0;
		if (waitpid(pid, &status, WNOHANG) == pid)
		{
			code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
			return true;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	return false;
}

inline void stop(pid_t pid)
{
	int code = 0;
	if (pid > 0 && !wait_exit(pid, std::chrono::milliseconds(0), code))
	{
		kill(pid, SIGTERM);
		if (!wait_exit(pid, std::chrono::seconds(5), code))
		{
			kill(pid, SIGKILL);
			wait_exit(pid, std::chrono::seconds(5), code);
		}
	}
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
			wm_pid = spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + name}, {});
			std::this_thread::sleep_for(std::chrono::milliseconds(1500));
		}
	}
	~server()
	{
		stop(wm_pid);
		if (display)
			close_display(display);
	}
	server(const server &) = delete;
	server &operator=(const server &) = delete;

	e2e::xvfb xvfb;
	std::string name;
	void *display = nullptr; // the test's own connection, an Xlib Display
	pid_t wm_pid = -1;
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
	program(const server &x, const fs::path &executable, const std::string &ini) : x(x)
	{
		folder = fs::temp_directory_path() / ("zv_e2e_" + std::to_string(getpid()) + "_" + std::to_string(counter()++));
		fs::remove_all(folder);
		fs::create_directories(folder);
		// SDL takes the program folder from the executable's own path, so the copy must be a real file.
		fs::copy_file(executable, folder / "zv_velkor");
		fs::permissions(folder / "zv_velkor", fs::perms::owner_all, fs::perm_options::add);
		std::ofstream(folder / "zv_velkor.ini") << ini;
		pid = spawn({(folder / "zv_velkor").string()},
			{"DISPLAY=" + x.name, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}, folder);
		const char *s = std::getenv("ZV_E2E_STALL");
		stall = s && *s && std::string(s) != "0";
		find_window();
	}

	// The program's visible window; looked up again whenever it may have been replaced.
	void find_window()
	{
		window = 0;
		const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		while (!window && std::chrono::steady_clock::now() < until)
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
		go_on();
		stop(pid);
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
		if (stall && !stopped && pid > 0 && kill(pid, SIGSTOP) == 0)
		{
			// stopped for certain before the key goes out (an exit is left for wait_exit to collect)
			siginfo_t info{};
			stopped = waitid(P_PID, id_t(pid), &info, WSTOPPED | WEXITED | WNOWAIT) == 0 && info.si_code == CLD_STOPPED;
		}
		run("DISPLAY=" + x.name + " xdotool windowfocus --sync " + std::to_string(window) + " 2>/dev/null; DISPLAY=" +
			x.name + " xdotool key " + name);
	}

	// Asks holds() until it is true or the time is over.
	bool wait_until(const std::function<bool()> &holds, std::chrono::milliseconds timeout = std::chrono::seconds(60))
	{
		go_on();
		const auto until = std::chrono::steady_clock::now() + timeout;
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
		go_on();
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
		go_on();
		int code = -1;
		if (!wait_exit(pid, std::chrono::seconds(20), code))
			return -1;
		pid = -1;
		return code;
	}

	const server &x;
	fs::path folder;
	pid_t pid = -1;
	unsigned long window = 0; // X window id

private:
	// lets a program stopped for ZV_E2E_STALL go on
	void go_on()
	{
		if (stopped)
			kill(pid, SIGCONT);
		stopped = false;
	}

	bool stall = false, stopped = false;

	static int &counter()
	{
		static int n = 0;
		return n;
	}
};

} // namespace x_session
