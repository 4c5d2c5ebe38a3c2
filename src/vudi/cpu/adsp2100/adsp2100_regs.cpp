// Register groups, status registers, the four stacks and the counting condition CE.
#include "adsp2100.h"

#include <utility>

// Only the register group and code bits are used. Groups 1 and 2 are answered by pointer tables
// and group 3 by the switch, where unknown codes log and read as 0.
u32 adsp21xx_device::read_reg(int group, int code)
{
	code &= 15;
	switch (group & 3)
	{
	case 0:
		return u32(read_reg0(u32(code)));
	case 1:
		return *m_read1_ptr[code];
	case 2:
		return *m_read2_ptr[code];
	default:
		break;
	}

	switch (code)
	{
	case 0: return m_astat;
	case 1: return m_mstat;
	case 2: return m_sstat;
	case 3: return m_imask;
	case 4: return m_icntl;
	case 5: return m_cntr;
	// SB comes back sign-extended to 32 bits.
	case 6: return u32(m_core.sb.s());
	case 7: return m_px;
	case 8: return m_sport_rx_cb(0);
	case 10: return m_sport_rx_cb(1);
	// Reading code 15 pops the PC stack, so even a plain register move out of it changes SSTAT and
	// the stack depth.
	case 15: return pc_stack_pop();
	default:
		logerror("ADSP %04x: Reading from an invalid register! RGP=b11 RegCode=%1X\n", m_ppc, code);
		return 0;
	}
}

void adsp21xx_device::write_reg(int group, int code, u32 value)
{
	code &= 15;
	switch (group & 3)
	{
	case 0:
		write_reg0(u32(code), value);
		return;

	case 1:
	case 2:
	{
		// Codes 0-3 are I, 4-7 are M and 8-11 are L; group 2 adds 4 to the index. For example,
		// group 2 code 6 is M6.
		const int n = (code & 3) + ((group & 3) == 2 ? 4 : 0);
		switch (code >> 2)
		{
		case 0: write_i(n, value); break;
		// M registers keep 14 significant bits, sign-extended.
		case 1: m_m[n] = util::sext(value, 14); break;
		case 2: write_l(n, value); break;
		default:
			if ((group & 3) == 1)
				logerror("ADSP %04x: Writing to an invalid register! RGP=01 RegCode=%1X Val=%04X\n", m_ppc, code, value);
			else
				logerror("ADSP %04x: Writing to an invalid register!\n", m_ppc);
			break;
		}
		return;
	}

	default:
		break;
	}

	switch (code)
	{
	case 0:
		m_astat = value & 0xFF;
		break;
	case 1:
		// MSTAT and IMASK keep only the bits in their masks; each store is followed by an update,
		// so its effects take hold at once.
		m_mstat = value & u32(m_mstat_mask);
		update_mstat();
		break;
	case 3:
		m_imask = u16(value & u32(m_imask_mask));
		check_irqs();
		break;
	case 4:
		m_icntl = u8(value & 0x1F);
		check_irqs();
		break;
	case 5:
		// Code 5 saves the old count on the counter stack before replacing it, while code 13
		// replaces it without a push.
		cntr_stack_push();
		m_cntr = value & 0x3FFF;
		break;
	case 6:
		// SB keeps 5 bits, sign-extended: 0x1F is stored as 0xFFFF.
		m_core.sb.u = u16(util::sext(value, 5));
		break;
	case 7:
		m_px = u8(value);
		break;
	case 9:
	case 11:
	{
		const int port = code == 9 ? 0 : 1;
		m_sport_tx_cb(port, value, 0xFFFF);
		// Codes 9 and 11 send the low 16 bits to serial port 0 or 1, through both the callback and
		// sport_tx_written.
		sport_tx_written(port, s32(value & 0xFFFF));
		break;
	}
	case 12:
		write_ifc(value);
		check_irqs();
		break;
	case 13:
		m_cntr = value & 0x3FFF;
		break;
	case 15:
		pc_stack_push(value & 0x3FFF);
		break;
	default:
		logerror("ADSP %04x: Writing to an invalid register!\n", m_ppc);
		break;
	}
}

void adsp21xx_device::write_ifc(u32 value)
{
	m_ifc = u16(value);
	// Bit order of the ADSP-2101: lines 0, 1, 3, 4, 2; clears first, then forces.
	static constexpr int lines[5] = {ADSP2105_IRQ0, ADSP2105_IRQ1, ADSP2101_SPORT0_RX, ADSP2101_SPORT0_TX, ADSP2105_IRQ2};
	// Bits 1-5 clear the five latches and bits 7-11 force them. Clears are done first, so 0x0082
	// (bits 1 and 7) leaves IRQ0 latched.
	for (int n = 0; n < 5; ++n)
		if (value & (0x002u << n))
			m_irq_latch[lines[n]] = 0;
	for (int n = 0; n < 5; ++n)
		if (value & (0x080u << n))
			m_irq_latch[lines[n]] = 1;
}

void adsp21xx_device::update_mstat()
{
	const u32 changed = m_mstat ^ m_mstat_prev;
	// The bank swap and timer calls happen only on a change against the previous MSTAT, so calling
	// update_mstat again has no further effect.
	if (changed & MSTAT_BANK)
		std::swap(m_core, m_alt);
	if (changed & MSTAT_TIMER)
	{
		m_timer_fired_cb((m_mstat & MSTAT_TIMER) ? 1 : 0);
		timer_enable_changed((m_mstat & MSTAT_TIMER) != 0);
	}
	m_mstat_prev = m_mstat;
	// With sticky V set, V is left out of the mask of flags cleared by later operations, so it
	// stays set once raised.
	m_astat_clear = ~u32((m_mstat & MSTAT_STICKYV) ? (ZFLAG | NFLAG | CFLAG) : (ZFLAG | NFLAG | VFLAG | CFLAG));
}

// Stacks: a push onto a full stack only sets its OVER bit; a pop of an empty one reads entry 0.

void adsp21xx_device::pc_stack_push(u32 value)
{
	if (m_pc_sp >= PC_STACK_DEPTH)
	{
		m_sstat |= PC_OVER;
		return;
	}
	m_pc_stack[m_pc_sp++] = value & 0x3FFF;
	m_sstat &= ~PC_EMPTY;
}

u32 adsp21xx_device::pc_stack_pop()
{
	// A pop on an empty stack leaves the pointer at 0; a pop that takes the last entry sets EMPTY
	// and still returns that entry.
	if (m_pc_sp > 0 && --m_pc_sp == 0)
		m_sstat |= PC_EMPTY;
	return m_pc_stack[m_pc_sp];
}

void adsp21xx_device::cntr_stack_push()
{
	if (m_cntr_sp >= CNTR_STACK_DEPTH)
	{
		m_sstat |= COUNT_OVER;
		return;
	}
	m_cntr_stack[m_cntr_sp++] = m_cntr;
	m_sstat &= ~COUNT_EMPTY;
}

void adsp21xx_device::cntr_stack_pop()
{
	if (m_cntr_sp > 0 && --m_cntr_sp == 0)
		m_sstat |= COUNT_EMPTY;
	m_cntr = m_cntr_stack[m_cntr_sp];
}

void adsp21xx_device::stat_stack_push()
{
	if (m_stat_sp >= STAT_STACK_DEPTH)
	{
		m_sstat |= STATUS_OVER;
		return;
	}
	m_stat_stack[m_stat_sp++] = {u16(m_mstat), m_imask, u16(m_astat)};
	m_sstat &= ~STATUS_EMPTY;
}

void adsp21xx_device::stat_stack_pop()
{
	if (m_stat_sp > 0 && --m_stat_sp == 0)
		m_sstat |= STATUS_EMPTY;
	const auto &entry = m_stat_stack[m_stat_sp];
	// The restored values go through the same masks as direct writes; update_mstat and check_irqs
	// then apply them.
	m_mstat = entry[0] & u32(m_mstat_mask);
	m_imask = u16(entry[1] & u32(m_imask_mask));
	m_astat = entry[2] & 0xFF;
	update_mstat();
	check_irqs();
}

void adsp21xx_device::loop_stack_push(u32 entry)
{
	if (m_loop_sp >= LOOP_STACK_DEPTH)
	{
		m_sstat |= LOOP_OVER;
		return;
	}
	entry &= 0x3FFFF;
	m_loop_stack[m_loop_sp++] = entry;
	// The current loop is the 14-bit end address in bits 17-4 of the entry, and its condition is
	// in bits 3-0.
	m_loop = entry >> 4;
	m_loop_condition = entry & 15;
	m_sstat &= ~LOOP_EMPTY;
}

void adsp21xx_device::loop_stack_pop()
{
	// Unlike the other pops, popping an empty loop stack changes nothing.
	if (m_loop_sp == 0)
		return;
	if (--m_loop_sp == 0)
	{
		m_sstat |= LOOP_EMPTY;
		m_loop = NO_LOOP;
		m_loop_condition = 0;
	}
	else
	{
		// After a pop, the new top entry becomes the current loop again; when none remains,
		// NO_LOOP is set.
		const u32 entry = m_loop_stack[m_loop_sp - 1];
		m_loop = entry >> 4;
		m_loop_condition = entry & 15;
	}
}

// CE counts down whenever it is evaluated; the counter that runs out is replaced from the stack.
bool adsp21xx_device::slow_condition()
{
	--m_cntr;
	// The count is decremented before it is tested. From 3, CE is true twice, then false with a
	// counter pop; a count of 0 wraps to -1 and is false at once.
	if (s32(m_cntr) > 0)
		return true;
	cntr_stack_pop();
	return false;
}
