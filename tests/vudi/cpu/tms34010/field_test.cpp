/*
 * Checks the bit-addressed field accessors rfield and wfield against a plain array of bits and a
 * logged bus. It covers sign extension, writes that change only the field, and the number and
 * order of 16-bit word accesses. Addresses count bits, so word w of the model sits at BASE + 16w.
 * One seeded generator makes the sweep repeatable, and each round reloads the whole model into the
 * bus before the calls.
 */
#include "support/tms34010_rig.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using access = tms34010_bus::access;

constexpr offs_t BASE = 0x4000;

// Memory as a plain array of bits, the model a field access must agree with.
struct bit_model
{
	std::vector<bool> bits = std::vector<bool>(256, false);

	// Packs the 256 bits into 16 words, with bit w*16+b becoming bit b of the word at BASE + 16w.
	void load(tms34010_bus &bus) const
	{
		for (int w = 0; w < 16; w++)
		{
			u16 v = 0;
			for (int b = 0; b < 16; b++)
				v |= u16(bits[w * 16 + b]) << b;
			bus.poke(BASE + w * 16, v);
		}
	}
	u32 get(int at, int n) const
	{
		// Bit at+i becomes bit i of the result, so the field's lowest address is its least
		// significant bit.
		u32 v = 0;
		for (int i = 0; i < n; i++)
			v |= u32(bits[at + i]) << i;
		return v;
	}
	void set(int at, int n, u32 v)
	{
		for (int i = 0; i < n; i++)
			bits[at + i] = (v >> i) & 1;
	}
};

// Words a field read touches: the words that hold it, and W3 too for an unaligned 32-bit field.
int expected_reads(int n, int s)
{
	// An unaligned 32-bit field reads four words, not the three its span covers: 32 bits at bit 4
	// spans (4 + 32 + 15) / 16 = 3. Otherwise the count is the span, e.g. 18 bits at bit 15 gives
	// 48 / 16 = 3.
	if (n == 32 && s != 0)
		return 4;
	return (s + n + 15) / 16;
}

int expected_write_reads(int n, int s)
{
	// Only aligned 16- and 32-bit fields are written without reading; every other write first
	// reads each word it writes, to keep the bits outside the field.
	if ((n == 16 && s == 0) || (n == 32 && s == 0))
		return 0;
	return expected_reads(n, s);
}

TEST(tms34010_fields, seeded_sweep_against_a_bit_model)
{
	std::mt19937 rng(0x34010);
	tms34010_rig rig;
	for (int n = 1; n <= 32; n++)
		for (int s = 0; s < 16; s++)
			for (int round = 0; round < 6; round++)
			{
				SCOPED_TRACE(testing::Message() << "size " << n << " at bit " << s << " round " << round);
				bit_model model;
				for (size_t i = 0; i < model.bits.size(); i++)
					model.bits[i] = rng() & 1;
				model.load(rig.bus);
				// The field starts in word 2 to 5 at bit s, so even an unaligned 32-bit field plus
				// its extra word stays inside the 16 modelled words.
				const int at = 32 + s + 16 * int(rng() % 4);
				const offs_t address = BASE + at;
				// Size 32 is passed as 0, and the extension flag is added as bit 5 of the first
				// argument.
				const int fs = n & 31;

				// reads, both extensions
				for (int fe = 0; fe < 2; fe++)
				{
					rig.bus.log.clear();
					const u32 got = rig.cpu.rfield(fe * 32 + fs, address);
					u32 want = model.get(at, n);
					// With extension on, a field narrower than 32 bits comes back sign-extended
					// from its top bit; at 32 bits there is nothing to extend.
					if (fe && n < 32)
						want = u32(util::sext(want, n));
					EXPECT_EQ(got, want) << "extension " << fe;
					EXPECT_EQ(int(rig.bus.log.size()), expected_reads(n, s));
					for (const access &a : rig.bus.log)
						EXPECT_FALSE(a.write);
				}

				// write: only the field changes, and bits above the field size never land
				const u32 data = u32(rng());
				// The data carries 32 random bits while model.set keeps only the low n, so any bit
				// above the field size that reached memory would fail the comparison.
				rig.bus.log.clear();
				rig.cpu.wfield(fs, address, data);
				model.set(at, n, data);
				bit_model after;
				for (int w = 0; w < 16; w++)
					for (int b = 0; b < 16; b++)
						after.bits[w * 16 + b] = (rig.bus.peek(BASE + w * 16) >> b) & 1;
				EXPECT_EQ(after.bits, model.bits);
				int reads = 0, writes = 0;
				for (const access &a : rig.bus.log)
					(a.write ? writes : reads)++;
				EXPECT_EQ(reads, expected_write_reads(n, s));
				EXPECT_EQ(writes, expected_reads(n, s));
			}
}

struct order_case
{
	const char *name;
	int size;
	offs_t address;
	bool write;
	std::vector<std::pair<offs_t, bool>> accesses; // word address, write
};

TEST(tms34010_fields, access_orders)
{
	// Reads come before writes within each 32-bit part. An 18-bit write at bit 15 does words 0 and
	// 1 as one read-modify-write and only then reads and writes word 2. A field at the top of the
	// address space wraps to address 0.
	const order_case cases[] = {
		{"1 bit at bit 15", 1, 0x100f, false, {{0x1000, false}}},
		{"2 bits at bit 14", 2, 0x100e, false, {{0x1000, false}}},
		{"2 bits at bit 15", 2, 0x100f, false, {{0x1000, false}, {0x1010, false}}},
		{"15 bits at bit 1 written", 15, 0x1001, true, {{0x1000, false}, {0x1000, true}}},
		{"16 bits aligned written", 16, 0x1000, true, {{0x1000, true}}},
		{"16 bits at bit 1 written", 16, 0x1001, true, {{0x1000, false}, {0x1010, false}, {0x1000, true}, {0x1010, true}}},
		{"17 bits at bit 15", 17, 0x100f, false, {{0x1000, false}, {0x1010, false}}},
		{"18 bits at bit 15 written", 18, 0x100f, true,
			{{0x1000, false}, {0x1010, false}, {0x1000, true}, {0x1010, true}, {0x1020, false}, {0x1020, true}}},
		{"32 bits at bit 4", 32, 0x1004, false, {{0x1000, false}, {0x1010, false}, {0x1020, false}, {0x1030, false}}},
		{"32 bits at bit 4 written", 32, 0x1004, true,
			{{0x1000, false}, {0x1010, false}, {0x1020, false}, {0x1030, false}, {0x1000, true}, {0x1010, true}, {0x1020, true}, {0x1030, true}}},
		{"32 bits aligned written", 32, 0x1000, true, {{0x1000, true}, {0x1010, true}}},
		{"32 bits wrapping the address space", 32, 0xfffffff0, false, {{0xfffffff0, false}, {0x00000000, false}}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		tms34010_rig rig;
		if (c.write)
			rig.cpu.wfield(c.size & 31, c.address, 0);
		else
			rig.cpu.rfield(c.size & 31, c.address);
		std::vector<std::pair<offs_t, bool>> got;
		for (const access &a : rig.bus.log)
		{
			got.emplace_back(a.address, a.write);
			// Every access moves a whole word, so merging with the untouched bits happens in the
			// core and never through a partial bus mask.
			EXPECT_EQ(a.mask, 0xffffu);
		}
		EXPECT_EQ(got, c.accesses);
	}
}

TEST(tms34010_fields, edge_values)
{
	tms34010_rig rig;
	rig.bus.poke(0x1000, 0x0080);
	// 0x80 as an 8-bit field has its top bit set, so extension gives 0xffffff80 and zero fill
	// gives 0x80.
	EXPECT_EQ(rig.cpu.rfield(32 + 8, 0x1000), 0xffffff80u);
	EXPECT_EQ(rig.cpu.rfield(8, 0x1000), 0x00000080u);
	rig.bus.poke(0x1000, 0x8000);
	EXPECT_EQ(rig.cpu.rfield(32 + 16, 0x1000), 0xffff8000u);
	// With 0x8001 above 0x8000, a full 32-bit read gives 0x80018000 and no extension applies.
	rig.bus.poke(0x1010, 0x8001);
	EXPECT_EQ(rig.cpu.rfield(32, 0x1000), 0x80018000u); // FE with FS 0 is the plain 32-bit read

	// 18 bits at bit 15: bits 15-31 and bit 0 of W2 change, nothing else
	for (offs_t a = 0x2000; a < 0x2040; a += 16)
		rig.bus.poke(a, 0xffff);
	// 15 + 18 = 33 bits: the top bit of the first word, all of the second and bit 0 of the third.
	rig.cpu.wfield(18, 0x200f, 0);
	EXPECT_EQ(rig.bus.peek(0x2000), 0x7fff);
	EXPECT_EQ(rig.bus.peek(0x2010), 0x0000);
	EXPECT_EQ(rig.bus.peek(0x2020), 0xfffe);
	EXPECT_EQ(rig.bus.peek(0x2030), 0xffff);
}

} // namespace
