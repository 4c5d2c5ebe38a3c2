// Inherent operations, the stack, interrupts, the two waits and reset: a fragment of the state
// machine in m6809_execute.cpp.

	OP(NOP):
		STEP(dummy_read_pc())
		END_INSTRUCTION();

	// Undocumented 0x18 looks at the byte after it without consuming it.
	OP(CC_SHIFT):
		STEP(m_temp.b.l = read_opcode_arg(m_pc.w))
		cc_shift(m_temp.b.l);
		END_INSTRUCTION();

	OP(DAA):
		STEP(dummy_read_pc())
		daa();
		END_INSTRUCTION();

	OP(SEX):
		STEP(dummy_read_pc())
		D().w = set_flags_nz<u16>(u16(s16(s8(B()))));
		END_INSTRUCTION();

	OP(ABX):
		STEP(dummy_read_pc())
		STEP(dummy_vma())
		m_x.w = u16(m_x.w + B());
		END_INSTRUCTION();

	OP(MUL):
		STEP(dummy_read_pc())
		STEP(for (int i = 0; i < 9; i++) dummy_vma())
		D().w = u16(A() * B());
		m_cc = u8((m_cc & ~(CC_Z | CC_C)) | (D().w ? 0 : CC_Z) | (B() & 0x80 ? CC_C : 0));
		END_INSTRUCTION();

	OP(ORCC):
		STEP(m_temp.b.l = read_opcode_arg(m_pc.w++); dummy_read_pc())
		m_cc |= m_temp.b.l;
		END_INSTRUCTION();

	// Undocumented 0x38: an ANDCC that spends a cycle without a bus access first.
	OP(ANDCC_SLOW):
		STEP(m_icount--)
		[[fallthrough]];
	OP(ANDCC):
		STEP(m_temp.b.l = read_opcode_arg(m_pc.w++); dummy_read_pc())
		m_cc &= m_temp.b.l;
		END_INSTRUCTION();

	OP(EXG):
		STEP(m_temp.b.l = read_opcode_arg(m_pc.w++); for (int i = 0; i < 6; i++) dummy_vma())
		exg(m_temp.b.l);
		END_INSTRUCTION();

	OP(TFR):
		STEP(m_temp.b.l = read_opcode_arg(m_pc.w++); for (int i = 0; i < 4; i++) dummy_vma())
		tfr(m_temp.b.l);
		END_INSTRUCTION();

	OP(FREE_RUN):
		m_free_run = true;
		update_start_path();
		END_INSTRUCTION();

	// ---- the stack: m_reg16 is the stack pointer, m_temp.b.l the register mask ----
	OP(PSH):
		STEP(m_temp.b.l = read_opcode_arg(m_pc.w++))
		STEP(dummy_vma(); dummy_vma())
		STEP(read_memory(m_reg16->w))
		CALL(RESUME_DONE, push_sequence);

	OP(PUL):
		STEP(m_temp.b.l = read_opcode_arg(m_pc.w++))
		STEP(dummy_vma(); dummy_vma())
		CALL(RESUME_PUL_END, pull_sequence);

	case RESUME_PUL_END:
		STEP(read_memory(m_reg16->w))
		[[fallthrough]];
	case RESUME_DONE:
		END_INSTRUCTION();

	// A full frame (E set) unstacks everything, a FIRQ frame only CC and PC.
	OP(RTI):
		STEP(dummy_read_pc())
		m_reg16 = &m_s;
		m_temp.b.l = 0x01;
		CALL(RESUME_RTI_REST, pull_sequence);

	case RESUME_RTI_REST:
		m_temp.b.l = (m_cc & CC_E) ? 0xFE : 0x80;
		CALL(RESUME_RTI_END, pull_sequence);

	case RESUME_RTI_END:
		STEP(read_memory(m_s.w))
		END_INSTRUCTION();

	// Pushes go from PC down to CC, low byte of each word first.
	push_sequence:
		if (m_temp.b.l & 0x80)
		{
			STEP(write_memory(--m_reg16->w, m_pc.b.l))
			STEP(write_memory(--m_reg16->w, m_pc.b.h))
		}
		if (m_temp.b.l & 0x40)
		{
			STEP(write_memory(--m_reg16->w, other_stack().b.l))
			STEP(write_memory(--m_reg16->w, other_stack().b.h))
		}
		if (m_temp.b.l & 0x20)
		{
			STEP(write_memory(--m_reg16->w, m_y.b.l))
			STEP(write_memory(--m_reg16->w, m_y.b.h))
		}
		if (m_temp.b.l & 0x10)
		{
			STEP(write_memory(--m_reg16->w, m_x.b.l))
			STEP(write_memory(--m_reg16->w, m_x.b.h))
		}
		if (m_temp.b.l & 0x08)
		{
			STEP(write_memory(--m_reg16->w, m_dp))
		}
		if (m_temp.b.l & 0x04)
		{
			STEP(write_memory(--m_reg16->w, B()))
		}
		if (m_temp.b.l & 0x02)
		{
			STEP(write_memory(--m_reg16->w, A()))
		}
		if (m_temp.b.l & 0x01)
		{
			STEP(write_memory(--m_reg16->w, m_cc))
		}
		goto resume;

	pull_sequence:
		if (m_temp.b.l & 0x01)
		{
			STEP(m_cc = read_memory(m_reg16->w++))
		}
		if (m_temp.b.l & 0x02)
		{
			STEP(A() = read_memory(m_reg16->w++))
		}
		if (m_temp.b.l & 0x04)
		{
			STEP(B() = read_memory(m_reg16->w++))
		}
		if (m_temp.b.l & 0x08)
		{
			STEP(m_dp = read_memory(m_reg16->w++))
		}
		if (m_temp.b.l & 0x10)
		{
			STEP(m_x.b.h = read_memory(m_reg16->w++))
			STEP(m_x.b.l = read_memory(m_reg16->w++))
		}
		if (m_temp.b.l & 0x20)
		{
			STEP(m_y.b.h = read_memory(m_reg16->w++))
			STEP(m_y.b.l = read_memory(m_reg16->w++))
		}
		if (m_temp.b.l & 0x40)
		{
			STEP(other_stack().b.h = read_memory(m_reg16->w++))
			STEP(other_stack().b.l = read_memory(m_reg16->w++))
		}
		if (m_temp.b.l & 0x80)
		{
			STEP(m_pc.b.h = read_memory(m_reg16->w++))
			STEP(m_pc.b.l = read_memory(m_reg16->w++))
		}
		goto resume;

	// ---- software interrupts: m_ea holds the vector, m_temp.b.h the masks set after the pushes ----
#define M6809_SWI(name, set_e, masks, vector) \
	OP(name): \
		STEP(dummy_read_pc()) \
		STEP(dummy_vma()) \
		if (set_e) \
			m_cc |= CC_E; \
		m_ea.w = vector; \
		m_temp.b.h = masks; \
		goto swi_push;

	M6809_SWI(SWI, true, CC_I | CC_F, VECTOR_SWI)
	M6809_SWI(SWI2, true, 0, VECTOR_SWI2)
	M6809_SWI(SWI3, true, 0, VECTOR_SWI3)
	M6809_SWI(TRAP, false, 0, VECTOR_RESET_FFFE)
	M6809_SWI(TRAP2, false, 0, VECTOR_SWI2)
	M6809_SWI(TRAP3, false, 0, VECTOR_FIRQ)
#undef M6809_SWI

	swi_push:
		m_reg16 = &m_s;
		m_temp.b.l = 0xFF;
		CALL(RESUME_SWI_PUSHED, push_sequence);

	case RESUME_SWI_PUSHED:
		m_cc |= m_temp.b.h;
		goto vector_fetch;

	// ---- hardware interrupts, taken at an instruction start ----
	take_nmi:
		m_nmi_asserted = false;
		update_start_path();
		STEP(dummy_read_pc())
		STEP(dummy_read_pc())
		STEP(dummy_vma())
		m_cc |= CC_E;
		m_reg16 = &m_s;
		m_temp.b.l = 0xFF;
		CALL(RESUME_NMI_PUSHED, push_sequence);

	case RESUME_NMI_PUSHED:
		m_cc |= CC_I | CC_F;
		m_ea.w = VECTOR_NMI;
		standard_irq_callback(INPUT_LINE_NMI, m_pc.w);
		goto vector_fetch;

	// FIRQ stacks only PC and CC, and says so by clearing E.
	take_firq:
		STEP(dummy_read_pc())
		STEP(dummy_read_pc())
		STEP(dummy_vma())
		m_cc &= u8(~CC_E);
		m_reg16 = &m_s;
		m_temp.b.l = 0x81;
		CALL(RESUME_FIRQ_PUSHED, push_sequence);

	case RESUME_FIRQ_PUSHED:
		m_cc |= CC_I | CC_F;
		m_ea.w = VECTOR_FIRQ;
		standard_irq_callback(M6809_FIRQ_LINE, m_pc.w);
		goto vector_fetch;

	take_irq:
		STEP(dummy_read_pc())
		STEP(dummy_read_pc())
		STEP(dummy_vma())
		m_cc |= CC_E;
		m_reg16 = &m_s;
		m_temp.b.l = 0xFF;
		CALL(RESUME_IRQ_PUSHED, push_sequence);

	case RESUME_IRQ_PUSHED:
		m_cc |= CC_I;
		m_ea.w = VECTOR_IRQ;
		standard_irq_callback(M6809_IRQ_LINE, m_pc.w);
		goto vector_fetch;

	// ---- CWAI: stack everything, then wait; the stacked frame serves whichever interrupt comes ----
	OP(CWAI):
		STEP(m_temp.b.l = read_opcode_arg(m_pc.w++))
		STEP(dummy_read_pc())
		STEP(dummy_vma())
		m_cc &= m_temp.b.l;
		m_cc |= CC_E;
		m_reg16 = &m_s;
		m_temp.b.l = 0xFF;
		CALL(RESUME_CWAI_WAIT, push_sequence);

	case RESUME_CWAI_WAIT:
		if (m_nmi_asserted)
		{
			m_nmi_asserted = false;
			update_start_path();
			m_cc |= CC_I | CC_F;
			m_ea.w = VECTOR_NMI;
			standard_irq_callback(INPUT_LINE_NMI, m_pc.w);
		}
		else if (m_firq_line && !(m_cc & CC_F))
		{
			m_cc |= CC_I | CC_F;
			m_ea.w = VECTOR_FIRQ;
			standard_irq_callback(M6809_FIRQ_LINE, m_pc.w);
		}
		else if (m_irq_line && !(m_cc & CC_I))
		{
			m_cc |= CC_I;
			m_ea.w = VECTOR_IRQ;
			standard_irq_callback(M6809_IRQ_LINE, m_pc.w);
		}
		else
		{
			// The rest of the slice passes without bus activity.
			m_icount = 0;
			m_state = (m_state << 16) | RESUME_CWAI_WAIT;
			return;
		}
		goto vector_fetch;

	// ---- SYNC: wait for any input, masked or not ----
	OP(SYNC):
		STEP(dummy_read_pc())
		if (m_syncack_bound)
			m_syncack_write_func(1);
		[[fallthrough]];
	case RESUME_SYNC_WAIT:
		if (!(m_nmi_asserted | m_firq_line | m_irq_line))
		{
			m_icount = 0;
			m_state = (m_state << 16) | RESUME_SYNC_WAIT;
			return;
		}
		if (m_syncack_bound)
			m_syncack_write_func(0);
		STEP(m_icount--)
		END_INSTRUCTION();

	// ---- reset and the tail of every interrupt entry ----
	case RESUME_RESET:
	vector_fetch:
		STEP(dummy_vma())
		if (m_vector_bound)
		{
			m_pc.b.h = m_vector_read_func(m_ea.w);
			m_pc.b.l = m_vector_read_func(u16(m_ea.w + 1));
		}
		else
		{
			STEP(m_pc.b.h = read_memory(m_ea.w))
			STEP(m_pc.b.l = read_memory(u16(m_ea.w + 1)))
		}
		STEP(dummy_vma())
		END_INSTRUCTION();
