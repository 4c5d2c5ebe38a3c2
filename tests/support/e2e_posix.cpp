/*
 * Starts and steers the processes of the end-to-end tests on POSIX. spawn builds null-terminated
 * argument and environment arrays for posix_spawnp. process tracks one child's stops, continues
 * and exit under one mutex, xvfb starts a server and reads its display number from a pipe, and
 * program_run drives the program's window through its own Xlib connection and short-lived xdotool
 * children. Every program_run call that looks at the window or waits on the process first lets a
 * process stopped for a key go on, and send_key stops it again before each key. tone_power,
 * growing_f32 and without_underruns read the raw float audio the program writes.
 */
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
#include <random>
#include <stdexcept>
#include <thread>
#include <tuple>

// POSIX does not require a header to declare environ, so it is declared here.
extern char **environ;

namespace e2e {

namespace {

using clock_type = std::chrono::steady_clock;

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Returns an empty string when the window has no name; prop.nitems is the byte length, so no
// terminator is needed.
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

// Looks only at the root's direct children and takes the first one that is viewable and whose name
// starts with the program's title prefix; 0 when there is none or the tree query fails.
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

// Returning 0 keeps Xlib's default handler from ending the test on an error, such as a request on
// a window that has already gone.
int ignore_x_errors(Display *, XErrorEvent *) { return 0; }

// A variable counts as on when it is set, non-empty and not exactly "0": "1" and "yes" turn it on,
// while "" and "0" do not.
bool env_flag(const char *name)
{
	const char *v = std::getenv(name);
	return v && *v && std::string(v) != "0";
}

} // namespace

pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, const std::string &cwd,
	const std::string &stderr_path)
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
	// posix_spawnp searches PATH for a[0] and returns its error instead of setting errno; the
	// pointers into argv and env stay valid because the strings outlive this call.
	const int rc = posix_spawnp(&pid, a[0], &fa, nullptr, a.data(), e.data());
	posix_spawn_file_actions_destroy(&fa);
	if (rc != 0)
		throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
	return pid;
}

// The prefix test on "LANG" also drops LANGUAGE; DISPLAY is added back by each caller that needs
// one.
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

// Stall mode applies only to a held-back process, so helpers such as Xvfb and xdotool always run
// freely.
process::process(pid_t pid, bool held_back) : m_pid(pid), m_stall(held_back && env_flag("ZV_E2E_STALL"))
{
	if (!held_back || !env_flag("ZV_E2E_SLOW"))
		return;
	const char *given = std::getenv("ZV_E2E_SLOW_SEED");
	// The seed is read as decimal when given and random otherwise; it is printed so that a failing
	// run can be repeated.
	const unsigned seed = given && *given ? unsigned(std::strtoul(given, nullptr, 10)) : std::random_device{}();
	std::fprintf(stderr, "e2e: the program runs slowly, ZV_E2E_SLOW_SEED=%u\n", seed);
	m_time_scale = 5;
	// The thread is started last, once the members it reads are set; end joins it, and the
	// destructor calls end, so it never outlives this object.
	m_slow = std::thread([this, seed] { slow_loop(seed); });
}

process::~process() { end(); }

// The waits release m_lock, so hold_for_key, go_on and end can run in between; release comes
// before the quit check, so the loop never exits leaving its own hold on the process.
void process::slow_loop(unsigned seed)
{
	// Runs of 1 to 20 ms, less than a frame to about one, between stops of up to 150 ms and now and then
	// (one in twenty) up to 1.5 s: the program runs about a tenth of the time, in uneven bursts.
	std::mt19937 rng(seed);
	std::uniform_int_distribution<int> run_ms(1, 20), stop_ms(1, 150), long_stop_ms(300, 1500), one_in(0, 19);
	std::unique_lock<std::mutex> l(m_lock);
	const auto quitting = [this] { return m_quitting; };
	while (!m_quit.wait_for(l, std::chrono::milliseconds(run_ms(rng)), quitting))
	{
		hold(l);
		const int stop = one_in(rng) == 0 ? long_stop_ms(rng) : stop_ms(rng);
		const bool quit = m_quit.wait_for(l, std::chrono::milliseconds(stop), quitting);
		release(l);
		if (quit)
			break;
	}
}

// The slow loop and stall mode share one count, and only the step from 0 to 1 sends SIGSTOP. With
// slow hold (1), key hold (2) and slow release (1), the process stays stopped; go_on then brings
// it to 0 and SIGCONT. No signal goes out once the process is collected, because its pid may be
// reused.
void process::hold(std::unique_lock<std::mutex> &)
{
	if (m_holds++ == 0 && m_status < 0)
		kill(m_pid, SIGSTOP);
}

void process::release(std::unique_lock<std::mutex> &)
{
	if (--m_holds == 0 && m_status < 0)
		kill(m_pid, SIGCONT);
}

// The status is taken once with WNOHANG and kept: an exit with 3 gives 3, and SIGKILL (9) gives
// 137.
bool process::collect(int &status)
{
	int st = 0;
	if (m_status < 0 && waitpid(m_pid, &st, WNOHANG) == m_pid)
		m_status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
	status = m_status;
	return m_status >= 0;
}

void process::hold_for_key()
{
	std::unique_lock<std::mutex> l(m_lock);
	// m_stall_held keeps repeated keys without a wait between them to a single hold.
	if (!m_stall || m_stall_held || m_status >= 0)
		return;
	m_stall_held = true;
	hold(l);
	// stopped for certain before the key goes out, so it waits for the same poll as any key after it (an
	// exit is left for wait_exit to collect)
	siginfo_t info{};
	// WNOWAIT waits until the child has stopped or ended without reaping it, so collect can still
	// read the exit later.
	waitid(P_PID, id_t(m_pid), &info, WSTOPPED | WEXITED | WNOWAIT);
}

void process::go_on()
{
	std::unique_lock<std::mutex> l(m_lock);
	// Only the stall hold is released; holds taken by the slow loop remain.
	if (m_stall_held)
		m_stall_held = false, release(l);
}

int process::wait_exit(double seconds)
{
	// A process stopped for a key must run again, or it could never exit; with seconds of 0 this
	// checks exactly once.
	go_on();
	const auto end = clock_type::now() + std::chrono::duration<double>(seconds);
	for (;;)
	{
		int status;
		{
			// The lock is held only around collect, so the slow loop can stop and continue the
			// process during the 20 ms pauses.
			std::lock_guard<std::mutex> l(m_lock);
			if (collect(status))
				return status;
		}
		if (clock_type::now() >= end)
			return -1;
		pause_ms(20);
	}
}

int process::finish(double seconds)
{
	// Only finish scales its limit; the waits inside end use fixed limits.
	const int status = wait_exit(seconds * m_time_scale);
	if (status < 0)
		end();
	return status;
}

// Stops the slow loop and drops every hold first, so the process is running when SIGTERM arrives.
// It then allows 5 s after SIGTERM and 60 s after SIGKILL, and signals only under the lock after
// collect has shown the process is not yet reaped.
void process::end()
{
	// a stopped process holds a SIGTERM until it goes on: let it go on for good first
	{
		std::lock_guard<std::mutex> l(m_lock);
		m_quitting = true;
	}
	m_quit.notify_all();
	if (m_slow.joinable())
		m_slow.join();
	go_on();
	for (const int sig : { SIGTERM, SIGKILL })
	{
		{
			std::lock_guard<std::mutex> l(m_lock);
			int status;
			if (collect(status))
				return;
			kill(m_pid, sig);
		}
		if (wait_exit(sig == SIGTERM ? 5 : 60) >= 0)
			return;
	}
}

std::string program_path()
{
	// another build of the program (a Release one, say) may stand in
	const char *other = std::getenv("ZV_E2E_PROGRAM");
	// The override counts only when it is non-empty; otherwise the built-in path is used.
	return other && *other ? other : ZV_PROGRAM_PATH;
}

// With -displayfd, Xvfb picks a free display and writes its number and a newline to the inherited
// write end of the pipe.
xvfb::xvfb(int width, int height, const std::vector<std::string> &extra)
{
	int fds[2];
	if (pipe(fds) != 0)
		throw std::runtime_error("xvfb: no pipe");
	const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
	std::vector<std::string> argv = { "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten",
		"tcp", "-noreset" };
	argv.insert(argv.end(), extra.begin(), extra.end());
	// If this constructor throws later, the member m_server is destroyed during unwinding, which
	// ends the server.
	m_server = std::make_unique<process>(spawn(argv, base_env()), false);
	// With the parent's write end closed, read returns 0 as soon as the server dies, ending the
	// wait early.
	close(fds[1]);
	std::string number;
	char c;
	const auto end = clock_type::now() + std::chrono::seconds(20);
	// Non-blocking reads with 10 ms pauses let the 20 s limit hold even when the server writes
	// nothing.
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
		throw std::runtime_error("xvfb did not start");
	m_display = ":" + number;
}

window_watch::window_watch(const xvfb &x)
{
	auto *d = XOpenDisplay(x.display().c_str());
	if (!d)
		throw std::runtime_error("cannot open display " + x.display());
	// Substructure events on the root report each top-level window's map and destroy; XSync makes
	// the selection take effect before the constructor returns.
	XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
	XSync(d, False);
	m_dpy = d;
}

window_watch::~window_watch() { XCloseDisplay(static_cast<Display *>(m_dpy)); }

// Drains the queued events and counts a destroyed window only when its map was seen after
// construction.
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
		// "zv" and "vi2" use the T-unit sets; any other name uses the W-unit sets, as zv3 when it
		// is "zv3" and as rov3 otherwise.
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

namespace {

pid_t start_program(const xvfb &x, const program_folder &folder, const std::vector<std::string> &env,
	const std::string &log_path, const std::vector<std::string> &launcher)
{
	std::vector<std::string> e = base_env();
	e.push_back("DISPLAY=" + x.display());
	// The caller's entries come after DISPLAY and the base environment.
	e.insert(e.end(), env.begin(), env.end());
	// The launcher's words go first, so its first word is what spawn looks up and runs, with the
	// program path as an argument.
	std::vector<std::string> argv = launcher;
	argv.push_back(folder / "zv_velkor");
	return spawn(argv, e, folder.path(), log_path);
}

} // namespace

program_run::program_run(const xvfb &x, const program_folder &folder, const std::vector<std::string> &env,
	const std::string &log_path, const std::vector<std::string> &launcher)
	: m_x(x), m_process(start_program(x, folder, env, log_path, launcher), true)
{
	// The handler is process-wide and covers every Display the harness opens.
	XSetErrorHandler(ignore_x_errors);
	m_dpy = XOpenDisplay(x.display().c_str());
	if (!m_dpy)
		throw std::runtime_error("cannot open display " + x.display());
}

program_run::~program_run()
{
	m_process.end();
	if (m_dpy)
		XCloseDisplay(static_cast<Display *>(m_dpy));
}

bool program_run::running() { return m_process.running(); }

bool program_run::wait_window(double seconds)
{
	auto *d = static_cast<Display *>(m_dpy);
	const auto end = clock_type::now() + std::chrono::duration<double>(seconds * m_process.time_scale());
	while (clock_type::now() < end && running())
	{
		// Once a window appears, it polls captures until the picture is no longer one flat colour
		// (the first frame) or the capture fails; a failure means the window vanished, so the
		// search begins again.
		if ((m_window = find_program_window(d)))
		{
			// Focus now (each key focuses it again), and wait for a first picture: the program runs its loop
			// and reads the keys that follow from its queue, however late it gets to them.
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
				return true;
		}
		pause_ms(50);
	}
	return false;
}

std::string program_run::title()
{
	// Asking for the title lets a process stopped for a key go on, as asking the harness anything
	// else does.
	m_process.go_on();
	return window_name(static_cast<Display *>(m_dpy), m_window);
}

bool program_run::wait_title(const std::string &prefix, double seconds)
{
	return wait_until([&] { return title().rfind(prefix, 0) == 0; }, seconds);
}

bool program_run::wait_title_part(const std::string &part, double seconds)
{
	return wait_until([&] { return title().find(part) != std::string::npos; }, seconds);
}

// holds() is asked before the first pause, and the wait gives false early when the program ends.
bool program_run::wait_until(const std::function<bool()> &holds, double seconds)
{
	const auto end = clock_type::now() + std::chrono::duration<double>(seconds * m_process.time_scale());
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
	// An empty capture never passes; p keeps the last capture even when the wait times out.
	const bool seen = wait_until([&] { return !(p = grab()).pixels.empty() && shows(p); }, seconds);
	if (last)
		*last = std::move(p);
	return seen;
}

// The baseline is taken before the wait, and each capture that differs from it counts one change
// and becomes the new baseline. Several frames drawn between two polls count as one, and n <= 0
// passes at the first capture.
bool program_run::wait_changes(int n, double seconds)
{
	std::vector<u32> last = grab().pixels;
	return wait_picture(
		[&](const picture &p) {
			if (p.pixels != last)
				n--, last = p.pixels;
			return n <= 0;
		},
		nullptr, seconds);
}

std::pair<int, int> program_run::window_size()
{
	m_process.go_on();
	XWindowAttributes at{};
	XGetWindowAttributes(static_cast<Display *>(m_dpy), m_window, &at);
	return { at.width, at.height };
}

void program_run::send_key(const std::string &action, const std::string &name)
{
	// A name with a space would let xdotool send several keys at once, which would land in one
	// poll.
	if (name.empty() || name.find(' ') != std::string::npos)
		throw std::invalid_argument("one key at a time, then a wait for what it does: \"" + name + "\"");
	m_process.hold_for_key();
	auto *d = static_cast<Display *>(m_dpy);
	XSetInputFocus(d, m_window, RevertToParent, CurrentTime);
	XSync(d, False);
	std::vector<std::string> env = base_env();
	env.push_back("DISPLAY=" + m_x.display());
	// xdotool is not held back and gets an unscaled 60 s limit; the temporary process is ended
	// when the statement finishes.
	process(spawn({ "xdotool", action, name }, env), false).wait_exit(60);
}

void program_run::key(const std::string &name) { send_key("key", name); }

void program_run::key_down(const std::string &name) { send_key("keydown", name); }

void program_run::key_up(const std::string &name) { send_key("keyup", name); }

std::vector<u32> program_run::capture(int &width, int &height)
{
	m_process.go_on();
	auto *d = static_cast<Display *>(m_dpy);
	std::tie(width, height) = window_size();
	std::vector<u32> out;
	if (width <= 0 || height <= 0)
		return out;
	// XGetImage returns null when the window is gone; the resulting X error is ignored by the
	// handler.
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
	// libpng jumps back here on a write error, and the structures and file are released.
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
	// The result of fclose reports whether the final flush succeeded.
	return std::fclose(f) == 0;
}

void program_run::request_close()
{
	m_process.go_on();
	auto *d = static_cast<Display *>(m_dpy);
	XEvent ev{};
	ev.xclient.type = ClientMessage;
	ev.xclient.window = m_window;
	ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
	ev.xclient.format = 32;
	ev.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
	ev.xclient.data.l[1] = CurrentTime;
	// The close message goes straight to the window with an empty event mask, which delivers it to
	// the client that created the window.
	XSendEvent(d, m_window, False, NoEventMask, &ev);
	XFlush(d);
}

int program_run::wait_exit(double seconds) { return m_process.finish(seconds); }

double tone_power(const std::vector<float> &samples, double hz, double rate)
{
	// Blocks of a tenth of a second under a Hann window: a band some 20 Hz wide, so a tone a fraction of a
	// hertz off its nominal pitch (a chip divides its clock) measures the same whatever the recording's length.
	const size_t block = size_t(rate / 10);
	// This is the Goertzel recurrence coefficient. At 48 kHz, block is 4800 samples; samples past
	// the last whole block are ignored, and fewer than one block gives 0.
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
		// s1² + s2² − k·s1·s2 is the squared magnitude at hz, divided by block². With the Hann
		// window's gain of one half, a full-scale sine at hz measures about 1/16.
		sum += (s1 * s1 + s2 * s2 - k * s1 * s2) / double(block * block);
	}
	return blocks ? sum / double(blocks) : 0.0;
}

std::vector<float> read_f32(const std::string &path) { return growing_f32(path).read(); }

const std::vector<float> &growing_f32::read()
{
	std::FILE *f = std::fopen(m_path.c_str(), "rb");
	if (!f)
		return m_samples;
	// from the first sample not yet read whole
	if (std::fseek(f, long(m_samples.size() * sizeof(float)), SEEK_SET) == 0)
	{
		float buf[4096];
		size_t n;
		while ((n = std::fread(buf, sizeof(float), 4096, f)) > 0)
			m_samples.insert(m_samples.end(), buf, buf + n);
	}
	std::fclose(f);
	return m_samples;
}

// Each pass takes a run of zeros and then the non-zero value after it. With min_run 64, [1, 0×3,
// 2] is kept whole, while [1, 0×100, 2] becomes [1, 2]. Negative zero counts as zero.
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
