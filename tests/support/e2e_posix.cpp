#include "support/e2e.h"

#include "support/synthetic_game.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <tuple>

extern char **environ;

namespace e2e {

namespace {

using clock_type = std::chrono::steady_clock;

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, const std::string &cwd = {},
	const std::string &stderr_path = {})
{
	std::vector<char *> a, e;
	for (const auto &s : argv)
		a.push_back(const_cast<char *>(s.c_str()));
	a.push_back(nullptr);
	for (const auto &s : env)
		e.push_back(const_cast<char *>(s.c_str()));
	e.push_back(nullptr);
	posix_spawn_file_actions_t fa;
	posix_spawn_file_actions_init(&fa);
	if (!cwd.empty())
		posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
	if (!stderr_path.empty())
		posix_spawn_file_actions_addopen(&fa, 2, stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	pid_t pid = -1;
	const int rc = posix_spawnp(&pid, a[0], &fa, nullptr, a.data(), e.data());
	posix_spawn_file_actions_destroy(&fa);
	if (rc != 0)
		throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
	return pid;
}

// Our environment without what would steer the program's language, display or SDL drivers.
std::vector<std::string> base_env()
{
	std::vector<std::string> out;
	for (char **p = environ; *p; p++)
	{
		const std::string s = *p;
		if (s.rfind("LANG", 0) == 0 || s.rfind("LC_", 0) == 0 || s.rfind("SDL_", 0) == 0 ||
		    s.rfind("DISPLAY=", 0) == 0 || s.rfind("ASAN_OPTIONS=", 0) == 0 || s.rfind("XAUTHORITY=", 0) == 0)
			continue;
		out.push_back(s);
	}
	// the system libraries under the sanitizer build keep memory to the end; leaks are the unit tests' job
	out.push_back("ASAN_OPTIONS=detect_leaks=0");
	return out;
}

int wait_for(pid_t pid, double seconds, int &status)
{
	const auto end = clock_type::now() + std::chrono::duration<double>(seconds);
	for (;;)
	{
		int st = 0;
		const pid_t r = waitpid(pid, &st, WNOHANG);
		if (r == pid)
		{
			status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
			return status;
		}
		if (r < 0 || clock_type::now() >= end)
			return -1;
		pause_ms(20);
	}
}

void end_process(pid_t pid)
{
	if (pid <= 0)
		return;
	int st;
	if (waitpid(pid, &st, WNOHANG) == pid)
		return;
	kill(pid, SIGTERM);
	for (int i = 0; i < 100; i++)
	{
		if (waitpid(pid, &st, WNOHANG) == pid)
			return;
		pause_ms(20);
	}
	kill(pid, SIGKILL);
	waitpid(pid, &st, 0);
}

std::string window_name(Display *d, Window w)
{
	XTextProperty prop;
	std::string name;
	if (XGetWMName(d, w, &prop) && prop.value)
	{
		name.assign(reinterpret_cast<const char *>(prop.value), prop.nitems);
		XFree(prop.value);
	}
	return name;
}

Window find_program_window(Display *d)
{
	Window root = DefaultRootWindow(d), parent, *children = nullptr;
	unsigned n = 0;
	Window found = 0;
	if (!XQueryTree(d, root, &root, &parent, &children, &n))
		return 0;
	for (unsigned i = 0; i < n && !found; i++)
		if (window_name(d, children[i]).rfind("Zarvek Velkor", 0) == 0)
		{
			XWindowAttributes at;
			if (XGetWindowAttributes(d, children[i], &at) && at.map_state == IsViewable)
				found = children[i];
		}
	if (children)
		XFree(children);
	return found;
}

int ignore_x_errors(Display *, XErrorEvent *) { return 0; }

} // namespace

std::string program_path()
{
	// another build of the program (a Release one, say) may stand in
	const char *other = std::getenv("ZV_E2E_PROGRAM");
	return other && *other ? other : ZV_PROGRAM_PATH;
}

xvfb::xvfb(int width, int height, const std::vector<std::string> &extra)
{
	int fds[2];
	if (pipe(fds) != 0)
		throw std::runtime_error("xvfb: no pipe");
	const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
	std::vector<std::string> argv = { "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten",
		"tcp", "-noreset" };
	argv.insert(argv.end(), extra.begin(), extra.end());
	m_pid = spawn(argv, base_env());
	close(fds[1]);
	std::string number;
	char c;
	const auto end = clock_type::now() + std::chrono::seconds(20);
	fcntl(fds[0], F_SETFL, O_NONBLOCK);
	while (clock_type::now() < end)
	{
		const ssize_t r = read(fds[0], &c, 1);
		if (r == 1)
		{
			if (c == '\n')
				break;
			number += c;
		}
		else if (r == 0)
			break;
		else
			pause_ms(10);
	}
	close(fds[0]);
	if (number.empty())
	{
		end_process(m_pid);
		throw std::runtime_error("xvfb did not start");
	}
	m_display = ":" + number;
}

xvfb::~xvfb() { end_process(m_pid); }

window_watch::window_watch(const xvfb &x)
{
	auto *d = XOpenDisplay(x.display().c_str());
	if (!d)
		throw std::runtime_error("cannot open display " + x.display());
	XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
	XSync(d, False);
	m_dpy = d;
}

window_watch::~window_watch() { XCloseDisplay(static_cast<Display *>(m_dpy)); }

int window_watch::shown_then_destroyed()
{
	auto *d = static_cast<Display *>(m_dpy);
	XSync(d, False);
	while (XPending(d) > 0)
	{
		XEvent e;
		XNextEvent(d, &e);
		if (e.type == MapNotify)
			m_shown.push_back(e.xmap.window);
		else if (e.type == DestroyNotify &&
			std::find(m_shown.begin(), m_shown.end(), e.xdestroywindow.window) != m_shown.end())
			m_vanished++;
	}
	return m_vanished;
}

program_folder::program_folder(const std::vector<std::string> &games, const std::string &ini_text)
{
	namespace fs = std::filesystem;
	fs::copy_file(program_path(), m_dir / "zv_velkor");
	std::vector<romset> sets;
	for (const auto &g : games)
	{
		if (g == "zv" || g == "vi2")
		{
			const tunit_game t = g == "zv" ? tunit_game::zv : tunit_game::vi2;
			sets.push_back(split_roms(synthetic_tunit_roms(t), t));
		}
		else
		{
			const wunit_game w = g == "zv3" ? wunit_game::zv3 : wunit_game::rov3;
			sets.push_back(split_roms(synthetic_wunit_roms(w), w));
		}
	}
	write_program_romsets(m_dir.path(), sets);
	if (!ini_text.empty())
	{
		std::FILE *f = std::fopen((m_dir / "zv_velkor.ini").c_str(), "wb");
		std::fwrite(ini_text.data(), 1, ini_text.size(), f);
		std::fclose(f);
	}
}

program_run::program_run(const xvfb &x, const program_folder &folder, const std::vector<std::string> &env,
	const std::string &log_path, const std::vector<std::string> &launcher)
	: m_x(x)
{
	std::vector<std::string> e = base_env();
	e.push_back("DISPLAY=" + x.display());
	e.insert(e.end(), env.begin(), env.end());
	std::vector<std::string> argv = launcher;
	argv.push_back(folder / "zv_velkor");
	m_pid = spawn(argv, e, folder.path(), log_path);
	const char *stall = std::getenv("ZV_E2E_STALL");
	m_stall = stall && *stall && std::string(stall) != "0";
	XSetErrorHandler(ignore_x_errors);
	m_dpy = XOpenDisplay(x.display().c_str());
	if (!m_dpy)
		throw std::runtime_error("cannot open display " + x.display());
}

program_run::~program_run()
{
	go_on();
	// a pid already waited for may belong to another process by now
	if (m_status < 0)
		end_process(m_pid);
	if (m_dpy)
		XCloseDisplay(static_cast<Display *>(m_dpy));
}

void program_run::go_on()
{
	if (m_stopped && m_status < 0)
		kill(m_pid, SIGCONT);
	m_stopped = false;
}

bool program_run::running()
{
	go_on();
	if (m_status >= 0)
		return false;
	return wait_for(m_pid, 0, m_status) < 0;
}

bool program_run::wait_window(double seconds)
{
	auto *d = static_cast<Display *>(m_dpy);
	const auto end = clock_type::now() + std::chrono::duration<double>(seconds);
	while (clock_type::now() < end && running())
	{
		if ((m_window = find_program_window(d)))
		{
			// Focus now, and wait for a first picture: the program then runs its loop and has taken the
			// focus change, so the keys that follow reach it however loaded the machine is.
			XSetInputFocus(d, m_window, RevertToParent, CurrentTime);
			XSync(d, False);
			int w = 0, h = 0;
			while (clock_type::now() < end && running())
			{
				const std::vector<u32> px = capture(w, h);
				if (w <= 0 || std::any_of(px.begin(), px.end(), [&](u32 c) { return c != px.front(); }))
					break;
				pause_ms(50);
			}
			// a window that vanished was not the one that stays: look again
			if (w > 0)
			{
				pause_ms(500);
				return true;
			}
		}
		pause_ms(50);
	}
	return false;
}

std::string program_run::title()
{
	go_on();
	return window_name(static_cast<Display *>(m_dpy), m_window);
}

bool program_run::wait_title(const std::string &prefix, double seconds)
{
	const auto end = clock_type::now() + std::chrono::duration<double>(seconds);
	while (clock_type::now() < end && running())
	{
		if (title().rfind(prefix, 0) == 0)
			return true;
		pause_ms(20);
	}
	return false;
}

bool program_run::wait_title_part(const std::string &part, double seconds)
{
	const auto end = clock_type::now() + std::chrono::duration<double>(seconds);
	while (clock_type::now() < end && running())
	{
		if (title().find(part) != std::string::npos)
			return true;
		pause_ms(20);
	}
	return false;
}

bool program_run::wait_until(const std::function<bool()> &holds, double seconds)
{
	const auto end = clock_type::now() + std::chrono::duration<double>(seconds);
	while (clock_type::now() < end && running())
	{
		if (holds())
			return true;
		pause_ms(50);
	}
	return false;
}

bool program_run::wait_picture(const std::function<bool(const picture &)> &shows, picture *last, double seconds)
{
	picture p;
	const bool seen = wait_until([&] { return !(p = grab()).pixels.empty() && shows(p); }, seconds);
	if (last)
		*last = std::move(p);
	return seen;
}

std::pair<int, int> program_run::window_size()
{
	go_on();
	XWindowAttributes at{};
	XGetWindowAttributes(static_cast<Display *>(m_dpy), m_window, &at);
	return { at.width, at.height };
}

void program_run::send_key(const std::string &action, const std::string &name)
{
	if (name.empty() || name.find(' ') != std::string::npos)
		throw std::invalid_argument("one key at a time, then a wait for what it does: \"" + name + "\"");
	if (m_stall && !m_stopped && m_status < 0 && kill(m_pid, SIGSTOP) == 0)
	{
		// stopped for certain before the key goes out, so it waits for the same poll as any key after it
		// (an exit is left for wait_exit to collect)
		siginfo_t info{};
		m_stopped = waitid(P_PID, id_t(m_pid), &info, WSTOPPED | WEXITED | WNOWAIT) == 0 && info.si_code == CLD_STOPPED;
	}
	auto *d = static_cast<Display *>(m_dpy);
	XSetInputFocus(d, m_window, RevertToParent, CurrentTime);
	XSync(d, False);
	std::vector<std::string> env = base_env();
	env.push_back("DISPLAY=" + m_x.display());
	int st;
	wait_for(spawn({ "xdotool", action, name }, env), 20, st);
}

void program_run::key(const std::string &name) { send_key("key", name); }

void program_run::key_down(const std::string &name) { send_key("keydown", name); }

void program_run::key_up(const std::string &name) { send_key("keyup", name); }

std::vector<u32> program_run::capture(int &width, int &height)
{
	go_on();
	auto *d = static_cast<Display *>(m_dpy);
	std::tie(width, height) = window_size();
	std::vector<u32> out;
	if (width <= 0 || height <= 0)
		return out;
	XImage *img = XGetImage(d, m_window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
	if (!img)
		return out;
	out.resize(size_t(width) * size_t(height));
	for (int y = 0; y < height; y++)
		for (int x = 0; x < width; x++)
			out[size_t(y) * size_t(width) + size_t(x)] = 0xFF000000u | u32(XGetPixel(img, x, y) & 0xFFFFFF);
	XDestroyImage(img);
	return out;
}

picture program_run::grab()
{
	picture p;
	p.pixels = capture(p.width, p.height);
	return p;
}

bool program_run::capture_png(const std::string &path)
{
	int w = 0, h = 0;
	const std::vector<u32> pixels = capture(w, h);
	if (pixels.empty())
		return false;
	std::vector<u8> rgb(size_t(w) * size_t(h) * 3);
	for (size_t i = 0; i < pixels.size(); i++)
		rgb[i * 3] = u8(pixels[i] >> 16), rgb[i * 3 + 1] = u8(pixels[i] >> 8), rgb[i * 3 + 2] = u8(pixels[i]);
	std::FILE *f = std::fopen(path.c_str(), "wb");
	if (!f)
		return false;
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png_create_info_struct(png);
	if (setjmp(png_jmpbuf(png)))
	{
		png_destroy_write_struct(&png, &info);
		std::fclose(f);
		return false;
	}
	png_init_io(png, f);
	png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
		PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	for (int y = 0; y < h; y++)
		png_write_row(png, &rgb[size_t(y) * size_t(w) * 3]);
	png_write_end(png, nullptr);
	png_destroy_write_struct(&png, &info);
	return std::fclose(f) == 0;
}

void program_run::request_close()
{
	go_on();
	auto *d = static_cast<Display *>(m_dpy);
	XEvent ev{};
	ev.xclient.type = ClientMessage;
	ev.xclient.window = m_window;
	ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
	ev.xclient.format = 32;
	ev.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
	ev.xclient.data.l[1] = CurrentTime;
	XSendEvent(d, m_window, False, NoEventMask, &ev);
	XFlush(d);
}

int program_run::wait_exit(double seconds)
{
	go_on();
	if (m_status >= 0)
		return m_status;
	if (wait_for(m_pid, seconds, m_status) < 0)
	{
		end_process(m_pid);
		m_status = -1;
		m_pid = -1;
		return -1;
	}
	return m_status;
}

double tone_power(const std::vector<float> &samples, double hz, double rate)
{
	// Blocks of a tenth of a second under a Hann window: a band some 20 Hz wide, so a tone a fraction of a
	// hertz off its nominal pitch (a chip divides its clock) measures the same whatever the recording's length.
	const size_t block = size_t(rate / 10);
	const double k = 2.0 * std::cos(2.0 * M_PI * hz / rate);
	double sum = 0;
	size_t blocks = 0;
	for (size_t start = 0; start + block <= samples.size(); start += block, blocks++)
	{
		double s1 = 0, s2 = 0;
		for (size_t i = 0; i < block; i++)
		{
			const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(block - 1));
			const double s0 = w * samples[start + i] + k * s1 - s2;
			s2 = s1;
			s1 = s0;
		}
		sum += (s1 * s1 + s2 * s2 - k * s1 * s2) / double(block * block);
	}
	return blocks ? sum / double(blocks) : 0.0;
}

std::vector<float> read_f32(const std::string &path)
{
	std::vector<float> out;
	std::FILE *f = std::fopen(path.c_str(), "rb");
	if (!f)
		return out;
	float buf[4096];
	size_t n;
	while ((n = std::fread(buf, sizeof(float), 4096, f)) > 0)
		out.insert(out.end(), buf, buf + n);
	std::fclose(f);
	return out;
}

std::vector<float> without_underruns(const std::vector<float> &played, size_t min_run)
{
	std::vector<float> out;
	out.reserve(played.size());
	size_t i = 0;
	while (i < played.size())
	{
		size_t j = i;
		while (j < played.size() && played[j] == 0.0f)
			j++;
		if (j - i < min_run)
			out.insert(out.end(), played.begin() + std::ptrdiff_t(i), played.begin() + std::ptrdiff_t(j));
		if (j < played.size())
			out.push_back(played[j]);
		i = j + 1;
	}
	return out;
}

} // namespace e2e
