#include "m6809.h"

void m6809_base_device::init_register_tables() noexcept
{
	m_operands_of[M6809_A - M6809_NONE].reg8 = &A();
	m_operands_of[M6809_B - M6809_NONE].reg8 = &B();
	m_operands_of[M6809_D - M6809_NONE].reg16 = &D();
	m_operands_of[M6809_X - M6809_NONE].reg16 = &m_x;
	m_operands_of[M6809_Y - M6809_NONE].reg16 = &m_y;
	m_operands_of[M6809_U - M6809_NONE].reg16 = &m_u;
	m_operands_of[M6809_S - M6809_NONE].reg16 = &m_s;
	m_ireg_of[0] = &m_x;
	m_ireg_of[1] = &m_y;
	m_ireg_of[2] = &m_u;
	m_ireg_of[3] = &m_s;
}

u8 &m6809_base_device::register_operand()
{
	switch (m_addressing_mode)
	{
	case ADDRESSING_MODE_REGISTER_A: return A();
	case ADDRESSING_MODE_REGISTER_B: return B();
	default: fatalerror("Unexpected");
	}
}

// EXG and TFR register codes: 0 D, 1 X, 2 Y, 3 U, 4 S, 5 PC, 8 A, 9 B, 10 CC, 11 DP; the rest
// name no register and read as all ones.

// Reads an 8-bit CC or DP as 0xFF00 + value (the form EXG uses when its first register is 16 bits).
u16 m6809_base_device::read_exg_168_register(u8 code) noexcept
{
	switch (code & 0x0F)
	{
	case 10: return u16(0xFF00 | m_cc);
	case 11: return u16(0xFF00 | m_dp);
	default: return read_tfr_exg_816_register(code);
	}
}

// Reads an 8-bit CC or DP doubled into both bytes; A and B always come back as 0xFF00 + value.
u16 m6809_base_device::read_tfr_exg_816_register(u8 code) noexcept
{
	switch (code & 0x0F)
	{
	case 0: return D().w;
	case 1: return m_x.w;
	case 2: return m_y.w;
	case 3: return m_u.w;
	case 4: return m_s.w;
	case 5: return m_pc.w;
	case 8: return u16(0xFF00 | A());
	case 9: return u16(0xFF00 | B());
	case 10: return u16(m_cc * 0x0101);
	case 11: return u16(m_dp * 0x0101);
	default: return 0xFFFF;
	}
}

void m6809_base_device::write_exgtfr_register(u8 code, u16 value) noexcept
{
	switch (code & 0x0F)
	{
	case 0: D().w = value; break;
	case 1: m_x.w = value; break;
	case 2: m_y.w = value; break;
	case 3: m_u.w = value; break;
	case 4: m_s.w = value; break;
	case 5: m_pc.w = value; break;
	case 8: A() = u8(value); break;
	case 9: B() = u8(value); break;
	case 10: m_cc = u8(value); break;
	case 11: m_dp = u8(value); break;
	default: break;
	}
}

void m6809_base_device::exg(u8 postbyte) noexcept
{
	const u8 first = postbyte >> 4, second = postbyte & 0x0F;
	u16 v1, v2;
	if (postbyte & 0x80)
	{
		v1 = read_tfr_exg_816_register(first);
		v2 = read_tfr_exg_816_register(second);
	}
	else
	{
		v1 = read_exg_168_register(first);
		v2 = read_exg_168_register(second);
	}
	write_exgtfr_register(second, v1);
	write_exgtfr_register(first, v2);
}

void m6809_base_device::tfr(u8 postbyte) noexcept
{
	const u8 destination = postbyte & 0x0F;
	write_exgtfr_register(destination, read_tfr_exg_816_register(postbyte >> 4));
	if (destination == 4)
		m_lds_encountered = true;
}
