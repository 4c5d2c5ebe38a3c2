// The T-Unit board: a TMS34010 at 50 MHz, the video and DMA device, main, CMOS and palette RAM,
// input ports and switches, and the game's sound board (ADPCM for zv, DCS for vi2).
#pragma once

#include "board/adpcm_sound.h"
#include "board/audio.h"
#include "board/dcs.h"
#include "board/machine.h"
#include "board/machine_support.h"
#include "board/vizudide_video.h"
#include "emu/emu.h"
#include "vudi/cpu/tms34010/tms34010.h"

#include <array>
#include <memory>
#include <vector>

class tunit_machine final : public arcade_machine, public mem_bus
{
public:
	static constexpr offs_t RAM_BASE = 0x01000000;
	static constexpr u32 RAM_WORDS = 0x40000;
	static constexpr u32 CMOS_WORDS = 0x2000;
	static constexpr u32 PALETTE_WORDS = 0x8000;
	static constexpr offs_t PROGRAM_BASE = 0xFF800000;
	static constexpr std::size_t PROGRAM_BYTES = 0x100000;
	static constexpr std::size_t GFX_BYTES = 0xC00000;

	tunit_machine(tunit_roms roms, tunit_game game);
	~tunit_machine() override = default;
	tunit_machine(const tunit_machine &) = delete;
	tunit_machine &operator=(const tunit_machine &) = delete;

	// arcade_machine
	void reset() override;
	void run_frame() override;
	int width() const override { return m_vis_w; }
	int height() const override { return m_vis_h; }
	const u32 *frame() const override { return m_frame.data(); }
	double refresh_hz() const override;
	void set_inputs(const cabinet_inputs &in) override;
	void set_dips(const dip_settings &d) override;
	void take_audio(std::vector<float> &out) override { m_mixer.render(out); }
	std::vector<u8> nvram() const override { return nvram_image(m_nvram); }
	void set_nvram(const std::vector<u8> &image) override { load_nvram_image(m_nvram, image); }
	std::string status() const override;
	u32 pc() const override { return m_maincpu.m_pc; }
	cpu_device *maincpu() override { return &m_maincpu; }
	cpu_device *soundcpu() override;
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
			COMBINE_DATA_impl(m_ram[(a - RAM_BASE) >> 4], u16(data), u16(mask));
		else
			write16(a, u16(data), u16(mask));
	}

	// the address decoders
	u16 read16(offs_t a) { return m_map.read(*this, a); }
	void write16(offs_t a, u16 data, u16 mask) { m_map.write(*this, a, data, mask); }

	// the VBLANK handler
	void capture_frame();

	// inspection, for tests and tools
	tunit_game game() const noexcept { return m_game; }
	u64 frames() const noexcept { return m_frames; }
	running_machine &machine() noexcept { return m_machine; }
	vizudide_video_device &video() noexcept { return m_video; }
	adpcm_sound *adpcm() noexcept { return m_sound.get(); }
	dcs_audio *dcs() noexcept { return m_dcs.get(); }
	std::span<const u16> ram() const noexcept { return m_ram; }
	std::span<const u16> cmos() const noexcept { return m_nvram; }
	std::span<const u16> palette() const noexcept { return m_palram; }
	const std::array<u32, 0x8000> &pens() const noexcept { return m_pens; }
	u16 dsw() const noexcept { return m_dsw; }

private:
	u16 program_word(u32 index) const noexcept { return m_program[index]; }
	void build_map();

	// handlers of the page decoder (tunit.cpp)
	static u16 vram_r(tunit_machine &m, offs_t a);
	static u16 gfxrom_r(tunit_machine &m, offs_t a);
	static u16 cmos_r(tunit_machine &m, offs_t a);
	static u16 ports_r(tunit_machine &m, offs_t a);
	static u16 palette_r(tunit_machine &m, offs_t a);
	static u16 dma_r(tunit_machine &m, offs_t a);
	static u16 adpcm_sound_r(tunit_machine &m, offs_t a);
	static u16 dcs_sound_r(tunit_machine &m, offs_t a);
	static u16 io_register_r(tunit_machine &m, offs_t a);
	static u16 program_r(tunit_machine &m, offs_t a);
	static void ram_w(tunit_machine &m, offs_t a, u16 data, u16 mask);
	static void vram_w(tunit_machine &m, offs_t a, u16 data, u16 mask);
	static void cmos_w(tunit_machine &m, offs_t a, u16 data, u16 mask);
	static void palette_w(tunit_machine &m, offs_t a, u16 data, u16 mask);
	static void dma_w(tunit_machine &m, offs_t a, u16 data, u16 mask);
	static void control_w(tunit_machine &m, offs_t a, u16 data, u16 mask);
	static void adpcm_command_w(tunit_machine &m, offs_t a, u16 data, u16 mask);
	static void dcs_command_w(tunit_machine &m, offs_t a, u16 data, u16 mask);
	static void io_register_w(tunit_machine &m, offs_t a, u16 data, u16 mask);

	running_machine m_machine;
	tms34010_cpu m_maincpu;
	vizudide_video_device m_video;
	std::unique_ptr<adpcm_sound> m_sound; // zv
	std::unique_ptr<dcs_audio> m_dcs;	  // vi2
	audio_mixer m_mixer;
	tunit_roms m_roms;
	tunit_game m_game;
	std::vector<u16> m_program; // the program image as the processor's words
	std::vector<u16> m_ram;
	std::vector<u16> m_nvram;
	std::vector<u16> m_palram;
	std::array<u32, 0x8000> m_pens{};
	u16 m_in0 = 0xFFFF, m_in1 = 0xFFFF, m_in2 = 0xFFFF;
	u16 m_dsw = 0x7FFD;
	int m_fake_sound_state = 0;
	std::vector<u32> m_frame;
	int m_vis_w = 400, m_vis_h = 254;
	u64 m_frames = 0;
	u32 m_fingerprint = 0;
	page_map<tunit_machine> m_map;
	tms34010_direct_map m_direct;
};
