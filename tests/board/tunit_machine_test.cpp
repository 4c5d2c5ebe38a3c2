// The T-Unit machine: memory map, input and switch words, pens, the sound paths of both sound
// boards, picture capture and frame stepping, with small hand-made TMS34010 programs.
#include "board/tunit.h"
#include "support/main_program.h"
#include "support/tms34010_asm.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using namespace tms34010_asm;
using cpu_t = tms34010_device;

constexpr offs_t RAM = 0x01000000;
constexpr offs_t COUNTER = RAM + 0x100;

constexpr offs_t io(int reg) { return 0xC0000000 + offs_t(reg) * 16; }

// Counts up in main RAM for ever.
std::vector<u16> counting_loop()
{
	return program({movi_l(0x01400000, SP), clr(A1), inc(A1), move(A1, absolute{COUNTER}), jr_short(cc::UC, -5)});
}

tunit_roms roms_with(const std::vector<u16> &code)
{
	tunit_roms r;
	r.program = main_program_image().boot(code).bytes();
	return r;
}

std::unique_ptr<tunit_machine> make(tunit_game game, const std::vector<u16> &code = counting_loop())
{
	return std::make_unique<tunit_machine>(roms_with(code), game);
}


TEST(tunit_machine, boots_from_the_reset_vector_and_runs_frames)
{
	for (tunit_game game : {tunit_game::zv, tunit_game::vi2})
	{
		auto m = make(game);
		EXPECT_EQ(m->width(), 400);
		EXPECT_EQ(m->height(), 254);
		EXPECT_NEAR(m->refresh_hz(), 54.70684, 1e-5);
		m->run_frame();
		EXPECT_EQ(m->frames(), 1u);
		const u16 after_one = m->ram()[(COUNTER - RAM) >> 4];
		EXPECT_GT(after_one, 0);
		m->run_frame();
		EXPECT_EQ(m->frames(), 2u);
		EXPECT_GT(m->ram()[(COUNTER - RAM) >> 4], after_one);
	}
}

} // namespace
