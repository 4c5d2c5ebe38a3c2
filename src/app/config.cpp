// The reader and writer of "zv_velkor.ini". Numbers go through from_chars/to_chars so that neither the
// locale nor a hostile value can change what is read.
#include "app/config.h"

#include "app/files.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <variant>

// Each row is one player in kNames order, so a column is the same control for every player. The
// fourth row binds only start and coin and leaves the rest at 0, unbound.
std::array<std::array<int, CONTROLS_PER_PLAYER>, BOUND_PLAYERS> config::default_keys()
{
	return { {
		{ SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_A, SDL_SCANCODE_S,
			SDL_SCANCODE_D, SDL_SCANCODE_Z, SDL_SCANCODE_C, SDL_SCANCODE_X, SDL_SCANCODE_1, SDL_SCANCODE_5 },
		{ SDL_SCANCODE_I, SDL_SCANCODE_K, SDL_SCANCODE_J, SDL_SCANCODE_L, SDL_SCANCODE_R, SDL_SCANCODE_T,
			SDL_SCANCODE_Y, SDL_SCANCODE_F, SDL_SCANCODE_H, SDL_SCANCODE_G, SDL_SCANCODE_2, SDL_SCANCODE_6 },
		{ SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7,
			SDL_SCANCODE_KP_DIVIDE, SDL_SCANCODE_KP_9, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_0,
			SDL_SCANCODE_3, SDL_SCANCODE_7 },
		{ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, SDL_SCANCODE_4, SDL_SCANCODE_8 },
	} };
}

// Declared ahead of the anonymous namespace because too_large, which is defined before ini_int,
// reads an exponent with it.
int ini_int(std::string_view value);

namespace {

// These are the blanks trim strips around a line, a key or a value. The number readers use the
// wider is_space, which also skips VT and FF.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The blanks strtol-style readers skip before a number.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// value without its leading blanks and its sign, and whether the sign was a minus.
std::string_view unsigned_part(std::string_view value, bool &negative)
{
	// Skips every leading space, TAB, LF, VT, FF and CR, so "\t+12" yields "12" with negative
	// false.
	size_t i = 0;
	while (i < value.size() && is_space(value[i]))
		i++;
	negative = false;
	// At most one sign is taken. For "--5" the first minus is consumed and "-5" is left, which
	// from_chars then refuses for having no digits, so the value reads as 0.
	if (i < value.size() && (value[i] == '+' || value[i] == '-'))
		negative = value[i++] == '-';
	return value.substr(i);
}

// Whether a decimal number from_chars found out of double's range is too large (else too small): the
// decimal exponent of its first significant digit decides.
bool too_large(std::string_view number)
{
	// exp10 counts the integer digits from the first nonzero one, or the zeros right after the
	// point as negatives while no nonzero digit has been seen. "123.4" gives 3 and "0.001" gives
	// -2. The exponent is then added, so "1e400" gives 401 and "0.5e-400" gives -400.
	long long exp10 = 0;
	bool seen_digit = false, after_point = false;
	size_t i = 0;
	for (; i < number.size(); i++)
	{
		const char c = number[i];
		if (c == '.')
			after_point = true;
		else if (c >= '0' && c <= '9')
		{
			if (c != '0')
				seen_digit = true;
			if (seen_digit && !after_point)
				exp10++;
			else if (!seen_digit && after_point)
				exp10--;
		}
		else
			break;
	}
	// The exponent is capped at plus or minus 100000, far past double's range either way, so only
	// its sign and rough size count.
	if (i < number.size() && (number[i] == 'e' || number[i] == 'E'))
		exp10 = exp10 + std::clamp<long long>(ini_int(number.substr(i + 1)), -100000, 100000);
	// from_chars has already said the value is out of range, so only the side matters: a positive
	// count means overflow, and zero or below means underflow.
	return exp10 > 0;
}

template <typename T>
T clamped(T v, T lo, T hi)
{
	return std::min(std::max(v, lo), hi);
}

// Volume and scanline strength go through this, so "1.5" reads as 1 and "-0.2" as 0.
float unit(float v) { return clamped(v, 0.0f, 1.0f); }

// Keys take the form p<1-4>_<control>. For example "p2_low_kick" sets keys[1][8], because
// "low_kick" is kNames[8]. A control that is not in kNames, or a value SDL does not know as a key
// name, leaves the binding as it was. The function returns false only when the key is not shaped
// as a player binding.
bool apply_binding(config &cfg, std::string_view key, const std::string &value)
{
	// A size above 3 keeps the control name non-empty, and a digit from '1' to '4' keeps player
	// between 0 and BOUND_PLAYERS - 1.
	if (key.size() <= 3 || key[0] != 'p' || key[2] != '_' || key[1] < '1' || key[1] > '4')
		return false;
	const int player = key[1] - '1';
	const std::string_view control = key.substr(3);
	for (int c = 0; c < CONTROLS_PER_PLAYER; c++)
		if (control == kNames[c])
		{
			const SDL_Scancode code = SDL_GetScancodeFromName(value.c_str());
			if (code != SDL_SCANCODE_UNKNOWN)
				cfg.keys[player][c] = code;
			break;
		}
	return true;
}

// The member a key holds.
using setting_field = std::variant<int *, bool *, float *, std::string *>;

// One key of the file, described once: the reader and the writer both walk this table, so no key can be
// read without being written back.
struct setting
{
	const char *section; // written under this header; null for a key that is read and never written
	const char *key;
	// Returns a pointer to the member inside the config it is given, so one table serves any
	// config. The captureless lambdas in SETTINGS convert to this pointer type.
	setting_field (*field)(config &c);
	int lo = 0, hi = 0;          // the range an integer is kept in
	const char *comment = nullptr; // the line written just above the key
	bool language = false;       // "en", "es" or "auto" rather than a number
};

// In the order the file lists them.
const setting SETTINGS[] = {
	{ "general", "language", [](config &c) -> setting_field { return &c.language; }, -1, 1,
		"# language: es = castellano, en = English (also in the main menu)", true },
	{ "video", "scale", [](config &c) -> setting_field { return &c.scale; }, 1, 8 },
	{ "video", "fullscreen", [](config &c) -> setting_field { return &c.fullscreen; } },
	{ "video", "shader", [](config &c) -> setting_field { return &c.shader; }, 0, SHADER_COUNT - 1,
		"# shader: 0 nitido, 1 suavizado, 2 scanlines, 3 CRT, 4 CRT curvo" },
	{ "video", "aspect", [](config &c) -> setting_field { return &c.aspect; }, 0, ASPECT_COUNT - 1,
		"# aspect: 0 = 4:3 original, 1 = 16:9 panoramico, 2 = 16:10, 3 = llenar ventana" },
	{ "video", "integer_scale", [](config &c) -> setting_field { return &c.integer_scale; } },
	{ "video", "scanline_strength", [](config &c) -> setting_field { return &c.scanline_strength; } },
	{ "video", "opengl", [](config &c) -> setting_field { return &c.opengl; }, 0, 0,
		"# opengl=0 usa el renderizador SDL basico (sin shaders)" },
	{ "audio", "volume", [](config &c) -> setting_field { return &c.volume; } },
	{ "red", "port", [](config &c) -> setting_field { return &c.port; }, 1024, 65535 },
	{ "red", "input_delay", [](config &c) -> setting_field { return &c.input_delay; }, 1, 10 },
	{ "red", "last_host", [](config &c) -> setting_field { return &c.last_host; } },
	{ "dips", "free_play", [](config &c) -> setting_field { return &c.dips.free_play; } },
	{ "dips", "country", [](config &c) -> setting_field { return &c.dips.country; }, 0, 2,
		"# country: 0 USA, 1 French, 2 German" },
	{ "dips", "blood", [](config &c) -> setting_field { return &c.dips.blood; } },
	{ "dips", "violence", [](config &c) -> setting_field { return &c.dips.violence; } },
	{ "dips", "low_blows", [](config &c) -> setting_field { return &c.dips.low_blows; } },
	{ "dips", "attract_sound", [](config &c) -> setting_field { return &c.dips.attract_sound; } },
	{ nullptr, "scanlines", [](config &c) -> setting_field { return &c.scanlines; } },
};

// Written as the first line under [keys].
const char *const KEYS_COMMENT = "# valores: nombres de tecla de SDL (lista en la documentacion de SDL, SDL_Scancode)";

// The usual overload-set visitor: one call operator for each member type of setting_field, with
// the deduction guide below it.
template <typename... F>
struct overloaded : F...
{
	using F::operator()...;
};
template <typename... F>
overloaded(F...) -> overloaded<F...>;

// For the language key, "en" gives 1, "es" gives 0, and anything else, "auto" included, gives -1.
// Other ints clamp, so port=80 becomes 1024 and scale=0 becomes 1. A bool is true for any nonzero
// integer prefix, so "yes" reads as false. A string is taken as it stands after trimming.
void apply(const setting &s, config &cfg, const std::string &value)
{
	std::visit(overloaded{
		[&](int *v) {
			*v = s.language ? (value == "en" ? 1 : value == "es" ? 0 : -1) : clamped(ini_int(value), s.lo, s.hi);
		},
		[&](bool *v) { *v = ini_int(value) != 0; },
		[&](float *v) { *v = unit(ini_float(value)); },
		[&](std::string *v) { *v = value; },
	}, s.field(cfg));
}

// This is the inverse of apply. A language of -1, or any value other than 0 or 1, is written as
// "auto", which reads back as -1. Floats go through ini_float_text so they read back through
// ini_float whatever the locale.
std::string value_text(const setting &s, config &cfg)
{
	return std::visit(overloaded{
		[&](int *v) -> std::string {
			return s.language ? (*v == 1 ? "en" : *v == 0 ? "es" : "auto") : std::to_string(*v);
		},
		[](bool *v) -> std::string { return *v ? "1" : "0"; },
		[](float *v) { return ini_float_text(*v); },
		[](std::string *v) { return *v; },
	}, s.field(cfg));
}

// Named settings are matched by key alone, whatever section the line sat under. Any other key is
// offered as a key binding, and a key that neither recognises is ignored.
void apply(config &cfg, std::string_view key, const std::string &value)
{
	for (const setting &s : SETTINGS)
		if (key == s.key)
			return apply(s, cfg, value);
	apply_binding(cfg, key, value);
}

} // namespace

std::string trim(std::string_view text)
{
	size_t b = 0, e = text.size();
	while (b < e && is_blank(text[b]))
		b++;
	while (e > b && is_blank(text[e - 1]))
		e--;
	return std::string(text.substr(b, e - b));
}

// Examples: "  +12abc" gives 12, "abc" gives 0, and "99999999999" gives INT_MAX. "-2147483648"
// gives INT_MIN through the saturation branch.
int ini_int(std::string_view value)
{
	bool negative;
	const std::string_view digits = unsigned_part(value, negative);
	unsigned long long magnitude = 0;
	const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
	if (end == digits.data())
		return 0;
	constexpr unsigned long long int_max = std::numeric_limits<int>::max();
	if (ec == std::errc::result_out_of_range || magnitude > int_max)
		return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
	// magnitude is at most INT_MAX here, so negating it cannot overflow.
	return negative ? -int(magnitude) : int(magnitude);
}

float ini_float(std::string_view value)
{
	bool negative;
	const std::string_view number = unsigned_part(value, negative);
	// from_chars would take "inf" and "nan"; a number here starts with a digit or a point
	if (number.empty() || !(std::isdigit(u8(number[0])) || number[0] == '.'))
		return 0.0f;
	double v = 0.0;
	const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
	if (end == number.data())
		return 0.0f;
	// from_chars reports overflow and underflow alike and leaves v at 0. too_large tells the two
	// apart, so "1e400" becomes double's max and then float's max, while "1e-400" becomes 0.
	if (ec == std::errc::result_out_of_range)
		v = too_large(std::string_view(number.data(), size_t(end - number.data())))
			? std::numeric_limits<double>::max() : 0.0;
	if (!std::isfinite(v))
		return 0.0f;
	constexpr double float_max = std::numeric_limits<float>::max();
	// The clamp comes before the conversion, because converting a double beyond float's range is
	// undefined. "1e39" gives float's max, and "-1e39" gives its negative once the sign is applied
	// last.
	const float f = float(clamped(v, -float_max, float_max));
	return negative ? -f : f;
}

std::string ini_float_text(float value)
{
	// 32 chars hold any float written with six significant digits. A value read back can therefore
	// differ from the float in memory only past the sixth digit.
	char buf[32];
	const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
	return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Lines are split at LF, and trim removes a CR before it. Lines starting with '#' or '[' are
// skipped, so section headers mean nothing to the reader. The first '=' splits key from value, so
// a value may itself contain '='. A later line for the same key overrides an earlier one. Keys the
// text never names leave cfg as it was.
void parse_config(std::string_view text, config &cfg)
{
	while (!text.empty())
	{
		const size_t lf = text.find('\n');
		const std::string line = trim(text.substr(0, lf));
		// A last line without an LF is still applied, and text ending in LF stops with an empty
		// rest.
		text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
		if (line.empty() || line[0] == '#' || line[0] == '[')
			continue;
		const size_t eq = line.find('=');
		if (eq == std::string::npos)
			continue;
		apply(cfg, trim(std::string_view(line).substr(0, eq)), trim(std::string_view(line).substr(eq + 1)));
	}
}

// On a failed read cfg is untouched, and file_missing separates missing from unreadable. A file
// that was read returns read even if none of its lines matched a key.
config_read load_config(const std::string &path, config &cfg)
{
	std::vector<u8> bytes;
	std::error_code why;
	if (!read_whole_file(path, bytes, READ_WHOLE_FILE_LIMIT, &why))
		return file_missing(why) ? config_read::missing : config_read::unreadable;
	parse_config(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()), cfg);
	return config_read::read;
}

std::string config_text(const config &cfg)
{
	config c = cfg; // the table reaches the members through a config it may write
	std::string t;
	auto line = [&t](const std::string &s) { t += s, t += '\n'; };
	line("# Zarvek Velkor - configuration / configuracion");
	const char *section = nullptr;
	// Adds a blank line before every header but the first. The table keeps each section's keys
	// together, so each header appears once. Keys with a null section are skipped below.
	auto begin_section = [&](const char *name) {
		if (section)
			line("");
		line(std::string("[") + name + "]");
		section = name;
	};
	for (const setting &s : SETTINGS)
	{
		if (!s.section)
			continue;
		if (!section || std::string_view(section) != s.section)
			begin_section(s.section);
		if (s.comment)
			line(s.comment);
		line(std::string(s.key) + "=" + value_text(s, c));
	}
	// The key bindings always come last: 48 lines, from p1_up through p4_coin.
	begin_section("keys");
	line(KEYS_COMMENT);
	for (int p = 0; p < BOUND_PLAYERS; p++)
		for (int k = 0; k < CONTROLS_PER_PLAYER; k++)
		{
			std::string binding(1, 'p');
			binding += char('1' + p);
			binding += '_';
			binding += kNames[k];
			binding += '=';
			// The name SDL gives a scancode, which SDL_GetScancodeFromName in apply_binding reads
			// back.
			binding += SDL_GetScancodeName(SDL_Scancode(c.keys[p][k]));
			line(binding);
		}
	return t;
}

bool save_config(const std::string &path, const config &cfg, std::error_code *why)
{
	// The whole text is built before write_whole_file is called.
	const std::string text = config_text(cfg);
	return write_whole_file(path, std::vector<u8>(text.begin(), text.end()), why);
}
