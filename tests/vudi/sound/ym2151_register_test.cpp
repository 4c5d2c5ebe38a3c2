// Whole-chip behaviour under arbitrary register traffic: bounded output, repeatability and a reset that
// forgets everything.

#include "support/ym2151_rig.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using chip = ymfm::ym2151;

// A seeded storm of writes over the whole register map (timer control left out: the rig's host has no
// timers), each followed by a few samples.
std::vector<double> storm(ym2151_rig &rig, uint32_t seed, uint32_t writes)
{
	std::mt19937 rng(seed);
	std::vector<double> out;
	for (uint32_t i = 0; i < writes; i++)
	{
		uint8_t reg = uint8_t(rng());
		if (reg == chip::REG_TIMER_CONTROL)
			reg = chip::REG_KEY_ON;
		rig.write(reg, uint8_t(rng()));
		if (i % 8 == 0)
			rig.write(chip::REG_KEY_ON, uint8_t(rng() & 0x7F));
		for (double v : rig.render(rng() % 64, 2))
			out.push_back(v);
	}
	return out;
}

TEST(ym2151_registers, any_register_traffic_stays_in_16_bits_and_repeats)
{
	for (uint32_t seed : { 1u, 2u, 3u })
	{
		ym2151_rig a, b;
		std::vector<double> const x = storm(a, seed, 3000);
		EXPECT_EQ(x, storm(b, seed, 3000)) << "seed " << seed;
		for (double v : x)
			ASSERT_TRUE(v >= -65536 && v <= 65534) << "seed " << seed;
		EXPECT_GT(ym2151_signal::peak(x), 0) << "seed " << seed;
	}
}

TEST(ym2151_registers, reset_forgets_all_state)
{
	auto program = [](ym2151_rig &rig) {
		rig.write(chip::REG_LFRQ, 0xE0);
		rig.write(chip::REG_PMD_AMD, 0xC0);
		rig.write(chip::REG_PMD_AMD, 0x40);
		rig.write(chip::REG_CT_W, 3);
		rig.write(chip::REG_NOISE, 0x8C);
		for (uint32_t ch = 0; ch < 8; ch++)
		{
			ym2151_operator o;
			o.am_enable = true;
			o.d1r = 5;
			o.d1l = 3;
			o.mul = uint8_t(ch + 1);
			rig.set_voice(ch, ch, o);
			rig.set_channel(ch, ch, 5, 3, uint8_t(0x20 + 9 * ch));
			rig.write(uint8_t(chip::REG_PMS_AMS + ch), 0x52);
			rig.key_on(ch);
		}
		return rig.render(8000, 2);
	};

	ym2151_rig fresh;
	std::vector<double> const expected = program(fresh);

	ym2151_rig used;
	storm(used, 7, 2000);
	used.chip.reset();
	EXPECT_EQ(ym2151_signal::peak(used.render(2000, 2)), 0);
	used.chip.reset();
	EXPECT_EQ(program(used), expected);
}

TEST(ym2151_registers, only_the_data_port_writes_registers)
{
	ym2151_rig rig;
	rig.set_voice(0, 7, {}, 1u << OP_C2);
	rig.chip.write(0, chip::REG_KEY_ON);
	rig.chip.write(2, uint8_t(0x40));	// even offsets select the address: nothing is keyed
	EXPECT_EQ(ym2151_signal::peak(rig.render(500)), 0);
	rig.chip.write(2, chip::REG_KEY_ON);
	rig.chip.write(3, uint8_t(0x40));	// odd offsets write the selected register
	EXPECT_GT(ym2151_signal::peak(rig.render(500)), 8000);
}

} // anonymous namespace
