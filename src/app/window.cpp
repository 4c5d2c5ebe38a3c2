// The window, the choice of presenter, and the 2D presenter through SDL's renderer.
#include "app/app.h"
#include "app/gl_present.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr const char *TITLE = "Zarvek Velkor";
constexpr int BASE_W = 400;
constexpr int BASE_H = 300;
constexpr u32 GL_FAILURE_MS = 8000;
constexpr float MENU_ASPECT = 4.0f / 3.0f;

SDL_Window *create_window(app_system &sys, const config &cfg, u32 flags)
{
	if (cfg.fullscreen)
		flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
	const int scale = cfg.scale;
	return sys.create_window(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, BASE_W * scale, BASE_H * scale, flags);
}

} // namespace

float app::aspect_value() const
{
	// filling the window is no ratio at all
	static constexpr float ratios[ASPECT_COUNT] = {4.0f / 3.0f, 16.0f / 9.0f, 1.6f, 0.0f};
	return ratios[std::clamp(cfg.aspect, 0, ASPECT_COUNT - 1)];
}

void app::open_window()
{
	if (cfg.opengl)
	{
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
		SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
		window = create_window(*sys, cfg, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
			SDL_WINDOW_HIDDEN);
		std::string error;
		if (window && gl.init(window, error))
		{
			SDL_ShowWindow(window);
			return;
		}
		if (window)
			SDL_DestroyWindow(window);
		window = nullptr;
		message(std::string(tr("OpenGL not available: no shaders (", "OpenGL no disponible: sin shaders (")) +
				error.substr(0, 60) + ")",
			GL_FAILURE_MS);
		SDL_Log("OpenGL: %s", error.c_str());
	}

	// Hidden until the renderer is made: making it may replace the window with one of another kind, and the
	// player would see the first one flash up and vanish.
	window = create_window(*sys, cfg, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
	// Without even a plain window the program would run on invisibly: give up with SDL's reason instead.
	if (!window)
		throw std::runtime_error(std::string(tr("Could not open the window: ", "No se pudo abrir la ventana: ")) +
			SDL_GetError());
	renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
	if (!renderer)
		renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
	SDL_ShowWindow(window);
}

void app::present(const u32 *pixels, int w, int h, bool is_game)
{
	if (!is_game && screenshot_pending)
		save_screenshot(pixels, w, h);

	if (gl.active)
	{
		if (is_game)
			gl.present(pixels, w, h, cfg.shader, cfg.integer_scale, cfg.scanline_strength, aspect_value());
		else
			gl.present(pixels, w, h, 0, false, cfg.scanline_strength, MENU_ASPECT);
		return;
	}

	const int s = is_game ? cfg.shader : SHADER_SHARP;
	const bool linear = s == SHADER_SMOOTH;
	if (!texture || w != tex_w || h != tex_h || linear != tex_smooth)
	{
		if (texture)
			SDL_DestroyTexture(texture);
		tex_smooth = linear;
		// The hint applies to textures created after it.
		SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, linear ? "1" : "0");
		texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
		tex_w = w;
		tex_h = h;
	}
	SDL_UpdateTexture(texture, nullptr, pixels, 4 * w);

	int out_w = 0, out_h = 0;
	SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
	SDL_Rect r{};
	if (is_game)
		output_rect(out_w, out_h, w, h, cfg.integer_scale, aspect_value(), r.x, r.y, r.w, r.h);
	else
		output_rect(out_w, out_h, w, h, false, MENU_ASPECT, r.x, r.y, r.w, r.h);

	SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
	SDL_RenderClear(renderer);
	SDL_RenderCopy(renderer, texture, nullptr, &r);

	if (s >= SHADER_SCANLINES && s <= SHADER_CURVED_CRT && h > 0 && r.h >= 2 * h)
	{
		SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
		// Truncated, then taken modulo 256 by the narrowing; a strength out of all reason draws nothing.
		const float alpha = 140.0f * cfg.scanline_strength;
		const int a = alpha > -1e9f && alpha < 1e9f ? static_cast<int>(alpha) : 0;
		SDL_SetRenderDrawColor(renderer, 0, 0, 0, static_cast<u8>(a));
		// The last output row of every source row is darkened.
		for (int i = 0; i < h; ++i)
		{
			const int yi = (r.h * i) / h + r.y + r.h / h - 1;
			SDL_RenderDrawLine(renderer, r.x, yi, r.x + r.w, yi);
		}
	}
	SDL_RenderPresent(renderer);
}
