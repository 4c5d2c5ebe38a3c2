// A TMS34010 rig for the graphics instructions: one instruction dispatched with a chosen cycle
// budget, as the execute loop would after fetching it, and the graphics state opened for checking.
#pragma once

#include "support/tms34010_rig.h"

#include <functional>

// Names of the graphics part that tests reach through member pointers.
struct tms34010_gfx_private : tms34010_test_cpu
{
	using tms340x0_device::m_gfxcycles;
	using tms340x0_device::pixblt_op_func;
	using tms340x0_device::pixblt_b_op_func;
	using tms340x0_device::s_pixblt_op_table;
	using tms340x0_device::s_pixblt_r_op_table;
	using tms340x0_device::s_pixblt_b_op_table;
	using tms340x0_device::s_fill_op_table;

	static constexpr s64 tms340x0_device::*gfxcycles = &tms34010_gfx_private::m_gfxcycles;
};

struct tms34010_gfx_rig : tms34010_rig
{
	using cpu_t = tms34010_test_cpu;

	static constexpr u32 ST_P = 0x02000000;
	static constexpr u32 ST_V = 0x10000000;

	tms34010_gfx_rig(u16 psize, u16 control)
	{
		io_w(cpu_t::REG_PSIZE, psize);
		io_w(cpu_t::REG_CONTROL, control);
		// 512 bits per XY row on both sides
		io_w(cpu_t::REG_CONVSP, 31 - 9);
		io_w(cpu_t::REG_CONVDP, 31 - 9);
		bus.log.clear();
	}

	// Runs the instruction opcode once as if just fetched from CODE, with `budget` cycles left in
	// the slice; returns the cycles it took from the budget.
	s64 dispatch(u16 opcode, s32 budget = 1 << 30)
	{
		cpu.m_pc = CODE + 16;
		cpu.m_icount = budget;
		std::invoke(cpu_t::s_opcode_table[opcode >> 4], cpu, opcode);
		return s64(budget) - cpu.m_icount;
	}

	// The instruction asked to be fetched again.
	bool repeats() const { return cpu.m_pc == CODE; }
	s64 &gfxcycles() { return cpu.*tms34010_gfx_private::gfxcycles; }

	static constexpr u32 xy(int x, int y) { return u32(u16(x)) | (u32(u16(y)) << 16); }
};
