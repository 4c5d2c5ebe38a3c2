// Loads, stores, arithmetic, read-modify-write, JMP and JSR: a fragment of the state machine in
// m6809_execute.cpp. Each operation is a body that reads its operand with read_operand (at m_ea,
// after the opcode, or in A or B, as m_addressing_mode says) and finds its register in m_reg8
// or m_reg16. A body
// runs after the shared indexed address phase, on A or B, or fused behind the direct, extended
// and immediate address phases so that those forms dispatch only once.

#define M6809_NZVC (CC_N | CC_Z | CC_V | CC_C)

// 8-bit reads: R(EA)
#define M6809_ALU8(...) \
	STEP(m_temp.b.l = read_operand()) \
	{ \
		const u32 a = *m_reg8, m = m_temp.b.l; \
		__VA_ARGS__; \
	} \
	END_INSTRUCTION();

#define M6809_BODY_SUB8 M6809_ALU8(*m_reg8 = set_flags<u8>(M6809_NZVC, a, m, a - m))
#define M6809_BODY_CMP8 M6809_ALU8(set_flags<u8>(M6809_NZVC, a, m, a - m))
#define M6809_BODY_SBC8 M6809_ALU8(*m_reg8 = set_flags<u8>(M6809_NZVC, a, m, a - m - (m_cc & CC_C)))
#define M6809_BODY_AND8 M6809_ALU8(*m_reg8 = set_flags_nz<u8>(u8(a & m)))
#define M6809_BODY_BIT8 M6809_ALU8(set_flags_nz<u8>(u8(a & m)))
#define M6809_BODY_LD8 M6809_ALU8((void)a; *m_reg8 = set_flags_nz<u8>(u8(m)))
#define M6809_BODY_EOR8 M6809_ALU8(*m_reg8 = set_flags_nz<u8>(u8(a ^ m)))
#define M6809_BODY_ADC8 M6809_ALU8(*m_reg8 = set_flags<u8>(CC_H | M6809_NZVC, a, m, a + m + (m_cc & CC_C)))
#define M6809_BODY_OR8 M6809_ALU8(*m_reg8 = set_flags_nz<u8>(u8(a | m)))
#define M6809_BODY_ADD8 M6809_ALU8(*m_reg8 = set_flags<u8>(CC_H | M6809_NZVC, a, m, a + m))

#define M6809_BODY_ST8 \
	set_flags_nz<u8>(*m_reg8); \
	STEP(write_memory(m_ea.w, *m_reg8)) \
	END_INSTRUCTION();

// 16-bit arithmetic: R(EA), R(EA+1), PC
#define M6809_ALU16(...) \
	STEP(m_temp.b.h = read_operand()) \
	STEP(m_temp.b.l = read_operand(1)) \
	{ \
		const u32 a = m_reg16->w, m = m_temp.w; \
		__VA_ARGS__; \
	} \
	STEP(dummy_read_pc()) \
	END_INSTRUCTION();

#define M6809_BODY_SUB16 M6809_ALU16(m_reg16->w = set_flags<u16>(M6809_NZVC, a, m, a - m))
#define M6809_BODY_ADD16 M6809_ALU16(m_reg16->w = set_flags<u16>(M6809_NZVC, a, m, a + m))
#define M6809_BODY_CMP16 M6809_ALU16(set_flags<u16>(M6809_NZVC, a, m, a - m))
#define M6809_BODY_ADD16_TEST M6809_ALU16(set_flags<u16>(M6809_NZVC, a, m, a + m))

#define M6809_BODY_LD16 \
	STEP(m_temp.b.h = read_operand()) \
	STEP(m_temp.b.l = read_operand(1)) \
	m_reg16->w = set_flags_nz<u16>(m_temp.w); \
	if (m_reg16 == &m_s) \
		m_lds_encountered = true; \
	END_INSTRUCTION();

#define M6809_BODY_ST16 \
	set_flags_nz<u16>(m_reg16->w); \
	STEP(write_memory(m_ea.w, m_reg16->b.h)) \
	STEP(write_memory(u16(m_ea.w + 1), m_reg16->b.l)) \
	END_INSTRUCTION();

// Read-modify-write: R(EA), PC, W(EA) in memory; only the PC cycle on A or B, whose operand
// accesses take no cycle.
#define M6809_RMW(name) \
	STEP(m_temp.b.l = read_operand()) \
	m_temp.b.l = rmw(m6809_op::name, m_temp.b.l); \
	STEP(dummy_read_pc()) \
	STEP(write_operand(m_temp.b.l)) \
	END_INSTRUCTION();

#define M6809_BODY_NEG M6809_RMW(NEG)
#define M6809_BODY_NEG_OR_COM M6809_RMW(NEG_OR_COM)
#define M6809_BODY_COM M6809_RMW(COM)
#define M6809_BODY_LSR M6809_RMW(LSR)
#define M6809_BODY_ROR M6809_RMW(ROR)
#define M6809_BODY_ASR M6809_RMW(ASR)
#define M6809_BODY_ASL M6809_RMW(ASL)
#define M6809_BODY_ROL M6809_RMW(ROL)
#define M6809_BODY_DEC M6809_RMW(DEC)
#define M6809_BODY_DEC_C M6809_RMW(DEC_C)
#define M6809_BODY_INC M6809_RMW(INC)
#define M6809_BODY_CLR M6809_RMW(CLR)
#define M6809_BODY_CLR_KEEP_C M6809_RMW(CLR_KEEP_C)

// TST writes nothing: R(EA), FFFF, FFFF in memory; FFFF on A or B.
#define M6809_BODY_TST \
	STEP(m_temp.b.l = read_operand()) \
	set_flags_nz<u8>(m_temp.b.l); \
	if (m_addressing_mode == ADDRESSING_MODE_EA) \
	{ \
		STEP(dummy_vma()) \
	} \
	STEP(dummy_vma()) \
	END_INSTRUCTION();

#define M6809_BODY_JMP \
	m_pc.w = m_ea.w; \
	END_INSTRUCTION();

// The pushed return address is the one after the instruction, low byte first.
#define M6809_BODY_JSR \
	STEP(dummy_read_pc()) \
	STEP(dummy_vma()) \
	STEP(write_memory(--m_s.w, m_pc.b.l)) \
	STEP(write_memory(--m_s.w, m_pc.b.h)) \
	m_pc.w = m_ea.w; \
	END_INSTRUCTION();

// The generic entries, reached after indexed addressing or on an accumulator.
#define M6809_GENERIC(name) OP(name): M6809_BODY_##name
	M6809_READ8_OPS(M6809_GENERIC)
	M6809_WORD_OPS(M6809_GENERIC)
	M6809_MEMORY_OPS(M6809_GENERIC)
	M6809_GENERIC(CLR_KEEP_C)
#undef M6809_GENERIC

// The fused forms.
#define M6809_DIRECT(name) \
	case fused_point(m6809_mode::DIRECT, m6809_op::name): \
		m_addressing_mode = ADDRESSING_MODE_EA; \
		STEP(m_ea.b.l = read_opcode_arg(m_pc.w++)) \
		m_ea.b.h = m_dp; \
		STEP(dummy_vma()) \
		M6809_BODY_##name
#define M6809_EXTENDED(name) \
	case fused_point(m6809_mode::EXTENDED, m6809_op::name): \
		m_addressing_mode = ADDRESSING_MODE_EA; \
		STEP(m_ea.b.h = read_opcode_arg(m_pc.w++)) \
		STEP(m_ea.b.l = read_opcode_arg(m_pc.w++)) \
		STEP(dummy_vma()) \
		M6809_BODY_##name
#define M6809_IMMEDIATE8(name) \
	case fused_point(m6809_mode::IMMEDIATE8, m6809_op::name): \
		m_addressing_mode = ADDRESSING_MODE_IMMEDIATE; \
		M6809_BODY_##name
#define M6809_IMMEDIATE16(name) \
	case fused_point(m6809_mode::IMMEDIATE16, m6809_op::name): \
		m_addressing_mode = ADDRESSING_MODE_IMMEDIATE; \
		M6809_BODY_##name

	M6809_READ8_OPS(M6809_DIRECT)
	M6809_WORD_OPS(M6809_DIRECT)
	M6809_MEMORY_OPS(M6809_DIRECT)
	M6809_READ8_OPS(M6809_EXTENDED)
	M6809_WORD_OPS(M6809_EXTENDED)
	M6809_MEMORY_OPS(M6809_EXTENDED)
	M6809_READ8_OPS(M6809_IMMEDIATE8)
	M6809_WORD_OPS(M6809_IMMEDIATE16)
#undef M6809_DIRECT
#undef M6809_EXTENDED
#undef M6809_IMMEDIATE8
#undef M6809_IMMEDIATE16

	// The store fetches its "operand" byte and writes nothing.
	OP(ST8_IMM):
		STEP(read_opcode_arg(m_pc.w++))
		set_flags_nz<u8>(*m_reg8);
		END_INSTRUCTION();

	// The first "operand" byte is fetched and dropped, then the register's low byte is written
	// over the second one, which is skipped.
	OP(ST16_IMM):
		set_flags_nz<u16>(m_reg16->w);
		STEP(read_opcode_arg(m_pc.w++); write_memory(m_pc.w++, m_reg16->b.l))
		END_INSTRUCTION();
