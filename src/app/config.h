// The settings kept in "zv_velkor.ini": the record, its reader and its writer.
#pragma once

#include "app/video_modes.h"
#include "board/machine.h"

#include <array>
#include <string>
#include <string_view>
#include <system_error>

constexpr int CONTROLS_PER_PLAYER = 12;
constexpr int BOUND_PLAYERS = 4;

// The controls of one player in binding order, named as the file names them.
inline constexpr std::array<const char *, CONTROLS_PER_PLAYER> kNames = {
	"up", "down", "left", "right", "high_punch", "block",
	"high_kick", "low_punch", "low_kick", "block2_run", "start", "coin",
};

struct config
{
	int scale = 3;
	bool fullscreen = false;
	bool scanlines = false; // read, never written, used by nothing
	int shader = SHADER_CRT;
	bool integer_scale = true;
	float scanline_strength = 0.6f;
	int aspect = ASPECT_4_3;
	bool opengl = true;
	float volume = 0.8f;
	int port = 7845;
	int input_delay = 4;
	int language = -1; // -1 automatic, 0 Spanish, 1 English
	std::string last_host;
	dip_settings dips;
	// SDL scancodes by player and control (kNames order); 0 is unbound
	std::array<std::array<int, CONTROLS_PER_PLAYER>, BOUND_PLAYERS> keys = default_keys();

	static std::array<std::array<int, CONTROLS_PER_PLAYER>, BOUND_PLAYERS> default_keys();
};

// How reading the file went: only a file that does not exist is written anew at start-up.
enum class config_read : int
{
	read,       // the file was there and was read (whatever its lines held)
	missing,    // there is no such file
	unreadable, // it exists but could not be opened or read; the settings stay as they were
};

// Applies every line of the file at path to cfg.
config_read load_config(const std::string &path, config &cfg);

// Applies the lines of an INI text to cfg (the reader without the file).
void parse_config(std::string_view text, config &cfg);

// The file's whole text for cfg.
std::string config_text(const config &cfg);

// Replaces the file at path with config_text(cfg); on a failure the previous file stays whole and why,
// when given, holds the reason.
bool save_config(const std::string &path, const config &cfg, std::error_code *why = nullptr);

// text without leading and trailing space, TAB, CR and LF.
std::string trim(std::string_view text);

// The number readers of the file, independent of the locale.
// A decimal integer prefix (blanks, optional sign, digits); no digits give 0; beyond int it saturates.
int ini_int(std::string_view value);
// A decimal floating-point prefix, exponent allowed; no number, NaN and infinities give 0; beyond float it
// saturates.
float ini_float(std::string_view value);
// A float in the shortest form of up to six significant digits ("0.6", "1", "1e-05").
std::string ini_float_text(float value);
