/*
 * Implements the DCS sound board. Host words reach the DSP through an input latch that raises
 * IRQ2, replies return through an output latch, and m_latch_control holds both sides' status. Both
 * address spaces decode into internal and external program RAM, data RAM, a banked boot ROM, the
 * latches and the control registers, with a layout that depends on the variant. m_reg_timer stands
 * in for serial port 1 autobuffering: each expiry copies half a buffer into the queued DAC and
 * pulses IRQ1 when the buffer wraps. The interval timer is derived from cycle counts. start must
 * run first, because it allocates the timers and boots bank 0 through dcs_reset.
 */
#include "dcs.h"

#include <algorithm>

namespace {

// The timer interrupt handler of programs that never use the timer: it only returns, so timer
// interrupts can be skipped altogether.
constexpr std::array<u32, 5> NOOP_TIMER_VECTOR = {0x0C0030, 0x804828, 0x904828, 0x0C0020, 0x0A001F};

// A data-space write replaces bits 8-23 of a 24-bit program word.
constexpr u32 merge_upper16(u32 old, u16 data, u16 mask)
{
	// For example, old 0x123456 with data 0xABCD and mask 0xFF00 gives 0xAB3456.
	const u32 upper = (((old >> 8) & ~u32(mask)) | (data & mask)) & 0xFFFF;
	return (upper << 8) | (old & 0xFF);
}

} // namespace

dcs_audio::dcs_audio(running_machine &machine, variant v)
	: m_machine(machine), m_variant(v), m_cpu(machine_config(), "dcs", nullptr, CPU_CLOCK)
{
	m_pbus.s = this;
	m_dbus.s = this;
}

attotime dcs_audio::cycles(s64 n) const noexcept
{
	// A negative count is clamped to zero time.
	return attotime::from_ticks(u64(std::max<s64>(n, 0)), m_cpu.clock());
}

void dcs_audio::start(std::vector<u16> rom, audio_mixer &mixer)
{
	m_bootrom = std::move(rom);
	// A short image is padded to one bank, so m_banks is at least 1 for the modulo in data_rd.
	if (m_bootrom.size() < BANK_WORDS)
		m_bootrom.resize(BANK_WORDS, 0x00FF);
	m_banks = u32(m_bootrom.size() / BANK_WORDS);

	m_machine.add_cpu(m_cpu);
	m_cpu.set_bus(AS_PROGRAM, &m_pbus);
	m_cpu.set_bus(AS_DATA, &m_dbus);
	m_cpu.m_sport_tx_cb.bind().set([this](offs_t port, u32 data, u32 mask) {
		// Only transmits on port 1 drive the output.
		if (port == 1)
			sound_tx_callback(port, data, mask);
	});
	m_cpu.m_timer_fired_cb.bind().set([this](int state) { timer_enable_callback(state); });
	m_cpu.start();

	m_reg_timer = m_machine.timer_alloc([this](s32 p) { dcs_irq_cb(p); });
	m_internal_timer = m_machine.timer_alloc([this](s32 p) { internal_timer_cb(p); });

	m_dac.init(m_machine, 31250.0, 6.0f);
	mixer.add(&m_dac);
	dcs_reset();
}

// host side

void dcs_audio::data_w(u16 data)
{
	m_dbg_in++;
	// Data, IRQ2 and the cleared COMMAND_TAKEN take effect together between timeslices.
	m_machine.scheduler().synchronize([this](s32 word) {
		m_cpu.set_input_line(ADSP2105_IRQ2, ASSERT_LINE);
		m_latch_control &= ~COMMAND_TAKEN;
		m_input_data = u16(word);
	}, data);
}

u16 dcs_audio::data_r()
{
	// Reading the reply sets REPLY_READ for the DSP to poll.
	m_latch_control |= REPLY_READ;
	return m_output_data;
}

void dcs_audio::reset_w(int state)
{
	// The line is active low: 0 holds the CPU and schedules a full dcs_reset, and 1 releases it.
	if (state)
		m_cpu.set_input_line(INPUT_LINE_RESET, CLEAR_LINE);
	else
	{
		m_cpu.set_input_line(INPUT_LINE_RESET, ASSERT_LINE);
		m_machine.scheduler().synchronize([this](s32) { dcs_reset(); });
	}
}

// latches

u16 dcs_audio::input_latch_r()
{
	// Reading the input latch also acknowledges it and drops IRQ2.
	input_latch_ack_w();
	return m_input_data;
}

void dcs_audio::input_latch_ack_w()
{
	m_latch_control |= COMMAND_TAKEN;
	m_cpu.set_input_line(ADSP2105_IRQ2, CLEAR_LINE);
}

void dcs_audio::output_latch_w(u16 data)
{
	m_dbg_out++;
	m_pre_output_data = data;
	// The reply and its status bit reach the host together, between timeslices.
	m_machine.scheduler().synchronize([this](s32) {
		m_latch_control &= ~REPLY_READ;
		m_output_data = m_pre_output_data;
	});
}

// memory maps

u32 dcs_audio::prog_r(offs_t address)
{
	// Both spaces decode 14 bits: internal program RAM at 0-0x3FF, and external program RAM at
	// 0x800-0x1FFF, which k2 mirrors every 2K words.
	const u32 i = address & 0x3FFF;
	if (i < 0x0400)
		return m_iprog[i];
	if (i >= 0x0800 && i < 0x2000)
		return m_variant == k2 ? m_eprog[i & 0x7FF] : m_eprog[i - 0x800];
	if (m_variant == k8 && i >= 0x3000 && i <= 0x3003)
		return u32(input_latch_r()) << 8;
	return 0;
}

void dcs_audio::prog_w(offs_t address, u32 data)
{
	const u32 i = address & 0x3FFF;
	data &= 0xFFFFFF;
	if (i < 0x0400)
		m_iprog[i] = data;
	else if (i >= 0x0800 && i < 0x2000)
		(m_variant == k2 ? m_eprog[i & 0x7FF] : m_eprog[i - 0x800]) = data;
	else if (m_variant == k8 && i >= 0x3000 && i <= 0x3003)
		output_latch_w(u16(data >> 8));
}

u16 dcs_audio::data_rd(offs_t address)
{
	const u32 i = address & 0x3FFF;
	if (i < 0x2000)
	{
		if (m_variant == k2)
			return u16(m_eprog[i & 0x7FF] >> 8);
		// Other variants put data RAM in the first 0x800 words; the rest shows bits 8-23 of
		// external program RAM.
		return i < 0x0800 ? m_dram[i] : u16(m_eprog[i - 0x800] >> 8);
	}
	if (i < 0x3000)
		return m_bootrom[size_t(m_sounddata_bank % m_banks) * BANK_WORDS + (i - 0x2000)];
	if (i >= 0x3400 && i < 0x3800)
	{
		// k2 answers across all of 0x3400-0x37FF; other variants answer only at 0x3400-0x3403.
		if (m_variant == k2 || i <= 0x3403)
			return input_latch_r();
		return 0xFFFF;
	}
	if (i >= 0x3800 && i < 0x3A00)
		return m_iram[i - 0x3800];
	// The 32 control registers sit at 0x3FE0-0x3FFF.
	if (i >= 0x3FE0)
		return adsp_control_r(int(i - 0x3FE0));
	return 0xFFFF;
}

void dcs_audio::data_wr(offs_t address, u16 data, u16 mask)
{
	const u32 i = address & 0x3FFF;
	if (i < 0x2000)
	{
		if (m_variant == k2)
			m_eprog[i & 0x7FF] = merge_upper16(m_eprog[i & 0x7FF], data, mask);
		else if (i < 0x0800)
			m_dram[i] = u16((m_dram[i] & ~mask) | (data & mask));
		else
			m_eprog[i - 0x800] = merge_upper16(m_eprog[i - 0x800], data, mask);
	}
	else if (i >= 0x3000 && i < 0x3400)
	{
		// Outside k2, only 0x3000 sets the bank.
		if (m_variant == k2 || i == 0x3000)
			m_sounddata_bank = data & 0x7FF;
	}
	else if (i >= 0x3400 && i < 0x3800)
	{
		if (m_variant == k2 || i <= 0x3403)
			output_latch_w(data);
	}
	else if (i >= 0x3800 && i < 0x3A00)
		m_iram[i - 0x3800] = data;
	else if (i >= 0x3FE0)
		adsp_control_w(int(i - 0x3FE0), data);
}

// control registers

u16 dcs_audio::adsp_control_r(int reg)
{
	switch (reg)
	{
	case PROG_FLAG_DATA_REG:
	{
		// Flag bits set as outputs read back the written value. Input bits come from m_progflags,
		// whose bits 1 and 2 toggle on each read.
		const u16 out = m_control_regs[PROG_FLAG_CONTROL_REG];
		const u16 result = u16((m_control_regs[PROG_FLAG_DATA_REG] & out) | (~out & m_progflags));
		m_progflags ^= 0x6;
		return result;
	}
	case TIMER_COUNT_REG:
		// The count is computed from cycles only while the timer runs; otherwise the stored value
		// is returned.
		if (m_timer_enable)
			update_timer_count();
		return m_control_regs[TIMER_COUNT_REG];
	default: return m_control_regs[reg & 31];
	}
}

void dcs_audio::adsp_control_w(int reg, u16 data)
{
	reg &= 31;
	m_control_regs[reg] = data;
	switch (reg)
	{
	case S1_AUTOBUF_REG:
		if (!(data & 0x0002))
			stop_output();
		break;

	case TIMER_SCALE_REG:
	{
		// For example, 0x09 divides by 10. While the timer runs, the count is latched first, so
		// the new rate continues from the current count.
		const int scale = (data & 0xFF) + 1;
		if (scale != m_timer_scale)
		{
			if (m_timer_enable)
			{
				latch_timer_count();
				m_timer_scale = scale;
				reset_timer();
			}
			else
				m_timer_scale = scale;
		}
		break;
	}

	case TIMER_COUNT_REG:
		m_timer_start_count = data;
		if (m_timer_enable)
			reset_timer();
		break;

	case TIMER_PERIOD_REG:
		if (data != m_timer_period)
		{
			if (m_timer_enable)
			{
				latch_timer_count();
				m_timer_period = data;
				reset_timer();
			}
			else
				m_timer_period = data;
		}
		break;

	case SYSCONTROL_REG:
		// Bit 9 requests a boot of the current bank. The register is cleared afterwards so the
		// request is not seen twice.
		if (data & 0x0200)
		{
			m_cpu.set_input_line(INPUT_LINE_RESET, ASSERT_LINE);
			m_cpu.set_input_line(INPUT_LINE_RESET, CLEAR_LINE);
			dcs_boot();
			m_control_regs[SYSCONTROL_REG] = 0;
		}
		// Bit 11 clear means serial port 1 is off, which sound_tx_callback also tests.
		if (!(data & 0x0800))
			stop_output();
		break;

	default: break;
	}
}

// boot and reset

void dcs_audio::dcs_boot()
{
	// A bank past the image, or an image that is not whole banks, wraps within the image.
	std::array<u8, BANK_WORDS> image;
	const u64 length = m_bootrom.size();
	const u64 base = u64(m_sounddata_bank) * BANK_WORDS;
	// When the whole bank lies inside the image, the low byte of each word is used. Otherwise a
	// base of 4 banks in a 3-bank image reads bank 1.
	if (base + BANK_WORDS <= length)
		std::transform(m_bootrom.begin() + ptrdiff_t(base), m_bootrom.begin() + ptrdiff_t(base + BANK_WORDS), image.begin(),
			[](u16 word) { return u8(word); });
	else
		for (size_t i = 0; i < BANK_WORDS; i++)
			image[i] = u8(m_bootrom[(base + i) % length]);
	m_cpu.load_boot_data(image, m_iprog);
	// A new program brings its own timer vector.
	m_timer_ignore = false;
}

void dcs_audio::dcs_reset()
{
	// Bank 0 is selected, so the boot below loads the first bank.
	m_sounddata_bank = 0;
	m_ireg = m_size = m_incs = 0;
	m_control_regs.fill(0);
	m_cpu.set_input_line(ADSP2105_IRQ0, CLEAR_LINE);
	m_cpu.set_input_line(ADSP2105_IRQ1, CLEAR_LINE);
	m_cpu.set_input_line(ADSP2105_IRQ2, CLEAR_LINE);
	// Both latches are left idle: no reply waiting, and the command taken.
	m_latch_control |= REPLY_READ | COMMAND_TAKEN;
	// The output stops with the program that ran it: no autobuffer period may reach the new one.
	stop_output();
	dcs_boot();
	m_timer_ignore = false;
	m_timer_enable = 0;
	m_timer_scale = 1;
	m_internal_timer->enable(false);
}

// serial output

void dcs_audio::stop_output()
{
	m_dac.enable(false);
	if (m_reg_timer)
		m_reg_timer->enable(false);
}

void dcs_audio::sound_tx_callback(offs_t, u32, u32)
{
	const u16 autobuf = m_control_regs[S1_AUTOBUF_REG];
	// The output runs only while serial port 1 is on and autobuffering is enabled.
	if (!(m_control_regs[SYSCONTROL_REG] & 0x0800) || !(autobuf & 0x0002))
	{
		stop_output();
		return;
	}
	const int ireg = (autobuf >> 9) & 7;
	const int mreg = ((autobuf >> 7) & 3) | ((autobuf >> 9) & 4);
	m_size = int(m_cpu.get_l(ireg));
	m_incs = m_cpu.get_m(mreg);
	m_ireg = ireg;
	// The buffer start is aligned down to 16 words within the 14-bit space.
	m_cpu.set_i(ireg, m_cpu.get_i(ireg) & 0x3FF0);
	recompute_sample_rate();
}

void dcs_audio::recompute_sample_rate()
{
	attotime period;
	// With bit 14 set, each frame takes 2 * (SCLKDIV + 1) clocks per bit, 16 bits per channel;
	// otherwise the rate is 31250 Hz.
	if (m_control_regs[S1_CONTROL_REG] & 0x4000)
		period = attotime(0, ATTOSECONDS_PER_SECOND / m_cpu.clock()) * u32(2 * (m_control_regs[S1_SCLKDIV_REG] + 1)) *
				 u32(16 * m_channels);
	else
		period = attotime::from_hz(31250);
	const double seconds = period.as_double();
	m_dac.set_rate(seconds == 0.0 ? 0.0 : 1.0 / seconds);
	m_dac.enable(true);

	// A zero or negative increment would give no period (or a negative one): leave the timer.
	if (m_incs > 0)
	{
		// The timer fires once per half buffer. For example, size 256, increment 1 and 2 channels
		// give 64 sample periods.
		const attotime p = period * u32(m_size) / u32(2 * m_incs * m_channels);
		m_reg_timer->adjust(p, 0, p);
	}
}

void dcs_audio::dcs_irq_cb(s32)
{
	const int incs = m_incs ? m_incs : 1;
	// Half the buffer moves per expiry, capped at 2048 to fit words. For example, size 256 with
	// increment 1 moves 128 words.
	const int count = std::clamp(m_size / (2 * incs), 0, 2048);

	std::array<s16, 2048> words;
	s32 address = s32(m_cpu.get_i(m_ireg));
	for (int i = 0; i < count; i++)
	{
		words[size_t(i)] = s16(data_rd(offs_t(address)));
		address += m_incs;
	}
	m_dac.push(words.data(), count);
	m_dbg_irq++;

	const s32 base = s32(m_cpu.dag_base(m_ireg));
	// Past the buffer's end, IRQ1 pulses for 100 ns and the address returns to the base.
	if (address >= base + m_size)
	{
		m_cpu.set_input_line(ADSP2105_IRQ1, ASSERT_LINE);
		m_machine.timer_set(attotime::from_nsec(100), [this](s32) { m_cpu.set_input_line(ADSP2105_IRQ1, CLEAR_LINE); });
		address = base;
	}
	m_cpu.set_i(m_ireg, u32(address));
}

// interval timer

void dcs_audio::timer_enable_callback(int state)
{
	if (state)
	{
		// Enabling restarts counting from the current start count.
		m_timer_enable = state;
		reset_timer();
	}
	else
	{
		// On disable, the count is latched so later reads see where it stopped.
		if (m_timer_enable)
			latch_timer_count();
		m_timer_enable = 0;
		m_internal_timer->enable(false);
	}
}

void dcs_audio::reset_timer()
{
	if (!m_timer_enable)
		return;
	m_timers_fired = 0;
	m_timer_start_cycles = m_cpu.total_cycles();
	if (m_timer_ignore)
		return;
	// If the handler at program word 0x18 matches the do-nothing vector, the timer is never armed,
	// though the count is still tracked from cycles.
	if (std::equal(NOOP_TIMER_VECTOR.begin(), NOOP_TIMER_VECTOR.end(), m_iprog.begin() + 0x18))
	{
		m_timer_ignore = true;
		return;
	}
	// The first expiry comes after scale * (start + 1) cycles, for example 100 cycles for scale 1
	// and start 99.
	m_internal_timer->adjust(cycles(s64(m_timer_scale) * (s64(m_timer_start_count) + 1)));
}

void dcs_audio::internal_timer_cb(s32)
{
	const s64 k = s64(++m_timers_fired);
	// Otherwise the timer is not re-armed, and this expiry is the last until reset_timer.
	if (!m_timer_ignore && (m_timer_period > 10 || m_timer_scale > 1))
	{
		// Re-armed against the start so that the expiries never drift.
		const s64 target = s64(m_timer_start_cycles) +
						   s64(m_timer_scale) * (k * (s64(m_timer_period) + 1) + s64(m_timer_start_count) + 1);
		const s64 now = s64(m_cpu.total_cycles());
		// A late callback re-arms at least one cycle ahead.
		m_internal_timer->adjust(cycles(std::max<s64>(1, target - now)));
	}
	m_cpu.set_input_line(ADSP2105_TIMER, ASSERT_LINE);
	m_cpu.set_input_line(ADSP2105_TIMER, CLEAR_LINE);
}

void dcs_audio::update_timer_count()
{
	if (!m_timer_enable)
		return;
	// The counter counts down from the start count, then repeats period..0. For example, with
	// start 99, period 49 and elapsed 120, it reads 49 - 20 % 50 = 29.
	const s64 elapsed = (s64(m_cpu.total_cycles()) - s64(m_timer_start_cycles)) / m_timer_scale;
	const s64 start = s64(m_timer_start_count);
	const s64 period = s64(m_timer_period) + 1;
	s64 count;
	if (elapsed < start + 1)
		count = start - elapsed;
	else
		count = s64(m_timer_period) - (elapsed - start - 1) % period;
	m_control_regs[TIMER_COUNT_REG] = u16(count);
}

void dcs_audio::latch_timer_count()
{
	update_timer_count();
	// The current count becomes the new start, and reset_timer then counts on from it.
	m_timer_start_count = m_control_regs[TIMER_COUNT_REG];
}
