#include "board/adpcm_sound.h"
#include "support/adpcm_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace {

using namespace adpcm_program;

// The board on a machine of its own, reset as the T-Unit machine resets it.
struct adpcm_board
{
	running_machine machine;
	audio_mixer mixer;
	adpcm_sound board{machine};

	adpcm_board(const std::vector<u8> &program, const std::vector<u8> &oki0 = {}, const std::vector<u8> &oki1 = {})
	{
		mixer.init(machine, 48000);
		board.start(program, oki0, oki1, mixer);
		board.install_hidden_ram(0xFB9C, 0xFBC6);
		board.reset();
		board.reset_write(1);
		board.reset_write(0);
	}

	void run_for(attotime t) { machine.run_until(machine.m_basetime + t); }
};

std::vector<u8> patterned_program()
{
	std::vector<u8> image(PROGRAM_SIZE);
	for (size_t i = 0; i < image.size(); i++)
		image[i] = u8((i >> 8) ^ i ^ (i >> 16) * 7);
	return image;
}

TEST(adpcm_sound, memory_map)
{
	const std::vector<u8> program = patterned_program();
	std::vector<u8> oki0(0x80000), oki1(0x80000);
	for (size_t i = 0; i < oki0.size(); i++)
	{
		oki0[i] = u8(i * 3 + 1);
		oki1[i] = u8(i * 5 + 2);
	}
	adpcm_board b(program, oki0, oki1);
	adpcm_sound &s = b.board;

	s.cpu_write(0x0000, 0x12);
	s.cpu_write(0x1FFF, 0x34);
	EXPECT_EQ(s.cpu_read(0x0000), 0x12);
	EXPECT_EQ(s.cpu_read(0x1FFF), 0x34);

	s.cpu_write(0x2000, 0x0B); // bank register keeps 3 bits
	EXPECT_EQ(s.m_rombank, 3);
	EXPECT_EQ(s.cpu_read(0x2000), 0xFF);
	EXPECT_EQ(s.cpu_read(0x4000), program[0x18000]);
	EXPECT_EQ(s.cpu_read(0xBFFF), program[0x18000 + 0x7FFF]);
	EXPECT_EQ(s.cpu_read(0xC000), program[0x3C000]);
	EXPECT_EQ(s.cpu_read(0xFFFF), program[0x3FFFF]);
	s.cpu_write(0x4000, 0x00); // ROM
	EXPECT_EQ(s.cpu_read(0x4000), program[0x18000]);

	for (u16 a : {0x2800, 0x3400, 0x3800, 0x3C00, 0x3FFF})
		EXPECT_EQ(s.cpu_read(a), 0xFF) << std::hex << a;
	EXPECT_EQ(s.cpu_read(0x2C00), 0xF0); // OKI6295 status: nothing playing

	// The overlay window reads and writes as RAM; its neighbours are the fixed ROM.
	s.cpu_write(0xFBA0, 0x5A);
	EXPECT_EQ(s.cpu_read(0xFBA0), 0x5A);
	EXPECT_EQ(s.m_hidden[0xFBA0 - 0xFB9C], 0x5A);
	s.cpu_write(0xFB9B, 0x77);
	s.cpu_write(0xFBC7, 0x77);
	EXPECT_EQ(s.cpu_read(0xFB9B), program[fixed(0xFB9B)]);
	EXPECT_EQ(s.cpu_read(0xFBC7), program[fixed(0xFBC7)]);
	EXPECT_EQ(s.cpu_read(0xFB9C), 0x00);

	// Sample ROM banks: the upper half of the chip's space is fixed.
	s.cpu_write(0x3400, 4);
	EXPECT_EQ(s.oki_rom_read(0x00010), oki1[0xE0010 - 0x80000]);
	EXPECT_EQ(s.oki_rom_read(0x20010), oki0[0x60010]);
	s.cpu_write(0x3400, 3);
	EXPECT_EQ(s.oki_rom_read(0x1FFFF), oki0[0x1FFFF]);
	EXPECT_EQ(s.oki_rom_read(0x3FFFF), oki0[0x7FFFF]);
	s.cpu_write(0x3400, 0);
	EXPECT_EQ(s.oki_rom_read(0x00000), oki0[0x40000]);
}

// The CPU reads plain memory without the bus: what it sees must follow the bank register and
// leave the overlay window's page to the overlay.
TEST(adpcm_sound, the_program_sees_the_selected_bank_and_the_overlay)
{
	program_rom rom;
	auto banked = [&rom](int bank, u16 a) -> u8 & { return rom.image[size_t(bank) * 0x8000 + (a - 0x4000)]; };
	banked(5, 0x4000) = 0x51;
	banked(5, 0xBFFF) = 0x5F;
	banked(2, 0x4000) = 0x21;
	banked(0, 0x4000) = 0x01;
	rom.image[fixed(0xFB00)] = 0xB0;
	// A subroutine in bank 2 only: LDA #$3C, STA $0015, RTS.
	const u8 subroutine[] = {0x86, 0x3C, 0xB7, 0x00, 0x15, 0x39};
	std::copy(std::begin(subroutine), std::end(subroutine), &banked(2, 0x4100));

	m6809_program p(CODE);
	p.lds(0x2000).lda_ext(0x4000).sta_ext(0x0016);
	p.lda(5).sta_ext(0x2000).lda_ext(0x4000).sta_ext(0x0010).lda_ext(0xBFFF).sta_ext(0x0011);
	p.lda(2).sta_ext(0x2000).lda_ext(0x4000).sta_ext(0x0012);
	p.lda(0x77).sta_ext(0xFBA0).lda_ext(0xFBA0).sta_ext(0x0013); // the overlay
	p.lda_ext(0xFB00).sta_ext(0x0014);							// ROM beside it, in its page
	p.emit({0xBD, 0x41, 0x00});									// JSR $4100
	p.bra_self();
	rom.place(p);
	rom.vector(0xFFFE, CODE);
	adpcm_board b(rom.image);
	b.run_for(attotime::from_usec(200));

	const adpcm_sound &s = b.board;
	EXPECT_EQ(s.m_ram[0x10], 0x51);
	EXPECT_EQ(s.m_ram[0x11], 0x5F);
	EXPECT_EQ(s.m_ram[0x12], 0x21);
	EXPECT_EQ(s.m_ram[0x13], 0x77);
	EXPECT_EQ(s.m_hidden[0xFBA0 - 0xFB9C], 0x77);
	EXPECT_EQ(s.m_ram[0x14], 0xB0);
	EXPECT_EQ(s.m_ram[0x15], 0x3C);
	EXPECT_EQ(s.m_ram[0x16], 0x01);

	// A board reset selects bank 0 again, for the CPU too: the restarted program reads bank 0
	// before it switches.
	b.board.m_ram[0x16] = 0;
	b.board.reset_write(1);
	b.board.reset_write(0);
	b.run_for(attotime::from_usec(200));
	EXPECT_EQ(s.m_ram[0x16], 0x01);
}

TEST(adpcm_sound, images_are_copied_no_further_than_they_reach)
{
	std::vector<u8> program(0x20000);
	for (size_t i = 0; i < program.size(); i++)
		program[i] = u8(i ^ (i >> 9));
	const std::vector<u8> short_samples(0x100, 0xAB);
	adpcm_board b(program, short_samples, {});
	adpcm_sound &s = b.board;

	// A half-size program ROM appears in banks 0-3 and again in 4-7.
	for (int bank : {1, 5})
	{
		s.cpu_write(0x2000, u8(bank));
		EXPECT_EQ(s.cpu_read(0x4123), program[(bank & 3) * 0x8000 + 0x123]) << bank;
	}
	EXPECT_EQ(s.cpu_read(0xC000), program[0x1C000]);

	adpcm_board tiny(std::vector<u8>(0x100, 0x11));
	tiny.board.cpu_write(0x2000, 0);
	EXPECT_EQ(tiny.board.cpu_read(0x4000), 0x11);
	EXPECT_EQ(tiny.board.cpu_read(0x4100), 0xFF);
	EXPECT_EQ(tiny.board.m_okirom[0x10], 0x00);

	EXPECT_EQ(s.m_okirom[0xFF], 0xAB);
	EXPECT_EQ(s.m_okirom[0x100], 0x00);
	EXPECT_EQ(s.m_okirom[0x80000], 0x00);
}

TEST(adpcm_sound, overlay_window_bounds)
{
	const struct
	{
		const char *name;
		u16 first, last;
		bool on;
	} rows[] = {
		{"the T-Unit window", 0xFB9C, 0xFBC6, true},
		{"256 bytes", 0xF000, 0xF0FF, true},
		{"257 bytes", 0xF000, 0xF100, false},
		{"reversed", 0xF010, 0xF00F, false},
		{"the whole space", 0x0000, 0xFFFF, false},
	};
	for (const auto &r : rows)
	{
		adpcm_board b(std::vector<u8>(PROGRAM_SIZE, 0xEE));
		b.board.install_hidden_ram(r.first, r.last);
		b.board.cpu_write(r.first, 0x42);
		b.board.cpu_write(r.last, 0x43);
		EXPECT_EQ(b.board.cpu_read(r.first) == 0x42 && b.board.cpu_read(r.last) == 0x43, r.on) << r.name;
		EXPECT_EQ(b.board.m_hidden_end != 0, r.on) << r.name;
	}
}

TEST(adpcm_sound, command_latch_sequence)
{
	program_rom rom;
	m6809_program idle(CODE);
	idle.bra_self();
	rom.place(idle);
	rom.vector(0xFFFE, CODE);
	adpcm_board b(rom.image);
	adpcm_sound &s = b.board;

	s.write(0x1AB);
	EXPECT_EQ(s.m_sound_int_state, 0); // latched only at the next scheduling point
	b.run_for(attotime::from_usec(1));
	EXPECT_EQ(s.m_latch, 0xAB);
	EXPECT_EQ(s.m_sound_int_state, 1);
	EXPECT_EQ(s.cpu().input_line_state(0), ASSERT_LINE);

	EXPECT_EQ(s.cpu_read(0x3000), 0xAB);
	EXPECT_EQ(s.cpu().input_line_state(0), CLEAR_LINE);
	EXPECT_EQ(s.cpu_read(0x3000), 0xAB);
	b.run_for(attotime::from_usec(9));
	EXPECT_EQ(s.m_sound_int_state, 1);
	b.run_for(attotime::from_usec(2));
	EXPECT_EQ(s.m_sound_int_state, 0);

	// Bit 9 latches without an interrupt; a second write before the latch replaces the first.
	s.write(0x2CD);
	s.write(0x2CE);
	b.run_for(attotime::from_usec(1));
	EXPECT_EQ(s.m_latch, 0xCE);
	EXPECT_EQ(s.cpu().input_line_state(0), CLEAR_LINE);
	EXPECT_EQ(s.m_sound_int_state, 0);

	// Holding the board in reset drops a command not yet latched.
	s.write(0x155);
	s.reset_write(1);
	b.run_for(attotime::from_usec(5));
	EXPECT_EQ(s.m_latch, 0xCE);
	EXPECT_EQ(s.cpu().input_line_state(0), CLEAR_LINE);
	EXPECT_EQ(s.m_cmds, 4u);
}

TEST(adpcm_sound, program_runs_from_the_reset_vector_and_commands_reach_the_dac)
{
	program_rom rom;
	m6809_program p(CODE);
	p.lds(0x2000).lda(0x5A).sta_ext(0x0100).andcc(0xEF).bra_self();
	const u16 irq = p.here();
	p.lda_ext(0x3000).sta_ext(0x2800).rti();
	rom.place(p);
	rom.vector(0xFFFE, CODE);
	rom.vector(0xFFF8, irq);
	adpcm_board b(rom.image);

	b.run_for(attotime::from_usec(100));
	EXPECT_EQ(b.board.m_ram[0x100], 0x5A);
	EXPECT_FLOAT_EQ(b.board.m_dac.m_level, 0.0f);

	const struct
	{
		u8 command;
		float level;
	} rows[] = {{0x00, -1.0f}, {0xFF, 0.9921875f}, {0x80, 0.0f}, {0xC0, 0.5f}};
	for (const auto &r : rows)
	{
		b.board.write(0x100 | r.command);
		b.run_for(attotime::from_usec(200));
		EXPECT_FLOAT_EQ(b.board.m_dac.m_level, r.level) << int(r.command);
	}
	EXPECT_EQ(b.board.m_dac_writes, 4u);

	// After a reset pulse the program starts over from its vector.
	b.board.m_ram[0x100] = 0;
	b.board.reset_write(1);
	b.run_for(attotime::from_usec(50));
	EXPECT_EQ(b.board.m_ram[0x100], 0);
	b.board.reset_write(0);
	b.run_for(attotime::from_usec(50));
	EXPECT_EQ(b.board.m_ram[0x100], 0x5A);
}

// A FIRQ handler that acknowledges the YM2151 timer and counts its interrupts in RAM.
std::vector<u8> timer_program(bool timer_b, int na_or_nb)
{
	program_rom rom;
	m6809_program p(CODE);
	p.lds(0x2000);
	if (timer_b)
		p.ym(0x12, u8(na_or_nb)).ym(0x14, 0x0A); // LOAD B | IRQEN B
	else
		p.ym(0x10, u8(na_or_nb >> 2)).ym(0x11, u8(na_or_nb & 3)).ym(0x14, 0x05); // LOAD A | IRQEN A
	p.andcc(0xBF).bra_self();
	const u16 firq = p.here();
	p.psha().ym(0x14, timer_b ? 0x2A : 0x15).inc_ext(0x0010).pula().rti();
	rom.place(p);
	rom.vector(0xFFFE, CODE);
	rom.vector(0xFFF6, firq);
	return rom.image;
}

TEST(adpcm_sound, ym2151_timers_drive_firq_at_their_rate)
{
	const struct
	{
		const char *name;
		bool timer_b;
		int n;
		double clocks;
	} rows[] = {
		{"timer A, NA 465", false, 465, 64.0 * (1024 - 465)},
		{"timer A, NA 1000", false, 1000, 64.0 * (1024 - 1000)},
		{"timer B, NB 200", true, 200, 1024.0 * (256 - 200)},
	};
	for (const auto &r : rows)
	{
		adpcm_board b(timer_program(r.timer_b, r.n));
		// The count in RAM is 8 bits: sample it often enough to follow it across wraps.
		int total = 0, last = 0;
		for (int step = 0; step < 1000; step++)
		{
			b.run_for(attotime::from_msec(1));
			const int now = b.board.m_ram[0x10];
			total += (now - last + 256) & 0xFF;
			last = now;
		}
		const double want = adpcm_sound::YM_CLOCK / r.clocks;
		EXPECT_NEAR(total, want, 1.5) << r.name;
	}
}

TEST(adpcm_sound, oki_phrase_started_by_the_program_plays_for_its_length)
{
	// Phrase 1 at chip address 0x400-0x4FF: 512 nibbles at 1 MHz / 132, 67.58 ms.
	std::vector<u8> oki0(0x80000, 0x00);
	const size_t table = 0x40000; // bank 0 shows the first image from 0x40000
	const u8 entry[] = {0x00, 0x04, 0x00, 0x00, 0x04, 0xFF};
	std::copy(std::begin(entry), std::end(entry), oki0.begin() + table + 8);
	for (size_t i = 0x400; i <= 0x4FF; i++)
		oki0[table + i] = 0x77;

	program_rom rom;
	m6809_program p(CODE);
	p.lds(0x2000).lda(0x81).sta_ext(0x2C00).lda(0x10).sta_ext(0x2C00).bra_self();
	rom.place(p);
	rom.vector(0xFFFE, CODE);
	adpcm_board b(rom.image, oki0);

	b.run_for(attotime::from_msec(1));
	EXPECT_EQ(b.board.m_oki.read(), 0xF1);
	b.run_for(attotime::from_msec(66));
	EXPECT_EQ(b.board.m_oki.read(), 0xF1);
	b.run_for(attotime::from_msec(2));
	EXPECT_EQ(b.board.m_oki.read(), 0xF0);
	EXPECT_EQ(b.board.m_oki_cmds, 2u);

	std::vector<float> out;
	b.mixer.render(out);
	EXPECT_EQ(out.size(), size_t(48000 * 0.069));
	bool sounded = false;
	for (float v : out)
		sounded |= v != 0.0f;
	EXPECT_TRUE(sounded);
}

TEST(adpcm_sound, board_reset_stops_voices_and_keeps_banks_latch_and_ram)
{
	std::vector<u8> oki0(0x80000, 0x00);
	const u8 entry[] = {0x00, 0x04, 0x00, 0x00, 0x7F, 0xFF};
	std::copy(std::begin(entry), std::end(entry), oki0.begin() + 0x40008);
	program_rom rom;
	m6809_program idle(CODE);
	idle.bra_self();
	rom.place(idle);
	rom.vector(0xFFFE, CODE);
	adpcm_board b(rom.image, oki0);
	adpcm_sound &s = b.board;

	s.cpu_write(0x2C00, 0x81);
	s.cpu_write(0x2C00, 0x10);
	s.cpu_write(0x2000, 5);
	s.cpu_write(0x3400, 6);
	s.cpu_write(0x0042, 0x99);
	s.write(0x123);
	b.run_for(attotime::from_usec(5));
	EXPECT_EQ(s.cpu_read(0x2C00), 0xF1);

	s.reset();
	EXPECT_EQ(s.cpu_read(0x2C00), 0xF0);
	EXPECT_EQ(s.m_rombank, 5);
	EXPECT_EQ(s.m_okibank, 6);
	EXPECT_EQ(s.m_latch, 0x23);
	EXPECT_EQ(s.m_ram[0x42], 0x99);
	EXPECT_EQ(s.m_sound_int_state, 0);
	EXPECT_EQ(s.cpu().input_line_state(0), CLEAR_LINE);

	s.reset_write(1); // the reset line, by contrast, returns the program bank to 0
	EXPECT_EQ(s.m_rombank, 0);
}

// Exposes the rendered samples.
struct ym2151_probe : ym2151_source
{
	using ym2151_source::m_buf;
};

TEST(ym2151_source, csm_key_on_renders_the_samples_before_it)
{
	running_machine machine;
	ym2151_probe ym;
	ym.start(machine, adpcm_sound::YM_CLOCK, 1.0f);
	ASSERT_EQ(ym.rate(), 55930.0);
	auto reg = [&](u8 r, u8 v) {
		ym.write(0, r);
		ym.write(1, v);
	};
	// A loud carrier on channel 0, never keyed by the program: only CSM keys it.
	reg(0x20, 0xC7); // both outputs, algorithm 7
	reg(0x28, 0x4A);
	for (u8 slot = 0; slot < 4; slot++)
	{
		reg(u8(0x40 + slot * 8), 0x01); // MUL 1
		reg(u8(0x60 + slot * 8), 0x00); // loudest
		reg(u8(0x80 + slot * 8), 0x1F); // fastest attack
		reg(u8(0xE0 + slot * 8), 0x00); // slowest release
	}
	reg(0x10, 0x00);
	reg(0x11, 0x00);
	reg(0x14, 0x81); // CSM | LOAD A: expires after 64 x 1024 clocks
	machine.run_until(attotime::from_msec(25));
	ym.update();

	const double expiry = 64.0 * 1024 / adpcm_sound::YM_CLOCK;
	const size_t before = size_t(expiry * 55930.0) - 1;
	ASSERT_GT(ym.m_buf.size(), before + 200);
	for (size_t i = 0; i < before; i++)
		ASSERT_EQ(ym.m_buf[i], 0.0f) << "sound before the key-on, sample " << i;
	bool sounded = false;
	for (size_t i = before; i < ym.m_buf.size(); i++)
		sounded |= ym.m_buf[i] != 0.0f;
	EXPECT_TRUE(sounded);
}

} // namespace
