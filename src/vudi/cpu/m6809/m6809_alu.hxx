// Condition codes and arithmetic, inlined into the state machine (included by m6809_execute.cpp only).
#pragma once

#include "m6809.h"

#include <array>

// The read-modify-write operations on one byte. H is never touched here: only the 8-bit
// additions change it.
inline u8 m6809_base_device::rmw(m6809_op op, u8 m) noexcept
{
	constexpr u8 NZVC = CC_N | CC_Z | CC_V | CC_C;
	switch (op)
	{
	case m6809_op::NEG_OR_COM:
		if (m_cc & CC_C)
			return rmw(m6809_op::COM, m);
		[[fallthrough]];
	case m6809_op::NEG:
		return set_flags<u8>(NZVC, 0, m, 0u - m);
	case m6809_op::COM:
		m_cc |= CC_C;
		return set_flags_nz<u8>(u8(~m));
	case m6809_op::LSR:
		m_cc = u8((m_cc & ~(CC_N | CC_Z | CC_C)) | (m & 1 ? CC_C : 0) | (m >> 1 ? 0 : CC_Z));
		return u8(m >> 1);
	case m6809_op::ROR:
	{
		const u8 r = u8((m >> 1) | (m_cc & CC_C ? 0x80 : 0));
		m_cc = u8((m_cc & ~CC_C) | (m & 1 ? CC_C : 0));
		return set_flags<u8>(CC_N | CC_Z, 0, 0, r);
	}
	case m6809_op::ASR:
	{
		const u8 r = u8((m >> 1) | (m & 0x80));
		m_cc = u8((m_cc & ~CC_C) | (m & 1 ? CC_C : 0));
		return set_flags<u8>(CC_N | CC_Z, 0, 0, r);
	}
	case m6809_op::ASL:
		return set_flags<u8>(NZVC, m, m, u32(m) << 1);
	case m6809_op::ROL:
		return set_flags<u8>(NZVC, m, m, u32(m) << 1 | (m_cc & CC_C));
	case m6809_op::DEC:
		return set_flags<u8>(CC_N | CC_Z | CC_V, m, 1, u32(m) - 1);
	case m6809_op::DEC_C:
		m_cc = u8((m_cc & ~CC_C) | (m ? CC_C : 0));
		return set_flags<u8>(CC_N | CC_Z | CC_V, m, 1, u32(m) - 1);
	case m6809_op::INC:
		return set_flags<u8>(CC_N | CC_Z | CC_V, m, 1, u32(m) + 1);
	case m6809_op::TST:
		return set_flags_nz<u8>(m);
	case m6809_op::CLR:
		m_cc = u8((m_cc & ~(CC_N | CC_V | CC_C)) | CC_Z);
		return 0;
	case m6809_op::CLR_KEEP_C:
		m_cc = u8((m_cc & ~(CC_N | CC_V)) | CC_Z);
		return 0;
	default:
		return m;
	}
}

namespace m6809_detail {

// For each branch condition (low nibble of 0x2n), bit k tells whether the branch is taken with
// NZVC = k in the low bits of CC.
constexpr std::array<u16, 16> make_branch_table()
{
	std::array<u16, 16> table{};
	for (int cond = 0; cond < 16; cond++)
		for (int k = 0; k < 16; k++)
		{
			const bool c = k & 1, v = k & 2, z = k & 4, n = k & 8;
			bool r;
			switch (cond >> 1)
			{
			case 0: r = true; break;          // BRA
			case 1: r = !(c || z); break;     // BHI
			case 2: r = !c; break;            // BCC
			case 3: r = !z; break;            // BNE
			case 4: r = !v; break;            // BVC
			case 5: r = !n; break;            // BPL
			case 6: r = n == v; break;        // BGE
			default: r = !z && n == v; break; // BGT
			}
			if (cond & 1)
				r = !r;
			if (r)
				table[cond] |= u16(1u << k);
		}
	return table;
}

inline constexpr std::array<u16, 16> k_branch_taken = make_branch_table();

} // namespace m6809_detail

inline bool m6809_base_device::branch_taken(u8 opcode) const noexcept
{
	return BIT(m6809_detail::k_branch_taken[opcode & 0x0F], m_cc & 0x0F);
}

inline void m6809_base_device::daa() noexcept
{
	const u8 a = A();
	const u8 lo = a & 0x0F, hi = a >> 4;
	u8 correction = 0;
	if ((m_cc & CC_H) || lo > 9)
		correction |= 0x06;
	const bool high = (m_cc & CC_C) || hi > 9 || (hi > 8 && lo > 9);
	if (high)
		correction |= 0x60;
	A() = u8(a + correction);
	m_cc = u8(m_cc & ~(CC_N | CC_Z | CC_V));
	m_cc |= (A() & 0x80) ? CC_N : 0;
	m_cc |= A() == 0 ? CC_Z : 0;
	if (high)
		m_cc |= CC_C;
}

// Undocumented 0x18: a mix of the flags with the byte that follows the opcode.
inline void m6809_base_device::cc_shift(u8 next) noexcept
{
	m_cc = u8(((m_cc >> 1) & CC_V) | ((next & m_cc) << 1));
}
