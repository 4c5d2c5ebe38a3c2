// The T-Unit board: a TMS34010 at 50 MHz, the video and DMA device, main, CMOS and palette RAM,
// input ports and switches, and the game's sound board (ADPCM for zv, DCS for vi2).
#pragma once

#include "board/adpcm_sound.h"
#include "board/dcs.h"
#include "board/machine.h"
#include "board/tms34010_board.h"

#include <memory>

class tunit_machine final : public tms34010_board<tunit_machine>
{
public:
	static constexpr u32 CMOS_WORDS = 0x2000;
	static constexpr offs_t PALETTE_BASE = 0x01800000;
	static constexpr std::size_t GFX_BYTES = 0xC00000;

	tunit_machine(tunit_roms roms, tunit_game game);
	~tunit_machine() override = default;

	// arcade_machine
	void reset() override;
	void set_inputs(const cabinet_inputs &in) override;
	void set_dips(const dip_settings &d) override;
	cpu_device *soundcpu() override;

	// mem_bus: main RAM is served before the decoder.
	void write(offs_t a, u64 data, u64 mask) override
	{
		if (a - RAM_BASE < RAM_WORDS << 4)
			COMBINE_DATA_impl(m_ram[(a - RAM_BASE) >> 4], u16(data), u16(mask));
		else
			write16(a, u16(data), u16(mask));
	}

	// inspection, for tests and tools
	tunit_game game() const noexcept { return m_game; }
	adpcm_sound *adpcm() noexcept { return m_sound.get(); }
	dcs_audio *dcs() noexcept { return m_dcs.get(); }
	u16 dsw() const noexcept { return m_dsw; }

private:
	void build_map();

	// handlers of the page decoder (tunit.cpp); the rest are the main board's
	static u16 gfxrom_r(tunit_machine &m, offs_t a);
	static u16 ports_r(tunit_machine &m, offs_t a);
	static u16 dma_r(tunit_machine &m, offs_t a);
	static u16 adpcm_sound_r(tunit_machine &m, offs_t a);
	static u16 dcs_sound_r(tunit_machine &m, offs_t a);
	static u16 program_r(tunit_machine &m, offs_t a);
	static void cmos_w(tunit_machine &m, offs_t a, u16 data, u16 mask);
	static void dma_w(tunit_machine &m, offs_t a, u16 data, u16 mask);
	static void control_w(tunit_machine &m, offs_t a, u16 data, u16 mask);
	static void adpcm_command_w(tunit_machine &m, offs_t a, u16 data, u16 mask);
	static void dcs_command_w(tunit_machine &m, offs_t a, u16 data, u16 mask);

	std::unique_ptr<adpcm_sound> m_sound; // zv
	std::unique_ptr<dcs_audio> m_dcs;	  // vi2
	tunit_roms m_roms;
	tunit_game m_game;
	u16 m_in0 = 0xFFFF, m_in1 = 0xFFFF, m_in2 = 0xFFFF;
	u16 m_dsw = 0x7FFD;
	int m_fake_sound_state = 0;
};
