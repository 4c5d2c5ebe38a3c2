#pragma once

// A YM2151 on a recording host, with voice programming helpers and the signal measurements the
// engine's tests use.

#include "vudi/sound/ymfm_opm.h"

#include <cstdint>
#include <vector>

// A host that records every timer and interrupt call and serves synchronisation requests at once.
struct ym2151_recording_host : ymfm::ymfm_interface
{
	struct timer_call
	{
		uint32_t tnum;
		int32_t duration;
		bool operator==(const timer_call &) const = default;
	};
	std::vector<timer_call> timer_calls;
	std::vector<bool> irq_calls;
	uint32_t mode_writes = 0;
	uint32_t interrupt_checks = 0;

	void ymfm_set_timer(uint32_t tnum, int32_t duration_in_clocks) override { timer_calls.push_back({ tnum, duration_in_clocks }); }
	void ymfm_update_irq(bool asserted) override { irq_calls.push_back(asserted); }
	void ymfm_sync_mode_write(uint8_t data) override { mode_writes++; m_engine->engine_mode_write(data); }
	void ymfm_sync_check_interrupts() override { interrupt_checks++; m_engine->engine_check_interrupts(); }

	void expire(uint32_t tnum) { m_engine->engine_timer_expired(tnum); }
	void clear() { timer_calls.clear(); irq_calls.clear(); }
};

// Operators in the order of the connection diagrams; key-on bits follow the same order.
enum ym2151_op : uint32_t { OP_M1, OP_C1, OP_M2, OP_C2 };

struct ym2151_operator
{
	uint8_t dt1 = 0, mul = 1, tl = 0, ks = 0, ar = 31, d1r = 0, dt2 = 0, d2r = 0, d1l = 0, rr = 15;
	bool am_enable = false;
};

struct ym2151_rig
{
	static constexpr uint32_t CLOCK = 3579545;
	static constexpr double RATE = double(CLOCK) / 64.0;

	ym2151_recording_host host;
	ymfm::ym2151 chip{ host };

	ym2151_rig() { chip.reset(); host.clear(); }

	void write(uint8_t reg, uint8_t data) { chip.write(0, reg); chip.write(1, data); }

	// Register of a per-operator field: base + register slot (M1, M2, C1, C2) * 8 + channel.
	static uint8_t operator_register(uint8_t base, uint32_t ch, uint32_t op);

	void set_operator(uint32_t ch, uint32_t op, const ym2151_operator &o);
	// RL (bit 0 left, bit 1 right), FB, CON, and the pitch.
	void set_channel(uint32_t ch, uint32_t con, uint32_t fb = 0, uint32_t rl = 3, uint8_t kc = 0x4A, uint8_t kf = 0);
	// One voice on a channel: every operator the same, those outside `audible` at TL 127.
	void set_voice(uint32_t ch, uint32_t con, const ym2151_operator &o, uint32_t audible = 0xF);
	void key_on(uint32_t ch, uint32_t ops = 0xF) { write(ymfm::ym2151::REG_KEY_ON, uint8_t((ops << 3) | ch)); }
	void key_off(uint32_t ch) { key_on(ch, 0); }

	// Renders n samples; the side is 0 for left, 1 for right, 2 for their sum.
	std::vector<double> render(uint32_t n, uint32_t side = 0);
};

// Signal measurements over samples at ym2151_rig::RATE.
namespace ym2151_signal {

// Times (in samples) of the rising zero crossings, interpolated between samples.
std::vector<double> rising_crossings(const std::vector<double> &x);
// Frequency from the span of the rising zero crossings; 0 with fewer than two.
double frequency(const std::vector<double> &x, double rate = ym2151_rig::RATE);
// Squared magnitude of the signal's component at f, normalised so a sine of amplitude A gives A^2/4.
double tone_power(const std::vector<double> &x, double f, double rate = ym2151_rig::RATE);
// Share of the signal's energy in its component at f (1 for a pure sine at f).
double purity(const std::vector<double> &x, double f, double rate = ym2151_rig::RATE);
double peak(const std::vector<double> &x);
double rms(const std::vector<double> &x);
// The peak of each window of the given length.
std::vector<double> window_peaks(const std::vector<double> &x, uint32_t window);

} // namespace ym2151_signal
