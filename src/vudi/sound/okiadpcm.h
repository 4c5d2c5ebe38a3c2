// OKI 4-bit ADPCM decoder with a 12-bit signal.
#pragma once

#include "emu/emucore.h"

#include <algorithm>
#include <array>

class oki_adpcm_state
{
public:
	static constexpr int STEPS = 49;
	using diff_table = std::array<std::array<s16, 16>, STEPS>;

	oki_adpcm_state() noexcept { reset(); }

	void reset() noexcept;
	s16 clock(u8 nibble) noexcept
	{
		m_signal = std::clamp(m_signal + s_diff_lookup[m_step][nibble & 15], -2048, 2047);
		m_step = std::clamp(m_step + s_index_shift[nibble & 7], 0, STEPS - 1);
		return s16(m_signal);
	}

	// For looping players: the first save keeps the loop start until the next reset.
	void save() noexcept;
	void restore() noexcept;

	// Nothing to build: the table is a constant, safe to share between threads.
	static void compute_tables() noexcept {}

	s32 m_signal;
	s32 m_step;
	s32 m_loop_signal;
	s32 m_loop_step;
	bool m_saved;

	static const diff_table s_diff_lookup;
	static constexpr std::array<s8, 8> s_index_shift{-1, -1, -1, -1, 2, 4, 6, 8};
};
