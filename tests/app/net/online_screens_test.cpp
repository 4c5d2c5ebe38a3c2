// The online menu and the lobby on headless front ends: a host and a client app meet over the
// simulated network, start a game, or the client declines it.
#include "app/games.h"
#include "app/online.h"
#include "app/program/fake_system.h"
#include "support/net_relay.h"

#include <gtest/gtest.h>

namespace {

// A machine whose ROMs differ from everybody else's.
class other_roms_machine : public fake_machine
{
public:
	// Any fingerprint other than the one the others report marks the ROMs as different.
	u32 fingerprint() const override { return 0xBADC0DE; }
};

struct online_app : headless_app
{
	// The app's socket goes through the shared relay; all four games are offered with no reasons,
	// and the stored address is the loopback one.
	explicit online_app(net_relay &relay)
	{
		a->net.socket.link = &relay;
		a->available = {true, true, true, true};
		a->reasons = {"", "", "", ""};
		a->cfg.last_host = "127.0.0.1";
	}
	// One pass of the current online screen with the given navigation flag pressed.
	void pass(bool app::*flag = nullptr)
	{
		app &x = *a;
		// Every navigation flag is cleared first so a pass sees only the one press named by flag,
		// a pointer to that member.
		x.nav_up = x.nav_down = x.nav_left = x.nav_right = x.nav_enter = x.nav_back = x.nav_online = false;
		if (flag)
			x.*flag = true;
		if (x.screen == screen_net_menu)
			x.net_menu_frame();
		else if (x.screen == screen_lobby)
			x.net_lobby_frame();
		else if (x.screen == screen_game)
			x.game_frame();
	}
};

class online_screens : public ::testing::Test
{
protected:
	void SetUp() override { g_lang_en = true; }
	void TearDown() override { g_lang_en = false; }

	// Each pass advances the relay clock by 10 ms; host_flag is pressed only on the first pass,
	// and the client presses nothing.
	void both(int passes, bool app::*host_flag = nullptr)
	{
		for (int i = 0; i < passes; i++)
		{
			relay.now += 10;
			host.pass(i == 0 ? host_flag : nullptr);
			client.pass();
		}
	}
	// The host opens the lobby with game row 1 offered and the client joins it.
	void meet()
	{
		// menu_row 1 on the host offers game row 1, and net_row 1 on the client is the join row;
		// 20 passes give the handshake time to finish.
		host->screen = client->screen = screen_net_menu;
		host->menu_row = 1;
		host.pass(&app::nav_enter);
		ASSERT_EQ(host->screen, screen_lobby) << host->msg;
		client->net_row = 1;
		client.pass(&app::nav_enter);
		ASSERT_EQ(client->screen, screen_lobby) << client->msg;
		both(20);
		ASSERT_EQ(client->net.local_slot, 1);
	}

	net_relay relay;
	online_app host{relay};
	online_app client{relay};
};

TEST_F(online_screens, port_and_delay_rows_keep_their_ranges)
{
	online_app &m = host;
	m->screen = screen_net_menu;
	m->net_row = 2;
	m->cfg.port = 65535;
	// The port stays inside 1024 to 65535: right at the top and left at the bottom change nothing.
	m.pass(&app::nav_right);
	EXPECT_EQ(m->cfg.port, 65535);
	m.pass(&app::nav_left);
	EXPECT_EQ(m->cfg.port, 65534);
	m->nav_left = true; // both pressed in one pass: + 1
	m->nav_right = true;
	// net_menu_frame is called directly because pass would clear the two flags just set.
	m->net_menu_frame();
	EXPECT_EQ(m->cfg.port, 65535);
	m->cfg.port = 1024;
	m.pass(&app::nav_left);
	EXPECT_EQ(m->cfg.port, 1024);

	m->net_row = 3;
	m->cfg.input_delay = 1;
	// The input delay stays inside 1 to 10.
	m.pass(&app::nav_left);
	EXPECT_EQ(m->cfg.input_delay, 1);
	m->cfg.input_delay = 10;
	m.pass(&app::nav_right);
	EXPECT_EQ(m->cfg.input_delay, 10);

	m->net_row = 0;
	// Rows wrap around from 0 to 4 and back, and Enter on row 4 leaves for the main menu.
	m.pass(&app::nav_up);
	EXPECT_EQ(m->net_row, 4);
	m.pass(&app::nav_down);
	EXPECT_EQ(m->net_row, 0);
	m->net_row = 4;
	m.pass(&app::nav_enter);
	EXPECT_EQ(m->screen, screen_menu);
}

TEST_F(online_screens, the_address_field)
{
	online_app &m = client;
	m->screen = screen_net_menu;
	m->net_row = 1;
	// Left on the join row starts editing with the stored address already typed.
	m.pass(&app::nav_left); // edit the stored address
	EXPECT_TRUE(m->typing);
	EXPECT_EQ(m->typed, "127.0.0.1");
	m->typed = "10.0.0.9";
	m.pass(&app::nav_back); // Esc keeps the stored one
	EXPECT_FALSE(m->typing);
	EXPECT_EQ(m->cfg.last_host, "127.0.0.1");
	EXPECT_EQ(m->screen, screen_net_menu);

	m->cfg.last_host.clear();
	m.pass(&app::nav_enter); // nothing stored: typing starts empty
	EXPECT_TRUE(m->typing);
	EXPECT_EQ(m->typed, "");
	m.pass(&app::nav_enter); // an empty field is stored and nothing is joined
	EXPECT_FALSE(m->typing);
	EXPECT_EQ(m->cfg.last_host, "");
	EXPECT_EQ(m->net.role, net_role::none);

	// The first Enter starts typing, and the second stores the typed address and joins it.
	m.pass(&app::nav_enter);
	m->typed = "127.0.0.1";
	m.pass(&app::nav_enter);
	EXPECT_EQ(m->cfg.last_host, "127.0.0.1");
	EXPECT_EQ(m->screen, screen_lobby);
	EXPECT_EQ(m->net.role, net_role::client);
}

TEST_F(online_screens, a_long_address_shows_its_end)
{
	const std::string address = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWX";
	ASSERT_EQ(address.size(), 60u);
	// The row keeps the end of the address: with 400 as the limit, 37 of its 60 characters stay
	// after the 10-character label, 47 in all; a short address is kept whole.
	const std::string row = join_row_text("Unirse a: ", address, 400);
	EXPECT_EQ(row, "Unirse a: " + address.substr(23));
	EXPECT_EQ(row.size(), 47u);
	EXPECT_EQ(join_row_text("Join: ", "1.2.3.4", 400), "Join: 1.2.3.4");
}

TEST_F(online_screens, hosting_a_missing_game_shows_its_reason)
{
	host->screen = screen_net_menu;
	// Row 2 is marked missing, so Enter shows its reason as it is and opens no socket.
	host->menu_row = 2;
	host->available[2] = false;
	host->reasons[2] = "Copy the zv3 set";
	host.pass(&app::nav_enter);
	EXPECT_EQ(host->screen, screen_net_menu);
	EXPECT_EQ(host->msg, "Copy the zv3 set");
	EXPECT_EQ(host->net.role, net_role::none);
}

TEST_F(online_screens, a_taken_port_is_a_network_message)
{
	std::string error;
	// Another socket on the relay takes port 7845 first, the port the message shows the host
	// tried.
	udp_socket other;
	other.link = &relay;
	ASSERT_TRUE(other.open(7845, error));
	host->screen = screen_net_menu;
	host.pass(&app::nav_enter);
	EXPECT_EQ(host->screen, screen_net_menu);
	EXPECT_EQ(host->msg, "Network: could not open UDP port 7845 (in use?)");
}

TEST_F(online_screens, the_host_starts_alone)
{
	host->screen = screen_net_menu;
	host.pass(&app::nav_enter);
	ASSERT_EQ(host->screen, screen_lobby);
	host.pass(&app::nav_enter);
	EXPECT_EQ(host->screen, screen_game);
	EXPECT_TRUE(host->online);
	EXPECT_EQ(host->net.state, net_state::running);
	// Enter in the lobby with nobody joined starts a one-player game, and the next pass runs a
	// frame.
	EXPECT_EQ(host->msg, "Online game: 1 players");
	host.pass();
	EXPECT_EQ(host.machine().frames, 1);
}

TEST_F(online_screens, host_and_client_start_and_play)
{
	// The host's machine gets a known CMOS pattern so the client's copy can be checked byte by
	// byte.
	host.sys->factory = [] {
		auto m = std::make_unique<fake_machine>();
		for (std::size_t i = 0; i < m->cmos.size(); i++)
			m->cmos[i] = u8(i * 7 + 1);
		return m;
	};
	meet();
	// Settings changed after the meeting but before the start still reach the client, as the
	// country check below shows.
	host->cfg.dips.country = 2;
	host->cfg.input_delay = 3;
	both(1, &app::nav_enter);
	ASSERT_EQ(host->screen, screen_game);
	EXPECT_EQ(host->msg, "Online game: 2 players");
	EXPECT_EQ(host->net.game, "vi2");
	const std::vector<u8> image = host.machine().cmos;
	both(40);
	ASSERT_EQ(client->screen, screen_game) << client->msg;
	EXPECT_TRUE(client->online);
	EXPECT_EQ(client->net.nvram, image);
	// The fake machine counts its frames in byte 0; the rest is the host's image.
	EXPECT_TRUE(std::equal(image.begin() + 1, image.end(), client.machine().cmos.begin() + 1));
	EXPECT_EQ(client.machine().dips.country, 2);
	EXPECT_EQ(client->game_index, 1);
	both(100);
	EXPECT_GT(client.machine().frames, 50);
	EXPECT_GT(host.machine().frames, 50);
	EXPECT_FALSE(host->net.desync);

	// The host leaves: the client's game ends with the host's reason and writes no NVRAM file.
	host.pass(&app::nav_back);
	EXPECT_EQ(host->screen, screen_menu);
	both(3);
	EXPECT_EQ(client->screen, screen_menu);
	EXPECT_EQ(client->msg, "Network: the host has closed the game");
	EXPECT_FALSE(client->online);
	EXPECT_EQ(client->game_index, -1);
}

struct decline_case
{
	const char *name;
	std::function<void(online_app &)> arrange;
	std::string reason;
};

TEST_F(online_screens, a_client_that_cannot_run_the_game_declines)
{
	// Each case breaks the client's side after it joined the lobby and before the host starts, and
	// gives the reason the client must send back.
	const decline_case cases[] = {
		{"missing ROMs", [](online_app &c) { c->available[1] = false; }, std::string("you don't have ") + game_list()[1].title},
		{"machine fails", [](online_app &c) { c.sys->factory = [] { return nullptr; }; },
		 "the game could not be loaded"},
		{"other ROMs", [](online_app &c) { c.sys->factory = [] { return std::make_unique<other_roms_machine>(); }; },
		 "your ROMs are not the same as the host's"},
	};
	for (const decline_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		net_relay r;
		online_app h(r), cl(r);
		h->screen = cl->screen = screen_net_menu;
		h->menu_row = 1;
		h.pass(&app::nav_enter);
		cl->net_row = 1;
		cl.pass(&app::nav_enter);
		for (int i = 0; i < 20; i++)
		{
			r.now += 10;
			h.pass();
			cl.pass();
		}
		c.arrange(cl);
		h.pass(&app::nav_enter);
		// The loop stops as soon as the client has gone back to the online menu.
		for (int i = 0; i < 40 && cl->screen != screen_net_menu; i++)
		{
			r.now += 10;
			h.pass();
			cl.pass();
		}
		EXPECT_EQ(cl->screen, screen_net_menu);
		EXPECT_EQ(cl->msg, "Network: " + c.reason);
		// A declining client keeps no machine, no game and no network role.
		EXPECT_EQ(cl->machine, nullptr);
		EXPECT_EQ(cl->game_index, -1);
		EXPECT_FALSE(cl->online);
		EXPECT_EQ(cl->net.role, net_role::none);
		for (int i = 0; i < 3; i++)
		{
			r.now += 10;
			h.pass();
		}
		EXPECT_EQ(h->screen, screen_menu);
		// The host's message carries the client's reason after a "J2: " prefix and takes it back
		// to the main menu.
		EXPECT_EQ(h->msg, "Network: J2: " + c.reason) << "the host shows the client's own reason";
	}
}

TEST_F(online_screens, leaving_the_lobby)
{
	meet();
	// The client leaving is seen by the host within three passes, which then counts one player
	// again.
	client.pass(&app::nav_back);
	EXPECT_EQ(client->screen, screen_net_menu);
	EXPECT_EQ(client->net.role, net_role::none);
	both(3);
	EXPECT_EQ(host->net.player_count, 1);
	host.pass(&app::nav_back);
	EXPECT_EQ(host->screen, screen_net_menu);

	// A host that is gone: the joined client gives up after ten seconds in the lobby.
	client->net_row = 1;
	client.pass(&app::nav_enter);
	ASSERT_EQ(client->screen, screen_lobby);
	// 1002 passes of 10 ms are 10.02 seconds, just past the ten seconds the client waits for a
	// host that never answers.
	for (int i = 0; i < 1002 && client->screen == screen_lobby; i++)
	{
		relay.now += 10;
		client.pass();
	}
	EXPECT_EQ(client->screen, screen_net_menu);
	EXPECT_EQ(client->msg, "Network: no answer from the host (IP, port or firewall?)");
}

} // namespace
