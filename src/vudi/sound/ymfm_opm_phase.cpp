#include "vudi/sound/ymfm_opm.h"

#include <algorithm>

namespace ymfm {

namespace {

constexpr int32_t OCTAVES = 8;
constexpr int32_t STEPS = opm_tables::STEPS_PER_OCTAVE;

} // anonymous namespace

void ym2151::update_steps(uint32_t ch)
{
	for (uint32_t op = 0; op < OPERATORS; op++)
		m_ch[ch].op[op].step = phase_step(ch, m_slot[ch][op]) << 12;
}

// The step of a 10.10 phase per sample, before its shift into the 10.22 accumulator.
uint32_t ym2151::phase_step(uint32_t ch, const slot &s) const
{
	channel_regs const &r = m_chregs[ch];

	// A key code counts three notes per four codes (C#, D, D# and a spare, E, F, F# ...); a spare code
	// sounds as the note above it. Pitch then runs in 1/64 semitone: KF, vibrato and DT2 add to it.
	uint32_t const code = r.kc & 15;
	int32_t pitch = int32_t(((r.kc >> 4) * 12 + code - (code >> 2)) * 64 + r.kf);
	pitch += r.pm_delta + int32_t(OPM_DETUNE2[s.dt2]);
	pitch = std::clamp(pitch, 0, OCTAVES * STEPS - 1);

	uint32_t const octave = uint32_t(pitch / STEPS);
	uint32_t step = (m_tables.pitch[pitch % STEPS] << octave) >> 2;

	// DT1 follows the key code, not the vibrato; even the lowest step (324) stays above the largest
	// negative detune, so the 17-bit mask only mirrors the chip's adder.
	int32_t detune = OPM_DETUNE1[s.dt1 & 3][key_code(ch)];
	if (s.dt1 & 4)
		detune = -detune;
	step = uint32_t(int32_t(step) + detune) & 0x1FFFF;

	// MUL 0 halves the frequency; 1-15 multiply it.
	uint32_t const mul2 = s.mul ? 2u * s.mul : 1u;
	return ((step * mul2) >> 1) & 0xFFFFF;
}

} // namespace ymfm
