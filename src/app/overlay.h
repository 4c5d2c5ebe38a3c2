// What the screens share besides the app record: shader labels, the menus' timed-message bar, the
// pictures of the game menu and the about page, and the screenshot file helpers.
#pragma once

#include "emu/emucore.h"

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

struct app;
struct canvas;

// Menu pictures are always this size.
constexpr int MENU_W = 400;
constexpr int MENU_H = 300;

// Label of shader i (clamped to the shaders there are) in the current language.
const char *shader_name(int i);

// The timed-message bar of a menu picture; the caller decides whether a message is current.
void menu_message(canvas &c, std::string_view text);

// The pictures alone, without input handling or presenting (menu.cpp).
void draw_game_menu(app &a, canvas &c);
void draw_about_page(app &a, canvas &c);

// "Version YYYY.MM.DD" of the day the program was built.
std::string version_text();

// Screenshots (screenshot.cpp).
// The file name without ".png": the short name or "menu", then "_" and the local time as %Y%m%d_%H%M%S.
std::string screenshot_stem(const char *name, std::time_t when);

enum class screenshot_result
{
	saved,
	encode_failed, // no PNG could be made of the picture
	write_failed,  // no file could be created or written; path holds the last name tried
};

// The picture as a 24-bit RGB PNG, dropping the alpha byte; empty when it cannot be encoded.
std::vector<u8> encode_png(const u32 *pixels, int w, int h);

// Saves the picture in folder as stem + ".png", or with "_1" to "_99" before ".png" when a name is taken.
// A file is only ever created, never replaced, even when another program takes a name at the same time;
// a file that could not be written whole is removed. path receives the file's (or last tried) path.
screenshot_result save_screenshot_file(const std::string &folder, const std::string &stem, const u32 *pixels,
	int w, int h, std::string &path);
