// The DCS test sound program, shared by the board's tests and its benchmark.
#pragma once

#include "board/dcs.h"
#include "support/adsp_encoder.h"
#include "support/dcs_rom.h"

namespace dcs_program {

using namespace adsp_asm;
using dcs_rom::boot_bank;

inline constexpr u32 CTRL = 0x3FE0; // control registers in data space
inline constexpr u32 LATCH = 0x3400;
inline constexpr u32 BANK_SELECT = 0x3000;
inline constexpr u32 ROM_WINDOW = 0x2000;

// A sound program: answers commands through IRQ2, plays a square wave from ROM bank 1 through the
// autobuffer and refills it in its IRQ1 handler, counts interval-timer interrupts, and reboots into
// bank 2 on command 0x55.
inline std::vector<u16> sound_program_rom()
{
	dcs_rom::program p;
	const u32 start = 0x20, irq2 = 0x40, irq1 = 0x80, timer = 0xA0, copy = 0xC0;
	p << jump(start);
	p.at(0x04) << jump(irq2);
	p.at(0x10) << jump(irq1);
	p.at(0x18) << jump(timer);

	p.at(start);
	p << load16(AX0, 1) << write_dm(BANK_SELECT, R(AX0)); // samples from bank 1
	p << call(copy);
	p << load(I(0), 0x0800) << load(M(0), 1) << load(L(0), 0x100);
	p << load16(AX0, 0x0002) << write_dm(CTRL + dcs_audio::S1_AUTOBUF_REG, R(AX0));
	p << load16(AX0, 0x0800) << write_dm(CTRL + dcs_audio::SYSCONTROL_REG, R(AX0));
	p << load16(AX0, 999) << write_dm(CTRL + dcs_audio::TIMER_COUNT_REG, R(AX0))
	  << write_dm(CTRL + dcs_audio::TIMER_PERIOD_REG, R(AX0));
	p << load(IMASK, 0x25) << mode(0x20);   // IRQ2, IRQ1 and the timer; timer on
	p << move(TX1, R(AX0));                 // start the output
	const u32 loop = p.here();
	p << jump(loop);

	// Reply to a command with command + 1; 0x55 reboots into bank 2, 0x66 stops the output.
	p.at(irq2);
	p << read_dm(R(AX0), LATCH) << load16(AY0, 0x55) << op(alu(ALU_X_MINUS_Y, X_AX0, Y_AY0));
	p << jump(irq2 + 12, EQ);
	p << load16(AY0, 0x66) << op(alu(ALU_X_MINUS_Y, X_AX0, Y_AY0)) << jump(irq2 + 16, EQ);
	p << load16(AY0, 1) << op(alu(ALU_X_PLUS_Y, X_AX0, Y_AY0)) << write_dm(LATCH, R(AR)) << rti();
	p.at(irq2 + 12);
	p << load16(AX0, 2) << write_dm(BANK_SELECT, R(AX0)) << load16(AX0, 0x0200)
	  << write_dm(CTRL + dcs_audio::SYSCONTROL_REG, R(AX0));
	p.at(irq2 + 16);
	p << load16(AX0, 0) << write_dm(CTRL + dcs_audio::S1_AUTOBUF_REG, R(AX0)) << write_dm(LATCH, R(AX0)) << rti();

	p.at(irq1);
	p << call(copy) << rti();

	p.at(timer);
	p << read_dm(R(AY0), 0x3800) << op(alu(ALU_Y_PLUS_1, X_AX0, Y_AY0)) << write_dm(0x3800, R(AR)) << rti();

	// Copies 0x100 words from the ROM window to the buffer.
	p.at(copy);
	p << load(I(1), ROM_WINDOW) << load(M(1), 1) << load(L(1), 0);
	p << load(I(2), 0x0800) << load(M(2), 1) << load(L(2), 0);
	p << load(CNTR, 0x100) << do_until(copy + 9, CE);
	p << op_dm_read(compute{0}, AX0, 1, 1);
	p << op_dm_write(compute{0}, AX0, 2, 2);
	p << rts();

	dcs_rom::program rebooted;
	rebooted << load16(AX0, 0xBEEF) << write_dm(0x3801, R(AX0)) << write_dm(LATCH, R(AX0)) << jump(3);

	// A square wave of 16 samples: 8 high, 8 low.
	const auto square = dcs_rom::sample_bank([](size_t i) { return u16((i / 8) % 2 ? 0x00FF : 0x0000); });
	return dcs_rom::join({boot_bank(p.words), square, boot_bank(rebooted.words)});
}

} // namespace dcs_program
