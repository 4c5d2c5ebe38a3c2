// The per-frame exchange, one rule at a time: input delay, merging, what the input and frames messages
// carry, the host's input window, hashes, history and the stall time.
#include "app/language.h"
#include "online_table.h"

#include <gtest/gtest.h>

namespace {

// Encodes a body as the bytes a peer would send, so a test can inject it through the relay without
// running that peer.
std::vector<u8> raw(net_body body)
{
	return net_encode(net_message{5, 0, std::move(body)});
}

// The inverse of net_pack_input: gives the controls whose packed form is bits, so tests can press
// a value and compare packed values.
cabinet_inputs::player pressed(u16 bits)
{
	cabinet_inputs::player p;
	net_unpack_input(bits, p);
	return p;
}

TEST(lockstep, a_lone_host_runs_every_frame_with_its_input_delay_frames_late)
{
	online_table t;
	std::string error;
	t.add_program();
	netplay &h = t.host().net;
	ASSERT_TRUE(h.host(online_table::host_port, error));
	h.host_start("zv", 1, {}, {}, 4);
	for (u32 f = 0; f < 12; f++)
	{
		ASSERT_TRUE(h.can_run()) << f;
		const cabinet_inputs in = h.frame_inputs(pressed(u16(f + 1)));
		// With delay 4 the input pressed at frame f comes back at f + 4: frames 0 to 3 read 0, and
		// frame 6 reads 3, the value pressed at frame 2.
		const u16 want = f < 4 ? 0 : u16(f - 4 + 1);
		EXPECT_EQ(net_pack_input(in.p[0]), want) << f;
		EXPECT_FALSE(in.service || in.test || in.volume_up || in.volume_down);
		EXPECT_EQ(h.buffered(), 5) << "this frame and the four scheduled";
		h.frame_done(f);
	}
}

// A host with one client in slot 1 whose messages the test writes.
class two_players : public ::testing::Test
{
protected:
	// A fake client on port 45000 says hello, is given slot 1, is sent a start with a 10-byte
	// image and delay 4, and answers with an accepting ack, after which the host is running.
	void SetUp() override
	{
		std::string error;
		t.add_program();
		ASSERT_TRUE(h().host(online_table::host_port, error));
		client_port = 45000;
		t.relay.inject(client_port, online_table::host_port, raw(net_hello{}));
		h().poll();
		ASSERT_EQ(h().player_count, 2);
		h().host_start("zv", 1, {}, std::vector<u8>(10), 4);
		t.relay.inject(client_port, online_table::host_port, raw(net_ack{true, 1, 0, verdict_accepted, ""}));
		h().poll();
		ASSERT_EQ(h().state, net_state::running);
	}
	netplay &h() { return t.host().net; }
	void send_input(net_input in)
	{
		t.relay.inject(client_port, online_table::host_port, raw(in));
		h().poll();
	}
	// Builds slot 1's input message: values are the inputs for frames first, first + 1 and so on,
	// and need is passed through unchanged.
	static net_input input(u32 first, std::vector<u16> values, u32 need = 0)
	{
		net_input in;
		in.slot = 1;
		in.need = need;
		in.first = first;
		in.count = u8(values.size());
		std::copy(values.begin(), values.end(), in.inputs.begin());
		return in;
	}
	// The last frames message the host sent the client.
	net_frames last_frames()
	{
		t.relay.now += 10; // past the 8 ms cadence
		h().poll();
		// Only the newest frames message counts; if none was sent the test has already failed and
		// gets an empty one so it can go on.
		const auto all = t.relay.sent_between(online_table::host_port, client_port, msg_frames);
		EXPECT_FALSE(all.empty());
		return all.empty() ? net_frames{} : std::get<net_frames>(all.back().body);
	}

	online_table t;
	u16 client_port = 0;
};

TEST_F(two_players, the_host_waits_for_the_other_slot)
{
	// Frames 0 to 3 run without slot 1, since the delay makes its inputs there known to be empty;
	// frame 4 is the first that needs them.
	for (u32 f = 0; f < 4; f++)
	{
		ASSERT_TRUE(h().can_run());
		h().frame_inputs(pressed(1));
		h().frame_done(0);
	}
	EXPECT_EQ(h().merge_next, 4u);
	EXPECT_FALSE(h().can_run());
	// The stall is measured from the poll that sees the host waiting, so the millisecond before
	// that poll is not counted and the 250 after it are.
	EXPECT_EQ(h().stall_ms(), 0u);
	t.relay.now += 1;
	h().poll();
	t.relay.now += 250;
	EXPECT_EQ(h().stall_ms(), 250u);

	send_input(input(4, {0x0002}));
	ASSERT_TRUE(h().can_run());
	// Slot 1's 0x0002 sits in bits 16 to 31 and the host's own 0x0001 in bits 0 to 15.
	EXPECT_EQ(h().merged.at(4), 0x0002'0001u);
	EXPECT_EQ(h().stall_ms(), 0u);
}

TEST_F(two_players, inputs_below_the_delay_or_outside_the_window_are_ignored)
{
	// Values for frames 2 and 3 fall below the delay of 4 and are dropped; only frame 4 is stored.
	send_input(input(2, {0x0001, 0x0001, 0x0003}));
	EXPECT_EQ(h().inputs[1].at(2), 0);
	EXPECT_EQ(h().inputs[1].at(3), 0);
	EXPECT_EQ(h().inputs[1].at(4), 0x0003);

	send_input(input(4, {0x0FFF})); // the first value wins
	EXPECT_EQ(h().inputs[1].at(4), 0x0003);

	const std::size_t before = h().inputs[1].size();
	// Frame 100000 lies far past the host's window, so none of the 32 values is stored.
	send_input(input(100000, std::vector<u16>(32, 1)));
	EXPECT_EQ(h().inputs[1].size(), before);

	// This client owns slot 1, so a message claiming slot 2 is ignored.
	net_input wrong = input(5, {1});
	wrong.slot = 2;
	send_input(wrong);
	EXPECT_FALSE(h().inputs[1].contains(5));
}

TEST_F(two_players, frames_carry_what_the_client_lacks_and_acknowledge_its_inputs)
{
	// Inputs for frames 4 to 17 arrive before the host runs frames 0 to 13, so with delay 4
	// merging reaches frame 18.
	for (u32 i = 0; i < 14; i++)
		send_input(input(4 + i, {0x0010}));
	for (u32 f = 0; f < 14; f++)
	{
		h().frame_inputs(pressed(0));
		h().frame_done(0);
	}
	ASSERT_EQ(h().merge_next, 18u);
	// need 8 makes the message start at frame 8 and carry frames 8 to 17, ten values; frame 8
	// holds the client's 0x0010 in slot 1 and the host's 0 in slot 0, and acknowledged 18 says the
	// host holds the client's inputs up to 17.
	send_input(input(18, {}, 8)); // the client has frames up to 7
	net_frames m = last_frames();
	EXPECT_EQ(m.first, 8u);
	EXPECT_EQ(m.count, 10);
	EXPECT_EQ(m.merged[0], 0x0010'0000u);
	EXPECT_EQ(m.acknowledged, 18u);
	EXPECT_EQ(m.flags, 0);

	// Frames 18 and 19 arrive, so acknowledged moves to 20 while first stays at 8.
	send_input(input(18, {7, 7}, 5)); // an older need does not move it back
	m = last_frames();
	EXPECT_EQ(m.first, 8u);
	EXPECT_EQ(m.acknowledged, 20u);
}

TEST_F(two_players, hashes_are_compared_from_frame_30)
{
	// The host's own hashes are written directly; the client's hash_frame picks which one its hash
	// is checked against.
	h().hashes[0] = 111;
	h().hashes[30] = 222;
	net_input in = input(0, {});
	in.hash_frame = 0;
	in.hash = 999;
	send_input(in);
	EXPECT_FALSE(h().desync) << "frame 0 is never compared";
	in.hash_frame = 60; // not recorded yet
	send_input(in);
	EXPECT_FALSE(h().desync);
	in.hash_frame = 30;
	in.hash = 222;
	send_input(in);
	EXPECT_FALSE(h().desync);
	in.hash = 223;
	send_input(in);
	EXPECT_TRUE(h().desync);
	// The desync reaches the client as a flag in the next frames message.
	EXPECT_EQ(last_frames().flags, frames_flag_desync);
	EXPECT_EQ(h().role, net_role::host) << "a desync does not stop the game";
}

TEST(lockstep, history_keeps_900_frames)
{
	// A netplay with no socket: the role is set by hand and host_start is called with a player
	// count of 0.
	netplay n;
	n.role = net_role::host;
	n.host_start("zv", 0, {}, {}, 4);
	for (u32 f = 0; f <= 1000; f++)
	{
		n.frame_inputs({});
		n.frame_done(f);
	}
	// After 1001 frames only the last 900 merged values and inputs stay, frames 101 to 1000.
	EXPECT_EQ(n.frame, 1001u);
	EXPECT_FALSE(n.merged.contains(100));
	EXPECT_TRUE(n.merged.contains(101));
	EXPECT_FALSE(n.inputs[0].contains(100));
	EXPECT_TRUE(n.inputs[0].contains(101));
	EXPECT_FALSE(n.hashes.contains(90));
	EXPECT_TRUE(n.hashes.contains(120));
	// frame_done's argument is recorded as that frame's hash, so frame 990 holds 990.
	EXPECT_EQ(n.hashes.at(990), 990u);
	n.role = net_role::none;
}

// A client in slot 1 whose host the test plays.
class client_side : public ::testing::Test
{
protected:
	// The client joins, the relay binds the host's port so injected messages seem to come from the
	// host, a start gives it slot 1 of 2 with delay 4, and it accepts.
	void SetUp() override
	{
		std::string error;
		t.add_program();
		ASSERT_TRUE(c().join("127.0.0.1", online_table::host_port, error));
		port = t.port_of(t.client(0));
		ASSERT_TRUE(t.relay.bind(host, host));
		net_start s;
		s.game = "zv";
		s.input_delay = 4;
		s.player_count = 2;
		s.slot = 1;
		t.relay.inject(host, port, raw(s));
		c().poll();
		c().client_ready(true, "");
	}
	netplay &c() { return t.client(0).net; }
	// Sends a frames message whose values are the merged inputs for frames first, first + 1 and so
	// on, acknowledging the client's inputs before ack.
	void frames(u32 first, std::vector<u64> values, u32 ack)
	{
		net_frames f;
		f.first = first;
		f.count = u8(values.size());
		std::copy(values.begin(), values.end(), f.merged.begin());
		f.acknowledged = ack;
		t.relay.inject(host, port, raw(f));
		c().poll();
	}
	net_input last_input()
	{
		t.relay.now += 10;
		c().poll();
		const auto all = t.relay.sent_between(port, host, msg_input);
		EXPECT_FALSE(all.empty());
		return all.empty() ? net_input{} : std::get<net_input>(all.back().body);
	}

	online_table t;
	u16 host = online_table::host_port;
	u16 port = 0;
};

TEST_F(client_side, runs_once_the_first_frames_arrive)
{
	EXPECT_EQ(c().state, net_state::starting);
	EXPECT_FALSE(c().can_run());
	// An empty frames message acknowledging 4 is enough: the delay already makes frames 0 to 3
	// empty, so four frames are buffered.
	frames(0, {}, 4);
	EXPECT_EQ(c().state, net_state::running);
	EXPECT_TRUE(c().can_run()) << "the first four frames are known to be empty";
	EXPECT_EQ(c().buffered(), 4);
}

TEST_F(client_side, sends_only_the_newest_32_unacknowledged_inputs)
{
	// Merged values for frames 0 to 39 arrive, so all 40 frames can run; the value pressed at
	// frame f is the input for frame f + 4.
	frames(0, std::vector<u64>(32, 0), 4);
	frames(32, std::vector<u64>(8, 0), 4);
	for (u32 f = 0; f < 40; f++)
	{
		ASSERT_TRUE(c().can_run());
		c().frame_inputs(pressed(u16(f)));
		c().frame_done(0x100 + f);
	}
	// The client's inputs cover frames 4 to 43, and only the newest 32, frames 12 to 43, go out;
	// the last is the one pressed at frame 39, need 40 asks for the frames after those it has, and
	// the hash sent is the one recorded for frame 30.
	net_input m = last_input();
	EXPECT_EQ(m.slot, 1);
	EXPECT_EQ(m.need, 40u);
	EXPECT_EQ(m.count, 32);
	EXPECT_EQ(m.first, 44u - 32u);
	EXPECT_EQ(m.inputs[31], 39);
	EXPECT_EQ(m.hash_frame, 30u);
	EXPECT_EQ(m.hash, 0x100u + 30u);

	// With everything before 40 acknowledged only frames 40 to 43 are sent, the first being the
	// value pressed at frame 36.
	frames(40, {}, 40); // the host has everything before 40
	m = last_input();
	EXPECT_EQ(m.first, 40u);
	EXPECT_EQ(m.count, 4);
	EXPECT_EQ(m.inputs[0], 36);
}

TEST_F(client_side, merged_values_first_one_wins_and_desync_sticks)
{
	// A second value for a frame already known is ignored.
	frames(4, {0xAA}, 4);
	frames(4, {0xBB}, 4);
	EXPECT_EQ(c().merged.at(4), 0xAAu);
	net_frames f;
	f.flags = frames_flag_desync;
	t.relay.inject(host, port, raw(f));
	c().poll();
	EXPECT_TRUE(c().desync);
	// A frames message without the flag does not clear the desync.
	frames(5, {0}, 4);
	EXPECT_TRUE(c().desync);
}

// A table of its own, so its client has not accepted the start as the fixture's has.
TEST_F(client_side, frames_are_ignored_before_accepting)
{
	online_table u;
	std::string error;
	u.add_program();
	netplay &n = u.client(0).net;
	ASSERT_TRUE(n.join("127.0.0.1", host, error));
	ASSERT_TRUE(u.relay.bind(host, host));
	net_start s;
	s.game = "zv";
	s.input_delay = 4;
	s.player_count = 2;
	s.slot = 1;
	u.relay.inject(host, u.port_of(u.client(0)), raw(s));
	n.poll();
	net_frames f;
	f.count = 1;
	f.first = 4;
	u.relay.inject(host, u.port_of(u.client(0)), raw(f));
	n.poll();
	EXPECT_EQ(n.state, net_state::starting);
	EXPECT_FALSE(n.merged.contains(4));
}

} // namespace
