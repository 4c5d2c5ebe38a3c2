// Loads, stores, arithmetic and read-modify-write: a fragment of the state machine in
// m6809_execute.cpp. The operand is at m_ea (immediate forms point it at the bytes after the
// opcode); m_reg8 or m_reg16 is the register the opcode names.

#define M6809_NZVC (CC_N | CC_Z | CC_V | CC_C)

// 8-bit reads: R(EA)
#define M6809_ALU8(name, ...) \
	OP(name): \
		STEP(m_temp.b.l = read_memory(m_ea.w)) \
		{ \
			const u32 a = *m_reg8, m = m_temp.b.l; \
			__VA_ARGS__; \
		} \
		END_INSTRUCTION();

	M6809_ALU8(SUB8, *m_reg8 = set_flags<u8>(M6809_NZVC, a, m, a - m))
	M6809_ALU8(CMP8, set_flags<u8>(M6809_NZVC, a, m, a - m))
	M6809_ALU8(SBC8, *m_reg8 = set_flags<u8>(M6809_NZVC, a, m, a - m - (m_cc & CC_C)))
	M6809_ALU8(AND8, *m_reg8 = set_flags_nz<u8>(u8(a & m)))
	M6809_ALU8(BIT8, set_flags_nz<u8>(u8(a & m)))
	M6809_ALU8(LD8, (void)a; *m_reg8 = set_flags_nz<u8>(u8(m)))
	M6809_ALU8(EOR8, *m_reg8 = set_flags_nz<u8>(u8(a ^ m)))
	M6809_ALU8(ADC8, *m_reg8 = set_flags<u8>(CC_H | M6809_NZVC, a, m, a + m + (m_cc & CC_C)))
	M6809_ALU8(OR8, *m_reg8 = set_flags_nz<u8>(u8(a | m)))
	M6809_ALU8(ADD8, *m_reg8 = set_flags<u8>(CC_H | M6809_NZVC, a, m, a + m))

	OP(ST8):
		set_flags_nz<u8>(*m_reg8);
		STEP(write_memory(m_ea.w, *m_reg8))
		END_INSTRUCTION();

	// The store fetches its "operand" byte and writes nothing.
	OP(ST8_IMM):
		STEP(read_opcode_arg(m_pc.w++))
		set_flags_nz<u8>(*m_reg8);
		END_INSTRUCTION();

// 16-bit arithmetic: R(EA), R(EA+1), PC
#define M6809_ALU16(name, ...) \
	OP(name): \
		STEP(m_temp.b.h = read_memory(m_ea.w)) \
		STEP(m_temp.b.l = read_memory(u16(m_ea.w + 1))) \
		{ \
			const u32 a = m_reg16->w, m = m_temp.w; \
			__VA_ARGS__; \
		} \
		STEP(dummy_read_pc()) \
		END_INSTRUCTION();

	M6809_ALU16(SUB16, m_reg16->w = set_flags<u16>(M6809_NZVC, a, m, a - m))
	M6809_ALU16(ADD16, m_reg16->w = set_flags<u16>(M6809_NZVC, a, m, a + m))
	M6809_ALU16(CMP16, set_flags<u16>(M6809_NZVC, a, m, a - m))
	M6809_ALU16(ADD16_TEST, set_flags<u16>(M6809_NZVC, a, m, a + m))

	OP(LD16):
		STEP(m_temp.b.h = read_memory(m_ea.w))
		STEP(m_temp.b.l = read_memory(u16(m_ea.w + 1)))
		m_reg16->w = set_flags_nz<u16>(m_temp.w);
		if (m_reg16 == &m_s)
			m_lds_encountered = true;
		END_INSTRUCTION();

	OP(ST16):
		set_flags_nz<u16>(m_reg16->w);
		STEP(write_memory(m_ea.w, m_reg16->b.h))
		STEP(write_memory(u16(m_ea.w + 1), m_reg16->b.l))
		END_INSTRUCTION();

	// The first "operand" byte is fetched and dropped, then the register's low byte is written
	// over the second one, which is skipped.
	OP(ST16_IMM):
		set_flags_nz<u16>(m_reg16->w);
		STEP(read_opcode_arg(m_pc.w++); write_memory(m_pc.w++, m_reg16->b.l))
		END_INSTRUCTION();

// Read-modify-write: R(EA), PC, W(EA) in memory; only the PC cycle on A or B.
#define M6809_RMW(name) \
	OP(name): \
		if (m_addressing_mode == ADDRESSING_MODE_EA) \
		{ \
			STEP(m_temp.b.l = read_memory(m_ea.w)) \
		} \
		else \
			m_temp.b.l = register_operand(); \
		m_temp.b.l = rmw(m6809_op::name, m_temp.b.l); \
		STEP(dummy_read_pc()) \
		if (m_addressing_mode == ADDRESSING_MODE_EA) \
		{ \
			STEP(write_memory(m_ea.w, m_temp.b.l)) \
		} \
		else \
			register_operand() = m_temp.b.l; \
		END_INSTRUCTION();

	M6809_RMW(NEG)
	M6809_RMW(NEG_OR_COM)
	M6809_RMW(COM)
	M6809_RMW(LSR)
	M6809_RMW(ROR)
	M6809_RMW(ASR)
	M6809_RMW(ASL)
	M6809_RMW(ROL)
	M6809_RMW(DEC)
	M6809_RMW(DEC_C)
	M6809_RMW(INC)
	M6809_RMW(CLR)
	M6809_RMW(CLR_KEEP_C)

	// TST writes nothing: R(EA), FFFF, FFFF in memory; FFFF on A or B.
	OP(TST):
		if (m_addressing_mode == ADDRESSING_MODE_EA)
		{
			STEP(m_temp.b.l = read_memory(m_ea.w))
			set_flags_nz<u8>(m_temp.b.l);
			STEP(dummy_vma())
		}
		else
			set_flags_nz<u8>(register_operand());
		STEP(dummy_vma())
		END_INSTRUCTION();

#undef M6809_ALU8
#undef M6809_ALU16
#undef M6809_RMW
#undef M6809_NZVC
