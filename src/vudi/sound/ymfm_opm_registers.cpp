/*
 * Decodes writes to the chip's address and data ports into the per-channel and per-slot caches
 * that the sample loop reads, and handles construction and reset. Each data write is stored raw in
 * m_regs, then dispatched by index range to operator, channel or global handling. Every field
 * change at once recomputes what depends on it (phase steps, envelope rates, attenuation, render
 * function, LFO outputs), so generate never decodes registers itself. Reset adds the host calls
 * that clear_state leaves out.
 */
#include "vudi/sound/ymfm_opm.h"

#include <algorithm>
#include <iterator>

namespace ymfm {

namespace {

// Operator registers step through the slots M1, M2, C1, C2; the diagrams (and key-on bits) use M1, C1,
// M2, C2.
constexpr uint32_t REGISTER_SLOT_TO_OPERATOR[4] = { 0, 2, 1, 3 };

} // anonymous namespace

ym2151::ym2151(ymfm_interface &intf, opm_variant variant)
	: m_intf(intf)
	, m_tables(opm_tables::get())
{
	(void)variant;
	m_intf.m_engine = this;
	// The host may still be under construction: no callbacks until the first reset.
	clear_state();
}

void ym2151::reset()
{
	clear_state();
	// A period of -1 stops a timer, as engine_mode_write also uses it.
	m_intf.ymfm_set_timer(0, -1);
	m_intf.ymfm_set_timer(1, -1);
	m_intf.ymfm_update_irq(false);
}

void ym2151::clear_state()
{
	for (uint32_t ch = 0; ch < CHANNELS; ch++)
	{
		m_ch[ch] = channel{};
		m_chregs[ch] = channel_regs{};
		for (slot &s : m_slot[ch])
			s = slot{};
	}
	std::fill(std::begin(m_regs), std::end(m_regs), uint8_t(0));
	m_address = 0;

	m_mode = 0;
	m_status = 0;
	m_csm_pending = m_csm_active = false;
	m_irq = false;

	m_eg_divider = m_eg_counter = 0;
	m_lfo_phase = m_lfo_position = 0;
	// LFRQ 0 gives a step of (16 + 0) << 2 = 64, so the LFO still creeps after reset.
	m_lfo_step = m_tables.lfo_step[0];
	m_lfo_wave = LFO_SAW;
	m_amd = m_pmd = 0;
	m_lfo_noise = 0;
	m_lfo_am = 0;
	m_lfo_pm = 0;
	m_noise_lfsr = 1;
	m_noise_count = 0;
	m_noise_period = 32;
	m_noise_enable = false;

	// The zeroed registers still need their derived values: a default channel has a null render,
	// which generate calls every sample.
	for (uint32_t ch = 0; ch < CHANNELS; ch++)
	{
		select_render(ch);
		update_rates(ch);
		update_steps(ch);
	}
}

uint8_t ym2151::read(uint32_t offset)
{
	// Even offsets are the address port, which reads as 0xFF.
	return (offset & 1) ? read_status() : 0xFF;
}

uint8_t ym2151::read_status()
{
	// Writes complete at once here, so the busy bit never shows.
	return m_status;
}

void ym2151::write(uint32_t offset, uint8_t data)
{
	if (offset & 1)
		write_data(data);
	else
		write_address(data);
}

void ym2151::write_data(uint8_t data)
{
	// Stored before decoding, because the timer periods and the LFO test bit are read back from
	// m_regs later.
	m_regs[m_address] = data;
	write_register(m_address, data);
}

void ym2151::write_register(uint8_t index, uint8_t data)
{
	if (index >= REG_DT1_MUL)
	{
		write_operator(index, data);
		return;
	}
	if (index >= REG_RL_FB_CON)
	{
		write_channel(index, data);
		return;
	}

	switch (index)
	{
		case REG_TEST:
			// Bit 1 holds the LFO at the start of its cycle.
			if (data & 0x02)
				m_lfo_phase = 0;
			break;

		case REG_KEY_ON:
			key_on_write(data);
			break;

		case REG_NOISE:
			m_noise_enable = (data & 0x80) != 0;
			// For example, NFRQ 31 gives a period of 1, two LFSR steps per sample; NFRQ 0 gives
			// 32, one step every 16 samples.
			m_noise_period = 32 - (data & 0x1F);
			// Only channel 7 can carry noise.
			select_render(7);
			break;

		case REG_TIMER_CONTROL:
			m_intf.ymfm_sync_mode_write(data);
			break;

		case REG_LFRQ:
			m_lfo_step = m_tables.lfo_step[data];
			break;

		case REG_PMD_AMD:
			if (data & 0x80)
				m_pmd = data & 0x7F;
			else
				m_amd = data & 0x7F;
			// Bit 7 chooses which depth the value sets.
			update_lfo_outputs();
			break;

		case REG_CT_W:
			// CT1 and CT2 drive output pins only.
			m_lfo_wave = data & 3;
			update_lfo_outputs();
			break;

		default:
			// Timer periods are read when a timer is armed; other registers do not exist.
			break;
	}
}

void ym2151::write_channel(uint8_t index, uint8_t data)
{
	uint32_t const ch = index & 7;
	channel_regs &r = m_chregs[ch];
	channel &c = m_ch[ch];
	switch (index & 0xF8)
	{
		case REG_RL_FB_CON:
			r.con = data & 7;
			r.fb = (data >> 3) & 7;
			// For example, FB 7 gives 128, and render scales M1's summed last two outputs by this,
			// then shifts right by 10.
			c.feedback_mul = r.fb ? 1 << r.fb : 0;
			c.left_mask = (data & 0x40) ? -1 : 0;
			c.right_mask = (data & 0x80) ? -1 : 0;
			select_render(ch);
			break;

		case REG_KC:
			r.kc = data & 0x7F;
			update_steps(ch);
			// The key code feeds both DT1 and key scaling.
			update_rates(ch);
			break;

		case REG_KF:
			r.kf = data >> 2;
			update_steps(ch);
			break;

		case REG_PMS_AMS:
			r.pms = (data >> 4) & 7;
			r.ams = data & 3;
			update_lfo_outputs();
			break;
	}
}

void ym2151::write_operator(uint8_t index, uint8_t data)
{
	uint32_t const ch = index & 7;
	// For example, index 0x48 is slot 1 of channel 0, which is operator 2 (M2).
	uint32_t const op = REGISTER_SLOT_TO_OPERATOR[(index >> 3) & 3];
	slot &s = m_slot[ch][op];
	switch (index & 0xE0)
	{
		case REG_DT1_MUL:
			s.dt1 = (data >> 4) & 7;
			s.mul = data & 0x0F;
			update_steps(ch);
			break;

		case REG_TL:
			s.tl = data & 0x7F;
			update_attenuation(ch, op);
			break;

		case REG_KS_AR:
			s.ks = data >> 6;
			s.ar = data & 0x1F;
			update_rates(ch);
			break;

		case REG_AMSEN_D1R:
			s.am_enable = (data & 0x80) != 0;
			s.d1r = data & 0x1F;
			update_rates(ch);
			update_attenuation(ch, op);
			break;

		case REG_DT2_D2R:
			s.dt2 = data >> 6;
			s.d2r = data & 0x1F;
			update_steps(ch);
			update_rates(ch);
			break;

		case REG_D1L_RR:
			s.d1l = data >> 4;
			s.rr = data & 0x0F;
			update_rates(ch);
			break;
	}
}

void ym2151::key_on_write(uint8_t data)
{
	uint32_t const ch = data & 7;
	for (uint32_t op = 0; op < OPERATORS; op++)
	{
		slot &s = m_slot[ch][op];
		s.key = (data >> (3 + op)) & 1;
		// A CSM key-on in progress keeps the slot keyed even if this write clears its bit.
		set_key(ch, op, s.key || m_csm_active);
	}
}

void ym2151::select_render(uint32_t ch)
{
	bool const noise = ch == 7 && m_noise_enable;
	m_ch[ch].render = RENDER[noise][m_chregs[ch].con];
}

} // namespace ymfm
