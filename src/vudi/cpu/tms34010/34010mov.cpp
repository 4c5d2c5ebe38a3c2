// Register, field, byte and multiple-register moves; XY arithmetic; PIXT and DRAV.
#include "vudi/cpu/tms34010/tms34010.h"

// register moves

template <int R>
void tms340x0_device::move_rr(u16 op)
{
	const u32 v = RS<R>(op);
	RD<R>(op) = v;
	CLR_NZV();
	SET_NZ(v);
	COUNT_CYCLES(1);
}

void tms340x0_device::move_rr_ax(u16 op)
{
	// The source is read with selector 0 and the destination written with selector 1; move_rr_bx
	// does the reverse, and move_rr uses one R for both.
	const u32 v = RS<0>(op);
	RD<1>(op) = v;
	CLR_NZV();
	SET_NZ(v);
	COUNT_CYCLES(1);
}

void tms340x0_device::move_rr_bx(u16 op)
{
	const u32 v = RS<1>(op);
	RD<0>(op) = v;
	CLR_NZV();
	SET_NZ(v);
	COUNT_CYCLES(1);
}

template <int R>
void tms340x0_device::movi_w(u16 op)
{
	const u32 v = u32(s32(PARAM_WORD()));
	RD<R>(op) = v;
	CLR_NZV();
	SET_NZ(v);
	COUNT_CYCLES(2);
}

template <int R>
void tms340x0_device::movi_l(u16 op)
{
	const u32 v = u32(PARAM_LONG());
	RD<R>(op) = v;
	CLR_NZV();
	SET_NZ(v);
	COUNT_CYCLES(3);
}

template <int R>
void tms340x0_device::movk(u16 op)
{
	// The value comes from fw_inc at opcode bits 5 to 9, and unlike the other register moves no
	// status bit is touched.
	RD<R>(op) = fw_inc[(op >> 5) & 0x1f];
	COUNT_CYCLES(1);
}

TMS340X0_AB_IMPL(move_rr) TMS340X0_AB_IMPL(movi_w) TMS340X0_AB_IMPL(movi_l) TMS340X0_AB_IMPL(movk)

// field moves; the steps run in order, so a register named twice sees its own updates

template <int F, int R>
void tms340x0_device::rn(u16 op)
{
	WFIELD<F>(RD<R>(op), RS<R>(op));
	COUNT_CYCLES(1);
}

template <int F, int R>
void tms340x0_device::r_ni(u16 op)
{
	WFIELD<F>(RD<R>(op), RS<R>(op));
	// The destination register advances only after the write, by the field step of F.
	RD<R>(op) += field_step<F>();
	COUNT_CYCLES(1);
}

template <int F, int R>
void tms340x0_device::r_dn(u16 op)
{
	// Pre-decrement: the field lands at the lowered address.
	RD<R>(op) -= field_step<F>();
	WFIELD<F>(RD<R>(op), RS<R>(op));
	COUNT_CYCLES(2);
}

template <int F, int R>
void tms340x0_device::r_no(u16 op)
{
	const u32 disp = u32(s32(PARAM_WORD()));
	// The displacement only forms the address; the register keeps its value.
	WFIELD<F>(RD<R>(op) + disp, RS<R>(op));
	COUNT_CYCLES(3);
}

template <int F, int R>
void tms340x0_device::ra(u16 op)
{
	const u32 addr = u32(PARAM_LONG());
	// Here the register named as destination supplies the data, and the long parameter is the
	// address.
	WFIELD<F>(addr, RD<R>(op));
	COUNT_CYCLES(3);
}

template <int F, int R>
void tms340x0_device::nr(u16 op)
{
	CLR_NZV();
	const u32 v = RFIELD<F>(RS<R>(op));
	RD<R>(op) = v;
	SET_NZ(v);
	COUNT_CYCLES(3);
}

template <int F, int R>
void tms340x0_device::ni_r(u16 op)
{
	const u32 v = RFIELD<F>(RS<R>(op));
	// The load comes before the increment and the register write after it, so when RS and RD name
	// one register it ends holding the loaded value, not the advanced address.
	RS<R>(op) += field_step<F>();
	RD<R>(op) = v;
	CLR_NZV();
	SET_NZ(v);
	COUNT_CYCLES(3);
}

template <int F, int R>
void tms340x0_device::dn_r(u16 op)
{
	CLR_NZV();
	// The source drops before the read; N and Z then come from the loaded value.
	RS<R>(op) -= field_step<F>();
	const u32 v = RFIELD<F>(RS<R>(op));
	RD<R>(op) = v;
	SET_NZ(v);
	COUNT_CYCLES(4);
}

template <int F, int R>
void tms340x0_device::no_r(u16 op)
{
	const u32 disp = u32(s32(PARAM_WORD()));
	CLR_NZV();
	const u32 v = RFIELD<F>(RS<R>(op) + disp);
	RD<R>(op) = v;
	SET_NZ(v);
	COUNT_CYCLES(5);
}

template <int F, int R>
void tms340x0_device::ar(u16 op)
{
	CLR_NZV();
	const u32 addr = u32(PARAM_LONG());
	const u32 v = RFIELD<F>(addr);
	RD<R>(op) = v;
	SET_NZ(v);
	COUNT_CYCLES(5);
}

template <int F, int R>
void tms340x0_device::nn(u16 op)
{
	const u32 v = RFIELD<F>(RS<R>(op));
	WFIELD<F>(RD<R>(op), v);
	COUNT_CYCLES(3);
}

template <int F, int R>
void tms340x0_device::ni_ni(u16 op)
{
	const u32 v = RFIELD<F>(RS<R>(op));
	// The source advances before the destination is used, so with one register at 0x1000 and a
	// step of 16 the field is read at 0x1000, written at 0x1010, and the register ends at 0x1020.
	RS<R>(op) += field_step<F>();
	WFIELD<F>(RD<R>(op), v);
	RD<R>(op) += field_step<F>();
	COUNT_CYCLES(4);
}

template <int F, int R>
void tms340x0_device::dn_dn(u16 op)
{
	// Both registers drop before their access, source first: one register at 0x1000 with a step of
	// 16 reads at 0x0ff0 and writes at 0x0fe0.
	RS<R>(op) -= field_step<F>();
	const u32 v = RFIELD<F>(RS<R>(op));
	RD<R>(op) -= field_step<F>();
	WFIELD<F>(RD<R>(op), v);
	COUNT_CYCLES(4);
}

template <int F, int R>
void tms340x0_device::no_ni(u16 op)
{
	const u32 disp = u32(s32(PARAM_WORD()));
	const u32 v = RFIELD<F>(RS<R>(op) + disp);
	WFIELD<F>(RD<R>(op), v);
	RD<R>(op) += field_step<F>();
	COUNT_CYCLES(5);
}

template <int F, int R>
void tms340x0_device::no_no(u16 op)
{
	const u32 sdisp = u32(s32(PARAM_WORD()));
	const u32 ddisp = u32(s32(PARAM_WORD()));
	// Both displacements are fetched before either memory access; neither register changes.
	const u32 v = RFIELD<F>(RS<R>(op) + sdisp);
	WFIELD<F>(RD<R>(op) + ddisp, v);
	COUNT_CYCLES(5);
}

template <int F, int R>
void tms340x0_device::a_ni(u16 op)
{
	const u32 addr = u32(PARAM_LONG());
	const u32 v = RFIELD<F>(addr);
	WFIELD<F>(RD<R>(op), v);
	RD<R>(op) += field_step<F>();
	COUNT_CYCLES(5);
}

template <int F>
void tms340x0_device::aa(u16)
{
	const u32 src = u32(PARAM_LONG());
	// The field is read between the two address fetches; no register or flag is touched.
	const u32 v = RFIELD<F>(src);
	const u32 dst = u32(PARAM_LONG());
	WFIELD<F>(dst, v);
	COUNT_CYCLES(7);
}

TMS340X0_FAB_IMPL(rn) TMS340X0_FAB_IMPL(r_ni) TMS340X0_FAB_IMPL(r_dn) TMS340X0_FAB_IMPL(r_no) TMS340X0_FAB_IMPL(ra)
TMS340X0_FAB_IMPL(nr) TMS340X0_FAB_IMPL(ni_r) TMS340X0_FAB_IMPL(dn_r) TMS340X0_FAB_IMPL(no_r) TMS340X0_FAB_IMPL(ar)
TMS340X0_FAB_IMPL(nn) TMS340X0_FAB_IMPL(ni_ni) TMS340X0_FAB_IMPL(dn_dn) TMS340X0_FAB_IMPL(no_ni) TMS340X0_FAB_IMPL(no_no)
TMS340X0_FAB_IMPL(a_ni)

void tms340x0_device::move0_aa(u16 op) { aa<0>(op); }
// The absolute-to-absolute form names no register, so these wrappers vary only the field selector.
void tms340x0_device::move1_aa(u16 op) { aa<1>(op); }

// byte moves: a byte loaded into a register is sign-extended

namespace {

// Only the low byte counts: 0x80 becomes 0xffffff80 and 0x17f becomes 0x7f.
constexpr u32 sext8(u32 b) noexcept { return u32(s32(s8(u8(b)))); }

} // namespace

template <int R>
void tms340x0_device::movb_rn(u16 op)
{
	// Byte stores set no flags; only the loads below sign-extend and set N and Z.
	WBYTE(RD<R>(op), RS<R>(op));
	COUNT_CYCLES(1);
}

template <int R>
void tms340x0_device::movb_r_no(u16 op)
{
	const u32 disp = u32(s32(PARAM_WORD()));
	WBYTE(RD<R>(op) + disp, RS<R>(op));
	COUNT_CYCLES(3);
}

template <int R>
void tms340x0_device::movb_ra(u16 op)
{
	const u32 addr = u32(PARAM_LONG());
	WBYTE(addr, RD<R>(op));
	COUNT_CYCLES(1);
}

template <int R>
void tms340x0_device::movb_nr(u16 op)
{
	CLR_NZV();
	const u32 v = sext8(RBYTE(RS<R>(op)));
	RD<R>(op) = v;
	SET_NZ(v);
	COUNT_CYCLES(3);
}

template <int R>
void tms340x0_device::movb_no_r(u16 op)
{
	const u32 disp = u32(s32(PARAM_WORD()));
	CLR_NZV();
	const u32 v = sext8(RBYTE(RS<R>(op) + disp));
	RD<R>(op) = v;
	SET_NZ(v);
	COUNT_CYCLES(5);
}

template <int R>
void tms340x0_device::movb_ar(u16 op)
{
	CLR_NZV();
	const u32 addr = u32(PARAM_LONG());
	const u32 v = sext8(RBYTE(addr));
	RD<R>(op) = v;
	SET_NZ(v);
	COUNT_CYCLES(5);
}

template <int R>
void tms340x0_device::movb_nn(u16 op)
{
	// A memory-to-memory byte copy passes the byte unchanged, with no sign extension and no flags.
	const u32 b = RBYTE(RS<R>(op));
	WBYTE(RD<R>(op), b);
	COUNT_CYCLES(3);
}

template <int R>
void tms340x0_device::movb_no_no(u16 op)
{
	const u32 sdisp = u32(s32(PARAM_WORD()));
	const u32 ddisp = u32(s32(PARAM_WORD()));
	const u32 b = RBYTE(RS<R>(op) + sdisp);
	WBYTE(RD<R>(op) + ddisp, b);
	COUNT_CYCLES(5);
}

void tms340x0_device::movb_aa(u16)
{
	const u32 src = u32(PARAM_LONG());
	const u32 b = RBYTE(src);
	const u32 dst = u32(PARAM_LONG());
	WBYTE(dst, b);
	COUNT_CYCLES(6);
}

TMS340X0_AB_IMPL(movb_rn) TMS340X0_AB_IMPL(movb_r_no) TMS340X0_AB_IMPL(movb_ra) TMS340X0_AB_IMPL(movb_nr)
TMS340X0_AB_IMPL(movb_no_r) TMS340X0_AB_IMPL(movb_ar) TMS340X0_AB_IMPL(movb_nn) TMS340X0_AB_IMPL(movb_no_no)

// multiple-register moves; the two list words run in opposite register orders

template <int R>
void tms340x0_device::mmtm(u16 op)
{
	const u16 list = u16(PARAM_WORD());
	u32 &rp = RD<R>(op);
	int count = 0;
	// List bit 15 is register 0 and bit 0 is register 15; each named register lowers the pointer
	// by 32 bits before its store, so register 0 ends at the highest address.
	for (int i = 0; i < 16; i++)
		if (list & (0x8000 >> i))
		{
			rp -= 32;
			WLONG(rp, REG<R>(i));
			count++;
		}
	// Two cycles plus four per register stored: a list of 0x8001 costs 10.
	COUNT_CYCLES(2 + 4 * count);
}

template <int R>
void tms340x0_device::mmfm(u16 op)
{
	const u16 list = u16(PARAM_WORD());
	u32 &rp = RD<R>(op);
	int count = 0;
	for (int i = 0; i < 16; i++)
		if (list & (0x8000 >> i))
		{
			// Here bit 15 loads register 15 and bit 0 register 0, from the lowest address up, so
			// restoring what MMTM saved takes the list with its bits reversed: MMTM 0x8000 saves
			// register 0, and MMFM 0x0001 brings it back.
			REG<R>(15 - i) = RLONG(rp);
			rp += 32;
			count++;
		}
	COUNT_CYCLES(3 + 4 * count);
}

TMS340X0_AB_IMPL(mmtm) TMS340X0_AB_IMPL(mmfm)

// XY arithmetic: the halves never carry into each other

template <int R>
void tms340x0_device::add_xy(u16 op)
{
	u32 &rd = RD<R>(op);
	const u32 rs = RS<R>(op);
	// Each half wraps in 16 bits: an X of 0xffff plus 1 gives 0 and Y is unaffected.
	const u16 x = u16(GET_X(rd) + GET_X(rs)), y = u16(GET_Y(rd) + GET_Y(rs));
	rd = COMBINE_XY(x, y);
	// N reports a zero X sum, Z a zero Y sum, V the sign of X and C the sign of Y.
	m_st = (m_st & ~(STBIT_N | STBIT_C | STBIT_Z | STBIT_V)) | (x == 0 ? STBIT_N : 0) | ((y & 0x8000) ? STBIT_C : 0) |
		(y == 0 ? STBIT_Z : 0) | ((x & 0x8000) ? STBIT_V : 0);
	COUNT_CYCLES(1);
}

template <int R>
void tms340x0_device::sub_xy(u16 op)
{
	u32 &rd = RD<R>(op);
	const u32 rs = RS<R>(op);
	const s16 dx = GET_X(rd), dy = GET_Y(rd), sx = GET_X(rs), sy = GET_Y(rs);
	rd = COMBINE_XY(dx - sx, dy - sy);
	// Unlike add_xy and cmp_xy, these flags come from signed comparisons of the operands, not from
	// the result: dx -32768 minus sx 1 sets V here, while cmp_xy sees the wrapped 0x7fff and
	// leaves V clear.
	m_st = (m_st & ~(STBIT_N | STBIT_C | STBIT_Z | STBIT_V)) | (dx == sx ? STBIT_N : 0) | (dy < sy ? STBIT_C : 0) |
		(dy == sy ? STBIT_Z : 0) | (dx < sx ? STBIT_V : 0);
	COUNT_CYCLES(1);
}

template <int R>
void tms340x0_device::cmp_xy(u16 op)
{
	const u32 rd = RD<R>(op), rs = RS<R>(op);
	// Flags are set as in add_xy, but no register changes.
	const u16 x = u16(GET_X(rd) - GET_X(rs)), y = u16(GET_Y(rd) - GET_Y(rs));
	m_st = (m_st & ~(STBIT_N | STBIT_C | STBIT_Z | STBIT_V)) | (x == 0 ? STBIT_N : 0) | ((y & 0x8000) ? STBIT_C : 0) |
		(y == 0 ? STBIT_Z : 0) | ((x & 0x8000) ? STBIT_V : 0);
	COUNT_CYCLES(1);
}

template <int R>
void tms340x0_device::cpw(u16 op)
{
	const u32 rs = RS<R>(op);
	const s16 x = GET_X(rs), y = GET_Y(rs);
	const u32 wstart = BREG(5), wend = BREG(6);
	u32 code = 0;
	// Signed comparisons against the corners in B5 and B6 build a code: x under the start's X and
	// y over the end's Y give 0x20 | 0x100 = 0x120, and V is set when any bit is.
	if (x < GET_X(wstart))
		code |= 0x20;
	if (x > GET_X(wend))
		code |= 0x40;
	if (y < GET_Y(wstart))
		code |= 0x80;
	if (y > GET_Y(wend))
		code |= 0x100;
	RD<R>(op) = code;
	SET_V(code != 0);
	COUNT_CYCLES(1);
}

template <int R>
void tms340x0_device::cvxyl(u16 op)
{
	RD<R>(op) = DXYTOL(RS<R>(op));
	COUNT_CYCLES(3);
}

template <int R>
void tms340x0_device::movx(u16 op)
{
	u32 &rd = RD<R>(op);
	// Only the low half is copied and no flag changes; movy copies the high half.
	rd = (rd & 0xffff0000) | (RS<R>(op) & 0x0000ffff);
	COUNT_CYCLES(1);
}

template <int R>
void tms340x0_device::movy(u16 op)
{
	u32 &rd = RD<R>(op);
	rd = (rd & 0x0000ffff) | (RS<R>(op) & 0xffff0000);
	COUNT_CYCLES(1);
}

TMS340X0_AB_IMPL(add_xy) TMS340X0_AB_IMPL(sub_xy) TMS340X0_AB_IMPL(cmp_xy) TMS340X0_AB_IMPL(cpw) TMS340X0_AB_IMPL(cvxyl)
TMS340X0_AB_IMPL(movx) TMS340X0_AB_IMPL(movy)

// pixel instructions

// The window test of CONTROL bits 6-7: true when the pixel must not be drawn.
bool tms340x0_device::window_rejects(u32 xy)
{
	const int mode = (m_IOregs[REG_CONTROL] >> 6) & 3;
	// Mode 0 returns before SET_V, so V keeps its old value.
	if (mode == 0)
		return false;
	const s16 x = GET_X(xy), y = GET_Y(xy);
	const u32 wstart = BREG(5), wend = BREG(6);
	const bool outside = x < GET_X(wstart) || x > GET_X(wend) || y < GET_Y(wstart) || y > GET_Y(wend);
	SET_V(outside);
	// Mode 1 only reports: it never draws.
	return outside || mode == 1;
}

template <int R>
void tms340x0_device::pixt_ri(u16 op)
{
	(this->*m_pixel_write)(RD<R>(op), RS<R>(op));
	COUNT_CYCLES(2);
}

template <int R>
void tms340x0_device::pixt_rixy(u16 op)
{
	const u32 xy = RD<R>(op);
	// The window tests the XY address before conversion, and the cycle count is the same whether
	// or not the pixel is drawn.
	if (!window_rejects(xy))
		(this->*m_pixel_write)(DXYTOL(xy), RS<R>(op));
	COUNT_CYCLES(4);
}

template <int R>
void tms340x0_device::pixt_ir(u16 op)
{
	const u32 v = (this->*m_pixel_read)(RS<R>(op));
	RD<R>(op) = v;
	// V reports a nonzero pixel.
	SET_V(v != 0);
	COUNT_CYCLES(4);
}

template <int R>
void tms340x0_device::pixt_ixyr(u16 op)
{
	const u32 v = (this->*m_pixel_read)(SXYTOL(RS<R>(op)));
	RD<R>(op) = v;
	SET_V(v != 0);
	COUNT_CYCLES(6);
}

template <int R>
void tms340x0_device::pixt_ii(u16 op)
{
	const u32 v = (this->*m_pixel_read)(RS<R>(op));
	(this->*m_pixel_write)(RD<R>(op), v);
	COUNT_CYCLES(4);
}

template <int R>
void tms340x0_device::pixt_ixyixy(u16 op)
{
	const u32 xy = RD<R>(op);
	// The window is checked on the destination first, so a rejected pixel skips the source read as
	// well.
	if (!window_rejects(xy))
	{
		const u32 v = (this->*m_pixel_read)(SXYTOL(RS<R>(op)));
		(this->*m_pixel_write)(DXYTOL(xy), v);
	}
	COUNT_CYCLES(7);
}

template <int R>
void tms340x0_device::drav(u16 op)
{
	u32 &rd = RD<R>(op);
	// BREG(9) is the register the fill code uses as COLOR1.
	if (!window_rejects(rd))
		(this->*m_pixel_write)(DXYTOL(rd), BREG(9));
	const u32 rs = RS<R>(op);
	// The point advances by RS even when the window rejected the pixel, each half wrapping on its
	// own.
	rd = COMBINE_XY(GET_X(rd) + GET_X(rs), GET_Y(rd) + GET_Y(rs));
	COUNT_CYCLES(4);
}

TMS340X0_AB_IMPL(pixt_ri) TMS340X0_AB_IMPL(pixt_rixy) TMS340X0_AB_IMPL(pixt_ir) TMS340X0_AB_IMPL(pixt_ii)
TMS340X0_AB_IMPL(pixt_ixyr) TMS340X0_AB_IMPL(pixt_ixyixy) TMS340X0_AB_IMPL(drav)
