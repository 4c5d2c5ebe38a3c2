// Construction and reset, program flow, stacks, DO loops, DAG addressing, banks, hooks and boot.
#include "support/adsp_bus.h"
#include "support/adsp_encoder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace adsp_asm;
using dev = adsp21xx_device;

// A rig built with false, before any reset pulse, already shows the reset SSTAT of 0x55 and no
// watched loop end.
TEST(adsp_core, is_constructed_in_its_reset_state)
{
	adsp_rig rig(false);
	EXPECT_EQ(rig.cpu.sstat(), 0x55u);
	EXPECT_EQ(rig.cpu.loop_end_address(), dev::NO_LOOP);

	// A first fetch at 0 with AZ set must not be taken for the end of an EQ loop.
	rig.cpu.write_reg(3, 0, dev::ZFLAG);
	rig.load(0, {load(R(AX0), 1), load(R(AX1), 2)});
	rig.run_cycles(2);
	// Both loads ran in two cycles and nothing was pushed, so the fetch at 0 did not act as a loop
	// end.
	EXPECT_EQ(rig.cpu.pc(), 2u);
	EXPECT_EQ(rig.cpu.core().ax1.u, 2);
	EXPECT_EQ(rig.cpu.pc_stack_depth(), 0);
}

TEST(adsp_core, pc_wraps_to_14_bits)
{
	adsp_rig rig;
	rig.load(0x3FFE, {jump(0x3FFF), load(R(AX0), 7)});
	rig.load(0, {load(R(AX1), 9), jump(0x3FFE)});
	// Four cycles run the AX1 load, the jump to 0x3FFE, the jump to 0x3FFF and the AX0 load there,
	// after which the PC is 0 rather than 0x4000.
	rig.run_cycles(4);
	EXPECT_EQ(rig.cpu.pc(), 0u);
	EXPECT_EQ(rig.cpu.core().ax0.u, 7);
	rig.run_cycles(1);
	EXPECT_EQ(rig.cpu.pc(), 1u);
	// With the wrap, no program fetch left the bus's range.
	EXPECT_EQ(rig.pbus.m_bad_addresses, 0);
}

TEST(adsp_core, start_needs_both_buses)
{
	running_machine machine;
	adsp2105_cpu cpu(machine_config{}, "dcs", nullptr, 10'000'000);
	machine.add_cpu(cpu);
	// The CPU joins a machine with no buses attached, so start throws.
	EXPECT_THROW(cpu.start(), std::runtime_error);
}

TEST(adsp_core, reset_survivors)
{
	adsp_rig rig;
	std::vector<int> timer;
	rig.cpu.m_timer_fired_cb.bind().set([&](int state) { timer.push_back(state); });
	dev &cpu = rig.cpu;
	// Sets primary AX0, I3, CNTR, ICNTL and PX, switches bank and enables the timer in one mode
	// instruction, writes 0x777 to the alternate AX0, clears IMASK and calls 0x20 so that the PC
	// stack holds an entry.
	rig.load(0, {load(R(AX0), 0x123), load(I(3), 0x456), load(CNTR, 9), load(ICNTL, 0x04), load(PX, 0x5A),
		mode(dev::MSTAT_BANK | dev::MSTAT_TIMER), load(R(AX0), 0x777), load(IMASK, 0), call(0x20)});
	rig.run_cycles(9);
	cpu.write_reg(3, 0, 0x21);
	// ASTAT and a latched IRQ2 are put in place just before the reset, so both can be checked
	// after it.
	cpu.set_input_line(ADSP2105_IRQ2, ASSERT_LINE);
	ASSERT_TRUE(cpu.irq_latched(ADSP2105_IRQ2));
	ASSERT_EQ(cpu.pc(), 0x20u);

	rig.pulse_reset();
	EXPECT_EQ(cpu.core().ax0.u, 0x123); // the primary bank is back
	EXPECT_EQ(cpu.alt_core().ax0.u, 0x777);
	EXPECT_EQ(cpu.read_reg(1, 3), 0x456u);
	EXPECT_EQ(cpu.pc(), 0u);
	EXPECT_EQ(cpu.sstat(), 0x55u);
	EXPECT_EQ(cpu.mstat(), 0u);
	EXPECT_EQ(cpu.imask(), 0u);
	EXPECT_EQ(cpu.pc_stack_depth(), 0);
	EXPECT_FALSE(cpu.irq_latched(ADSP2105_IRQ2));
	EXPECT_EQ(cpu.icntl(), 0x04u);
	EXPECT_EQ(cpu.astat(), 0x21u);
	EXPECT_EQ(cpu.px(), 0x5Au);
	// The 1 comes from the mode instruction enabling the timer, the 0 from the reset clearing it.
	EXPECT_EQ(timer, (std::vector<int>{1, 0}));
	EXPECT_EQ(cpu.cntr(), 9u);
}

TEST(adsp_core, register_write_rules)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	// Each write tests a width rule: MR2 and SE take 8 bits sign-extended, SB 5 bits
	// sign-extended, IMASK six bits, M registers 14 bits sign-extended and L registers 14 bits.
	rig.load(0, {load16(MR1, 0x8000), load16(SE, 0x00F0), load16(MR2, 0x0080), load(SB, 0x10), load(IMASK, -1),
		load(M(2), -1), load(M(6), 0x1FFF), load(L(5), 0x3FFF), load({1, 12}, 5)});
	rig.run_cycles(9);
	EXPECT_EQ(cpu.core().mr.mr2.u, 0xFF80); // written after MR1: 8 bits, sign-extended
	EXPECT_EQ(cpu.core().se.u, 0xFFF0);
	EXPECT_EQ(cpu.core().sb.u, 0xFFF0);
	EXPECT_EQ(cpu.imask(), 0x3Fu);
	EXPECT_EQ(s32(cpu.read_reg(1, 6)), -1);
	EXPECT_EQ(s32(cpu.read_reg(2, 6)), 0x1FFF);
	EXPECT_EQ(cpu.read_reg(2, 9), 0x3FFFu);
	EXPECT_EQ(cpu.read_reg(1, 12), 0u); // an invalid code stores nothing and reads L0
	// A load to MR1 sign-extends into MR2: 0x8000 sets MR2 to 0xFFFF, and the later 0x7FFF clears
	// it.
	rig.load(9, {load16(MR2, 0), load16(MR1, 0x8000), load16(MR1, 0x7FFF), load(MSTAT, -1)});
	// Resumes at 9 and runs the MR2 clear and the MR1 load of 0x8000.
	rig.run_cycles(2);
	EXPECT_EQ(cpu.core().mr.mr2.u, 0xFFFF);
	rig.run_cycles(2);
	EXPECT_EQ(cpu.alt_core().mr.mr2.u, 0x0000); // MSTAT bit 0 has switched banks
	// MSTAT keeps seven bits of the -1 written to it.
	EXPECT_EQ(cpu.mstat(), 0x7Fu);
}

TEST(adsp_core, status_group_reads)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	// RX reads go through this hook, which returns 0x100 plus the port number.
	cpu.m_sport_rx_cb.bind().set([](offs_t port, u32) { return 0x100u + port; });
	// On reading back, SB is sign-extended, ICNTL keeps five bits (0x3F reads 0x1F), PX reads its
	// low eight bits, and TOPPCSTACK reads the top entry and pops it.
	rig.load(0, {load(SB, -3), load(ICNTL, 0x3F), load(PX, 0x1A5), load(TOPPCSTACK, 0x77), move(R(AX0), SB), move(R(AX1), RX0),
		move(R(AY0), RX1), move(R(AY1), TX1), move(R(MX0), TOPPCSTACK), move(R(MX1), ICNTL), move(R(MY0), PX), move(R(MY1), IFC)});
	rig.run_cycles(12);
	EXPECT_EQ(cpu.core().ax0.u, 0xFFFD);
	EXPECT_EQ(cpu.core().ax1.u, 0x100);
	EXPECT_EQ(cpu.core().ay0.u, 0x101);
	EXPECT_EQ(cpu.core().ay1.u, 0); // write-only registers read 0
	EXPECT_EQ(cpu.core().mx0.u, 0x77); // and the stack was popped
	EXPECT_EQ(cpu.pc_stack_depth(), 0);
	EXPECT_EQ(cpu.core().mx1.u, 0x1F);
	EXPECT_EQ(cpu.core().my0.u, 0xA5);
	EXPECT_EQ(cpu.core().my1.u, 0);
}

TEST(adsp_core, bank_swap_round_trip)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	// AX0 and SE are written once in each bank; the final MSTAT 0 returns to the primary bank,
	// whose values core() then shows.
	rig.load(0, {load(R(AX0), 1), load(R(SE), 3), load(MSTAT, 1), load(R(AX0), 2), load(R(SE), 4), load(MSTAT, 0)});
	rig.run_cycles(6);
	EXPECT_EQ(cpu.core().ax0.u, 1);
	EXPECT_EQ(cpu.core().se.u, 3);
	EXPECT_EQ(cpu.alt_core().ax0.u, 2);
	EXPECT_EQ(cpu.alt_core().se.u, 4);
}

TEST(adsp_core, conditional_jumps_and_calls)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	// ALU_Y of AY0 = 0 sets AZ, so JUMP NE falls through and JUMP EQ goes to 0x20; the call pushes
	// 0x21, RTS NE is not taken, and the plain RTS returns there on the seventh cycle.
	rig.load(0, {load(R(AY0), 0), op(alu(ALU_Y, X_AX0, Y_AY0)), jump(0x10, NE), jump(0x20, EQ)});
	rig.load(0x20, {call(0x30)});
	rig.load(0x30, {rts(NE), rts()});
	rig.run_cycles(7);
	EXPECT_EQ(cpu.pc(), 0x21u);
	EXPECT_EQ(cpu.pc_stack_depth(), 0);

	// FLAG_IN stays low: the "set" form never jumps, the "clear" form always does.
	rig.load(0x21, {flag_in_jump(0x1234, true, false), flag_in_jump(0x2345, false, true)});
	rig.run_cycles(2);
	EXPECT_EQ(cpu.pc(), 0x2345u);
	// Group 3 register 15 reads the top of the PC stack, expected here to hold 0x23.
	EXPECT_EQ(cpu.read_reg(3, 15), 0x23u);

	// indirect jump through I5
	rig.load(0x2345, {load(I(5), 0x100), jump_i(1)});
	rig.run_cycles(2);
	EXPECT_EQ(cpu.pc(), 0x100u);
}

TEST(adsp_core, not_ce_counts_down_even_when_false)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	// Each CNTR load pushes the previous counter, so after the expiring jump pops once, the stack
	// holds one entry and CNTR is back at 7.
	rig.load(0, {load(CNTR, 7), load(CNTR, 2), jump(0x10, CE)});
	rig.load(0x10, {jump(0x20, CE)});
	rig.run_cycles(4);
	EXPECT_EQ(cpu.pc(), 0x11u); // 2 -> 1 jumps, 1 -> 0 pops and falls through
	EXPECT_EQ(cpu.cntr(), 7u);
	EXPECT_EQ(cpu.cntr_stack_depth(), 1);
}

TEST(adsp_core, flag_outputs)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	rig.load(0, {flags(3, 1, 0, 3), flags(1, 1, 3, 2), flags(3, 3, 3, 3, EQ)});
	rig.run_cycles(3);
	EXPECT_EQ(cpu.flag_out(), 0u);
	EXPECT_EQ(cpu.fl(0), 0u);
	EXPECT_EQ(cpu.fl(1), 1u);
	EXPECT_EQ(cpu.fl(2), 0u);
}

// DO UNTIL CE: the body runs CNTR times, and at least once.
TEST(adsp_core, do_until_ce_counts)
{
	const struct
	{
		int cntr;
		int runs;
	} cases[] = {{0, 1}, {1, 1}, {3, 3}, {5, 5}};
	for (const auto &k : cases)
	{
		SCOPED_TRACE(k.cntr);
		adsp_rig rig;
		dev &cpu = rig.cpu;
		// CNTR 100 is pushed beneath the loop's count, and each pass adds 2 to AF; afterwards the
		// counter must be back at 100 with every stack empty, and a count of 0 still runs the body
		// once.
		rig.load(0, {load(CNTR, 100), load(CNTR, k.cntr), do_until(4, CE), op(alu(ALU_Y_PLUS_1, X_AX0, Y_AF), ALWAYS, true),
			op(alu(ALU_Y_PLUS_1, X_AX0, Y_AF), ALWAYS, true), jump(5)});
		rig.run_cycles(40);
		EXPECT_EQ(cpu.core().af.u, 2 * k.runs);
		EXPECT_EQ(cpu.cntr(), 100u);
		EXPECT_EQ(cpu.loop_stack_depth(), 0);
		EXPECT_EQ(cpu.pc_stack_depth(), 0);
		EXPECT_EQ(cpu.loop_end_address(), dev::NO_LOOP);
		EXPECT_EQ(cpu.sstat() & (dev::LOOP_EMPTY | dev::PC_EMPTY), dev::LOOP_EMPTY | dev::PC_EMPTY);
	}
}

// Any other condition is looked at when the last instruction is fetched, before it runs.
TEST(adsp_core, do_until_condition_at_fetch)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	// AY0 counts down through AR on each pass, Y-1 into AR and AR moved back; the loop must end
	// with AY0 at 0 and the PC on the self-jump at 4.
	rig.load(0, {load(R(AY0), 3), do_until(3, NE), op(alu(ALU_Y_MINUS_1, X_AX0, Y_AY0)), move(R(AY0), R(AR)), jump(4)});
	rig.run_cycles(30);
	EXPECT_EQ(cpu.core().ay0.u, 0);
	EXPECT_EQ(cpu.pc(), 4u);
	EXPECT_EQ(cpu.loop_stack_depth(), 0);
}

TEST(adsp_core, nested_loops)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	// An outer count of 3 holds an inner count of 4 whose body adds 1 to AF, giving 12; the inner
	// loop's last instruction writes AY1+1 into AR without touching AF.
	rig.load(0, {load(CNTR, 3), do_until(5, CE), load(CNTR, 4), do_until(4, CE), op(alu(ALU_Y_PLUS_1, X_AX0, Y_AF), ALWAYS, true),
		op(alu(ALU_Y_PLUS_1, X_AX0, Y_AY1), ALWAYS, false), jump(6)});
	rig.load(5, {op_move(alu(ALU_Y_PLUS_1, X_AX0, Y_AY1), AY1, AR)});
	rig.run_cycles(100);
	EXPECT_EQ(cpu.core().af.u, 12);
	EXPECT_EQ(cpu.core().ar.u, 2);
	EXPECT_EQ(cpu.core().ay1.u, 1); // the move carries the AR from before the last increment
	EXPECT_EQ(cpu.pc(), 6u);
	// An SSTAT of 0x55 matches the reset value, so every stack is empty again.
	EXPECT_EQ(cpu.sstat(), 0x55u);
}

TEST(adsp_core, pc_stack_limit)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	// 17 nested calls from 0x100, 0x101, ...: the 17th return address is dropped
	for (u32 n = 0; n < 17; ++n)
		rig.pbus[0x100 + n] = call(0x101 + n);
	// The jump enters calls at 0x100 through 0x110, each calling the next address.
	rig.load(0, {jump(0x100)});
	rig.load(0x111, {rts()});
	// Nineteen cycles run the jump, the 17 calls and the RTS at 0x111.
	rig.run_cycles(19);
	EXPECT_EQ(cpu.sstat() & dev::PC_OVER, dev::PC_OVER);
	EXPECT_EQ(cpu.pc(), 0x110u); // the sixteenth entry
	// Sixteen entries fit, so the RTS pops 0x110 and leaves 15.
	EXPECT_EQ(cpu.pc_stack_depth(), 15);

	// popping past empty reads entry 0 and keeps the count at 0
	rig.load(0x110, {stack(POP_PC)});
	for (int n = 0; n < 17; ++n)
		rig.run_cycles(1), rig.pbus[cpu.pc()] = stack(POP_PC);
	EXPECT_EQ(cpu.pc_stack_depth(), 0);
	EXPECT_EQ(cpu.sstat() & (dev::PC_EMPTY | dev::PC_OVER), dev::PC_EMPTY | dev::PC_OVER);
	// With the count at 0, the top of the stack reads entry 0, the first return address, 0x101.
	EXPECT_EQ(cpu.read_reg(3, 15), 0x101u);
}

TEST(adsp_core, status_stack_limit)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	std::vector<u32> prog;
	// Five rounds each set ASTAT and IMASK to n and push the status; with four entries, the fifth
	// push is dropped.
	for (int n = 1; n <= 5; ++n)
	{
		prog.push_back(load(ASTAT, n));
		prog.push_back(load(IMASK, n));
		prog.push_back(stack(PUSH_STS));
	}
	for (size_t n = 0; n < prog.size(); ++n)
		rig.pbus[u32(n)] = prog[n];
	rig.pbus[15] = load(TOPPCSTACK, 0x40); // a return address for the RTI
	rig.pbus[16] = rti();
	rig.run_cycles(15);
	EXPECT_EQ(cpu.sstat() & dev::STATUS_OVER, dev::STATUS_OVER);
	EXPECT_EQ(cpu.stat_stack_depth(), 4);
	// Two more cycles run the TOPPCSTACK load at 15 and the RTI at 16, which pops the fourth push
	// (ASTAT and IMASK at 4) and returns to 0x40.
	rig.run_cycles(2);
	EXPECT_EQ(cpu.pc(), 0x40u);
	EXPECT_EQ(cpu.astat(), 4u);
	EXPECT_EQ(cpu.imask(), 4u);
	EXPECT_EQ(cpu.stat_stack_depth(), 3);
}

TEST(adsp_core, counter_and_loop_stack_limits)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	// Each load pushes the old counter, so six loads exceed the four entries and set COUNT_OVER.
	rig.load(0, {load(CNTR, 1), load(CNTR, 2), load(CNTR, 3), load(CNTR, 4), load(CNTR, 5), load(CNTR, 6)});
	rig.run_cycles(6);
	EXPECT_EQ(cpu.sstat() & dev::COUNT_OVER, dev::COUNT_OVER);
	EXPECT_EQ(cpu.cntr_stack_depth(), 4);

	// four loops ending far away, then a fifth: its end is not watched but its start is pushed
	rig.load(6, {do_until(0x200, ALWAYS), do_until(0x201, ALWAYS), do_until(0x202, ALWAYS), do_until(0x203, ALWAYS),
		do_until(0x00C, ALWAYS), nop(), nop()});
	// Seven cycles run the five DO UNTILs and two NOPs; each DO UNTIL pushes its start on the PC
	// stack, five in all.
	rig.run_cycles(7);
	EXPECT_EQ(cpu.sstat() & dev::LOOP_OVER, dev::LOOP_OVER);
	EXPECT_EQ(cpu.loop_stack_depth(), 4);
	EXPECT_EQ(cpu.loop_end_address(), 0x203u);
	EXPECT_EQ(cpu.pc_stack_depth(), 5);
	EXPECT_EQ(cpu.pc(), 13u); // 0x00C did not loop

	// popping the counter stack restores the pushed values in turn; the overflowed 4 and 5 are gone
	rig.load(13, {stack(POP_CNTR), stack(POP_CNTR | POP_LOOP)});
	rig.run_cycles(1);
	EXPECT_EQ(cpu.cntr(), 3u);
	rig.run_cycles(1);
	EXPECT_EQ(cpu.cntr(), 2u);
	EXPECT_EQ(cpu.loop_end_address(), 0x202u);
}

// OWRCNTR replaces the counter without a push, so the one counter entry comes from the CNTR load;
// writing TOPPCSTACK pushes 0x1234.
TEST(adsp_core, ifc_and_owrcntr_and_pc_stack_push)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	rig.load(0, {load(CNTR, 5), load(OWRCNTR, 9), load(TOPPCSTACK, 0x1234)});
	rig.run_cycles(3);
	EXPECT_EQ(cpu.cntr(), 9u);
	EXPECT_EQ(cpu.cntr_stack_depth(), 1);
	EXPECT_EQ(cpu.pc_stack_depth(), 1);
	EXPECT_EQ(cpu.read_reg(3, 15), 0x1234u);
}

TEST(adsp_core, dag_circular_buffer)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	rig.dbus[0x104] = 0xAAAA;
	// L1 = 5 with I1 = 0x101 gives base 0x100 and a buffer of 0x100-0x104; three +1 modifies bring
	// I1 to 0x104.
	rig.load(0, {load(L(1), 5), load(I(1), 0x101), load(M(1), 1), modify(1, 1), modify(1, 1), modify(1, 1)});
	rig.run_cycles(6);
	EXPECT_EQ(cpu.dag_base(1), 0x100u);
	EXPECT_EQ(cpu.read_reg(1, 1), 0x104u);
	// The read at 0x104 post-modifies to 0x105, past the buffer, which wraps to 0x100.
	rig.load(6, {op_dm_read(alu(ALU_Y, X_AX0, Y_AY0), AX1, 1, 1)});
	rig.run_cycles(1);
	EXPECT_EQ(cpu.core().ax1.u, 0xAAAA);
	EXPECT_EQ(cpu.read_reg(1, 1), 0x100u);

	// a negative step below the base wraps to the top
	rig.load(7, {load(M(2), -1), modify(1, 2), modify(1, 2)});
	// From 0x100, -1 wraps to 0x104, then goes to 0x103.
	rig.run_cycles(3);
	EXPECT_EQ(cpu.read_reg(1, 1), 0x103u);

	// L = 0 is plain 14-bit arithmetic
	rig.load(10, {load(I(6), 0x3FFF), load(M(4), 2), modify(6, 4)});
	rig.run_cycles(3);
	// 0x3FFF + 2 wraps in 14 bits to 1; read_reg(2, 2) is I6.
	EXPECT_EQ(cpu.read_reg(2, 2), 0x0001u);
}

TEST(adsp_core, dag_base_follows_the_length)
{
	struct
	{
		u32 l, i, base;
	} cases[] = {{0, 0x1234, 0x1234}, {1, 0x1234, 0x1234}, {2, 0x1235, 0x1234}, {3, 0x1237, 0x1234}, {8, 0x123F, 0x1238},
		{9, 0x123F, 0x1230}, {4097, 0x3FFF, 0x2000}, {8192, 0x3FFF, 0x2000}, {8193, 0x3FFF, 0}, {0x3FFF, 0x3FFF, 0}};
	for (const auto &k : cases)
	{
		adsp_rig rig;
		rig.cpu.write_reg(1, 8, k.l);
		rig.cpu.write_reg(1, 0, k.i);
		EXPECT_EQ(rig.cpu.dag_base(0), k.base) << "L " << k.l;
	}
}

TEST(adsp_core, bit_reversal_is_dag1_data_only)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	rig.dbus[0x2000] = 0x1111;
	rig.dbus[0x0001] = 0x2222;
	rig.pbus[0x0001] = 0x333344;
	// Under MSTAT_REVERSE, I0 = 1 in DAG1 addresses 0x2000, its 14 bits reversed, while I4 = 1 in
	// DAG2 addresses 1 for both data and program reads; the program read takes the upper 16 bits
	// of 0x333344, and the writes follow the same rule.
	rig.load(0x100, {mode(dev::MSTAT_REVERSE), load(I(0), 1), load(I(4), 1), op_dm_read(alu(ALU_Y, X_AX0, Y_AY0), AX0, 0, 0),
		op_dm_read(alu(ALU_Y, X_AX0, Y_AY0), AX1, 4, 4), op_pm_read(alu(ALU_Y, X_AX0, Y_AY0), AY0, 4, 4),
		write_dm_imm(0x5555, 0, 0), write_dm_imm(0x6666, 4, 4)});
	rig.load(0, {jump(0x100)});
	rig.run_cycles(9);
	EXPECT_EQ(cpu.core().ax0.u, 0x1111);
	EXPECT_EQ(cpu.core().ax1.u, 0x2222);
	EXPECT_EQ(cpu.core().ay0.u, 0x3333);
	EXPECT_EQ(rig.dbus[0x2000], 0x5555u);
	EXPECT_EQ(rig.dbus[0x0001], 0x6666u);
}

TEST(adsp_core, direct_memory_and_register_moves)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	rig.dbus[0x3ABC] = 0x8123;
	// DM into AX0 keeps 16 bits, DM into I5 keeps 14 (0x0123), and AX0 into M1 sign-extends from
	// 14 bits; M1 is stored back as that value's low 16 bits, SSTAT stores 0x55, and I5 into SR1
	// gives 0x0123.
	rig.load(0, {read_dm(R(AX0), 0x3ABC), read_dm(I(5), 0x3ABC), move(M(1), R(AX0)), write_dm(0x10, M(1)), write_dm(0x11, SSTAT),
		move(R(SR1), I(5))});
	rig.run_cycles(6);
	EXPECT_EQ(cpu.core().ax0.u, 0x8123);
	EXPECT_EQ(cpu.read_reg(2, 1), 0x0123u);
	EXPECT_EQ(s32(cpu.read_reg(1, 5)), s32(util::sext(0x8123u, 14)));
	EXPECT_EQ(rig.dbus[0x10], u32(util::sext(0x8123u, 14)) & 0xFFFF);
	EXPECT_EQ(rig.dbus[0x11], 0x55u);
	EXPECT_EQ(cpu.core().sr.sr1.u, 0x0123);
}

TEST(adsp_core, idle_charges_one_extra_cycle_and_waits)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	// IMASK 0x20 enables the interrupt raised later; the IDLE at 1 holds the PC at 2, and ten
	// cycles are expected to count as 11.
	rig.load(0, {load(IMASK, 0x20), idle(), load(R(AX0), 5)});
	rig.load(4, {rti()});
	rig.run_cycles(10);
	EXPECT_EQ(cpu.total_cycles(), 11u);
	EXPECT_TRUE(cpu.idle());
	EXPECT_EQ(cpu.pc(), 2u);
	rig.run_cycles(500);
	EXPECT_EQ(cpu.pc(), 2u);
	EXPECT_EQ(cpu.total_cycles(), 510u);

	// an interrupt wakes it; RTI returns after the IDLE
	cpu.set_input_line(ADSP2105_IRQ2, ASSERT_LINE);
	cpu.set_input_line(ADSP2105_IRQ2, CLEAR_LINE);
	cpu.write_reg(3, 4, 0x04); // IRQ2 edge-sensitive: the latch counts, and is taken at once
	EXPECT_EQ(cpu.pc(), 4u);
	// Two cycles run the RTI at 4 and then the AX0 load at 2, leaving the PC at 3.
	rig.run_cycles(2);
	EXPECT_FALSE(cpu.idle());
	EXPECT_EQ(cpu.core().ax0.u, 5);
	EXPECT_EQ(cpu.pc(), 3u);
}

TEST(adsp_core, jump_to_self_ends_the_slice)
{
	struct
	{
		const char *name;
		u32 word;
		u64 cycles;
	} cases[] = {
		{"direct jump", jump(0x10), 101},
		{"untaken jump", jump(0x10, EQ), 100},
		{"indirect jump", jump_i(0), 100},
	};
	for (const auto &k : cases)
	{
		SCOPED_TRACE(k.name);
		adsp_rig rig;
		// Every case starts at 0x10 with I4 = 0x10, so the indirect jump also targets itself; a
		// 100-cycle run then counts 101 cycles for the direct self-jump and exactly 100 for the
		// others.
		rig.load(0, {load(I(4), 0x10), jump(0x10)});
		rig.load(0x10, {k.word});
		rig.run_cycles(2);
		rig.run_cycles(100);
		EXPECT_EQ(rig.cpu.total_cycles(), 2 + k.cycles);
	}
}

TEST(adsp_core, timer_hook_follows_the_enable_bit)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	std::vector<int> calls;
	cpu.m_timer_fired_cb.bind().set([&](int state) { calls.push_back(state); });
	// Calls come only when the timer enable changes: the second mode set and MSTAT 0x21 leave it
	// on, MSTAT 0 turns it off, POP_STS brings it back, and the final mode instruction clears it.
	rig.load(0, {mode(dev::MSTAT_TIMER), mode(dev::MSTAT_TIMER), load(MSTAT, 0x21), stack(PUSH_STS), load(MSTAT, 0),
		stack(POP_STS), mode(0, dev::MSTAT_TIMER)});
	rig.run_cycles(7);
	EXPECT_EQ(calls, (std::vector<int>{1, 0, 1, 0}));
}

// The transmit hook may reset the core or move its registers; the loop must see it at once.
TEST(adsp_core, hooks_change_state_inside_an_instruction)
{
	adsp_rig rig;
	dev &cpu = rig.cpu;
	std::vector<u32> sent;
	// The first transmit pulses reset, so the program reruns from 0 and sends the same word again;
	// the second call moves I2 to 0x2345, which the next instruction sends on port 0.
	cpu.m_sport_tx_cb.bind().set([&](offs_t port, u32 data, u32 mask) {
		sent.push_back(port);
		sent.push_back(data);
		sent.push_back(mask);
		if (sent.size() == 3)
			rig.pulse_reset();
		else
			rig.cpu.set_i(2, 0x2345);
	});
	rig.load(0, {load(R(AX0), -2), jump(0x10)});
	rig.load(0x10, {move(TX1, R(AX0)), move(TX0, I(2)), jump(0x12)});
	rig.run_cycles(50);
	// AX0 = -2 arrives sign-extended to 32 bits with a 16-bit mask.
	EXPECT_EQ(sent, (std::vector<u32>{1, 0xFFFFFFFE, 0xFFFF, 1, 0xFFFFFFFE, 0xFFFF, 0, 0x2345, 0xFFFF}));
	EXPECT_EQ(cpu.pc(), 0x12u);
}

TEST(adsp_core, boot_page_counts)
{
	const struct
	{
		u8 pages;
		size_t dst_size;
		size_t loaded;
	} cases[] = {{0x00, 1024, 8}, {0x03, 1024, 32}, {0x7F, 1024, 1024}, {0xFF, 1024, 1024}, {0x03, 20, 20}};
	for (const auto &k : cases)
	{
		SCOPED_TRACE(int(k.pages));
		// Source bytes follow n*7+1 so that neighbouring words differ; byte 3 then sets the page
		// count.
		std::vector<u8> src(4096);
		for (size_t n = 0; n < src.size(); ++n)
			src[n] = u8(n * 7 + 1);
		src[3] = k.pages;
		std::vector<u32> dst(k.dst_size, 0xDEADBEEF);
		adsp_rig rig;
		rig.cpu.load_boot_data(src, dst);
		for (size_t n = 0; n < dst.size(); ++n)
		{
			// Each word takes three bytes of every four, high byte first; pages+1 times 8 words
			// load (0 gives 8, 3 gives 32), capped by the source's 1024 words and by the
			// destination's size, and the rest stay untouched.
			const u32 expect = n < k.loaded ? (u32(src[4 * n]) << 16) | (u32(src[4 * n + 1]) << 8) | src[4 * n + 2] : 0xDEADBEEF;
			ASSERT_EQ(dst[n], expect) << "word " << n;
		}
	}
}

// The classic multiply-accumulate loop: operands are fetched one instruction ahead of their use.
TEST(adsp_core, dot_product_program)
{
	adsp_rig rig;
	const s16 x[8] = {100, -200, 300, -400, 500, 32767, -32768, 7};
	const s16 y[8] = {-3, 5, -7, 11, 13, -32768, -32768, 1};
	s64 expect = 0;
	for (int n = 0; n < 8; ++n)
	{
		rig.dbus[0x100 + n] = u16(x[n]);
		// y goes in the upper 16 bits of each 24-bit program word at 0x2000; the products include
		// -32768 squared, 2^30.
		rig.pbus[0x2000 + n] = u32(u16(y[n])) << 8;
		expect += s64(x[n]) * y[n];
	}
	const compute prefetch = mac(MAC_NOP, MX_MX0, MY_MY0), accumulate = mac(MAC_ADD_SS, MX_MX0, MY_MY0);
	// Integer mode; the first dual read fills MX0 and MY0 under a no-op MAC, the loop at 10 runs
	// seven accumulate-and-read passes, and the accumulate after it adds the eighth pair.
	rig.load(0, {mode(dev::MSTAT_INTEGER), load(I(0), 0x100), load(M(0), 1), load(I(4), 0x2000), load(M(4), 1),
		load16(MR0, 0), load16(MR1, 0), op_two_reads(prefetch, 2, 0, 0, 2, 0, 0), load(CNTR, 7), do_until(10, CE),
		op_two_reads(accumulate, 2, 0, 0, 2, 0, 0), op(accumulate), jump(12)});
	rig.run_cycles(30);
	EXPECT_EQ(rig.cpu.pc(), 12u);
	EXPECT_EQ(s64(rig.cpu.core().mr.visible() << 16) >> 16, expect);
	// Eight post-modified reads leave I0 at 0x108.
	EXPECT_EQ(rig.cpu.read_reg(1, 0), 0x108u);
}
