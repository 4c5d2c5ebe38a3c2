// Picture output through OpenGL 2.1 with five picture shaders. Every entry point is looked up at run time
// through SDL, so the program links against no OpenGL library.
#pragma once

#include "app/video_modes.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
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

// The picture shaders, indexed by the shader setting. The label names a shader in error texts only.
struct shader_row
{
	const char *label;
	const char *fragment; // body, after the header and kFragmentPrefix
};
extern const shader_row kShaders[SHADER_COUNT];
extern const char *const kShaderHeaders[2]; // "#version 110", then "#version 100"
extern const char *const kVertexBody;
extern const char *const kFragmentPrefix;

enum class shader_attempt
{
	linked,
	compile_failed, // either stage failed under this header
	link_failed,
};

// Builds the programs in table order, trying each under header v and moving to the next header when a
// compile fails; v is never reset, so once "#version 100" was needed no later shader tries "#version 110".
// Returns the header index in use at the end, or -1 with failed_row set when a row cannot be built.
int build_shader_programs(const std::function<shader_attempt(int row, int header)> &attempt, int &failed_row);

// The letterbox rule both presenters place the picture by. src_w plays no part in the result.
void output_rect(int out_w, int out_h, int src_w, int src_h, bool integer, float aspect, int &x, int &y, int &rw, int &rh);
