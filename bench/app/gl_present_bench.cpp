// Presenting one game picture through the OpenGL presenter, per shader, in a window of scale 3 (1200 x 900)
// with the default placement (4:3, integer scaling), on Mesa's software renderer under an Xvfb display the
// benchmark starts itself. A frame is the whole present: conversion, upload, draw and buffer swap.
// Counters: frame_ms (milliseconds per frame) and fps.
#include "app/gl_present.h"
#include "board/tunit.h"
#include "support/synthetic_game.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

extern char **environ;

namespace {

// One Xvfb for the whole benchmark program, on a display number it picks itself; ended at exit.
class display_server
{
public:
	display_server()
	{
		int fds[2];
		if (pipe(fds) != 0)
			return;
		const std::string fd = std::to_string(fds[1]);
		const char *argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp", nullptr};
		if (posix_spawnp(&m_pid, "Xvfb", nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
			m_pid = -1;
		close(fds[1]);
		std::string number;
		fcntl(fds[0], F_SETFL, O_NONBLOCK);
		const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
		while (m_pid > 0 && std::chrono::steady_clock::now() < end)
		{
			char c;
			const ssize_t r = read(fds[0], &c, 1);
			if (r == 1 && c != '\n')
				number += c;
			else if (r == 1 || r == 0)
				break;
			else
				std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
		close(fds[0]);
		if (!number.empty())
			name = ":" + number;
	}
	~display_server()
	{
		if (m_pid > 0)
		{
			kill(m_pid, SIGTERM);
			int st;
			waitpid(m_pid, &st, 0);
		}
	}
	display_server(const display_server &) = delete;
	display_server &operator=(const display_server &) = delete;

	std::string name; // empty when no server could be had

private:
	pid_t m_pid = -1;
};

// The window and the presenter, made once; why holds the reason when there are none.
struct gl_rig
{
	display_server x;
	SDL_Window *window = nullptr;
	gl_presenter gl;
	std::string why;

	gl_rig()
	{
		if (x.name.empty())
		{
			why = "no display: Xvfb could not be started (scripts/setup installs it)";
			return;
		}
		setenv("DISPLAY", x.name.c_str(), 1);
		if (SDL_Init(SDL_INIT_VIDEO) != 0)
		{
			why = std::string("no display: ") + SDL_GetError();
			return;
		}
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
		SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
		window = SDL_CreateWindow("Zarvek Velkor", 0, 0, 1200, 900, SDL_WINDOW_OPENGL);
		if (!window)
			why = std::string("no OpenGL window: ") + SDL_GetError();
		else if (!gl.init(window, why))
			why = "no OpenGL presenter: " + why;
	}
	~gl_rig()
	{
		gl.shutdown();
		if (window)
			SDL_DestroyWindow(window);
		SDL_Quit();
	}
};

gl_rig &rig()
{
	static gl_rig r;
	return r;
}

// The synthetic game's picture a second into the game.
const std::vector<u32> &picture()
{
	static const std::vector<u32> p = [] {
		tunit_machine m(synthetic_tunit_roms(tunit_game::zv), tunit_game::zv);
		for (int i = 0; i < 55; i++)
			m.run_frame();
		return std::vector<u32>(m.frame(), m.frame() + size_t(m.width()) * size_t(m.height()));
	}();
	return p;
}

void BM_gl_present(benchmark::State &state)
{
	gl_rig &r = rig();
	if (!r.why.empty())
	{
		state.SkipWithError(r.why.c_str());
		return;
	}
	const int shader = int(state.range(0));
	const std::vector<u32> &p = picture();
	r.gl.present(p.data(), 400, 254, shader, true, 0.6f, 4.0f / 3.0f); // the texture's storage
	const auto start = std::chrono::steady_clock::now();
	for (auto _ : state)
		r.gl.present(p.data(), 400, 254, shader, true, 0.6f, 4.0f / 3.0f);
	const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
	state.SetLabel(kShaders[shader].label);
	state.counters["frame_ms"] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
	state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_gl_present)->DenseRange(0, SHADER_COUNT - 1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
