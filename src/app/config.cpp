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

int ini_int(std::string_view value);

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The blanks strtol-style readers skip before a number.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// value without its leading blanks and its sign, and whether the sign was a minus.
std::string_view unsigned_part(std::string_view value, bool &negative)
{
	size_t i = 0;
	while (i < value.size() && is_space(value[i]))
		i++;
	negative = false;
	if (i < value.size() && (value[i] == '+' || value[i] == '-'))
		negative = value[i++] == '-';
	return value.substr(i);
}

// Whether a decimal number from_chars found out of double's range is too large (else too small): the
// decimal exponent of its first significant digit decides.
bool too_large(std::string_view number)
{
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
	if (i < number.size() && (number[i] == 'e' || number[i] == 'E'))
		exp10 = exp10 + std::clamp<long long>(ini_int(number.substr(i + 1)), -100000, 100000);
	return exp10 > 0;
}

template <typename T>
T clamped(T v, T lo, T hi)
{
	return std::min(std::max(v, lo), hi);
}

float unit(float v) { return clamped(v, 0.0f, 1.0f); }

bool apply_binding(config &cfg, std::string_view key, const std::string &value)
{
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

void apply(config &cfg, std::string_view key, const std::string &value)
{
	auto flag = [&](bool &b) { b = ini_int(value) != 0; };
	dip_settings &d = cfg.dips;
	if (key == "language")
		cfg.language = value == "en" ? 1 : value == "es" ? 0 : -1;
	else if (key == "scale")
		cfg.scale = clamped(ini_int(value), 1, 8);
	else if (key == "shader")
		cfg.shader = clamped(ini_int(value), 0, 4);
	else if (key == "aspect")
		cfg.aspect = clamped(ini_int(value), 0, 3);
	else if (key == "port")
		cfg.port = clamped(ini_int(value), 1024, 65535);
	else if (key == "input_delay")
		cfg.input_delay = clamped(ini_int(value), 1, 10);
	else if (key == "country")
		d.country = clamped(ini_int(value), 0, 2);
	else if (key == "fullscreen")
		flag(cfg.fullscreen);
	else if (key == "smooth")
		flag(cfg.smooth);
	else if (key == "scanlines")
		flag(cfg.scanlines);
	else if (key == "integer_scale")
		flag(cfg.integer_scale);
	else if (key == "opengl")
		flag(cfg.opengl);
	else if (key == "free_play")
		flag(d.free_play);
	else if (key == "blood")
		flag(d.blood);
	else if (key == "violence")
		flag(d.violence);
	else if (key == "low_blows")
		flag(d.low_blows);
	else if (key == "attract_sound")
		flag(d.attract_sound);
	else if (key == "scanline_strength")
		cfg.scanline_strength = unit(ini_float(value));
	else if (key == "volume")
		cfg.volume = unit(ini_float(value));
	else if (key == "last_host")
		cfg.last_host = value;
	else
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
	if (ec == std::errc::result_out_of_range)
		v = too_large(std::string_view(number.data(), size_t(end - number.data())))
			? std::numeric_limits<double>::max() : 0.0;
	if (!std::isfinite(v))
		return 0.0f;
	constexpr double float_max = std::numeric_limits<float>::max();
	const float f = float(clamped(v, -float_max, float_max));
	return negative ? -f : f;
}

std::string ini_float_text(float value)
{
	char buf[32];
	const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
	return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

void parse_config(std::string_view text, config &cfg)
{
	while (!text.empty())
	{
		const size_t lf = text.find('\n');
		const std::string line = trim(text.substr(0, lf));
		text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
		if (line.empty() || line[0] == '#' || line[0] == '[')
			continue;
		const size_t eq = line.find('=');
		if (eq == std::string::npos)
			continue;
		apply(cfg, trim(std::string_view(line).substr(0, eq)), trim(std::string_view(line).substr(eq + 1)));
	}
}

config_read load_config(const std::string &path, config &cfg)
{
	std::vector<u8> bytes;
	std::error_code why;
	if (!read_whole_file(path, bytes, READ_WHOLE_FILE_LIMIT, &why))
		return file_missing(why) ? config_read::missing : config_read::unreadable;
	parse_config(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()), cfg);
	return config_read::read;
}

std::string config_text(const config &c)
{
	const auto b = [](bool v) { return v ? "1" : "0"; };
	const dip_settings &d = c.dips;
	std::string t;
	auto line = [&t](const std::string &s) { t += s, t += '\n'; };
	line("# Zarvek Velkor - configuration / configuracion");
	line("[general]");
	line("# language: es = castellano, en = English (also in the main menu)");
	line(std::string("language=") + (c.language == 1 ? "en" : c.language == 0 ? "es" : "auto"));
	line("");
	line("[video]");
	line("scale=" + std::to_string(c.scale));
	line(std::string("fullscreen=") + b(c.fullscreen));
	line("# shader: 0 nitido, 1 suavizado, 2 scanlines, 3 CRT, 4 CRT curvo");
	line("shader=" + std::to_string(c.shader));
	line("# aspect: 0 = 4:3 original, 1 = 16:9 panoramico, 2 = 16:10, 3 = llenar ventana");
	line("aspect=" + std::to_string(c.aspect));
	line(std::string("integer_scale=") + b(c.integer_scale));
	line("scanline_strength=" + ini_float_text(c.scanline_strength));
	line("# opengl=0 usa el renderizador SDL basico (sin shaders)");
	line(std::string("opengl=") + b(c.opengl));
	line("");
	line("[audio]");
	line("volume=" + ini_float_text(c.volume));
	line("");
	line("[red]");
	line("port=" + std::to_string(c.port));
	line("input_delay=" + std::to_string(c.input_delay));
	line("last_host=" + c.last_host);
	line("");
	line("[dips]");
	line(std::string("free_play=") + b(d.free_play));
	line("# country: 0 USA, 1 French, 2 German");
	line("country=" + std::to_string(d.country));
	line(std::string("blood=") + b(d.blood));
	line(std::string("violence=") + b(d.violence));
	line(std::string("low_blows=") + b(d.low_blows));
	line(std::string("attract_sound=") + b(d.attract_sound));
	line("");
	line("[keys]");
	line("# valores: nombres de tecla de SDL (lista en la documentacion de SDL, SDL_Scancode)");
	for (int p = 0; p < BOUND_PLAYERS; p++)
		for (int k = 0; k < CONTROLS_PER_PLAYER; k++)
		{
			std::string binding(1, 'p');
			binding += char('1' + p);
			binding += '_';
			binding += kNames[k];
			binding += '=';
			binding += SDL_GetScancodeName(SDL_Scancode(c.keys[p][k]));
			line(binding);
		}
	return t;
}

bool save_config(const std::string &path, const config &cfg, std::error_code *why)
{
	const std::string text = config_text(cfg);
	return write_whole_file(path, std::vector<u8>(text.begin(), text.end()), why);
}
