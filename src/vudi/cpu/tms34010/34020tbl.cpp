// The TMS34020 decode table: the TMS34010 table with its reserved slots decoded the TMS34020's way,
// built at compile time. Only reserved slots change, except MMTM, which this model extends; a slot
// changed twice, or a logged no-op of the TMS34010 left in place, stops the build.
#include "vudi/cpu/tms34010/tms34020.h"

#include "vudi/cpu/tms34010/34010tbl.hxx"

// The routines of the TMS34020 reach the shared table type through the base class. A macro: the
// compiler folds the conversion of a named member, not of one passed as an argument.
#define OWN(f) static_cast<tms340x0_device::opcode_func>(&tms34020_device::f)

constexpr std::array<tms340x0_device::opcode_func, 4096> tms34020_device::build_opcode_table()
{
	using d = tms34020_device;
	using op = opcode_func;
	using kind = tms34010_device::slot_kind;

	struct change
	{
		constexpr change(u16 f, u16 l, op fa) : first(f), last(l), a(fa), b(fa) {}
		constexpr change(u16 f, u16 l, op fa, op fb) : first(f), last(l), a(fa), b(fb) {}
		u16 first, last;
		op a, b;
	};

	const op trap = &d::illop;
	const change changes[] = {
		// encodings the TMS34010 logs and skips, and the TMS34020 traps
		{0x0000, 0x001f, trap}, {0x0050, 0x007f, trap}, {0x0090, 0x00ef, trap}, {0x0110, 0x011f, trap},
		{0x01d0, 0x01df, trap}, {0x01f0, 0x01ff, trap}, {0x0310, 0x031f, trap}, {0x0330, 0x033f, trap},
		{0x0350, 0x035f, trap}, {0x0370, 0x037f, trap}, {0x05d0, 0x05df, trap}, {0x0610, 0x061f, trap},
		{0x07d0, 0x07df, trap}, {0x0950, 0x095f, trap}, {0x0d20, 0x0d2f, trap}, {0x0d40, 0x0d4f, trap},
		{0x0d70, 0x0d7f, trap}, {0x0df0, 0x0dff, trap}, {0x0f10, 0x0f1f, trap}, {0x0f30, 0x0f3f, trap},
		{0x0f50, 0x0f5f, trap}, {0x0f70, 0x0f7f, trap}, {0x0f90, 0x0f9f, trap}, {0x0fb0, 0x0fbf, trap},
		{0x0fd0, 0x0fdf, trap}, {0x0ff0, 0x0fff, trap}, {0xd420, 0xd4ff, trap}, {0xd520, 0xd5ff, trap},
		{0xd620, 0xd6ff, trap}, {0xd720, 0xd7ff, trap}, {0xdf00, 0xdf0f, trap}, {0xdf20, 0xdf8f, trap},
		{0xdfa0, 0xdfff, trap},

		// TMS34020 instructions
		{0x0080, 0x008f, OWN(mwait)},
		{0x00f0, 0x00ff, OWN(blmove)},
		{0x0270, 0x027f, OWN(setcdp)},
		{0x0280, 0x029f, OWN(rpix_a), OWN(rpix_b)},
		{0x08f0, 0x08ff, OWN(clip)},
		{0x0a90, 0x0a9f, OWN(cvdxyl_b)},
		{0x0c00, 0x0c1f, OWN(addxyi_a), OWN(addxyi_b)},
		{0x3400, 0x37ff, OWN(cmp_k_a), OWN(cmp_k_b)},
		{0x7a00, 0x7bff, OWN(rmo_a), OWN(rmo_b)},

		// recognised, logged, and otherwise without effect
		{0x0040, 0x004f, OWN(log_only<LOG_IDLE>)},
		{0x0250, 0x025f, OWN(log_only<LOG_SETCSP>)},
		{0x02a0, 0x02bf, OWN(log_only<LOG_EXGPS_A>), OWN(log_only<LOG_EXGPS_B>)},
		{0x02c0, 0x02df, OWN(log_only<LOG_GETPS_A>), OWN(log_only<LOG_GETPS_B>)},
		{0x02f0, 0x02ff, OWN(log_only<LOG_SETCMP>)},
		{0x0600, 0x060f, OWN(log_only<LOG_CEXEC_L>)},
		{0x0620, 0x063f, OWN(log_only<LOG_CMOVGC_A>), OWN(log_only<LOG_CMOVGC_B>)},
		{0x0640, 0x065f, OWN(log_only<LOG_CMOVGC_A_S>), OWN(log_only<LOG_CMOVGC_B_S>)},
		{0x0660, 0x067f, OWN(log_only<LOG_CMOVCG_A>), OWN(log_only<LOG_CMOVCG_B>)},
		{0x0680, 0x069f, OWN(log_only<LOG_CMOVMC_F>)},
		{0x06a0, 0x06bf, OWN(log_only<LOG_CMOVCM_F>)},
		{0x06c0, 0x06df, OWN(log_only<LOG_CMOVCM_B>)},
		{0x06e0, 0x06ef, OWN(log_only<LOG_CMOVMC_F_VA>)},
		{0x06f0, 0x06ff, OWN(log_only<LOG_CMOVMC_F_VB>)},
		{0xd800, 0xd87f, OWN(log_only<LOG_CEXEC_S>)},
		{0x0800, 0x080f, OWN(log_only<LOG_TRAPL>)},
		{0x0820, 0x083f, OWN(log_only<LOG_CMOVMC_B>)},
		{0x0850, 0x085f, OWN(log_only<LOG_VBLT_B_L>)},
		{0x0860, 0x086f, OWN(log_only<LOG_RETM>)},
		{0x0a00, 0x0a0f, OWN(log_only<LOG_VLCOL>)},
		{0x0a30, 0x0a3f, OWN(log_only<LOG_PFILL_XY>)},
		{0x0a50, 0x0a5f, OWN(log_only<LOG_VFILL_L>)},
		{0x0a60, 0x0a7f, OWN(log_only<LOG_CVMXYL_A>), OWN(log_only<LOG_CVMXYL_B>)},
		{0x0a80, 0x0a8f, OWN(log_only<LOG_CVDXYL_A>)},
		{0x0ab0, 0x0abf, OWN(log_only<LOG_FPIXEQ>)},
		{0x0ad0, 0x0adf, OWN(log_only<LOG_FPIXNE>)},
		{0x0e10, 0x0e1f, OWN(log_only<LOG_PIXBLT_L_M_L>)},
		{0x0ef0, 0x0eff, OWN(log_only<LOG_TFILL_XY>)},
		{0x7e00, 0x7fff, OWN(log_only<LOG_SWAPF_A>), OWN(log_only<LOG_SWAPF_B>)},
		{0xea00, 0xebff, OWN(log_only<LOG_CVSXYL_A>), OWN(log_only<LOG_CVSXYL_B>)},
	};

	tms34010_device::decode_table base = tms34010_device::build_decode_table();
	std::array<bool, 4096> changed{};
	auto apply = [&base, &changed](const change &c, bool reserved_only) {
		if ((c.first & 0x0f) != 0 || (c.last & 0x0f) != 0x0f || c.last < c.first)
			throw "opcode range not aligned to table slots";
		for (int index = c.first >> 4; index <= c.last >> 4; index++)
		{
			if (changed[index])
				throw "opcode slot changed twice";
			if (reserved_only && base.kinds[index] == kind::INSTRUCTION)
				throw "a TMS34010 instruction slot changed";
			changed[index] = true;
			base.handlers[index] = (index & 1) ? c.b : c.a;
		}
	};

	for (const change &c : changes)
		apply(c, true);
	apply({0x0980, 0x099f, OWN(mmtm_020_a), OWN(mmtm_020_b)}, false);

	for (int index = 0; index < 4096; index++)
		if (base.kinds[index] == kind::LOGGED && !changed[index])
			throw "a slot still decodes as the TMS34010's logged no-op";
	return base.handlers;
}

#undef OWN

constexpr std::array<tms340x0_device::opcode_func, 4096> tms34020_device::s_opcode_table = tms34020_device::build_opcode_table();
