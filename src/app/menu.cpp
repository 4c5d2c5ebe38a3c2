// The game menu, the about page, their animated background and the menus' timed-message bar.
#include "app/app.h"
#include "app/canvas.h"
#include "app/colours.h"
#include "app/games.h"
#include "app/overlay.h"

#include "app/udp_socket.h"

#include <cstdio>

namespace {

// Dropped in favor of a comment below; nothing to add here.
constexpr u32 TITLE_GOLD = 0xFFFFC020;

// Each menu frame sleeps 16 ms after presenting, so the menu loop runs at most about 62 frames per
// second, and fewer once drawing time is added.
constexpr u64 MENU_DELAY_NS = 16'000'000;
// How long, in milliseconds, a game's unavailability reason stays in the message bar after Enter
// is pressed on that game.
constexpr u32 REASON_MS = 6000;

// Centres on the assumption that each character is 8 * scale pixels wide, so half the text width
// is 4 * scale * length; for example, width 400, scale 2 and 6 characters gives 200 - 48 = 152.
int centred_x(int width, int scale, std::string_view s)
{
	return width / 2 - 4 * scale * static_cast<int>(s.size());
}

void centred(canvas &c, int y, std::string_view s, u32 colour, int scale, bool shadow)
{
	c.text(centred_x(c.width, scale, s), y, s, colour, scale, shadow);
}

// Month and day from __DATE__ ("Mmm dd yyyy"), so the about page names the day of the build.
constexpr int build_month()
{
	// Each month name takes three letters at offset 3 * m, so the first three characters of
	// __DATE__ are matched against each in turn.
	constexpr const char *months = "JanFebMarAprMayJunJulAugSepOctNovDec";
	for (int m = 0; m < 12; ++m)
		if (__DATE__[0] == months[3 * m] && __DATE__[1] == months[3 * m + 1] && __DATE__[2] == months[3 * m + 2])
			return m + 1;
	// A month name that matches none of the twelve falls back to month 1.
	return 1;
}
// __DATE__ pads a one-digit day with a space in the tens place, and that space counts as 0.
constexpr int build_day() { return (__DATE__[4] == ' ' ? 0 : __DATE__[4] - '0') * 10 + (__DATE__[5] - '0'); }
constexpr int build_year()
{
	return (__DATE__[7] - '0') * 1000 + (__DATE__[8] - '0') * 100 + (__DATE__[9] - '0') * 10 + (__DATE__[10] - '0');
}

} // namespace

std::string version_text()
{
	char date[16];
	// The output is year.month.day, zero-padded to ten characters, which fits the 16-byte buffer
	// with its terminator.
	std::snprintf(date, sizeof date, "%04d.%02d.%02d", build_year(), build_month(), build_day());
	return std::string("Version ") + date;
}

void app::draw_background(canvas &c)
{
	for (int y = 0; y < c.height; ++y)
	{
		// A vertical gradient: the three low colour bytes rise with the row at different rates
		// (every 10, 14 and 5 rows), each from its own base.
		const u32 colour = 0xFF000000u | u32(y / 10 + 20) << 16 | u32(y / 14 + 10) << 8 | u32(y / 5 + 40);
		std::fill(c.pixels + y * c.width, c.pixels + (y + 1) * c.width, colour);
	}
	// t advances once every 30 ms. The six bands sit 80 steps apart, and o % 520 - 60 sweeps each
	// band's x from -60 to 459, so each band enters past the left edge and leaves past the right.
	// For example, band 2 at t = 100 has o = 260 and is drawn at x = 200.
	const u32 t = sys->ticks_ms() / 30;
	for (u32 i = 0; i < 6; ++i)
	{
		const u32 o = t + 80 * i;
		c.blend(static_cast<int>(o % 520) - 60, 0, 18, c.height, 0xFFFF6020, 18);
	}
}

void menu_message(canvas &c, std::string_view text)
{
	// The bar sits 46 pixels above the bottom edge, just over the two help lines drawn at h - 21
	// and h - 11. The text is cut to 96 characters before wrapping.
	c.blend(0, c.height - 46, c.width, 24, ALERT_BAR, 200);
	c.text_wrap(4, c.height - 43, text.substr(0, 96), WHITE, 10, true);
}

void draw_game_menu(app &a, canvas &c)
{
	const auto &games = game_list();
	const int n = static_cast<int>(games.size());
	const int w = c.width, h = c.height;

	a.draw_background(c);
	centred(c, 10, "ZARVEK", TITLE_GOLD, 3, true);
	centred(c, 42, "VELKOR", WHITE, 2, true);
	centred(c, 61, tr("Choose a game", "Elige un juego"), 0xFFC0C0C0, 1, true);

	for (int d = 0; d < n; ++d)
	{
		const game_info &g = games[d];
		// A game index past the end of available counts as unavailable, so its row is drawn in
		// grey instead of being skipped.
		const bool ok = d < static_cast<int>(a.available.size()) && a.available[d];
		// Each game row is 25 pixels tall, starting at y = 76.
		const int y = 76 + 25 * d;
		if (a.menu_row == d)
			c.blend(12, y - 3, w - 24, 24, HIGHLIGHT, HIGHLIGHT_ALPHA);
		c.text(20, y, g.title, !ok ? 0xFF707070 : a.menu_row == d ? WHITE : GAME_TITLE, 1, true);
		const std::string_view board = g.board;
		// The board name is right-aligned against w - 20, and moves 30 pixels further left when
		// the SRC badge takes the right edge.
		const int bx = w - 20 - 8 * static_cast<int>(board.size()) - (g.src_badge ? 30 : 0);
		c.text(bx, y, board, ok ? 0xFFC0A0FF : 0xFF606060, 1, false);
		if (g.src_badge)
			c.text(w - 44, y, "SRC", 0xFF60FF60, 1, true);
		const std::string_view detail = g_lang_en ? g.detail_en : g.detail_es;
		c.text(20, y + 10, detail.substr(0, 46), ok ? 0xFFA0C8FF : 0xFF606060, 1, false);
	}

	// The language row (index n) and the about row (index n + 1) follow the game rows, each 14
	// pixels tall.
	const int e = 25 * n;
	const bool on_language = a.menu_row == n, on_about = a.menu_row == n + 1;
	if (on_language)
		c.blend(12, e + 75, w - 24, 14, HIGHLIGHT, HIGHLIGHT_ALPHA);
	c.text(20, e + 78, std::string("Idioma / Language: ") + tr("English", "Castellano"), on_language ? WHITE : ROW_TEXT,
		1, true);
	if (on_language)
		c.text(w - 36, e + 78, "< >", WHITE, 1, true);
	if (on_about)
		c.blend(12, e + 89, w - 24, 14, HIGHLIGHT, HIGHLIGHT_ALPHA);
	c.text(20, e + 92, tr("About Zarvek Velkor", "Acerca de Zarvek Velkor"), on_about ? WHITE : ROW_TEXT, 1, true);

	c.text(8, h - 21, tr("Enter/A: play   N/Y: online game", "Enter/A: jugar   N/Y: juego en red"), GREY, 1, true);
	c.text(8, h - 11, tr("Esc: quit  F4: video  F11: fullscreen", "Esc: salir  F4: video  F11: pant. completa"), GREY,
		1, true);

	// The message is shown only while the system tick clock is below msg_until, so it disappears
	// on its own.
	if (!a.msg.empty() && a.sys->ticks_ms() < a.msg_until)
		menu_message(c, a.msg);
}

void draw_about_page(app &a, canvas &c)
{
	a.draw_background(c);
	centred(c, 8, "ZARVEK VELKOR", TITLE_GOLD, 2, true);
	centred(c, 26, version_text(), WHITE, 1, true);

	// text_wrap returns the y where the next paragraph starts, so the three paragraphs stack below
	// each other whatever their wrapped height.
	int y = c.text_wrap(12, 54,
		tr("Zarvek Velkor brings the Zarvek arcade saga (ZV, ZV II, ZV3 and ROV3) together in one application "
		   "that runs your own ROMs.",
			"Zarvek Velkor reune la saga arcade Zarvek (ZV, ZV II, ZV3 y ROV3) en una sola aplicacion que "
			"ejecuta tus propias ROMs."),
		0xFFD8E0FF, 10, false);
	y = c.text_wrap(12, y + 4,
		tr("Boards: T-Unit (ZV with ADPCM sound, ZV II with DCS) and Rero Dava (ZV3, ROV3). Based on Bravon Velkor.",
			"Placas: T-Unit (ZV con sonido ADPCM, ZV II con DCS) y Rero Dava (ZV3, ROV3). Base: Bravon Velkor."),
		0xFFC0C8E0, 10, false);
	c.text_wrap(12, y,
		tr("Emulation: VUDI cores (TMS34010, 6809, ADSP-2105) and ymfm.",
			"Emulacion: nucleos de VUDI (TMS34010, 6809, ADSP-2105) e ymfm."),
		0xFFC0C8E0, 10, false);

	centred(c, c.height - 11, tr("Enter / Esc: back", "Enter / Esc: volver"), GREY, 1, true);
}

void app::menu_frame()
{
	const int n = static_cast<int>(game_list().size());
	// The selectable rows are the games, then the language row, then the about row.
	const int rows = n + 2;
	if (nav_up)
		menu_row = (menu_row + n + 1) % rows;
	if (nav_down)
		menu_row = (menu_row + 1) % rows;

	// Esc on the main menu ends the program.
	if (nav_back)
	{
		quit = true;
		return;
	}
	// An online game needs a game row selected, because that game is the one the host offers. The
	// local addresses are read once here, as the online menu opens.
	if (nav_online && menu_row < n)
	{
		screen = screen_net_menu;
		net_row = 0;
		local_ips = net_local_ipv4();
		return;
	}
	// Enter, Left or Right on the language row switches language. Availability is refreshed
	// afterwards because its reason texts are composed in the language in force when they are
	// built.
	if (menu_row == n && (nav_enter || nav_left || nav_right))
	{
		g_lang_en = !g_lang_en;
		cfg.language = g_lang_en ? 1 : 0;
		refresh_availability();
		if (const std::string failure = save_settings(); !failure.empty())
			message(failure, SAVE_FAILURE_MS);
	}
	else if (nav_enter)
	{
		if (menu_row == n + 1)
		{
			screen = screen_about;
			return;
		}
		if (menu_row >= 0 && menu_row < n)
		{
			// When start_game succeeds, the frame returns without drawing the menu. When it fails,
			// the menu is drawn as usual.
			const bool ok = menu_row < static_cast<int>(available.size()) && available[menu_row];
			if (!ok)
				message(menu_row < static_cast<int>(reasons.size()) ? reasons[menu_row] : std::string(), REASON_MS);
			else if (start_game(menu_row, false))
				return;
		}
	}

	// A fresh opaque black buffer is built every frame, drawn, presented and followed by the fixed
	// delay.
	std::vector<u32> pixels(MENU_W * MENU_H, 0xFF000000);
	canvas c{MENU_W, MENU_H, pixels.data()};
	draw_game_menu(*this, c);
	present(pixels.data(), MENU_W, MENU_H, false);
	sys->sleep_ns(MENU_DELAY_NS);
}

void app::about_frame()
{
	// Enter and Esc both return from the about page to the game menu.
	if (nav_back || nav_enter)
	{
		screen = screen_menu;
		return;
	}
	std::vector<u32> pixels(MENU_W * MENU_H, 0xFF000000);
	canvas c{MENU_W, MENU_H, pixels.data()};
	draw_about_page(*this, c);
	present(pixels.data(), MENU_W, MENU_H, false);
	sys->sleep_ns(MENU_DELAY_NS);
}
