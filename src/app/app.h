// The front end's one object: settings, window and presenters, audio output, controllers, the game catalog,
// the running machine, the online-play object, the screen state, the navigation flags and the timed message.
#pragma once

#include "app/config.h"
#include "app/gl_present.h"
#include "app/language.h"
#include "app/netplay.h"
#include "board/machine.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <system_error>
#include <vector>

struct canvas;
class game_catalog;
struct game_info;

// The screens the main loop runs.
enum app_screen : int
{
	screen_menu,
	screen_net_menu,
	screen_lobby,
	screen_game,
	screen_about,
};

// What the front end takes from the host system. The program uses SDL's and the operating system's;
// tests put in a clock that moves when asked, an audio queue that records, a keyboard they hold down,
// events they push and machines of their own.
class app_system
{
public:
	virtual ~app_system() = default;

	// clock and sleep: a monotonic nanosecond clock, and SDL's millisecond ticks for timed texts
	virtual u64 now_ns() = 0;
	virtual void sleep_ns(u64 ns) = 0;
	virtual u32 ticks_ms() = 0;

	// audio sink: the device's queue in bytes
	virtual u32 queued_audio(SDL_AudioDeviceID dev) = 0;
	virtual void queue_audio(SDL_AudioDeviceID dev, const float *samples, size_t count) = 0;
	virtual void clear_audio(SDL_AudioDeviceID dev) = 0;

	// events, key state and controllers
	virtual bool poll_event(SDL_Event &ev) = 0;
	virtual const u8 *key_state(int &count) = 0;
	virtual std::string clipboard_text() = 0;
	virtual SDL_GameController *open_controller(int device_index) = 0;
	virtual void close_controller(SDL_GameController *c) = 0;
	virtual SDL_JoystickID controller_id(SDL_GameController *c) = 0;
	virtual bool controller_button(SDL_GameController *c, SDL_GameControllerButton b) = 0;
	virtual int controller_axis(SDL_GameController *c, SDL_GameControllerAxis a) = 0;

	// the window and the error box: SDL's, or a test's that fails or records
	virtual SDL_Window *create_window(const char *title, int x, int y, int w, int h, u32 flags) = 0;
	virtual void error_box(const std::string &text) = 0;

	// machine factory: the catalog's answers, or a test's own machines
	virtual bool game_available(game_catalog &catalog, const game_info &info, std::string &reason) = 0;
	virtual std::unique_ptr<arcade_machine> create_machine(game_catalog &catalog, const game_info &info,
		std::string &reason) = 0;
};

// SDL's system: the one the program runs on.
std::unique_ptr<app_system> make_sdl_system();

// The frame period for a screen refresh rate: rates outside 30..120 Hz are paced at 60 Hz.
u64 frame_period_ns(double hz);

// Whether the configured language (-1 automatic, 0 Spanish, 1 English) is English, given the system's
// preferred locales (null when there is no list): automatic is Spanish only for a first locale in "es".
bool english_for(int language, const SDL_Locale *locales);

// The error box titled "Zarvek Velkor"; when it cannot be shown the text goes to stderr.
void show_error(const std::string &text);

// Why a file could not be read or written, in the language in force.
std::string file_error_text(const std::error_code &why);

// How long the menus show that a file could not be saved.
constexpr u32 SAVE_FAILURE_MS = 6000;

// One output sample: the volume and the output gain applied, kept in -1..1, NaN silenced.
float output_sample(float s, float volume);

struct app
{
	std::string base_dir;
	std::string ini_path;
	config cfg;
	SDL_Window *window = nullptr;
	SDL_Renderer *renderer = nullptr;
	SDL_Texture *texture = nullptr;
	gl_presenter gl;
	int tex_w = 0, tex_h = 0;
	bool tex_smooth = false; // the 2D presenter's texture was made with the smooth filter
	SDL_AudioDeviceID audio_dev = 0;
	std::vector<SDL_GameController *> controllers;
	std::unique_ptr<game_catalog> catalog;
	std::unique_ptr<arcade_machine> machine;
	app_screen screen = screen_menu;
	int game_index = -1;
	int menu_row = 0;
	bool quit = false;
	bool paused = false;
	bool show_help = false;
	bool test_switch = false;
	bool screenshot_pending = false;
	std::string msg;
	u32 msg_until = 0;
	std::vector<bool> available;
	std::vector<std::string> reasons;
	bool nav_up = false, nav_down = false, nav_left = false, nav_right = false;
	bool nav_enter = false, nav_back = false, nav_online = false;
	std::vector<float> audio_buf;
	netplay net;
	int net_row = 0;
	bool typing = false;
	std::string typed;
	bool online = false;
	std::vector<std::string> local_ips;

	// beyond the record: the host system, the frame clock, and how the running game was started
	std::unique_ptr<app_system> sys = make_sdl_system();
	u64 next_frame_ns = 0;   // the frame clock's target, monotonic nanoseconds
	bool joined_game = false; // the running game was joined as an online client: its NVRAM file is not ours
	// Files that were there but could not be read are never written over in this run: what they hold stays
	// the user's, even though the program could not use it.
	bool ini_unreadable = false;
	bool nv_unreadable = false; // the running game's NVRAM file

	app();
	~app();
	app(const app &) = delete;
	app &operator=(const app &) = delete;

	// start-up, main loop and exit (app.cpp)
	int run();
	bool startup();      // steps after SDL is up: folder, settings, language, catalog, window, audio, games
	void read_settings(); // the settings file into cfg; a missing one is written with the defaults
	bool pass();         // one pass of the main loop; false once the program is to end
	void pace_game(bool ran);
	void shutdown();     // the exit sequence, SDL_Quit aside
	void choose_language();
	void message(const std::string &text, u32 duration_ms);
	// Writes the settings file; a failure is logged and its text returned (empty when saved).
	std::string save_settings();

	// what a failed save tells the player: the file by its path in the program folder, and why
	std::string shown_path(const std::string &path) const;
	std::string save_failure(const std::string &path, const std::error_code &why) const;

	// game play, audio and NVRAM files (play.cpp)
	bool start_game(int index, bool from_network);
	void stop_game();
	bool game_frame();
	void sound_step();
	std::string nv_path(const game_info &info) const;
	void save_nvram(const game_info &info);
	void refresh_availability();

	// input (input.cpp)
	void poll_events();
	cabinet_inputs gather_inputs();
	void hot_key(const SDL_KeyboardEvent &key);
	void typing_key(const SDL_KeyboardEvent &key);
	void controller_press(SDL_GameControllerButton button);

	// screens of the game menu, about page, overlay, window and presenters, screenshots
	void menu_frame();
	void about_frame();
	void draw_background(canvas &c);
	void draw_overlay(canvas &c);
	void open_window();
	void present(const u32 *pixels, int w, int h, bool is_game);
	void save_screenshot(const u32 *pixels, int w, int h);
	float aspect_value() const;

	// online screens
	void net_menu_frame();
	void net_lobby_frame();
};
