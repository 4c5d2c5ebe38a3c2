// The memory interface: which kind of access each cycle is, with the default interface and with
// one installed in its place.
#include "support/m6809_bus.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Records the kind of each access: O opcode, A operand or dummy, R data read, W data write.
class logging_interface : public m6809_base_device::memory_interface
{
public:
	explicit logging_interface(std::string &log) : m_log(log) {}
	u8 read(u16 address) override { return note('R', address); }
	u8 read_opcode(u16 address) override { return note('O', address); }
	u8 read_opcode_arg(u16 address) override { return note('A', address); }
	void write(u16 address, u8 data) override
	{
		m_log += 'W';
		program->write(address, data, 0xff);
	}

private:
	u8 note(char kind, u16 address)
	{
		m_log += kind;
		return u8(program->read(address, 0xff));
	}
	std::string &m_log;
};

TEST(m6809_memory, an_installed_interface_sees_every_access_by_kind)
{
	struct row
	{
		const char *name;
		std::vector<u8> bytes;
		const char *kinds;
	};
	const row rows[] = {
			{"LDA #", {0x86, 0x12}, "OA"},
			{"LDD #", {0xCC, 0x12, 0x34}, "OAA"},
			{"ADDD #", {0xC3, 0x12, 0x34}, "OAAA"},
			{"LDA <", {0x96, 0x30}, "OAAR"},
			{"STA >", {0xB7, 0x20, 0x00}, "OAAAW"},
			{"INC ,X", {0x6C, 0x84}, "OAARAW"},
			{"CMPY #", {0x10, 0x8C, 0x12, 0x34}, "OOAAA"},
			{"PSHS A", {0x34, 0x02}, "OAAARW"},
			{"RTS", {0x39}, "OARRR"},
	};
	for (const row &r : rows)
	{
		std::string log;
		m6809_rig rig;
		rig.cpu.set_memory_interface(std::make_unique<logging_interface>(log));
		rig.bus.load(0x1000, r.bytes);
		rig.boot(0x1000);
		EXPECT_EQ(log, "ARRA") << "the reset sequence";
		log.clear();
		rig.cpu.m_x.w = 0x4000;
		rig.cpu.m_s.w = 0x7000;
		rig.step_instruction();
		log.pop_back(); // the next opcode fetch
		EXPECT_EQ(log, r.kinds) << r.name;
	}
}

TEST(m6809_memory, the_default_interface_reads_opcodes_from_the_opcode_space_when_one_is_bound)
{
	m6809_bus program, opcodes;
	m6809_probe cpu;
	cpu.set_bus(AS_PROGRAM, &program);
	cpu.set_bus(AS_OPCODES, &opcodes);
	program.set_word(0xFFFE, 0x1000);
	program.load(0x1000, {0x12, 0x86});
	opcodes.load(0x1000, {0x86, 0x12});
	cpu.start();
	cpu.reset();
	m6809_run_slice(cpu, 4 + 2 + 1);
	EXPECT_EQ(opcodes.addresses(), (std::vector<u16>{0x1000, 0x1002}));
	EXPECT_EQ(cpu.a(), 0x86); // LDA # from the opcode space, its operand from the program space
	EXPECT_EQ(program.addresses(), (std::vector<u16>{0xFFFF, 0xFFFE, 0xFFFF, 0xFFFF, 0x1001}));
}

} // namespace

namespace {

// The optional hooks, which the system leaves unbound, act only when bound.
TEST(m6809_memory, bound_hooks_supply_vectors_and_report_sync)
{
	m6809_rig rig(false);
	std::vector<u16> vector_reads;
	std::vector<int> syncack;
	rig.cpu.m_vector_read_func.m_f = [&](offs_t address, u8) {
		vector_reads.push_back(u16(address));
		return u8(address == 0xFFFE ? 0x20 : 0x00);
	};
	rig.cpu.m_syncack_write_func.m_f = [&](int state) { syncack.push_back(state); };
	rig.bus.load(0x2000, {0x13, 0x12});
	rig.cpu.start();
	rig.cpu.reset();
	m6809_run_slice(rig.cpu, 2); // the vector bytes cost no cycles
	EXPECT_EQ(rig.bus.addresses(), (std::vector<u16>{0xFFFF, 0xFFFF}));
	EXPECT_EQ(vector_reads, (std::vector<u16>{0xFFFE, 0xFFFF}));
	m6809_run_slice(rig.cpu, 10); // SYNC waits
	EXPECT_EQ(syncack, (std::vector<int>{1}));
	rig.cpu.set_input_line(INPUT_LINE_NMI, ASSERT_LINE); // not armed: does not end the wait
	m6809_run_slice(rig.cpu, 10);
	EXPECT_EQ(syncack, (std::vector<int>{1}));
	rig.cpu.set_input_line(m6809_base_device::M6809_IRQ_LINE, ASSERT_LINE); // masked, still ends it
	m6809_run_slice(rig.cpu, 1);
	EXPECT_EQ(syncack, (std::vector<int>{1, 0}));
	EXPECT_EQ(rig.cpu.m_pc.w, 0x2001);
}

} // namespace

namespace {

// A class derived from the default interface is called, not bypassed.
TEST(m6809_memory, an_interface_derived_from_the_default_is_not_bypassed)
{
	struct counting : m6809_base_device::mi_default
	{
		int *fetches;
		explicit counting(int *f) : fetches(f) {}
		u8 read_opcode(u16 address) override
		{
			++*fetches;
			return mi_default::read_opcode(address);
		}
	};
	int fetches = 0;
	m6809_rig rig(false);
	rig.cpu.set_memory_interface(std::make_unique<counting>(&fetches));
	rig.bus.load(0x1000, {0x12, 0x12, 0x12});
	rig.boot(0x1000);
	m6809_run_slice(rig.cpu, 6);
	EXPECT_EQ(fetches, 3);
}

} // namespace
