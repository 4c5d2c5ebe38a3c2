// The T-Unit's ADPCM sound board: an M6809 running a banked sound program, a command latch from
// the main board, and three sources (YM2151, 8-bit DAC, OKI6295) fed to the machine's mixer.
#pragma once

#include "board/audio.h"
#include "emu/emu.h"
#include "vudi/cpu/m6809/m6809.h"
#include "vudi/sound/okim6295.h"
#include "vudi/sound/ymfm_opm.h"

#include <array>
#include <span>

// The YM2151 as a sound source: renders one chip sample per 64 input clocks and answers the
// engine's timer and interrupt requests with machine timers.
class ym2151_source : public stream_source, public ymfm::ymfm_interface
{
public:
	ym2151_source();
	~ym2151_source() override = default;

	void start(running_machine &machine, u32 clock, float gain);

	void write(u32 offset, u8 data)
	{
		update();
		m_chip.write(offset, data);
	}
	u8 read(u32 offset)
	{
		update();
		return m_chip.read(offset);
	}
	// Resets the chip without rendering first: a board reset is not an output change the
	// program asked for.
	void reset() { m_chip.reset(); }

	ymfm::ym2151 &chip() noexcept { return m_chip; }

	devcb_write_line irq_cb;

protected:
	void generate(float *out, int n) override;

	void ymfm_set_timer(u32 tnum, s32 duration_in_clocks) override;
	void ymfm_update_irq(bool asserted) override;
	void ymfm_sync_mode_write(u8 data) override;
	void ymfm_sync_check_interrupts() override;

private:
	void timer_expired(s32 tnum);

	ymfm::ym2151 m_chip;
	std::array<emu_timer *, 2> m_timer{};
	u32 m_clock = 0;
};

class adpcm_sound
{
public:
	static constexpr u32 CPU_CLOCK = 2'000'000;
	static constexpr u32 YM_CLOCK = 3'579'545;
	static constexpr size_t ROM_SIZE = 0x50000;
	static constexpr size_t OKIROM_SIZE = 0x100000;
	static constexpr size_t RAM_SIZE = 0x2000;
	static constexpr size_t HIDDEN_SIZE = 0x100;

	// The CPU's program space: byte addresses, one byte per access.
	struct bus_t : mem_bus
	{
		adpcm_sound *s = nullptr;
		u64 read(offs_t address, u64) override { return s->cpu_read(u16(address)); }
		void write(offs_t address, u64 data, u64) override { s->cpu_write(u16(address), u8(data)); }
	};

	explicit adpcm_sound(running_machine &machine);
	adpcm_sound(const adpcm_sound &) = delete;
	adpcm_sound &operator=(const adpcm_sound &) = delete;

	// Copies no more of an image than it holds: the rest of the program area stays 0xFF and the
	// rest of the sample area 0x00.
	void start(std::span<const u8> program, std::span<const u8> oki0, std::span<const u8> oki1, audio_mixer &mixer);
	// An overlay window wider than its 256 bytes, or reversed, is refused and leaves the overlay off.
	void install_hidden_ram(u16 first, u16 last);

	// host side
	void write(u16 value);
	void reset_write(int state);
	void reset();

	// CPU side
	u8 cpu_read(u16 address);
	void cpu_write(u16 address, u8 data);
	u8 oki_rom_read(u32 offset) const;

	mc6809e_device &cpu() noexcept { return m_cpu; }

	u32 m_cmds = 0, m_oki_cmds = 0, m_ym_writes = 0, m_dac_writes = 0;

	bus_t m_bus;
	running_machine &m_machine;
	mc6809e_device m_cpu;
	ym2151_source m_ym;
	okim6295_source m_oki;
	dac8_source m_dac;

	std::vector<u8> m_rom;
	std::vector<u8> m_okirom;
	std::array<u8, RAM_SIZE> m_ram{};
	std::array<u8, HIDDEN_SIZE> m_hidden{};
	u16 m_hidden_start = 0;
	u16 m_hidden_end = 0; // 0: overlay off
	int m_rombank = 0;
	int m_okibank = 0;
	u8 m_latch = 0;
	int m_sound_int_state = 0;

private:
	void command_latched(s32 value);
	u8 latch_read();
	void stop_timers_and_lines();
	void select_rombank(int bank);
	// RAM and both ROM windows go to the CPU directly, but for the pages the overlay touches.
	void map_direct();

	emu_timer *m_sync_command_timer = nullptr;
	emu_timer *m_irq_clear_timer = nullptr;
	std::array<u32, 8> m_okibank_base{};
	m6809_direct_map m_direct;
};
