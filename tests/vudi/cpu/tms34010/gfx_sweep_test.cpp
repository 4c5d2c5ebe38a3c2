// Every slot of the four PIXBLT and FILL tables, in every address form and both directions, run on
// seeded random rectangles, windows, pitches and memory, against the pixel-by-pixel model.
#include "support/tms34010_gfx_model.h"
#include "support/tms34010_rig.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>

namespace {

using cpu_t = tms34010_test_cpu;
namespace model = tms34010_gfx_model;

struct form
{
	const char *name;
	u16 opcode;
	model::family family;
	bool src_linear;
	bool dst_linear;
	bool pbh;
};

const form s_forms[] = {
	{"PIXBLT L,L", 0x0f00, model::family::pixblt, true, true, false},
	{"PIXBLT L,XY", 0x0f20, model::family::pixblt, true, false, false},
	{"PIXBLT XY,L", 0x0f40, model::family::pixblt, false, true, false},
	{"PIXBLT XY,XY", 0x0f60, model::family::pixblt, false, false, false},
	{"PIXBLT R L,L", 0x0f00, model::family::pixblt, true, true, true},
	{"PIXBLT R L,XY", 0x0f20, model::family::pixblt, true, false, true},
	{"PIXBLT R XY,L", 0x0f40, model::family::pixblt, false, true, true},
	{"PIXBLT R XY,XY", 0x0f60, model::family::pixblt, false, false, true},
	{"PIXBLT B,L", 0x0f80, model::family::pixblt_b, true, true, false},
	{"PIXBLT B,XY", 0x0fa0, model::family::pixblt_b, true, false, false},
	{"FILL L", 0x0fc0, model::family::fill, true, true, false},
	{"FILL XY", 0x0fe0, model::family::fill, true, false, false},
};

constexpr int SEEDS_PER_SLOT = 8;
constexpr s32 BUDGET = 1 << 30;

const std::vector<u16> &memory_image()
{
	static const std::vector<u16> image = [] {
		std::mt19937 rng(0x34010);
		std::vector<u16> words(tms34010_bus::RAM_WORDS);
		for (u16 &w : words)
			w = u16(rng());
		return words;
	}();
	return image;
}

struct sweep_case
{
	model::io_regs io;
	model::machine m;
};

int rand_in(std::mt19937 &rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

u32 xy(int x, int y) { return u32(u16(x)) | (u32(u16(y)) << 16); }

// A pitch in bits: half of them multiples of 16, the others multiples of `unit`.
u32 pitch(std::mt19937 &rng, int unit)
{
	if (rng() & 1)
		return u32(rand_in(rng, -40, 40) * 16);
	return u32(rand_in(rng, -600 / unit, 600 / unit) * unit);
}

sweep_case make_case(std::mt19937 &rng, const form &f, int size_index, int ppop, int t)
{
	sweep_case c;
	const int bits = 1 << size_index;
	c.io.psize = u16(bits);
	// Window modes: mostly clipping, now and then the violation report.
	static constexpr int modes[8] = {0, 0, 1, 2, 3, 3, 3, 3};
	c.io.control = u16((ppop << 10) | (t << 5) | (modes[rng() & 7] << 6) | (f.pbh ? 0x100 : 0) | ((rng() & 1) << 9));
	c.io.convsp = u16(31 - rand_in(rng, 8, 11));
	c.io.convdp = u16(31 - rand_in(rng, 8, 11));

	u32 *b = c.m.b;
	for (int n = 0; n < 15; n++)
		b[n] = u32(rng());
	const bool pixblt = f.family == model::family::pixblt;
	b[4] = u32(rand_in(rng, 0x60000, 0x90000));
	b[0] = f.src_linear ? u32(rand_in(rng, 0x30000, 0x50000)) : xy(rand_in(rng, -4, 20), rand_in(rng, -40, -20));
	b[2] = f.dst_linear ? u32(rand_in(rng, 0xa0000, 0xc0000)) : xy(rand_in(rng, -6, 24), rand_in(rng, -3, 8));
	// The right-to-left transfers keep their rows aligned only with pitches of whole pixels; the
	// forward one takes any source pitch, PIXBLT B and FILL any destination pitch.
	b[1] = pitch(rng, f.pbh ? bits : 1);
	b[3] = pitch(rng, pixblt ? bits : 1);
	const int wsx = rand_in(rng, -2, 10), wsy = rand_in(rng, -2, 4);
	b[5] = xy(wsx, wsy);
	b[6] = xy(rand_in(rng, wsx - 2, 30), rand_in(rng, wsy - 1, 10));
	b[7] = xy(rand_in(rng, -1, 20), rand_in(rng, -1, 5));
	c.m.st = (rng() & 0xf1ffffff) & ~0x02000000u;
	c.m.intpend = 0;
	return c;
}

bool words_overlap(const std::pair<u32, u32> &a, const std::pair<u32, u32> &b)
{
	return (a.first >> 4) <= ((b.second - 1) >> 4) && (b.first >> 4) <= ((a.second - 1) >> 4);
}

class gfx_sweep : public ::testing::TestWithParam<int>
{
};

TEST_P(gfx_sweep, every_slot_against_the_pixel_model)
{
	const form &f = s_forms[GetParam()];
	SCOPED_TRACE(f.name);
	const std::vector<u16> &image = memory_image();
	std::mt19937 rng(0x5eed0000u + unsigned(GetParam()));

	tms34010_rig rig;
	rig.bus.load(0, image);
	rig.bus.log.clear();
	std::vector<u16> model_ram = image;
	int drawn = 0, clipped_away = 0;

	for (int slot = 0; slot < 320; slot++)
	{
		const int size_index = slot / 64, ppop = (slot / 2) & 31, t = slot & 1;
		for (int seed = 0; seed < SEEDS_PER_SLOT; seed++)
		{
			sweep_case c;
			model::outcome expected;
			model::machine m;
			// Draw until source and destination do not share a word: overlapping transfers depend on
			// the order of accesses, which the model does not follow.
			for (;;)
			{
				c = make_case(rng, f, size_index, ppop, t);
				m = c.m;
				m.ram.swap(model_ram);
				expected = model::execute(m, c.io, f.family, f.src_linear, f.dst_linear);
				bool overlap = false;
				for (const auto &s : expected.src_rows)
					for (const auto &d : expected.dst_rows)
						overlap = overlap || words_overlap(s, d);
				if (!overlap)
					break;
				// undo the model's drawing
				for (const auto &d : expected.dst_rows)
					for (u32 w = d.first >> 4; w <= (d.second - 1) >> 4; w++)
						m.ram[w] = image[w];
				m.ram.swap(model_ram);
			}
			m.ram.swap(model_ram);
			SCOPED_TRACE(testing::Message() << "slot " << slot << " seed " << seed << " control " << std::hex << c.io.control
			                                << " dydx " << c.m.b[7] << " saddr " << c.m.b[0] << " daddr " << c.m.b[2]
			                                << " sptch " << c.m.b[1] << " dptch " << c.m.b[3]);

			for (int n = 0; n < 15; n++)
				rig.cpu.B(n) = c.m.b[n];
			rig.cpu.m_st = c.m.st;
			rig.io_w(cpu_t::REG_PSIZE, c.io.psize);
			rig.io_w(cpu_t::REG_CONTROL, c.io.control);
			rig.io_w(cpu_t::REG_CONVSP, c.io.convsp);
			rig.io_w(cpu_t::REG_CONVDP, c.io.convdp);
			rig.cpu.m_IOregs[cpu_t::REG_INTPEND] = 0;
			rig.bus.log.clear();
			rig.cpu.m_pc = tms34010_rig::CODE + 16;
			rig.cpu.m_icount = BUDGET;
			std::invoke(cpu_t::s_opcode_table[f.opcode >> 4], rig.cpu, f.opcode);

			EXPECT_EQ(BUDGET - rig.cpu.m_icount, expected.cycles);
			EXPECT_EQ(rig.cpu.m_pc, tms34010_rig::CODE + 16);
			EXPECT_EQ(rig.cpu.m_st, m.st);
			EXPECT_EQ(rig.cpu.m_IOregs[cpu_t::REG_INTPEND], m.intpend);
			for (int n = 0; n < 15; n++)
				EXPECT_EQ(rig.cpu.B(n), m.b[n]) << "B" << n;

			// Every word written lies in a drawn row, and every word of the drawn rows holds the model's value.
			std::set<u32> words;
			for (const auto &d : expected.dst_rows)
				for (u32 w = d.first >> 4; w <= (d.second - 1) >> 4; w++)
					words.insert(w);
			for (const auto &a : rig.bus.log)
			{
				if (a.write)
				{
					EXPECT_TRUE(words.count(a.address >> 4)) << "write outside the rectangle at " << std::hex << a.address;
				}
			}
			bool same = true;
			for (u32 w : words)
				same = same && rig.bus.peek(w << 4) == model_ram[w];
			EXPECT_TRUE(same);
			if (!same || HasFailure())
				return;

			// Back to the image for the next case.
			for (const auto &a : rig.bus.log)
			{
				if (a.write)
					rig.bus.poke(a.address, image[a.address >> 4]);
			}
			for (u32 w : words)
				model_ram[w] = image[w];
			drawn += expected.drawn;
			clipped_away += !expected.drawn;
		}
	}
	// The draws exercise both outcomes.
	EXPECT_GT(drawn, 320 * SEEDS_PER_SLOT / 4);
	EXPECT_GT(clipped_away, 20);
}

INSTANTIATE_TEST_SUITE_P(tms34010_gfx, gfx_sweep, ::testing::Range(0, int(std::size(s_forms))),
	[](const ::testing::TestParamInfo<int> &info) {
		std::string name = s_forms[info.param].name;
		for (char &ch : name)
			if (ch == ' ' || ch == ',')
				ch = '_';
		return name;
	});

} // namespace
