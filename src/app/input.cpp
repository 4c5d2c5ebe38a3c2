// Keyboard and controllers: the event poll with navigation flags, hot keys and the typed host address, and
// the held controls of one frame as the cabinet sees them.
#include "app/app.h"

#include <algorithm>
#include <cmath>

#include "app/overlay.h"

namespace {

// SDL axes run to about ±32767, so a stick or trigger past roughly a third of its travel counts as
// pressed.
constexpr int STICK_THRESHOLD = 12000;
// The cap applies to both typed and pasted characters.
constexpr size_t TYPED_MAX = 60;

// Indexed by cfg.aspect after F7 has clamped it into range.
const char *const aspect_en[ASPECT_COUNT] = { "4:3 (original)", "16:9 widescreen", "16:10 widescreen", "fill the window" };
const char *const aspect_es[ASPECT_COUNT] = { "4:3 (original)", "16:9 panoramico", "16:10 panoramico", "llenar la ventana" };


// Rounds to the nearest percent. 0.7f is slightly under 0.7, so without the 0.5 it would print 69.
int percent(float v) { return int(v * 100.0f + 0.5f); }

// Only letters, digits, ':', '-' and '.' are accepted; any other character from text input is
// dropped.
bool typed_char_ok(char c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '-' ||
	       c == '.';
}

// Pasting drops whitespace, such as a trailing newline copied with an address.
bool paste_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Cursor moves, erasing a typed character and stepping the volume.
bool repeats(SDL_Keycode sym)
{
	switch (sym)
	{
	case SDLK_UP: case SDLK_DOWN: case SDLK_LEFT: case SDLK_RIGHT:
	case SDLK_BACKSPACE:
	case SDLK_EQUALS: case SDLK_PLUS: case SDLK_KP_PLUS: case SDLK_MINUS: case SDLK_KP_MINUS:
		return true;
	default:
		return false;
	}
}

} // namespace

void app::poll_events()
{
	// The flags are cleared on every poll, so each one is true only for the poll in which its key
	// or button arrived.
	nav_up = nav_down = nav_left = nav_right = nav_enter = nav_back = nav_online = false;
	SDL_Event ev;
	while (sys->poll_event(ev))
	{
		switch (ev.type)
		{
		case SDL_QUIT:
			quit = true;
			break;
		case SDL_KEYDOWN:
			// A held key repeats only where repeating is the point; a held Esc would otherwise leave the
			// game and then quit the program from the menu, a held F12 take a screenshot per repeat.
			if (ev.key.repeat && !repeats(ev.key.keysym.sym))
				break;
			// While typing, keys go only to typing_key, so hot keys such as n or p do not fire.
			// The characters themselves arrive as SDL_TEXTINPUT.
			if (typing)
				typing_key(ev.key);
			else
				hot_key(ev.key);
			break;
		case SDL_TEXTINPUT:
			if (typing)
				for (const char *p = ev.text.text; *p; p++)
					if (typed_char_ok(*p) && typed.size() < TYPED_MAX)
						typed += *p;
			break;
		case SDL_CONTROLLERBUTTONDOWN:
			controller_press(SDL_GameControllerButton(ev.cbutton.button));
			break;
		case SDL_CONTROLLERDEVICEADDED:
			// Controllers are appended in the order they connect, and gather_inputs gives list
			// position i to player i.
			if (SDL_GameController *c = sys->open_controller(ev.cdevice.which))
				controllers.push_back(c);
			break;
		case SDL_CONTROLLERDEVICEREMOVED:
			// The match is by controller id. The loop stops after erasing, because the iterator is
			// no longer valid.
			for (auto it = controllers.begin(); it != controllers.end(); ++it)
				if (sys->controller_id(*it) == ev.cdevice.which)
				{
					sys->close_controller(*it);
					controllers.erase(it);
					break;
				}
			break;
		default:
			break;
		}
	}
}

void app::typing_key(const SDL_KeyboardEvent &key)
{
	switch (key.keysym.sym)
	{
	case SDLK_BACKSPACE:
		if (!typed.empty())
			typed.pop_back();
		break;
	// Plain v is not handled here; its character comes through text input. Ctrl+V pastes until
	// TYPED_MAX is reached.
	case SDLK_v:
		if (key.keysym.mod & KMOD_CTRL)
			for (char c : sys->clipboard_text())
			{
				if (typed.size() >= TYPED_MAX)
					break;
				if (!paste_blank(c))
					typed += c;
			}
		break;
	case SDLK_RETURN:
	case SDLK_KP_ENTER:
		nav_enter = true;
		break;
	case SDLK_ESCAPE:
		nav_back = true;
		break;
	default:
		break;
	}
}

void app::hot_key(const SDL_KeyboardEvent &key)
{
	const bool alt = key.keysym.mod & KMOD_ALT;
	// Test switch, reset and pause act only with a machine running outside netplay.
	const bool local_game = machine && !online;
	auto volume_by = [this](float step) {
		const float v = std::clamp(cfg.volume + step, 0.0f, 1.0f);
		cfg.volume = v;
		// The ends report exactly 0 or 100; values in between are rounded by percent.
		const int pct = v >= 1.0f ? 100 : v <= 0.0f ? 0 : percent(v);
		message(tr("Volume ", "Volumen ") + std::to_string(pct) + "%", 1200);
	};
	switch (key.keysym.sym)
	{
	case SDLK_UP: nav_up = true; break;
	case SDLK_DOWN: nav_down = true; break;
	case SDLK_LEFT: nav_left = true; break;
	case SDLK_RIGHT: nav_right = true; break;
	case SDLK_ESCAPE: nav_back = true; break;
	case SDLK_n: nav_online = true; break;
	case SDLK_RETURN:
		// Plain Enter is navigation. Alt+Enter falls through to the F11 fullscreen toggle.
		if (!alt)
		{
			nav_enter = true;
			break;
		}
		[[fallthrough]];
	case SDLK_F11:
		cfg.fullscreen = !cfg.fullscreen;
		if (window)
			SDL_SetWindowFullscreen(window, cfg.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
		break;
	case SDLK_F1:
		show_help = !show_help;
		break;
	case SDLK_F12:
	case SDLK_PRINTSCREEN:
		screenshot_pending = true;
		break;
	case SDLK_F4:
	{
		// Cycles through every shader row. Without OpenGL the message adds that the picture is
		// approximate.
		cfg.shader = (cfg.shader + 1) % SHADER_COUNT;
		std::string text = std::string("Video: ") + shader_name(cfg.shader);
		if (!gl.active)
			text += tr(" (no OpenGL: approximate)", " (sin OpenGL: aproximado)");
		message(text, 2500);
		break;
	}
	case SDLK_F5:
		cfg.integer_scale = !cfg.integer_scale;
		message(cfg.integer_scale
			? tr("Integer scaling (pixel perfect): ON", "Escalado entero (pixel perfect): SI")
			: tr("Integer scaling: OFF (fill screen)", "Escalado entero: NO (llenar pantalla)"),
			2500);
		break;
	case SDLK_F6:
	{
		// a strength read from the file may be anything in 0..1: it grows to at most 1 and then wraps
		const bool wrap = cfg.scanline_strength >= 0.95f;
		// Example: 0.2 → 0.4 → 0.6 → 0.8 → 1.0 → 0.2. A value of 0.9 from the file steps to 1.0,
		// while 0.97 wraps straight to 0.2.
		cfg.scanline_strength = wrap ? 0.2f : std::min(cfg.scanline_strength + 0.2f, 1.0f);
		const int pct = wrap ? 20 : percent(cfg.scanline_strength);
		message(tr("Scanline strength: ", "Intensidad de scanlines: ") + std::to_string(pct) + "%", 2500);
		break;
	}
	case SDLK_F7:
	{
		// Clamping first makes a bad value from the file valid before stepping. Example: 7 clamps
		// to 3 and steps to 0.
		cfg.aspect = (std::clamp(cfg.aspect, 0, ASPECT_COUNT - 1) + 1) % ASPECT_COUNT;
		message(tr("Aspect: ", "Aspecto: ") + std::string((g_lang_en ? aspect_en : aspect_es)[cfg.aspect]),
			2500);
		break;
	}
	case SDLK_EQUALS:
	case SDLK_PLUS:
	case SDLK_KP_PLUS:
		volume_by(0.1f);
		break;
	case SDLK_MINUS:
	case SDLK_KP_MINUS:
		volume_by(-0.1f);
		break;
	case SDLK_F2:
		if (local_game)
		{
			test_switch = !test_switch;
			message(test_switch ? tr("TEST switch: ON (service menu)", "Interruptor TEST: ON (menu de servicio)")
			                    : tr("TEST switch: OFF", "Interruptor TEST: OFF"),
				2000);
		}
		break;
	case SDLK_F3:
		if (local_game)
		{
			machine->reset();
			message("Reset", 1500);
		}
		break;
	case SDLK_p:
	case SDLK_PAUSE:
		if (local_game)
			paused = !paused;
		break;
	default:
		break;
	}
}

void app::controller_press(SDL_GameControllerButton button)
{
	switch (button)
	{
	case SDL_CONTROLLER_BUTTON_DPAD_UP: nav_up = true; break;
	case SDL_CONTROLLER_BUTTON_DPAD_DOWN: nav_down = true; break;
	case SDL_CONTROLLER_BUTTON_DPAD_LEFT: nav_left = true; break;
	case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: nav_right = true; break;
	case SDL_CONTROLLER_BUTTON_A:
	case SDL_CONTROLLER_BUTTON_START: nav_enter = true; break;
	case SDL_CONTROLLER_BUTTON_GUIDE: nav_back = true; break;
	// In the game B is a kick (hk in gather_inputs), so it means back only on other screens; Guide
	// means back everywhere.
	case SDL_CONTROLLER_BUTTON_B:
		if (screen != screen_game)
			nav_back = true;
		break;
	case SDL_CONTROLLER_BUTTON_Y: nav_online = true; break;
	default: break;
	}
}

cabinet_inputs app::gather_inputs()
{
	// Keyboard state is read first, and each controller then ORs its controls into its player, so
	// a key and a pad can drive the same player at once.
	cabinet_inputs in;
	int count = 0;
	const u8 *keys = sys->key_state(count);
	// A code of 0, or one beyond the state array, reads as not held.
	auto held = [&](int code) { return code > 0 && code < count && keys[code] != 0; };

	for (int p = 0; p < BOUND_PLAYERS; p++)
	{
		const auto &k = cfg.keys[p];
		cabinet_inputs::player &pl = in.p[p];
		// The order of these fields must match the order of the entries in cfg.keys[p].
		bool *const fields[CONTROLS_PER_PLAYER] = {
			&pl.up, &pl.down, &pl.left, &pl.right, &pl.hp, &pl.bl, &pl.hk, &pl.lp, &pl.lk, &pl.b6, &pl.start, &pl.coin,
		};
		for (int c = 0; c < CONTROLS_PER_PLAYER; c++)
			*fields[c] = held(k[c]);
	}

	// Controllers beyond BOUND_PLAYERS are not read.
	const size_t pads = std::min<size_t>(controllers.size(), BOUND_PLAYERS);
	for (size_t i = 0; i < pads; i++)
	{
		SDL_GameController *c = controllers[i];
		cabinet_inputs::player &pl = in.p[i];
		auto button = [&](SDL_GameControllerButton b) { return sys->controller_button(c, b); };
		auto axis = [&](SDL_GameControllerAxis a) { return sys->controller_axis(c, a); };
		pl.up |= axis(SDL_CONTROLLER_AXIS_LEFTY) < -STICK_THRESHOLD || button(SDL_CONTROLLER_BUTTON_DPAD_UP);
		pl.down |= axis(SDL_CONTROLLER_AXIS_LEFTY) > STICK_THRESHOLD || button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
		pl.left |= axis(SDL_CONTROLLER_AXIS_LEFTX) < -STICK_THRESHOLD || button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
		pl.right |= axis(SDL_CONTROLLER_AXIS_LEFTX) > STICK_THRESHOLD || button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
		pl.hp |= button(SDL_CONTROLLER_BUTTON_Y);
		pl.lp |= button(SDL_CONTROLLER_BUTTON_X);
		pl.hk |= button(SDL_CONTROLLER_BUTTON_B);
		pl.lk |= button(SDL_CONTROLLER_BUTTON_A);
		pl.bl |= button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) ||
		         axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > STICK_THRESHOLD;
		pl.b6 |= button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER) || axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > STICK_THRESHOLD;
		pl.start |= button(SDL_CONTROLLER_BUTTON_START);
		pl.coin |= button(SDL_CONTROLLER_BUTTON_BACK);
	}

	// the service credit is the main keyboard's 9, not rebindable
	in.service = held(SDL_SCANCODE_9);
	// The switch follows the F2 toggle, which changes only in a local game.
	in.test = test_switch;
	return in;
}
