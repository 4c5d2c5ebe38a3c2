// Two copies of the real program, each in its own folder and on its own X display, meet over UDP on the
// loopback interface the way two players do: one hosts from the online menu, the other joins 127.0.0.1,
// the host starts, both play the synthetic game with keys, both close. Their pictures must agree, neither
// may show the desync notice, and the host's NVRAM file must hold both players' presses.
#include "support/e2e.h"
#include "support/synthetic_game.h"

#include "app/files.h"
#include "app/screens/screen_rig.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

// A UDP port nobody uses now: the system's pick for a socket bound to port 0, closed again.
int free_udp_port()
{
	const int s = socket(AF_INET, SOCK_DGRAM, 0);
	sockaddr_in a{};
	a.sin_family = AF_INET;
	a.sin_addr.s_addr = htonl(INADDR_ANY);
	socklen_t n = sizeof a;
	int port = 0;
	if (s >= 0 && bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
	    getsockname(s, reinterpret_cast<sockaddr *>(&a), &n) == 0)
		port = ntohs(a.sin_port);
	if (s >= 0)
		close(s);
	return port;
}

std::string online_ini(int port)
{
	return "[general]\nlanguage=en\n[video]\nscale=1\nopengl=0\nfullscreen=0\n[red]\nport=" + std::to_string(port) +
		"\ninput_delay=4\nlast_host=127.0.0.1\n";
}

using e2e::picture;

// A line of the online screens, drawn at x (16 in the lobby) at some height between from and to (the lines above it
// may wrap, so its row is not fixed).
bool shows_line(const picture &p, std::string_view text, u32 colour, int from = 36, int to = 140, int x = 16)
{
	if (p.width != MENU_W || p.height != MENU_H)
		return false;
	for (int y = from; y <= to; y++)
		if (text_drawn(p.pixels, p.width, x, y, text, colour, 1, true))
			return true;
	return false;
}

// The timed message of the menus (a wrapped line at (4, height - 43)) begins with text.
bool shows_message(const picture &p, std::string_view text)
{
	return p.width == MENU_W && p.height == MENU_H &&
		text_drawn(p.pixels, p.width, 4, p.height - 43, text, 0xFFFFFFFF, 1, true);
}

// The screens the tests go through, each by a line only it shows.
bool shows_game_menu(const picture &p) { return shows_line(p, "Choose a game", 0xFFC0C0C0, 61, 61, 148); }
bool shows_online_menu(const picture &p) { return shows_line(p, "Host a game (host, P1)", 0xFFFFFFFF, 56, 56, 20); }
// the online menu with its join row highlighted
bool shows_join_row(const picture &p) { return shows_line(p, "Join: 127.0.0.1", 0xFFFFFFFF, 76, 76, 20); }

struct box
{
	int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
	bool operator==(const box &) const = default;
};

// Where the picture holds this colour exactly: the sprite of one player.
box find_colour(const picture &p, u32 argb)
{
	box b;
	for (int y = 0; y < p.height; y++)
		for (int x = 0; x < p.width; x++)
			if (p.pixels[size_t(y) * size_t(p.width) + size_t(x)] == argb)
			{
				b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
				b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
				b.count++;
			}
	return b;
}

// The desync notice: a dark red band across the whole width near the top of the picture.
bool shows_desync_band(const picture &p)
{
	for (int y = 0; y < p.height / 4; y++)
	{
		int red = 0;
		for (int x = 0; x < p.width; x++)
		{
			const u32 c = p.pixels[size_t(y) * size_t(p.width) + size_t(x)];
			const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
			red += r >= 80 && r <= 150 && g < 40 && b < 70;
		}
		if (red > p.width * 3 / 4)
			return true;
	}
	return false;
}

// Both players' sprites whole (a bouncer passing over one hides part of it).
bool players_whole(const picture &p)
{
	const box a = find_colour(p, synthetic_game::PLAYER_ARGB[0]), b = find_colour(p, synthetic_game::PLAYER_ARGB[1]);
	return a.count > 0 && b.count > 0 && a.count == (a.x1 - a.x0 + 1) * (a.y1 - a.y0 + 1) &&
		b.count == (b.x1 - b.x0 + 1) * (b.y1 - b.y0 + 1);
}

// Where the bouncers are: they move on every frame the machine runs, whatever the players do.
std::vector<box> bouncers(const picture &p)
{
	std::vector<box> out;
	for (const u32 c : synthetic_game::BOUNCER_ARGB)
		out.push_back(find_colour(p, c));
	return out;
}

// Waits until the bouncers have been seen to move n times from the call on. Each move is at least one frame
// run; the first may come from a frame begun before the call, and one may be the overlay's start message
// going from over a bouncer.
bool wait_frames(e2e::program_run &run, int n)
{
	std::vector<box> last = bouncers(run.grab());
	return run.wait_picture([&](const picture &p) {
		std::vector<box> now = bouncers(p);
		if (now != last)
			n--, last = std::move(now);
		return n <= 0;
	});
}

// A press counts only if a frame reads the inputs while the key is down and another once it is up, and a
// stalled program reads none however long the hold: so the key stays down, and then up, until three moves
// of the bouncers show a frame that began after the change and read it.
bool press(e2e::program_run &run, const std::string &key)
{
	run.key_down(key);
	const bool down = wait_frames(run, 3);
	run.key_up(key);
	return wait_frames(run, 3) && down;
}

std::string shot(const std::string &name) { return std::string(::testing::TempDir()) + "zv_online_" + name + ".png"; }

// The band test above must see the notice the overlay draws, over the game's background and its border.
TEST(online_e2e_posix, the_desync_band_is_recognised)
{
	picture p;
	p.width = 400, p.height = 300;
	p.pixels.assign(size_t(p.width * p.height), synthetic_game::BACKGROUND_ARGB);
	for (int y = 0; y < p.height; y++)
		for (int x = 0; x < 30; x++)
			p.pixels[size_t(y * p.width + x)] = 0xFF000000;
	EXPECT_FALSE(shows_desync_band(p));
	canvas c{p.width, p.height, p.pixels.data()};
	c.blend(0, 12, c.width, 12, 0xFF800000, 200);
	c.text_wrap(4, 14, "DESYNC: restart the online game", 0xFFFFFFFF, 10, false);
	EXPECT_TRUE(shows_desync_band(p));
}

TEST(online_e2e_posix, host_and_client_play_one_game_in_lockstep)
{
	const int port = free_udp_port();
	ASSERT_GT(port, 0);
	e2e::xvfb host_x, client_x;
	e2e::program_folder host_folder({ "zv" }, online_ini(port)), client_folder({ "zv" }, online_ini(port));
	const std::vector<std::string> env = { "SDL_AUDIODRIVER=dummy", "LANG=C" };
	e2e::program_run host(host_x, host_folder, env), client(client_x, client_folder, env);
	ASSERT_TRUE(host.wait_window());
	ASSERT_TRUE(client.wait_window());

	// N opens the online menu for the highlighted game; its first row hosts, its second joins the stored address.
	host.key("n");
	ASSERT_TRUE(host.wait_picture(shows_online_menu));
	host.key("Return");
	ASSERT_TRUE(host.wait_picture([](const picture &p) { return shows_line(p, "P1  you (host)", 0xFFC8D8FF); }))
		<< "the host's lobby";
	client.key("n");
	ASSERT_TRUE(client.wait_picture(shows_online_menu));
	client.key("Down");
	ASSERT_TRUE(client.wait_picture(shows_join_row));
	client.key("Return");
	ASSERT_TRUE(client.wait_picture([](const picture &p) {
		return shows_line(p, "Connected as player 2  (", 0xFF80FF80);
	})) << "the client's lobby";
	ASSERT_TRUE(host.wait_picture([](const picture &p) { return shows_line(p, "Players: 2 / 4", 0xFFFFFFFF); }));
	ASSERT_TRUE(host.wait_picture([](const picture &p) { return shows_line(p, "J2  127.0.0.1:", 0xFFC8D8FF); }));
	EXPECT_TRUE(host.capture_png(shot("host_lobby")));
	EXPECT_TRUE(client.capture_png(shot("client_lobby")));

	host.key("Return");
	ASSERT_TRUE(host.wait_title_part("   [ONLINE]")) << host.title();
	ASSERT_TRUE(client.wait_title_part("   [ONLINE]")) << client.title();
	EXPECT_EQ(host.title(), std::string("Zarvek Velkor - ") + game_list()[0].title + "   [ONLINE]");
	EXPECT_EQ(client.title(), host.title());

	// Both play with the first player's keys: each presses high punch (A) a few times, then the host moves
	// P1 right and the client P2 down, each until its own window shows the move.
	const int presses = 3;
	for (int i = 0; i < presses; i++)
	{
		ASSERT_TRUE(press(host, "a")) << "host, press " << i;
		ASSERT_TRUE(press(client, "a")) << "client, press " << i;
	}
	const double sx = double(MENU_W) / synthetic_game::PICTURE_WIDTH;
	const int p1_start_x = int(synthetic_game::PLAYER_START[0].x * sx);
	const auto p1_moved_right = [&](const picture &p) {
		return players_whole(p) && find_colour(p, synthetic_game::PLAYER_ARGB[0]).x0 > p1_start_x + 4;
	};
	const auto p2_moved_down = [](const picture &p) {
		return players_whole(p) &&
			find_colour(p, synthetic_game::PLAYER_ARGB[1]).y0 - find_colour(p, synthetic_game::PLAYER_ARGB[0]).y0 > 4;
	};
	host.key_down("Right");
	ASSERT_TRUE(host.wait_picture(p1_moved_right));
	host.key_up("Right");
	ASSERT_TRUE(wait_frames(host, 3));
	client.key_down("Down");
	ASSERT_TRUE(client.wait_picture(p2_moved_down));
	client.key_up("Down");
	ASSERT_TRUE(wait_frames(client, 3));
	// Both releases are read; a peer runs at most the input delay (4) ahead of the other, so a dozen frames
	// more on each show both releases on both.
	ASSERT_TRUE(wait_frames(host, 13));
	ASSERT_TRUE(wait_frames(client, 13));

	// The player sprites have stopped: both peers must show them at the same places, moved by both players.
	picture hg, cg;
	ASSERT_TRUE(host.wait_picture(players_whole, &hg, 30));
	ASSERT_TRUE(client.wait_picture(players_whole, &cg, 30));
	EXPECT_TRUE(host.capture_png(shot("host_game")));
	EXPECT_TRUE(client.capture_png(shot("client_game")));
	const box h1 = find_colour(hg, synthetic_game::PLAYER_ARGB[0]), h2 = find_colour(hg, synthetic_game::PLAYER_ARGB[1]);
	const box c1 = find_colour(cg, synthetic_game::PLAYER_ARGB[0]), c2 = find_colour(cg, synthetic_game::PLAYER_ARGB[1]);
	EXPECT_EQ(h1, c1) << "player 1's sprite";
	EXPECT_EQ(h2, c2) << "player 2's sprite";
	// the start positions, scaled from the machine's picture into the window the same way on both
	ASSERT_EQ(hg.width, MENU_W);
	EXPECT_GT(h1.x0, p1_start_x + 4) << "P1 moved right";
	EXPECT_GT(h2.y0 - h1.y0, 4) << "P2 moved down, P1 did not";
	EXPECT_FALSE(shows_desync_band(hg));
	EXPECT_FALSE(shows_desync_band(cg));
	// a few state hashes more (every 30th frame) compared
	EXPECT_TRUE(wait_frames(host, 91));
	EXPECT_TRUE(wait_frames(client, 91));
	EXPECT_FALSE(shows_desync_band(host.grab()));
	EXPECT_FALSE(shows_desync_band(client.grab()));
	EXPECT_TRUE(host.running() && client.running());

	// The host closes: it writes its NVRAM; the client's game ends with the host's reason and writes none.
	host.request_close();
	EXPECT_EQ(host.wait_exit(), 0);
	ASSERT_TRUE(client.wait_picture([](const picture &p) {
		return shows_game_menu(p) && shows_message(p, "Network: the host has closed the game");
	}));
	client.request_close();
	EXPECT_EQ(client.wait_exit(), 0);

	std::vector<u8> nvram;
	ASSERT_TRUE(read_whole_file(host_folder / "saves/zv.nv", nvram));
	// the waits above saw the host's bouncers move over a hundred times: each a frame it ran, but for one
	// that may be the overlay's start message going
	EXPECT_GT(synthetic_game::nvram_word(nvram, synthetic_game::CMOS_FRAME_WORD), 60);
	const int p1 = synthetic_game::nvram_word(nvram, synthetic_game::CMOS_SCORE_WORD[0]);
	const int p2 = synthetic_game::nvram_word(nvram, synthetic_game::CMOS_SCORE_WORD[1]);
	EXPECT_EQ(p1, presses) << "the host's presses";
	EXPECT_EQ(p2, presses) << "the client's presses, through the network";
	EXPECT_FALSE(file_exists(client_folder / "saves/zv.nv"));
}

TEST(online_e2e_posix, joining_where_nobody_hosts_gives_up_and_returns_to_the_menu)
{
	const int port = free_udp_port();
	ASSERT_GT(port, 0);
	e2e::xvfb x;
	e2e::program_folder folder({ "zv" }, online_ini(port));
	e2e::program_run run(x, folder, { "SDL_AUDIODRIVER=dummy", "LANG=C" });
	ASSERT_TRUE(run.wait_window());
	picture p;
	run.key("n");
	ASSERT_TRUE(run.wait_picture(shows_online_menu));
	run.key("Down");
	ASSERT_TRUE(run.wait_picture(shows_join_row));
	run.key("Return");
	// the lobby waits ten seconds for an answer: its line shows long before
	ASSERT_TRUE(run.wait_picture([](const picture &q) { return shows_line(q, "Waiting for an answer", 0xFFFFFFFF); },
		&p, 20));
	// then the online menu with the reason
	ASSERT_TRUE(
		run.wait_picture([](const picture &q) { return shows_message(q, "Network: no answer from the host"); }, &p));
	EXPECT_TRUE(shows_join_row(p)) << "back on the join row of the online menu";
	EXPECT_TRUE(run.capture_png(shot("no_host")));
	run.key("Escape");
	ASSERT_TRUE(run.wait_picture(shows_game_menu));
	run.key("Escape");
	EXPECT_EQ(run.wait_exit(), 0);
}

} // namespace
