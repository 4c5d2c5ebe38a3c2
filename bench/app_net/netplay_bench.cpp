// Online play's cost and traffic: a host with three clients over a clean simulated line, one frame
// (16 ms of simulated time) per iteration. Only the host's own netplay work is timed: its polls with
// their sends and receives, and its per-frame calls; the clients' work and the stand-in game are not.
#include "app/net/online_table.h"

#include <benchmark/benchmark.h>

#include <chrono>

bool g_lang_en = true;

namespace {

constexpr double udp_ip_overhead = 28; // IPv4 and UDP headers per datagram

void host_frame_four_players(benchmark::State &state)
{
	const int delay = int(state.range(0));
	online_table t(1, net_line{0, 0, 5, 5}); // a 5 ms one-way line
	if (!t.open(3))
	{
		state.SkipWithError("the clients were not seated");
		return;
	}
	t.start(std::vector<u8>(16384, 0x5A), delay);
	if (!t.run_until([&] { return t.all_reached(60); }, 10000))
	{
		state.SkipWithError("the game did not start");
		return;
	}

	const u32 frames_before = t.host().net.frame;
	const std::size_t log_before = t.relay.sent().size();
	const u32 ms_before = t.relay.now;
	using clock = std::chrono::steady_clock;
	clock::duration host_time{};
	u64 stalled_passes = 0;
	for (auto _ : state)
	{
		const clock::duration before = host_time;
		for (u32 ms = 0; ms < online_table::frame_ms; ms++)
		{
			t.relay.now++;
			for (std::size_t i = 1; i < t.programs.size(); i++)
				t.pass(*t.programs[i]);
			const auto begin = clock::now();
			t.pass(t.host());
			host_time += clock::now() - begin;
			stalled_passes += t.host().net.stall_since_ms != 0;
		}
		state.SetIterationTime(std::chrono::duration<double>(host_time - before).count());
	}

	const double frames = double(t.host().net.frame - frames_before);
	const double seconds = double(t.relay.now - ms_before) / 1000.0;
	double down = 0, up = 0, down_packets = 0, up_packets = 0;
	const auto &log = t.relay.sent();
	const u16 host = online_table::host_port;
	for (std::size_t i = log_before; i < log.size(); i++)
	{
		const double size = double(log[i].bytes.size()) + udp_ip_overhead;
		if (log[i].from == host)
			down += size, down_packets++;
		else
			up += size, up_packets++;
	}
	const double clients = 3;
	const double host_s = std::chrono::duration<double>(host_time).count();
	state.counters["host_us_per_frame"] = frames ? host_s * 1e6 / frames : 0;
	state.counters["realtime"] = host_s > 0 ? frames / 60.0 / host_s : 0;
	state.counters["down_bytes_per_s_per_player"] = down / clients / seconds;
	state.counters["up_bytes_per_s_per_player"] = up / clients / seconds;
	state.counters["packets_per_s_per_player"] = (down_packets + up_packets) / clients / seconds;
	state.counters["added_latency_ms"] = delay * 1000.0 / 60.0;
	state.counters["stalled_passes"] = double(stalled_passes);
}
BENCHMARK(host_frame_four_players)->Arg(4)->Arg(7)->UseManualTime()->Iterations(3000);

} // namespace
