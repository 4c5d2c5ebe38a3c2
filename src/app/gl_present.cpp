#include "app/gl_present.h"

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
