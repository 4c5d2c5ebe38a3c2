// The OpenGL 2.1 presenter. All entry points come from SDL at run time; the shader texts compile both as
// desktop GLSL 1.10 and as GLSL ES 1.00.
#include "app/gl_present.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// name, type: GL 1.x functions take their type from SDL's prototypes, GL 2.0 ones from the extension types.
#define ZV_GL_ENTRY_POINTS(X) \
	X(glGenTextures, decltype(&::glGenTextures)) \
	X(glDeleteTextures, decltype(&::glDeleteTextures)) \
	X(glBindTexture, decltype(&::glBindTexture)) \
	X(glTexParameteri, decltype(&::glTexParameteri)) \
	X(glTexImage2D, decltype(&::glTexImage2D)) \
	X(glTexSubImage2D, decltype(&::glTexSubImage2D)) \
	X(glPixelStorei, decltype(&::glPixelStorei)) \
	X(glViewport, decltype(&::glViewport)) \
	X(glClearColor, decltype(&::glClearColor)) \
	X(glClear, decltype(&::glClear)) \
	X(glDrawArrays, decltype(&::glDrawArrays)) \
	X(glGetError, decltype(&::glGetError)) \
	X(glCreateShader, PFNGLCREATESHADERPROC) \
	X(glShaderSource, PFNGLSHADERSOURCEPROC) \
	X(glCompileShader, PFNGLCOMPILESHADERPROC) \
	X(glGetShaderiv, PFNGLGETSHADERIVPROC) \
	X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC) \
	X(glDeleteShader, PFNGLDELETESHADERPROC) \
	X(glCreateProgram, PFNGLCREATEPROGRAMPROC) \
	X(glAttachShader, PFNGLATTACHSHADERPROC) \
	X(glBindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC) \
	X(glLinkProgram, PFNGLLINKPROGRAMPROC) \
	X(glGetProgramiv, PFNGLGETPROGRAMIVPROC) \
	X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC) \
	X(glDeleteProgram, PFNGLDELETEPROGRAMPROC) \
	X(glUseProgram, PFNGLUSEPROGRAMPROC) \
	X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC) \
	X(glUniform1i, PFNGLUNIFORM1IPROC) \
	X(glUniform1f, PFNGLUNIFORM1FPROC) \
	X(glUniform2f, PFNGLUNIFORM2FPROC) \
	X(glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC) \
	X(glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC) \
	X(glActiveTexture, decltype(&::glActiveTexture))

// Each entry point gets one file-scope pointer named p_<name>, null until load_entry_points fills
// it. shutdown tests p_glDeleteProgram and p_glDeleteTextures for null, so it can run even when
// init failed before any lookup.
#define ZV_GL_POINTER(name, type) type p_##name = nullptr;
ZV_GL_ENTRY_POINTS(ZV_GL_POINTER)
#undef ZV_GL_POINTER

// Every pointer, or the first name SDL cannot find.
const char *load_entry_points()
{
// The lookup stops at the first name SDL_GL_GetProcAddress does not resolve and returns that name.
// Pointers after it in the list keep what they held before, which is null on a first init.
#define ZV_GL_LOAD(name, type) \
	p_##name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name)); \
	if (!p_##name) \
		return #name;
	ZV_GL_ENTRY_POINTS(ZV_GL_LOAD)
#undef ZV_GL_LOAD
	return nullptr;
}

// The log buffers hold one more zeroed character than the driver may write, so the copy into a
// std::string always finds a terminator.
constexpr int INFO_LOG_LIMIT = 2047;

} // namespace

// Passes each quad corner and its texture coordinate straight through. a_pos and a_uv are bound to
// locations 0 and 1 before linking, matching the two vertex pointers set in present.
const char *const kVertexBody = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
varying vec2 v_uv;
void main() { v_uv = a_uv; gl_Position = vec4(a_pos, 0.0, 1.0); }
)";

// The precision line is needed only under GL_ES, where fragment float precision has no default.
// u_src is the texture size in texels, u_out the output rectangle in window pixels, and u_opt a
// per-shader option that present sets.
const char *const kFragmentPrefix = R"(
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D u_tex;
uniform vec2 u_src;
uniform vec2 u_out;
uniform float u_opt;
varying vec2 v_uv;
)";

namespace {

// Crisp pixels at any scale: the sample stays at the texel centre except in a band 1/s wide at its
// edges, where the linear filter blends just the boundary pixels.
const char *const SHARP = R"(
void main()
{
	vec2 texel = v_uv * u_src;
	vec2 scale = max(floor(u_out / u_src), vec2(1.0));
	vec2 range = 0.5 - 0.5 / scale;
	vec2 d = fract(texel) - 0.5;
	vec2 f = (d - clamp(d, -range, range)) * scale + 0.5;
	gl_FragColor = vec4(texture2D(u_tex, (floor(texel) + f) / u_src).rgb, 1.0);
}
)";

// Uses only the texture's linear filter, so the picture blurs evenly at any scale.
const char *const SMOOTH = R"(
void main() { gl_FragColor = vec4(texture2D(u_tex, v_uv).rgb, 1.0); }
)";

// Source x is sampled sharp as in SHARP, and y from the line's centre. Example: 224 lines in 896
// rows gives n = 4, an integer, so rows = 4 and centre = 1. Row k = 1 has weight 1, while k = 3
// has dist 0.5 and weight exp(-3.5), about 0.03. Other scales use a gaussian across the line
// instead. Strength 0 leaves colours untouched; strength 1 applies w fully and multiplies by 1.25.
const char *const SCANLINES = R"(
vec3 sharpfetch(vec2 texel)
{
	vec2 scale = max(floor(u_out / u_src), vec2(1.0));
	float range = 0.5 - 0.5 / scale.x;
	float d = fract(texel.x) - 0.5;
	float fx = (d - clamp(d, -range, range)) * scale.x + 0.5;
	return texture2D(u_tex, vec2(floor(texel.x) + fx, floor(texel.y) + 0.5) / u_src).rgb;
}
void main()
{
	vec2 texel = v_uv * u_src;
	vec3 c = sharpfetch(texel);
	float n = u_out.y / u_src.y;                    // output rows per source line
	float strength = u_opt;                          // 0..1
	float w;
	if (abs(n - floor(n + 0.5)) < 0.01 && n < 6.5)
	{
		// integer scale: one beam centre row per line, exact per-row weights
		float rows = floor(n + 0.5);
		float k = floor(fract(texel.y) * rows);
		float centre = floor((rows - 1.0) * 0.5);
		float dist = abs(k - centre) / rows;
		w = exp(-dist * dist * 14.0);
	}
	else
	{
		float dist = fract(texel.y) - 0.5;
		w = exp(-dist * dist * 9.0);
	}
	float luma = dot(c, vec3(0.30, 0.59, 0.11));
	w = mix(w, 1.0, luma * 0.35);                     // bright lines bloom a little
	float m = mix(1.0, w, strength);
	gl_FragColor = vec4(c * m * mix(1.0, 1.25, strength), 1.0);
}
)";

// Colours are squared into an approximately linear space and square-rooted back at the end. warp
// bends coordinates by u_opt, and pixels that land outside 0..1 are black. Each pixel sums three
// source rows, each a 4-tap horizontal gaussian, and brighter rows get a wider beam. With u_opt 0
// the curvature term and the vignette exponent are both zero.
const char *const CRT = R"(
vec3 tolin(vec3 c) { return c * c; }
vec3 tosrgb(vec3 c) { return sqrt(max(c, 0.0)); }
vec3 fetch(vec2 p)
{
	return tolin(texture2D(u_tex, (floor(p) + 0.5) / u_src).rgb);
}
vec2 warp(vec2 uv)
{
	uv = uv * 2.0 - 1.0;
	vec2 off = abs(uv.yx) / vec2(6.0, 4.5);
	uv = uv + uv * off * off * u_opt;
	return uv * 0.5 + 0.5;
}
// horizontal line: 4 taps, gaussian
vec3 hline(vec2 t, float row)
{
	float x0 = floor(t.x - 0.5);
	vec3 acc = vec3(0.0);
	float wsum = 0.0;
	for (int i = -1; i <= 2; i++)
	{
		float cx = x0 + float(i) + 0.5;
		float d = cx - t.x;
		float w = exp2(-2.6 * d * d);
		acc += fetch(vec2(cx, row)) * w;
		wsum += w;
	}
	return acc / wsum;
}
void main()
{
	vec2 uv = warp(v_uv);
	if (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0) { gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0); return; }
	vec2 t = uv * u_src;
	float y0 = floor(t.y - 0.5) + 0.5;
	vec3 col = vec3(0.0);
	for (int j = -1; j <= 1; j++)
	{
		float row = y0 + float(j);
		vec3 c = hline(t, row);
		float luma = dot(c, vec3(0.30, 0.59, 0.11));
		float dy = row - t.y;
		float hard = mix(-11.0, -5.5, sqrt(luma));     // brighter = wider beam
		col += c * exp2(hard * dy * dy);
	}
	// aperture grille (RGB stripes) at window resolution
	float px = mod(floor(gl_FragCoord.x), 3.0);
	vec3 mask = vec3(0.70);
	if (px < 0.5) mask.r = 1.30; else if (px < 1.5) mask.g = 1.30; else mask.b = 1.30;
	col *= mask * 1.45;
	// soft vignette when curved
	vec2 v = uv * (1.0 - uv.yx);
	float vig = pow(clamp(v.x * v.y * 18.0, 0.0, 1.0), 0.18 * u_opt);
	col *= vig;
	gl_FragColor = vec4(tosrgb(col), 1.0);
}
)";

} // namespace

// Rows 3 and 4 share the CRT text and differ only in the u_opt that present gives them, 0 or 1.
// present also picks u_opt by the indices 2 and 4, so the row order is part of the contract.
const shader_row kShaders[SHADER_COUNT] = {
	{"Nitido (pixel perfect)", SHARP},
	{"Suavizado", SMOOTH},
	{"Scanlines", SCANLINES},
	{"CRT", CRT},
	{"CRT curvo", CRT},
};

// The desktop header comes first. "#version 100" is the header the builder moves to when a shader
// fails to compile under it.
const char *const kShaderHeaders[2] = {"#version 110\n", "#version 100\n"};

int build_shader_programs(const std::function<shader_attempt(int row, int header)> &attempt, int &failed_row)
{
	// v is shared by all rows, not reset per row. Example: rows 0 and 1 link under 110. Row 2
	// fails to compile, so v becomes 1 and row 2 is retried under 100; rows 3 and 4 start at 100.
	// A second compile failure makes v 2, which ends the build with that row.
	int v = 0;
	for (int row = 0; row < SHADER_COUNT; ++row)
	{
		for (;;)
		{
			if (v > 1)
			{
				failed_row = row;
				return -1;
			}
			const shader_attempt a = attempt(row, v);
			if (a == shader_attempt::linked)
				break;
			// A link failure ends the build at once; another header is not tried.
			if (a == shader_attempt::link_failed)
			{
				failed_row = row;
				return -1;
			}
			// Once a header fails, later shaders start from the next one: drivers do not change their minds.
			++v;
		}
	}
	failed_row = -1;
	// On success the result is 0 or 1, the header in force after the last row.
	return v;
}

namespace {

// Returns the shader name, or 0 after replacing log with the driver's message and deleting the
// failed shader, so nothing stays allocated on failure.
unsigned compile(GLenum type, const std::string &source, std::string &log)
{
	const GLuint shader = p_glCreateShader(type);
	const GLchar *text = source.c_str();
	p_glShaderSource(shader, 1, &text, nullptr);
	p_glCompileShader(shader);
	GLint ok = 0;
	p_glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
	if (ok)
		return shader;
	std::vector<GLchar> buffer(INFO_LOG_LIMIT + 1, 0);
	p_glGetShaderInfoLog(shader, INFO_LOG_LIMIT, nullptr, buffer.data());
	log = buffer.data();
	p_glDeleteShader(shader);
	return 0;
}

} // namespace

bool gl_presenter::init(SDL_Window *win, std::string &error)
{
	// Releases any earlier context, programs and texture first, so calling init again does not
	// leak them.
	shutdown();
	window = win;
	context = SDL_GL_CreateContext(window);
	if (!context)
	{
		error = SDL_GetError();
		return false;
	}
	// The context is made current before the lookup, so the entry points are the ones for this
	// context.
	SDL_GL_MakeCurrent(window, context);

	if (const char *missing = load_entry_points())
	{
		error = std::string("falta la funcion OpenGL ") + missing;
		shutdown();
		return false;
	}
	SDL_GL_SetSwapInterval(0); // the main loop paces the frames itself

	std::string log;
	// Builds one row under header v. log keeps the text of the last failure for the error message.
	// The stage shaders are deleted after linking, since the program holds what it needs.
	const auto attempt = [&](int row, int v) {
		const unsigned vs = compile(GL_VERTEX_SHADER, std::string(kShaderHeaders[v]) + kVertexBody, log);
		if (!vs)
			return shader_attempt::compile_failed;
		const unsigned fs = compile(GL_FRAGMENT_SHADER,
			std::string(kShaderHeaders[v]) + kFragmentPrefix + kShaders[row].fragment, log);
		if (!fs)
		{
			p_glDeleteShader(vs);
			return shader_attempt::compile_failed;
		}
		const GLuint program = p_glCreateProgram();
		p_glAttachShader(program, vs);
		p_glAttachShader(program, fs);
		p_glBindAttribLocation(program, 0, "a_pos");
		p_glBindAttribLocation(program, 1, "a_uv");
		p_glLinkProgram(program);
		p_glDeleteShader(vs);
		p_glDeleteShader(fs);
		GLint linked = 0;
		p_glGetProgramiv(program, GL_LINK_STATUS, &linked);
		if (!linked)
		{
			std::vector<GLchar> buffer(INFO_LOG_LIMIT + 1, 0);
			p_glGetProgramInfoLog(program, INFO_LOG_LIMIT, nullptr, buffer.data());
			log = buffer.data();
			p_glDeleteProgram(program);
			return shader_attempt::link_failed;
		}
		// programs has exactly five slots. The builder asks for each row until it links or the
		// build ends, so each row links at most once and slots fill in table order.
		programs[program_count++] = program;
		return shader_attempt::linked;
	};
	int failed_row = -1;
	// For a compile failure, log holds the message from the last header tried.
	if (build_shader_programs(attempt, failed_row) < 0)
	{
		error = std::string("shader '") + kShaders[failed_row].label + "': " + log;
		shutdown();
		return false;
	}

	// Only the name is made here. The storage is allocated on the first present, because tex_width
	// is still 0 and no frame size matches it.
	p_glGenTextures(1, &texture);
	active = true;
	return true;
}

void gl_presenter::present(const std::uint32_t *pixels, int w, int h, int shader, bool integer, float strength,
	float aspect)
{
	if (!active || w <= 0 || h <= 0)
		return;
	// Each vertex is x, y, u, v, with a 16-byte stride. v is 1 at the bottom and 0 at the top, so
	// pixel row 0, which GL stores at v = 0, appears at the top of the viewport.
	static const float quad[16] = {
		-1.0f, -1.0f, 0.0f, 1.0f,
		1.0f, -1.0f, 1.0f, 1.0f,
		-1.0f, 1.0f, 0.0f, 0.0f,
		1.0f, 1.0f, 1.0f, 0.0f,
	};
	// The buffer is reused from frame to frame and never shrinks.
	static std::vector<std::uint32_t> conv;

	// After a successful init program_count is 5, so every shader setting from 0 to 4 maps to its
	// own program.
	const int program = std::clamp(shader, 0, program_count - 1);
	p_glActiveTexture(GL_TEXTURE0);
	p_glBindTexture(GL_TEXTURE_2D, texture);
	// Every row is a whole number of 4-byte pixels, so alignment 4 fits any width.
	p_glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

	conv.resize(static_cast<std::size_t>(w) * h);
	for (std::size_t i = 0; i < conv.size(); ++i)
	{
		const std::uint32_t p = pixels[i];
		// Example: 0xAA112233 becomes the bytes 11 22 33 FF; the input's top byte is dropped.
		const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
			static_cast<std::uint8_t>(p), 0xFF};
		std::memcpy(&conv[i], bytes, 4); // red, green, blue, 255 in memory order whatever the host's byte order
	}

	// A frame of the same size is uploaded in place. A new size re-creates the storage and sets
	// the parameters again.
	if (w == tex_width && h == tex_height)
		p_glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, conv.data());
	else
	{
		// Always linear: the sharp shaders choose their own sampling positions.
		p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
		p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
		p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
		p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
		p_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, conv.data());
		tex_width = w;
		tex_height = h;
	}

	// The drawable can be larger than the window in high-DPI modes, so the placement works in
	// drawable pixels.
	int dw = 0, dh = 0;
	SDL_GL_GetDrawableSize(window, &dw, &dh);
	int x = 0, y = 0, rw = 0, rh = 0;
	output_rect(dw, dh, w, h, integer, aspect, x, y, rw, rh);

	// The whole drawable is cleared black first. Narrowing the viewport to the picture afterwards
	// leaves black borders around it.
	p_glViewport(0, 0, dw, dh);
	p_glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
	p_glClear(GL_COLOR_BUFFER_BIT);
	// GL counts viewport y from the bottom, while output_rect counts from the top. Example: dh
	// 1080, y 60 and rh 960 give 1080 − 60 − 960 = 60.
	p_glViewport(x, dh - y - rh, rw, rh);

	const GLuint prog = programs[program];
	p_glUseProgram(prog);
	p_glUniform1i(p_glGetUniformLocation(prog, "u_tex"), 0);
	p_glUniform2f(p_glGetUniformLocation(prog, "u_src"), static_cast<float>(w), static_cast<float>(h));
	p_glUniform2f(p_glGetUniformLocation(prog, "u_out"), static_cast<float>(rw), static_cast<float>(rh));
	// Row 2 gets the scanline strength, the curved CRT row 4 gets 1, and the others get 0, which
	// turns off the flat CRT's curvature and vignette.
	p_glUniform1f(p_glGetUniformLocation(prog, "u_opt"), program == 2 ? strength : program == 4 ? 1.0f : 0.0f);

	// Vertex data is read from quad in client memory; this file creates no buffer object.
	p_glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, quad);
	p_glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, quad + 2);
	p_glEnableVertexAttribArray(0);
	p_glEnableVertexAttribArray(1);
	p_glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
	SDL_GL_SwapWindow(window);
}

void gl_presenter::shutdown()
{
	// GL objects are deleted only while their context exists, before the context itself goes.
	if (context)
	{
		if (p_glDeleteProgram)
			for (int i = 0; i < program_count; ++i)
				p_glDeleteProgram(programs[i]);
		if (texture && p_glDeleteTextures)
			p_glDeleteTextures(1, &texture);
		SDL_GL_DeleteContext(context);
	}
	// Every field is reset, so a later init, a repeated shutdown or the destructor finds nothing
	// left to free.
	context = nullptr;
	program_count = 0;
	texture = 0;
	tex_width = tex_height = 0;
	active = false;
}

void output_rect(int out_w, int out_h, int, int src_h, bool integer, float aspect, int &x, int &y, int &rw, int &rh)
{
	// A zero src_h turns off integer snapping, which would otherwise divide by zero.
	const bool snap = integer && src_h > 0;
	rw = out_w;
	if (aspect <= 0.0f)
	{
		rh = out_h;
		if (snap)
			rh = src_h * std::max(1, rh / src_h);
	}
	else
	{
		// f is the height the full width would need. If it exceeds the window, height is the limit
		// and the width shrinks. Example: 1920×1080 at 4/3 gives f = 1440 > 1080, so the picture
		// is 1440×1080 at x 240.
		const int f = static_cast<int>(static_cast<float>(out_w) / aspect);
		if (f > out_h)
		{
			rh = out_h;
			rw = static_cast<int>(static_cast<float>(out_h) * aspect);
		}
		else
			rh = f;
		if (snap)
		{
			// Snapping rounds the height down to a whole multiple of the source lines, at least
			// one. Example: 240 lines in 1080 gives 960, and the width becomes min(1920, 1280) =
			// 1280, placed at x 320, y 60.
			rh = src_h * std::max(1, rh / src_h);
			rw = std::min(out_w, static_cast<int>(static_cast<float>(rh) * aspect));
		}
	}
	// Integer division centres the picture; an odd spare pixel ends up on the right or bottom.
	x = (out_w - rw) / 2;
	y = (out_h - rh) / 2;
}
