/*
 * Programs voices through register writes and measures the rendered output. set_voice calls
 * set_channel and then set_operator for each of the four operators. Each field goes to the address
 * operator_register gives, sent through write as an address-then-data pair. render steps the chip
 * one sample per call, and the ym2151_signal functions measure the resulting sample vectors by
 * zero crossings, a single-frequency DFT, peak and RMS.
 */
#include "support/ym2151_rig.h"

#include <algorithm>
#include <cmath>
#include <numbers>

uint8_t ym2151_rig::operator_register(uint8_t base, uint32_t ch, uint32_t op)
{
	// Maps M1, C1, M2, C2 to slots 0, 2, 1, 3: the total level of channel 3's C1 sits at REG_TL +
	// 16 + 3.
	static constexpr uint32_t REGISTER_SLOT[4] = { 0, 2, 1, 3 };
	return uint8_t(base + REGISTER_SLOT[op] * 8 + ch);
}

void ym2151_rig::set_operator(uint32_t ch, uint32_t op, const ym2151_operator &o)
{
	using c = ymfm::ym2151;
	// Fields are shifted in without masking, so each value must fit its bit width.
	write(operator_register(c::REG_DT1_MUL, ch, op), uint8_t((o.dt1 << 4) | o.mul));
	write(operator_register(c::REG_TL, ch, op), o.tl);
	write(operator_register(c::REG_KS_AR, ch, op), uint8_t((o.ks << 6) | o.ar));
	write(operator_register(c::REG_AMSEN_D1R, ch, op), uint8_t((o.am_enable ? 0x80 : 0) | o.d1r));
	write(operator_register(c::REG_DT2_D2R, ch, op), uint8_t((o.dt2 << 6) | o.d2r));
	write(operator_register(c::REG_D1L_RR, ch, op), uint8_t((o.d1l << 4) | o.rr));
}

void ym2151_rig::set_channel(uint32_t ch, uint32_t con, uint32_t fb, uint32_t rl, uint8_t kc, uint8_t kf)
{
	using c = ymfm::ym2151;
	// rl bit 0 goes to bit 6 and bit 1 to bit 7; the default 3 gives 0xC0.
	write(uint8_t(c::REG_RL_FB_CON + ch), uint8_t(((rl & 1) << 6) | ((rl & 2) << 6) | (fb << 3) | con));
	write(uint8_t(c::REG_KC + ch), kc);
	write(uint8_t(c::REG_KF + ch), uint8_t(kf << 2));
}

void ym2151_rig::set_voice(uint32_t ch, uint32_t con, const ym2151_operator &o, uint32_t audible)
{
	set_channel(ch, con);
	for (uint32_t op = 0; op < 4; op++)
	{
		ym2151_operator v = o;
		// 127 is the largest 7-bit total level, the most attenuation.
		if (!((audible >> op) & 1))
			v.tl = 127;
		set_operator(ch, op, v);
	}
}

std::vector<double> ym2151_rig::render(uint32_t n, uint32_t side)
{
	std::vector<double> out(n);
	ymfm::ym2151::output_data d;
	for (uint32_t i = 0; i < n; i++)
	{
		chip.generate(&d, 1);
		out[i] = side == 2 ? double(d.data[0]) + d.data[1] : double(d.data[side]);
	}
	return out;
}

namespace ym2151_signal {

std::vector<double> rising_crossings(const std::vector<double> &x)
{
	std::vector<double> t;
	// Linear interpolation: samples of -1 then 3 put the crossing a quarter of the way past i-1.
	for (size_t i = 1; i < x.size(); i++)
		if (x[i - 1] < 0 && x[i] >= 0)
			t.push_back(double(i - 1) + x[i - 1] / (x[i - 1] - x[i]));
	return t;
}

double frequency(const std::vector<double> &x, double rate)
{
	std::vector<double> const t = rising_crossings(x);
	if (t.size() < 2)
		return 0;
	// Crossings at 10, 110 and 210 span two periods in 200 samples.
	return double(t.size() - 1) * rate / (t.back() - t.front());
}

double tone_power(const std::vector<double> &x, double f, double rate)
{
	double re = 0, im = 0;
	double const w = 2.0 * std::numbers::pi * f / rate;
	for (size_t i = 0; i < x.size(); i++)
	{
		re += x[i] * std::cos(w * double(i));
		im -= x[i] * std::sin(w * double(i));
	}
	double const n = double(x.size());
	return (re * re + im * im) / (n * n);
}

double purity(const std::vector<double> &x, double f, double rate)
{
	double energy = 0;
	for (double v : x)
		energy += v * v;
	if (energy == 0)
		return 0;
	// A sine of amplitude A over n samples has energy n*A*A/2, so 2*(A*A/4)*n divided by it is 1.
	return 2.0 * tone_power(x, f, rate) * double(x.size()) / energy;
}

double peak(const std::vector<double> &x)
{
	double p = 0;
	for (double v : x)
		p = std::max(p, std::abs(v));
	return p;
}

double rms(const std::vector<double> &x)
{
	if (x.empty())
		return 0;
	double e = 0;
	for (double v : x)
		e += v * v;
	return std::sqrt(e / double(x.size()));
}

std::vector<double> window_peaks(const std::vector<double> &x, uint32_t window)
{
	std::vector<double> p;
	// A trailing partial window is dropped: 10 samples in windows of 4 give two peaks.
	for (size_t i = 0; i + window <= x.size(); i += window)
		p.push_back(peak(std::vector<double>(x.begin() + i, x.begin() + i + window)));
	return p;
}

} // namespace ym2151_signal
