// Multiplier/accumulator and shifter functions, SAT MR, and the EXP family.
#include "adsp_unit_fixture.h"

using namespace adsp_asm;

namespace {

// Tests the multiplier/accumulator and shifter one instruction at a time through the adsp_unit
// fixture's exec, checking each against a table of worked cases. Each fixture first primes the
// operand registers (MX0, MY0, MR and MF for the MAC; SI, SE, SR and the carry flag for the
// shifter) and the status words, then runs one encoded instruction and reads back MR, MF, SR, SE,
// SB and ASTAT. Every MAC case runs twice, with MV first clear and then set, so a flag left over
// from before would show. Every shift case runs once with the count in SE and once as an
// immediate.
constexpr u32 MVF = adsp21xx_device::MVFLAG;
constexpr u32 INT = adsp21xx_device::MSTAT_INTEGER;

// One MAC operation: fn applied to x and y with MR starting at mr_in under the given MSTAT,
// expecting MR's visible 48 bits and the MV flag afterwards.
struct mac_case
{
	const char *name;
	mac_fn fn;
	u16 x, y;
	u64 mr_in; // 48 bits
	u32 mstat;
	u64 mr; // 48 bits after
	bool mv;
};

// Fractional mode doubles the product, as "fractional 1 x 1" gives 2. So 0x8000 times 0x8000 is
// 0x4000'0000, doubled to 0x8000'0000, and with bit 31 set it reads back sign-extended as
// 0xFFFF'8000'0000. For RND, 0x4000 times 3 is 0xC000, doubled to 0x1'8000; the low half 0x8000 is
// a tie and the odd upper part rounds up to 0x2'0000.
const mac_case mac_cases[] = {
	{"fractional 8000 squared is negative", MAC_XY_SS, 0x8000, 0x8000, 0, 0, 0xFFFF'8000'0000, false},
	{"integer 8000 squared", MAC_XY_SS, 0x8000, 0x8000, 0, INT, 0x0000'4000'0000, false},
	{"fractional 1 x 1", MAC_XY_SS, 0x0001, 0x0001, 0, 0, 0x0000'0000'0002, false},
	{"signed negative", MAC_XY_SS, 0xFFFF, 0x0002, 0, INT, 0xFFFF'FFFF'FFFE, false},
	{"SU takes Y unsigned", MAC_XY_SU, 0xFFFF, 0xFFFF, 0, INT, 0xFFFF'FFFF'0001, false},
	{"US takes X unsigned", MAC_XY_US, 0xFFFF, 0x0002, 0, INT, 0x0000'0001'FFFE, false},
	{"UU product with bit 31 enters negative", MAC_XY_UU, 0xFFFF, 0xFFFF, 0, INT, 0xFFFF'FFFE'0001, false},
	{"UU small", MAC_XY_UU, 0x8000, 0x0002, 0, INT, 0x0000'0001'0000, false},
	{"accumulate", MAC_ADD_SS, 0x0002, 0x0003, 0x0000'0000'0010, INT, 0x0000'0000'0016, false},
	{"accumulate into bit 31 sets MV", MAC_ADD_SS, 0x7FFF, 0x7FFF, 0x0000'4000'0000, 0, 0x0000'BFFE'0002, true},
	{"accumulate past bit 39", MAC_ADD_UU, 0x0001, 0x0001, 0x007F'FFFF'FFFF, INT, 0x0080'0000'0000, true},
	{"subtract", MAC_SUB_SS, 0x0001, 0x0001, 0, INT, 0xFFFF'FFFF'FFFF, false},
	{"subtract UU", MAC_SUB_UU, 0x0002, 0x0003, 0x0000'0000'0010, INT, 0x0000'0000'000A, false},
	{"RND tie rounds to even (0.5)", MAC_XY_RND, 0x4000, 0x0001, 0, 0, 0x0000'0000'0000, false},
	{"RND tie rounds to even (1.5)", MAC_XY_RND, 0x4000, 0x0003, 0, 0, 0x0000'0002'0000, false},
	{"RND tie rounds to even (2.5)", MAC_XY_RND, 0x4000, 0x0005, 0, 0, 0x0000'0002'0000, false},
	{"RND above the tie", MAC_XY_RND, 0x4001, 0x0001, 0, 0, 0x0000'0001'0002, false},
	{"RND in integer mode", MAC_XY_RND, 0x0001, 0x8001, 0, INT, 0x0000'0000'0001, false},
	{"RND tie looks at the product only", MAC_ADD_RND, 0x4000, 0x0001, 0x0000'0000'0001, 0, 0x0000'0000'0001, false},
	{"RND subtract", MAC_SUB_RND, 0x4000, 0x0002, 0x0000'0003'0000, 0, 0x0000'0002'8000, false},
};

} // namespace

class adsp_mac : public adsp_unit
{
protected:
	// MF is seeded with 0x5A5A so that any write to it shows. to_mf picks MF instead of MR as the
	// destination, and the instruction is always unconditional.
	void run_mac(mac_fn fn, u16 x, u16 y, u64 mr_in, u32 mstat, u32 astat_in, bool to_mf = false)
	{
		c().mx0.u = x;
		c().my0.u = y;
		c().mr.set(mr_in);
		c().mf.u = 0x5A5A;
		set_mstat(mstat);
		set_astat(astat_in);
		exec(op(mac(fn, MX_MX0, MY_MY0), ALWAYS, to_mf));
	}
};

TEST_F(adsp_mac, function_table)
{
	for (const mac_case &k : mac_cases)
	{
		SCOPED_TRACE(k.name);
		// ASTAT starts at zero here; the second run below starts with MV already set.
		run_mac(k.fn, k.x, k.y, k.mr_in, k.mstat, 0);
		EXPECT_EQ(c().mr.visible(), k.mr);
		EXPECT_EQ((cpu.astat() & MVF) != 0, k.mv);

		// MV is recomputed, not only set
		run_mac(k.fn, k.x, k.y, k.mr_in, k.mstat, MVF);
		EXPECT_EQ((cpu.astat() & MVF) != 0, k.mv);
		// An instruction whose result goes to MR must leave MF at its seeded value.
		EXPECT_EQ(c().mf.u, 0x5A5A);
	}
}

// With MF as the destination, MF takes bits 31 to 16 of the result while MR and MV keep their old
// values. 0x1234'0000 plus 6 gives an MF of 0x1234, and MV stays set. 0x7FFF times 0x7FFF doubled
// is 0x7FFE'0002, plus 0x4000'0000 gives 0xBFFE'0002. That sum sets MV in the MR form, yet here
// ASTAT stays zero.
TEST_F(adsp_mac, mf_result_leaves_mr_and_mv)
{
	run_mac(MAC_ADD_SS, 0x0002, 0x0003, 0x0000'1234'0000, INT, MVF, true);
	EXPECT_EQ(c().mf.u, 0x1234);
	EXPECT_EQ(c().mr.visible(), 0x0000'1234'0000u);
	EXPECT_EQ(cpu.astat(), MVF);
	run_mac(MAC_ADD_SS, 0x7FFF, 0x7FFF, 0x0000'4000'0000, 0, 0, true);
	EXPECT_EQ(c().mf.u, 0xBFFE);
	EXPECT_EQ(cpu.astat(), 0u);
}

// MAC function 0 leaves both MR and ASTAT as they were, even with MV set.
TEST_F(adsp_mac, function_zero_does_nothing)
{
	run_mac(MAC_NOP, 0x0002, 0x0003, 0x0000'1234'5678, INT, MVF);
	EXPECT_EQ(c().mr.visible(), 0x0000'1234'5678u);
	EXPECT_EQ(cpu.astat(), MVF);
}

// With MV set, SAT MR picks a full-scale value by bit 39. 0x0080'0000'0000 has it set and becomes
// 0xFFFF'8000'0000, while 0x007F'0000'0000 becomes 0x0000'7FFF'FFFF. Without MV, MR is unchanged.
// ASTAT is unchanged in every case.
TEST_F(adsp_mac, sat_mr)
{
	struct
	{
		u64 mr_in;
		u32 astat;
		u64 mr;
	} cases[] = {
		{0x0080'0000'0000, MVF, 0xFFFF'8000'0000},
		{0x007F'0000'0000, MVF, 0x0000'7FFF'FFFF},
		{0x0080'0000'0000, 0, 0x0080'0000'0000},
	};
	for (const auto &k : cases)
	{
		c().mr.set(k.mr_in);
		set_astat(k.astat);
		exec(sat_mr());
		EXPECT_EQ(c().mr.visible(), k.mr);
		EXPECT_EQ(cpu.astat(), k.astat);
	}
}

namespace {

// One shift: v from SI shifted by code, with SR starting at sr_in and AC set from ac, expecting
// SR's 32 bits.
struct shift_case
{
	const char *name;
	shift_fn fn;
	u16 v;
	s32 code;
	u32 sr_in;
	bool ac;
	u32 sr;
};

// HI places the value in SR's upper half and LO in its lower half; positive counts shift left. So
// "LSHIFT HI -1" turns 0x8001'0000 into 0x4000'8000. Counts at or beyond the width give zero, or
// all sign bits for a negative ASHIFT. NORM HI by 1 shifts 0x8000'0000 right and fills the top bit
// with AC, giving 0xC000'0000.
const shift_case shift_cases[] = {
	{"LSHIFT HI 0", LSHIFT_HI, 0x8001, 0, 0, false, 0x8001'0000},
	{"LSHIFT HI 1", LSHIFT_HI, 0x8001, 1, 0, false, 0x0002'0000},
	{"LSHIFT HI 15", LSHIFT_HI, 0x8001, 15, 0, false, 0x8000'0000},
	{"LSHIFT HI 16", LSHIFT_HI, 0x8001, 16, 0, false, 0},
	{"LSHIFT HI 32", LSHIFT_HI, 0x8001, 32, 0, false, 0},
	{"LSHIFT HI 127", LSHIFT_HI, 0x8001, 127, 0, false, 0},
	{"LSHIFT HI -1", LSHIFT_HI, 0x8001, -1, 0, false, 0x4000'8000},
	{"LSHIFT HI -16", LSHIFT_HI, 0x8001, -16, 0, false, 0x0000'8001},
	{"LSHIFT HI -31", LSHIFT_HI, 0x8001, -31, 0, false, 1},
	{"LSHIFT HI -32", LSHIFT_HI, 0x8001, -32, 0, false, 0},
	{"LSHIFT HI -128", LSHIFT_HI, 0xFFFF, -128, 0, false, 0},
	{"LSHIFT HI OR", LSHIFT_HI_OR, 0x8000, 0, 0x0000'0001, false, 0x8000'0001},
	{"LSHIFT LO 15", LSHIFT_LO, 0x8001, 15, 0, false, 0x4000'8000},
	{"LSHIFT LO 16", LSHIFT_LO, 0x8001, 16, 0, false, 0x8001'0000},
	{"LSHIFT LO 17", LSHIFT_LO, 0x8001, 17, 0, false, 0x0002'0000},
	{"LSHIFT LO 31", LSHIFT_LO, 0x8001, 31, 0, false, 0x8000'0000},
	{"LSHIFT LO 32", LSHIFT_LO, 0x8001, 32, 0, false, 0},
	{"LSHIFT LO -1", LSHIFT_LO, 0x8001, -1, 0, false, 0x0000'4000},
	{"LSHIFT LO -15", LSHIFT_LO, 0x8001, -15, 0, false, 1},
	{"LSHIFT LO -16", LSHIFT_LO, 0x8001, -16, 0, false, 0},
	{"LSHIFT LO OR", LSHIFT_LO_OR, 0x00F0, 0, 0x1234'0000, false, 0x1234'00F0},
	{"ASHIFT HI -1", ASHIFT_HI, 0x8001, -1, 0, false, 0xC000'8000},
	{"ASHIFT HI -16", ASHIFT_HI, 0x8001, -16, 0, false, 0xFFFF'8001},
	{"ASHIFT HI -31", ASHIFT_HI, 0x8001, -31, 0, false, 0xFFFF'FFFF},
	{"ASHIFT HI -32 negative", ASHIFT_HI, 0x8001, -32, 0, false, 0xFFFF'FFFF},
	{"ASHIFT HI -128 negative", ASHIFT_HI, 0x8001, -128, 0, false, 0xFFFF'FFFF},
	{"ASHIFT HI -32 positive", ASHIFT_HI, 0x4000, -32, 0, false, 0},
	{"ASHIFT HI 1 of a negative", ASHIFT_HI, 0xC000, 1, 0, false, 0x8000'0000},
	{"ASHIFT HI 16", ASHIFT_HI, 0x8001, 16, 0, false, 0},
	{"ASHIFT HI 32", ASHIFT_HI, 0xFFFF, 32, 0, false, 0},
	{"ASHIFT HI OR", ASHIFT_HI_OR, 0xFFFF, -16, 0x0001'0000, false, 0xFFFF'FFFF},
	{"ASHIFT LO 0 sign-extends", ASHIFT_LO, 0x8001, 0, 0, false, 0xFFFF'8001},
	{"ASHIFT LO -1", ASHIFT_LO, 0x8001, -1, 0, false, 0xFFFF'C000},
	{"ASHIFT LO -15", ASHIFT_LO, 0x8001, -15, 0, false, 0xFFFF'FFFF},
	{"ASHIFT LO 16 of a negative", ASHIFT_LO, 0x8001, 16, 0, false, 0x8001'0000},
	{"ASHIFT LO 31", ASHIFT_LO, 0x0001, 31, 0, false, 0x8000'0000},
	{"ASHIFT LO 33", ASHIFT_LO, 0xFFFF, 33, 0, false, 0},
	{"NORM HI 0", NORM_HI, 0x0123, 0, 0, false, 0x0123'0000},
	{"NORM HI -3", NORM_HI, 0x0123, -3, 0, false, 0x0918'0000},
	{"NORM HI -16", NORM_HI, 0x0123, -16, 0, false, 0},
	{"NORM HI -32", NORM_HI, 0xFFFF, -32, 0, false, 0},
	{"NORM HI 1 takes AC in", NORM_HI, 0x8000, 1, 0, true, 0xC000'0000},
	{"NORM HI 1 without AC", NORM_HI, 0x8000, 1, 0, false, 0x4000'0000},
	{"NORM HI 2 with AC", NORM_HI, 0x8000, 2, 0, true, 0xE000'0000},
	{"NORM HI 33 counts modulo 32", NORM_HI, 0x8000, 33, 0, false, 0x4000'0000},
	{"NORM LO 1", NORM_LO, 0x8000, 1, 0, false, 0x0000'4000},
	{"NORM LO 32", NORM_LO, 0x8000, 32, 0, false, 0},
	{"NORM LO -16", NORM_LO, 0x8001, -16, 0, false, 0x8001'0000},
	{"NORM LO -32", NORM_LO, 0x8001, -32, 0, false, 0},
	{"NORM LO OR", NORM_LO_OR, 0x0001, -1, 0x8000'0000, false, 0x8000'0002},
};

} // namespace

class adsp_shifter : public adsp_unit
{
protected:
	// AC is the only status bit set; a false ac leaves ASTAT zero, so AZ is clear too.
	void prime(u16 v, s32 code, u32 sr_in, bool ac)
	{
		c().si.u = v;
		c().se.u = u16(code);
		c().sr.set(sr_in);
		set_astat(ac ? adsp21xx_device::CFLAG : 0);
	}
};

// Every case once with the count in SE and once as an immediate.
TEST_F(adsp_shifter, function_table)
{
	for (const shift_case &k : shift_cases)
	{
		SCOPED_TRACE(k.name);
		prime(k.v, k.code, k.sr_in, k.ac);
		exec(shift(k.fn, S_SI));
		EXPECT_EQ(c().sr.value(), k.sr);

		// SE is set to 0x55 so that an immediate shift reading SE would give a wrong SR, and SE
		// must still hold 0x55 afterwards.
		prime(k.v, 0x55, k.sr_in, k.ac);
		exec(shift_imm(k.fn, S_SI, k.code));
		EXPECT_EQ(c().sr.value(), k.sr);
		EXPECT_EQ(c().se.u, 0x55);
	}
}

// prime leaves ASTAT zero, so AZ is clear and the EQ condition fails.
TEST_F(adsp_shifter, conditional_shift_false_does_nothing)
{
	prime(0x1234, 0, 0xDEAD'BEEF, false);
	exec(shift(LSHIFT_LO, S_SI, EQ)); // AZ clear
	EXPECT_EQ(c().sr.value(), 0xDEAD'BEEFu);
}

namespace {

constexpr u32 SSF = adsp21xx_device::SSFLAG, AVF = adsp21xx_device::VFLAG;

// One EXP-family instruction on v with SE, SB and ASTAT seeded; se, sb and ss are the expected SE,
// SB and SS flag.
struct exp_case
{
	const char *name;
	shift_fn fn;
	u16 v;
	s16 se_in, sb_in;
	u32 astat_in;
	s16 se, sb;
	u32 ss;
};

// EXP HI counts redundant sign bits: 0x0001 has 15 leading zeros, giving -(15-1) = -14. EXP LO
// changes SE only when it arrives as -15, meaning the high word was all sign bits. For example,
// 0x4000 then gives -16, while an incoming -14 is kept. EXPADJ leaves SE alone and raises SB to
// the value's exponent only if that is larger, as -14 over -15 shows.
const exp_case exp_cases[] = {
	{"EXP HI 0001", EXP_HI, 0x0001, 0, 0, 0, -14, 0, 0},
	{"EXP HI FFFF", EXP_HI, 0xFFFF, 0, 0, 0, -15, 0, SSF},
	{"EXP HI 0000", EXP_HI, 0x0000, 0, 0, SSF, -15, 0, 0},
	{"EXP HI 4000", EXP_HI, 0x4000, 7, 0, 0, 0, 0, 0},
	{"EXP HI 8000", EXP_HI, 0x8000, 7, 0, 0, 0, 0, SSF},
	{"EXP HI C000", EXP_HI, 0xC000, 7, 0, 0, -1, 0, SSF},
	{"EXP HIX with AV", EXP_HIX, 0x4000, 7, 0, AVF, 1, 0, SSF},
	{"EXP HIX with AV, negative", EXP_HIX, 0x8000, 7, 0, AVF | SSF, 1, 0, 0},
	{"EXP HIX without AV", EXP_HIX, 0x0001, 7, 0, 0, -14, 0, 0},
	{"EXP LO 4000 after zero", EXP_LO, 0x4000, -15, 0, 0, -16, 0, 0},
	{"EXP LO 0 after zero", EXP_LO, 0x0000, -15, 0, 0, -31, 0, 0},
	{"EXP LO FFFF after all ones", EXP_LO, 0xFFFF, -15, 0, SSF, -31, 0, SSF},
	{"EXP LO 7FFF after all ones", EXP_LO, 0x7FFF, -15, 0, SSF, -15, 0, SSF},
	{"EXP LO after a significant high word", EXP_LO, 0x0000, -14, 0, 0, -14, 0, 0},
	{"EXPADJ raises SB", EXPADJ, 0x0001, 3, -15, 0, 3, -14, 0},
	{"EXPADJ keeps a larger SB", EXPADJ, 0x0001, 3, -10, 0, 3, -10, 0},
	{"EXPADJ of a full-scale value", EXPADJ, 0x4000, 3, -3, SSF, 3, 0, SSF},
};

} // namespace

TEST_F(adsp_shifter, exp_family)
{
	for (const exp_case &k : exp_cases)
	{
		SCOPED_TRACE(k.name);
		c().si.u = k.v;
		c().se.u = u16(k.se_in);
		c().sb.u = u16(k.sb_in);
		// SR is preset and checked afterwards, because EXP instructions must write only SE, SB and
		// SS.
		c().sr.set(0x1234'5678);
		set_astat(k.astat_in);
		exec(shift(k.fn, S_SI));
		EXPECT_EQ(c().se.s(), k.se);
		EXPECT_EQ(c().sb.s(), k.sb);
		EXPECT_EQ(cpu.astat() & SSF, k.ss);
		EXPECT_EQ(c().sr.value(), 0x1234'5678u);
	}
}

// The immediate form of EXP changes neither SE nor ASTAT.
TEST_F(adsp_shifter, immediate_exp_does_nothing)
{
	c().si.u = 0x0001;
	c().se.u = 5;
	set_astat(SSF);
	exec(shift_imm(EXP_HI, S_SI, 0));
	EXPECT_EQ(c().se.u, 5);
	EXPECT_EQ(cpu.astat(), SSF);
}
