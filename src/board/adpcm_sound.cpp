/*
 * Implements the ADPCM sound board. The YM2151 wrapper turns the engine's timer and IRQ requests
 * into machine timers and renders chip samples into the stream buffer. adpcm_sound loads the ROM
 * images, registers the CPU and its three sources with the mixer, and decodes every CPU access to
 * RAM, banked ROM, the overlay and the chip ports. A host command reaches the latch through a
 * zero-delay timer and raises IRQ unless bit 9 is set; reading the latch drops IRQ and clears the
 * interrupt state 10 µs later. start must run before any host write, since it allocates the timers
 * those paths use.
 */
#include "adpcm_sound.h"

#include <algorithm>

// ym2151_source

ym2151_source::ym2151_source() : m_chip(*this, ymfm::ym2151::VARIANT_YM2151)
{
}

void ym2151_source::start(running_machine &machine, u32 clock, float gain)
{
	m_clock = clock;
	// The integer division runs before the conversion to double, so any fraction of the sample
	// rate is dropped.
	init(machine, double(clock / (ymfm::ym2151::CLOCK_PRESCALE * 32)), gain);
	for (int i = 0; i < 2; i++)
		m_timer[i] = machine.timer_alloc([this](s32 tnum) { timer_expired(tnum); });
	m_chip.reset();
}

void ym2151_source::generate(float *out, int n)
{
	for (int i = 0; i < n; i++)
	{
		ymfm::ym2151::output_data o;
		m_chip.generate(&o, 1);
		// Both chip outputs are summed into one mono sample and scaled down into the mixer's float
		// range.
		out[i] = float(o.data[0] + o.data[1]) * (1.0f / 65536.0f);
	}
}

void ym2151_source::ymfm_set_timer(u32 tnum, s32 duration_in_clocks)
{
	// Only timers 0 and 1 exist; a request that comes before start has allocated them is ignored.
	if (tnum > 1 || !m_timer[tnum])
		return;
	// A negative duration asks for the timer to stop. Otherwise it fires once after that many chip
	// clocks at m_clock and passes tnum back to timer_expired.
	if (duration_in_clocks < 0)
		m_timer[tnum]->enable(false);
	else
		m_timer[tnum]->adjust(attotime::from_ticks(u64(duration_in_clocks), m_clock), s32(tnum), attotime::never);
}

void ym2151_source::ymfm_update_irq(bool asserted)
{
	irq_cb(asserted ? 1 : 0);
}

void ym2151_source::ymfm_sync_mode_write(u8 data)
{
	m_chip.engine_mode_write(data);
}

void ym2151_source::ymfm_sync_check_interrupts()
{
	m_chip.engine_check_interrupts();
}

void ym2151_source::timer_expired(s32 tnum)
{
	// In CSM mode timer A keys every channel on: that changes the output, so render up to now first.
	if (tnum == 0 && (m_chip.reg(ymfm::ym2151::REG_TIMER_CONTROL) & ymfm::ym2151::CSM))
		update();
	m_chip.engine_timer_expired(u32(tnum));
}

// adpcm_sound

adpcm_sound::adpcm_sound(running_machine &machine)
	: m_machine(machine), m_cpu(machine_config(), "adpcm:cpu", nullptr, CPU_CLOCK), m_rom(ROM_SIZE, 0xFF),
	  m_okirom(OKIROM_SIZE, 0x00)
{
	m_bus.s = this;
	for (auto &v : m_oki.m_voice)
		v.adpcm.compute_tables();
}

void adpcm_sound::start(std::span<const u8> program, std::span<const u8> oki0, std::span<const u8> oki1, audio_mixer &mixer)
{
	std::fill(m_rom.begin(), m_rom.end(), 0xFF);
	// The program window starts at 0x10000 and holds eight 32 KiB banks, so 0x20000 is its halfway
	// point.
	if (program.size() < 0x40000)
	{
		// A half-size program ROM shows up in banks 0-3 and again in banks 4-7.
		const size_t n = std::min<size_t>(program.size(), 0x20000);
		std::copy_n(program.begin(), n, m_rom.begin() + 0x10000);
		std::copy_n(program.begin(), n, m_rom.begin() + 0x30000);
	}
	else
		std::copy_n(program.begin(), 0x40000, m_rom.begin() + 0x10000);

	std::fill(m_okirom.begin(), m_okirom.end(), 0x00);
	// Each sample image is cut at 512 KiB; the second one starts at 0x80000.
	std::copy_n(oki0.begin(), std::min<size_t>(oki0.size(), 0x80000), m_okirom.begin());
	std::copy_n(oki1.begin(), std::min<size_t>(oki1.size(), 0x80000), m_okirom.begin() + 0x80000);

	// The base of the lower 256 KiB sample window for each of the eight bank values written to
	// port 0x3400.
	m_okibank_base = {0x40000, 0x40000, 0x20000, 0x00000, 0xE0000, 0xC0000, 0xA0000, 0x80000};

	m_machine.add_cpu(m_cpu);
	m_cpu.set_bus(AS_PROGRAM, &m_bus);
	// The bus and the direct map are installed before start, so the CPU sees them from its first
	// access.
	map_direct();
	m_cpu.set_direct_map(&m_direct);
	m_cpu.start();

	m_ym.start(m_machine, YM_CLOCK, 0.1f);
	m_ym.irq_cb.bind().set([this](int state) { m_cpu.set_input_line(m6809_base_device::M6809_FIRQ_LINE, state ? ASSERT_LINE : CLEAR_LINE); });
	m_dac.init(m_machine, 32000.0, 0.1f);
	m_oki.init(m_machine, 1'000'000.0 / 132.0, 0.15f);
	m_oki.read_byte.bind().set([this](offs_t offset, u8) { return oki_rom_read(offset); });

	mixer.add(&m_ym);
	mixer.add(&m_dac);
	mixer.add(&m_oki);

	m_sync_command_timer = m_machine.timer_alloc([this](s32 value) { command_latched(value); });
	m_irq_clear_timer = m_machine.timer_alloc([this](s32) { m_sound_int_state = 0; });
}

void adpcm_sound::install_hidden_ram(u16 first, u16 last)
{
	// For example, first 0x1000 and last 0x10FF span 256 bytes and are accepted; last 0x1100 is
	// refused.
	if (first > last || u32(last - first) >= HIDDEN_SIZE)
	{
		// Both ends are set to 0 to mark the overlay off; cpu_read, cpu_write and map_direct test
		// this through m_hidden_end.
		m_hidden_start = m_hidden_end = 0;
		return;
	}
	m_hidden_start = first;
	m_hidden_end = last;
	// The map is rebuilt so the overlay's addresses go through the bus to cpu_read and cpu_write.
	map_direct();
}

void adpcm_sound::select_rombank(int bank)
{
	m_rombank = bank;
	map_direct();
}

void adpcm_sound::map_direct()
{
	m_direct.clear();
	m_direct.map_readwrite(0x0000, 0x1FFF, m_ram);
	// Bank b comes from 0x10000 + b * 0x8000, so bank 3 shows 0x28000-0x2FFFF.
	m_direct.map_read(0x4000, 0xBFFF, std::span<const u8>(m_rom).subspan(0x10000 + size_t(m_rombank) * 0x8000, 0x8000));
	// The upper half of bank 7's area, the same bytes cpu_read returns for 0xC000 and above.
	m_direct.map_read(0xC000, 0xFFFF, std::span<const u8>(m_rom).subspan(0x4C000, 0x4000));
	if (m_hidden_end != 0)
		m_direct.unmap(m_hidden_start, m_hidden_end);
}

u8 adpcm_sound::oki_rom_read(u32 offset) const
{
	// The upper half of the chip's space always shows 0x60000-0x7FFFF; the lower half is banked.
	if (BIT(offset, 17))
		return m_okirom[0x40000 + (offset & 0x3FFFF)];
	// For example, bank value 2 and offset 0x1234 read m_okirom[0x20000 + 0x1234].
	return m_okirom[m_okibank_base[m_okibank] + (offset & 0x3FFFF)];
}

u8 adpcm_sound::cpu_read(u16 a)
{
	// The overlay is tested first, so it shadows RAM, ROM and ports alike.
	if (m_hidden_end != 0 && a >= m_hidden_start && a <= m_hidden_end)
		return m_hidden[a - m_hidden_start];
	if (a < 0x2000)
		return m_ram[a];
	if (a >= 0xC000)
		return m_rom[0x40000 + a];
	if (a >= 0x4000)
		return m_rom[0x10000 + size_t(m_rombank) * 0x8000 + (a - 0x4000)];
	// Below 0x4000 the I/O area decodes in 1 KiB blocks; any unused block reads 0xFF.
	switch (a & 0xFC00)
	{
	case 0x2400: return m_ym.read(a & 1);
	case 0x2C00: return m_oki.read();
	case 0x3000: return latch_read();
	default: return 0xFF;
	}
}

void adpcm_sound::cpu_write(u16 a, u8 d)
{
	if (m_hidden_end != 0 && a >= m_hidden_start && a <= m_hidden_end)
	{
		m_hidden[a - m_hidden_start] = d;
		return;
	}
	if (a < 0x2000)
	{
		m_ram[a] = d;
		return;
	}
	// Writes to either ROM window are dropped.
	if (a >= 0x4000)
		return;
	switch (a & 0xFC00)
	{
	case 0x2000: select_rombank(d & 7); break;
	case 0x2400:
		m_ym_writes++;
		m_ym.write(a & 1, d);
		break;
	case 0x2800:
		m_dac_writes++;
		m_dac.write(d);
		break;
	case 0x2C00:
		m_oki_cmds++;
		m_oki.write(d);
		break;
	case 0x3400:
		// Samples already due are still read from the old bank.
		m_oki.update();
		// Only the low 3 bits are kept, so the value always indexes m_okibank_base.
		m_okibank = d & 7;
		break;
	default: break; // the latch port, 0x3800 and the talkback port ignore writes
	}
}

void adpcm_sound::write(u16 value)
{
	m_cmds++;
	// Latched at the next scheduling point, never in the middle of a CPU's timeslice.
	m_sync_command_timer->adjust(attotime::zero, value, attotime::never);
}

void adpcm_sound::command_latched(s32 value)
{
	m_latch = u8(value);
	// Only the low byte is latched. Bit 9 suppresses the IRQ, so 0x2A5 latches 0xA5 silently.
	if (!(value & 0x200))
	{
		m_cpu.set_input_line(m6809_base_device::M6809_IRQ_LINE, ASSERT_LINE);
		m_sound_int_state = 1;
	}
}

u8 adpcm_sound::latch_read()
{
	// Reading the latch acknowledges the command: IRQ drops at once, and m_sound_int_state clears
	// 10 µs later.
	m_cpu.set_input_line(m6809_base_device::M6809_IRQ_LINE, CLEAR_LINE);
	m_irq_clear_timer->adjust(attotime::from_usec(10), 0, attotime::never);
	return m_latch;
}

void adpcm_sound::stop_timers_and_lines()
{
	m_cpu.set_input_line(m6809_base_device::M6809_FIRQ_LINE, CLEAR_LINE);
	m_cpu.set_input_line(m6809_base_device::M6809_IRQ_LINE, CLEAR_LINE);
	m_cpu.set_input_line(INPUT_LINE_NMI, CLEAR_LINE);
	// A pending command and a pending interrupt clear are both cancelled.
	m_sync_command_timer->adjust(attotime::never);
	m_irq_clear_timer->adjust(attotime::never);
}

void adpcm_sound::reset_write(int state)
{
	// A nonzero state holds the CPU in reset with bank 0 mapped and its lines and timers cleared;
	// 0 lets it run.
	if (state)
	{
		select_rombank(0);
		m_sound_int_state = 0;
		stop_timers_and_lines();
		m_cpu.set_input_line(INPUT_LINE_RESET, ASSERT_LINE);
	}
	else
		m_cpu.set_input_line(INPUT_LINE_RESET, CLEAR_LINE);
}

// Leaves the ROM bank and the sample bank as they are.
void adpcm_sound::reset()
{
	m_sound_int_state = 0;
	m_cpu.reset();
	stop_timers_and_lines();
	m_ym.reset();
	m_oki.reset();
}
