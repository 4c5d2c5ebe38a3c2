// A host and two clients on real sockets over the loopback interface, on the real clock: the same
// road as between computers, only shorter.
#include "app/netplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

namespace {

// One program: its netplay, a hash chained over its NVRAM and every frame's inputs, and that hash
// for each frame it ran.
struct player
{
	netplay net;
	u32 state = 0;
	std::map<u32, u32> series;
};

// Runs one poll and at most one frame; a client accepts only after the start and every NVRAM chunk
// arrived, and seeds its chain from that image as the host seeds its own from the same image.
void pass(player &p, int slot)
{
	p.net.poll();
	if (p.net.role == net_role::client && p.net.state == net_state::starting && p.net.got_start &&
	    !p.net.answered && p.net.chunks_received == p.net.chunk_count)
	{
		p.state = fnv1a(std::span<const u8>(p.net.nvram));
		p.net.client_ready(true, "");
	}
	if (!p.net.can_run())
		return;
	cabinet_inputs::player local;
	// Inputs depend on the frame and the slot: right flips every 7 frames, shifted by slot, and hp
	// is pressed on every fifth frame, so the slots differ.
	local.right = (p.net.frame / 7 + u32(slot)) % 2 != 0;
	local.hp = p.net.frame % 5 == 0;
	const cabinet_inputs in = p.net.frame_inputs(local);
	// Every slot's packed input is chained into the hash, so a program that merged any different
	// input gets a different series from there on.
	for (const auto &q : in.p)
	{
		const u16 bits = net_pack_input(q);
		p.state = fnv1a(std::span<const u8>(reinterpret_cast<const u8 *>(&bits), 2), p.state);
	}
	p.series[p.net.frame] = p.state;
	// The chained hash is what this program reports for the frame, so the programs compare it
	// among themselves.
	p.net.frame_done(p.state);
}

TEST(loopback_game, three_programs_agree_on_real_sockets)
{
	player host, a, b;
	std::string error;
	ASSERT_TRUE(host.net.host(0, error)) << error;
	// Port 0 lets the system choose a free port, read back here for the clients.
	const u16 port = host.net.socket.local_port();
	ASSERT_TRUE(a.net.join("127.0.0.1", port, error)) << error;
	ASSERT_TRUE(b.net.join("127.0.0.1", port, error)) << error;

	auto run_for = [&](const std::function<bool()> &done) {
		// a bound for a machine that gives the test little time, far above the couple of seconds it takes
		const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
		while (!done() && std::chrono::steady_clock::now() < until)
		{
			pass(host, 0);
			pass(a, 1);
			pass(b, 2);
			// A short sleep keeps the loop from spinning while datagrams travel.
			std::this_thread::sleep_for(std::chrono::microseconds(500));
		}
		return done();
	};
	// Waits until the host counts three players and both clients know their slots.
	ASSERT_TRUE(run_for([&] { return host.net.player_count == 3 && a.net.local_slot >= 0 && b.net.local_slot >= 0; }));
	std::vector<u8> image(49152);
	for (std::size_t i = 0; i < image.size(); i++)
		image[i] = u8(i ^ (i >> 9));
	host.state = fnv1a(std::span<const u8>(image));
	host.net.host_start("zv3", 42, {}, image, 4);
	ASSERT_TRUE(run_for([&] { return host.net.frame >= 600 && a.net.frame >= 600 && b.net.frame >= 600; }));

	EXPECT_EQ(a.net.nvram, image);
	EXPECT_EQ(b.net.nvram, image);
	for (u32 f = 0; f < 600; f++)
	{
		ASSERT_EQ(a.series.at(f), host.series.at(f)) << f;
		ASSERT_EQ(b.series.at(f), host.series.at(f)) << f;
	}
	EXPECT_FALSE(host.net.desync || a.net.desync || b.net.desync);

	// After the host stops, both clients must drop to no role and show the same message, which is
	// not empty.
	host.net.stop();
	ASSERT_TRUE(run_for([&] { return a.net.role == net_role::none && b.net.role == net_role::none; }));
	EXPECT_EQ(a.net.message, b.net.message);
	EXPECT_FALSE(a.net.message.empty());
}

} // namespace
