#include "vudi/sound/ymfm_opm.h"

namespace ymfm {

int32_t ym2151::timer_a_period() const
{
	int32_t const na = (m_regs[REG_CLKA1] << 2) | (m_regs[REG_CLKA2] & 3);
	return int32_t(CLOCKS_PER_SAMPLE) * (1024 - na);
}

int32_t ym2151::timer_b_period() const
{
	return 16 * int32_t(CLOCKS_PER_SAMPLE) * (256 - m_regs[REG_CLKB]);
}

void ym2151::engine_mode_write(uint8_t data)
{
	uint8_t const old = m_mode;
	m_mode = data & ~(F_RESET_A | F_RESET_B);

	if (data & F_RESET_A)
		m_status &= ~STATUS_A;
	if (data & F_RESET_B)
		m_status &= ~STATUS_B;

	// Only an edge of LOAD starts or stops a timer: rewriting the register while it runs leaves it alone.
	if ((data & LOAD_A) && !(old & LOAD_A))
		m_intf.ymfm_set_timer(0, timer_a_period());
	else if (!(data & LOAD_A) && (old & LOAD_A))
		m_intf.ymfm_set_timer(0, -1);
	if ((data & LOAD_B) && !(old & LOAD_B))
		m_intf.ymfm_set_timer(1, timer_b_period());
	else if (!(data & LOAD_B) && (old & LOAD_B))
		m_intf.ymfm_set_timer(1, -1);

	m_intf.ymfm_sync_check_interrupts();
}

void ym2151::engine_timer_expired(uint32_t tnum)
{
	if (tnum == 0)
	{
		// An expiry that crossed a stop in the host's queue is stale.
		if (!(m_mode & LOAD_A))
			return;
		if (m_mode & IRQEN_A)
			m_status |= STATUS_A;
		if (m_mode & CSM)
			m_csm_pending = true;
		m_intf.ymfm_set_timer(0, timer_a_period());
	}
	else if (tnum == 1)
	{
		if (!(m_mode & LOAD_B))
			return;
		if (m_mode & IRQEN_B)
			m_status |= STATUS_B;
		m_intf.ymfm_set_timer(1, timer_b_period());
	}
	else
		return;
	update_irq();
}

void ym2151::engine_check_interrupts()
{
	update_irq();
}

void ym2151::update_irq()
{
	bool const irq = (m_status & (STATUS_A | STATUS_B)) != 0;
	if (irq != m_irq)
	{
		m_irq = irq;
		m_intf.ymfm_update_irq(irq);
	}
}

} // namespace ymfm
