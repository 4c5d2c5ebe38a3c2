// Construction, reset, the execution loop, interrupts and boot loading.
#include "adsp2100.h"

#include <algorithm>

// Builds the lookup tables first, then maps each register code used by instructions to its storage
// in m_core, so decoders can index a pointer instead of switching on the code.
adsp21xx_device::adsp21xx_device(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, u32 clock, chip_type chiptype)
	: cpu_device(mconfig, type, tag, owner, clock), m_chip_type(chiptype)
{
	// Has to run before the write_l loop below, because write_l reads m_mask_table.
	create_tables();

	adsp_core &c = m_core;
	// The array index is the 4-bit group-0 register code; write_reg0 depends on this order, where
	// SE is code 9 and MR1 and MR2 are codes 12 and 13.
	m_read0_ptr = {&c.ax0, &c.ax1, &c.mx0, &c.mx1, &c.ay0, &c.ay1, &c.my0, &c.my1,
		&c.si, &c.se, &c.ar, &c.mr.mr0, &c.mr.mr1, &c.mr.mr2, &c.sr.sr0, &c.sr.sr1};
	for (int n = 0; n < 4; ++n)
	{
		m_read1_ptr[n] = &m_i[n];
		m_read1_ptr[n + 4] = reinterpret_cast<u32 *>(&m_m[n]);
		m_read1_ptr[n + 8] = &m_l[n];
		// Codes 12-15 point at the same L registers as codes 8-11.
		m_read1_ptr[n + 12] = &m_l[n];
		m_read2_ptr[n] = &m_i[n + 4];
		m_read2_ptr[n + 4] = reinterpret_cast<u32 *>(&m_m[n + 4]);
		m_read2_ptr[n + 8] = &m_l[n + 4];
		m_read2_ptr[n + 12] = &m_l[n + 4];
	}
	m_alu_xregs = {&c.ax0, &c.ax1, &c.ar, &c.mr.mr0, &c.mr.mr1, &c.mr.mr2, &c.sr.sr0, &c.sr.sr1};
	// Y code 3 reads the zero register, which device_reset clears in both banks.
	m_alu_yregs = {&c.ay0, &c.ay1, &c.af, &c.zero};
	m_mac_xregs = {&c.mx0, &c.mx1, &c.ar, &c.mr.mr0, &c.mr.mr1, &c.mr.mr2, &c.sr.sr0, &c.sr.sr1};
	m_mac_yregs = {&c.my0, &c.my1, &c.mf, &c.zero};
	// Shifter X codes 0 and 1 both read SI.
	m_shift_xregs = {&c.si, &c.si, &c.ar, &c.mr.mr0, &c.mr.mr1, &c.mr.mr2, &c.sr.sr0, &c.sr.sr1};

	// Every DAG starts as plain modulo-16384 addressing.
	for (int n = 0; n < 8; ++n)
		write_l(n, 0);
}

// Condition row c, column ASTAT: lt is N xor V, so for ASTAT = NFLAG (0x02) code 4 is true and
// code 2 is false. Row 14 stays false because condition() sends code 14 to slow_condition instead.
void adsp21xx_device::create_tables()
{
	for (u32 a = 0; a < 256; ++a)
	{
		const bool az = a & ZFLAG, an = a & NFLAG, av = a & VFLAG, ac = a & CFLAG;
		const bool as = a & SFLAG, mv = a & MVFLAG;
		const bool lt = an != av;
		const bool result[16] = {az, !az, !(az || lt), az || lt, lt, !lt, av, !av, ac, !ac, as, !as, mv, !mv, false, true};
		for (u32 c = 0; c < 16; ++c)
			m_condition_table[(c << 8) | a] = result[c];
	}

	// size is the smallest power of two not below l, so l = 10 gives size 16 and mask 0x3FF0, and
	// a buffer then starts on a multiple of 16; l = 0 or 1 gives mask 0x3FFF.
	for (u32 l = 0; l < 0x4000; ++l)
	{
		u32 size = 1;
		while (size < l)
			size <<= 1;
		m_mask_table[l] = u16(~(size - 1) & 0x3FFF);

		// Reverses all 14 bits, so 1 becomes 0x2000.
		u32 rev = 0;
		for (int b = 0; b < 14; ++b)
			rev |= ((l >> b) & 1) << (13 - b);
		m_reverse_table[l] = u16(rev);
	}
}

// m_cache and m_program both sit on the program bus: the cache serves instruction fetches and the
// other serves data transfers to and from program memory.
void adsp21xx_device::device_start()
{
	if (!has_space(AS_PROGRAM) || !has_space(AS_DATA))
		fatalerror("%s: program and data buses must be bound before start\n", tag());
	m_cache.bus = space(AS_PROGRAM).m_bus;
	m_program.bus = space(AS_PROGRAM).m_bus;
	m_data.bus = space(AS_DATA).m_bus;
	set_icountptr(m_icount);
}

void adsp21xx_device::device_reset()
{
	m_core.zero.u = 0;
	m_alt.zero.u = 0;
	for (int n = 0; n < 8; ++n)
	{
		write_l(n, m_l[n]);
		write_i(n, m_i[n]);
	}

	// NO_LOOP keeps advance_pc from ever matching a loop end until a DO sets one.
	m_loop = NO_LOOP;
	m_loop_condition = 0;
	m_sstat = PC_EMPTY | COUNT_EMPTY | STATUS_EMPTY | LOOP_EMPTY;

	// Clearing MSTAT swaps a secondary bank back and tells the board its timer stopped.
	m_mstat = 0;
	update_mstat();

	m_idle = 0;
	m_pc = 0;
	m_pc_sp = m_cntr_sp = m_stat_sp = m_loop_sp = 0;
	m_flagout = m_flagin = m_fl0 = m_fl1 = m_fl2 = 0;
	m_imask = 0;
	m_irq_state.fill(0);
	m_irq_latch.fill(0);
}

void adsp21xx_device::state_import(const device_state_entry &)
{
	fatalerror("CPU_IMPORT_STATE(adsp21xx) called for unexpected value\n");
}

// Only an inactive-to-asserted change sets a latch, so a line held high latches once; unknown line
// numbers are ignored.
void adsp21xx_device::execute_set_input(int inputnum, int state)
{
	if (inputnum < 0 || inputnum >= int(m_irq_state.size()))
		return;
	// Edges latch in both modes; only the pending test differs.
	if (state != CLEAR_LINE && !m_irq_state[inputnum])
		m_irq_latch[inputnum] = 1;
	m_irq_state[inputnum] = state != CLEAR_LINE;
}

// Interrupts are checked once per time slice, before the idle test, so a pending interrupt wakes
// the core (generate_irq clears m_idle) and runs in the same slice.
void adsp21xx_device::execute_run()
{
	if (input_line_state(INPUT_LINE_HALT) != CLEAR_LINE)
	{
		m_icount = 0;
		return;
	}

	check_irqs();
	if (m_idle)
	{
		m_icount = 0;
		return;
	}

	// PC, loop and counter live in members only: an instruction's bus access or hook may change them.
	do
	{
		m_ppc = m_pc;
		// The fetch keeps 24 bits, and s_ops is indexed by bits 23-13, which gives 2048 slots.
		const u32 op = u32(m_cache.read_dword(m_pc)) & 0xFFFFFF;
		// The PC moves on before the handler runs, so a call pushes the return address and a jump
		// simply overwrites m_pc.
		advance_pc();
		s_ops[op >> 13](*this, op);
		--m_icount;
	} while (m_icount > 0);
}

// Byte 3 holds the page count minus one, and each page is 8 words. Each word takes 4 source bytes,
// the first three forming it high byte first and the fourth ignored. For example byte 3 = 3 gives
// 32 words from 128 bytes. Input shorter than 4 bytes writes nothing.
void adsp21xx_device::load_boot_data(std::span<const u8> srcdata, std::span<u32> dstdata)
{
	if (srcdata.size() < 4)
		return;
	// The count is capped at 1024 words, the destination size and what the source holds.
	const size_t pages = size_t(srcdata[3]) + 1;
	const size_t words = std::min({pages * 8, size_t(1024), dstdata.size(), srcdata.size() / 4});
	for (size_t n = 0; n < words; ++n)
		dstdata[n] = (u32(srcdata[4 * n]) << 16) | (u32(srcdata[4 * n + 1]) << 8) | u32(srcdata[4 * n + 2]);
}

// ADSP-2101 family interrupts

namespace {

struct irq_source
{
	u8 line;
	u8 imask_bit;
	// For these lines the ICNTL bit tested is the one numbered by line.
	bool level_capable; // IRQ0-2 follow their level while their ICNTL bit is clear
};

// Highest priority first; the index is the interrupt number k, the vector 4k + 4.
constexpr irq_source s_irq_sources[6] = {
	{ADSP2105_IRQ2, 0x20, true},
	{ADSP2101_SPORT0_TX, 0x10, false},
	{ADSP2101_SPORT0_RX, 0x08, false},
	{ADSP2105_IRQ1, 0x04, true},
	{ADSP2105_IRQ0, 0x02, true},
	{ADSP2105_TIMER, 0x01, false},
};

} // namespace

// Both spaces have 14 address bits; the shifts of -2 and -1 make each address select one 32-bit or
// 16-bit word.
space_config_vector adsp2101_device::memory_space_config() const
{
	static const address_space_config program("program", ENDIANNESS_LITTLE, 32, 14, -2);
	static const address_space_config data("data", ENDIANNESS_LITTLE, 16, 14, -1);
	return {{AS_PROGRAM, &program}, {AS_DATA, &data}};
}

// At most one interrupt is taken per call, the first pending and enabled one in priority order.
void adsp2101_device::check_irqs()
{
	if (!(m_imask & 0x3F))
		return;
	for (int k = 0; k < 6; ++k)
	{
		const irq_source &src = s_irq_sources[k];
		const bool level = src.level_capable && !(m_icntl & (1u << src.line));
		const bool pending = level ? m_irq_state[src.line] : m_irq_latch[src.line];
		if (pending && (m_imask & src.imask_bit))
		{
			generate_irq(src.line, k);
			return;
		}
	}
}

// m_pc already holds the next instruction to run, so it is what gets pushed. The vector of k = 0
// is 4 and that of the timer (k = 5) is 24.
void adsp2101_device::generate_irq(int which, int indx)
{
	m_irq_latch[which] = 0;
	standard_irq_callback(which, m_pc);

	pc_stack_push(m_pc);
	stat_stack_push();
	m_pc = u32(4 * indx + 4);
	m_idle = 0;

	// Nesting keeps only the higher-priority enables.
	if (m_icntl & 0x10)
		m_imask &= u16(~(0x3Fu >> indx));
	else
		m_imask &= 0xFFC0;
}
