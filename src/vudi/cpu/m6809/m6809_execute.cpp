// The resumable state machine. execute_one runs from the resume point on top of m_state until the
// budget is spent or an instruction ends. Every bus cycle is a STEP: it charges its cycle, makes
// its access and, when the budget is gone, stacks the point right after itself and returns, so the
// next call continues there. Shared sequences (indexed addressing, pushes, pulls) are entered with
// the caller's continuation stacked below and leave by popping it again (goto resume).
//
// Nothing may live in a local variable across a STEP: all state is in members.

#include "m6809.h"
#include "m6809_alu.hxx"

// Operations that also exist fused behind the direct and extended address phases (and, for the
// first two lists, behind the immediate ones).
#define M6809_READ8_OPS(X) X(SUB8) X(CMP8) X(SBC8) X(AND8) X(BIT8) X(LD8) X(EOR8) X(ADC8) X(OR8) X(ADD8)
#define M6809_WORD_OPS(X) X(SUB16) X(ADD16) X(CMP16) X(ADD16_TEST) X(LD16)
#define M6809_MEMORY_OPS(X) \
	X(ST8) X(ST16) X(NEG) X(NEG_OR_COM) X(COM) X(LSR) X(ROR) X(ASR) X(ASL) X(ROL) X(DEC) X(DEC_C) X(INC) X(CLR) \
	X(TST) X(JMP) X(JSR)

namespace {

constexpr u16 fused_slot(m6809_mode mode)
{
	switch (mode)
	{
	case m6809_mode::DIRECT: return 0;
	case m6809_mode::EXTENDED: return 1;
	case m6809_mode::IMMEDIATE8: return 2;
	default: return 3;
	}
}

constexpr bool fused(m6809_mode mode, m6809_op op)
{
#define M6809_IS(name) op == m6809_op::name ||
	switch (mode)
	{
	case m6809_mode::DIRECT:
	case m6809_mode::EXTENDED: return M6809_READ8_OPS(M6809_IS) M6809_WORD_OPS(M6809_IS) M6809_MEMORY_OPS(M6809_IS) false;
	case m6809_mode::IMMEDIATE8: return M6809_READ8_OPS(M6809_IS) false;
	case m6809_mode::IMMEDIATE16: return M6809_WORD_OPS(M6809_IS) false;
	default: return false;
	}
#undef M6809_IS
}

} // namespace

// What an opcode byte starts: the resume stack to run (address phase on top, operation below),
// the operand mode and the register.
struct m6809_base_device::dispatch_entry
{
	u32 state;
	u8 addressing_mode;
	u8 operands; // index into m_operands_of
};

constexpr u16 m6809_base_device::fused_point(m6809_mode mode, m6809_op op)
{
	return u16(RESUME_FUSED + fused_slot(mode) * u16(m6809_op::COUNT) + u16(op));
}

m6809_base_device::dispatch_page m6809_base_device::build_dispatch(int page)
{
	dispatch_page out{};
	for (int i = 0; i < 256; i++)
	{
		const m6809_opcode &e = m6809_opcodes(page)[i];
		dispatch_entry &d = out[i];
		d.operands = u8(e.reg - M6809_NONE);
		d.addressing_mode = ADDRESSING_MODE_EA; // the fused forms set their own
		if (fused(e.mode, e.op))
			d.state = fused_point(e.mode, e.op);
		else if (e.mode == m6809_mode::INDEXED)
			d.state = u32(e.op) << 16 | RESUME_MODE_INDEXED;
		else if (e.mode == m6809_mode::INHERENT || e.mode == m6809_mode::RELATIVE8 || e.mode == m6809_mode::RELATIVE16)
			d.state = u32(e.op);
		else if (e.mode == m6809_mode::ACCUMULATOR)
		{
			d.state = u32(e.op);
			d.addressing_mode = e.reg == M6809_A ? ADDRESSING_MODE_REGISTER_A : ADDRESSING_MODE_REGISTER_B;
		}
		else
			fatalerror("m6809: no address phase for opcode %02x on page %d", i, page);
	}
	return out;
}

const m6809_base_device::dispatch_page m6809_base_device::s_dispatch[3] = {build_dispatch(0), build_dispatch(1), build_dispatch(2)};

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

// Selects the operand registers and stacks the address phase and operation of the opcode in
// m_opcode.
#define DISPATCH(page) \
	{ \
		const dispatch_entry &entry = s_dispatch[page][m_opcode]; \
		m_reg8 = m_operands_of[entry.operands].reg8; \
		m_reg16 = m_operands_of[entry.operands].reg16; \
		m_addressing_mode = entry.addressing_mode; \
		stack = entry.state; \
		goto run_stack; \
	}

void m6809_base_device::execute_one()
{
	u32 stack;
resume:
	stack = m_state;
run_stack:
	m_state = stack >> 16;
	switch (u16(stack))
	{
	OP(START):
	instruction_start:
		if (m_slow_start) [[unlikely]]
			goto hooked_start;
		m_ppc = m_pc;
		debugger_instruction_hook(m_pc.w);
		STEP(m_opcode = read_opcode(m_pc.w++))
		DISPATCH(0)

	// The same with an input active, the LIC output bound or in free run.
	hooked_start:
		if (m_nmi_asserted)
			goto take_nmi;
		if (m_firq_line && !(m_cc & CC_F))
			goto take_firq;
		if (m_irq_line && !(m_cc & CC_I))
			goto take_irq;
		m_ppc = m_pc;
		debugger_instruction_hook(m_pc.w);
		if (m_lic_bound)
			m_lic_func(1);
		STEP(m_opcode = read_opcode(m_pc.w++))
		if (m_lic_bound)
			m_lic_func(0);
		if (m_free_run)
			END_INSTRUCTION();
		DISPATCH(0)

	OP(PAGE1):
		STEP(m_opcode = read_opcode(m_pc.w++))
		DISPATCH(1)

	OP(PAGE2):
		STEP(m_opcode = read_opcode(m_pc.w++))
		DISPATCH(2)

	// A prefixed byte the page leaves open costs its fetch; the next byte runs as a page-0 opcode
	// with no interrupt check in between.
	OP(UNDEFINED):
		if (m_lic_bound)
			m_lic_func(1);
		STEP(m_opcode = read_opcode(m_pc.w++))
		DISPATCH(0)

#include "m6809_indexed.hxx"
#include "m6809_ops_data.hxx"
#include "m6809_ops_flow.hxx"
#include "m6809_ops_system.hxx"

	default:
		fatalerror("Unexpected state");
	}
}
