/*
 * Sets up and drives the 6809 core. device_start picks how bus cycles reach the board, clears the
 * registers and the interrupt state, and then recomputes m_slow_start. With the plain mi_default
 * installed, the core calls the opcode, operand and data buses directly and may use a direct map.
 * Any other interface is reached through three interface_bus adapters that forward each kind of
 * access to its virtual methods. device_reset only arms the reset sequence, which the state
 * machine then runs from execute_run; execute_set_input records line levels and must be followed
 * by update_start_path, as every change to an input is.
 */
#include "m6809.h"

#include <typeinfo>

namespace {

// Lets an installed non-default interface sit behind the same bus calls the core makes.
class interface_bus : public mem_bus
{
public:
	enum kind
	{
		OPCODE,
		OPERAND,
		DATA,
	};

	// Holds a reference, so the interface owned by m_mintf must stay installed for as long as the
	// adapters built from it are in use.
	interface_bus(m6809_base_device::memory_interface &mi, kind k) noexcept : m_mi(mi), m_kind(k) {}

	// The byte mask is ignored and the address is cut to 16 bits before the interface sees it.
	u64 read(offs_t address, u64) override
	{
		const u16 a = u16(address);
		switch (m_kind)
		{
		case OPCODE:
			return m_mi.read_opcode(a);
		case OPERAND:
			return m_mi.read_opcode_arg(a);
		default:
			return m_mi.read(a);
		}
	}
	void write(offs_t address, u64 data, u64) override { m_mi.write(u16(address), u8(data)); }

private:
	m6809_base_device::memory_interface &m_mi;
	kind m_kind;
};

} // namespace

m6809_base_device::m6809_base_device(const machine_config &mconfig, const char *tag, device_t *owner, u32 clock, device_type type, int divider)
	: cpu_device(mconfig, type, tag, owner, clock), m_clock_divider(divider),
	  m_program_config("program", ENDIANNESS_BIG, 8, 16, 0), m_sprogram_config("decrypted_opcodes", ENDIANNESS_BIG, 8, 16, 0)
{
	init_register_tables();
}

m6809_base_device::~m6809_base_device() = default;

void m6809_base_device::device_start()
{
	// Without an installed interface, the default one is created, so m_mintf is never null past
	// this point.
	if (!m_mintf)
		m_mintf = std::make_unique<mi_default>();
	m_mintf->cprogram = m_spaces[AS_PROGRAM].m_bus;
	m_mintf->program = m_spaces[AS_PROGRAM].m_bus;
	// Opcodes come from the separate opcode space when the device has one; otherwise they come
	// from the program space like operands.
	m_mintf->csprogram = has_space(AS_OPCODES) ? m_spaces[AS_OPCODES].m_bus : m_spaces[AS_PROGRAM].m_bus;

	// Only the default interface itself may be bypassed; a class derived from it may override.
	if (typeid(*m_mintf) == typeid(mi_default))
	{
		// An exact type match is required because a class derived from mi_default may override the
		// reads, and calling the buses directly would skip that override.
		m_opcode_bus = m_mintf->csprogram;
		m_operand_bus = m_mintf->cprogram;
		m_data_bus = m_mintf->program;
		const m6809_direct_map &direct = m_direct_request ? *m_direct_request : m6809_direct_map::none();
		m_direct = &direct;
		// The direct map covers the program space, so opcode fetches do not use it when they come
		// from their own space.
		m_opcode_direct = has_space(AS_OPCODES) ? &m6809_direct_map::none() : &direct;
	}
	else
	{
		m_adapters[0] = std::make_unique<interface_bus>(*m_mintf, interface_bus::OPCODE);
		m_adapters[1] = std::make_unique<interface_bus>(*m_mintf, interface_bus::OPERAND);
		m_adapters[2] = std::make_unique<interface_bus>(*m_mintf, interface_bus::DATA);
		m_opcode_bus = m_adapters[0].get();
		m_operand_bus = m_adapters[1].get();
		m_data_bus = m_adapters[2].get();
		// With a custom interface no page is read directly; every access goes through an adapter
		// and so through the interface's virtual calls.
		m_direct = m_opcode_direct = &m6809_direct_map::none();
	}
	m_lic_bound = !m_lic_func.isnull();
	m_syncack_bound = !m_syncack_write_func.isnull();
	m_vector_bound = !m_vector_read_func.isnull();
	(void)is_6809();

	m_pc.w = m_ppc.w = 0;
	m_q = {};
	m_x.w = m_y.w = m_u.w = m_s.w = 0;
	m_dp = 0;
	m_cc = 0;
	m_temp.w = 0;
	m_opcode = 0;
	m_reg = 0;
	m_reg8 = nullptr;
	m_reg16 = nullptr;
	m_irq_line = m_firq_line = m_nmi_line = m_nmi_asserted = false;
	m_lds_encountered = false;
	m_cond = false;
	m_free_run = false;
	m_state = 0;
	m_icount = 0;
	// Run after all lines and free run are cleared, so m_slow_start starts false unless the LIC
	// output is bound.
	update_start_path();
	set_icountptr(m_icount);
}

void m6809_base_device::device_reset()
{
	// Reset masks IRQ and FIRQ and drops a latched NMI until a new stack is loaded; A, B, X, Y, U
	// and S keep their values.
	m_cc |= CC_I | CC_F;
	m_nmi_asserted = false;
	m_lds_encountered = false;
	m_free_run = false;
	update_start_path();
	m_dp = 0;
	// Only the vector address and the resume point are set here; the vector fetch itself is done
	// by the state machine on the next run.
	m_ea.w = VECTOR_RESET_FFFE;
	m_addressing_mode = ADDRESSING_MODE_EA;
	m_state = RESUME_RESET;
}

// Raw pointers cannot be saved, so the selected operand register is stored as its number; a
// selection that matches none is saved as M6809_PC.
void m6809_base_device::device_pre_save()
{
	if (m_reg8 == &A())
		m_reg = M6809_A;
	else if (m_reg8 == &B())
		m_reg = M6809_B;
	else if (m_reg16 == &D())
		m_reg = M6809_D;
	else if (m_reg16 == &m_x)
		m_reg = M6809_X;
	else if (m_reg16 == &m_y)
		m_reg = M6809_Y;
	else if (m_reg16 == &m_u)
		m_reg = M6809_U;
	else if (m_reg16 == &m_s)
		m_reg = M6809_S;
	else
		m_reg = M6809_PC;
}

void m6809_base_device::device_post_load()
{
	// Only numbers from M6809_S to M6809_Y, other than M6809_CC, select their pointers again after
	// a load; any other saved number selects M6809_NONE.
	select_registers(m_reg >= M6809_S && m_reg <= M6809_Y && m_reg != M6809_CC ? s8(m_reg) : s8(M6809_NONE));
}

void m6809_base_device::execute_run()
{
	// At least one step, even on an empty budget.
	do
		execute_one();
	while (m_icount > 0);
}

void m6809_base_device::execute_set_input(int line, int state)
{
	switch (line)
	{
	case M6809_IRQ_LINE:
		// IRQ and FIRQ are levels: they stay active for as long as the line is not cleared.
		m_irq_line = state != CLEAR_LINE;
		break;
	case M6809_FIRQ_LINE:
		m_firq_line = state != CLEAR_LINE;
		break;
	case INPUT_LINE_NMI:
		// An edge counts only once the program has set up a stack.
		if (!m_nmi_asserted && state != CLEAR_LINE && !m_nmi_line)
			m_nmi_asserted = m_lds_encountered;
		m_nmi_line = state != CLEAR_LINE;
		break;
	default:
		break;
	}
	// Every input change can alter whether an instruction start needs the slow path.
	update_start_path();
}

space_config_vector m6809_base_device::memory_space_config() const
{
	// Only the program space is reported here; m_sprogram_config is not returned.
	return {{AS_PROGRAM, &m_program_config}};
}

const char *m6809_base_device::inputnum_string(int line) noexcept
{
	switch (line)
	{
	case M6809_IRQ_LINE:
		return "IRQ";
	case M6809_FIRQ_LINE:
		return "FIRQ";
	case INPUT_LINE_NMI:
		return "NMI";
	default:
		return "???";
	}
}

mc6809e_device::mc6809e_device(const machine_config &mconfig, const char *tag, device_t *owner, u32 clock)
	: m6809_base_device(mconfig, tag, owner, clock, "mc6809e", 1)
{
}
mc6809e_device::~mc6809e_device() = default;

m6809_device::m6809_device(const machine_config &mconfig, const char *tag, device_t *owner, u32 clock)
	: m6809_base_device(mconfig, tag, owner, clock, "m6809", 1)
{
}
m6809_device::~m6809_device() = default;

// A divider of 4 makes the header's conversion round up: 10 clocks give (10 + 3) / 4 = 3 cycles,
// and 3 cycles give back 12 clocks.
mc6809_device::mc6809_device(const machine_config &mconfig, const char *tag, device_t *owner, u32 clock)
	: m6809_base_device(mconfig, tag, owner, clock, "mc6809", 4)
{
}
mc6809_device::~mc6809_device() = default;
