// The ADPCM board's three sources mixed to 48000 Hz, one emulated second per iteration, in
// frames of 1/60 s with a DAC write and a block of queued samples in each frame.
#include "board/audio.h"
#include "vudi/sound/okim6295.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class mix_rig
{
public:
	mix_rig() : m_rom(0x40000)
	{
		u32 x = 0x12345678;
		for (u8 &b : m_rom)
		{
			x = x * 1664525u + 1013904223u;
			b = u8(x >> 24);
		}
		// phrase 1: 0x00400 to 0x3FFFF, about 68 s at the chip's rate
		const u8 entry[6] = {0x00, 0x04, 0x00, 0x03, 0xFF, 0xFF};
		std::copy(std::begin(entry), std::end(entry), m_rom.begin() + 8);

		m_mixer.init(m_machine, 48000);
		m_dac.init(m_machine, 32000, 0.1f);
		m_oki.init(m_machine, 1'000'000.0 / 132, 0.15f);
		m_oki.read_byte.bind().set([this](offs_t o, u8) { return m_rom[o & 0x3FFFF]; });
		m_queue.init(m_machine, 31250, 6.0f);
		m_queue.enable(true);
		m_mixer.add(&m_dac);
		m_mixer.add(&m_oki);
		m_mixer.add(&m_queue);
		m_block.resize(521);
		for (std::size_t i = 0; i < m_block.size(); i++)
			m_block[i] = s16(i * 97);
		m_out.reserve(48000);
	}

	void run_second()
	{
		m_out.clear();
		for (int frame = 0; frame < 60; frame++)
		{
			const attotime start = m_machine.m_basetime;
			// No CPU runs here: moving the base time directly keeps the scheduler's empty
			// timeslices out of the figure.
			m_machine.m_basetime = start + m_half_frame;
			m_dac.write(u8(frame * 37));
			if (m_oki.read() != 0xFF)
			{
				m_oki.write(0x81);
				m_oki.write(0xF0);
			}
			// 31250 / 60 samples per frame, as the board's autobuffer delivers them
			m_queue_due += 31250;
			const int count = m_queue_due / 60;
			m_queue_due -= count * 60;
			m_queue.push(m_block.data(), count);
			m_machine.m_basetime = start + m_frame;
			m_mixer.render(m_out);
		}
		benchmark::DoNotOptimize(m_out.data());
	}

	std::size_t samples() const noexcept { return m_out.size(); }

private:
	const attotime m_frame = attotime::from_hz(60);
	const attotime m_half_frame = attotime::from_hz(120);
	std::vector<u8> m_rom;
	running_machine m_machine;
	audio_mixer m_mixer;
	dac8_source m_dac;
	okim6295_source m_oki;
	dac_queue_source m_queue;
	std::vector<s16> m_block;
	std::vector<float> m_out;
	int m_queue_due = 0;
};

void mix_three_sources(benchmark::State &state)
{
	mix_rig rig;
	for (auto _ : state)
		rig.run_second();
	state.counters["realtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
	state.counters["samples"] = double(rig.samples());
}

BENCHMARK(mix_three_sources)->Unit(benchmark::kMicrosecond);

} // namespace
