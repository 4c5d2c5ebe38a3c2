// Start-up, the main loop over the screens, frame pacing and the exit sequence.
#include "app/app.h"

#include "app/files.h"
#include "app/games.h"
#include "app/romload.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

namespace {

constexpr u64 SECOND_NS = 1'000'000'000;
constexpr u64 DEFAULT_PERIOD_NS = 16'666'666; // 60 Hz
constexpr u64 GIVE_UP_LATE_NS = 100'000'000;  // more than this behind: drop the lost time
// How long pace_game waits when an online frame did not run.
constexpr u64 NET_WAIT_NS = 1'000'000;

// Forwards each app_system call to SDL or the standard library; tests put in their own system
// instead.
class sdl_system final : public app_system
{
public:
	u64 now_ns() override
	{
		return u64(std::chrono::duration_cast<std::chrono::nanoseconds>(
			std::chrono::steady_clock::now().time_since_epoch()).count());
	}
	// sleep_for resumes after a signal for the time that was left
	void sleep_ns(u64 ns) override { std::this_thread::sleep_for(std::chrono::nanoseconds(ns)); }
	u32 ticks_ms() override { return SDL_GetTicks(); }

	u32 queued_audio(SDL_AudioDeviceID dev) override { return SDL_GetQueuedAudioSize(dev); }
	void queue_audio(SDL_AudioDeviceID dev, const float *samples, size_t count) override
	{
		// count is in samples, but SDL takes bytes, hence the multiplication by sizeof(float).
		SDL_QueueAudio(dev, samples, u32(count * sizeof(float)));
	}
	void clear_audio(SDL_AudioDeviceID dev) override
	{
		// Device 0 means no audio device was opened, which startup leaves when the open fails.
		if (dev != 0)
			SDL_ClearQueuedAudio(dev);
	}

	bool poll_event(SDL_Event &ev) override { return SDL_PollEvent(&ev) != 0; }
	const u8 *key_state(int &count) override { return SDL_GetKeyboardState(&count); }
	std::string clipboard_text() override
	{
		// SDL allocates the returned text, which must be freed with SDL_free; a null result
		// becomes an empty string.
		char *text = SDL_GetClipboardText();
		std::string s = text ? text : "";
		SDL_free(text);
		return s;
	}
	SDL_GameController *open_controller(int device_index) override { return SDL_GameControllerOpen(device_index); }
	void close_controller(SDL_GameController *c) override { SDL_GameControllerClose(c); }
	SDL_JoystickID controller_id(SDL_GameController *c) override
	{
		return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
	}
	bool controller_button(SDL_GameController *c, SDL_GameControllerButton b) override
	{
		return SDL_GameControllerGetButton(c, b) != 0;
	}
	int controller_axis(SDL_GameController *c, SDL_GameControllerAxis a) override
	{
		return SDL_GameControllerGetAxis(c, a);
	}

	SDL_Window *create_window(const char *title, int x, int y, int w, int h, u32 flags) override
	{
		return SDL_CreateWindow(title, x, y, w, h, flags);
	}
	void error_box(const std::string &text) override { show_error(text); }

	bool game_available(game_catalog &catalog, const game_info &info, std::string &reason) override
	{
		return catalog.available(info, reason);
	}
	std::unique_ptr<arcade_machine> create_machine(game_catalog &catalog, const game_info &info,
		std::string &reason) override
	{
		return catalog.create(info, reason);
	}
};

} // namespace

std::unique_ptr<app_system> make_sdl_system() { return std::make_unique<sdl_system>(); }

u64 frame_period_ns(double hz)
{
	// The negated range test also sends NaN to the default, since every comparison with NaN is
	// false; 59.94 Hz gives 16,683,350 ns.
	if (!(hz >= 30.0 && hz <= 120.0))
		return DEFAULT_PERIOD_NS;
	return u64(double(SECOND_NS) / hz);
}

bool english_for(int language, const SDL_Locale *locales)
{
	// An explicit 0 or 1 wins; any other value is automatic, and only the first locale is looked
	// at, so a null list or a null language gives English.
	if (language == 0 || language == 1)
		return language == 1;
	return !(locales && locales[0].language && std::string_view(locales[0].language) == "es");
}

app::app() = default;
app::~app() = default;

void app::message(const std::string &text, u32 duration_ms)
{
	msg = text;
	msg_until = sys->ticks_ms() + duration_ms;
}

void app::choose_language()
{
	// The explicit settings are handled here so the locale list is only fetched for automatic.
	if (cfg.language == 0 || cfg.language == 1)
	{
		g_lang_en = cfg.language == 1;
		return;
	}
	SDL_Locale *locales = SDL_GetPreferredLocales();
	g_lang_en = english_for(cfg.language, locales);
	SDL_free(locales);
}

void app::read_settings()
{
	// an existing file that cannot be read keeps its content: only a missing one is written anew
	switch (load_config(ini_path, cfg))
	{
	case config_read::read: break;
	case config_read::missing: save_settings(); break;
	// Setting this flag makes save_settings refuse to write, so the unreadable file keeps its
	// content.
	case config_read::unreadable: ini_unreadable = true; break;
	}
}

std::string app::save_settings()
{
	// Preset to unreadable so that when ini_unreadable skips the save, the message names that
	// reason.
	std::error_code why = file_errc::unreadable;
	if (!ini_unreadable && save_config(ini_path, cfg, &why))
		return {};
	const std::string text = save_failure(ini_path, why);
	SDL_Log("%s", text.c_str());
	return text;
}

std::string app::shown_path(const std::string &path) const
{
	// every path the program saves to is built on base_dir
	if (base_dir.empty() || path.compare(0, base_dir.size(), base_dir) != 0)
		return path;
	size_t from = base_dir.size();
	// Separators after base_dir are dropped: base "/opt/g" and path "/opt/g/zv_velkor.ini" give
	// "zv_velkor.ini".
	while (from < path.size() && (path[from] == '/' || path[from] == '\\'))
		from++;
	return path.substr(from);
}

std::string app::save_failure(const std::string &path, const std::error_code &why) const
{
	return tr("Could not save ", "No se pudo guardar ") + shown_path(path) + ": " + file_error_text(why);
}

std::string file_error_text(const std::error_code &why)
{
	struct reason
	{
		std::error_condition condition;
		const char *en, *es;
	};
	// Conditions in file_category, so codes from that category match these entries.
	const auto file_reason = [](file_errc e) { return std::error_condition(int(e), file_category()); };
	static const reason reasons[] = {
		{ std::errc::permission_denied, "Permission denied", "Permiso denegado" },
		{ std::errc::operation_not_permitted, "Permission denied", "Permiso denegado" },
		{ std::errc::no_space_on_device, "No space left on device", "No queda espacio en el disco" },
		{ std::errc::read_only_file_system, "Read-only file system", "Sistema de ficheros de solo lectura" },
		{ std::errc::not_a_directory, "Not a folder", "No es una carpeta" },
		{ std::errc::is_a_directory, "Is a folder", "Es una carpeta" },
		{ std::errc::no_such_file_or_directory, "No such file or folder", "No existe el fichero o la carpeta" },
		{ std::errc::file_too_large, "File too large", "Fichero demasiado grande" },
		{ std::errc::filename_too_long, "File name too long", "Nombre de fichero demasiado largo" },
		{ std::errc::io_error, "Input/output error", "Error de entrada/salida" },
#ifdef EDQUOT
		{ std::error_condition(EDQUOT, std::generic_category()), "Disk quota exceeded", "Cuota de disco superada" },
#endif
		{ file_reason(file_errc::not_a_file), "Not a regular file", "No es un fichero normal" },
		{ file_reason(file_errc::read_only), "Read-only file", "Fichero de solo lectura" },
		{ file_reason(file_errc::too_large), "File too large", "Fichero demasiado grande" },
		{ file_reason(file_errc::unreadable), "Unreadable file, left as it was", "Fichero ilegible, se deja como estaba" },
	};
	// The first match wins, and the comparison goes through category equivalence, so system codes
	// match the std::errc entries; an unmatched code falls back to the system's own message.
	for (const reason &r : reasons)
		if (why == r.condition)
			return tr(r.en, r.es);
	return why.message();
}

bool app::startup()
{
	if (char *base = SDL_GetBasePath())
	{
		base_dir = base;
		SDL_free(base);
	}
	else
		base_dir.assign(1, '.');
	ini_path = path_join(base_dir, "zv_velkor.ini");
	read_settings();
	choose_language();

	catalog = std::make_unique<game_catalog>(base_dir);
	open_window();
	SDL_StopTextInput();

	SDL_AudioSpec want{};
	want.freq = AUDIO_RATE;
	want.format = AUDIO_F32;
	want.channels = 1;
	want.samples = 1024;
	// A null callback puts the device in queue mode, fed through queue_audio.
	want.callback = nullptr;
	audio_dev = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
	// A failed open is not fatal: audio_dev stays 0, and the audio calls check for it.
	if (audio_dev != 0)
		SDL_PauseAudioDevice(audio_dev, 0);

	refresh_availability();
	menu_row = 0;
	// The menu starts on the first available game, or on row 0 when none is available.
	for (size_t i = 0; i < available.size(); i++)
		if (available[i])
		{
			menu_row = int(i);
			break;
		}
	next_frame_ns = sys->now_ns();
	return true;
}

bool app::pass()
{
	if (quit)
		return false;
	poll_events();
	if (quit)
		return false;
	switch (screen)
	{
	case screen_menu:
		menu_frame();
		// Screens other than the game restart the frame clock on every pass, so a game started
		// from them paces from now instead of catching up on time spent in menus.
		next_frame_ns = sys->now_ns();
		break;
	case screen_net_menu:
		net_menu_frame();
		next_frame_ns = sys->now_ns();
		break;
	case screen_lobby:
		net_lobby_frame();
		next_frame_ns = sys->now_ns();
		break;
	case screen_about:
		about_frame();
		next_frame_ns = sys->now_ns();
		break;
	case screen_game:
		pace_game(game_frame());
		break;
	default:
		// An unknown screen value falls back to the menu.
		screen = screen_menu;
		break;
	}
	return true;
}

void app::pace_game(bool ran)
{
	// game_frame may have stopped the game or left the screen.
	if (screen != screen_game || !machine)
		return;
	// Online with no frame run: wait a millisecond without moving the frame clock.
	if (online && !ran)
	{
		sys->sleep_ns(NET_WAIT_NS);
		return;
	}
	// The target moves one period per frame, so late frames run back to back until they catch up;
	// more than 100 ms behind, the lost time is dropped instead.
	next_frame_ns += frame_period_ns(machine->refresh_hz());
	const u64 now = sys->now_ns();
	if (now >= next_frame_ns)
	{
		if (now - next_frame_ns > GIVE_UP_LATE_NS)
			next_frame_ns = now;
		return;
	}
	// When the buffer holds more than input_delay + 1, there is no sleep, so the next pass runs at
	// once.
	if (online && net.buffered() > net.input_delay + 1)
		return;
	sys->sleep_ns(next_frame_ns - now);
}

void app::shutdown()
{
	// The teardown order keeps dependents first: the texture goes before its renderer, and the
	// presenters go before the window.
	if (screen == screen_game)
		stop_game();
	net.stop();
	save_settings();
	for (SDL_GameController *c : controllers)
		sys->close_controller(c);
	controllers.clear();
	if (audio_dev != 0)
		SDL_CloseAudioDevice(audio_dev);
	audio_dev = 0;
	if (texture)
		SDL_DestroyTexture(texture);
	texture = nullptr;
	gl.shutdown();
	if (renderer)
		SDL_DestroyRenderer(renderer);
	renderer = nullptr;
	if (window)
		SDL_DestroyWindow(window);
	window = nullptr;
}

int app::run()
{
	// The hint must be set before SDL_Init to take effect.
	SDL_SetHint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");
	if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER) != 0)
	{
		sys->error_box(SDL_GetError());
		return 1;
	}
	try
	{
		// startup reports failure only by throwing; its return value is always true.
		startup();
	}
	catch (const std::exception &e)
	{
		// nothing to play on (no window at all): say why instead of running on invisibly
		sys->error_box(e.what());
		SDL_Quit();
		return 1;
	}
	while (pass())
	{
	}
	shutdown();
	SDL_Quit();
	return 0;
}

void show_error(const std::string &text)
{
	// A nonzero return means the box could not be shown.
	if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Zarvek Velkor", text.c_str(), nullptr) != 0)
		std::fprintf(stderr, "Zarvek Velkor: %s\n", text.c_str());
}
