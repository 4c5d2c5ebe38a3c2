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

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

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

struct picture
{
	std::vector<u32> pixels;
	int width = 0, height = 0;
};

picture grab(e2e::program_run &run)
{
	picture p;
	p.pixels = run.capture(p.width, p.height);
	return p;
}

// Waits until the window shows what the test asks for; the last picture is kept for the message.
bool wait_picture(e2e::program_run &run, const std::function<bool(const picture &)> &shows, picture &last,
	double seconds = 60)
{
	const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
	while (std::chrono::steady_clock::now() < end && run.running())
	{
		last = grab(run);
		if (!last.pixels.empty() && shows(last))
			return true;
		std::this_thread::sleep_for(100ms);
	}
	return false;
}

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

void hold(e2e::program_run &run, const std::string &key, std::chrono::milliseconds ms)
{
	run.key_down(key);
	std::this_thread::sleep_for(ms);
	run.key_up(key);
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
	picture hp, cp;
	host.key("n");
	ASSERT_TRUE(wait_picture(host, [](const picture &p) { return shows_line(p, "Host a game (host, P1)", 0xFFFFFFFF, 56, 56, 20); }, hp));
	host.key("Return");
	ASSERT_TRUE(wait_picture(host, [](const picture &p) { return shows_line(p, "P1  you (host)", 0xFFC8D8FF); }, hp))
		<< "the host's lobby";
	client.key("n");
	ASSERT_TRUE(wait_picture(client, [](const picture &p) { return shows_line(p, "Host a game (host, P1)", 0xFFFFFFFF, 56, 56, 20); }, cp));
	client.key("Down Return");
	ASSERT_TRUE(wait_picture(client, [](const picture &p) { return shows_line(p, "Connected as player 2  (", 0xFF80FF80); }, cp))
		<< "the client's lobby";
	ASSERT_TRUE(wait_picture(host, [](const picture &p) { return shows_line(p, "Players: 2 / 4", 0xFFFFFFFF); }, hp));
	ASSERT_TRUE(wait_picture(host, [](const picture &p) { return shows_line(p, "J2  127.0.0.1:", 0xFFC8D8FF); }, hp));
	EXPECT_TRUE(host.capture_png(shot("host_lobby")));
	EXPECT_TRUE(client.capture_png(shot("client_lobby")));

	host.key("Return");
	ASSERT_TRUE(host.wait_title_part("   [ONLINE]", 60)) << host.title();
	ASSERT_TRUE(client.wait_title_part("   [ONLINE]", 60)) << client.title();
	EXPECT_EQ(host.title(), std::string("Zarvek Velkor - ") + game_list()[0].title + "   [ONLINE]");
	EXPECT_EQ(client.title(), host.title());

	// Both play with the first player's keys: the host moves P1 right, the client P2 down, and each presses
	// high punch (A) a few times; holds and gaps outlast a frame of the slowest build.
	const int presses = 3;
	for (int i = 0; i < presses; i++)
	{
		hold(host, "a", 400ms);
		hold(client, "a", 400ms);
		std::this_thread::sleep_for(400ms);
	}
	hold(host, "Right", 1500ms);
	hold(client, "Down", 1500ms);
	std::this_thread::sleep_for(2s);

	// The player sprites have stopped: both peers must show them at the same places, moved by both players.
	picture hg, cg;
	ASSERT_TRUE(wait_picture(host, players_whole, hg, 30));
	ASSERT_TRUE(wait_picture(client, players_whole, cg, 30));
	EXPECT_TRUE(host.capture_png(shot("host_game")));
	EXPECT_TRUE(client.capture_png(shot("client_game")));
	const box h1 = find_colour(hg, synthetic_game::PLAYER_ARGB[0]), h2 = find_colour(hg, synthetic_game::PLAYER_ARGB[1]);
	const box c1 = find_colour(cg, synthetic_game::PLAYER_ARGB[0]), c2 = find_colour(cg, synthetic_game::PLAYER_ARGB[1]);
	EXPECT_EQ(h1, c1) << "player 1's sprite";
	EXPECT_EQ(h2, c2) << "player 2's sprite";
	// the start positions, scaled from the machine's picture into the window the same way on both
	const double sx = double(hg.width) / synthetic_game::PICTURE_WIDTH;
	EXPECT_GT(h1.x0, int(synthetic_game::PLAYER_START[0].x * sx) + 4) << "P1 moved right";
	EXPECT_GT(h2.y0 - h1.y0, 4) << "P2 moved down, P1 did not";
	EXPECT_FALSE(shows_desync_band(hg));
	EXPECT_FALSE(shows_desync_band(cg));
	// a few seconds more for the state hashes (every 30th frame) to be compared
	std::this_thread::sleep_for(3s);
	EXPECT_FALSE(shows_desync_band(grab(host)));
	EXPECT_FALSE(shows_desync_band(grab(client)));
	EXPECT_TRUE(host.running() && client.running());

	// The host closes: it writes its NVRAM; the client's game ends with the host's reason and writes none.
	host.request_close();
	EXPECT_EQ(host.wait_exit(), 0);
	ASSERT_TRUE(client.wait_title("Zarvek Velkor", 30));
	ASSERT_TRUE(wait_picture(client, [](const picture &p) { return shows_message(p, "Network: the host has closed the game"); }, cp, 20));
	client.request_close();
	EXPECT_EQ(client.wait_exit(), 0);

	std::vector<u8> nvram;
	ASSERT_TRUE(read_whole_file(host_folder / "saves/zv.nv", nvram));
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
	ASSERT_TRUE(wait_picture(run, [](const picture &q) { return shows_line(q, "Host a game (host, P1)", 0xFFFFFFFF, 56, 56, 20); }, p));
	run.key("Down Return");
	ASSERT_TRUE(wait_picture(run, [](const picture &q) { return shows_line(q, "Waiting for an answer", 0xFFFFFFFF); }, p, 20));
	// ten seconds without an answer, then the online menu with the reason
	ASSERT_TRUE(wait_picture(run, [](const picture &q) { return shows_message(q, "Network: no answer from the host"); }, p, 60));
	EXPECT_TRUE(shows_line(p, "Join: 127.0.0.1", 0xFFFFFFFF, 76, 76, 20)) << "back on the join row of the online menu";
	EXPECT_TRUE(run.capture_png(shot("no_host")));
	run.key("Escape Escape");
	EXPECT_EQ(run.wait_exit(), 0);
}

} // namespace
