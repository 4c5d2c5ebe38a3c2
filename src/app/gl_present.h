// Picture output through OpenGL 2.1 with five picture shaders. Every entry point is looked up at run time
// through SDL, so the program links against no OpenGL library.
#pragma once

#include <SDL.h>

#include <string>

class gl_presenter
{
public:
	gl_presenter() = default;
	gl_presenter(const gl_presenter &) = delete;
	gl_presenter &operator=(const gl_presenter &) = delete;
	~gl_presenter() { shutdown(); }

	// window must have been created with SDL_WINDOW_OPENGL. On failure error holds the reason and nothing
	// stays allocated.
	bool init(SDL_Window *window, std::string &error);
	// pixels: w x h row-major 0xAARRGGBB. shader is a table index (clamped), aspect a width/height ratio
	// (0 or less fills the window). Draws and swaps; does nothing while inactive.
	void present(const std::uint32_t *pixels, int w, int h, int shader, bool integer, float strength, float aspect);
	// Safe in any state, also twice.
	void shutdown();

	bool active = false;
	SDL_Window *window = nullptr;   // not owned
	SDL_GLContext context = nullptr;
	unsigned texture = 0;           // GLuint
	int tex_width = 0;
	int tex_height = 0;
	unsigned programs[5] = {};      // GLuint, in shader-table order
	int program_count = 0;
};

// The letterbox rule both presenters place the picture by. src_w plays no part in the result.
void output_rect(int out_w, int out_h, int src_w, int src_h, bool integer, float aspect, int &x, int &y, int &rw, int &rh);
