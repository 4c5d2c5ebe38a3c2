// Branches, calls, returns and effective-address loads (JMP and JSR are in m6809_ops_data.hxx): a fragment of the state machine in
// m6809_execute.cpp. Calls push the return address low byte first, so it ends up big-endian.

	OP(LEA_XY):
		STEP(dummy_vma())
		m_reg16->w = m_ea.w;
		m_cc = u8((m_cc & ~CC_Z) | (m_ea.w ? 0 : CC_Z));
		END_INSTRUCTION();

	OP(LEA_S):
		STEP(dummy_vma())
		m_s.w = m_ea.w;
		m_lds_encountered = true;
		END_INSTRUCTION();

	OP(LEA_U):
		STEP(dummy_vma())
		m_u.w = m_ea.w;
		END_INSTRUCTION();

	// Short branches take 3 cycles whether taken or not.
	OP(BRANCH):
		STEP(m_temp.b.l = read_opcode_arg(m_pc.w++))
		STEP(dummy_vma())
		m_cond = branch_taken(m_opcode);
		if (m_cond)
			m_pc.w = u16(m_pc.w + s8(m_temp.b.l));
		END_INSTRUCTION();

	OP(BSR):
		STEP(m_temp.b.l = read_opcode_arg(m_pc.w++))
		STEP(dummy_vma(); dummy_vma(); dummy_vma())
		m_ea.w = m_pc.w;
		m_pc.w = u16(m_pc.w + s8(m_temp.b.l));
		STEP(write_memory(--m_s.w, m_ea.b.l))
		STEP(write_memory(--m_s.w, m_ea.b.h))
		END_INSTRUCTION();

	OP(LBRA):
		STEP(m_temp.b.h = read_opcode_arg(m_pc.w++))
		STEP(m_temp.b.l = read_opcode_arg(m_pc.w++))
		STEP(dummy_vma())
		STEP(dummy_vma())
		m_pc.w = u16(m_pc.w + m_temp.w);
		END_INSTRUCTION();

	OP(LBSR):
		STEP(m_temp.b.h = read_opcode_arg(m_pc.w++))
		STEP(m_temp.b.l = read_opcode_arg(m_pc.w++))
		STEP(dummy_vma(); dummy_vma(); dummy_vma(); dummy_vma())
		m_ea.w = m_pc.w;
		m_pc.w = u16(m_pc.w + m_temp.w);
		STEP(write_memory(--m_s.w, m_ea.b.l))
		STEP(write_memory(--m_s.w, m_ea.b.h))
		END_INSTRUCTION();

	// Long conditional branches (page 1, 0x20 included) spend one more cycle when taken.
	OP(LBRANCH):
		STEP(m_temp.b.h = read_opcode_arg(m_pc.w++))
		STEP(m_temp.b.l = read_opcode_arg(m_pc.w++))
		STEP(dummy_vma())
		m_cond = branch_taken(m_opcode);
		if (m_cond)
		{
			STEP(dummy_vma())
			m_pc.w = u16(m_pc.w + m_temp.w);
		}
		END_INSTRUCTION();

	OP(RTS):
		STEP(dummy_read_pc())
		STEP(m_pc.b.h = read_memory(m_s.w++))
		STEP(m_pc.b.l = read_memory(m_s.w++))
		STEP(read_memory(m_s.w))
		END_INSTRUCTION();
