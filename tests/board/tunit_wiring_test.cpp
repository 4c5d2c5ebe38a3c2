// The TMS34010 and the video device wired as the T-Unit wires them: a program programs the
// blitter, takes its completion interrupt, and the display scans video RAM out to the screen.
#include "board/vizudide_video.h"
#include "support/tms34010_asm.h"
#include "support/video_rom.h"
#include "vudi/cpu/tms34010/tms34010.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace tms34010_asm;
using cpu_t = tms34010_device;

// Bit addresses, sixteen per word: the ROM runs from ROM_BASE to the top of the space, and main
// RAM holds 0x40000 words up to RAM_END.
constexpr offs_t ROM_BASE = 0xFF800000;
constexpr offs_t RAM_BASE = 0x01000000;
constexpr offs_t RAM_END = 0x01400000;
constexpr offs_t DMA_BASE = 0x01A80000;
constexpr offs_t IO_BASE = 0xC0000000;
constexpr offs_t COUNTER = 0x01000100; // where the interrupt handler counts

// Register n of either block sits n x 16 bit addresses above its base.
constexpr offs_t io(int reg) { return IO_BASE + offs_t(reg) * 16; }
constexpr offs_t dma(int reg) { return DMA_BASE + offs_t(reg) * 16; }

// The T-Unit's decode of the addresses this program uses.
class tunit_bus : public mem_bus
{
public:
	tunit_bus(cpu_t &cpu, vizudide_video_device &video) : m_cpu(cpu), m_video(video) {}

	// Regions are tested from the top down: ROM first, its word index wrapping modulo the table
	// size; video RAM takes word address a >> 4 below 0x00400000; anything unmatched reads 0xFFFF.
	u64 read(offs_t a, u64) override
	{
		if (a >= ROM_BASE)
			return m_rom[((a - ROM_BASE) >> 4) % m_rom.size()];
		if (a < 0x00400000)
			return m_video.vizudide_vram_r(a >> 4);
		if (a >= RAM_BASE && a < RAM_END)
			return m_ram[(a - RAM_BASE) >> 4];
		if (a >= DMA_BASE && a < DMA_BASE + 0x100)
			return m_video.dma_r((a - DMA_BASE) >> 4);
		if (a >= IO_BASE && a < IO_BASE + 0x200)
			return m_cpu.io_register_r((a - IO_BASE) >> 4);
		return 0xFFFF;
	}
	// Writes to the ROM and to unmatched addresses are dropped; RAM words are merged with the data
	// under the mask.
	void write(offs_t a, u64 data, u64 mask) override
	{
		if (a < 0x00400000)
			m_video.vizudide_vram_w(a >> 4, u16(data), u16(mask));
		else if (a >= RAM_BASE && a < RAM_END)
			COMBINE_DATA_impl(m_ram[(a - RAM_BASE) >> 4], u16(data), u16(mask));
		else if (a >= DMA_BASE && a < DMA_BASE + 0x100)
			m_video.dma_w(a >> 4, u16(data), u16(mask));
		else if (a >= IO_BASE && a < IO_BASE + 0x200)
			m_cpu.io_register_w((a - IO_BASE) >> 4, u16(data), u16(mask));
	}

	// Copies the words to consecutive ROM words starting at the word of address.
	void load(offs_t address, const std::vector<u16> &words)
	{
		for (size_t i = 0; i < words.size(); i++)
			m_rom[((address - ROM_BASE) >> 4) + i] = words[i];
	}
	// A 32-bit vector is stored low word first, the high word one word (16 bit addresses) above.
	void vector(offs_t address, u32 target) { load(address, {u16(target), u16(target >> 16)}); }
	u16 ram(offs_t address) const { return m_ram[(address - RAM_BASE) >> 4]; }

private:
	cpu_t &m_cpu;
	vizudide_video_device &m_video;
	std::vector<u16> m_rom = std::vector<u16>(0x80000, 0);
	std::vector<u16> m_ram = std::vector<u16>((RAM_END - RAM_BASE) >> 4, 0);
};

// Members are built in declaration order, and the bus refers to the processor and the video
// device, so it is declared after them.
struct tunit_wiring
{
	running_machine machine;
	tms34010_cpu cpu{machine_config(), "maincpu", nullptr, 50'000'000};
	vizudide_video_device video{machine, vizudide_video_device::tunit};
	tunit_bus bus{cpu, video};

	explicit tunit_wiring(const std::vector<u8> &gfx)
	{
		screen_device &screen = machine.screen();
		// The screen starts at 8 MHz with 506 x 289 totals; its visible area later follows the
		// program's raster registers instead.
		screen.set_raw(8'000'000, 506, 100, 500, 289, 20, 274);
		screen.m_update_ind16 = [this](screen_device &s, bitmap_ind16 &b, const rectangle &clip) { cpu.tms340x0_ind16(s, b, clip); };
		machine.add_cpu(cpu);
		cpu.set_bus(AS_PROGRAM, &bus);
		cpu.set_screen(screen);
		cpu.set_scanline_ind16_callback([this](screen_device &s, bitmap_ind16 &b, int line, const cpu_t::display_params *p) {
			video.scanline_update(s, b, line, p);
		});
		cpu.set_shiftreg_in_callback([this](u32 a, u16 *sr) { video.to_shiftreg(a, sr); });
		cpu.set_shiftreg_out_callback([this](u32 a, u16 *sr) { video.from_shiftreg(a, sr); });
		// 4 MHz with two pixels per clock matches the screen's 8 MHz pixel rate.
		cpu.set_pixel_clock(4'000'000);
		cpu.set_pixels_per_clock(2);
		cpu.set_halt_on_reset(false);
		cpu.start();
		video.start(gfx.data(), gfx.size());
		video.dma_irq_cb = [this](int state) { cpu.set_input_line(0, state); };
	}
};

TEST(tunit_wiring, program_blits_takes_the_completion_interrupt_and_scans_out)
{
	// Eight 8-bit pixels, 1 to 8, which the blit reads as a 4 x 2 sprite.
	const std::vector<u8> gfx = video_rom_builder().pixels(8, {1, 2, 3, 4, 5, 6, 7, 8}).bytes();
	tunit_wiring t(gfx);

	// Every cell shows pen 0x21 until the blit draws over some of them.
	for (offs_t cell = 0; cell < vizudide_video_device::VIDEORAM_CELLS; cell++)
		t.video.videoram()[cell] = 0x0021;

	// Bit 1 of INTENB enables the interrupt whose handler vector is placed at 0xFFFFFFC0 below.
	std::vector<u16> code = program({movi_l(RAM_END, SP), movi_w(0x0002, A0), move(A0, absolute{io(cpu_t::REG_INTENB)})});
	const std::pair<int, u16> video_setup[] = {{cpu_t::REG_HEBLNK, 50}, {cpu_t::REG_HSBLNK, 245}, {cpu_t::REG_HTOTAL, 252},
		{cpu_t::REG_VEBLNK, 20}, {cpu_t::REG_VSBLNK, 270}, {cpu_t::REG_VTOTAL, 288}, {cpu_t::REG_DPYCTL, 0xe000}};
	for (const auto &[reg, value] : video_setup)
		code = program({code, movi_w(value, A0), move(A0, absolute{io(reg)})});
	// A 4 x 2 sprite of 8-bit pixels at (10, 30): zero skips, others copy; then the start bit.
	const std::pair<int, u16> blit[] = {{0, 0}, {2, 0}, {3, 0}, {4, 10}, {5, 30}, {6, 4}, {7, 2}, {8, 0x1200}, {9, 0},
		{10, 0}, {11, 0}, {15, 0}, {12, 0}, {13, 1023}, {15, 0x20}, {12, 0}, {13, 511}, {15, 0}, {1, 0x8002}};
	for (const auto &[reg, value] : blit)
		code = program({code, movi_w(value, A0), move(A0, absolute{dma(reg)})});
	// Interrupts are enabled only after the blit has been started; then the program spins.
	code = program({code, eint(), jr_short(cc::UC, -1)});
	// The completion handler counts, and a command write without the start bit drops the line.
	const std::vector<u16> handler = program({
		move(absolute{COUNTER}, A1), inc(A1), move(A1, absolute{COUNTER}),
		movi_w(0x0002, A1), move(A1, absolute{dma(1)}), reti()});
	const offs_t handler_at = ROM_BASE + 0x10000;
	t.bus.load(ROM_BASE, code);
	t.bus.load(handler_at, handler);
	// The reset vector points to the start of the program, and the interrupt vector to the
	// handler.
	t.bus.vector(0xFFFFFFE0, ROM_BASE);
	t.bus.vector(0xFFFFFFC0, handler_at);
	t.cpu.reset();

	// The run must cover the blit, its interrupt and at least two screen frames.
	t.machine.run_until(attotime::from_msec(60));

	for (int row = 0; row < 2; row++)
		for (int col = 0; col < 4; col++)
			EXPECT_EQ(t.video.videoram()[((30 + row) << 9) + 10 + col], 0x1200 + row * 4 + col + 1) << row << "," << col;
	// Exactly one blit and one interrupt, and the handler's command write without the start bit
	// has released the line.
	EXPECT_EQ(t.bus.ram(COUNTER), 1);
	EXPECT_EQ(t.cpu.input_line_state(0), CLEAR_LINE);
	EXPECT_EQ(t.video.m_dma_count, 1u);

	// The screen follows the processor's raster; visible lines show video RAM inside the
	// horizontal window and are blanked outside it.
	const screen_device &screen = t.machine.screen();
	EXPECT_GE(screen.frame_number(), 2u);
	// 390 x 250 visible pixels come from the program's registers, 2 x (245 - 50) by 270 - 20, not
	// the 100-499 by 20-273 the screen began with.
	EXPECT_EQ(screen.visible_area(), (rectangle{100, 489, 20, 269}));
	const bitmap_ind16 &bitmap = screen.m_bitmap;
	int shown = 0, total = 0;
	for (int y = 20; y <= 269; y++)
		for (int x = 0; x < bitmap.width(); x++)
		{
			const u16 pen = bitmap.pix(y, x);
			if (x < 100 || x >= 490)
				ASSERT_EQ(pen, 0) << x << "," << y;
			else
			{
				total++;
				shown += pen == 0x21;
				ASSERT_TRUE(pen == 0x21 || (pen & 0x7F00) == 0x1200) << std::hex << pen << " at " << std::dec << x << "," << y;
			}
		}
	// The blit covers eight pixels, so more than 99 % of the window still shows the fill pen.
	EXPECT_GT(shown, total * 99 / 100);
}

} // namespace
