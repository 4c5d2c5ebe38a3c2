// The TMS34010 decode table: 4096 slots indexed by opcode bits 4-15, built from the opcode ranges
// of the instruction set at compile time. A slot filled twice or left empty stops the build. The
// builder also records what kind of slot each is, for the TMS34020 table built on top of it.
#pragma once

#include "vudi/cpu/tms34010/tms34010.h"

namespace tms34010_decode {

using op = tms340x0_device::opcode_func;

// Opcode words first..last go to a; when b is given, the words with the R bit (bit 4) set go to b.
struct op_range
{
	// One handler for both halves of each slot pair: b is set to a.
	constexpr op_range(u16 f, u16 l, op fa) : first(f), last(l), a(fa), b(fa) {}
	constexpr op_range(u16 f, u16 l, op fa, op fb) : first(f), last(l), a(fa), b(fb) {}
	// These are full 16-bit opcode words. fill accepts only ranges that start on a low nibble of 0
	// and end on F, so each range covers whole slots of 16 opcodes.
	u16 first, last;
	// a serves slots with opcode bit 4 clear, and b serves those with it set.
	op a, b;
};

} // namespace tms34010_decode

// Runs during constant evaluation of s_opcode_table. A throw reached there is not a constant
// expression, so an overlap, a misaligned range or a hole fails the compile, not the program.
constexpr tms34010_device::decode_table tms34010_device::build_decode_table()
{
	using d = tms34010_device;
	using tms34010_decode::op;
	using tms34010_decode::op_range;

	// Ranges that trap through illop, recorded as TRAP.
	const op_range traps[] = {
		{0x0200, 0x02ff, &d::illop}, {0x0400, 0x04ff, &d::illop}, {0x0800, 0x08ff, &d::illop}, {0x0a00, 0x0aff, &d::illop},
		{0x0c00, 0x0cff, &d::illop}, {0x0e00, 0x0eff, &d::illop}, {0x3400, 0x37ff, &d::illop}, {0x7000, 0x7fff, &d::illop},
		{0x9e00, 0x9fff, &d::illop}, {0xbe00, 0xbfff, &d::illop}, {0xd800, 0xdeff, &d::illop}, {0xfe00, 0xffff, &d::illop},
	};

	// Ranges that only log through unimpl, recorded as LOGGED. Some share a page with real
	// instructions, such as D420h-D4FFh beside D400h-D41Fh.
	const op_range logged[] = {
		{0x0000, 0x001f, &d::unimpl}, {0x0040, 0x00ff, &d::unimpl}, {0x0110, 0x011f, &d::unimpl}, {0x01d0, 0x01df, &d::unimpl},
		{0x01f0, 0x01ff, &d::unimpl}, {0x0310, 0x031f, &d::unimpl}, {0x0330, 0x033f, &d::unimpl}, {0x0350, 0x035f, &d::unimpl},
		{0x0370, 0x037f, &d::unimpl}, {0x05d0, 0x05df, &d::unimpl}, {0x0600, 0x06ff, &d::unimpl}, {0x07d0, 0x07df, &d::unimpl},
		{0x0950, 0x095f, &d::unimpl}, {0x0d20, 0x0d2f, &d::unimpl}, {0x0d40, 0x0d4f, &d::unimpl}, {0x0d70, 0x0d7f, &d::unimpl},
		{0x0df0, 0x0dff, &d::unimpl}, {0x0f10, 0x0f1f, &d::unimpl}, {0x0f30, 0x0f3f, &d::unimpl}, {0x0f50, 0x0f5f, &d::unimpl},
		{0x0f70, 0x0f7f, &d::unimpl}, {0x0f90, 0x0f9f, &d::unimpl}, {0x0fb0, 0x0fbf, &d::unimpl}, {0x0fd0, 0x0fdf, &d::unimpl},
		{0x0ff0, 0x0fff, &d::unimpl}, {0xd420, 0xd4ff, &d::unimpl}, {0xd520, 0xd5ff, &d::unimpl}, {0xd620, 0xd6ff, &d::unimpl},
		{0xd720, 0xd7ff, &d::unimpl}, {0xdf00, 0xdf0f, &d::unimpl}, {0xdf20, 0xdf8f, &d::unimpl}, {0xdfa0, 0xdfff, &d::unimpl},
		{0xea00, 0xebff, &d::unimpl},
	};

	// A two-slot range with two handlers splits on bit 4: 0020h-003Fh puts rev_a in slot 2 and
	// rev_b in slot 3. Single-slot ranges such as 0100h-010Fh take one handler, and DF10h and
	// DF90h both map to line.
	const op_range instructions[] = {
		{0x0020, 0x003f, &d::rev_a, &d::rev_b},
		{0x0100, 0x010f, &d::emu},
		{0x0120, 0x013f, &d::exgpc_a, &d::exgpc_b},
		{0x0140, 0x015f, &d::getpc_a, &d::getpc_b},
		{0x0160, 0x017f, &d::jump_a, &d::jump_b},
		{0x0180, 0x019f, &d::getst_a, &d::getst_b},
		{0x01a0, 0x01bf, &d::putst_a, &d::putst_b},
		{0x01c0, 0x01cf, &d::popst},
		{0x01e0, 0x01ef, &d::pushst},
		{0x0300, 0x030f, &d::nop},
		{0x0320, 0x032f, &d::clrc},
		{0x0340, 0x034f, &d::movb_aa},
		{0x0360, 0x036f, &d::dint},
		{0x0380, 0x039f, &d::abs_a, &d::abs_b},
		{0x03a0, 0x03bf, &d::neg_a, &d::neg_b},
		{0x03c0, 0x03df, &d::negb_a, &d::negb_b},
		{0x03e0, 0x03ff, &d::not_a, &d::not_b},
		{0x0500, 0x051f, &d::sext0_a, &d::sext0_b}, {0x0700, 0x071f, &d::sext1_a, &d::sext1_b},
		{0x0520, 0x053f, &d::zext0_a, &d::zext0_b}, {0x0720, 0x073f, &d::zext1_a, &d::zext1_b},
		{0x0540, 0x057f, &d::setf0},
		{0x0740, 0x077f, &d::setf1},
		{0x0580, 0x059f, &d::move0_ra_a, &d::move0_ra_b}, {0x0780, 0x079f, &d::move1_ra_a, &d::move1_ra_b},
		{0x05a0, 0x05bf, &d::move0_ar_a, &d::move0_ar_b}, {0x07a0, 0x07bf, &d::move1_ar_a, &d::move1_ar_b},
		{0x05c0, 0x05cf, &d::move0_aa}, {0x07c0, 0x07cf, &d::move1_aa},
		{0x05e0, 0x05ff, &d::movb_ra_a, &d::movb_ra_b},
		{0x07e0, 0x07ff, &d::movb_ar_a, &d::movb_ar_b},
		{0x0900, 0x091f, &d::trap},
		{0x0920, 0x093f, &d::call_a, &d::call_b},
		{0x0940, 0x094f, &d::reti},
		{0x0960, 0x097f, &d::rets},
		{0x0980, 0x099f, &d::mmtm_a, &d::mmtm_b},
		{0x09a0, 0x09bf, &d::mmfm_a, &d::mmfm_b},
		{0x09c0, 0x09df, &d::movi_w_a, &d::movi_w_b},
		{0x09e0, 0x09ff, &d::movi_l_a, &d::movi_l_b},
		{0x0b00, 0x0b1f, &d::addi_w_a, &d::addi_w_b},
		{0x0b20, 0x0b3f, &d::addi_l_a, &d::addi_l_b},
		{0x0b40, 0x0b5f, &d::cmpi_w_a, &d::cmpi_w_b},
		{0x0b60, 0x0b7f, &d::cmpi_l_a, &d::cmpi_l_b},
		{0x0b80, 0x0b9f, &d::andi_a, &d::andi_b},
		{0x0ba0, 0x0bbf, &d::ori_a, &d::ori_b},
		{0x0bc0, 0x0bdf, &d::xori_a, &d::xori_b},
		{0x0be0, 0x0bff, &d::subi_w_a, &d::subi_w_b},
		{0x0d00, 0x0d1f, &d::subi_l_a, &d::subi_l_b},
		{0x0d30, 0x0d3f, &d::callr},
		{0x0d50, 0x0d5f, &d::calla},
		{0x0d60, 0x0d6f, &d::eint},
		{0x0d80, 0x0d9f, &d::dsj_a, &d::dsj_b},
		{0x0da0, 0x0dbf, &d::dsjeq_a, &d::dsjeq_b},
		{0x0dc0, 0x0ddf, &d::dsjne_a, &d::dsjne_b},
		{0x0de0, 0x0def, &d::setc},
		{0x0f00, 0x0f0f, &d::pixblt_l_l},
		{0x0f20, 0x0f2f, &d::pixblt_l_xy},
		{0x0f40, 0x0f4f, &d::pixblt_xy_l},
		{0x0f60, 0x0f6f, &d::pixblt_xy_xy},
		{0x0f80, 0x0f8f, &d::pixblt_b_l},
		{0x0fa0, 0x0faf, &d::pixblt_b_xy},
		{0x0fc0, 0x0fcf, &d::fill_l},
		{0x0fe0, 0x0fef, &d::fill_xy},
		{0x1000, 0x13ff, &d::addk_a, &d::addk_b},
		{0x1400, 0x17ff, &d::subk_a, &d::subk_b},
		{0x1800, 0x1bff, &d::movk_a, &d::movk_b},
		{0x1c00, 0x1fff, &d::btst_k_a, &d::btst_k_b},
		{0x2000, 0x23ff, &d::sla_k_a, &d::sla_k_b},
		{0x2400, 0x27ff, &d::sll_k_a, &d::sll_k_b},
		{0x2800, 0x2bff, &d::sra_k_a, &d::sra_k_b},
		{0x2c00, 0x2fff, &d::srl_k_a, &d::srl_k_b},
		{0x3000, 0x33ff, &d::rl_k_a, &d::rl_k_b},
		{0x3800, 0x3fff, &d::dsjs_a, &d::dsjs_b},
		{0x4000, 0x41ff, &d::add_a, &d::add_b},
		{0x4200, 0x43ff, &d::addc_a, &d::addc_b},
		{0x4400, 0x45ff, &d::sub_a, &d::sub_b},
		{0x4600, 0x47ff, &d::subb_a, &d::subb_b},
		{0x4800, 0x49ff, &d::cmp_a, &d::cmp_b},
		{0x4a00, 0x4bff, &d::btst_r_a, &d::btst_r_b},
		{0x4c00, 0x4dff, &d::move_rr_a, &d::move_rr_b},
		{0x4e00, 0x4fff, &d::move_rr_ax, &d::move_rr_bx},
		{0x5000, 0x51ff, &d::and_a, &d::and_b},
		{0x5200, 0x53ff, &d::andn_a, &d::andn_b},
		{0x5400, 0x55ff, &d::or_a, &d::or_b},
		{0x5600, 0x57ff, &d::xor_a, &d::xor_b},
		{0x5800, 0x59ff, &d::divs_a, &d::divs_b},
		{0x5a00, 0x5bff, &d::divu_a, &d::divu_b},
		{0x5c00, 0x5dff, &d::mpys_a, &d::mpys_b},
		{0x5e00, 0x5fff, &d::mpyu_a, &d::mpyu_b},
		{0x6000, 0x61ff, &d::sla_r_a, &d::sla_r_b},
		{0x6200, 0x63ff, &d::sll_r_a, &d::sll_r_b},
		{0x6400, 0x65ff, &d::sra_r_a, &d::sra_r_b},
		{0x6600, 0x67ff, &d::srl_r_a, &d::srl_r_b},
		{0x6800, 0x69ff, &d::rl_r_a, &d::rl_r_b},
		{0x6a00, 0x6bff, &d::lmo_a, &d::lmo_b},
		{0x6c00, 0x6dff, &d::mods_a, &d::mods_b},
		{0x6e00, 0x6fff, &d::modu_a, &d::modu_b},
		{0x8000, 0x81ff, &d::move0_rn_a, &d::move0_rn_b}, {0x8200, 0x83ff, &d::move1_rn_a, &d::move1_rn_b},
		{0x8400, 0x85ff, &d::move0_nr_a, &d::move0_nr_b}, {0x8600, 0x87ff, &d::move1_nr_a, &d::move1_nr_b},
		{0x8800, 0x89ff, &d::move0_nn_a, &d::move0_nn_b}, {0x8a00, 0x8bff, &d::move1_nn_a, &d::move1_nn_b},
		{0x8c00, 0x8dff, &d::movb_rn_a, &d::movb_rn_b},
		{0x8e00, 0x8fff, &d::movb_nr_a, &d::movb_nr_b},
		{0x9000, 0x91ff, &d::move0_r_ni_a, &d::move0_r_ni_b}, {0x9200, 0x93ff, &d::move1_r_ni_a, &d::move1_r_ni_b},
		{0x9400, 0x95ff, &d::move0_ni_r_a, &d::move0_ni_r_b}, {0x9600, 0x97ff, &d::move1_ni_r_a, &d::move1_ni_r_b},
		{0x9800, 0x99ff, &d::move0_ni_ni_a, &d::move0_ni_ni_b}, {0x9a00, 0x9bff, &d::move1_ni_ni_a, &d::move1_ni_ni_b},
		{0x9c00, 0x9dff, &d::movb_nn_a, &d::movb_nn_b},
		{0xa000, 0xa1ff, &d::move0_r_dn_a, &d::move0_r_dn_b}, {0xa200, 0xa3ff, &d::move1_r_dn_a, &d::move1_r_dn_b},
		{0xa400, 0xa5ff, &d::move0_dn_r_a, &d::move0_dn_r_b}, {0xa600, 0xa7ff, &d::move1_dn_r_a, &d::move1_dn_r_b},
		{0xa800, 0xa9ff, &d::move0_dn_dn_a, &d::move0_dn_dn_b}, {0xaa00, 0xabff, &d::move1_dn_dn_a, &d::move1_dn_dn_b},
		{0xac00, 0xadff, &d::movb_r_no_a, &d::movb_r_no_b},
		{0xae00, 0xafff, &d::movb_no_r_a, &d::movb_no_r_b},
		{0xb000, 0xb1ff, &d::move0_r_no_a, &d::move0_r_no_b}, {0xb200, 0xb3ff, &d::move1_r_no_a, &d::move1_r_no_b},
		{0xb400, 0xb5ff, &d::move0_no_r_a, &d::move0_no_r_b}, {0xb600, 0xb7ff, &d::move1_no_r_a, &d::move1_no_r_b},
		{0xb800, 0xb9ff, &d::move0_no_no_a, &d::move0_no_no_b}, {0xba00, 0xbbff, &d::move1_no_no_a, &d::move1_no_no_b},
		{0xbc00, 0xbdff, &d::movb_no_no_a, &d::movb_no_no_b},
		{0xd000, 0xd1ff, &d::move0_no_ni_a, &d::move0_no_ni_b}, {0xd200, 0xd3ff, &d::move1_no_ni_a, &d::move1_no_ni_b},
		{0xd400, 0xd41f, &d::move0_a_ni_a, &d::move0_a_ni_b}, {0xd600, 0xd61f, &d::move1_a_ni_a, &d::move1_a_ni_b},
		{0xd500, 0xd51f, &d::exgf0_a, &d::exgf0_b}, {0xd700, 0xd71f, &d::exgf1_a, &d::exgf1_b},
		{0xdf10, 0xdf1f, &d::line},
		{0xdf90, 0xdf9f, &d::line},
		{0xe000, 0xe1ff, &d::add_xy_a, &d::add_xy_b},
		{0xe200, 0xe3ff, &d::sub_xy_a, &d::sub_xy_b},
		{0xe400, 0xe5ff, &d::cmp_xy_a, &d::cmp_xy_b},
		{0xe600, 0xe7ff, &d::cpw_a, &d::cpw_b},
		{0xe800, 0xe9ff, &d::cvxyl_a, &d::cvxyl_b},
		{0xec00, 0xedff, &d::movx_a, &d::movx_b},
		{0xee00, 0xefff, &d::movy_a, &d::movy_b},
		{0xf000, 0xf1ff, &d::pixt_rixy_a, &d::pixt_rixy_b},
		{0xf200, 0xf3ff, &d::pixt_ixyr_a, &d::pixt_ixyr_b},
		{0xf400, 0xf5ff, &d::pixt_ixyixy_a, &d::pixt_ixyixy_b},
		{0xf600, 0xf7ff, &d::drav_a, &d::drav_b},
		{0xf800, 0xf9ff, &d::pixt_ri_a, &d::pixt_ri_b},
		{0xfa00, 0xfbff, &d::pixt_ir_a, &d::pixt_ir_b},
		{0xfc00, 0xfdff, &d::pixt_ii_a, &d::pixt_ii_b},
	};

	// The jump group C000h-CFFFh, condition in bits 8-11: byte 00h-0Fh (form 0), 80h-8Fh (form 8),
	// every other byte a short displacement (form x).
	struct jump_forms
	{
		// The three handlers for one condition: displacement byte 00h-0Fh, byte 80h-8Fh, and every
		// other byte.
		op form0, form8, formx;
	};
	// Indexed by condition number, the same value each form passes to condition().
	const jump_forms jumps[16] = {
		{&d::j_UC_0, &d::j_UC_8, &d::j_UC_x}, {&d::j_P_0, &d::j_P_8, &d::j_P_x}, {&d::j_LS_0, &d::j_LS_8, &d::j_LS_x},
		{&d::j_HI_0, &d::j_HI_8, &d::j_HI_x}, {&d::j_LT_0, &d::j_LT_8, &d::j_LT_x}, {&d::j_GE_0, &d::j_GE_8, &d::j_GE_x},
		{&d::j_LE_0, &d::j_LE_8, &d::j_LE_x}, {&d::j_GT_0, &d::j_GT_8, &d::j_GT_x}, {&d::j_C_0, &d::j_C_8, &d::j_C_x},
		{&d::j_NC_0, &d::j_NC_8, &d::j_NC_x}, {&d::j_EQ_0, &d::j_EQ_8, &d::j_EQ_x}, {&d::j_NE_0, &d::j_NE_8, &d::j_NE_x},
		{&d::j_V_0, &d::j_V_8, &d::j_V_x}, {&d::j_NV_0, &d::j_NV_8, &d::j_NV_x}, {&d::j_N_0, &d::j_N_8, &d::j_N_x},
		{&d::j_NN_0, &d::j_NN_8, &d::j_NN_x},
	};

	// Member pointers do not compare in constant expressions, so the slots in use are kept aside.
	decode_table table;
	// Value-initialised, so every slot starts free.
	std::array<bool, 4096> used{};
	auto fill = [&table, &used](const op_range &r, slot_kind kind) {
		// 0020h-003Fh passes this test, while a range ending at 0030h fails because its last word
		// does not end in F.
		if ((r.first & 0x0f) != 0 || (r.last & 0x0f) != 0x0f || r.last < r.first)
			throw "opcode range not aligned to table slots";
		// The slot index is the opcode shifted right by 4, so 1000h-13FFh covers slots 100h-13Fh,
		// 64 slots.
		for (int index = r.first >> 4; index <= r.last >> 4; index++)
		{
			// An overlap between any two ranges, in any list, stops the build here, so the order
			// of the lists below does not change the table.
			if (used[index])
				throw "opcode slot filled twice";
			used[index] = true;
			// index & 1 is opcode bit 4.
			table.handlers[index] = (index & 1) ? r.b : r.a;
			table.kinds[index] = kind;
		}
	};

	for (const op_range &r : traps)
		fill(r, slot_kind::TRAP);
	for (const op_range &r : logged)
		fill(r, slot_kind::LOGGED);
	for (const op_range &r : instructions)
		fill(r, slot_kind::INSTRUCTION);
	// Each condition owns 256 opcodes, C000h | cc << 8 up to that plus FFh. They are cut into 16
	// slots: one for form 0, seven for form x, one for form 8 and seven more for form x. For EQ
	// (cc 10) the base is CA00h, and CA80h-CA8Fh goes to j_EQ_8.
	for (int cc = 0; cc < 16; cc++)
	{
		const u16 base = u16(0xc000 | (cc << 8));
		fill({base, u16(base + 0x0f), jumps[cc].form0}, slot_kind::INSTRUCTION);
		fill({u16(base + 0x10), u16(base + 0x7f), jumps[cc].formx}, slot_kind::INSTRUCTION);
		fill({u16(base + 0x80), u16(base + 0x8f), jumps[cc].form8}, slot_kind::INSTRUCTION);
		fill({u16(base + 0x90), u16(base + 0xff), jumps[cc].formx}, slot_kind::INSTRUCTION);
	}

	// All 4096 slots must be filled, each exactly once by the check in fill.
	for (bool u : used)
		if (!u)
			throw "opcode slot left empty";
	return table;
}
