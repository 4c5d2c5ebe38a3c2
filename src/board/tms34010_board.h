// The main board both machines are built on: the TMS34010, the video and DMA device, the mixer,
// main, CMOS and palette RAM with the pen table, the program image and the picture, with the
// machine operations, bus handlers and construction steps that do not depend on the board.
// Board is the machine itself, so the page decoder calls its handlers without a virtual call.
#pragma once

#include "board/audio.h"
#include "board/machine.h"
#include "board/machine_support.h"
#include "board/vizudide_video.h"
#include "emu/emu.h"
#include "vudi/cpu/tms34010/tms34010.h"

#include <array>
#include <string>
#include <vector>

template <typename Board>
class tms34010_board : public arcade_machine, public mem_bus
{
public:
	static constexpr offs_t RAM_BASE = 0x01000000;
	static constexpr u32 RAM_WORDS = 0x40000;
	static constexpr offs_t CMOS_BASE = 0x01400000;
	static constexpr u32 PALETTE_WORDS = 0x8000;
	static constexpr offs_t PROGRAM_BASE = 0xFF800000;
	static constexpr std::size_t PROGRAM_BYTES = 0x100000;

	tms34010_board(const tms34010_board &) = delete;
	tms34010_board &operator=(const tms34010_board &) = delete;

	// arcade_machine
	void run_frame() override { run_until_next_frame(m_machine, m_frames); }
	int width() const override { return m_vis_w; }
	int height() const override { return m_vis_h; }
	const u32 *frame() const override { return m_frame.data(); }
	double refresh_hz() const override { return m_machine.screen().frame_period().as_hz(); }
	void take_audio(std::vector<float> &out) override { m_mixer.render(out); }
	std::vector<u8> nvram() const override { return nvram_image(m_nvram); }
	void set_nvram(const std::vector<u8> &image) override { load_nvram_image(m_nvram, image); }
	std::string status() const override
	{
		return string_format("dma=%llu", static_cast<unsigned long long>(m_video.m_dma_count));
	}
	u32 pc() const override { return m_maincpu.m_pc; }
	cpu_device *maincpu() override { return &m_maincpu; }
	u32 state_hash() const override { return fnv1a(std::span<const u16>(m_ram)); }
	u32 fingerprint() const override { return m_fingerprint; }

	// mem_bus: the program is served before the decoder, and main RAM too.
	u64 read(offs_t a, u64) final
	{
		if (a >= PROGRAM_BASE)
			return program_word((a - PROGRAM_BASE) >> 4);
		if (a - RAM_BASE < RAM_WORDS << 4)
			return m_ram[(a - RAM_BASE) >> 4];
		return read16(a);
	}

	// the address decoders
	u16 read16(offs_t a) { return m_map.read(board(), a); }
	void write16(offs_t a, u16 data, u16 mask) { m_map.write(board(), a, data, mask); }

	// the VBLANK handler
	void capture_frame()
	{
		capture_picture(m_machine.screen(), m_pens, m_frame, m_vis_w, m_vis_h);
		m_frames++;
	}

	// inspection, for tests and tools
	u64 frames() const noexcept { return m_frames; }
	running_machine &machine() noexcept { return m_machine; }
	vizudide_video_device &video() noexcept { return m_video; }
	std::span<const u16> ram() const noexcept { return m_ram; }
	std::span<const u16> cmos() const noexcept { return m_nvram; }
	std::span<const u16> palette() const noexcept { return m_palram; }
	const std::array<u32, 0x8000> &pens() const noexcept { return m_pens; }

protected:
	static constexpr u32 CPU_CLOCK = 50'000'000;

	// What the boards' screens and processor wiring differ in.
	struct timing
	{
		int hblank_end, hblank_start;
		u32 pixel_clock;
		int pixels_per_clock;
	};

	// Builds the scheduler, the processor and the video device, in that order; the board builds
	// its sound board next.
	explicit tms34010_board(vizudide_video_device::kind video_kind)
		: m_maincpu(machine_config(), "maincpu", nullptr, CPU_CLOCK), m_video(m_machine, video_kind)
	{
	}
	~tms34010_board() override = default;

	// Construction, once the sound board is built: the program as words, the graphics image cut
	// to the board's window, the RAMs, the mixer, the screen, and the processor added to the
	// scheduler and started as the first CPU.
	void start_main_board(std::vector<u8> &program, std::vector<u8> &gfx, const timing &t)
	{
		program.resize(PROGRAM_BYTES, 0xFF);
		m_program = program_words(program);
		// The video device zero-fills its own copy well past this length, so only a longer image
		// needs cutting.
		if (gfx.size() > Board::GFX_BYTES)
			gfx.resize(Board::GFX_BYTES);

		m_ram.assign(RAM_WORDS, 0);
		m_nvram.assign(Board::CMOS_WORDS, 0);
		m_palram.assign(PALETTE_WORDS, 0);
		m_pens.fill(0);

		m_mixer.init(m_machine, AUDIO_RATE);

		screen_device &screen = m_machine.screen();
		screen.set_raw(8'000'000, 506, t.hblank_end, t.hblank_start, 289, 20, 274);
		screen.m_update_ind16 = [this](screen_device &s, bitmap_ind16 &b, const rectangle &clip) { m_maincpu.tms340x0_ind16(s, b, clip); };
		screen.on_vblank = [this] { capture_frame(); };

		wire_main_board(m_machine, m_maincpu, m_video, this, t.pixel_clock, t.pixels_per_clock);
	}

	// Then the video device on the graphics image, whose bytes it copies, and its DMA interrupt.
	void start_video(std::vector<u8> &gfx, bool gfx_rom_large)
	{
		if (gfx_rom_large)
			m_video.set_gfx_rom_large(true);
		m_video.start(gfx.data(), gfx.size());
		// The device keeps its own padded copy and nothing reads this one again.
		gfx = {};
		m_video.dma_irq_cb = [this](int state) { m_maincpu.set_input_line(0, state); };
	}

	Board &board() noexcept { return static_cast<Board &>(*this); }
	u16 program_word(u32 index) const noexcept { return m_program[index]; }

	// handlers of the page decoder that both boards map alike
	static u16 ram_r(Board &m, offs_t a) { return m.m_ram[(a - RAM_BASE) >> 4]; }
	static u16 vram_r(Board &m, offs_t a) { return m.m_video.vizudide_vram_r(a >> 4); }
	static u16 cmos_r(Board &m, offs_t a)
	{
		const u32 i = (a - CMOS_BASE) >> 4;
		return i < Board::CMOS_WORDS ? m.m_nvram[i] : 0xFFFF;
	}
	static u16 palette_r(Board &m, offs_t a) { return m.m_palram[(a - Board::PALETTE_BASE) >> 4]; }
	static u16 io_register_r(Board &m, offs_t a)
	{
		return a < 0xC0000200 ? m.m_maincpu.io_register_r((a - 0xC0000000) >> 4) : 0xFFFF;
	}
	static void ram_w(Board &m, offs_t a, u16 data, u16 mask)
	{
		COMBINE_DATA_impl(m.m_ram[(a - RAM_BASE) >> 4], data, mask);
	}
	static void vram_w(Board &m, offs_t a, u16 data, u16 mask) { m.m_video.vizudide_vram_w(a >> 4, data, mask); }
	static void palette_w(Board &m, offs_t a, u16 data, u16 mask)
	{
		const u32 i = (a - Board::PALETTE_BASE) >> 4;
		COMBINE_DATA_impl(m.m_palram[i], data, mask);
		m.m_pens[i] = palette_pen(m.m_palram[i]);
	}
	static void io_register_w(Board &m, offs_t a, u16 data, u16 mask)
	{
		if (a < 0xC0000200)
			m.m_maincpu.io_register_w((a - 0xC0000000) >> 4, data, mask);
	}

	// The processor and the video device are built on the scheduler, so it comes first. The mixer
	// only lists sources, so it may be built before the board's sound board, which owns them.
	running_machine m_machine;
	tms34010_cpu m_maincpu;
	vizudide_video_device m_video;
	audio_mixer m_mixer;
	std::vector<u16> m_program; // the program image as the processor's words
	std::vector<u16> m_ram;
	std::vector<u16> m_nvram;
	std::vector<u16> m_palram;
	std::array<u32, 0x8000> m_pens{};
	std::vector<u32> m_frame;
	int m_vis_w = 400, m_vis_h = 254;
	u64 m_frames = 0;
	u32 m_fingerprint = 0;
	page_map<Board> m_map;
	tms34010_direct_map m_direct;
};
