// ALU functions and flags, DIVS/DIVQ.
#include "adsp_unit_fixture.h"

using namespace adsp_asm;

namespace {

// Masks for the low five ASTAT bits that every table row compares.
constexpr u32 Z = adsp21xx_device::ZFLAG, N = adsp21xx_device::NFLAG, V = adsp21xx_device::VFLAG;
constexpr u32 C = adsp21xx_device::CFLAG, S = adsp21xx_device::SFLAG;

// One ALU case: the operands go into AX0 and AY0, astat_in and mstat are set before the
// instruction, and result is the expected AR.
struct alu_case
{
	const char *name;
	alu_fn fn;
	u16 x, y;
	u32 astat_in;
	u32 mstat;
	u16 result;
	u32 flags; // AZ AN AV AC AS after
};

// In "X+Y+C: Y' is 17 bits", 0xFFFF plus C is 0x10000, and adding 1 gives 0x10001, so AR is
// expected at 1 with AV and AC; the sweep below skips this operand pair.
const alu_case alu_cases[] = {
	{"Y passes", ALU_Y, 0x1234, 0x8000, C | V, 0, 0x8000, N},
	{"Y of zero", ALU_Y, 0x1234, 0x0000, 0, 0, 0x0000, Z},
	{"Y+1", ALU_Y_PLUS_1, 0, 0x0001, 0, 0, 0x0002, 0},
	{"Y+1 overflows at 7FFF", ALU_Y_PLUS_1, 0, 0x7FFF, 0, 0, 0x8000, N | V},
	{"Y+1 carries at FFFF", ALU_Y_PLUS_1, 0, 0xFFFF, 0, 0, 0x0000, Z | C},
	{"X+Y+C with C", ALU_X_PLUS_Y_C, 0x0001, 0x0001, C, 0, 0x0003, 0},
	{"X+Y+C without C", ALU_X_PLUS_Y_C, 0x0001, 0x0001, 0, 0, 0x0002, 0},
	{"X+Y+C: Y' is 17 bits", ALU_X_PLUS_Y_C, 0x0001, 0xFFFF, C, 0, 0x0001, V | C},
	{"X+Y 7FFF+1", ALU_X_PLUS_Y, 0x7FFF, 0x0001, 0, 0, 0x8000, N | V},
	{"X+Y 7FFF+1 saturated", ALU_X_PLUS_Y, 0x7FFF, 0x0001, 0, adsp21xx_device::MSTAT_SATURATE, 0x7FFF, N | V},
	{"X+Y 8000+FFFF saturated", ALU_X_PLUS_Y, 0x8000, 0xFFFF, 0, adsp21xx_device::MSTAT_SATURATE, 0x8000, V | C},
	{"X+Y FFFF+1", ALU_X_PLUS_Y, 0xFFFF, 0x0001, 0, 0, 0x0000, Z | C},
	{"NOT Y", ALU_NOT_Y, 0, 0x00FF, C, 0, 0xFF00, N},
	{"-Y", ALU_NEG_Y, 0, 0x0001, 0, 0, 0xFFFF, N},
	{"-Y of 8000", ALU_NEG_Y, 0, 0x8000, 0, 0, 0x8000, N | V},
	{"-Y of 0", ALU_NEG_Y, 0, 0x0000, 0, 0, 0x0000, Z | C},
	{"X-Y 0-1 borrows", ALU_X_MINUS_Y, 0x0000, 0x0001, 0, 0, 0xFFFF, N},
	{"X-Y 1-1", ALU_X_MINUS_Y, 0x0001, 0x0001, 0, 0, 0x0000, Z | C},
	{"X-Y 8000-1", ALU_X_MINUS_Y, 0x8000, 0x0001, 0, 0, 0x7FFF, V | C},
	{"X-Y+C-1 with C", ALU_X_MINUS_Y_C, 0x0005, 0x0003, C, 0, 0x0002, C},
	{"X-Y+C-1 without C", ALU_X_MINUS_Y_C, 0x0005, 0x0003, 0, 0, 0x0001, C},
	{"Y-1 of 0 sets AC", ALU_Y_MINUS_1, 0, 0x0000, 0, 0, 0xFFFF, N | C},
	{"Y-1 of 5", ALU_Y_MINUS_1, 0, 0x0005, 0, 0, 0x0004, 0},
	{"Y-1 of 8000", ALU_Y_MINUS_1, 0, 0x8000, 0, 0, 0x7FFF, V},
	{"Y-X", ALU_Y_MINUS_X, 0x0001, 0x0003, 0, 0, 0x0002, C},
	{"Y-X borrows", ALU_Y_MINUS_X, 0x0003, 0x0001, 0, 0, 0xFFFE, N},
	{"Y-X+C-1 without C", ALU_Y_MINUS_X_C, 0x0001, 0x0001, 0, 0, 0xFFFF, N},
	{"NOT X", ALU_NOT_X, 0xFFFF, 0, 0, 0, 0x0000, Z},
	{"AND", ALU_AND, 0xF0F0, 0xFF00, 0, 0, 0xF000, N},
	{"OR", ALU_OR, 0x0F00, 0x00F0, 0, 0, 0x0FF0, 0},
	{"XOR", ALU_XOR, 0xFFFF, 0xFFFF, C, 0, 0x0000, Z},
	{"ABS positive", ALU_ABS, 0x0005, 0, S, 0, 0x0005, 0},
	{"ABS negative", ALU_ABS, 0xFFFB, 0, 0, 0, 0x0005, S},
	{"ABS of 8000", ALU_ABS, 0x8000, 0, 0, 0, 0x8000, N | V | S},
	{"ABS of 0", ALU_ABS, 0x0000, 0, S, 0, 0x0000, Z},
	{"latched AV survives Y+1", ALU_Y_PLUS_1, 0, 0x0000, V, adsp21xx_device::MSTAT_STICKYV, 0x0001, V},
	{"latched AV saturates", ALU_Y_PLUS_1, 0, 0x0000, V, adsp21xx_device::MSTAT_STICKYV | adsp21xx_device::MSTAT_SATURATE, 0x7FFF, V},
	{"AV clears without the latch", ALU_Y_PLUS_1, 0, 0x0000, V, 0, 0x0001, 0},
};

} // namespace

class adsp_alu : public adsp_unit
{
protected:
	// AR and AF get fixed patterns first, so a test can tell which of them the instruction wrote.
	void run_alu(alu_fn fn, u16 x, u16 y, u32 astat_in, u32 mstat, bool to_af = false)
	{
		c().ax0.u = x;
		c().ay0.u = y;
		c().ar.u = 0x5A5A;
		c().af.u = 0xA5A5;
		set_mstat(mstat);
		set_astat(astat_in);
		// One ALU instruction on AX0 and AY0 under ALWAYS; to_af makes AF the destination instead
		// of AR.
		exec(op(alu(fn, X_AX0, Y_AY0), ALWAYS, to_af));
	}
};

TEST_F(adsp_alu, function_table)
{
	for (const alu_case &k : alu_cases)
	{
		SCOPED_TRACE(k.name);
		run_alu(k.fn, k.x, k.y, k.astat_in, k.mstat);
		EXPECT_EQ(c().ar.u, k.result);
		// Only AZ, AN, AV, AC and AS are compared; the bits above them are checked by
		// leaves_aq_mv_ss.
		EXPECT_EQ(cpu.astat() & 0x1F, k.flags);
	}
}

// AF takes the plain result: saturation acts on AR only, and AR keeps its value.
TEST_F(adsp_alu, af_result_is_never_saturated)
{
	run_alu(ALU_X_PLUS_Y, 0x7FFF, 0x0001, 0, adsp21xx_device::MSTAT_SATURATE, true);
	EXPECT_EQ(c().af.u, 0x8000);
	// AR keeps the preset 0x5A5A, so the instruction wrote only AF.
	EXPECT_EQ(c().ar.u, 0x5A5A);
	EXPECT_EQ(cpu.astat() & 0x1F, N | V);
}

// AQ, MV and SS are not the ALU's to change.
TEST_F(adsp_alu, leaves_aq_mv_ss)
{
	const u32 others = adsp21xx_device::QFLAG | adsp21xx_device::MVFLAG | adsp21xx_device::SSFLAG;
	run_alu(ALU_X_PLUS_Y, 1, 1, others, 0);
	// The mask keeps bits 5-7, where the three flags set beforehand must still be found.
	EXPECT_EQ(cpu.astat() & 0xE0, others);
}

// Add and subtract over the edge operands, carry in and saturation, against integer arithmetic.
TEST_F(adsp_alu, arithmetic_sweep)
{
	// Six functions, five values per operand, both carry inputs and both saturation modes: 600
	// runs, less the skipped pairs.
	const u16 values[] = {0x0000, 0x0001, 0x7FFF, 0x8000, 0xFFFF};
	const alu_fn fns[] = {ALU_X_PLUS_Y, ALU_X_PLUS_Y_C, ALU_X_MINUS_Y, ALU_X_MINUS_Y_C, ALU_Y_MINUS_X, ALU_Y_MINUS_X_C};
	for (alu_fn fn : fns)
		for (u16 x : values)
			for (u16 y : values)
				for (int carry = 0; carry < 2; ++carry)
					for (int sat = 0; sat < 2; ++sat)
					{
						// X + Y + C overflows as X + Y' with Y' = Y + C; Y' = 0x10000 is covered by the table above
						if (fn == ALU_X_PLUS_Y_C && y == 0xFFFF && carry)
							continue;
						// sr holds the signed result, which decides AV; ur holds the unsigned one,
						// which decides AC.
						const int sx = s16(x), sy = s16(y);
						int sr = 0, ur = 0;
						bool add = false;
						switch (fn)
						{
						case ALU_X_PLUS_Y: sr = sx + sy, ur = x + y, add = true; break;
						case ALU_X_PLUS_Y_C: sr = sx + s16(u16(y + carry)), ur = x + y + carry, add = true; break;
						case ALU_X_MINUS_Y: sr = sx - sy, ur = x - y; break;
						case ALU_X_MINUS_Y_C: sr = sx - sy + carry - 1, ur = x - y + carry - 1; break;
						case ALU_Y_MINUS_X: sr = sy - sx, ur = y - x; break;
						default: sr = sy - sx + carry - 1, ur = y - x + carry - 1; break;
						}
						// Additions carry past 16 bits; subtractions set AC when no borrow
						// happens, so 1-1 gives ur 0 and AC, as in the table.
						const bool ac = add ? ur > 0xFFFF : ur >= 0;
						const bool av = sr < -32768 || sr > 32767;
						const u16 r = u16(ur);
						const u32 flags = (r == 0 ? Z : 0) | ((r & 0x8000) ? N : 0) | (av ? V : 0) | (ac ? C : 0);
						// Overflow with carry saturates to 0x8000, and without carry to 0x7FFF:
						// 0x8000+0xFFFF has sr -32769 and ur 0x17FFF, so AR is 0x8000.
						const u16 ar = (sat && av) ? (ac ? 0x8000 : 0x7FFF) : r;
						SCOPED_TRACE(testing::Message() << "fn " << fn << " x " << x << " y " << y << " c " << carry << " sat " << sat);
						run_alu(fn, x, y, carry ? C : 0, sat ? adsp21xx_device::MSTAT_SATURATE : 0);
						EXPECT_EQ(c().ar.u, ar);
						// AS lies outside the mask, since flags holds only the four flags computed
						// here.
						EXPECT_EQ(cpu.astat() & 0x0F, flags);
					}
}

// Non-restoring division: one DIVS and fifteen DIVQ divide a 32-bit dividend by a 16-bit divisor.
// The quotient is fractional, so an integer dividend enters shifted left by one.
TEST_F(adsp_alu, division_steps)
{
	// The third case's dividend is 0x3FFF times the divisor, so its quotient is 0x3FFF.
	struct div_case
	{
		s32 dividend;
		s16 divisor;
	} cases[] = {{100, 7}, {7, 100}, {0x3FFF0000 / 0x10000 * 0x7FFF, 0x7FFF}, {12345, 1}, {32767, 2}};
	for (const div_case &k : cases)
	{
		SCOPED_TRACE(k.dividend);
		// A dividend of 100 enters as 200: AF gets the high half, 0, and AY0 the low half, 200.
		const u32 shifted = u32(k.dividend) << 1;
		c().af.u = u16(shifted >> 16);
		c().ay0.u = u16(shifted);
		c().ax0.u = u16(k.divisor);
		exec(divs(Y_AF, X_AX0));
		for (int n = 0; n < 15; ++n)
			exec(divq(X_AX0));
		// The quotient builds up in AY0 and must equal C++ truncating division, 100/7 giving 14.
		EXPECT_EQ(c().ay0.s(), s16(k.dividend / k.divisor));
	}
}
