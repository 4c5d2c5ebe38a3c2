// The real program under a virtual X display, driven as a player drives it: a scratch program folder with
// the program, a synthetic ROM set and the ROM table file; keys through xdotool; the window read back as a
// PNG; a close request; the exit code and the files it left. Every process started here is ended here.
//
// The program takes one navigation flag per event poll: two keys that land in one poll (behind a slow frame)
// are one press. So keys go one at a time, and a key that changes the screen is followed by a wait for the
// screen it leads to (its title, or a picture that shows it) before the next key is sent.
// Two modes make the faults of a loaded machine show every time (process below): ZV_E2E_STALL=1 and
// ZV_E2E_SLOW=1.
#pragma once

#include "support/romset_files.h"

#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace e2e {

// The program under test, held back the way a loaded machine holds it back, so that a test which counts
// frames, samples or moves after waiting for something else, or after a fixed sleep, fails every time.
// - ZV_E2E_STALL=1: every key finds the program stopped (SIGSTOP), and it stays so until the test next asks
//   the harness anything else: keys sent without a wait for the screen they lead to then land in one poll.
// - ZV_E2E_SLOW=1: the program runs slowly and unevenly, stopped and continued at short random intervals
//   (ZV_E2E_SLOW_SEED picks the intervals; the seed in use is printed); the harness's time limits grow.
// The two combine. Every signal goes to the process while it is certainly not yet collected.
class process
{
public:
	// held_back: the program under test, which the modes hold back (a helper such as Xvfb runs as it is)
	process(pid_t pid, bool held_back);
	// ends the process when it still runs (SIGTERM, then SIGKILL) and collects it
	~process();
	process(const process &) = delete;
	process &operator=(const process &) = delete;

	// In stall mode, stops the process for certain before a key goes out; it stays stopped until go_on.
	void hold_for_key();
	// Lets a process held for a key go on.
	void go_on();
	// The exit code (128 + the signal when a signal ended it) once the process has ended, waiting at most
	// seconds; -1 while it runs.
	int wait_exit(double seconds);
	bool running() { return wait_exit(0) < 0; }
	// The exit code when the process ends within seconds (times time_scale); otherwise ends it and gives -1.
	int finish(double seconds);
	// What the time limits of waits on the process are multiplied by: the slow mode runs it about a tenth
	// of the time.
	double time_scale() const { return m_time_scale; }
	// SIGTERM, then SIGKILL after a while; collects the process.
	void end();

private:
	void slow_loop(unsigned seed);
	// one more or one fewer reason to keep the process stopped; signals it when the count leaves or reaches 0
	void hold(std::unique_lock<std::mutex> &);
	void release(std::unique_lock<std::mutex> &);
	// collects the process when it has ended; call with m_lock held
	bool collect(int &status);

	pid_t m_pid;
	double m_time_scale = 1;
	int m_status = -1;
	std::mutex m_lock;
	std::condition_variable m_quit;
	bool m_stall = false, m_stall_held = false, m_quitting = false;
	int m_holds = 0;
	std::thread m_slow;
};

// Starts argv[0] (looked up on the search path) with exactly env, in cwd when given, its standard error going
// to stderr_path when given.
pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, const std::string &cwd = {},
	const std::string &stderr_path = {});

// Our environment without what would steer the program's language, display or SDL drivers.
std::vector<std::string> base_env();

// The built program (zv_velkor of the same build as the tests).
std::string program_path();

// An Xvfb server on a display number it picked itself; stopped on destruction.
class xvfb
{
public:
	// extra: more server arguments, e.g. {"-extension", "GLX"} for a display without OpenGL.
	explicit xvfb(int width = 1600, int height = 1200, const std::vector<std::string> &extra = {});
	xvfb(const xvfb &) = delete;
	xvfb &operator=(const xvfb &) = delete;

	const std::string &display() const noexcept { return m_display; }

private:
	std::unique_ptr<process> m_server;
	std::string m_display;
};

// The display's top-level windows, watched from its construction on: which were shown and later destroyed.
class window_watch
{
public:
	explicit window_watch(const xvfb &x);
	~window_watch();
	window_watch(const window_watch &) = delete;
	window_watch &operator=(const window_watch &) = delete;

	// how many shown windows have been destroyed so far
	int shown_then_destroyed();

private:
	void *m_dpy = nullptr; // Display *
	std::vector<unsigned long> m_shown;
	int m_vanished = 0;
};

// A program folder: the executable, "roms" with the synthetic sets of the games asked for, the ROM table
// file, and optionally a settings file.
class program_folder
{
public:
	explicit program_folder(const std::vector<std::string> &games, const std::string &ini_text = {});

	const std::string &path() const noexcept { return m_dir.path(); }
	std::string operator/(const std::string &name) const { return m_dir / name; }

private:
	scoped_temp_dir m_dir;
};

// A capture of the window: 0xFFRRGGBB row after row; empty when it could not be read.
struct picture
{
	std::vector<u32> pixels;
	int width = 0, height = 0;
};

// One run of the program in a folder on a display.
class program_run
{
public:
	// env: extra NAME=value entries; the locale and SDL variables of the test's own environment are dropped.
	// log_path, when given, receives the program's standard error (SDL's log). launcher, when given, is the
	// command the program is started through (setpriv, say, to run it as another user).
	program_run(const xvfb &x, const program_folder &folder, const std::vector<std::string> &env = {},
		const std::string &log_path = {}, const std::vector<std::string> &launcher = {});
	~program_run();
	program_run(const program_run &) = delete;
	program_run &operator=(const program_run &) = delete;

	// Waits for the program's top-level window and its first picture; false after the timeout.
	bool wait_window(double seconds = 60);
	std::string title();
	// Waits until the title starts with prefix; false after the timeout.
	bool wait_title(const std::string &prefix, double seconds = 60);
	// Waits until the title contains part; false after the timeout.
	bool wait_title_part(const std::string &part, double seconds = 60);
	// Waits until holds() is true, asking again while the program runs; false after the timeout.
	bool wait_until(const std::function<bool()> &holds, double seconds = 60);
	// Waits until a capture of the window shows what shows() looks for; last, when given, keeps the last capture.
	bool wait_picture(const std::function<bool(const picture &)> &shows, picture *last = nullptr, double seconds = 60);
	// Waits until the window's picture has been seen to change n times from the call on. A change is a frame
	// the program drew, or the overlay drawing or taking away a message.
	bool wait_changes(int n, double seconds = 60);
	std::pair<int, int> window_size();
	// Focuses the window and taps one key (an xdotool key name, e.g. "Return", "Escape", "F1").
	void key(const std::string &name);
	// Presses or releases one key in the window, for holds longer than a tap.
	void key_down(const std::string &name);
	void key_up(const std::string &name);
	// The window's content, 0xFFRRGGBB row after row; empty when it cannot be read.
	std::vector<u32> capture(int &width, int &height);
	picture grab();
	// The window's content as a 24-bit PNG file.
	bool capture_png(const std::string &path);
	// The window manager's close request (WM_DELETE_WINDOW).
	void request_close();
	// The exit code, or -1 when the program has not ended within the time (it is then killed).
	int wait_exit(double seconds = 30);
	bool running();

private:
	void send_key(const std::string &action, const std::string &name);

	const xvfb &m_x;
	process m_process;
	unsigned long m_window = 0;
	void *m_dpy = nullptr; // Display *
};

// Power of a frequency in mono samples at a rate, averaged over short windowed blocks (about a 20 Hz band).
double tone_power(const std::vector<float> &samples, double hz, double rate = 48000);

// Reads a raw 32-bit float file (as SDL's disk audio driver writes it).
std::vector<float> read_f32(const std::string &path);

// A raw 32-bit float file that a running program writes, read as it grows.
class growing_f32
{
public:
	explicit growing_f32(std::string path) : m_path(std::move(path)) {}
	// every whole sample written so far
	const std::vector<float> &read();

private:
	std::string m_path;
	std::vector<float> m_samples;
};

// The stream the program queued, without the silence the device played while the queue was empty: runs of
// at least min_run exact zeros (no tone sits at exactly zero that long).
std::vector<float> without_underruns(const std::vector<float> &played, size_t min_run = 64);

} // namespace e2e
