#include "vudi/sound/ymfm_opm.h"

#include <algorithm>

namespace ymfm {

namespace {

// A connection diagram: for each operator (M1, C1, M2, C2) the operators whose outputs modulate it (M1
// takes only its own feedback), and the operators summed into the channel output.
struct algorithm
{
	uint8_t inputs[4];
	uint8_t carriers;
};

constexpr uint8_t M1 = 1, C1 = 2, M2 = 4, C2 = 8;

constexpr algorithm ALGORITHMS[8] = {
	{ { 0, M1, C1, M2 }, C2 },	// M1 -> C1 -> M2 -> C2
	{ { 0, 0, M1 | C1, M2 }, C2 },	// (M1 + C1) -> M2 -> C2
	{ { 0, 0, C1, M1 | M2 }, C2 },	// (M1 + (C1 -> M2)) -> C2
	{ { 0, M1, 0, C1 | M2 }, C2 },	// ((M1 -> C1) + M2) -> C2
	{ { 0, M1, 0, M2 }, C1 | C2 },	// (M1 -> C1) + (M2 -> C2)
	{ { 0, M1, M1, M1 }, C1 | M2 | C2 },	// M1 -> each of C1, M2, C2
	{ { 0, M1, 0, 0 }, C1 | M2 | C2 },	// (M1 -> C1) + M2 + C2
	{ { 0, 0, 0, 0 }, M1 | C1 | M2 | C2 },	// M1 + C1 + M2 + C2
};

// The chip computes a channel's operators in the order M1, M2, C1, C2, and an operator's output is
// ready for the operator two places after it: M1 -> M2, C1 -> M2 and C1 -> C2 take the output of the
// sample before. Per operator (M1, C1, M2, C2), the inputs that come one sample late.
constexpr uint8_t LATE_INPUTS[4] = { 0, 0, M1 | C1, C1 };

template <uint8_t MASK>
inline int32_t sum_of(const int32_t *out)
{
	int32_t sum = 0;
	if constexpr ((MASK & M1) != 0) sum += out[0];
	if constexpr ((MASK & C1) != 0) sum += out[1];
	if constexpr ((MASK & M2) != 0) sum += out[2];
	if constexpr ((MASK & C2) != 0) sum += out[3];
	return sum;
}

// A modulator's output enters the next wave position at half scale (+-8 pi at full level); the late
// inputs come from the sample before.
template <uint8_t INPUTS, uint8_t LATE>
inline int32_t modulation(const int32_t *out, const int32_t *last)
{
	return (sum_of<INPUTS & ~LATE>(out) + sum_of<INPUTS & LATE>(last)) >> 1;
}

// One operator: the wave position (phase plus modulation, 1024 to a cycle) through the log-sine ROM,
// plus the attenuation, through the exponent ROM.
inline int32_t operator_output(uint32_t &phase, uint32_t step, uint32_t atten, const opm_tables &t, int32_t modulation)
{
	uint32_t const position = ((phase >> 22) + uint32_t(modulation)) & (opm_tables::SINE_LENGTH - 1);
	phase += step;
	uint32_t const s = t.sine[position];
	int32_t const magnitude = t.amplitude[(s & ~uint32_t(opm_tables::SINE_NEGATIVE)) + atten];
	int32_t const negate = -int32_t(s >> 15);
	return (magnitude ^ negate) - negate;
}

} // anonymous namespace

template <uint32_t ALGORITHM, bool NOISE>
int32_t ym2151::render(channel &c, const opm_tables &t, int32_t noise_sign)
{
	constexpr algorithm A = ALGORITHMS[ALGORITHM];
	int32_t out[4];
	int32_t const last[4] = { c.feedback[0], c.c1_last, 0, 0 };

	// Feedback averages M1's last two outputs: FB 7 reaches +-4 pi, each step down halves it.
	int32_t const feedback = ((c.feedback[0] + c.feedback[1]) * c.feedback_mul) >> 10;
	out[0] = operator_output(c.op[0].phase, c.op[0].step, c.op[0].atten, t, feedback);
	c.feedback[1] = c.feedback[0];
	c.feedback[0] = out[0];

	out[1] = operator_output(c.op[1].phase, c.op[1].step, c.op[1].atten, t,
		modulation<A.inputs[1], LATE_INPUTS[1]>(out, last));
	out[2] = operator_output(c.op[2].phase, c.op[2].step, c.op[2].atten, t,
		modulation<A.inputs[2], LATE_INPUTS[2]>(out, last));
	c.c1_last = out[1];
	if constexpr (NOISE)
	{
		// Channel 7's last operator becomes a random sign times a level that bypasses the exponent ROM:
		// linear in the 10-bit attenuation a, 8 x floor((1023 - a) / 4), a quarter of a tone's full
		// scale at TL 0.
		c.op[3].phase += c.op[3].step;
		int32_t const level = int32_t(((0x3FFu << 2) - c.op[3].atten) >> 4) << 3;
		out[3] = (level ^ noise_sign) - noise_sign;
	}
	else
		out[3] = operator_output(c.op[3].phase, c.op[3].step, c.op[3].atten, t,
			modulation<A.inputs[3], LATE_INPUTS[3]>(out, last));

	return sum_of<A.carriers>(out);
}

const ym2151::render_func ym2151::RENDER[2][8] = {
	{ &render<0, false>, &render<1, false>, &render<2, false>, &render<3, false>,
	  &render<4, false>, &render<5, false>, &render<6, false>, &render<7, false> },
	{ &render<0, true>, &render<1, true>, &render<2, true>, &render<3, true>,
	  &render<4, true>, &render<5, true>, &render<6, true>, &render<7, true> },
};

void ym2151::generate(output_data *output, uint32_t numsamples)
{
	for (uint32_t n = 0; n < numsamples; n++)
	{
		// A CSM key-on from timer A keys every operator for one sample, then hands back to the register.
		if (m_csm_pending || m_csm_active)
		{
			m_csm_active = m_csm_pending;
			m_csm_pending = false;
			for (uint32_t ch = 0; ch < CHANNELS; ch++)
				for (uint32_t op = 0; op < OPERATORS; op++)
					set_key(ch, op, m_slot[ch][op].key || m_csm_active);
		}

		clock_lfo();
		clock_noise();
		if (++m_eg_divider == 3)
		{
			m_eg_divider = 0;
			clock_envelopes();
		}

		int32_t const noise_sign = -int32_t(m_noise_lfsr & 1);
		int32_t left = 0, right = 0;
		for (channel &c : m_ch)
		{
			int32_t const out = c.render(c, m_tables, noise_sign);
			left += out & c.left_mask;
			right += out & c.right_mask;
		}
		output[n].data[0] = std::clamp(left, -32768, 32767);
		output[n].data[1] = std::clamp(right, -32768, 32767);
	}
}

} // namespace ymfm
