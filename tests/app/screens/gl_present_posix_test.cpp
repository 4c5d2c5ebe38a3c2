// The presenter on a real OpenGL driver: Mesa on an Xvfb display, from a forked child.
#include "app/gl_present.h"
#include "support/child_process.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// What went wrong, or empty; runs in a child process because Mesa and D-Bus keep allocations to the end.
std::string build_and_draw_under_mesa(const std::string &display)
{
	setenv("DISPLAY", display.c_str(), 1);
	if (SDL_Init(SDL_INIT_VIDEO) != 0)
		return std::string("SDL: ") + SDL_GetError();
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
	SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
	SDL_Window *window = SDL_CreateWindow("gl test", 0, 0, 400, 300, SDL_WINDOW_OPENGL);
	if (!window)
		return std::string("no OpenGL window: ") + SDL_GetError();
	gl_presenter gl;
	std::string error;
	if (!gl.init(window, error))
		return "init: " + error;
	if (!gl.active || gl.program_count != 5 || gl.texture == 0)
		return "init left the presenter incomplete";
	std::vector<std::uint32_t> picture(400 * 254, 0x00123456);
	for (int shader = -2; shader <= 7; ++shader)
		gl.present(picture.data(), 400, 254, shader, true, 0.6f, 4.0f / 3.0f);
	if (gl.tex_width != 400 || gl.tex_height != 254)
		return "texture size not kept";
	std::vector<std::uint32_t> menu(400 * 300, 0xFF000000);
	gl.present(menu.data(), 400, 300, 0, false, 0.6f, 4.0f / 3.0f);
	if (gl.tex_height != 300)
		return "a new size did not re-allocate the texture";
	gl.shutdown();
	gl.shutdown();
	if (gl.active || gl.program_count != 0 || gl.texture != 0)
		return "shutdown left state behind";
	SDL_DestroyWindow(window);
	SDL_Quit();
	return {};
}

// Mesa's GLX on an Xvfb display: every shader compiles and links, and every index draws.
TEST(gl_presenter_posix, all_five_programs_build_under_mesa_and_draw)
{
	if (!x_session::on_path("Xvfb"))
		GTEST_SKIP() << "Xvfb is needed (scripts/setup installs it)";
	x_session::server x;
	ASSERT_NE(x.display, nullptr);
	const child_result r = run_in_child([&](std::string &why) {
		why = build_and_draw_under_mesa(x.name);
		return why.empty() ? 0 : 1;
	});
	EXPECT_EQ(r.code, 0) << r.report;
}

} // namespace
