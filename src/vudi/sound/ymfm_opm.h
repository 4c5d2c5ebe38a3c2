#pragma once

// YM2151 (OPM): eight FM channels of four operators, an LFO, a noise generator and two timers, run one
// sample per 64 input clocks.

#include "vudi/sound/ymfm_interface.h"
#include "vudi/sound/ymfm_opm_tables.h"

#include <cstdint>

namespace ymfm {

class ym2151 final : public engine_callbacks
{
public:
	enum opm_variant : uint8_t
	{
		VARIANT_YM2151,
	};

	static constexpr uint32_t OUTPUTS = 2;
	static constexpr uint32_t CHANNELS = 8;
	static constexpr uint32_t OPERATORS = 4;
	static constexpr uint32_t CLOCK_PRESCALE = 2;
	static constexpr uint32_t CLOCKS_PER_SAMPLE = CLOCK_PRESCALE * 32;

	// Register numbers; per-channel registers add the channel, per-operator ones add slot * 8 + channel
	// with the slots in register order M1, M2, C1, C2.
	enum : uint8_t
	{
		REG_TEST = 0x01, REG_KEY_ON = 0x08, REG_NOISE = 0x0F,
		REG_CLKA1 = 0x10, REG_CLKA2 = 0x11, REG_CLKB = 0x12, REG_TIMER_CONTROL = 0x14,
		REG_LFRQ = 0x18, REG_PMD_AMD = 0x19, REG_CT_W = 0x1B,
		REG_RL_FB_CON = 0x20, REG_KC = 0x28, REG_KF = 0x30, REG_PMS_AMS = 0x38,
		REG_DT1_MUL = 0x40, REG_TL = 0x60, REG_KS_AR = 0x80, REG_AMSEN_D1R = 0xA0,
		REG_DT2_D2R = 0xC0, REG_D1L_RR = 0xE0,
	};

	// Timer control (register 0x14) and status bits.
	enum : uint8_t
	{
		LOAD_A = 0x01, LOAD_B = 0x02, IRQEN_A = 0x04, IRQEN_B = 0x08,
		F_RESET_A = 0x10, F_RESET_B = 0x20, CSM = 0x80,
		STATUS_A = 0x01, STATUS_B = 0x02, STATUS_BUSY = 0x80,
	};

	struct output_data
	{
		int32_t data[OUTPUTS];	// left, right, each clipped to 16 bits
	};

	ym2151(ymfm_interface &intf, opm_variant variant = VARIANT_YM2151);
	ym2151(const ym2151 &) = delete;	// the host holds a pointer back to this engine
	ym2151 &operator=(const ym2151 &) = delete;

	static constexpr uint32_t sample_rate(uint32_t input_clock) { return input_clock / CLOCKS_PER_SAMPLE; }

	// register interface (ymfm_opm_registers.cpp)
	void reset();
	uint8_t read(uint32_t offset);
	uint8_t read_status();
	void write(uint32_t offset, uint8_t data);
	void write_address(uint8_t data) { m_address = data; }
	void write_data(uint8_t data);
	// The last value written to a register.
	uint8_t reg(uint8_t index) const { return m_regs[index]; }

	// timers and interrupts (ymfm_opm_timers.cpp)
	void engine_timer_expired(uint32_t tnum) override;
	void engine_check_interrupts() override;
	void engine_mode_write(uint8_t data) override;
	int32_t timer_a_period() const;
	int32_t timer_b_period() const;

	// sound generation (ymfm_opm_generate.cpp)
	void generate(output_data *output, uint32_t numsamples = 1);

private:
	enum eg_state : uint8_t { EG_ATTACK, EG_DECAY1, EG_DECAY2, EG_RELEASE };
	enum lfo_wave : uint8_t { LFO_SAW, LFO_SQUARE, LFO_TRIANGLE, LFO_NOISE };

	// What the sample loop touches for each operator.
	struct op_state
	{
		uint32_t phase = 0;	// 10 bits of wave position above 22 of fraction
		uint32_t step = 0;	// phase gained per sample
		uint32_t atten = 0x3FF << 2;	// envelope + total level + AM, in the units of opm_tables
	};

	struct channel;
	using render_func = int32_t (*)(channel &, const opm_tables &, int32_t noise_sign);

	struct channel
	{
		op_state op[OPERATORS];	// M1, C1, M2, C2: the order of the connection diagrams
		int32_t feedback[2] = { 0, 0 };	// M1's last two outputs
		int32_t c1_last = 0;	// C1's output of the sample before
		int32_t feedback_mul = 0;	// 2^FB, 0 with feedback off
		int32_t left_mask = 0, right_mask = 0;	// all ones where the side is enabled
		render_func render = nullptr;
	};

	// An operator's register fields and envelope, touched at register writes and envelope ticks.
	struct slot
	{
		uint8_t dt1 = 0, mul = 0, tl = 0, ks = 0, ar = 0, d1r = 0, dt2 = 0, d2r = 0, d1l = 0, rr = 0;
		bool am_enable = false;
		bool key = false;	// register key-on
		bool keyed = false;	// key-on as the envelope sees it: register or CSM
		eg_state state = EG_RELEASE;
		uint32_t att = 0x3FF;	// envelope attenuation, 0.09375 dB units
		uint8_t rate[4] = { 0, 0, 0, 0 };	// effective rate for each envelope state
	};

	struct channel_regs
	{
		uint8_t kc = 0, kf = 0, pms = 0, ams = 0, con = 0, fb = 0;
		int32_t pm_delta = 0;	// the LFO's current pitch offset, 1/64 semitone
	};

	// registers (ymfm_opm_registers.cpp)
	void clear_state();
	void write_register(uint8_t index, uint8_t data);
	void write_operator(uint8_t index, uint8_t data);
	void write_channel(uint8_t index, uint8_t data);
	void key_on_write(uint8_t data);
	void select_render(uint32_t ch);

	// timers and interrupts (ymfm_opm_timers.cpp)
	void update_irq();

	// phase and pitch (ymfm_opm_phase.cpp)
	uint32_t key_code(uint32_t ch) const { return m_chregs[ch].kc >> 2; }
	void update_steps(uint32_t ch);
	uint32_t phase_step(uint32_t ch, const slot &s) const;

	// envelope (ymfm_opm_envelope.cpp)
	void update_rates(uint32_t ch);
	void set_key(uint32_t ch, uint32_t op, bool keyed);
	void clock_envelopes();
	void update_attenuation(uint32_t ch, uint32_t op);

	// LFO and noise (ymfm_opm_lfo.cpp)
	void clock_lfo();
	void clock_noise();
	void update_lfo_outputs();

	// connection algorithms (ymfm_opm_generate.cpp)
	template <uint32_t ALGORITHM, bool NOISE> static int32_t render(channel &c, const opm_tables &t, int32_t noise_sign);
	static const render_func RENDER[2][8];

	ymfm_interface &m_intf;
	const opm_tables &m_tables;
	channel m_ch[CHANNELS];
	slot m_slot[CHANNELS][OPERATORS];
	channel_regs m_chregs[CHANNELS];
	uint8_t m_regs[256] = {};
	uint8_t m_address = 0;

	// timers
	uint8_t m_mode = 0;	// last write to 0x14
	uint8_t m_status = 0;
	bool m_irq = false;
	bool m_csm_pending = false;	// timer A ran out in CSM mode: key everything on at the next sample
	bool m_csm_active = false;	// CSM key-on holds for one sample

	// envelope clock: one tick every three samples
	uint32_t m_eg_divider = 0;
	uint32_t m_eg_counter = 0;

	// LFO
	uint32_t m_lfo_phase = 0;
	uint32_t m_lfo_step = 0;
	uint32_t m_lfo_position = 0;
	uint8_t m_lfo_wave = LFO_SAW;
	uint8_t m_amd = 0, m_pmd = 0;
	uint8_t m_lfo_noise = 0;	// the noise shape's current value
	uint32_t m_lfo_am = 0;	// 0..254 attenuation units
	int32_t m_lfo_pm = 0;	// -127..126

	// noise: a 17-bit LFSR stepped every (32 - NFRQ) half samples
	uint32_t m_noise_lfsr = 1;
	uint32_t m_noise_count = 0;
	uint32_t m_noise_period = 32;
	bool m_noise_enable = false;
};

} // namespace ymfm
