#include "okiadpcm.h"

namespace {

// Step sizes 16 x 1.1^n, truncated; the difference for a nibble sums separately truncated
// fractions of the step, as the chip's adder does, not one rounded product.
constexpr oki_adpcm_state::diff_table build_diff_lookup()
{
	oki_adpcm_state::diff_table table{};
	double growth = 1.0;
	for (int step = 0; step < oki_adpcm_state::STEPS; step++)
	{
		const int z = int(16.0 * growth);
		growth *= 1.1;
		for (int nibble = 0; nibble < 16; nibble++)
		{
			int diff = z / 8;
			if (nibble & 1)
				diff += z / 4;
			if (nibble & 2)
				diff += z / 2;
			if (nibble & 4)
				diff += z;
			table[step][nibble] = s16((nibble & 8) ? -diff : diff);
		}
	}
	return table;
}

} // namespace

constinit const oki_adpcm_state::diff_table oki_adpcm_state::s_diff_lookup = build_diff_lookup();

void oki_adpcm_state::reset() noexcept
{
	m_signal = 0;
	m_step = 0;
	m_loop_signal = 0;
	m_loop_step = 0;
	m_saved = false;
}

void oki_adpcm_state::save() noexcept
{
	if (m_saved)
		return;
	m_loop_signal = m_signal;
	m_loop_step = m_step;
	m_saved = true;
}

void oki_adpcm_state::restore() noexcept
{
	m_signal = m_loop_signal;
	m_step = m_loop_step;
}
