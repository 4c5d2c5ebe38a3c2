// The Rero Dava board: the T-Unit's processor and video device with a larger CMOS RAM behind a
// write enable, its own I/O block and graphics ROM window, and a DCS sound board.
#pragma once

#include "board/audio.h"
#include "board/dcs.h"
#include "board/machine.h"
#include "board/machine_support.h"
#include "board/vizudide_video.h"
#include "emu/emu.h"
#include "vudi/cpu/tms34010/tms34010.h"

#include <array>
#include <vector>

class wunit_machine final : public arcade_machine, public mem_bus
{
public:
	static constexpr offs_t RAM_BASE = 0x01000000;
	static constexpr u32 RAM_WORDS = 0x40000;
	static constexpr u32 CMOS_WORDS = 0x6000;
	static constexpr u32 PALETTE_WORDS = 0x8000;
	static constexpr offs_t PROGRAM_BASE = 0xFF800000;
	static constexpr std::size_t PROGRAM_BYTES = 0x100000;
	static constexpr std::size_t GFX_BYTES = 0x2000000;
	// rov3 pays for writes to this main-RAM range with extra processor cycles.
	static constexpr offs_t ROV3_SLOW_RAM = 0x0106A060;
	static constexpr offs_t ROV3_SLOW_RAM_BITS = 0x40;
	static constexpr int ROV3_SLOW_RAM_CYCLES = 100;

	wunit_machine(wunit_roms roms, wunit_game game);
	~wunit_machine() override = default;
	wunit_machine(const wunit_machine &) = delete;
	wunit_machine &operator=(const wunit_machine &) = delete;

	// arcade_machine
	void reset() override;
	void run_frame() override;
	int width() const override { return m_vis_w; }
	int height() const override { return m_vis_h; }
	const u32 *frame() const override { return m_frame.data(); }
	double refresh_hz() const override { return m_machine.screen().frame_period().as_hz(); }
	void set_inputs(const cabinet_inputs &in) override;
	void set_dips(const dip_settings &d) override;
	void take_audio(std::vector<float> &out) override { m_mixer.render(out); }
	std::vector<u8> nvram() const override { return nvram_image(m_nvram); }
	void set_nvram(const std::vector<u8> &image) override { load_nvram_image(m_nvram, image); }
	std::string status() const override;
	u32 pc() const override { return m_maincpu.m_pc; }
	cpu_device *maincpu() override { return &m_maincpu; }
	cpu_device *soundcpu() override { return &m_dcs.cpu(); }
	u32 state_hash() const override { return fnv1a(std::span<const u16>(m_ram)); }
	u32 fingerprint() const override { return m_fingerprint; }

	// mem_bus: the program and main RAM are served before the decoder.
	u64 read(offs_t a, u64) override
	{
		if (a >= PROGRAM_BASE)
			return program_word((a - PROGRAM_BASE) >> 4);
		if (a - RAM_BASE < RAM_WORDS << 4)
			return m_ram[(a - RAM_BASE) >> 4];
		return read16(a);
	}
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

	// the address decoders
	u16 read16(offs_t a) { return m_map.read(*this, a); }
	void write16(offs_t a, u16 data, u16 mask) { m_map.write(*this, a, data, mask); }

	// the VBLANK handler
	void capture_frame();

	// inspection, for tests and tools
	wunit_game game() const noexcept { return m_game; }
	u64 frames() const noexcept { return m_frames; }
	running_machine &machine() noexcept { return m_machine; }
	vizudide_video_device &video() noexcept { return m_video; }
	dcs_audio &dcs() noexcept { return m_dcs; }
	std::span<const u16> ram() const noexcept { return m_ram; }
	std::span<const u16> cmos() const noexcept { return m_nvram; }
	const std::array<u32, 0x8000> &pens() const noexcept { return m_pens; }
	const std::array<u16, 4> &ports() const noexcept { return m_ports; }
	const std::array<u16, 8> &iodata() const noexcept { return m_iodata; }

private:
	u16 program_word(u32 index) const noexcept { return m_program[index]; }
	void build_map();

	// handlers of the page decoder (wunit.cpp)
	static u16 vram_r(wunit_machine &m, offs_t a);
	static u16 gfxrom_r(wunit_machine &m, offs_t a);
	static u16 cmos_r(wunit_machine &m, offs_t a);
	static u16 sound_data_r(wunit_machine &m, offs_t a);
	static u16 io_r(wunit_machine &m, offs_t a);
	static u16 palette_r(wunit_machine &m, offs_t a);
	static u16 dma_r(wunit_machine &m, offs_t a);
	static u16 control_r(wunit_machine &m, offs_t a);
	static u16 io_register_r(wunit_machine &m, offs_t a);
	static void ram_w(wunit_machine &m, offs_t a, u16 data, u16 mask);
	static void vram_w(wunit_machine &m, offs_t a, u16 data, u16 mask);
	static void cmos_w(wunit_machine &m, offs_t a, u16 data, u16 mask);
	static void cmos_enable_w(wunit_machine &m, offs_t a, u16 data, u16 mask);
	static void sound_data_w(wunit_machine &m, offs_t a, u16 data, u16 mask);
	static void io_w(wunit_machine &m, offs_t a, u16 data, u16 mask);
	static void palette_w(wunit_machine &m, offs_t a, u16 data, u16 mask);
	static void dma_w(wunit_machine &m, offs_t a, u16 data, u16 mask);
	static void control_w(wunit_machine &m, offs_t a, u16 data, u16 mask);
	static void io_register_w(wunit_machine &m, offs_t a, u16 data, u16 mask);

	running_machine m_machine;
	tms34010_cpu m_maincpu;
	vizudide_video_device m_video;
	dcs_audio m_dcs;
	audio_mixer m_mixer;
	wunit_roms m_roms;
	wunit_game m_game;
	std::vector<u16> m_program; // the program image as the processor's words
	std::vector<u16> m_ram;
	std::vector<u16> m_nvram;
	std::vector<u16> m_palram;
	std::array<u32, 0x8000> m_pens{};
	std::array<u16, 8> m_iodata{};
	std::array<u16, 4> m_ports{0xFFFF, 0xFFFF, 0xFD7D, 0xFFFF};
	int m_cmos_write_enable = 0;
	std::vector<u32> m_frame;
	int m_vis_w = 400, m_vis_h = 254;
	u64 m_frames = 0;
	u32 m_fingerprint = 0;
	offs_t m_slow_ram_bits = 0; // ROV3_SLOW_RAM_BITS for rov3, else 0: no main-RAM write is slow
	page_map<wunit_machine> m_map;
	tms34010_direct_map m_direct;
};
