// Keyboard and controllers: held controls into the cabinet record, hot keys with their messages, the typed
// host address, and controllers that come and go.
#include "fake_system.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a new app with English messages, and the language is set back afterwards.
struct input_fixture : ::testing::Test
{
	headless_app h;
	void SetUp() override { g_lang_en = true; }
	void TearDown() override { g_lang_en = false; }
	// Drains every queued event through the app in a single call.
	void poll() { h->poll_events(); }
};

TEST_F(input_fixture, bound_keys_press_their_controls)
{
	struct key_case
	{
		SDL_Scancode key;
		int player;
		// A pointer to member picks which flag of the player record the key should set.
		bool cabinet_inputs::player::*field;
	};
	const key_case cases[] = {
		{ SDL_SCANCODE_UP, 0, &cabinet_inputs::player::up }, { SDL_SCANCODE_A, 0, &cabinet_inputs::player::hp },
		{ SDL_SCANCODE_X, 0, &cabinet_inputs::player::b6 }, { SDL_SCANCODE_5, 0, &cabinet_inputs::player::coin },
		{ SDL_SCANCODE_L, 1, &cabinet_inputs::player::right }, { SDL_SCANCODE_G, 1, &cabinet_inputs::player::b6 },
		{ SDL_SCANCODE_KP_DIVIDE, 2, &cabinet_inputs::player::bl }, { SDL_SCANCODE_KP_0, 2, &cabinet_inputs::player::b6 },
		{ SDL_SCANCODE_4, 3, &cabinet_inputs::player::start }, { SDL_SCANCODE_8, 3, &cabinet_inputs::player::coin },
	};
	for (const auto &c : cases)
	{
		// Every key is released first, so only one key is held in each case.
		std::fill(h.sys->keys.begin(), h.sys->keys.end(), 0);
		h.sys->keys[c.key] = 1;
		cabinet_inputs expected;
		// The whole record is compared, so any control set besides this one fails the case.
		expected.p[size_t(c.player)].*c.field = true;
		EXPECT_EQ(h->gather_inputs(), expected) << SDL_GetScancodeName(c.key);
	}
	// an unbound control (scancode 0) is never held, even when the key state says so
	std::fill(h.sys->keys.begin(), h.sys->keys.end(), 0);
	h.sys->keys[0] = 1;
	EXPECT_EQ(h->gather_inputs(), cabinet_inputs{});
	// a binding from the file follows
	h->cfg.keys[0][4] = SDL_SCANCODE_Q;
	h.sys->keys[SDL_SCANCODE_Q] = 1;
	EXPECT_TRUE(h->gather_inputs().p[0].hp);
}

TEST_F(input_fixture, service_key_and_test_switch)
{
	// Key 9 gives the service input, and the app's test_switch gives the test input.
	h.sys->keys[SDL_SCANCODE_9] = 1;
	h->test_switch = true;
	const cabinet_inputs in = h->gather_inputs();
	EXPECT_TRUE(in.service);
	EXPECT_TRUE(in.test);
	EXPECT_FALSE(in.volume_up || in.volume_down);
}

TEST_F(input_fixture, controllers_or_into_their_players_and_renumber_on_detach)
{
	// Both devices are opened in order during the poll that follows.
	h.sys->pad_added(0);
	h.sys->pad_added(1);
	poll();
	ASSERT_EQ(h->controllers.size(), 2u);
	SDL_GameController *first = h->controllers[0], *second = h->controllers[1];

	// Up is pressed at -12001 but left is not at -12000, so the stick has to go strictly past
	// 12000.
	h.sys->axes[{ first, SDL_CONTROLLER_AXIS_LEFTY }] = -12001;
	h.sys->axes[{ first, SDL_CONTROLLER_AXIS_LEFTX }] = -12000; // not beyond the threshold
	// From the expectations: the right trigger gives bl, Y gives hp and Back gives coin for the
	// first controller; A gives lk and the left shoulder gives b6 for the second.
	h.sys->axes[{ first, SDL_CONTROLLER_AXIS_TRIGGERRIGHT }] = 20000;
	h.sys->buttons[{ first, SDL_CONTROLLER_BUTTON_Y }] = true;
	h.sys->buttons[{ first, SDL_CONTROLLER_BUTTON_BACK }] = true;
	h.sys->buttons[{ second, SDL_CONTROLLER_BUTTON_A }] = true;
	h.sys->buttons[{ second, SDL_CONTROLLER_BUTTON_LEFTSHOULDER }] = true;
	h.sys->keys[SDL_SCANCODE_A] = 1; // the same control from the keyboard as well

	cabinet_inputs in = h->gather_inputs();
	// Keyboard and controller are ORed into player 0, so hp held by both stays a single press.
	EXPECT_TRUE(in.p[0].up && in.p[0].bl && in.p[0].hp && in.p[0].coin);
	EXPECT_FALSE(in.p[0].left);
	EXPECT_TRUE(in.p[1].lk && in.p[1].b6);
	EXPECT_FALSE(in.p[1].hp);

	h.sys->pad_removed(999); // matches nothing
	poll();
	EXPECT_EQ(h->controllers.size(), 2u);
	// Removing by joystick id closes the first handle, and the second one moves to slot 0.
	h.sys->pad_removed(h.sys->ids[first]);
	poll();
	ASSERT_EQ(h->controllers, std::vector<SDL_GameController *>{ second });
	EXPECT_TRUE(h.sys->closed.count(first));
	in = h->gather_inputs();
	// The remaining controller now drives player 0 and no longer player 1.
	EXPECT_TRUE(in.p[0].lk && in.p[0].b6);
	EXPECT_FALSE(in.p[1].lk);
}

TEST_F(input_fixture, hot_key_sequences_and_their_messages)
{
	struct step
	{
		SDL_Keycode key;
		const char *message;
	};
	// From these steps: F6 goes up in 20% steps and wraps from 100% to 20%, the volume moves in
	// 10% steps and stops at 100%, and each key puts its own message on screen.
	const step steps[] = {
		{ SDLK_F6, "Scanline strength: 80%" }, { SDLK_F6, "Scanline strength: 100%" },
		{ SDLK_F6, "Scanline strength: 20%" }, { SDLK_F4, "Video: Curved CRT (no OpenGL: approximate)" },
		{ SDLK_F4, "Video: Sharp (pixel perfect) (no OpenGL: approximate)" },
		{ SDLK_EQUALS, "Volume 90%" }, { SDLK_KP_PLUS, "Volume 100%" }, { SDLK_PLUS, "Volume 100%" },
		{ SDLK_F5, "Integer scaling: OFF (fill screen)" }, { SDLK_F7, "Aspect: 16:9 widescreen" },
		{ SDLK_MINUS, "Volume 90%" },
	};
	for (const auto &s : steps)
	{
		h.sys->key(s.key);
		poll();
		EXPECT_EQ(h->msg, s.message);
	}
	EXPECT_EQ(h->cfg.volume, 0.9f);
	EXPECT_EQ(h->cfg.shader, 0);
	// These messages stay for 1200 ms after the current tick.
	EXPECT_EQ(h->msg_until, h.sys->ticks + 1200);
	// Twelve steps down from 90% stop at 0% rather than going below it.
	for (int i = 0; i < 12; i++)
		h.sys->key(SDLK_KP_MINUS);
	poll();
	EXPECT_EQ(h->msg, "Volume 0%");
	EXPECT_EQ(h->cfg.volume, 0.0f);
}

TEST_F(input_fixture, scanline_strength_never_leaves_0_to_1)
{
	// Starting points off the 20% grid, such as 0.94, must still stay inside 0 to 1 through eight
	// presses each.
	for (float start : { 0.9f, 0.94f, 0.85f, 0.0f })
	{
		h->cfg.scanline_strength = start;
		for (int i = 0; i < 8; i++)
		{
			h.sys->key(SDLK_F6);
			poll();
			EXPECT_GE(h->cfg.scanline_strength, 0.0f);
			EXPECT_LE(h->cfg.scanline_strength, 1.0f) << start;
		}
	}
	h->cfg.scanline_strength = 0.9f;
	// From 0.9, one press goes to 100% and not past it.
	h.sys->key(SDLK_F6);
	poll();
	EXPECT_EQ(h->msg, "Scanline strength: 100%");
}

TEST_F(input_fixture, enter_alt_enter_and_navigation)
{
	// Alt+Enter switches to fullscreen and is not taken as navigation Enter.
	h.sys->key(SDLK_RETURN, KMOD_LALT);
	poll();
	EXPECT_TRUE(h->cfg.fullscreen);
	EXPECT_FALSE(h->nav_enter);
	h.sys->key(SDLK_RETURN);
	h.sys->key(SDLK_UP);
	h.sys->key(SDLK_n);
	poll();
	EXPECT_TRUE(h->cfg.fullscreen);
	EXPECT_TRUE(h->nav_enter && h->nav_up && h->nav_online);
	EXPECT_FALSE(h->nav_down || h->nav_back);
	poll(); // flags hold for one poll only
	EXPECT_FALSE(h->nav_enter || h->nav_up || h->nav_online);
	h.sys->key(SDLK_KP_ENTER); // keypad Enter counts only while typing
	poll();
	EXPECT_FALSE(h->nav_enter);
}

TEST_F(input_fixture, a_held_key_repeats_only_cursor_erase_and_volume)
{
	// Repeated key-down events for these keys do nothing at all.
	for (SDL_Keycode sym : { SDLK_ESCAPE, SDLK_RETURN, SDLK_n, SDLK_F11, SDLK_F12, SDLK_F4 })
		h.sys->key(sym, KMOD_NONE, true);
	const int shader = h->cfg.shader;
	poll();
	EXPECT_FALSE(h->nav_back || h->nav_enter || h->nav_online || h->cfg.fullscreen || h->screenshot_pending);
	EXPECT_EQ(h->cfg.shader, shader);

	const float volume = h->cfg.volume;
	// Cursor and volume keys do act on repeats.
	h.sys->key(SDLK_DOWN, KMOD_NONE, true);
	h.sys->key(SDLK_MINUS, KMOD_NONE, true);
	poll();
	EXPECT_TRUE(h->nav_down);
	EXPECT_LT(h->cfg.volume, volume);

	// While typing, a repeated Backspace still deletes one character, but a repeated Escape does
	// not go back.
	h->typing = true;
	h->typed = "ab";
	h.sys->key(SDLK_BACKSPACE, KMOD_NONE, true);
	h.sys->key(SDLK_ESCAPE, KMOD_NONE, true);
	poll();
	EXPECT_EQ(h->typed, "a");
	EXPECT_FALSE(h->nav_back);
}

TEST_F(input_fixture, game_keys_only_in_a_local_game)
{
	// With no machine, F2 and P are ignored.
	h.sys->key(SDLK_F2);
	h.sys->key(SDLK_p);
	poll();
	EXPECT_FALSE(h->test_switch || h->paused);

	// In a local game, F2 sets the test switch, P pauses, and F3 resets the machine and shows
	// "Reset".
	h->machine = std::make_unique<fake_machine>();
	h.sys->key(SDLK_F2);
	h.sys->key(SDLK_p);
	h.sys->key(SDLK_F3);
	poll();
	EXPECT_TRUE(h->test_switch && h->paused);
	EXPECT_EQ(h.machine().resets, 1);
	EXPECT_EQ(h->msg, "Reset");

	// In an online game the same keys change nothing: both flags stay set and no second reset
	// happens.
	h->online = true;
	h.sys->key(SDLK_F2);
	h.sys->key(SDLK_PAUSE);
	h.sys->key(SDLK_F3);
	poll();
	EXPECT_TRUE(h->test_switch && h->paused);
	EXPECT_EQ(h.machine().resets, 1);
}

TEST_F(input_fixture, controller_buttons_navigate)
{
	// B means back on the menu but not in a game, where Guide is back, Y is online, Start is enter
	// and the D-pad moves.
	h.sys->pad_button(SDL_CONTROLLER_BUTTON_B);
	poll();
	EXPECT_TRUE(h->nav_back);
	h->screen = screen_game;
	h.sys->pad_button(SDL_CONTROLLER_BUTTON_B);
	poll();
	EXPECT_FALSE(h->nav_back);
	h.sys->pad_button(SDL_CONTROLLER_BUTTON_GUIDE);
	h.sys->pad_button(SDL_CONTROLLER_BUTTON_Y);
	h.sys->pad_button(SDL_CONTROLLER_BUTTON_START);
	h.sys->pad_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
	poll();
	EXPECT_TRUE(h->nav_back && h->nav_online && h->nav_enter && h->nav_left);
}

TEST_F(input_fixture, typing_the_host_address)
{
	h->typing = true;
	// The '!' is dropped from the typed address; F4 still changes the shader while typing, but
	// F11, Up and n don't act.
	h.sys->text("192.168.1.20!");
	h.sys->key(SDLK_F4);
	h.sys->key(SDLK_F11);
	h.sys->key(SDLK_UP);
	h.sys->key(SDLK_n);
	poll();
	EXPECT_EQ(h->typed, "192.168.1.20");
	EXPECT_EQ(h->cfg.shader, 3);
	EXPECT_FALSE(h->cfg.fullscreen || h->nav_up || h->nav_online);

	// While typing, keypad Enter confirms the address.
	h.sys->key(SDLK_BACKSPACE);
	h.sys->key(SDLK_KP_ENTER);
	poll();
	EXPECT_EQ(h->typed, "192.168.1.2");
	EXPECT_TRUE(h->nav_enter);

	// The address holds at most 60 characters: of "bc" added to 59 characters, only "b" is kept.
	h->typed = std::string(59, 'a');
	h.sys->text("bc");
	poll();
	EXPECT_EQ(h->typed, std::string(59, 'a') + "b");

	h->typed.clear();
	// A Ctrl paste drops whitespace and cuts the text at 60 characters; v without Ctrl adds
	// nothing.
	h.sys->clipboard = " host.example\n:7845\t and more text that is long enough to be cut at sixty chars";
	h.sys->key(SDLK_v, KMOD_RCTRL);
	h.sys->key(SDLK_v); // without Ctrl: nothing
	poll();
	EXPECT_EQ(h->typed.size(), 60u);
	EXPECT_EQ(h->typed.substr(0, 22), "host.example:7845andmo");
	h.sys->key(SDLK_ESCAPE);
	poll();
	EXPECT_TRUE(h->nav_back);
}

TEST_F(input_fixture, spanish_messages)
{
	// Messages switch to Spanish; a fresh app goes to 70% after one step down.
	g_lang_en = false;
	h.sys->key(SDLK_F5);
	poll();
	EXPECT_EQ(h->msg, "Escalado entero: NO (llenar pantalla)");
	h.sys->key(SDLK_F7);
	poll();
	EXPECT_EQ(h->msg, "Aspecto: 16:9 panoramico");
	h.sys->key(SDLK_MINUS);
	poll();
	EXPECT_EQ(h->msg, "Volumen 70%");
}

} // namespace
