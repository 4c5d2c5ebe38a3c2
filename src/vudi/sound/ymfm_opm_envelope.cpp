#include "vudi/sound/ymfm_opm.h"

#include <algorithm>

namespace ymfm {

namespace {

constexpr uint32_t MAX_ATTENUATION = 0x3FF;

// 5-bit rate (0 = stopped) with key scaling folded in, 0..63.
constexpr uint8_t effective_rate(uint32_t rate, uint32_t ks_add)
{
	return rate ? uint8_t(std::min(63u, 2 * rate + ks_add)) : 0;
}

// D1L in 3 dB steps; 15 stands for 93 dB.
constexpr uint32_t decay1_level(uint32_t d1l)
{
	return (d1l == 15 ? 31 : d1l) << 5;
}

} // anonymous namespace

void ym2151::update_rates(uint32_t ch)
{
	for (slot &s : m_slot[ch])
	{
		uint32_t const ks_add = key_code(ch) >> (3 - s.ks);
		s.rate[EG_ATTACK] = effective_rate(s.ar, ks_add);
		s.rate[EG_DECAY1] = effective_rate(s.d1r, ks_add);
		s.rate[EG_DECAY2] = effective_rate(s.d2r, ks_add);
		s.rate[EG_RELEASE] = effective_rate(2 * s.rr + 1, ks_add);
	}
}

void ym2151::set_key(uint32_t ch, uint32_t op, bool keyed)
{
	slot &s = m_slot[ch][op];
	if (keyed == s.keyed)
		return;
	s.keyed = keyed;
	if (keyed)
	{
		// A key-on restarts the wave; the attack starts from wherever the envelope is.
		m_ch[ch].op[op].phase = 0;
		s.state = EG_ATTACK;
		if (s.rate[EG_ATTACK] >= 62)
		{
			s.att = 0;
			s.state = EG_DECAY1;
		}
	}
	else
		s.state = EG_RELEASE;
	update_attenuation(ch, op);
}

void ym2151::update_attenuation(uint32_t ch, uint32_t op)
{
	slot const &s = m_slot[ch][op];
	uint32_t const ams = m_chregs[ch].ams;
	uint32_t total = s.att + (uint32_t(s.tl) << 3);
	if (s.am_enable && ams)
		total += m_lfo_am << (ams - 1);
	m_ch[ch].op[op].atten = std::min(total, MAX_ATTENUATION) << 2;
}

void ym2151::clock_envelopes()
{
	m_eg_counter++;
	for (uint32_t ch = 0; ch < CHANNELS; ch++)
		for (uint32_t op = 0; op < OPERATORS; op++)
		{
			slot &s = m_slot[ch][op];
			if (s.state == EG_DECAY1 && s.att >= decay1_level(s.d1l))
				s.state = EG_DECAY2;

			opm_tables::eg_rate const &e = m_tables.eg[s.rate[s.state]];
			uint32_t const gate = (1u << e.shift) - 1;
			uint32_t const inc = (m_eg_counter & gate) ? 0 : e.increment[(m_eg_counter >> e.shift) & 7];
			if (inc)
			{
				if (s.state == EG_ATTACK)
				{
					// Exponential approach to full level: the step is a fraction of the distance left.
					uint32_t const down = ((s.att + 1) * inc + 15) >> 4;
					s.att = down >= s.att ? 0 : s.att - down;
					if (s.att == 0)
						s.state = EG_DECAY1;
				}
				else
					s.att = std::min(s.att + inc, MAX_ATTENUATION);
			}
			update_attenuation(ch, op);
		}
}

} // namespace ymfm
