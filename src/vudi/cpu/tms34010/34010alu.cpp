// Arithmetic, logic, bit test, extension, shifts, multiply and divide.
#include "vudi/cpu/tms34010/tms34010.h"

#include <bit>
#include <limits>

namespace {

// Each arithmetic operation clears these four flags and then ORs in fresh ones.
constexpr u32 NCZV = tms340x0_device::STBIT_N | tms340x0_device::STBIT_C | tms340x0_device::STBIT_Z | tms340x0_device::STBIT_V;

constexpr u32 flag(bool b, u32 bit) noexcept { return b ? bit : 0; }
constexpr bool sign(u32 v) noexcept { return v & 0x80000000; }

} // namespace

// addition

template <int R>
void tms340x0_device::add(u16 op)
{
	// C is the unsigned wrap, r < s. V is set when d and s share a sign that r lacks. For example,
	// 0x7FFFFFFF + 1 gives 0x80000000 with V set and C clear.
	u32 &rd = RD<R>(op);
	const u32 s = RS<R>(op), d = rd, r = d + s;
	rd = r;
	m_st = (m_st & ~NCZV) | (r & STBIT_N) | flag(r < s, STBIT_C) | flag(r == 0, STBIT_Z) | flag(sign(~(d ^ s) & (s ^ r)), STBIT_V);
	COUNT_CYCLES(1);
}

// The new carry is that of Rd + Rs alone; the incoming carry only reaches the result.
template <int R>
void tms340x0_device::addc(u16 op)
{
	u32 &rd = RD<R>(op);
	// For example, d 0xFFFFFFFF, s 0 and C 1 give sum 0xFFFFFFFF and r 0. C ends clear because sum
	// < s is false, and Z is set.
	const u32 s = RS<R>(op), d = rd, sum = d + s, r = sum + ((m_st & STBIT_C) ? 1 : 0);
	rd = r;
	m_st = (m_st & ~NCZV) | (r & STBIT_N) | flag(sum < s, STBIT_C) | flag(r == 0, STBIT_Z) | flag(sign(~(d ^ s) & (s ^ r)), STBIT_V);
	COUNT_CYCLES(1);
}

template <int R>
void tms340x0_device::addi_w(u16 op)
{
	// Same flag rules as add; the word form costs 2 cycles and the long form 3.
	const u32 s = u32(s32(PARAM_WORD()));
	u32 &rd = RD<R>(op);
	const u32 d = rd, r = d + s;
	rd = r;
	m_st = (m_st & ~NCZV) | (r & STBIT_N) | flag(r < s, STBIT_C) | flag(r == 0, STBIT_Z) | flag(sign(~(d ^ s) & (s ^ r)), STBIT_V);
	COUNT_CYCLES(2);
}

template <int R>
void tms340x0_device::addi_l(u16 op)
{
	const u32 s = u32(PARAM_LONG());
	u32 &rd = RD<R>(op);
	const u32 d = rd, r = d + s;
	rd = r;
	m_st = (m_st & ~NCZV) | (r & STBIT_N) | flag(r < s, STBIT_C) | flag(r == 0, STBIT_Z) | flag(sign(~(d ^ s) & (s ^ r)), STBIT_V);
	COUNT_CYCLES(3);
}

template <int R>
void tms340x0_device::addk(u16 op)
{
	u32 &rd = RD<R>(op);
	// The constant comes from fw_inc, indexed by the 5-bit field in bits 5-9. V uses r & ~d, so it
	// is set only when bit 31 goes from clear in Rd to set in the result.
	const u32 s = fw_inc[(op >> 5) & 0x1f], d = rd, r = d + s;
	rd = r;
	m_st = (m_st & ~NCZV) | (r & STBIT_N) | flag(r < s, STBIT_C) | flag(r == 0, STBIT_Z) | flag(sign(r & ~d), STBIT_V);
	COUNT_CYCLES(1);
}

TMS340X0_AB_IMPL(add) TMS340X0_AB_IMPL(addc) TMS340X0_AB_IMPL(addi_w) TMS340X0_AB_IMPL(addi_l) TMS340X0_AB_IMPL(addk)

// subtraction and comparison

namespace {

// Flags of d - m with the result r.
constexpr u32 sub_flags(u32 d, u32 m, u32 r) noexcept
{
	// C is the unsigned borrow d < m, and Z is d == m, which equals r == 0. V is set when d and m
	// differ in sign and r's sign differs from d's. For example, 0x80000000 - 1 gives 0x7FFFFFFF
	// with V set and C clear.
	return (r & tms340x0_device::STBIT_N) | flag(d < m, tms340x0_device::STBIT_C) | flag(d == m, tms340x0_device::STBIT_Z) |
		flag(sign((m ^ d) & (d ^ r)), tms340x0_device::STBIT_V);
}

} // namespace

template <int R>
void tms340x0_device::sub(u16 op)
{
	u32 &rd = RD<R>(op);
	const u32 m = RS<R>(op), d = rd, r = d - m;
	rd = r;
	m_st = (m_st & ~NCZV) | sub_flags(d, m, r);
	COUNT_CYCLES(1);
}

// The new carry is the borrow of Rd - Rs alone; Z and V see the whole result.
template <int R>
void tms340x0_device::subb(u16 op)
{
	// For example, d 5, m 5 and C 1 give r 0xFFFFFFFF, yet C stays clear because d < m is false.
	u32 &rd = RD<R>(op);
	const u32 m = RS<R>(op), d = rd, r = d - m - ((m_st & STBIT_C) ? 1 : 0);
	rd = r;
	m_st = (m_st & ~NCZV) | (r & STBIT_N) | flag(d < m, STBIT_C) | flag(r == 0, STBIT_Z) | flag(sign((m ^ d) & (d ^ r)), STBIT_V);
	COUNT_CYCLES(1);
}

// SUBI and CMPI carry the complement of their operand.
template <int R>
void tms340x0_device::subi_w(u16 op)
{
	const u32 m = ~u32(s32(PARAM_WORD()));
	u32 &rd = RD<R>(op);
	const u32 d = rd, r = d - m;
	rd = r;
	m_st = (m_st & ~NCZV) | sub_flags(d, m, r);
	COUNT_CYCLES(2);
}

template <int R>
void tms340x0_device::subi_l(u16 op)
{
	const u32 m = ~u32(PARAM_LONG());
	u32 &rd = RD<R>(op);
	const u32 d = rd, r = d - m;
	rd = r;
	m_st = (m_st & ~NCZV) | sub_flags(d, m, r);
	COUNT_CYCLES(3);
}

template <int R>
void tms340x0_device::subk(u16 op)
{
	u32 &rd = RD<R>(op);
	// V uses d & ~r: it is set only when bit 31 goes from set in Rd to clear in the result.
	const u32 m = fw_inc[(op >> 5) & 0x1f], d = rd, r = d - m;
	rd = r;
	m_st = (m_st & ~NCZV) | (r & STBIT_N) | flag(d < m, STBIT_C) | flag(d == m, STBIT_Z) | flag(sign(d & ~r), STBIT_V);
	COUNT_CYCLES(1);
}

template <int R>
void tms340x0_device::cmp(u16 op)
{
	// Flags only; Rd keeps its value.
	const u32 m = RS<R>(op), d = RD<R>(op);
	m_st = (m_st & ~NCZV) | sub_flags(d, m, d - m);
	COUNT_CYCLES(1);
}

template <int R>
void tms340x0_device::cmpi_w(u16 op)
{
	const u32 m = ~u32(s32(PARAM_WORD()));
	const u32 d = RD<R>(op);
	m_st = (m_st & ~NCZV) | sub_flags(d, m, d - m);
	COUNT_CYCLES(2);
}

template <int R>
void tms340x0_device::cmpi_l(u16 op)
{
	const u32 m = ~u32(PARAM_LONG());
	const u32 d = RD<R>(op);
	m_st = (m_st & ~NCZV) | sub_flags(d, m, d - m);
	COUNT_CYCLES(3);
}

TMS340X0_AB_IMPL(sub) TMS340X0_AB_IMPL(subb) TMS340X0_AB_IMPL(subi_w) TMS340X0_AB_IMPL(subi_l) TMS340X0_AB_IMPL(subk)
TMS340X0_AB_IMPL(cmp) TMS340X0_AB_IMPL(cmpi_w) TMS340X0_AB_IMPL(cmpi_l)

// negation and absolute value

namespace {

constexpr u32 neg_flags(u32 a) noexcept
{
	// Any nonzero operand borrows from 0, so it sets C. 0x80000000 is the one value whose negation
	// is itself, so only it sets V; it also sets N and C.
	const u32 r = 0u - a;
	return (r & tms340x0_device::STBIT_N) | flag(a != 0, tms340x0_device::STBIT_C) | flag(a == 0, tms340x0_device::STBIT_Z) |
		flag(a == 0x80000000u, tms340x0_device::STBIT_V);
}

} // namespace

template <int R>
void tms340x0_device::neg(u16 op)
{
	u32 &rd = RD<R>(op);
	const u32 a = rd;
	rd = 0u - a;
	m_st = (m_st & ~NCZV) | neg_flags(a);
	COUNT_CYCLES(1);
}

// The flags are those of negating Rd + C, the borrow included.
template <int R>
void tms340x0_device::negb(u16 op)
{
	u32 &rd = RD<R>(op);
	// Rd + C can wrap. For example, Rd 0xFFFFFFFF with C 1 gives a 0: the result is 0, Z is set
	// and C is clear.
	const u32 a = rd + ((m_st & STBIT_C) ? 1 : 0);
	rd = 0u - a;
	m_st = (m_st & ~NCZV) | neg_flags(a);
	COUNT_CYCLES(1);
}

// N comes from the negation of the old value whichever result is kept; V is always cleared.
template <int R>
void tms340x0_device::abs(u16 op)
{
	// C is left alone. For example, old 5 is kept as 5 but N is set, because its negation
	// 0xFFFFFFFB is negative. Old 0x80000000 stays unchanged, also with N set.
	u32 &rd = RD<R>(op);
	const u32 old = rd, negated = 0u - old;
	bool z;
	if (sign(old))
	{
		rd = negated;
		z = false;
	}
	else
		z = old == 0;
	m_st = (m_st & ~(STBIT_N | STBIT_Z | STBIT_V)) | (negated & STBIT_N) | flag(z, STBIT_Z);
	COUNT_CYCLES(1);
}

TMS340X0_AB_IMPL(neg) TMS340X0_AB_IMPL(negb) TMS340X0_AB_IMPL(abs)

// logic: only Z changes

template <int R>
void tms340x0_device::and_r(u16 op)
{
	// The compound assignment yields the new Rd, which feeds Z.
	const u32 r = RD<R>(op) &= RS<R>(op);
	SET_Z(r == 0);
	COUNT_CYCLES(1);
}

template <int R>
void tms340x0_device::andn(u16 op)
{
	const u32 r = RD<R>(op) &= ~RS<R>(op);
	SET_Z(r == 0);
	COUNT_CYCLES(1);
}

template <int R>
void tms340x0_device::or_r(u16 op)
{
	const u32 r = RD<R>(op) |= RS<R>(op);
	SET_Z(r == 0);
	COUNT_CYCLES(1);
}

template <int R>
void tms340x0_device::xor_r(u16 op)
{
	const u32 r = RD<R>(op) ^= RS<R>(op);
	SET_Z(r == 0);
	COUNT_CYCLES(1);
}

template <int R>
void tms340x0_device::not_r(u16 op)
{
	u32 &rd = RD<R>(op);
	rd = ~rd;
	SET_Z(rd == 0);
	COUNT_CYCLES(1);
}

// The stream carries the complement of the mask.
template <int R>
void tms340x0_device::andi(u16 op)
{
	const u32 mask = ~u32(PARAM_LONG());
	const u32 r = RD<R>(op) &= mask;
	SET_Z(r == 0);
	COUNT_CYCLES(3);
}

template <int R>
void tms340x0_device::ori(u16 op)
{
	const u32 v = u32(PARAM_LONG());
	const u32 r = RD<R>(op) |= v;
	SET_Z(r == 0);
	COUNT_CYCLES(3);
}

template <int R>
void tms340x0_device::xori(u16 op)
{
	const u32 v = u32(PARAM_LONG());
	const u32 r = RD<R>(op) ^= v;
	SET_Z(r == 0);
	COUNT_CYCLES(3);
}

// The _a forms instantiate R = 0 and the _b forms R = 1.
void tms340x0_device::and_a(u16 op) { and_r<0>(op); }
void tms340x0_device::and_b(u16 op) { and_r<1>(op); }
void tms340x0_device::or_a(u16 op) { or_r<0>(op); }
void tms340x0_device::or_b(u16 op) { or_r<1>(op); }
void tms340x0_device::xor_a(u16 op) { xor_r<0>(op); }
void tms340x0_device::xor_b(u16 op) { xor_r<1>(op); }
void tms340x0_device::not_a(u16 op) { not_r<0>(op); }
void tms340x0_device::not_b(u16 op) { not_r<1>(op); }
TMS340X0_AB_IMPL(andn) TMS340X0_AB_IMPL(andi) TMS340X0_AB_IMPL(ori) TMS340X0_AB_IMPL(xori)

// bit test and leftmost one

// The constant field holds the complement of the bit number.
template <int R>
void tms340x0_device::btst_k(u16 op)
{
	// For example, field 0x1F tests bit 0 and field 0 tests bit 31.
	const int bit = ~(op >> 5) & 0x1f;
	SET_Z(!BIT(RD<R>(op), bit));
	COUNT_CYCLES(1);
}

template <int R>
void tms340x0_device::btst_r(u16 op)
{
	// Only the low five bits of Rs count.
	const int bit = RS<R>(op) & 0x1f;
	SET_Z(!BIT(RD<R>(op), bit));
	COUNT_CYCLES(2);
}

template <int R>
void tms340x0_device::lmo(u16 op)
{
	const u32 s = RS<R>(op);
	// countl_zero gives 31 minus the index of the leftmost one; for example, 0x00010000 gives 15.
	// Rs 0 also stores 0, and Z is what tells it apart from 0x80000000.
	RD<R>(op) = s ? u32(std::countl_zero(s)) : 0;
	SET_Z(s == 0);
	COUNT_CYCLES(1);
}

TMS340X0_AB_IMPL(btst_k) TMS340X0_AB_IMPL(btst_r) TMS340X0_AB_IMPL(lmo)

// extension

template <int F, int R>
void tms340x0_device::sext(u16 op)
{
	u32 &rd = RD<R>(op);
	// The field size sits in ST at bits 0-4 for F 0 and bits 6-10 for F 1. A size of 0 leaves Rd
	// whole.
	const unsigned fs = (m_st >> (F * 6)) & 0x1f;
	if (fs)
		rd = u32(util::sext(rd, fs));
	CLR_NZ();
	SET_NZ(rd);
	COUNT_CYCLES(3);
}

template <int F, int R>
void tms340x0_device::zext(u16 op)
{
	u32 &rd = RD<R>(op);
	const unsigned fs = (m_st >> (F * 6)) & 0x1f;
	// For example, fs 12 keeps Rd & 0xFFF. fs 0 leaves all 32 bits.
	if (fs)
		rd &= (1u << fs) - 1;
	SET_Z(rd == 0);
	COUNT_CYCLES(1);
}

void tms340x0_device::sext0_a(u16 op) { sext<0, 0>(op); }
void tms340x0_device::sext0_b(u16 op) { sext<0, 1>(op); }
void tms340x0_device::sext1_a(u16 op) { sext<1, 0>(op); }
void tms340x0_device::sext1_b(u16 op) { sext<1, 1>(op); }
void tms340x0_device::zext0_a(u16 op) { zext<0, 0>(op); }
void tms340x0_device::zext0_b(u16 op) { zext<0, 1>(op); }
void tms340x0_device::zext1_a(u16 op) { zext<1, 0>(op); }
void tms340x0_device::zext1_b(u16 op) { zext<1, 1>(op); }

// shifts and rotation: a count of 0 leaves Rd alone and clears C

template <int R>
void tms340x0_device::rl(u16 op, int n)
{
	// The n == 0 guard also keeps the carry shift away from a 32-bit shift. C is bit 32 - n of the
	// old value, the last bit to leave bit 31; for example, 0x10000000 rotated by 4 gives 1 with C
	// set.
	u32 &rd = RD<R>(op);
	const u32 d = rd;
	bool c = false;
	if (n)
	{
		rd = std::rotl(d, n);
		c = (d >> (32 - n)) & 1;
	}
	m_st = (m_st & ~(STBIT_C | STBIT_Z)) | flag(c, STBIT_C) | flag(rd == 0, STBIT_Z);
}

template <int R>
void tms340x0_device::sll(u16 op, int n)
{
	u32 &rd = RD<R>(op);
	const u32 d = rd;
	bool c = false;
	if (n)
	{
		// Same carry rule as rl: the last bit shifted out of bit 31.
		rd = d << n;
		c = (d >> (32 - n)) & 1;
	}
	m_st = (m_st & ~(STBIT_C | STBIT_Z)) | flag(c, STBIT_C) | flag(rd == 0, STBIT_Z);
}

template <int R>
void tms340x0_device::sla(u16 op, int n)
{
	u32 &rd = RD<R>(op);
	const u32 d = rd;
	bool c = false, v = false;
	if (n)
	{
		rd = d << n;
		c = (d >> (32 - n)) & 1;
		// Overflow when any bit shifted through bit 31 differs from the old sign.
		const u32 top = 0xffffffffu << (31 - n);
		// The mask spans bits 31-n to 31. For example, n 1 and d 0x40000000 give d & top of
		// 0x40000000, neither 0 nor top, so the result 0x80000000 sets V.
		v = (d & top) != 0 && (d & top) != top;
	}
	m_st = (m_st & ~NCZV) | (rd & STBIT_N) | flag(c, STBIT_C) | flag(rd == 0, STBIT_Z) | flag(v, STBIT_V);
}

template <int R>
void tms340x0_device::srl(u16 op, int n)
{
	u32 &rd = RD<R>(op);
	const u32 d = rd;
	bool c = false;
	if (n)
	{
		rd = d >> n;
		// C is bit n - 1, the last bit shifted out; for example, 3 shifted by 1 gives 1 with C
		// set.
		c = (d >> (n - 1)) & 1;
	}
	m_st = (m_st & ~(STBIT_C | STBIT_Z)) | flag(c, STBIT_C) | flag(rd == 0, STBIT_Z);
}

template <int R>
void tms340x0_device::sra(u16 op, int n)
{
	u32 &rd = RD<R>(op);
	const u32 d = rd;
	bool c = false;
	if (n)
	{
		// The shift is done on the signed value, so copies of the sign fill from the left. N is
		// updated, but V is left alone.
		rd = u32(s32(d) >> n);
		c = (d >> (n - 1)) & 1;
	}
	m_st = (m_st & ~(STBIT_N | STBIT_C | STBIT_Z)) | (rd & STBIT_N) | flag(c, STBIT_C) | flag(rd == 0, STBIT_Z);
}

// Left counts are taken as written; right counts are held negated (K as 32 - n, Rs as -n).
template <int R> void tms340x0_device::rl_k(u16 op) { rl<R>(op, (op >> 5) & 0x1f); COUNT_CYCLES(1); }
template <int R> void tms340x0_device::sll_k(u16 op) { sll<R>(op, (op >> 5) & 0x1f); COUNT_CYCLES(1); }
template <int R> void tms340x0_device::sla_k(u16 op) { sla<R>(op, (op >> 5) & 0x1f); COUNT_CYCLES(3); }
// (32 - field) & 0x1f recovers n; for example, field 28 gives 4, and field 0 gives 0, no shift.
template <int R> void tms340x0_device::srl_k(u16 op) { srl<R>(op, (32 - ((op >> 5) & 0x1f)) & 0x1f); COUNT_CYCLES(1); }
template <int R> void tms340x0_device::sra_k(u16 op) { sra<R>(op, (32 - ((op >> 5) & 0x1f)) & 0x1f); COUNT_CYCLES(1); }
template <int R> void tms340x0_device::rl_r(u16 op) { rl<R>(op, RS<R>(op) & 0x1f); COUNT_CYCLES(1); }
template <int R> void tms340x0_device::sll_r(u16 op) { sll<R>(op, RS<R>(op) & 0x1f); COUNT_CYCLES(1); }
template <int R> void tms340x0_device::sla_r(u16 op) { sla<R>(op, RS<R>(op) & 0x1f); COUNT_CYCLES(3); }
// 0 - Rs recovers n; for example, Rs 0xFFFFFFFC (-4) gives 4.
template <int R> void tms340x0_device::srl_r(u16 op) { srl<R>(op, (0u - RS<R>(op)) & 0x1f); COUNT_CYCLES(1); }
template <int R> void tms340x0_device::sra_r(u16 op) { sra<R>(op, (0u - RS<R>(op)) & 0x1f); COUNT_CYCLES(1); }

TMS340X0_AB_IMPL(rl_k) TMS340X0_AB_IMPL(sll_k) TMS340X0_AB_IMPL(sla_k) TMS340X0_AB_IMPL(srl_k) TMS340X0_AB_IMPL(sra_k)
TMS340X0_AB_IMPL(rl_r) TMS340X0_AB_IMPL(sll_r) TMS340X0_AB_IMPL(sla_r) TMS340X0_AB_IMPL(srl_r) TMS340X0_AB_IMPL(sra_r)

// multiply: Rd takes the high half, then register Rd | 1 the low half

template <int R>
void tms340x0_device::mpys(u16 op)
{
	// Rs is sign-extended to field size 1 (ST bits 6-10) before the multiply. When Rd is odd, d |
	// 1 equals d, so the low half overwrites the high half and only the low half remains.
	const int d = op & 15;
	const unsigned fs = (m_st >> 6) & 0x1f;
	s32 m = s32(RS<R>(op));
	if (fs)
		m = util::sext(u32(m), fs);
	const s64 p = mul_32x32(s32(REG<R>(d)), m);
	REG<R>(d) = u32(u64(p) >> 32);
	REG<R>(d | 1) = u32(u64(p));
	m_st = (m_st & ~(STBIT_N | STBIT_Z)) | flag(p < 0, STBIT_N) | flag(p == 0, STBIT_Z);
	COUNT_CYCLES(20);
}

template <int R>
void tms340x0_device::mpyu(u16 op)
{
	const int d = op & 15;
	const unsigned fs = (m_st >> 6) & 0x1f;
	u32 m = RS<R>(op);
	if (fs)
		m &= (1u << fs) - 1;
	// Rs is zero-extended to field size 1; only Z changes, and N is left alone.
	const u64 p = mulu_32x32(REG<R>(d), m);
	REG<R>(d) = u32(p >> 32);
	REG<R>(d | 1) = u32(p);
	SET_Z(p == 0);
	COUNT_CYCLES(21);
}

// divide: a zero divisor or a quotient out of range sets V and leaves the registers alone

template <int R>
void tms340x0_device::divs(u16 op)
{
	const int d = op & 15;
	const s32 divisor = s32(RS<R>(op));
	CLR_NZV();
	// An odd Rd divides that register alone and keeps only the quotient. The min / -1 check also
	// keeps the division away from a case the language leaves undefined.
	if (d & 1)
	{
		const s32 dividend = s32(REG<R>(d));
		if (divisor == 0 || (dividend == std::numeric_limits<s32>::min() && divisor == -1))
			m_st |= STBIT_V;
		else
		{
			const u32 q = u32(dividend / divisor);
			REG<R>(d) = q;
			SET_NZ(q);
		}
		COUNT_CYCLES(39);
	}
	else
	{
		// An even Rd divides the 64-bit pair Rd:Rd+1. For example, 0:7 divided by 2 leaves 3 in Rd
		// and 1 in Rd+1. The quotient must fit in 32 signed bits, and the remainder takes the
		// dividend's sign.
		const s64 dividend = s64((u64(REG<R>(d)) << 32) | REG<R>(d + 1));
		if (divisor == 0 || (dividend == std::numeric_limits<s64>::min() && divisor == -1))
			m_st |= STBIT_V;
		else
		{
			const s64 q = dividend / divisor;
			if (q < std::numeric_limits<s32>::min() || q > std::numeric_limits<s32>::max())
				m_st |= STBIT_V;
			else
			{
				REG<R>(d) = u32(q);
				REG<R>(d + 1) = u32(dividend % divisor);
				SET_NZ(u32(q));
			}
		}
		COUNT_CYCLES(40);
	}
}

template <int R>
void tms340x0_device::divu(u16 op)
{
	const int d = op & 15;
	const u32 divisor = RS<R>(op);
	// Only Z and V are touched; N keeps its value.
	m_st &= ~(STBIT_Z | STBIT_V);
	if (divisor == 0)
		m_st |= STBIT_V;
	else if (d & 1)
	{
		const u32 q = REG<R>(d) / divisor;
		REG<R>(d) = q;
		SET_Z(q == 0);
	}
	else
	{
		const u64 dividend = (u64(REG<R>(d)) << 32) | REG<R>(d + 1);
		const u64 q = dividend / divisor;
		// For example, dividend 0x100000000 divided by 1 does not fit in 32 bits and sets V.
		if (q >> 32)
			m_st |= STBIT_V;
		else
		{
			REG<R>(d) = u32(q);
			REG<R>(d + 1) = u32(dividend % divisor);
			SET_Z(q == 0);
		}
	}
	COUNT_CYCLES(37);
}

template <int R>
void tms340x0_device::mods(u16 op)
{
	u32 &rd = RD<R>(op);
	const s32 divisor = s32(RS<R>(op));
	CLR_NZV();
	if (divisor == 0)
		m_st |= STBIT_V;
	else
	{
		// The remainder of the one quotient that overflows is 0.
		const u32 r = divisor == -1 ? 0 : u32(s32(rd) % divisor);
		rd = r;
		SET_NZ(r);
	}
	COUNT_CYCLES(40);
}

template <int R>
void tms340x0_device::modu(u16 op)
{
	u32 &rd = RD<R>(op);
	const u32 divisor = RS<R>(op);
	m_st &= ~(STBIT_Z | STBIT_V);
	if (divisor == 0)
		m_st |= STBIT_V;
	else
	{
		// Only Z and V change here.
		rd %= divisor;
		SET_Z(rd == 0);
	}
	COUNT_CYCLES(35);
}

TMS340X0_AB_IMPL(mpys) TMS340X0_AB_IMPL(mpyu) TMS340X0_AB_IMPL(divs) TMS340X0_AB_IMPL(divu) TMS340X0_AB_IMPL(mods) TMS340X0_AB_IMPL(modu)
