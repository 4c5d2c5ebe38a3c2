// Construction, life cycle, execution loop, memory helpers and interrupts.
#include "vudi/cpu/tms34010/tms34010.h"

#include "emu/machine.h"
#include "vudi/cpu/tms34010/34010dsm.h"

namespace {

// Bit addresses of the 32-bit vectors read at reset and on a host NMI.
constexpr offs_t RESET_VECTOR = 0xffffffe0;
constexpr offs_t NMI_VECTOR = 0xfffffee0;

} // namespace

// Bit-addressed little-endian program space (address shift 3), with a 32-bit bus on the TMS34020
// and a 16-bit bus on the TMS34010.
tms340x0_device::tms340x0_device(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, u32 clock, bool is_34020)
	: cpu_device(mconfig, type, tag, owner, clock)
	, m_program_config("program", ENDIANNESS_LITTLE, is_34020 ? 32 : 16, 32, 3)
	, m_is_34020(is_34020)
{
}

tms34010_device::tms34010_device(const machine_config &mconfig, const char *tag, device_t *owner, u32 clock)
	: tms340x0_device(mconfig, "tms34010", tag, owner, clock, false)
{
}

space_config_vector tms340x0_device::memory_space_config() const
{
	return space_config_vector{std::make_pair(int(AS_PROGRAM), &m_program_config)};
}

void tms340x0_device::device_start()
{
	m_external_host_access = 0;
	m_scantimer = timer_alloc(&tms340x0_device::scanline_callback, "scanline", this);
	m_scantimer->adjust(attotime::zero, 0, attotime::never);
	set_icountptr(m_icount);
}

void tms34010_device::device_start()
{
	tms340x0_device::device_start();
	m_cache.bus = space(AS_PROGRAM).m_bus;
	m_program.bus = space(AS_PROGRAM).m_bus;
}

void tms340x0_device::device_reset()
{
	m_hblank_stable = 0;
	m_external_host_access = 0;
	m_pixel_write = nullptr;
	m_pixel_read = nullptr;
	m_raster_op = nullptr;
	m_pixel_op = nullptr;
	m_pixelshift = 0;
	m_executing = 0;
	std::fill(std::begin(m_regs), std::end(m_regs), 0u);
	m_ppc = 0;
	m_st = 0;
	m_gfxcycles = 0;
	m_pixel_op_timing = 0;
	m_convsp = m_convdp = m_convmp = 0;
	std::fill(std::begin(m_IOregs), std::end(m_IOregs), u16(0));
	std::fill(std::begin(m_shiftreg), std::end(m_shiftreg), u16(0));

	// The low four bits are cleared so execution starts on a word boundary.
	m_pc = TMS34010_RDMEM_DWORD(RESET_VECTOR) & 0xfffffff0;
	RESET_ST();

	// With halt on reset, setting HSTCTLH bit 15 makes execute_run idle; once the host clears it,
	// the first slice reloads PC from the reset vector.
	m_reset_deferred = m_halt_on_reset;
	if (m_reset_deferred)
		io_register_w(REG_HSTCTLH, 0x8000, 0xffff);
	else if (halted())
		// A halt the program set through HSTCTLH does not outlive the reset that cleared the register.
		set_input_line(INPUT_LINE_HALT, CLEAR_LINE);

	// Choose the pixel routines for the cleared registers, so no pixel access meets an empty pointer.
	device_post_load();
}

void tms340x0_device::device_post_load()
{
	set_raster_op();
	set_pixel_function();
}

void tms340x0_device::execute_run()
{
	// While HSTCTLH bit 15 is set the whole slice is spent without running an instruction.
	if (m_IOregs[REG_HSTCTLH] & 0x8000)
	{
		m_icount = 0;
		return;
	}
	if (m_reset_deferred)
	{
		m_reset_deferred = false;
		m_pc = TMS34010_RDMEM_DWORD(RESET_VECTOR);
	}

	// check_interrupt and SET_ST act only while this flag is set; the guard clears it on every way
	// out of this method.
	m_executing = 1;
	struct leave
	{
		u8 &flag;
		~leave() { flag = 0; }
	} guard{m_executing};

	check_interrupt();
	// At least one instruction runs, even when the interrupt entry spent the budget.
	run_instructions();
}

void tms340x0_device::execute_set_input(int line, int state)
{
	u16 bit;
	switch (line)
	{
	case 0: bit = TMS34010_INT1; break;
	case 1: bit = TMS34010_INT2; break;
	default: return;
	}
	if (state != CLEAR_LINE)
		m_IOregs[REG_INTPEND] |= bit;
	else
		m_IOregs[REG_INTPEND] &= ~bit;
}

void tms340x0_device::log_misaligned(const char *name, u32 target)
{
	logerror("%s to PC=%08X\n", name, target);
}

// A 32-bit value at any bit address; off a word boundary it spans three words, reached as two
// aligned 32-bit halves.
u32 tms340x0_device::RLONG(offs_t a)
{
	const unsigned s = a & 15;
	if (s == 0)
		return TMS34010_RDMEM_DWORD(a);
	const offs_t base = a & ~offs_t(15);
	const u32 lo = TMS34010_RDMEM_DWORD(base);
	const u32 hi = TMS34010_RDMEM_DWORD(base + 32);
	// Example: a = 0x104 gives s = 4 and reads 0x100 and 0x120; the result is lo >> 4 with the low
	// four bits of hi placed in bits 28-31.
	return (lo >> s) | (hi << (32 - s));
}

void tms340x0_device::WLONG(offs_t a, u32 v)
{
	const unsigned s = a & 15;
	if (s == 0)
	{
		TMS34010_WRMEM_DWORD(a, v);
		return;
	}
	const offs_t base = a & ~offs_t(15);
	const u32 lo = TMS34010_RDMEM_DWORD(base);
	const u32 hi = TMS34010_RDMEM_DWORD(base + 32);
	// For s = 4, the lower dword keeps bits 0-3 and the upper dword keeps bits 4-31; the rest
	// comes from v.
	TMS34010_WRMEM_DWORD(base, (lo & (0xffffffffu >> (32 - s))) | (v << s));
	TMS34010_WRMEM_DWORD(base + 32, (hi & (0xffffffffu << s)) | (v >> (32 - s)));
}

u32 tms340x0_device::RBYTE(offs_t a)
{
	const unsigned k = a & 15;
	const offs_t base = a - k;
	// For k up to 8 the byte ends by bit 15 of one word; above 8 it crosses into the next word, so
	// a dword is read.
	if (k <= 8)
		return (TMS34010_RDMEM_WORD(base) >> k) & 0xff;
	return (TMS34010_RDMEM_DWORD(base) >> k) & 0xff;
}

void tms340x0_device::WBYTE(offs_t a, u32 v)
{
	const unsigned k = a & 15;
	const offs_t base = a - k;
	const u32 mask = 0xffu << k;
	const u32 bits = (v & 0xff) << k;
	if (k <= 8)
		TMS34010_WRMEM_WORD(base, (TMS34010_RDMEM_WORD(base) & ~mask) | bits);
	else
		TMS34010_WRMEM_DWORD(base, (TMS34010_RDMEM_DWORD(base) & ~mask) | bits);
}

void tms340x0_device::PUSH(u32 v)
{
	// The stack grows down in 32-bit steps through register 15, shared by both register files.
	SP() -= 32;
	WLONG(SP(), v);
}

u32 tms340x0_device::POP()
{
	const u32 v = RLONG(SP());
	SP() += 32;
	return v;
}

void tms340x0_device::SET_ST(u32 st)
{
	m_st = st;
	// A new status word may set IE, so pending interrupts are looked at again while executing.
	if (m_executing)
		check_interrupt();
}

// RESET_ST clears IE, so no second maskable interrupt is taken inside the handler until the status
// is restored.
void tms340x0_device::take_interrupt(u32 vector)
{
	PUSH(m_pc);
	PUSH(m_st);
	RESET_ST();
	m_pc = TMS34010_RDMEM_DWORD(vector);
	COUNT_CYCLES(16);
}

void tms340x0_device::check_interrupt()
{
	if (!m_executing)
		return;

	u16 &hstctlh = m_IOregs[REG_HSTCTLH];
	// A host NMI (HSTCTLH bit 8) comes first and ignores IE; bit 9 set skips saving PC and ST. The
	// request bit is cleared so it is taken once.
	if (hstctlh & 0x0100)
	{
		hstctlh &= ~0x0100;
		if (!(hstctlh & 0x0200))
		{
			PUSH(m_pc);
			PUSH(m_st);
		}
		RESET_ST();
		m_pc = TMS34010_RDMEM_DWORD(NMI_VECTOR);
		COUNT_CYCLES(16);
		return;
	}

	const u16 pending = m_IOregs[REG_INTPEND] & m_IOregs[REG_INTENB];
	if (!(m_st & STBIT_IE) || pending == 0)
		return;

	// At most one interrupt per call, in the order HI, DI, WV, INT1, INT2; only the external lines
	// report to standard_irq_callback.
	if (pending & TMS34010_HI)
		take_interrupt(0xfffffec0);
	else if (pending & TMS34010_DI)
		take_interrupt(0xfffffea0);
	else if (pending & TMS34010_WV)
		take_interrupt(0xfffffe80);
	else if (pending & TMS34010_INT1)
	{
		standard_irq_callback(0, m_pc);
		take_interrupt(0xffffffc0);
	}
	else if (pending & TMS34010_INT2)
	{
		standard_irq_callback(1, m_pc);
		take_interrupt(0xffffffa0);
	}
}

void tms340x0_device::internal_interrupt_callback(s32 param)
{
	// The bits are only marked pending; ending the slice lets execute_run take them at the start
	// of the next slice.
	m_IOregs[REG_INTPEND] |= u16(param);
	abort_timeslice();
}

// The caller owns the result; nothing in the emulation asks for one.
util::disasm_interface *tms34010_device::create_disassembler()
{
	return new tms34010_disassembler(false);
}
