// Seeded random programs, registers and I/O register traffic on the TMS34020: whatever a program
// does, the core must stay inside defined behaviour (the sanitizer build aborts on any lapse).
#include "support/tms34020_rig.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using d = tms34020_device;

constexpr int PROGRAMS = 1500;
constexpr int CODE_WORDS = 512;
constexpr int CHUNKS = 8;

bool is_block_graphics(u16 op)
{
	// PIXBLT and FILL do a whole rectangle at once: random sizes would take hours, not UB.
	return (op & 0xff00) == 0x0f00;
}

void randomise(tms34020_rig &rig, std::mt19937 &rng)
{
	std::vector<u16> code(CODE_WORDS);
	for (u16 &w : code)
	{
		do
			w = u16(rng());
		while (is_block_graphics(w));
	}
	rig.program(code);

	// Every vector leads back into the code.
	for (offs_t v = 0xfffffc00; v != 0; v += 32)
		rig.bus.poke32(v, rig.CODE + 16 * (rng() % CODE_WORDS));

	for (u32 &r : rig.cpu.m_regs)
		r = rng();
	rig.cpu.SP() = 0x80000 + 16 * (rng() % 64);
	rig.cpu.m_st = rng() & ~tms340x0_device::STBIT_P;
	for (u32 a = 0x20000; a < 0x40000; a += 16)
		rig.bus.poke(a, u16(rng()));

	static const u16 psizes[] = {1, 2, 4, 8, 16, 32, 0, 3, 64};
	rig.io_w(d::REG020_PSIZE, psizes[rng() % std::size(psizes)]);
	rig.io_w(d::REG020_CONTROL, u16(rng()));
	rig.io_w(d::REG020_DPYCTL, u16(rng()) & ~0x4000);
	rig.io_w(d::REG020_CONVSP, u16(rng()));
	rig.io_w(d::REG020_CONVDP, u16(rng()));
	rig.io_w(d::REG020_INTENB, u16(rng()));
}

TEST(tms34020_sweep, random_programs_stay_defined)
{
	std::mt19937 rng(0x34020);
	u64 cycles = 0;
	for (int p = 0; p < PROGRAMS; p++)
	{
		SCOPED_TRACE(p);
		tms34020_rig rig;
		rig.bus.recording = false;
		rig.cpu.set_shiftreg_in_callback([](offs_t, u16 *) {});
		rig.cpu.set_shiftreg_out_callback([](offs_t, u16 *) {});
		randomise(rig, rng);
		for (int chunk = 0; chunk < CHUNKS; chunk++)
		{
			rig.machine.run_until(rig.machine.time() + attotime::from_usec(25));
			// Register traffic from outside between slices, as a board would make it.
			for (int i = 0; i < 4; i++)
			{
				const int reg = int(rng() % 64);
				if (reg != d::REG020_HSTCTLH)
					rig.cpu.io_register_w(reg, u16(rng()), u16(rng()));
				rig.io_r(int(rng() % 64));
			}
			rig.cpu.set_input_line(int(rng() % 2), int(rng() % 3));
		}
		cycles += rig.cpu.total_cycles();
	}
	// The programs ran: nearly every slice of every program spends its budget.
	EXPECT_GT(cycles, u64(PROGRAMS) * CHUNKS * 250);
}

// The block graphics instructions at every pixel size the TMS34020 can select, including 32 bits,
// on small rectangles in every operation, transparency and window mode.
TEST(tms34020_sweep, block_graphics_at_every_pixel_size)
{
	std::mt19937 rng(0x34021);
	static const u16 psizes[] = {1, 2, 4, 8, 16, 32};
	for (int i = 0; i < 150; i++)
	{
		SCOPED_TRACE(i);
		tms34020_rig rig;
		rig.bus.recording = false;
		const u16 op = u16(0x0f00 | ((rng() % 8) << 5));
		rig.program({op, 0x0300});
		rig.io_w(d::REG020_PSIZE, psizes[rng() % std::size(psizes)]);
		rig.io_w(d::REG020_CONTROL, u16(rng()) & 0x7de0);
		rig.io_w(d::REG020_CONVSP, u16(0x14 + rng() % 4));
		rig.io_w(d::REG020_CONVDP, u16(0x14 + rng() % 4));
		auto xy = [](int x, int y) { return u32(u16(x)) | (u32(u16(y)) << 16); };
		rig.cpu.B(0) = 0x20000 + u32(rng() % 0x1000);
		rig.cpu.B(1) = 0x800;
		rig.cpu.B(2) = (op & 0x20) ? xy(int(rng() % 64) - 16, int(rng() % 16) - 4) : 0x30000 + u32(rng() % 0x1000);
		rig.cpu.B(3) = 0x800;
		rig.cpu.B(4) = 0x40000;
		rig.cpu.B(5) = xy(int(rng() % 8), int(rng() % 8));
		rig.cpu.B(6) = xy(20 + int(rng() % 40), 8 + int(rng() % 8));
		rig.cpu.B(7) = xy(1 + int(rng() % 40), 1 + int(rng() % 6));
		rig.cpu.B(8) = rng();
		rig.cpu.B(9) = rng();
		rig.cpu.run_slice(1 << 20);
	}
}

} // namespace
