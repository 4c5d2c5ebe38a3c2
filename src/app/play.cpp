// Starting and stopping a game, one game frame per pass with its sound, the NVRAM files in "saves", and
// which games can start.
#include "app/app.h"

#include "app/files.h"
#include "app/games.h"
#include "app/romload.h"

#include "app/canvas.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr u32 AUDIO_QUEUE_LIMIT = AUDIO_RATE / 8 * sizeof(float); // bytes: 125 ms of mono samples
constexpr float AUDIO_GAIN = 1.6f;

const char *const TITLE = "Zarvek Velkor";

void set_title(SDL_Window *window, const std::string &title)
{
	if (window)
		SDL_SetWindowTitle(window, title.c_str());
}

} // namespace

// A sample scaled by the volume and the output gain, kept in -1..1; NaN becomes silence.
float output_sample(float s, float volume)
{
	// For example, s=0.8 at volume 1 gives 1.28, which is returned as 1. The negated test is true
	// both for NaN and for values below -1, and only the latter return -1.
	const float v = volume * s * AUDIO_GAIN;
	if (!(v >= -1.0f))
		return v < -1.0f ? -1.0f : 0.0f;
	return v > 1.0f ? 1.0f : v;
}

std::string app::nv_path(const game_info &info) const
{
	return path_join(path_join(base_dir, "saves"), std::string(info.id) + ".nv");
}

// Refills available and reasons in game_list() order. Without a catalog, every game is unavailable
// and its reason stays empty.
void app::refresh_availability()
{
	available.clear();
	reasons.clear();
	for (const game_info &info : game_list())
	{
		std::string reason;
		const bool ok = catalog && sys->game_available(*catalog, info, reason);
		available.push_back(ok);
		reasons.push_back(ok ? std::string() : reason);
	}
}

bool app::start_game(int index, bool from_network)
{
	const auto &games = game_list();
	if (index < 0 || size_t(index) >= games.size() || !catalog)
		return false;
	const game_info &info = games[size_t(index)];
	// The loading title shows while create_machine runs and goes back to the bare title if that
	// fails.
	set_title(window, std::string(TITLE) + tr(" - loading ", " - cargando ") + info.title + "...");

	std::string reason;
	machine = sys->create_machine(*catalog, info, reason);
	if (!machine)
	{
		message("Error: " + reason, 5000);
		set_title(window, TITLE);
		return false;
	}

	// A missing NVRAM file leaves this false. A file that exists but cannot be read sets it, and
	// save_nvram then writes nothing. A network game loads neither the NVRAM file nor the
	// configured DIP switches.
	nv_unreadable = false;
	if (!from_network)
	{
		std::vector<u8> image;
		std::error_code why;
		if (read_whole_file(nv_path(info), image, READ_WHOLE_FILE_LIMIT, &why))
			machine->set_nvram(image);
		else
			nv_unreadable = !file_missing(why);
		machine->set_dips(cfg.dips);
	}
	machine->reset();

	game_index = index;
	paused = false;
	test_switch = false;
	// stop_game checks this and does not save NVRAM for a game started from the network.
	joined_game = from_network;
	screen = screen_game;
	set_title(window, std::string(TITLE) + " - " + info.title +
		(online ? tr("   [ONLINE]", "   [EN RED]")
		        : tr("   [Esc: menu  F1: help]", "   [Esc: menu  F1: ayuda]")));
	sys->clear_audio(audio_dev);
	if (!online)
		message(tr("Press F1 to see the controls", "Pulsa F1 para ver los controles"), 3000);
	return true;
}

// A game's high scores and settings live only in this file: losing them is told, on the menu and in the log.
void app::save_nvram(const game_info &info)
{
	const std::string path = nv_path(info);
	// Preset so that save_failure still gets a cause when the write is skipped because
	// nv_unreadable is set.
	std::error_code why = file_errc::unreadable;
	if (!nv_unreadable && write_whole_file(path, machine->nvram(), &why))
		return;
	const std::string text = save_failure(path, why);
	SDL_Log("%s", text.c_str());
	message(text, SAVE_FAILURE_MS);
}

void app::stop_game()
{
	const auto &games = game_list();
	if (machine && game_index >= 0 && size_t(game_index) < games.size() && !joined_game)
		save_nvram(games[size_t(game_index)]);
	machine.reset();
	game_index = -1;
	joined_game = false;

	if (online)
	{
		const std::string reason = net.message;
		net.stop();
		online = false;
		if (!reason.empty())
			message(tr("Network: ", "Red: ") + reason, 6000);
	}
	screen = screen_menu;
	sys->clear_audio(audio_dev);
	set_title(window, TITLE);
}

// take_audio runs every frame, even without a device. When the queue already holds
// AUDIO_QUEUE_LIMIT bytes, this frame's samples are dropped.
void app::sound_step()
{
	audio_buf.clear();
	machine->take_audio(audio_buf);
	if (audio_dev == 0 || audio_buf.empty())
		return;
	for (float &s : audio_buf)
		s = output_sample(s, cfg.volume);
	if (sys->queued_audio(audio_dev) < AUDIO_QUEUE_LIMIT)
		sys->queue_audio(audio_dev, audio_buf.data(), audio_buf.size());
}

// Returns whether the machine advanced; the picture is presented either way. Online play ignores
// paused and runs only when net.can_run() allows. It passes only player 1's local inputs to the
// network and reports the state hash after the frame.
bool app::game_frame()
{
	if (nav_back)
	{
		stop_game();
		return false;
	}

	bool ran = false;
	if (online)
	{
		net.poll();
		if (net.role == net_role::none)
		{
			stop_game();
			return false;
		}
		if (net.can_run())
		{
			const cabinet_inputs local = gather_inputs();
			const cabinet_inputs merged = net.frame_inputs(local.p[0]);
			machine->set_inputs(merged);
			machine->run_frame();
			net.frame_done(machine->state_hash());
			sound_step();
			ran = true;
		}
	}
	else if (!paused)
	{
		machine->set_inputs(gather_inputs());
		machine->run_frame();
		sound_step();
		ran = true;
	}

	const int w = machine->width(), h = machine->height();
	// The buffer starts opaque black, so a machine without a frame shows black. Negative sizes
	// give an empty picture.
	std::vector<u32> picture(size_t(std::max(w, 0)) * size_t(std::max(h, 0)), 0xFF000000u);
	if (const u32 *src = machine->frame(); src && !picture.empty())
		std::copy(src, src + picture.size(), picture.begin());
	// The screenshot gets the picture before draw_overlay runs.
	if (screenshot_pending)
		save_screenshot(picture.data(), w, h);
	canvas c{ w, h, picture.data() };
	draw_overlay(c);
	present(picture.data(), w, h, true);
	return ran;
}
