#include "vudi/sound/ymfm_opm.h"

namespace ymfm {

void ym2151::clock_lfo()
{
	if (m_regs[REG_TEST] & 0x02)
		m_lfo_phase = 0;
	else
		m_lfo_phase += m_lfo_step;

	// The shapes have 256 positions per cycle; outputs change only when the position does.
	uint32_t const position = m_lfo_phase >> 24;
	if (position != m_lfo_position)
	{
		m_lfo_position = position;
		if (m_lfo_wave == LFO_NOISE)
			m_lfo_noise = uint8_t(m_noise_lfsr);
		update_lfo_outputs();
	}
}

void ym2151::clock_noise()
{
	// Two half-sample ticks per sample, so NFRQ 31 steps the LFSR twice each sample.
	m_noise_count += 2;
	while (m_noise_count >= m_noise_period)
	{
		m_noise_count -= m_noise_period;
		uint32_t const feedback = (m_noise_lfsr ^ (m_noise_lfsr >> 3)) & 1;
		m_noise_lfsr = (m_noise_lfsr >> 1) | (feedback << 16);
	}
}

void ym2151::update_lfo_outputs()
{
	uint32_t am;
	int32_t pm;
	if (m_lfo_wave == LFO_NOISE)
	{
		am = m_lfo_noise;
		pm = int32_t(m_lfo_noise) - 128;
	}
	else
	{
		am = m_tables.lfo_am[m_lfo_wave][m_lfo_position];
		pm = m_tables.lfo_pm[m_lfo_wave][m_lfo_position];
	}
	m_lfo_am = (am * m_amd) >> 7;
	m_lfo_pm = (pm * m_pmd) >> 7;

	for (uint32_t ch = 0; ch < CHANNELS; ch++)
	{
		channel_regs &r = m_chregs[ch];
		int32_t const delta = opm_pm_offset(m_lfo_pm, r.pms);
		if (delta != r.pm_delta)
		{
			r.pm_delta = delta;
			update_steps(ch);
		}
	}
}

} // namespace ymfm
