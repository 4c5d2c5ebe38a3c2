// A host system for the front end without a window: a clock that moves only when slept or told, an audio
// queue that records what it was given, a keyboard held down by the test, events pushed by the test, and
// machines made by the test.
#pragma once

#include "app/app.h"
#include "app/romload.h"

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <vector>

// A machine that counts its frames and hands out the samples and the NVRAM image the test sets.
class fake_machine : public arcade_machine
{
public:
	// Rate returned by refresh_hz, which the app turns into the frame period; the pacing tests set
	// 60.0 or keep this default.
	double hz = 54.70684;
	// Counts run_frame calls and is also the whole of state_hash, so two fakes that ran the same
	// number of frames hash alike.
	int frames = 0;
	// Counts reset calls; starting a game is expected to reset the machine exactly once.
	int resets = 0;
	cabinet_inputs last_inputs;
	dip_settings dips;
	// Appended whole to the caller's buffer by every take_audio call, so one frame yields exactly
	// these samples.
	std::vector<float> samples_per_frame;
	// 16384 zero bytes, returned by value from nvram(); run_frame overwrites byte 0, so a saved
	// image shows how many frames ran, e.g. 3 frames give saved[0] == 3.
	std::vector<u8> cmos = std::vector<u8>(16384, 0);
	// One colour over 400 by 254 pixels, matching width() and height(), so frame() always points
	// at a full picture.
	std::vector<u32> picture = std::vector<u32>(400 * 254, 0xFF102030u);

	void reset() override { resets++; }
	void run_frame() override
	{
		frames++;
		// The count is truncated to a byte, so byte 0 wraps to 0 after 256 frames.
		cmos[0] = u8(frames);
	}
	int width() const override { return 400; }
	int height() const override { return 254; }
	const u32 *frame() const override { return picture.data(); }
	double refresh_hz() const override { return hz; }
	void set_inputs(const cabinet_inputs &in) override { last_inputs = in; }
	void set_dips(const dip_settings &d) override { dips = d; }
	void take_audio(std::vector<float> &out) override
	{
		// Appends without clearing out, so the caller decides when its buffer is emptied.
		out.insert(out.end(), samples_per_frame.begin(), samples_per_frame.end());
	}
	std::vector<u8> nvram() const override { return cmos; }
	void set_nvram(const std::vector<u8> &image) override
	{
		// Copies the smaller of the two sizes rounded down to an even count: a 5-byte image fills
		// bytes 0 to 3, a larger one stops at 16384, and bytes past the copy keep their old
		// values.
		std::copy_n(image.begin(), std::min(image.size(), cmos.size()) & ~size_t(1), cmos.begin());
	}
	u32 state_hash() const override { return u32(frames); }
};

// Each host call is answered from a public field that the test sets beforehand or reads
// afterwards, and the helpers at the end queue SDL events for poll_event to hand out in order.
class fake_system : public app_system
{
public:
	// Starts at one second and moves only through sleep_ns or the test.
	u64 now = 1'000'000'000;
	// Every sleep request in call order, so a test can check both whether the loop slept and for
	// how long.
	std::vector<u64> sleeps;
	// Fixed millisecond time; message deadlines are checked as ticks plus a duration.
	u32 ticks = 1000;

	// What queued_audio reports; the play test finds that 23999 lets a block through and 24000
	// holds it back.
	u32 queued_bytes = 0;
	// One entry per queue_audio call, holding a copy of that call's samples.
	std::vector<std::vector<float>> blocks;
	int clears = 0;

	std::deque<SDL_Event> events;
	// Indexed by scancode; a nonzero entry reads as held.
	std::vector<u8> keys = std::vector<u8>(SDL_NUM_SCANCODES, 0);
	std::string clipboard;
	// Filled by open_controller; controller_id and the two maps below use operator[], so a handle
	// they don't know reads as 0 or false and adds an entry.
	std::map<SDL_GameController *, SDL_JoystickID> ids;
	std::set<SDL_GameController *> closed;
	std::map<std::pair<SDL_GameController *, int>, bool> buttons;
	std::map<std::pair<SDL_GameController *, int>, int> axes;

	// Answers rotate through this list, one entry per game_available call.
	std::vector<bool> availability = { true, true, true, true };
	// Builds each machine; a factory that returns null makes create_machine fail with create_error
	// as the reason.
	std::function<std::unique_ptr<arcade_machine>()> factory = [] { return std::make_unique<fake_machine>(); };
	std::string create_error = "missing zv.u1";

	// window creation: SDL's own, or a failure with this text as SDL's error; every request and error box
	std::string window_error;
	std::vector<u32> window_flags;
	std::vector<std::string> error_boxes;

	u64 now_ns() override { return now; }
	void sleep_ns(u64 ns) override
	{
		sleeps.push_back(ns);
		// The clock moves forward by exactly the requested time, so pacing results can be
		// predicted to the nanosecond.
		now += ns;
	}
	u32 ticks_ms() override { return ticks; }

	u32 queued_audio(SDL_AudioDeviceID) override { return queued_bytes; }
	void queue_audio(SDL_AudioDeviceID, const float *s, size_t n) override { blocks.emplace_back(s, s + n); }
	void clear_audio(SDL_AudioDeviceID) override { clears++; }

	bool poll_event(SDL_Event &ev) override
	{
		if (events.empty())
			return false;
		ev = events.front();
		events.pop_front();
		return true;
	}
	const u8 *key_state(int &count) override
	{
		count = int(keys.size());
		return keys.data();
	}
	std::string clipboard_text() override { return clipboard; }
	SDL_GameController *open_controller(int device_index) override
	{
		// A handle made from the index (0 gives 0x1000, 1 gives 0x1010); this fake uses it only as
		// a map key and for comparison.
		auto *c = reinterpret_cast<SDL_GameController *>(uintptr_t(0x1000 + 16 * device_index));
		// Joystick ids are 100 plus the device index, so a removal with 999 matches none of them.
		ids[c] = 100 + device_index;
		return c;
	}
	void close_controller(SDL_GameController *c) override { closed.insert(c); }
	SDL_JoystickID controller_id(SDL_GameController *c) override { return ids[c]; }
	bool controller_button(SDL_GameController *c, SDL_GameControllerButton b) override { return buttons[{ c, b }]; }
	int controller_axis(SDL_GameController *c, SDL_GameControllerAxis a) override { return axes[{ c, a }]; }

	SDL_Window *create_window(const char *title, int x, int y, int w, int h, u32 flags) override
	{
		window_flags.push_back(flags);
		// With no error text set, the real SDL window is created.
		if (window_error.empty())
			return SDL_CreateWindow(title, x, y, w, h, flags);
		// Passing the text through "%s" keeps any percent sign in it from being read as a format.
		SDL_SetError("%s", window_error.c_str());
		return nullptr;
	}
	void error_box(const std::string &text) override { error_boxes.push_back(text); }

	bool game_available(game_catalog &, const game_info &, std::string &reason) override
	{
		// game_row keeps counting across refreshes, so a second refresh carries on in the list
		// where the first stopped.
		const bool ok = availability.at(game_row++ % availability.size());
		if (!ok)
			reason = "Copy the set";
		return ok;
	}
	std::unique_ptr<arcade_machine> create_machine(game_catalog &, const game_info &, std::string &reason) override
	{
		auto m = factory();
		// The reason is set only on failure; on success it keeps the caller's value.
		if (!m)
			reason = create_error;
		return m;
	}

	// events
	void key(SDL_Keycode sym, u16 mod = KMOD_NONE, bool repeat = false)
	{
		// Zero-initialised so that fields the helper doesn't set read as 0.
		SDL_Event ev{};
		ev.type = SDL_KEYDOWN;
		ev.key.keysym.sym = sym;
		ev.key.keysym.mod = mod;
		ev.key.repeat = repeat ? 1 : 0;
		events.push_back(ev);
	}
	void text(const char *t)
	{
		SDL_Event ev{};
		ev.type = SDL_TEXTINPUT;
		// Truncated to the event's text buffer and always terminated.
		SDL_strlcpy(ev.text.text, t, sizeof ev.text.text);
		events.push_back(ev);
	}
	void pad_button(SDL_GameControllerButton b)
	{
		SDL_Event ev{};
		ev.type = SDL_CONTROLLERBUTTONDOWN;
		ev.cbutton.button = u8(b);
		events.push_back(ev);
	}
	void pad_added(int index)
	{
		SDL_Event ev{};
		ev.type = SDL_CONTROLLERDEVICEADDED;
		// An added device carries its device index, while a removed one carries the joystick id
		// (100 plus that index here).
		ev.cdevice.which = index;
		events.push_back(ev);
	}
	void pad_removed(SDL_JoystickID id)
	{
		SDL_Event ev{};
		ev.type = SDL_CONTROLLERDEVICEREMOVED;
		ev.cdevice.which = id;
		events.push_back(ev);
	}
	void quit()
	{
		SDL_Event ev{};
		ev.type = SDL_QUIT;
		events.push_back(ev);
	}

private:
	size_t game_row = 0;
};

// An app on a fake system in a scratch program folder.
struct headless_app
{
	std::unique_ptr<app> a = std::make_unique<app>();
	fake_system *sys;

	explicit headless_app(const std::string &base = ".")
	{
		auto s = std::make_unique<fake_system>();
		// The raw pointer is taken before ownership moves into the app, and it stays valid for as
		// long as a owns the system.
		sys = s.get();
		a->sys = std::move(s);
		a->base_dir = base;
		// A nonzero device, so audio is queued unless a test sets it back to 0.
		a->audio_dev = 1;
		a->catalog = std::make_unique<game_catalog>(base);
	}
	app *operator->() { return a.get(); }
	// Valid only while the app's machine is a fake_machine, which holds for the default factory
	// and for machines the tests install.
	fake_machine &machine() { return static_cast<fake_machine &>(*a->machine); }
};
