// Admission, the lobby, the start with its NVRAM transfer, declining, stopping and time-outs.
#include "app/language.h"
#include "online_table.h"

#include <gtest/gtest.h>

namespace {

// Wraps a body in a message stamped with a send time and an echoed time, then encodes it, so a
// test can inject the exact datagram a peer would send.
std::vector<u8> raw(net_body body, u32 time_ms = 0, u32 echo_ms = 0)
{
	return net_encode(net_message{time_ms, echo_ms, std::move(body)});
}

// Each test gets a fresh table; SetUp puts the global language flag back to English because
// several tests switch it to Spanish and it outlives the test.
class lobby : public ::testing::Test
{
protected:
	void SetUp() override { g_lang_en = true; }
	online_table t;
	u16 host_port = online_table::host_port;
};

// open(3) seats three clients behind the host, so every program counts four players; client i gets
// slot i and sits at index i-1 of the host's peer list.
TEST_F(lobby, clients_are_seated_in_order_of_arrival)
{
	ASSERT_TRUE(t.open(3));
	EXPECT_EQ(t.host().net.player_count, 4);
	for (int i = 1; i <= 3; i++)
	{
		EXPECT_EQ(t.client(i).net.local_slot, i);
		EXPECT_EQ(t.client(i).net.player_count, 4);
		EXPECT_EQ(t.host().net.peers[std::size_t(i - 1)].slot, i);
	}
}

TEST_F(lobby, refusals_in_their_order_of_precedence)
{
	ASSERT_TRUE(t.open(3));
	// A port no seated program uses, so its hellos come from a newcomer.
	const u16 stranger = 50000;

	// Full: a fifth player.
	t.relay.inject(stranger, host_port, raw(net_hello{}, 77));
	t.step_ms(2);
	auto rejects = t.relay.sent_between(host_port, stranger, msg_reject);
	ASSERT_EQ(rejects.size(), 1u);
	EXPECT_EQ(std::get<net_reject>(rejects[0].body).reason, "la partida esta llena / the game is full (4)");
	EXPECT_EQ(rejects[0].echo_ms, 77u);

	// A wrong version wins over a full game.
	t.relay.inject(stranger, host_port, raw(net_hello{0x1234}));
	t.step_ms(2);
	rejects = t.relay.sent_between(host_port, stranger, msg_reject);
	ASSERT_EQ(rejects.size(), 2u);
	EXPECT_EQ(std::get<net_reject>(rejects[1].body).reason,
	          "version distinta de Zarvek Velkor / different Zarvek Velkor version");
	EXPECT_EQ(t.host().net.player_count, 4);
}

// After the start a newcomer is refused, while the already seated client's repeated hello is
// answered with another welcome that keeps it in slot 1.
TEST_F(lobby, a_hello_after_the_start_is_refused_and_a_peer_keeps_its_seat)
{
	ASSERT_TRUE(t.open(1));
	const u16 client_port = t.port_of(t.client(1));
	t.start(std::vector<u8>(100, 1));
	t.relay.inject(50001, host_port, raw(net_hello{}));
	t.relay.inject(client_port, host_port, raw(net_hello{}));
	t.step_ms(2);
	const auto rejects = t.relay.sent_between(host_port, 50001, msg_reject);
	ASSERT_EQ(rejects.size(), 1u);
	EXPECT_EQ(std::get<net_reject>(rejects[0].body).reason, "la partida ya ha empezado / the game has already started");
	const auto welcomes = t.relay.sent_between(host_port, client_port, msg_welcome);
	ASSERT_FALSE(welcomes.empty());
	EXPECT_EQ(std::get<net_welcome>(welcomes.back().body).slot, 1);
}

TEST_F(lobby, a_refused_client_stops_with_the_hosts_text)
{
	ASSERT_TRUE(t.open(3));
	std::string error;
	ASSERT_TRUE(t.join_one(error));
	online_program &fifth = *t.programs.back();
	// The fifth program is refused because four are seated; the host's reason is kept behind
	// "rejected: " and the client's socket is closed.
	ASSERT_TRUE(t.run_until([&] { return fifth.net.role == net_role::none; }, 1000));
	EXPECT_EQ(fifth.net.message, "rejected: la partida esta llena / the game is full (4)");
	EXPECT_EQ(fifth.net.state, net_state::stopped);
	EXPECT_FALSE(fifth.net.socket.is_open());
}

// When client 1 leaves, clients 2 and 3 move down to slots 1 and 2, and all remaining programs
// count three players.
TEST_F(lobby, leaving_renumbers_the_others)
{
	ASSERT_TRUE(t.open(3));
	t.client(1).net.stop();
	ASSERT_TRUE(t.run_until([&] { return t.client(3).net.local_slot == 2; }, 1000));
	EXPECT_EQ(t.host().net.player_count, 3);
	EXPECT_EQ(t.client(2).net.local_slot, 1);
	EXPECT_EQ(t.client(2).net.player_count, 3);
	EXPECT_EQ(t.client(3).net.player_count, 3);
	EXPECT_EQ(t.client(1).net.role, net_role::none);
}

TEST_F(lobby, stop_says_bye_three_times_to_each_peer_once)
{
	ASSERT_TRUE(t.open(2));
	t.relay.clear_log();
	t.host().net.stop("done");
	// Counts the byes the host sent to one port since the log was cleared.
	auto byes = [&](u16 to) { return t.relay.sent_between(host_port, to, msg_bye).size(); };
	EXPECT_EQ(byes(t.host().net.peers[0].addr.port), 3u);
	EXPECT_EQ(byes(t.host().net.peers[1].addr.port), 3u);
	EXPECT_FALSE(t.host().net.socket.is_open());
	std::size_t total = 0;
	// The identical bye datagram must appear six times: two peers, three each.
	for (const auto &d : t.relay.sent())
		total += d.bytes == std::vector<u8>{0x62, 0x4A, 0, 0, 0, 0, 0, 0, 0, 0};
	EXPECT_EQ(total, 6u);
	EXPECT_EQ(t.host().net.message, "done");
	// A second stop sends nothing more but still replaces the message; a stop without text leaves
	// the last message as it is.
	t.relay.clear_log();
	t.host().net.stop("again");
	EXPECT_TRUE(t.relay.sent().empty());
	EXPECT_EQ(t.host().net.message, "again");
	t.host().net.stop();
	EXPECT_EQ(t.host().net.message, "again");

	// The client, hearing the byes, stops with its own text for a cancelled host.
	t.step_ms(2);
	EXPECT_EQ(t.client(1).net.role, net_role::none);
	EXPECT_EQ(t.client(1).net.message, "the host has cancelled");
}

// Each line shows the seat, address and round trip; the ready mark appears only when ready, and in
// Spanish it reads "listo".
TEST_F(lobby, peer_list_lines)
{
	ASSERT_TRUE(t.open(1));
	netplay &h = t.host().net;
	h.peers[0].rtt_ms = 38;
	h.peers[0].ready = true;
	const std::string addr = net_addr_str(h.peers[0].addr);
	EXPECT_EQ(h.peer_list(), std::vector<std::string>{"J2  " + addr + "  38 ms  ready"});
	g_lang_en = false;
	h.peers[0].ready = false;
	EXPECT_EQ(h.peer_list(), std::vector<std::string>{"J2  " + addr + "  38 ms"});
	h.peers[0].ready = true;
	EXPECT_EQ(h.peer_list(), std::vector<std::string>{"J2  " + addr + "  38 ms  listo"});
}

TEST_F(lobby, host_start_alone_runs_at_once_and_clamps_the_delay)
{
	std::string error;
	t.add_program();
	ASSERT_TRUE(t.host().net.host(host_port, error));
	struct row
	{
		int asked, used;
	} rows[] = {{0, 1}, {20, 15}, {7, 7}};
	for (const row &r : rows)
	{
		t.host().net.host_start("zv", 1, {}, {}, r.asked);
		EXPECT_EQ(t.host().net.state, net_state::running);
		EXPECT_EQ(t.host().net.input_delay, r.used);
		EXPECT_EQ(t.host().net.merge_next, u32(r.used));
	}
}

struct transfer_case
{
	std::size_t size;
	std::vector<std::size_t> lengths;
};

// Images of 16 KiB and 48 KiB split into whole 1024-byte chunks; 1500 bytes gives one full chunk
// and a 476-byte tail.
TEST_F(lobby, the_image_goes_out_in_1024_byte_chunks)
{
	const transfer_case cases[] = {
		{16384, std::vector<std::size_t>(16, 1024)},
		{49152, std::vector<std::size_t>(48, 1024)},
		{1500, {1024, 476}},
	};
	for (const transfer_case &c : cases)
	{
		online_table table;
		ASSERT_TRUE(table.open(1));
		std::vector<u8> image(c.size);
		for (std::size_t i = 0; i < c.size; i++)
			image[i] = u8(i * 13 + i / 1024);
		const u16 to = table.port_of(table.client(1));
		table.start(image);
		EXPECT_EQ(table.host().net.chunk_count, int(c.lengths.size()));
		ASSERT_TRUE(table.run_until([&] { return table.client(1).net.state == net_state::running; }, 2000));
		EXPECT_EQ(table.client(1).net.nvram, image);
		EXPECT_EQ(table.client(1).net.chunks_received, int(c.lengths.size()));
		std::vector<std::size_t> lengths(c.lengths.size());
		for (const net_message &m : table.relay.sent_between(online_table::host_port, to, msg_chunk))
		{
			const auto &ch = std::get<net_chunk>(m.body);
			// at() fails the test on an index beyond the expected count; a resent chunk only
			// overwrites the same length.
			lengths.at(ch.index) = ch.data.size();
		}
		EXPECT_EQ(lengths, c.lengths) << c.size;
	}
}

// A client that has taken the start: raw datagrams from the host's port reach it.
class started_client : public lobby
{
protected:
	// The test binds the host's port itself, seats the client in slot 2 and sends a start for a
	// 1500-byte image in 2 chunks, so each test begins in the starting state.
	void SetUp() override
	{
		lobby::SetUp();
		std::string error;
		t.add_program();
		ASSERT_TRUE(t.client(0).net.join("127.0.0.1", host_port, error));
		client_port = t.port_of(t.client(0));
		ASSERT_TRUE(t.relay.bind(host_port, host_port)); // the test speaks for the host
		t.relay.inject(host_port, client_port, raw(net_welcome{2, 3}));
		t.client(0).net.poll();
		ASSERT_EQ(c().local_slot, 2);
		t.relay.inject(host_port, client_port, raw(start(1500, 2)));
		c().poll();
		ASSERT_TRUE(c().got_start);
	}
	netplay &c() { return t.client(0).net; }
	// The start agrees with the welcome (slot 2, three players) and carries an input delay of 5
	// that the client must adopt.
	static net_start start(u32 size, u16 chunks, const std::string &game = "vi2")
	{
		net_start s;
		s.game = game;
		s.fingerprint = 99;
		s.input_delay = 5;
		s.nvram_size = size;
		s.chunk_count = chunks;
		s.player_count = 3;
		s.slot = 2;
		return s;
	}
	// Polls once after injecting, so the chunk's effect can be checked straight away.
	void chunk(u16 index, std::vector<u8> data)
	{
		t.relay.inject(host_port, client_port, raw(net_chunk{index, data}));
		c().poll();
	}
	u16 client_port = 0;
};

// Chunk 1 covers bytes 1024..1499; the resent chunk 1 carrying 8s is ignored, so byte 1024 keeps
// its 7.
TEST_F(started_client, takes_each_chunk_once_and_only_within_the_image)
{
	EXPECT_EQ(c().state, net_state::starting);
	EXPECT_EQ(c().chunk_count, 2);
	EXPECT_EQ(c().nvram.size(), 1500u);
	EXPECT_EQ(c().input_delay, 5);
	chunk(1, std::vector<u8>(476, 7));
	chunk(1, std::vector<u8>(476, 8));
	EXPECT_EQ(c().chunks_received, 1);
	EXPECT_EQ(c().nvram[1024], 7);
	chunk(0, std::vector<u8>(1024, 9));
	EXPECT_EQ(c().chunks_received, 2);
	EXPECT_EQ(c().nvram[0], 9);
	EXPECT_EQ(c().nvram[1499], 7);
}

TEST_F(started_client, a_chunk_running_past_the_buffer_is_ignored)
{
	// 477 bytes at index 1 would end at byte 1501, past the 1500-byte image; index 2 is past the
	// chunk count. Neither is counted.
	chunk(1, std::vector<u8>(477, 7));
	EXPECT_EQ(c().chunks_received, 0);
	chunk(2, std::vector<u8>(10, 7));
	EXPECT_EQ(c().chunks_received, 0);
}

// Once a start has been taken, later starts, lobby updates and welcomes leave the game, image
// size, slot and player count untouched.
TEST_F(started_client, later_starts_and_seat_messages_change_nothing)
{
	t.relay.inject(host_port, client_port, raw(start(16384, 16, "zv3")));
	t.relay.inject(host_port, client_port, raw(net_lobby{4, 3}));
	t.relay.inject(host_port, client_port, raw(net_welcome{1, 2}));
	c().poll();
	EXPECT_EQ(c().game, "vi2");
	EXPECT_EQ(c().nvram.size(), 1500u);
	EXPECT_EQ(c().local_slot, 2);
	EXPECT_EQ(c().player_count, 3);
}

// The chunk count must equal the size divided by 1024 and rounded up: 16384 needs 16, not 15;
// 65537 with 65 is consistent but too large, while 65536 with 64 is taken, so 64 KiB is the
// largest image.
TEST_F(lobby, a_start_with_an_inconsistent_or_oversized_image_is_ignored)
{
	std::string error;
	t.add_program();
	ASSERT_TRUE(t.client(0).net.join("127.0.0.1", host_port, error));
	const u16 to = t.port_of(t.client(0));
	ASSERT_TRUE(t.relay.bind(host_port, host_port));
	net_start s;
	s.game = "zv";
	s.player_count = 2;
	s.slot = 1;
	s.nvram_size = 16384;
	s.chunk_count = 15; // disagrees with the size
	t.relay.inject(host_port, to, raw(s));
	s.nvram_size = 65537;
	s.chunk_count = 65;
	t.relay.inject(host_port, to, raw(s));
	t.client(0).net.poll();
	EXPECT_FALSE(t.client(0).net.got_start);
	EXPECT_EQ(t.client(0).net.state, net_state::lobby);
	s.nvram_size = 65536;
	s.chunk_count = 64;
	t.relay.inject(host_port, to, raw(s));
	t.client(0).net.poll();
	EXPECT_TRUE(t.client(0).net.got_start);
}

// Each welcome echoes a time 100 ms old; the expected 25, 43 and 57 match moving a quarter of the
// way toward 100 each time from 0, truncated: 0+25, 25+18, 43+14.
TEST_F(lobby, round_trip_time_is_smoothed)
{
	std::string error;
	t.add_program();
	netplay &c = t.client(0).net;
	ASSERT_TRUE(c.join("127.0.0.1", host_port, error));
	ASSERT_TRUE(t.relay.bind(host_port, host_port));
	t.relay.now = 1000;
	for (int expect : {25, 43, 57})
	{
		t.relay.inject(host_port, t.port_of(t.client(0)), raw(net_welcome{1, 2}, 5, t.relay.now - 100));
		c.poll();
		EXPECT_EQ(c.rtt_ms, expect);
	}
}

// Client 2 sits in seat J3 and declines; the host stops with the seat and the reason, and the
// other client is told the host cancelled.
TEST_F(lobby, a_declining_client_gives_its_reason_before_leaving)
{
	ASSERT_TRUE(t.open(2));
	t.client(2).on_start = [](online_program &) { return false; };
	t.start(std::vector<u8>(2000, 3));
	ASSERT_TRUE(t.run_until([&] { return t.host().net.role == net_role::none; }, 3000));
	EXPECT_EQ(t.host().net.message, "J3: no");
	EXPECT_EQ(t.client(2).net.role, net_role::none);
	EXPECT_EQ(t.client(2).net.message, "no");
	// The acknowledgement with the verdict leaves before the bye, in the same pass.
	bool saw_ack = false;
	// Walks the sent datagrams in order, so a bye seen before the decline's acknowledgement fails.
	for (const auto &d : t.relay.sent())
	{
		net_message m;
		if (d.to != host_port || !net_decode(d.bytes, m))
			continue;
		if (auto *a = std::get_if<net_ack>(&m.body); a && a->verdict == verdict_declined)
		{
			saw_ack = true;
			EXPECT_EQ(a->reason, "no");
		}
		if (std::holds_alternative<net_bye>(m.body))
		{
			EXPECT_TRUE(saw_ack) << "bye before the refusal";
			break;
		}
	}
	EXPECT_TRUE(saw_ack);
	ASSERT_TRUE(t.run_until([&] { return t.client(1).net.role == net_role::none; }, 100));
	EXPECT_EQ(t.client(1).net.message, "the host has cancelled");
}

// With the acknowledgement lost, only the later bye reaches the host, which then reports a plain
// disconnect instead of the reason.
TEST_F(lobby, a_lost_refusal_leaves_the_disconnect_text)
{
	ASSERT_TRUE(t.open(1));
	online_program &c = t.client(1);
	const u16 port = t.port_of(c);
	c.on_start = [&](online_program &) {
		t.relay.cut(port); // the acknowledgement is lost; a bye gets through below
		return false;
	};
	t.start(std::vector<u8>(100, 3));
	ASSERT_TRUE(t.run_until([&] { return c.net.role == net_role::none; }, 3000));
	t.relay.cut(port, false);
	t.relay.inject(port, host_port, raw(net_bye{}));
	t.step_ms(2);
	EXPECT_EQ(t.host().net.message, "player P2 has disconnected");
}

TEST_F(lobby, a_ready_client_outlasts_a_slow_partner)
{
	ASSERT_TRUE(t.open(2));
	online_program &slow = t.client(2);
	t.start(std::vector<u8>(3000, 1));
	// The second client keeps polling and acknowledging but takes 15 s to decide; without a
	// keep-alive the first one, ready and holding the whole image, would hear nothing for that long.
	for (int ms = 0; ms < 15000; ms++)
	{
		t.relay.now++;
		t.pass(t.host());
		t.pass(t.client(1));
		slow.net.poll();
	}
	EXPECT_EQ(t.client(1).net.role, net_role::client);
	EXPECT_TRUE(t.client(1).net.answered);
	EXPECT_EQ(t.host().net.role, net_role::host);
	EXPECT_EQ(t.host().net.state, net_state::starting);
	EXPECT_FALSE(slow.net.answered);
	ASSERT_TRUE(t.run_until([&] { return t.all_reached(10); }, 2000));
}

// The first join targets a port nobody answers: still a client after 10000 ms and gone 2 ms later,
// so the limit lies between them.
TEST_F(lobby, time_outs)
{
	// A host that never answers.
	{
		online_table u;
		std::string error;
		u.add_program();
		netplay &c = u.client(0).net;
		ASSERT_TRUE(c.join("127.0.0.1", 7000, error));
		u.step_ms(10000);
		EXPECT_EQ(c.role, net_role::client);
		u.step_ms(2);
		EXPECT_EQ(c.role, net_role::none);
		EXPECT_EQ(c.message, "no answer from the host (IP, port or firewall?)");
	}
	// A client that falls silent in the lobby is dropped without a word; the host carries on.
	{
		online_table u;
		ASSERT_TRUE(u.open(2));
		u.relay.cut(u.port_of(u.client(1)));
		// In the lobby a silent client is dropped quietly: the host keeps hosting with an empty
		// message and the remaining client is renumbered to slot 1.
		u.step_ms(10100);
		EXPECT_EQ(u.host().net.role, net_role::host);
		EXPECT_EQ(u.host().net.player_count, 2);
		EXPECT_EQ(u.host().net.message, "");
		EXPECT_EQ(u.client(2).net.local_slot, 1);
		EXPECT_EQ(u.client(1).net.message, "lost the connection with the host");
	}
	// The same silence while running ends the game.
	{
		online_table u;
		ASSERT_TRUE(u.open(2));
		u.start(std::vector<u8>(10, 1));
		ASSERT_TRUE(u.run_until([&] { return u.all_reached(20); }, 2000));
		u.relay.cut(u.port_of(u.client(2)));
		// Once running, the same silence ends the host's game with the lost player's seat named,
		// and the other client hears that the game was closed.
		ASSERT_TRUE(u.run_until([&] { return u.host().net.role == net_role::none; }, 10100));
		EXPECT_EQ(u.host().net.message, "lost the connection with P3");
		u.step_ms(5);
		EXPECT_EQ(u.client(1).net.message, "the host has closed the game");
	}
	// The last case checks the Spanish disconnect text; the fixture's SetUp restores English for
	// the next test.
	g_lang_en = false;
	{
		online_table u;
		ASSERT_TRUE(u.open(1));
		u.start(std::vector<u8>(10, 1));
		ASSERT_TRUE(u.run_until([&] { return u.all_reached(5); }, 2000));
		u.client(1).net.stop();
		u.step_ms(2);
		EXPECT_EQ(u.host().net.message, "el jugador J2 se ha desconectado");
	}
}

} // namespace
