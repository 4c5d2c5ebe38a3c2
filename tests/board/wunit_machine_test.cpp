// The Rero Dava machine: memory map, CMOS write enable, I/O block, switch word, the DCS sound
// path and the rov3 cycle rule, with small hand-made TMS34010 programs.
#include "board/wunit.h"
#include "support/main_program.h"
#include "support/tms34010_asm.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace tms34010_asm;

constexpr offs_t RAM = 0x01000000;
constexpr offs_t COUNTER = RAM + 0x100;

std::vector<u16> counting_loop()
{
	return program({movi_l(0x01400000, SP), clr(A1), inc(A1), move(A1, absolute{COUNTER}), jr_short(cc::UC, -5)});
}

std::unique_ptr<wunit_machine> make(wunit_game game, const std::vector<u16> &code = counting_loop())
{
	wunit_roms r;
	r.program = main_program_image().boot(code).bytes();
	return std::make_unique<wunit_machine>(std::move(r), game);
}

TEST(wunit_machine, boots_from_the_reset_vector_and_runs_frames)
{
	for (wunit_game game : {wunit_game::zv3, wunit_game::rov3})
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
		EXPECT_GT(m->ram()[(COUNTER - RAM) >> 4], after_one);
	}
}

} // namespace
