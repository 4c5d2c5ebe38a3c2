/*
 * Compares the TMS34020 opcode table with the TMS34010's. The table has 4096 slots, one per 16
 * opcodes, indexed by opcode >> 4. tms34020_changes lists every range decoded differently, with
 * the handler expected for it. The table test requires all other slots to equal the TMS34010
 * table, and no slot to be the unimplemented handler. Two more tests run opcodes: log-only
 * encodings must print one line and leave PC, status and registers alone, and encodings the
 * TMS34010 passes over must take the illegal-opcode trap.
 */
#include "support/tms34020_rig.h"
#include "support/tms34010_rig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using opcode_func = tms34020_test_cpu::opcode_func;
using d = tms34020_device;

struct slot_change
{
	// Inclusive opcode bounds. They fall on 16-opcode slot boundaries, because the table test
	// walks first >> 4 to last >> 4.
	u16 first, last;
	opcode_func a, b; // b serves the opcodes with bit 4 set
};

// What the TMS34020 decodes differently from the TMS34010, range by range.
std::vector<slot_change> tms34020_changes()
{
	using t = tms34020_test_cpu;
	// Every range in the first list maps to this one handler, for both halves.
	const opcode_func trap = t::illop_slot();
	std::vector<slot_change> out;
	for (const auto &[first, last] : std::initializer_list<std::pair<u16, u16>>{
			 {0x0000, 0x001f}, {0x0050, 0x007f}, {0x0090, 0x00ef}, {0x0110, 0x011f}, {0x01d0, 0x01df}, {0x01f0, 0x01ff},
			 {0x0310, 0x031f}, {0x0330, 0x033f}, {0x0350, 0x035f}, {0x0370, 0x037f}, {0x05d0, 0x05df}, {0x0610, 0x061f},
			 {0x07d0, 0x07df}, {0x0950, 0x095f}, {0x0d20, 0x0d2f}, {0x0d40, 0x0d4f}, {0x0d70, 0x0d7f}, {0x0df0, 0x0dff},
			 {0x0f10, 0x0f1f}, {0x0f30, 0x0f3f}, {0x0f50, 0x0f5f}, {0x0f70, 0x0f7f}, {0x0f90, 0x0f9f}, {0x0fb0, 0x0fbf},
			 {0x0fd0, 0x0fdf}, {0x0ff0, 0x0fff}, {0xd420, 0xd4ff}, {0xd520, 0xd5ff}, {0xd620, 0xd6ff}, {0xd720, 0xd7ff},
			 {0xdf00, 0xdf0f}, {0xdf20, 0xdf8f}, {0xdfa0, 0xdfff}})
		out.push_back({first, last, trap, trap});
	// Entries with the same handler twice are ranges whose bit 4 makes no difference. MMTM is the
	// one case where a parameter, not a distinct slot, tells its two halves apart.
	const slot_change instructions[] = {
		{0x0080, 0x008f, t::mwait_slot(), t::mwait_slot()},
		{0x00f0, 0x00ff, t::blmove_slot(), t::blmove_slot()},
		{0x0270, 0x027f, t::setcdp_slot(), t::setcdp_slot()},
		{0x0280, 0x029f, t::rpix_a_slot(), t::rpix_b_slot()},
		{0x08f0, 0x08ff, t::clip_slot(), t::clip_slot()},
		{0x0a90, 0x0a9f, t::cvdxyl_b_slot(), t::cvdxyl_b_slot()},
		{0x0c00, 0x0c1f, t::addxyi_a_slot(), t::addxyi_b_slot()},
		{0x3400, 0x37ff, t::cmp_k_a_slot(), t::cmp_k_b_slot()},
		{0x7a00, 0x7bff, t::rmo_a_slot(), t::rmo_b_slot()},
		{0x0980, 0x099f, t::mmtm_slot(0), t::mmtm_slot(1)},
		{0x0040, 0x004f, t::log_only_slot<d::LOG_IDLE>(), t::log_only_slot<d::LOG_IDLE>()},
		{0x0250, 0x025f, t::log_only_slot<d::LOG_SETCSP>(), t::log_only_slot<d::LOG_SETCSP>()},
		{0x02a0, 0x02bf, t::log_only_slot<d::LOG_EXGPS_A>(), t::log_only_slot<d::LOG_EXGPS_B>()},
		{0x02c0, 0x02df, t::log_only_slot<d::LOG_GETPS_A>(), t::log_only_slot<d::LOG_GETPS_B>()},
		{0x02f0, 0x02ff, t::log_only_slot<d::LOG_SETCMP>(), t::log_only_slot<d::LOG_SETCMP>()},
		{0x0600, 0x060f, t::log_only_slot<d::LOG_CEXEC_L>(), t::log_only_slot<d::LOG_CEXEC_L>()},
		{0x0620, 0x063f, t::log_only_slot<d::LOG_CMOVGC_A>(), t::log_only_slot<d::LOG_CMOVGC_B>()},
		{0x0640, 0x065f, t::log_only_slot<d::LOG_CMOVGC_A_S>(), t::log_only_slot<d::LOG_CMOVGC_B_S>()},
		{0x0660, 0x067f, t::log_only_slot<d::LOG_CMOVCG_A>(), t::log_only_slot<d::LOG_CMOVCG_B>()},
		{0x0680, 0x069f, t::log_only_slot<d::LOG_CMOVMC_F>(), t::log_only_slot<d::LOG_CMOVMC_F>()},
		{0x06a0, 0x06bf, t::log_only_slot<d::LOG_CMOVCM_F>(), t::log_only_slot<d::LOG_CMOVCM_F>()},
		{0x06c0, 0x06df, t::log_only_slot<d::LOG_CMOVCM_B>(), t::log_only_slot<d::LOG_CMOVCM_B>()},
		{0x06e0, 0x06ef, t::log_only_slot<d::LOG_CMOVMC_F_VA>(), t::log_only_slot<d::LOG_CMOVMC_F_VA>()},
		{0x06f0, 0x06ff, t::log_only_slot<d::LOG_CMOVMC_F_VB>(), t::log_only_slot<d::LOG_CMOVMC_F_VB>()},
		{0xd800, 0xd87f, t::log_only_slot<d::LOG_CEXEC_S>(), t::log_only_slot<d::LOG_CEXEC_S>()},
		{0x0800, 0x080f, t::log_only_slot<d::LOG_TRAPL>(), t::log_only_slot<d::LOG_TRAPL>()},
		{0x0820, 0x083f, t::log_only_slot<d::LOG_CMOVMC_B>(), t::log_only_slot<d::LOG_CMOVMC_B>()},
		{0x0850, 0x085f, t::log_only_slot<d::LOG_VBLT_B_L>(), t::log_only_slot<d::LOG_VBLT_B_L>()},
		{0x0860, 0x086f, t::log_only_slot<d::LOG_RETM>(), t::log_only_slot<d::LOG_RETM>()},
		{0x0a00, 0x0a0f, t::log_only_slot<d::LOG_VLCOL>(), t::log_only_slot<d::LOG_VLCOL>()},
		{0x0a30, 0x0a3f, t::log_only_slot<d::LOG_PFILL_XY>(), t::log_only_slot<d::LOG_PFILL_XY>()},
		{0x0a50, 0x0a5f, t::log_only_slot<d::LOG_VFILL_L>(), t::log_only_slot<d::LOG_VFILL_L>()},
		{0x0a60, 0x0a7f, t::log_only_slot<d::LOG_CVMXYL_A>(), t::log_only_slot<d::LOG_CVMXYL_B>()},
		{0x0a80, 0x0a8f, t::log_only_slot<d::LOG_CVDXYL_A>(), t::log_only_slot<d::LOG_CVDXYL_A>()},
		{0x0ab0, 0x0abf, t::log_only_slot<d::LOG_FPIXEQ>(), t::log_only_slot<d::LOG_FPIXEQ>()},
		{0x0ad0, 0x0adf, t::log_only_slot<d::LOG_FPIXNE>(), t::log_only_slot<d::LOG_FPIXNE>()},
		{0x0e10, 0x0e1f, t::log_only_slot<d::LOG_PIXBLT_L_M_L>(), t::log_only_slot<d::LOG_PIXBLT_L_M_L>()},
		{0x0ef0, 0x0eff, t::log_only_slot<d::LOG_TFILL_XY>(), t::log_only_slot<d::LOG_TFILL_XY>()},
		{0x7e00, 0x7fff, t::log_only_slot<d::LOG_SWAPF_A>(), t::log_only_slot<d::LOG_SWAPF_B>()},
		{0xea00, 0xebff, t::log_only_slot<d::LOG_CVSXYL_A>(), t::log_only_slot<d::LOG_CVSXYL_B>()},
	};
	// Both lists go into one vector, so an opcode listed in either list, or in both, is caught as
	// listed twice.
	out.insert(out.end(), std::begin(instructions), std::end(instructions));
	return out;
}

TEST(tms34020_decode, table_is_the_tms34010_table_with_the_listed_changes)
{
	// A null entry means the slot must match the TMS34010 table; otherwise it points at the change
	// that owns it.
	std::array<const slot_change *, 4096> expected{};
	const std::vector<slot_change> changes = tms34020_changes();
	for (const slot_change &c : changes)
		for (int index = c.first >> 4; index <= c.last >> 4; index++)
		{
			// ASSERT rather than EXPECT, since a slot claimed twice has no single expected handler
			// and later checks would mislead.
			ASSERT_EQ(expected[index], nullptr) << "listed twice: " << std::hex << index * 16;
			expected[index] = &c;
		}

	for (int index = 0; index < 4096; index++)
	{
		SCOPED_TRACE(testing::Message() << "opcode " << std::hex << index * 16);
		const opcode_func got = tms34020_test_cpu::s_opcode_table[index];
		// index & 1 is opcode bit 4. For example, 0x0290 gives index 0x29, which is odd, so the
		// slot must hold rpix_b_slot.
		if (const slot_change *c = expected[index])
			EXPECT_TRUE(got == ((index & 1) ? c->b : c->a));
		else
			EXPECT_TRUE(got == tms34010_test_cpu::s_opcode_table[index]);
		// Every encoding the TMS34010 only logs means something definite to the TMS34020.
		EXPECT_FALSE(got == tms34020_test_cpu::unimpl_slot());
	}
}

struct log_case
{
	u16 op;
	const char *line;
};

TEST(tms34020_decode, log_only_instructions_log_and_cost_nothing)
{
	const log_case cases[] = {
		{0x0040, "maincpu: 020:idle\n"}, {0x02b5, "maincpu: 020:exgps_b\n"}, {0x0685, "maincpu: 020:cmovmc_f\n"},
		{0xd87f, "maincpu: 020:cexec_s\n"}, {0x0a85, "maincpu: 020:cvdxyl_a\n"}, {0x7e21, "maincpu: 020:swapf_a\n"},
		{0x7e31, "maincpu: 020:swapf_b\n"}, {0xebff, "maincpu: 020:cvsxyl_b\n"},
	};
	for (const log_case &c : cases)
	{
		SCOPED_TRACE(c.line);
		tms34020_rig rig;
		// The log-only opcode is followed by a NOP, so a single step can run on past it.
		rig.program({c.op, 0x0300}); // then NOP
		// Non-default status and A1 values, so any write by the log-only handler would show.
		rig.cpu.m_st = 0xf0000010;
		rig.cpu.A(1) = 0x1234;
		// Logging is switched on only around the step and off again afterwards, so the captured
		// stderr holds just the handler's line.
		g_emu_log_enabled = 1;
		testing::internal::CaptureStderr();
		// No cycles: the one-cycle slice goes on to the NOP.
		EXPECT_EQ(rig.cpu.step(), 1);
		const std::string text = testing::internal::GetCapturedStderr();
		g_emu_log_enabled = 0;
		EXPECT_EQ(text, c.line);
		// PC past both 16-bit words: the log-only opcode and the NOP.
		EXPECT_EQ(rig.cpu.m_pc, rig.CODE + 32);
		EXPECT_EQ(rig.cpu.m_st, 0xf0000010u);
		EXPECT_EQ(rig.cpu.A(1), 0x1234u);
	}
}

TEST(tms34020_decode, encodings_the_tms34010_skips_trap_here)
{
	for (const u16 op : {0x0000, 0x0310, 0x0f1f, 0xd420, 0xdf00, 0x00e0})
	{
		SCOPED_TRACE(op);
		tms34020_rig rig;
		// The vector the trap reads is pointed at 0x20000, so reaching the handler is seen in PC.
		rig.bus.poke32(0xfffffc20, 0x00020000);
		rig.program({op});
		const u32 sp = rig.cpu.SP();
		EXPECT_EQ(rig.cpu.step(), 16);
		EXPECT_EQ(rig.cpu.m_pc, 0x00020000u);
		// The trap pushes two longs, 64 bits. The one at sp - 32 is the address just past the
		// trapping opcode.
		EXPECT_EQ(rig.cpu.SP(), sp - 64);
		EXPECT_EQ(rig.bus.peek32(sp - 32), rig.CODE + 16);
	}
}

} // namespace
