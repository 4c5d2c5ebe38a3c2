#include "app/gl_present.h"

#include <algorithm>

bool gl_presenter::init(SDL_Window *win, std::string &error)
{
	shutdown();
	window = win;
	// Not built yet: the window code falls back to the 2D renderer.
	error = "OpenGL presenter not built";
	return false;
}

void gl_presenter::present(const std::uint32_t *, int, int, int, bool, float, float)
{
}

void gl_presenter::shutdown()
{
	if (context)
		SDL_GL_DeleteContext(context);
	context = nullptr;
	program_count = 0;
	texture = 0;
	tex_width = tex_height = 0;
	active = false;
}

void output_rect(int out_w, int out_h, int, int src_h, bool integer, float aspect, int &x, int &y, int &rw, int &rh)
{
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
			rh = src_h * std::max(1, rh / src_h);
			rw = std::min(out_w, static_cast<int>(static_cast<float>(rh) * aspect));
		}
	}
	x = (out_w - rw) / 2;
	y = (out_h - rh) / 2;
}
