// An app whose host system is a clock the test sets, with nothing else behind it: enough to draw the
// screens into pictures and to run their input steps without a window.
#pragma once

#include "app/app.h"
#include "app/canvas.h"
#include "app/overlay.h"
#include "app/romload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h> // getpid

class still_system : public app_system
{
public:
	u32 ticks = 0;
	u64 slept_ns = 0;

	u64 now_ns() override { return u64(ticks) * 1'000'000; }
	void sleep_ns(u64 ns) override { slept_ns += ns; }
	u32 ticks_ms() override { return ticks; }
	u32 queued_audio(SDL_AudioDeviceID) override { return 0; }
	void queue_audio(SDL_AudioDeviceID, const float *, size_t) override {}
	void clear_audio(SDL_AudioDeviceID) override {}
	bool poll_event(SDL_Event &) override { return false; }
	const u8 *key_state(int &count) override
	{
		count = 0;
		return nullptr;
	}
	std::string clipboard_text() override { return {}; }
	SDL_GameController *open_controller(int) override { return nullptr; }
	void close_controller(SDL_GameController *) override {}
	SDL_JoystickID controller_id(SDL_GameController *) override { return -1; }
	bool controller_button(SDL_GameController *, SDL_GameControllerButton) override { return false; }
	int controller_axis(SDL_GameController *, SDL_GameControllerAxis) override { return 0; }
	SDL_Window *create_window(const char *, int, int, int, int, u32) override { return nullptr; }
	void error_box(const std::string &) override {}
	bool game_available(game_catalog &, const game_info &, std::string &reason) override
	{
		reason = g_lang_en ? "missing ROMs" : "faltan ROMs";
		return false;
	}
	std::unique_ptr<arcade_machine> create_machine(game_catalog &, const game_info &, std::string &reason) override
	{
		reason = "no machines here";
		return nullptr;
	}
};

struct screen_rig
{
	screen_rig()
	{
		auto s = std::make_unique<still_system>();
		clock = s.get();
		a.sys = std::move(s);
		a.catalog = std::make_unique<game_catalog>(std::string("/nonexistent/zv_screens"));
		g_lang_en = true;
	}
	~screen_rig() { g_lang_en = false; }

	// A fresh opaque-black menu picture with the game menu (or the about page) drawn into it.
	std::vector<u32> menu(bool about = false)
	{
		std::vector<u32> pixels(MENU_W * MENU_H, 0xFF000000);
		canvas c{MENU_W, MENU_H, pixels.data()};
		if (about)
			draw_about_page(a, c);
		else
			draw_game_menu(a, c);
		return pixels;
	}

	app a;
	still_system *clock = nullptr;
};

// True when every set bit of the glyphs of s, drawn at (x, y) and scale, holds colour in pixels; with
// shadow also that the shadow shows where only the shadow's glyph bits fall.
inline bool text_drawn(const std::vector<u32> &pixels, int width, int x, int y, std::string_view s, u32 colour,
	int scale, bool shadow, std::string *why = nullptr)
{
	const int height = static_cast<int>(pixels.size()) / width;
	// Which pixels the text's own glyphs cover.
	std::vector<u8> cover(pixels.size(), 0), shade(pixels.size(), 0);
	auto mark = [&](std::vector<u8> &m, int ox, int oy) {
		for (size_t i = 0; i < s.size(); ++i)
		{
			const auto code = static_cast<unsigned char>(s[i]);
			const auto &g = g_font8[code < 128 ? code : '?'];
			for (int j = 0; j < 8; ++j)
				for (int k = 0; k < 8; ++k)
					if (g[j] >> k & 1)
						for (int dy = 0; dy < scale; ++dy)
							for (int dx = 0; dx < scale; ++dx)
							{
								const int px = ox + static_cast<int>(i) * 8 * scale + k * scale + dx;
								const int py = oy + j * scale + dy;
								if (px >= 0 && px < width && py >= 0 && py < height)
									m[static_cast<size_t>(py) * width + px] = 1;
							}
		}
	};
	mark(cover, x, y);
	if (shadow)
		mark(shade, x + scale, y + scale);
	for (size_t i = 0; i < pixels.size(); ++i)
	{
		const u32 want = cover[i] ? colour : shade[i] ? 0xFF000000u : pixels[i];
		if (pixels[i] != want)
		{
			if (why)
				*why = "pixel (" + std::to_string(i % width) + ", " + std::to_string(i / width) + ")";
			return false;
		}
	}
	return true;
}

// A folder of the test's own, emptied of files left read-only when it goes.
struct temp_folder
{
	temp_folder()
	{
		path = std::filesystem::temp_directory_path() /
			("zv_screens_" + std::to_string(::getpid()) + "_" +
				::testing::UnitTest::GetInstance()->current_test_info()->name());
		std::filesystem::remove_all(path);
		std::filesystem::create_directories(path);
	}
	~temp_folder()
	{
		std::error_code ec;
		std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
		std::filesystem::remove_all(path, ec);
	}
	std::filesystem::path path;
};
