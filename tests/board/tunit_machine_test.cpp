// The T-Unit machine: memory map, input and switch words, pens, the sound paths of both sound
// boards, picture capture and frame stepping, with small hand-made TMS34010 programs.
#include "board/tunit.h"
#include "support/main_program.h"
#include "support/tms34010_asm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

using namespace tms34010_asm;
using cpu_t = tms34010_device;

// Addresses on this bus count bits, sixteen to a word, so a main RAM word's index is (address -
// RAM) >> 4; COUNTER is word 0x10 of main RAM.
constexpr offs_t RAM = 0x01000000;
constexpr offs_t COUNTER = RAM + 0x100;

// Processor I/O registers sit one word apart from 0xC0000000, so io(2) is 0xC0000020.
constexpr offs_t io(int reg) { return 0xC0000000 + offs_t(reg) * 16; }

// Counts up in main RAM for ever.
std::vector<u16> counting_loop()
{
	// The stack is set to 0x01400000, the first address past main RAM; A1 starts at 0 and the
	// backward branch repeats the increment and store, so COUNTER keeps rising while the processor
	// runs.
	return program({movi_l(0x01400000, SP), clr(A1), inc(A1), move(A1, absolute{COUNTER}), jr_short(cc::UC, -5)});
}

// Only the program image is filled; the graphics and sound ROM vectors stay empty unless a test
// fills them afterwards.
tunit_roms roms_with(const std::vector<u16> &code)
{
	tunit_roms r;
	r.program = main_program_image().boot(code).bytes();
	return r;
}

// Every machine boots the counting loop unless a test passes its own code.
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
		// The value equals 8 MHz / (506 x 289) = 8000000 / 146234.
		EXPECT_NEAR(m->refresh_hz(), 54.70684, 1e-5);
		m->run_frame();
		EXPECT_EQ(m->frames(), 1u);
		const u16 after_one = m->ram()[(COUNTER - RAM) >> 4];
		EXPECT_GT(after_one, 0);
		m->run_frame();
		EXPECT_EQ(m->frames(), 2u);
		// The count must keep rising in the second frame, so the processor was not left stopped at
		// the end of the first.
		EXPECT_GT(m->ram()[(COUNTER - RAM) >> 4], after_one);
	}
}

// A processor that only spins: the tests drive the bus themselves.
std::vector<u16> spin() { return program({jr_short(cc::UC, -1)}); }

// Both helpers pass whole 16-bit words; wr takes a narrower mask for the byte-lane cases.
u16 rd(tunit_machine &m, offs_t a) { return u16(m.read(a, 0xFFFF)); }
void wr(tunit_machine &m, offs_t a, u16 d, u16 mask = 0xFFFF) { m.write(a, d, mask); }

TEST(tunit_machine, memory_map_round_trips)
{
	struct row
	{
		const char *name;
		offs_t address;
		u16 value;
	};
	// Each region is tested at its first and last word, the last being one word (16 bit addresses)
	// below the next region, e.g. 0x013FFFF0 just below CMOS at 0x01400000.
	const row rows[] = {
		{"main RAM first", 0x01000000, 0x1234},
		{"main RAM last", 0x013FFFF0, 0xBEEF},
		{"CMOS first", 0x01400000, 0x5A5A},
		{"CMOS last", 0x0141FFF0, 0xA5A5},
		{"palette first", 0x01800000, 0x7FFF},
		{"palette last", 0x0187FFF0, 0x0421},
		{"video RAM", 0x00000000, 0x3412},
		{"video RAM last", 0x003FFFF0, 0x7856},
		{"DMA register", 0x01A80040, 0x0123},
		{"I/O register DPYSTRT", io(cpu_t::REG_DPYSTRT), 0xFFFC},
	};
	for (tunit_game game : {tunit_game::zv, tunit_game::vi2})
	{
		auto m = make(game, spin());
		for (const row &r : rows)
		{
			wr(*m, r.address, r.value);
			EXPECT_EQ(rd(*m, r.address), r.value) << r.name;
		}
		// Merged under the mask.
		wr(*m, 0x01000000, 0xFF00, 0x00FF);
		// 0x1234 keeps its high byte and takes the low byte 0x00 from 0xFF00, giving 0x1200; the
		// CMOS write below keeps the low 0x5A of 0x5A5A and takes 0x00 as its high byte.
		EXPECT_EQ(rd(*m, 0x01000000), 0x1200);
		wr(*m, 0x01400000, 0x00FF, 0xFF00);
		EXPECT_EQ(rd(*m, 0x01400000), 0x005A);
		// The last CMOS address 0x0141FFF0 is word (0x0141FFF0 - 0x01400000) >> 4 = 0x1FFF, and
		// the last palette address is entry 0x7FFF, so these accessors read back the rows written
		// above.
		EXPECT_EQ(m->cmos()[0x1FFF], 0xA5A5);
		EXPECT_EQ(m->palette()[0x7FFF], 0x0421);
	}
}

TEST(tunit_machine, unmapped_reads_give_ffff_and_unmapped_writes_change_nothing)
{
	// Each address lies in a gap of the map or just past a region's end, e.g. 0x00400000 after
	// video RAM and 0x01420000 after CMOS.
	const offs_t unmapped[] = {0x00400000, 0x01420000, 0x01480000, 0x01600040, 0x01A80100, 0x01B00000, 0x01D00020,
		0x01D01010, 0x01D01040, 0x01C00000, 0x08000000, 0x1F7FFFF0, 0x20000000, 0xBFFFFFF0, 0xC0000200, 0xFF7FFFF0};
	for (tunit_game game : {tunit_game::zv, tunit_game::vi2})
	{
		auto m = make(game, spin());
		// Hash and CMOS are taken before the writes, so the comparisons at the end show that none
		// of the writes changed the machine's hashed state or its CMOS.
		const u32 hash = m->state_hash();
		const std::vector<u8> cmos = m->nvram();
		for (offs_t a : unmapped)
		{
			EXPECT_EQ(rd(*m, a), 0xFFFF) << std::hex << a;
			wr(*m, a, 0x0000);
			EXPECT_EQ(rd(*m, a), 0xFFFF) << std::hex << a;
		}
		// 0x01480000-0x014FFFFF takes CMOS-enable writes on the other board; here it is ignored.
		wr(*m, 0x01480000, 0x1111);
		EXPECT_EQ(m->state_hash(), hash);
		EXPECT_EQ(m->nvram(), cmos);
	}
}

TEST(tunit_machine, program_rom_reads_in_both_windows_and_ignores_writes)
{
	// The word after the self-branch, 0xCAFE, is program word 1 at bit address 0xFF800010, and it
	// must read the same through the 0x1F800000 window.
	auto m = make(tunit_game::zv, program({jr_short(cc::UC, -1), {0xCAFE}}));
	EXPECT_EQ(rd(*m, 0xFF800010), 0xCAFE);
	EXPECT_EQ(rd(*m, 0x1F800010), 0xCAFE);
	wr(*m, 0xFF800010, 0x0000);
	wr(*m, 0x1F800010, 0x0000);
	EXPECT_EQ(rd(*m, 0xFF800010), 0xCAFE);
	EXPECT_EQ(rd(*m, 0x1F800010), 0xCAFE);
	// The reset vector is the image's last four bytes, low word first.
	EXPECT_EQ(rd(*m, 0xFFFFFFE0), 0x0000);
	EXPECT_EQ(rd(*m, 0xFFFFFFF0), 0xFF80);
	// The spin loop branches to itself, so the pc still holds the address the vector gave.
	EXPECT_EQ(m->pc(), 0xFF800000u + 0u * 16) << "the reset vector was fetched through the bus";
}

TEST(tunit_machine, graphics_rom_window_and_control_register)
{
	tunit_roms r = roms_with(spin());
	// A full 12 MiB image with one little-endian word at 0 and another at 8 MiB, so the two banks
	// read back different values.
	r.gfx.assign(0xC00000, 0);
	r.gfx[0] = 0x34, r.gfx[1] = 0x12;
	r.gfx[0x800000] = 0x78, r.gfx[0x800001] = 0x56;
	for (tunit_game game : {tunit_game::zv, tunit_game::vi2})
	{
		tunit_machine m(r, game);
		// 0x02000000 is the start of the graphics window; bytes 0x34, 0x12 read as 0x1234.
		EXPECT_EQ(rd(m, 0x02000000), 0x1234);
		// Control bit 7 selects the bank at 8 MiB only for the second game.
		wr(m, 0x01F00000, 0x0080);
		EXPECT_EQ(m.video().wunit_control_r(), 0x0080) << "the mirror at 0x01F00000";
		EXPECT_EQ(rd(m, 0x02000000), game == tunit_game::vi2 ? 0x5678 : 0x1234);
		wr(m, 0x01B00020, 0x0000);
		EXPECT_EQ(m.video().wunit_control_r(), 0x0080) << "0x01B00020 is outside the register";
		wr(m, 0x01B00010, 0x0000);
		EXPECT_EQ(m.video().wunit_control_r(), 0x0000);
	}
}

TEST(tunit_machine, palette_writes_set_pens)
{
	// Words hold five bits each of red, green and blue from bit 14 down; each channel widens to
	// eight bits as (v << 3) | (v >> 2), so 0x4210 with 16 in each channel gives 0x84, and bit 15
	// of 0x8000 leaves the pen black.
	const std::pair<u16, u32> cases[] = {
		{0x7FFF, 0xFFFFFFFF}, {0x8000, 0xFF000000}, {0x001F, 0xFF0000FF}, {0x4210, 0xFF848484}, {0x7C00, 0xFFFF0000}, {0x03E0, 0xFF00FF00}};
	auto m = make(tunit_game::zv, spin());
	// Palette entry 5, one word per 16 bit addresses.
	offs_t a = 0x01800000 + 16 * 5;
	for (const auto &[word, pen] : cases)
	{
		wr(*m, a, word);
		EXPECT_EQ(m->pens()[5], pen) << std::hex << word;
	}
	// Writing 0x0000 under 0x00FF onto the last word 0x03E0 clears its low byte and leaves 0x0300.
	wr(*m, a, 0x0000, 0x00FF);
	EXPECT_EQ(m->pens()[5], palette_pen(0x0300)) << "the pen follows the merged word";
	EXPECT_EQ(m->pens()[6], 0u) << "untouched entries stay 0";
}

TEST(tunit_machine, switch_words)
{
	dip_settings all_off_french;
	all_off_french.free_play = false;
	all_off_french.country = 1;
	all_off_french.blood = all_off_french.violence = all_off_french.low_blows = all_off_french.attract_sound = false;
	all_off_french.powerup_test = all_off_french.test_switch = true;
	dip_settings no_free_play;
	no_free_play.free_play = false;
	dip_settings german;
	german.country = 2;
	dip_settings odd_country_a, odd_country_b;
	odd_country_a.country = 3;
	odd_country_b.country = -1;

	struct row
	{
		const char *name;
		dip_settings d;
		u16 zv, vi2;
	};
	// Countries 3 and -1 must read exactly as the default word.
	const row rows[] = {
		{"defaults", dip_settings{}, 0xFE8D, 0xFC8D},
		{"free play off", no_free_play, 0xFE7D, 0xFC7D},
		{"test, power-up, French, features off", all_off_french, 0x0F78, 0x0E78},
		{"German", german, 0xFE85, 0xFC85},
		{"country 3 is USA", odd_country_a, 0xFE8D, 0xFC8D},
		{"country -1 is USA", odd_country_b, 0xFE8D, 0xFC8D},
	};
	for (tunit_game game : {tunit_game::zv, tunit_game::vi2})
	{
		auto m = make(game, spin());
		// Before any set_dips the word is 0x7FFD for both games, not the default word.
		EXPECT_EQ(rd(*m, 0x01600030), 0x7FFD) << "before the first set_dips";
		for (const row &r : rows)
		{
			m->set_dips(r.d);
			EXPECT_EQ(rd(*m, 0x01600030), game == tunit_game::zv ? r.zv : r.vi2) << r.name;
		}
	}
}

using control = bool cabinet_inputs::player::*;

// One control and the one bit it must clear; button is used when player is 0 or 1, flag when it is
// -1.
struct input_row
{
	const char *name;
	int player; // 0 or 1, or -1 for a cabinet-wide flag
	control button;
	bool cabinet_inputs::*flag;
	int word; // input word index (0x01600000 + 16 * word)
	int bit;  // -1: reaches no bit
};

// Each row presses one control alone in a fresh cabinet_inputs; set_inputs must replace the whole
// set, so the previous row's control is released and only this row's bit may be low.
void check_inputs(tunit_game game, const std::vector<input_row> &rows)
{
	auto m = make(game, spin());
	for (int w = 0; w < 3; w++)
		EXPECT_EQ(rd(*m, 0x01600000 + 16 * w), 0xFFFF);
	for (const input_row &r : rows)
	{
		cabinet_inputs in;
		if (r.player >= 0)
			in.p[r.player].*r.button = true;
		else
			in.*r.flag = true;
		m->set_inputs(in);
		for (int w = 0; w < 3; w++)
		{
			// Inputs read active low: bit 4 pressed gives ~0x0010 = 0xFFEF, and a row with bit -1
			// expects all three words at 0xFFFF.
			const u16 expected = (r.word == w && r.bit >= 0) ? u16(~(1u << r.bit)) : 0xFFFF;
			EXPECT_EQ(rd(*m, 0x01600000 + 16 * w), expected) << r.name << " word " << w;
		}
	}
	// Players 3 and 4 reach no board.
	cabinet_inputs others;
	others.p[2].up = others.p[3].coin = others.p[2].lp = true;
	m->set_inputs(others);
	for (int w = 0; w < 3; w++)
		EXPECT_EQ(rd(*m, 0x01600000 + 16 * w), 0xFFFF);
}

using P = cabinet_inputs::player;
using C = cabinet_inputs;

// Rows both games share: word 0 carries both joysticks and three buttons per player, word 1 the
// coins, starts, test and service.
const std::vector<input_row> common_inputs = {
	{"p1 up", 0, &P::up, nullptr, 0, 0}, {"p1 down", 0, &P::down, nullptr, 0, 1}, {"p1 left", 0, &P::left, nullptr, 0, 2},
	{"p1 right", 0, &P::right, nullptr, 0, 3}, {"p1 hp", 0, &P::hp, nullptr, 0, 4}, {"p1 bl", 0, &P::bl, nullptr, 0, 5},
	{"p1 hk", 0, &P::hk, nullptr, 0, 6}, {"p2 up", 1, &P::up, nullptr, 0, 8}, {"p2 down", 1, &P::down, nullptr, 0, 9},
	{"p2 left", 1, &P::left, nullptr, 0, 10}, {"p2 right", 1, &P::right, nullptr, 0, 11}, {"p2 hp", 1, &P::hp, nullptr, 0, 12},
	{"p2 bl", 1, &P::bl, nullptr, 0, 13}, {"p2 hk", 1, &P::hk, nullptr, 0, 14},
	{"p1 coin", 0, &P::coin, nullptr, 1, 0}, {"p2 coin", 1, &P::coin, nullptr, 1, 1}, {"p1 start", 0, &P::start, nullptr, 1, 2},
	{"test", -1, nullptr, &C::test, 1, 4}, {"p2 start", 1, &P::start, nullptr, 1, 5}, {"service", -1, nullptr, &C::service, 1, 6},
};

TEST(tunit_machine, input_words_zv)
{
	std::vector<input_row> rows = common_inputs;
	// On this game the other three buttons go to word 1 and the volume buttons reach no bit.
	rows.insert(rows.end(), {
		{"p2 lp", 1, &P::lp, nullptr, 1, 9}, {"p2 lk", 1, &P::lk, nullptr, 1, 10}, {"p2 b6", 1, &P::b6, nullptr, 1, 11},
		{"p1 lp", 0, &P::lp, nullptr, 1, 12}, {"p1 lk", 0, &P::lk, nullptr, 1, 13}, {"p1 b6", 0, &P::b6, nullptr, 1, 15},
		{"volume up", -1, nullptr, &C::volume_up, 1, -1}, {"volume down", -1, nullptr, &C::volume_down, 1, -1},
	});
	check_inputs(tunit_game::zv, rows);
}

TEST(tunit_machine, input_words_vi2)
{
	std::vector<input_row> rows = common_inputs;
	// On this game volume uses bits 11 and 12 of word 1 and the other three buttons of each player
	// fill word 2.
	rows.insert(rows.end(), {
		{"volume down", -1, nullptr, &C::volume_down, 1, 11}, {"volume up", -1, nullptr, &C::volume_up, 1, 12},
		{"p1 lp", 0, &P::lp, nullptr, 2, 0}, {"p1 lk", 0, &P::lk, nullptr, 2, 1}, {"p1 b6", 0, &P::b6, nullptr, 2, 2},
		{"p2 lp", 1, &P::lp, nullptr, 2, 4}, {"p2 lk", 1, &P::lk, nullptr, 2, 5}, {"p2 b6", 1, &P::b6, nullptr, 2, 6},
	});
	check_inputs(tunit_game::vi2, rows);
}

TEST(tunit_machine, adpcm_status_counts_down_after_each_command)
{
	auto m = make(tunit_game::zv, spin());
	EXPECT_EQ(rd(*m, 0x01D00000), 0xFFFF) << "ready before any command";
	// Bit 8 of the command is set, keeping the sound board out of reset; after the command exactly
	// 128 status reads give 0 before ready returns.
	wr(*m, 0x01D01030, 0x0142);
	for (int i = 0; i < 128; i++)
		ASSERT_EQ(rd(*m, 0x01D00000), 0x0000) << i;
	EXPECT_EQ(rd(*m, 0x01D00000), 0xFFFF);
	EXPECT_EQ(rd(*m, 0x01D00010), 0xFFFF);

	// A second command restarts the count.
	wr(*m, 0x01D01030, 0x0142);
	// After 100 reads, a new command must give a full 128 zero reads again, not only what was left
	// of the first count.
	for (int i = 0; i < 100; i++)
		rd(*m, 0x01D00010);
	wr(*m, 0x01D01030, 0x0143);
	for (int i = 0; i < 128; i++)
		ASSERT_EQ(rd(*m, 0x01D00000), 0x0000) << i;
	EXPECT_EQ(rd(*m, 0x01D00000), 0xFFFF);

	// reset ends it at once.
	wr(*m, 0x01D01030, 0x0142);
	// A reset while the count runs must show ready on the very next read.
	m->reset();
	EXPECT_EQ(rd(*m, 0x01D00000), 0xFFFF);
	EXPECT_EQ(rd(*m, 0x01D01020), 0xFFFF) << "no reply port on the ADPCM board";
}

TEST(tunit_machine, sound_commands_need_the_command_address_and_both_byte_lanes)
{
	struct row
	{
		offs_t address;
		u16 mask;
		bool sent;
	};
	// Each row uses new machines, so the command counts start at 0; 0x01FF reaches into both bytes
	// and sends, while a mask inside one byte, or another address, sends nothing.
	const row rows[] = {
		{0x01D01030, 0xFFFF, true}, {0x01D01030, 0x01FF, true}, {0x01D01030, 0x00FF, false},
		{0x01D01030, 0xFF00, false}, {0x01D01020, 0xFFFF, false}, {0x01D01000, 0xFFFF, false},
	};
	for (const row &r : rows)
	{
		auto zv = make(tunit_game::zv, spin());
		wr(*zv, r.address, 0x0155, r.mask);
		EXPECT_EQ(zv->adpcm()->m_cmds, r.sent ? 1u : 0u) << std::hex << r.address << " " << r.mask;
		EXPECT_EQ(rd(*zv, 0x01D00000), r.sent ? 0x0000 : 0xFFFF);

		auto vi2 = make(tunit_game::vi2, spin());
		wr(*vi2, r.address, 0x0155, r.mask);
		EXPECT_EQ(vi2->dcs()->m_dbg_in, r.sent ? 1u : 0u) << std::hex << r.address << " " << r.mask;
	}
}

TEST(tunit_machine, adpcm_command_reaches_the_latch_and_bit_8_is_the_reset_line)
{
	auto m = make(tunit_game::zv, spin());
	adpcm_sound &s = *m->adpcm();
	// 0x01A7 sets bit 8 so the board runs, and its low byte 0xA7 is the command; the frame gives
	// the board time to take it into its latch.
	wr(*m, 0x01D01030, 0x01A7);
	m->run_frame();
	EXPECT_EQ(s.m_latch, 0xA7);
	EXPECT_FALSE(s.cpu().in_reset());
	wr(*m, 0x01D01030, 0x0042);
	EXPECT_TRUE(s.cpu().in_reset()) << "bit 8 clear holds the board in reset";
	wr(*m, 0x01D01030, 0x0142);
	EXPECT_FALSE(s.cpu().in_reset());
}

TEST(tunit_machine, dcs_command_status_and_reply_paths)
{
	auto m = make(tunit_game::vi2, spin());
	dcs_audio &d = *m->dcs();
	// The status word is the sound board's control register shifted down four bits, so its bits 10
	// and 11 appear as bits 6 and 7; both are set while idle.
	EXPECT_EQ(rd(*m, 0x01D00000), u16(d.control_r() >> 4));
	EXPECT_EQ(rd(*m, 0x01D00000) & 0xC0, 0xC0) << "reply read and command taken become bits 6 and 7";

	wr(*m, 0x01D01030, 0x0133);
	// One microsecond of machine time lets the command reach the board's input data; bit 7 then
	// stays clear until the board takes it.
	m->machine().run_until(m->machine().m_basetime + attotime::from_usec(1));
	EXPECT_EQ(d.m_input_data, 0x33);
	EXPECT_EQ(rd(*m, 0x01D00000) & 0x80, 0x00) << "command not yet taken";

	// A reply from the board shows as bit 6 clear; reading 0x01D01020 returns only its low byte
	// 0x34 and sets bit 6 again.
	d.output_latch_w(0x1234);
	m->machine().run_until(m->machine().m_basetime + attotime::from_usec(1));
	EXPECT_EQ(rd(*m, 0x01D00000) & 0x40, 0x00) << "reply not yet read";
	EXPECT_EQ(rd(*m, 0x01D01020), 0x34);
	EXPECT_EQ(rd(*m, 0x01D00000) & 0x40, 0x40);

	wr(*m, 0x01D01030, 0x0011);
	EXPECT_TRUE(d.cpu().in_reset()) << "bit 8 clear holds the board in reset";
	wr(*m, 0x01D01030, 0x0111);
	EXPECT_FALSE(d.cpu().in_reset());
}

// Sets the raster from the video timing registers (in the order a program would).
std::vector<u16> video_timing(std::initializer_list<std::pair<int, u16>> regs)
{
	std::vector<u16> code = program({movi_l(0x01400000, SP)});
	for (const auto &[reg, value] : regs)
		code = program({code, movi_w(value, A0), move(A0, absolute{io(reg)})});
	return program({code, jr_short(cc::UC, -1)});
}

TEST(tunit_machine, a_reprogrammed_raster_resizes_the_picture)
{
	// The picture becomes 2 x (245 - 50) = 390 wide and 270 - 20 = 250 high; the loop runs frames
	// until the height leaves 254, at most ten.
	auto m = make(tunit_game::zv, video_timing({{cpu_t::REG_HEBLNK, 50}, {cpu_t::REG_HSBLNK, 245}, {cpu_t::REG_HTOTAL, 252},
		{cpu_t::REG_VEBLNK, 20}, {cpu_t::REG_VSBLNK, 270}, {cpu_t::REG_VTOTAL, 288}, {cpu_t::REG_DPYCTL, 0xE000}}));
	for (int i = 0; i < 10 && m->height() == 254; i++)
		m->run_frame();
	EXPECT_EQ(m->width(), 390);
	EXPECT_EQ(m->height(), 250);
	m->run_frame();
	EXPECT_EQ(m->width(), 390);
	EXPECT_EQ(m->height(), 250);
	// Nothing has been drawn, so every pixel of the resized picture is 0.
	EXPECT_EQ(std::count(m->frame(), m->frame() + 390 * 250, 0u), 390 * 250);
}

TEST(tunit_machine, run_frame_gives_up_after_a_tenth_of_a_second_without_vblank)
{
	// A 4096-line raster at this pixel clock lasts about 2 s per frame.
	auto m = make(tunit_game::vi2, video_timing({{cpu_t::REG_HEBLNK, 10}, {cpu_t::REG_HSBLNK, 2000}, {cpu_t::REG_HTOTAL, 2047},
		{cpu_t::REG_VEBLNK, 10}, {cpu_t::REG_VSBLNK, 4000}, {cpu_t::REG_VTOTAL, 4095}, {cpu_t::REG_DPYCTL, 0xE000}}));
	// Some run_frame call must end without a new frame: it stops after exactly 100 ms of machine
	// time and the reported refresh falls below 1 Hz.
	u64 frames = 0;
	for (int i = 0; i < 20; i++)
	{
		frames = m->frames();
		const attotime before = m->machine().m_basetime;
		m->run_frame();
		if (m->frames() == frames)
		{
			EXPECT_EQ(m->machine().m_basetime - before, attotime::from_msec(100));
			EXPECT_LT(m->refresh_hz(), 1.0);
			return;
		}
	}
	FAIL() << "every run_frame captured a picture";
}

TEST(tunit_machine, a_fatal_error_leaves_the_machine_destructible_and_the_next_one_runs)
{
	// Interlaced video is a fatal error of the processor's scanline timer.
	auto m = make(tunit_game::zv, video_timing({{cpu_t::REG_HEBLNK, 50}, {cpu_t::REG_HSBLNK, 245}, {cpu_t::REG_HTOTAL, 252},
		{cpu_t::REG_VEBLNK, 20}, {cpu_t::REG_VSBLNK, 270}, {cpu_t::REG_VTOTAL, 288}, {cpu_t::REG_DPYCTL, 0xA000}}));
	bool thrown = false;
	for (int i = 0; i < 10 && !thrown; i++)
	{
		try
		{
			m->run_frame();
		}
		catch (const std::runtime_error &e)
		{
			thrown = true;
			EXPECT_STREQ(e.what(), "Interlaced video configured on the TMS34010 (unsupported)\n");
		}
	}
	ASSERT_TRUE(thrown);
	// After the throw neither the machine nor the main processor is left marked as executing, and
	// reading CMOS, hashing and destroying the machine must still work.
	EXPECT_EQ(m->machine().executing(), nullptr);
	EXPECT_FALSE(m->maincpu()->executing());
	m->nvram();
	m->state_hash();
	m.reset();

	// A new machine built after the failure must boot and run two frames as usual.
	auto next = make(tunit_game::zv);
	next->run_frame();
	next->run_frame();
	EXPECT_EQ(next->frames(), 2u);
}

} // namespace
