// The resumable state machine. execute_one runs from the resume point on top of m_state until the
// budget is spent or an instruction ends. Every bus cycle is a STEP: it charges its cycle, makes
// its access and, when the budget is gone, stacks the point right after itself and returns, so the
// next call continues there. Shared sequences (indexed addressing, pushes, pulls) are entered with
// the caller's continuation stacked below and leave by popping it again (goto resume).
//
// Nothing may live in a local variable across a STEP: all state is in members.

#include "m6809.h"
#include "m6809_alu.hxx"

namespace {

const m6809_page &k_page0 = m6809_opcodes(0);
const m6809_page &k_page1 = m6809_opcodes(1);
const m6809_page &k_page2 = m6809_opcodes(2);

} // namespace

#define M6809_STEP_AT(point, ...) \
	__VA_ARGS__; \
	if (m_icount <= 0) \
	{ \
		m_state = (m_state << 16) | u32(point); \
		return; \
	} \
	[[fallthrough]]; \
	case (point):;

// One step that ends in a budget check; several accesses in one STEP form a step the budget
// cannot split (the slice then overshoots by the rest of it).
#define STEP(...) M6809_STEP_AT(__COUNTER__ + RESUME_FIRST_ANONYMOUS, __VA_ARGS__)

#define OP(name) case u16(m6809_op::name)

#define END_INSTRUCTION() \
	do \
	{ \
		if (m_icount > 0) \
			goto instruction_start; \
		return; \
	} while (0)

#define CALL(continuation, sequence) \
	do \
	{ \
		m_state = (m_state << 16) | u32(continuation); \
		goto sequence; \
	} while (0)

// Selects the operand registers, stacks the operation and runs the address phase of the opcode
// in m_opcode.
#define DISPATCH(page) \
	{ \
		const m6809_opcode &entry = (page)[m_opcode]; \
		select_registers(entry.reg); \
		m_state = u32(entry.op); \
		switch (entry.mode) \
		{ \
		case m6809_mode::IMMEDIATE8: \
			m_addressing_mode = ADDRESSING_MODE_EA; \
			m_ea.w = m_pc.w++; \
			goto resume; \
		case m6809_mode::IMMEDIATE16: \
			m_addressing_mode = ADDRESSING_MODE_EA; \
			m_ea.w = m_pc.w; \
			m_pc.w += 2; \
			goto resume; \
		case m6809_mode::DIRECT: \
			goto mode_direct; \
		case m6809_mode::EXTENDED: \
			goto mode_extended; \
		case m6809_mode::INDEXED: \
			goto mode_indexed; \
		case m6809_mode::ACCUMULATOR: \
			m_addressing_mode = entry.reg == M6809_A ? ADDRESSING_MODE_REGISTER_A : ADDRESSING_MODE_REGISTER_B; \
			goto resume; \
		default: \
			goto resume; \
		} \
	}

void m6809_base_device::execute_one()
{
resume:
	const u16 point = u16(m_state);
	m_state >>= 16;
	switch (point)
	{
	OP(START):
	instruction_start:
		if (m_nmi_asserted | m_firq_line | m_irq_line) [[unlikely]]
		{
			if (m_nmi_asserted)
				goto take_nmi;
			if (m_firq_line && !(m_cc & CC_F))
				goto take_firq;
			if (m_irq_line && !(m_cc & CC_I))
				goto take_irq;
		}
		m_ppc = m_pc;
		debugger_instruction_hook(m_pc.w);
		if (m_lic_bound)
			m_lic_func(1);
		STEP(m_opcode = read_opcode(m_pc.w++))
		if (m_lic_bound)
			m_lic_func(0);
		if (m_free_run) [[unlikely]]
			END_INSTRUCTION();
		DISPATCH(k_page0)

	OP(PAGE1):
		STEP(m_opcode = read_opcode(m_pc.w++))
		DISPATCH(k_page1)

	OP(PAGE2):
		STEP(m_opcode = read_opcode(m_pc.w++))
		DISPATCH(k_page2)

	// A prefixed byte the page leaves open costs its fetch; the next byte runs as a page-0 opcode
	// with no interrupt check in between.
	OP(UNDEFINED):
		if (m_lic_bound)
			m_lic_func(1);
		STEP(m_opcode = read_opcode(m_pc.w++))
		DISPATCH(k_page0)

	// ---- address phases ----
	mode_direct:
		m_addressing_mode = ADDRESSING_MODE_EA;
		STEP(m_ea.b.l = read_opcode_arg(m_pc.w++))
		m_ea.b.h = m_dp;
		STEP(dummy_vma())
		goto resume;

	mode_extended:
		m_addressing_mode = ADDRESSING_MODE_EA;
		STEP(m_ea.b.h = read_opcode_arg(m_pc.w++))
		STEP(m_ea.b.l = read_opcode_arg(m_pc.w++))
		STEP(dummy_vma())
		goto resume;

#include "m6809_indexed.hxx"
#include "m6809_ops_data.hxx"
#include "m6809_ops_flow.hxx"
#include "m6809_ops_system.hxx"

	default:
		fatalerror("Unexpected state");
	}
}
