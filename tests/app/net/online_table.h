// Up to four programs around one simulated network: each pass does what the front end does with its
// netplay object (poll, accept the start once the image is in, run a frame when its inputs are known).
// The game is a stand-in whose state folds in the NVRAM image, the switches and every merged input,
// so any difference between the programs shows in its hash.
#pragma once

#include "app/netplay.h"
#include "support/net_relay.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct online_program
{
	netplay net;
	std::unique_ptr<arcade_machine> machine; // when the table plays a real machine
	u32 state = 0;
	u32 next_frame_ms = 0;
	std::map<u32, u32> hash_series;   // frame -> state hash after it
	std::map<u32, u64> merged_series; // frame -> the merged inputs it ran with
	std::function<bool(online_program &)> on_start; // client's verdict; accepts when empty
};

class online_table
{
public:
	static constexpr u16 host_port = 7845;
	static constexpr u32 frame_ms = 16;

	explicit online_table(u32 seed = 1, net_relay::line line = {}) : relay(seed, line) {}

	// What player slot s presses during the n-th frame it runs.
	static cabinet_inputs::player script(int slot, u32 n)
	{
		const u32 h = fnv1a(std::span<const u8>(reinterpret_cast<const u8 *>(&n), sizeof n), u32(slot) * 977u);
		cabinet_inputs::player p;
		net_unpack_input(u16(h >> 7), p);
		return p;
	}

	online_program &host() { return *programs.front(); }
	online_program &client(int i) { return *programs.at(std::size_t(i)); }
	u16 port_of(const online_program &p) const { return p.net.socket.local_port(); }

	// Opens the host and joins clients; true when every client has its slot.
	bool open(int clients, u32 within_ms = 3000)
	{
		std::string error;
		add_program();
		if (!host().net.host(host_port, error))
			return false;
		for (int i = 0; i < clients; i++)
			if (!join_one(error))
				return false;
		return run_until([&] {
			for (std::size_t i = 1; i < programs.size(); i++)
				if (programs[i]->net.local_slot < 0 || programs[i]->net.player_count != clients + 1)
					return false;
			return true;
		}, within_ms);
	}

	bool join_one(std::string &error)
	{
		add_program();
		return programs.back()->net.join("127.0.0.1", host_port, error);
	}

	void add_program()
	{
		programs.push_back(std::make_unique<online_program>());
		programs.back()->net.socket.link = &relay;
	}

	// When set, every program runs its own machine from this factory instead of the stand-in game.
	std::function<std::unique_ptr<arcade_machine>()> make_machine;

	void start(const std::vector<u8> &image, int delay = 4, const dip_settings &d = {})
	{
		if (make_machine)
		{
			// As the host's front end does: its own image and switches, a reset, then the start.
			auto &m = host().machine = make_machine();
			m->set_nvram(image);
			m->set_dips(d);
			m->reset();
			host().net.host_start("zv", m->fingerprint(), d, m->nvram(), delay);
			return;
		}
		host().net.host_start("zv", 0x12345678, d, image, delay);
		host().state = initial_state(image, d);
	}

	static u32 initial_state(const std::vector<u8> &image, const dip_settings &d)
	{
		const u8 sw[] = {d.free_play, d.blood, u8(d.country), d.violence, d.low_blows, d.attract_sound};
		return fnv1a(std::span<const u8>(sw), fnv1a(std::span<const u8>(image)));
	}

	// One front-end pass of one program.
	void pass(online_program &p)
	{
		netplay &n = p.net;
		if (n.role == net_role::none)
			return;
		n.poll();
		if (n.role == net_role::none)
			return;
		if (n.role == net_role::client && n.state == net_state::starting && n.got_start && !n.answered &&
		    n.chunks_received == n.chunk_count)
		{
			bool ok = !p.on_start || p.on_start(p);
			p.state = initial_state(n.nvram, n.dips);
			if (ok && make_machine)
			{
				p.machine = make_machine();
				ok = p.machine->fingerprint() == n.fingerprint;
				p.machine->set_nvram(n.nvram);
				p.machine->set_dips(n.dips);
				p.machine->reset();
			}
			n.client_ready(ok, ok ? std::string() : std::string("no"));
			if (!ok)
			{
				// The lobby's decline: one more poll, then the game ends here.
				n.poll();
				n.stop("no");
			}
			return;
		}
		if (n.state != net_state::running || u32(relay.now - p.next_frame_ms) > 0x7FFFFFFF)
			return;
		if (!n.can_run())
			return;
		const u32 f = n.frame;
		const cabinet_inputs in = n.frame_inputs(script(n.local_slot, f));
		u64 all = 0;
		for (int s = 0; s < 4; s++)
			all |= u64(net_pack_input(in.p[std::size_t(s)])) << (16 * s);
		if (p.machine)
		{
			p.machine->set_inputs(in);
			p.machine->run_frame();
			p.state = p.machine->state_hash();
		}
		else
		{
			const u8 *b = reinterpret_cast<const u8 *>(&all);
			p.state = fnv1a(std::span<const u8>(b, sizeof all), p.state);
		}
		p.merged_series[f] = all;
		n.frame_done(p.state);
		p.hash_series[f] = p.state;
		p.next_frame_ms = relay.now + frame_ms;
	}

	void step_ms(u32 ms = 1)
	{
		for (u32 i = 0; i < ms; i++)
		{
			relay.now++;
			for (auto &p : programs)
				pass(*p);
		}
	}

	bool run_until(const std::function<bool()> &done, u32 within_ms)
	{
		for (u32 t = 0; t < within_ms; t++)
		{
			if (done())
				return true;
			step_ms();
		}
		return done();
	}

	bool all_reached(u32 frames) const
	{
		for (const auto &p : programs)
			if (p->net.frame < frames)
				return false;
		return true;
	}

	net_relay relay; // declared first: the programs' destructors still send their bye messages
	std::vector<std::unique_ptr<online_program>> programs;
};
