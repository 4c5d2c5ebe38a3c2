// Indexed addressing, a fragment of the state machine in m6809_execute.cpp. The postbyte stays in
// m_opcode; bits 6-5 pick the register (ireg), bit 4 asks for an indirect pointer.

	case RESUME_MODE_INDEXED:
		// Fetching the postbyte overwrites m_opcode, so every later test of bit 7, bit 4 and the
		// low nibble reads this byte, not the opcode.
		STEP(m_opcode = read_opcode_arg(m_pc.w++))
		if (!(m_opcode & 0x80))
		{
			// 5-bit offset, never indirect
			m_ea.w = u16(ireg().w + util::sext(m_opcode, 5));
			// sext of the low five bits makes postbyte 0x1F an offset of -1, so an index of 0x1000
			// gives 0x0FFF; two idle cycles follow before goto resume.
			STEP(dummy_read_pc())
			STEP(dummy_vma())
			goto resume;
		}
		// Nibbles 0x7, 0xA and 0xE have no form and go to idx_undefined; bit 4 is tested only in
		// idx_indirect, so any form here can be indirect.
		switch (m_opcode & 0x0F)
		{
		case 0x0: goto idx_post_inc1;
		case 0x1: goto idx_post_inc2;
		case 0x2: goto idx_pre_dec1;
		case 0x3: goto idx_pre_dec2;
		case 0x4: goto idx_no_offset;
		case 0x5: goto idx_b_offset;
		case 0x6: goto idx_a_offset;
		case 0x8: goto idx_offset8;
		case 0x9: goto idx_offset16;
		case 0xB: goto idx_d_offset;
		case 0xC: goto idx_pc_offset8;
		case 0xD: goto idx_pc_offset16;
		case 0xF: goto idx_extended;
		default: goto idx_undefined;
		}

	idx_post_inc1:
		// The EA is taken before the increment, so the operation sees the old index.
		m_ea.w = ireg().w++;
		STEP(dummy_read_pc())
		STEP(dummy_vma())
		STEP(dummy_vma())
		goto idx_indirect;

	idx_post_inc2:
		m_ea.w = ireg().w;
		ireg().w += 2;
		STEP(dummy_read_pc())
		STEP(dummy_vma())
		STEP(dummy_vma())
		STEP(dummy_vma())
		goto idx_indirect;

	idx_pre_dec1:
		// The EA is the lowered value: an index of 0x2000 becomes 0x1FFF and that is the address.
		m_ea.w = --ireg().w;
		STEP(dummy_read_pc())
		STEP(dummy_vma())
		STEP(dummy_vma())
		goto idx_indirect;

	idx_pre_dec2:
		ireg().w -= 2;
		m_ea.w = ireg().w;
		STEP(dummy_read_pc())
		STEP(dummy_vma())
		STEP(dummy_vma())
		STEP(dummy_vma())
		goto idx_indirect;

	idx_no_offset:
		m_ea.w = ireg().w;
		STEP(dummy_read_pc())
		goto idx_indirect;

	idx_b_offset:
		// B counts as signed, so B = 0xF0 is an offset of -16.
		m_ea.w = u16(ireg().w + s8(B()));
		STEP(dummy_read_pc())
		STEP(dummy_vma())
		goto idx_indirect;

	idx_a_offset:
		m_ea.w = u16(ireg().w + s8(A()));
		STEP(dummy_read_pc())
		STEP(dummy_vma())
		goto idx_indirect;

	idx_offset8:
		STEP(m_temp.b.l = read_opcode_arg(m_pc.w++))
		m_ea.w = u16(ireg().w + s8(m_temp.b.l));
		STEP(dummy_read_pc())
		goto idx_indirect;

	idx_offset16:
		STEP(m_temp.b.h = read_opcode_arg(m_pc.w++))
		STEP(m_temp.b.l = read_opcode_arg(m_pc.w++))
		m_ea.w = u16(ireg().w + m_temp.w);
		STEP(dummy_vma())
		STEP(dummy_vma())
		STEP(dummy_vma())
		goto idx_indirect;

	idx_d_offset:
		m_ea.w = u16(ireg().w + D().w);
		STEP(dummy_read_pc())
		STEP(read_opcode_arg(u16(m_pc.w + 1)))
		STEP(dummy_vma())
		STEP(dummy_vma())
		STEP(dummy_vma())
		goto idx_indirect;

	idx_pc_offset8:
		STEP(m_temp.b.l = read_opcode_arg(m_pc.w++))
		m_ea.w = u16(m_pc.w + s8(m_temp.b.l));
		STEP(dummy_vma())
		goto idx_indirect;

	idx_pc_offset16:
		STEP(m_temp.b.h = read_opcode_arg(m_pc.w++))
		STEP(m_temp.b.l = read_opcode_arg(m_pc.w++))
		m_ea.w = u16(m_pc.w + m_temp.w);
		STEP(dummy_vma())
		STEP(dummy_vma())
		STEP(dummy_vma())
		STEP(dummy_vma())
		goto idx_indirect;

	idx_extended:
		STEP(m_temp.b.h = read_opcode_arg(m_pc.w++))
		STEP(m_temp.b.l = read_opcode_arg(m_pc.w++))
		m_ea.w = m_temp.w;
		STEP(dummy_vma())
		goto idx_indirect;

	// Undefined postbytes fetch nothing more and address 0x0000.
	idx_undefined:
		// No operand bytes are fetched, so PC stays just past the postbyte.
		m_ea.w = 0;
		goto idx_indirect;

	idx_indirect:
		if (m_opcode & 0x10)
		{
			// With bit 4 set, the EA points at a big-endian word that becomes the new EA.
			STEP(m_temp.b.h = read_memory(m_ea.w))
			STEP(m_temp.b.l = read_memory(u16(m_ea.w + 1)))
			m_ea.w = m_temp.w;
			STEP(dummy_vma())
		}
		// Pops the operation that the dispatch stacked below this phase; it then works on m_ea.
		goto resume;
