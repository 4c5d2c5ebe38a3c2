// Control flow, traps, status instructions and the reserved encodings.
#include "vudi/cpu/tms34010/tms34010.h"

namespace {

// Address of the longword that illop loads as the new PC.
constexpr u32 ILLOP_VECTOR = 0xfffffc20;
// Vector of trap 0. Trap n reads the longword n*32 bits below it, so trap 1 reads 0xffffffc0 and
// trap 31 reads 0xfffffc00.
constexpr u32 TRAP0_VECTOR = 0xffffffe0;

// Word displacements in bit-address arithmetic, wrapping modulo 2^32.
constexpr u32 words(s32 n) noexcept { return u32(n) << 4; }

} // namespace

// Pushes PC then ST, the reverse of the order reti pops them. The status is reset only after it
// has been saved, so the pushed copy holds the flags in force at the bad opcode.
void tms340x0_device::illop(u16)
{
	PUSH(m_pc);
	PUSH(m_st);
	RESET_ST();
	// Taken as stored: this vector is not realigned.
	m_pc = TMS34010_RDMEM_DWORD(ILLOP_VECTOR);
	COUNT_CYCLES(16);
}

// Logs the opcode and charges a cycle, leaving the PC and status alone, so execution goes on with
// the next word.
void tms340x0_device::unimpl(u16 op)
{
	logerror("TMS34010 reserved opcode %04Xh encountered at %08x\n", unsigned(op), m_ppc);
	COUNT_CYCLES(1);
}

// jumps

template <int CC>
bool tms340x0_device::condition() const
{
	// Reads the four flags once. CC is a template argument, so the switch reduces to a single test
	// in each instantiation.
	const bool n = m_st & STBIT_N, c = m_st & STBIT_C, z = m_st & STBIT_Z, v = m_st & STBIT_V;
	switch (CC)
	{
	case 0: return true;
	case 1: return !n && !z;
	case 2: return c || z;
	case 3: return !c && !z;
	case 4: return n != v;
	case 5: return n == v;
	case 6: return z || n != v;
	case 7: return !z && n == v;
	case 8: return c;
	case 9: return !c;
	case 10: return z;
	case 11: return !z;
	case 12: return v;
	case 13: return !v;
	case 14: return n;
	// The jump macro below instantiates CC 0 to 15 only, so the default serves just NN (15).
	default: return !n;
	}
}

// Displacement bytes 00h (a 16-bit displacement word follows) and 01h-0Fh.
template <int CC>
void tms340x0_device::j_0(u16 op)
{
	// A nonzero low nibble is a displacement byte 01h-0Fh, a short jump that j_x handles.
	if (op & 0x0f)
	{
		j_x<CC>(op);
		return;
	}
	if (condition<CC>())
	{
		// The not-taken path skips the displacement word itself, so the read leaves m_pc on that
		// word and the target counts from the word after it. A displacement of -2 gives m_pc + 16
		// - 32.
		m_pc += 16 + words(PARAM_WORD_NO_INC());
		COUNT_CYCLES(3);
	}
	else
	{
		m_pc += 16;
		COUNT_CYCLES(2);
	}
}

// Displacement bytes 80h (a 32-bit absolute address follows) and 81h-8Fh.
template <int CC>
void tms340x0_device::j_8(u16 op)
{
	if (op & 0x0f)
	{
		j_x<CC>(op);
		return;
	}
	if (condition<CC>())
	{
		// The longword after the opcode is an absolute bit address, not a displacement.
		set_pc_aligned("J_XX_8", u32(PARAM_LONG_NO_INC()));
		COUNT_CYCLES(3);
	}
	else
	{
		// Skips the 32-bit address. This path costs one cycle more than the taken one.
		m_pc += 32;
		COUNT_CYCLES(4);
	}
}

// The opcode's low byte is a signed word count added to m_pc, so byte FEh moves the PC back 32
// bits. Bytes 00h and 80h never arrive here: j_0 and j_8 forward only a nonzero low nibble.
template <int CC>
void tms340x0_device::j_x(u16 op)
{
	if (condition<CC>())
	{
		m_pc += words(s8(u8(op)));
		COUNT_CYCLES(2);
	}
	else
		COUNT_CYCLES(1);
}

// Defines the three entry points for one condition name, each binding the template to that
// condition number. The numbers below must match the cases in condition().
#define TMS340X0_JUMP_IMPL(cc, n)                                   \
	void tms340x0_device::j_##cc##_0(u16 op) { j_0<n>(op); } \
	void tms340x0_device::j_##cc##_8(u16 op) { j_8<n>(op); } \
	void tms340x0_device::j_##cc##_x(u16 op) { j_x<n>(op); }

TMS340X0_JUMP_IMPL(UC, 0) TMS340X0_JUMP_IMPL(P, 1) TMS340X0_JUMP_IMPL(LS, 2) TMS340X0_JUMP_IMPL(HI, 3)
TMS340X0_JUMP_IMPL(LT, 4) TMS340X0_JUMP_IMPL(GE, 5) TMS340X0_JUMP_IMPL(LE, 6) TMS340X0_JUMP_IMPL(GT, 7)
TMS340X0_JUMP_IMPL(C, 8) TMS340X0_JUMP_IMPL(NC, 9) TMS340X0_JUMP_IMPL(EQ, 10) TMS340X0_JUMP_IMPL(NE, 11)
TMS340X0_JUMP_IMPL(V, 12) TMS340X0_JUMP_IMPL(NV, 13) TMS340X0_JUMP_IMPL(N, 14) TMS340X0_JUMP_IMPL(NN, 15)

#undef TMS340X0_JUMP_IMPL

// decrement and jump

template <int R>
void tms340x0_device::dsj(u16 op)
{
	// RD returns the register by reference, so the decrement is stored. A register of 1 falls
	// through at 0, while 0 wraps to 0xffffffff and branches.
	if (--RD<R>(op) != 0)
	{
		m_pc += 16 + words(PARAM_WORD_NO_INC());
		COUNT_CYCLES(3);
	}
	else
	{
		m_pc += 16;
		COUNT_CYCLES(2);
	}
}

// Decrements and tests only when Z is set. Otherwise the register is untouched and the
// displacement word is skipped.
template <int R>
void tms340x0_device::dsjeq(u16 op)
{
	if (m_st & STBIT_Z)
		dsj<R>(op);
	else
	{
		m_pc += 16;
		COUNT_CYCLES(2);
	}
}

template <int R>
void tms340x0_device::dsjne(u16 op)
{
	if (!(m_st & STBIT_Z))
		dsj<R>(op);
	else
	{
		m_pc += 16;
		COUNT_CYCLES(2);
	}
}

// No extension word follows. The distance is bits 5-9 in words and bit 10 chooses backward, so a
// field of 3 with bit 10 set moves the PC back 48 bits. Falling through costs more than branching.
template <int R>
void tms340x0_device::dsjs(u16 op)
{
	if (--RD<R>(op) != 0)
	{
		const u32 distance = words((op >> 5) & 0x1f);
		if (op & 0x0400)
			m_pc -= distance;
		else
			m_pc += distance;
		COUNT_CYCLES(2);
	}
	else
		COUNT_CYCLES(3);
}

TMS340X0_AB_IMPL(dsj) TMS340X0_AB_IMPL(dsjeq) TMS340X0_AB_IMPL(dsjne) TMS340X0_AB_IMPL(dsjs)

// register jumps, calls and returns

template <int R>
void tms340x0_device::jump(u16 op)
{
	set_pc_aligned("JUMP", RD<R>(op));
	COUNT_CYCLES(2);
}

template <int R>
void tms340x0_device::exgpc(u16 op)
{
	// The target is read before rd takes the PC, since the two are swapped. Writing rd first would
	// lose the target.
	u32 &rd = RD<R>(op);
	const u32 target = rd;
	rd = m_pc;
	set_pc_aligned("EXGPC", target);
	COUNT_CYCLES(2);
}

template <int R>
void tms340x0_device::getpc(u16 op)
{
	RD<R>(op) = m_pc;
	COUNT_CYCLES(1);
}

template <int R>
void tms340x0_device::call(u16 op)
{
	// No extension word follows, so the pushed return address is m_pc as it stands.
	PUSH(m_pc);
	set_pc_aligned("CALL", RD<R>(op));
	COUNT_CYCLES(3);
}

TMS340X0_AB_IMPL(jump) TMS340X0_AB_IMPL(exgpc) TMS340X0_AB_IMPL(getpc) TMS340X0_AB_IMPL(call)

void tms340x0_device::callr(u16)
{
	// The return address lies past the displacement word; the target is computed as in j_0.
	PUSH(m_pc + 16);
	m_pc += 16 + words(PARAM_WORD_NO_INC());
	COUNT_CYCLES(3);
}

void tms340x0_device::calla(u16)
{
	PUSH(m_pc + 32);
	set_pc_aligned("CALLA", u32(PARAM_LONG_NO_INC()));
	COUNT_CYCLES(4);
}

void tms340x0_device::rets(u16 op)
{
	// The return address is popped first. Then the low five bits of the opcode drop that many more
	// words, so a count of 2 adds 32 to SP.
	set_pc_aligned("RETS", POP());
	SP() += words(op & 0x1f);
	COUNT_CYCLES(7);
}

void tms340x0_device::reti(u16)
{
	// ST is popped before PC, undoing the PC-then-ST pushes of illop and trap.
	const u32 st = POP();
	set_pc_aligned("RETI", POP());
	// Restored last, so an interrupt it allows returns to the address just popped.
	SET_ST(st);
	COUNT_CYCLES(11);
}

void tms340x0_device::trap(u16 op)
{
	// The trap number is the low five bits. Trap 0 saves nothing, while traps 1-31 push PC and ST
	// as illop does.
	const int n = op & 0x1f;
	if (n)
	{
		PUSH(m_pc);
		PUSH(m_st);
	}
	// The status is reset after the pushes, so the saved copy is unchanged.
	RESET_ST();
	set_pc_aligned("TRAP", TMS34010_RDMEM_DWORD(TRAP0_VECTOR - u32(n) * 32));
	COUNT_CYCLES(16);
}

// status

template <int R>
void tms340x0_device::getst(u16 op)
{
	RD<R>(op) = m_st;
	COUNT_CYCLES(1);
}

template <int R>
void tms340x0_device::putst(u16 op)
{
	SET_ST(RD<R>(op));
	COUNT_CYCLES(3);
}

TMS340X0_AB_IMPL(getst) TMS340X0_AB_IMPL(putst)

void tms340x0_device::pushst(u16)
{
	PUSH(m_st);
	COUNT_CYCLES(2);
}

void tms340x0_device::popst(u16)
{
	SET_ST(POP());
	COUNT_CYCLES(8);
}

void tms340x0_device::eint(u16)
{
	m_st |= STBIT_IE;
	// A pending interrupt may become due the moment IE is set, so it is checked at once. dint
	// needs no such check, since clearing IE makes none due.
	check_interrupt();
	COUNT_CYCLES(3);
}

void tms340x0_device::dint(u16)
{
	m_st &= ~STBIT_IE;
	COUNT_CYCLES(3);
}

void tms340x0_device::setf0(u16 op)
{
	// The opcode's low six bits replace ST bits 0-5. setf1 does the same for bits 6-11, so low
	// bits 2Ah there give ST bits 6-11 = 2Ah.
	m_st = (m_st & ~0x3fu) | (op & 0x3f);
	COUNT_CYCLES(1);
}

void tms340x0_device::setf1(u16 op)
{
	m_st = (m_st & ~0xfc0u) | (u32(op & 0x3f) << 6);
	COUNT_CYCLES(2);
}

template <int F, int R>
void tms340x0_device::exgf(u16 op)
{
	// F selects ST bits 0-5 or 6-11. The register's low six bits go into the field and the old
	// field value, 0-63, replaces the whole register: a field of 10h swapped with 12345678h leaves
	// the field 38h and the register 10h.
	constexpr int shift = F * 6;
	u32 &rd = RD<R>(op);
	const u32 old = (m_st >> shift) & 0x3f;
	m_st = (m_st & ~(0x3fu << shift)) | ((rd & 0x3f) << shift);
	rd = old;
	COUNT_CYCLES(1);
}

void tms340x0_device::exgf0_a(u16 op) { exgf<0, 0>(op); }
void tms340x0_device::exgf0_b(u16 op) { exgf<0, 1>(op); }
void tms340x0_device::exgf1_a(u16 op) { exgf<1, 0>(op); }
void tms340x0_device::exgf1_b(u16 op) { exgf<1, 1>(op); }

void tms340x0_device::setc(u16)
{
	m_st |= STBIT_C;
	COUNT_CYCLES(1);
}

void tms340x0_device::clrc(u16)
{
	m_st &= ~STBIT_C;
	COUNT_CYCLES(1);
}

void tms340x0_device::nop(u16)
{
	COUNT_CYCLES(1);
}

void tms340x0_device::emu(u16)
{
	COUNT_CYCLES(6);
}

template <int R>
void tms340x0_device::rev(u16 op)
{
	// Writes a fixed value into the register and changes nothing else.
	RD<R>(op) = 0x0008;
	COUNT_CYCLES(1);
}

TMS340X0_AB_IMPL(rev)
