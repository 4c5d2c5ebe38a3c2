// The Rero Dava board: the T-Unit's processor and video device with a larger CMOS RAM behind a
// write enable, its own I/O block and graphics ROM window, and a DCS sound board.
#pragma once

#include "board/dcs.h"
#include "board/machine.h"
#include "board/tms34010_board.h"

#include <array>

class wunit_machine final : public tms34010_board<wunit_machine>
{
public:
	static constexpr u32 CMOS_WORDS = 0x6000;
	static constexpr offs_t PALETTE_BASE = 0x01880000;
	static constexpr std::size_t GFX_BYTES = 0x2000000;
	// rov3 pays for writes to this main-RAM range with extra processor cycles.
	static constexpr offs_t ROV3_SLOW_RAM = 0x0106A060;
	static constexpr offs_t ROV3_SLOW_RAM_BITS = 0x40;
	static constexpr int ROV3_SLOW_RAM_CYCLES = 100;

	wunit_machine(wunit_roms roms, wunit_game game);
	~wunit_machine() override = default;

	// arcade_machine
	void reset() override;
	void set_inputs(const cabinet_inputs &in) override;
	void set_dips(const dip_settings &d) override;
	cpu_device *soundcpu() override { return &m_dcs.cpu(); }

	// mem_bus: main RAM is served before the decoder.
	void write(offs_t a, u64 data, u64 mask) override
	{
		if (a - RAM_BASE < RAM_WORDS << 4)
		{
			COMBINE_DATA_impl(m_ram[(a - RAM_BASE) >> 4], u16(data), u16(mask));
			if (a - ROV3_SLOW_RAM < m_slow_ram_bits)
				m_maincpu.adjust_icount(-ROV3_SLOW_RAM_CYCLES);
		}
		else
			write16(a, u16(data), u16(mask));
	}

	// inspection, for tests and tools
	wunit_game game() const noexcept { return m_game; }
	dcs_audio &dcs() noexcept { return m_dcs; }
	const std::array<u16, 4> &ports() const noexcept { return m_ports; }
	const std::array<u16, 8> &iodata() const noexcept { return m_iodata; }

private:
	void build_map();

	// handlers of the page decoder (wunit.cpp); the rest are the main board's
	static u16 gfxrom_r(wunit_machine &m, offs_t a);
	static u16 sound_data_r(wunit_machine &m, offs_t a);
	static u16 io_r(wunit_machine &m, offs_t a);
	static u16 dma_r(wunit_machine &m, offs_t a);
	static u16 control_r(wunit_machine &m, offs_t a);
	static void slow_ram_w(wunit_machine &m, offs_t a, u16 data, u16 mask);
	static void cmos_w(wunit_machine &m, offs_t a, u16 data, u16 mask);
	static void cmos_enable_w(wunit_machine &m, offs_t a, u16 data, u16 mask);
	static void sound_data_w(wunit_machine &m, offs_t a, u16 data, u16 mask);
	static void io_w(wunit_machine &m, offs_t a, u16 data, u16 mask);
	static void dma_w(wunit_machine &m, offs_t a, u16 data, u16 mask);
	static void control_w(wunit_machine &m, offs_t a, u16 data, u16 mask);

	dcs_audio m_dcs;
	wunit_roms m_roms;
	wunit_game m_game;
	std::array<u16, 8> m_iodata{};
	std::array<u16, 4> m_ports{0xFFFF, 0xFFFF, 0xFD7D, 0xFFFF};
	int m_cmos_write_enable = 0;
	offs_t m_slow_ram_bits = 0; // ROV3_SLOW_RAM_BITS for rov3, else 0: no main-RAM write is slow
};
