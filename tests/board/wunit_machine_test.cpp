// The Rero Dava machine: memory map, CMOS write enable, I/O block, switch word, the DCS sound
// path and the rov3 cycle rule, with small hand-made TMS34010 programs.
#include "board/wunit.h"
#include "support/main_program.h"
#include "support/tms34010_asm.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace tms34010_asm;

// Main RAM base. Addresses here count bits, so the checks turn one into a RAM word index with
// (address - RAM) >> 4, which puts COUNTER at word 16.
constexpr offs_t RAM = 0x01000000;
constexpr offs_t COUNTER = RAM + 0x100;

// The program sets the stack pointer, clears A1, then keeps incrementing A1 and storing it at
// COUNTER, so the word at COUNTER rises for as long as the processor executes.
std::vector<u16> counting_loop()
{
	return program({movi_l(0x01400000, SP), clr(A1), inc(A1), move(A1, absolute{COUNTER}), jr_short(cc::UC, -5)});
}

// Builds a machine whose program image boots the given code; with no code it runs counting_loop,
// whose counter shows how far execution got.
std::unique_ptr<wunit_machine> make(wunit_game game, const std::vector<u16> &code = counting_loop())
{
	wunit_roms r;
	r.program = main_program_image().boot(code).bytes();
	return std::make_unique<wunit_machine>(std::move(r), game);
}

// Each game gets its own machine with the same geometry and refresh rate. A non-zero counter after
// one frame shows execution started from the reset vector, and a larger one after the second frame
// shows it carried on.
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

// A program made of one short jump and nothing else, for checks that need the processor running
// while memory and I/O stay as the checks set them.
std::vector<u16> spin() { return program({jr_short(cc::UC, -1)}); }

// A full-mask word read and a masked write, so each check reads like a bus access.
u16 rd(wunit_machine &m, offs_t a) { return u16(m.read(a, 0xFFFF)); }
void wr(wunit_machine &m, offs_t a, u16 d, u16 mask = 0xFFFF) { m.write(a, d, mask); }

// Every mapped row must read back what was written. Every unmapped address must read 0xFFFF both
// before and after a write of 0, so writes there are dropped.
TEST(wunit_machine, memory_map_round_trips_and_unmapped_reads)
{
	struct row
	{
		const char *name;
		offs_t address;
		u16 value;
	};
	// Addresses step 16 per word, so 0x013FFFF0 is the last word of main RAM, and an on-chip I/O
	// register sits at 0xC0000000 plus 16 times its index.
	const row rows[] = {
		{"main RAM first", 0x01000000, 0x1234},
		{"main RAM last", 0x013FFFF0, 0xBEEF},
		{"palette first", 0x01880000, 0x7FFF},
		{"palette last", 0x018FFFF0, 0x0421},
		{"video RAM", 0x00000000, 0x3412},
		{"DMA register", 0x01A00040, 0x0123},
		{"control register", 0x01B00000, 0x0300},
		{"I/O register DPYSTRT", 0xC0000000 + 16 * tms34010_device::REG_DPYSTRT, 0xFFFC},
	};
	const offs_t unmapped[] = {0x00400000, 0x01460000, 0x01480000, 0x01600000, 0x01680020, 0x01A00100, 0x01A80100,
		0x01B00020, 0x01C00000, 0x07000000, 0x1F800010, 0xC0000200, 0xFF7FFFF0};
	auto m = make(wunit_game::zv3, spin());
	for (const row &r : rows)
	{
		wr(*m, r.address, r.value);
		EXPECT_EQ(rd(*m, r.address), r.value) << r.name;
	}
	for (offs_t a : unmapped)
	{
		EXPECT_EQ(rd(*m, a), 0xFFFF) << std::hex << a;
		wr(*m, a, 0);
		EXPECT_EQ(rd(*m, a), 0xFFFF) << std::hex << a;
	}
	// The DMA registers answer at both addresses.
	EXPECT_EQ(rd(*m, 0x01A80040), 0x0123);
	// Writing through the 0x01A80000 copy and reading through 0x01A00000 shows that both addresses
	// reach one set of registers, not two separate sets.
	wr(*m, 0x01A80050, 0x0077);
	EXPECT_EQ(rd(*m, 0x01A00050), 0x0077);
	EXPECT_EQ(rd(*m, 0x01A80010), rd(*m, 0x01A00010));
	// The window at 0xFF800000 starts with the booted code, so its first word is the jump that
	// spin() emits.
	EXPECT_EQ(rd(*m, 0xFF800000), spin()[0]) << "the program window";
}

// The graphics window at 0x02000000 reads two image bytes as one little-endian word. Writing
// 0x0300 to the control register moves the window start from image offset 0 to 0x1800000.
TEST(wunit_machine, graphics_rom_window_follows_the_bank_bits)
{
	wunit_roms r;
	r.program = main_program_image().boot(spin()).bytes();
	// Just long enough to hold one word at offset 0x1800000, so anything beyond it lies past the
	// image.
	r.gfx.assign(0x1800002, 0);
	r.gfx[0] = 0x34, r.gfx[1] = 0x12;
	r.gfx[0x1800000] = 0x78, r.gfx[0x1800001] = 0x56;
	wunit_machine m(std::move(r), wunit_game::zv3);
	EXPECT_EQ(rd(m, 0x02000000), 0x1234);
	wr(m, 0x01B00000, 0x0300);
	EXPECT_EQ(rd(m, 0x02000000), 0x5678);
	// Reads past the end of the image give 0x0000, not the 0xFFFF of unmapped space.
	EXPECT_EQ(rd(m, 0x06FFFFF0), 0x0000) << "past the image";
}

// Each write to the enable range lets one CMOS write through, and a second write without a fresh
// enable is dropped. Only word 0 ever changes, because every CMOS write here goes to 0x01400000.
TEST(wunit_machine, cmos_writes_need_one_enable_each)
{
	struct step
	{
		bool enable; // a write to the enable range, else a CMOS write of value
		u16 value;
	};
	struct row
	{
		const char *name;
		std::vector<step> steps;
		u16 word0, word1;
	};
	const row rows[] = {
		{"no enable", {{false, 0x1111}}, 0x0000, 0x0000},
		{"enable then write", {{true, 0}, {false, 0x1111}}, 0x1111, 0x0000},
		{"enable, write, write", {{true, 0}, {false, 0x1111}, {false, 0x2222}}, 0x1111, 0x0000},
		{"enable, enable, write", {{true, 0}, {true, 0}, {false, 0x3333}}, 0x3333, 0x0000},
	};
	for (const row &r : rows)
	{
		auto m = make(wunit_game::zv3, spin());
		for (const step &s : r.steps)
			wr(*m, s.enable ? 0x014FFFF0 : 0x01400000, s.value);
		EXPECT_EQ(m->cmos()[0], r.word0) << r.name;
		EXPECT_EQ(m->cmos()[1], r.word1) << r.name;
	}
	// 0x01480000 is another address in the enable range. The last CMOS word at 0x0145FFF0 is word
	// 0x5FFF, so the store holds 24,576 words, matching an nvram() size of 49,152 at two bytes a
	// word.
	auto m = make(wunit_game::zv3, spin());
	wr(*m, 0x01480000, 0);
	wr(*m, 0x0145FFF0, 0xABCD);
	EXPECT_EQ(rd(*m, 0x0145FFF0), 0xABCD) << "the last CMOS word";
	EXPECT_EQ(m->nvram().size(), 49152u);
	// An enable written just before reset() is still honoured by the first write after it.
	wr(*m, 0x01480000, 0);
	m->reset();
	wr(*m, 0x01400010, 0x4444);
	EXPECT_EQ(rd(*m, 0x01400010), 0x4444) << "reset keeps a pending enable";
}

// Both games must give the same switch word at 0x01800020 for each dip_settings. Before any
// set_dips, the word already reads 0xFD7D, the free-play-off value.
TEST(wunit_machine, switch_word)
{
	dip_settings all_off_french;
	all_off_french.free_play = false;
	all_off_french.country = 1;
	all_off_french.blood = all_off_french.violence = all_off_french.attract_sound = false;
	all_off_french.powerup_test = all_off_french.test_switch = true;
	dip_settings no_free_play;
	no_free_play.free_play = false;
	dip_settings no_low_blows;
	no_low_blows.low_blows = false;
	dip_settings odd_country;
	odd_country.country = 7;
	struct row
	{
		const char *name;
		dip_settings d;
		u16 word;
	};
	// low_blows leaves the word unchanged, and a country of 7 gives the same word as the defaults.
	const row rows[] = {
		{"defaults", dip_settings{}, 0xFD8D},
		{"free play off", no_free_play, 0xFD7D},
		{"low blows off changes nothing", no_low_blows, 0xFD8D},
		{"test, power-up, French, features off", all_off_french, 0x2F78},
		{"country 7 is USA", odd_country, 0xFD8D},
	};
	for (wunit_game game : {wunit_game::zv3, wunit_game::rov3})
	{
		auto m = make(game, spin());
		EXPECT_EQ(rd(*m, 0x01800020), 0xFD7D) << "before the first set_dips";
		for (const row &r : rows)
		{
			m->set_dips(r.d);
			EXPECT_EQ(rd(*m, 0x01800020), r.word) << r.name;
		}
	}
}

// Each row presses one button or cabinet flag and expects exactly one cleared bit in word 0, 1 or
// 3 at 0x01800000 + 16 * w. Word 2 stays the switch word, and inputs read active low.
TEST(wunit_machine, input_words)
{
	using P = cabinet_inputs::player;
	using C = cabinet_inputs;
	struct row
	{
		const char *name;
		int player;
		// Pointers to members let one table cover per-player buttons (player 0 or 1) and cabinet
		// flags (player -1).
		bool P::*button;
		bool C::*flag;
		int word;
		int bit;
	};
	const row rows[] = {
		{"p1 up", 0, &P::up, nullptr, 0, 0}, {"p1 down", 0, &P::down, nullptr, 0, 1}, {"p1 left", 0, &P::left, nullptr, 0, 2},
		{"p1 right", 0, &P::right, nullptr, 0, 3}, {"p1 hp", 0, &P::hp, nullptr, 0, 4}, {"p1 bl", 0, &P::bl, nullptr, 0, 5},
		{"p1 hk", 0, &P::hk, nullptr, 0, 6}, {"p2 up", 1, &P::up, nullptr, 0, 8}, {"p2 down", 1, &P::down, nullptr, 0, 9},
		{"p2 left", 1, &P::left, nullptr, 0, 10}, {"p2 right", 1, &P::right, nullptr, 0, 11}, {"p2 hp", 1, &P::hp, nullptr, 0, 12},
		{"p2 bl", 1, &P::bl, nullptr, 0, 13}, {"p2 hk", 1, &P::hk, nullptr, 0, 14},
		{"p1 lp", 0, &P::lp, nullptr, 1, 0}, {"p1 lk", 0, &P::lk, nullptr, 1, 1}, {"p1 b6", 0, &P::b6, nullptr, 1, 2},
		{"p2 lp", 1, &P::lp, nullptr, 1, 4}, {"p2 lk", 1, &P::lk, nullptr, 1, 5}, {"p2 b6", 1, &P::b6, nullptr, 1, 6},
		{"p1 coin", 0, &P::coin, nullptr, 3, 0}, {"p2 coin", 1, &P::coin, nullptr, 3, 1}, {"p1 start", 0, &P::start, nullptr, 3, 2},
		{"test", -1, nullptr, &C::test, 3, 4}, {"p2 start", 1, &P::start, nullptr, 3, 5}, {"service", -1, nullptr, &C::service, 3, 6},
		{"volume down", -1, nullptr, &C::volume_down, 3, 11}, {"volume up", -1, nullptr, &C::volume_up, 3, 12},
	};
	auto m = make(wunit_game::zv3, spin());
	const u16 dsw = rd(*m, 0x01800020);
	for (const row &r : rows)
	{
		cabinet_inputs in;
		if (r.player >= 0)
			in.p[r.player].*r.button = true;
		else
			in.*r.flag = true;
		m->set_inputs(in);
		for (int w = 0; w < 4; w++)
		{
			// For p2 hp (word 0, bit 12), word 0 must read 0xEFFF and words 1 and 3 must read
			// 0xFFFF.
			const u16 expected = w == 2 ? dsw : r.word == w ? u16(~(1u << r.bit)) : 0xFFFF;
			EXPECT_EQ(rd(*m, 0x01800000 + 16 * w), expected) << r.name << " word " << w;
		}
	}
}

// Word 4 passes the sound board's control_r through unchanged, and words 5 and 7 read 0xFFFF. The
// eight-word block repeats: 0x01800080 is word 0 again, and 0x0187FFA0 is word 0x7FFA, which lands
// on word 2.
TEST(wunit_machine, io_block_reads_ports_and_status_and_repeats)
{
	auto m = make(wunit_game::zv3, spin());
	cabinet_inputs in;
	in.p[0].up = true;
	m->set_inputs(in);
	EXPECT_EQ(rd(*m, 0x01800040), m->dcs().control_r()) << "the sound board's status, unshifted";
	EXPECT_EQ(rd(*m, 0x01800050), 0xFFFF);
	EXPECT_EQ(rd(*m, 0x01800070), 0xFFFF);
	EXPECT_EQ(rd(*m, 0x01800080), rd(*m, 0x01800000));
	// With p1 up pressed, bit 0 of word 0 is cleared.
	EXPECT_EQ(rd(*m, 0x01800000), 0xFFFE);
	EXPECT_EQ(rd(*m, 0x0187FFA0), rd(*m, 0x01800020)) << "mirrors up to the end of the block";

	// Writes are kept, merged, but never read back.
	wr(*m, 0x01800060, 0x1234);
	// 0x018000E0 mirrors word 6. With mask 0x00FF only the low byte becomes 0x00, so the stored
	// word goes from 0x1234 to 0x1200.
	wr(*m, 0x018000E0, 0xFF00, 0x00FF);
	EXPECT_EQ(m->iodata()[6], 0x1200);
	EXPECT_EQ(rd(*m, 0x01800060), 0xFFFF);
}

// Setting bit 4 (0x0010) of I/O word 1 holds the sound processor in reset through a whole frame.
// Clearing the bit releases it, and iodata keeps the last word written.
TEST(wunit_machine, io_word_1_bit_4_holds_the_sound_board_in_reset)
{
	auto m = make(wunit_game::zv3, spin());
	dcs_audio &d = m->dcs();
	EXPECT_FALSE(d.cpu().in_reset());
	wr(*m, 0x01800010, 0x0010);
	EXPECT_TRUE(d.cpu().in_reset());
	m->run_frame();
	EXPECT_TRUE(d.cpu().in_reset());
	wr(*m, 0x01800010, 0x0000);
	EXPECT_FALSE(d.cpu().in_reset());
	m->run_frame();
	EXPECT_FALSE(d.cpu().in_reset());
	EXPECT_EQ(m->iodata()[1], 0x0000);
}

// Only writes to 0x01680000 whose mask includes the low byte reach the sound board, and only that
// byte is passed, so 0x1255 arrives as 0x55. The board's reply comes back as its low byte at both
// 0x01680000 and 0x01680010.
TEST(wunit_machine, dcs_data_path)
{
	struct row
	{
		offs_t address;
		u16 mask;
		bool sent;
	};
	const row rows[] = {{0x01680000, 0xFFFF, true}, {0x01680000, 0x00FF, true}, {0x01680000, 0xFF00, false}, {0x01680010, 0xFFFF, false}};
	for (const row &r : rows)
	{
		auto m = make(wunit_game::rov3, spin());
		wr(*m, r.address, 0x1255, r.mask);
		EXPECT_EQ(m->dcs().m_dbg_in, r.sent ? 1u : 0u) << std::hex << r.address << " " << r.mask;
		if (!r.sent)
			continue;
		m->machine().run_until(m->machine().m_basetime + attotime::from_usec(1));
		EXPECT_EQ(m->dcs().m_input_data, 0x55);
		// The reply word is 0xAB77, but the processor side must see only 0x77.
		m->dcs().output_latch_w(0xAB77);
		m->machine().run_until(m->machine().m_basetime + attotime::from_usec(1));
		EXPECT_EQ(rd(*m, 0x01680000), 0x77);
		EXPECT_EQ(rd(*m, 0x01680010), 0x77);
		EXPECT_EQ(m->dcs().control_r() & dcs_audio::REPLY_READ, dcs_audio::REPLY_READ);
	}
}

// rov3 pays 100 processor cycles for each write to 0x0106A060-0x0106A09F; the loop below counts
// how far the program gets in a fixed time.
TEST(wunit_machine, rov3_slow_ram_writes_cost_cycles)
{
	// Ten stores of A0 to target, followed by the same counter update as counting_loop, so each
	// pass makes ten writes to the address under test.
	auto loop = [](offs_t target) {
		std::vector<u16> body;
		for (int i = 0; i < 10; i++)
			body = program({body, move(A0, absolute{target})});
		// 10 writes of 3 words, then inc, a counter store and the jump back.
		return program({movi_l(0x01400000, SP), clr(A1), body, inc(A1), move(A1, absolute{COUNTER}), jr_short(cc::UC, -35)});
	};
	// Runs one machine for 20 ms of emulated time and returns how many passes the counter records.
	auto count = [&](wunit_game game, offs_t target) {
		auto m = make(game, loop(target));
		m->machine().run_until(attotime::from_msec(20));
		return int(m->ram()[(COUNTER - RAM) >> 4]);
	};
	// zv3 writing inside the range is the baseline. rov3 writing just outside it and zv3 writing
	// inside it must match the baseline exactly, so only the rov3 range adds cycles.
	const int plain = count(wunit_game::zv3, 0x0106A060);
	EXPECT_EQ(count(wunit_game::rov3, 0x0106A0A0), plain) << "outside the range";
	EXPECT_EQ(count(wunit_game::zv3, 0x0106A090), plain);
	const int slow = count(wunit_game::rov3, 0x0106A090);
	// 20 ms is 125,000 cycles; each pass costs 1000 cycles more.
	const double plain_cost = 125000.0 / plain;
	EXPECT_NEAR(125000.0 / slow - plain_cost, 1000.0, 0.02 * 1000.0 + plain_cost);
	EXPECT_LT(slow, plain);
}

} // namespace
