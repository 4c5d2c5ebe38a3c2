// A TMS34010 on a recording bus inside a real running_machine with the boards' screen timing.
#pragma once

#include "support/tms34010_bus.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

// The processor with its state opened up for checking.
class tms34010_test_cpu : public tms34010_device
{
public:
	tms34010_test_cpu() : tms34010_device(machine_config{}, "maincpu", nullptr, 50'000'000) {}

	using tms340x0_device::BREG;
	using tms340x0_device::COMBINE_XY;
	using tms340x0_device::GET_X;
	using tms340x0_device::GET_Y;
	using tms340x0_device::check_interrupt;
	using tms340x0_device::dummy_shiftreg_r;
	using tms340x0_device::memory_r;
	using tms340x0_device::memory_w;
	using tms340x0_device::shiftreg_r;
	using tms340x0_device::shiftreg_w;
	using tms340x0_device::m_executing;
	using tms340x0_device::m_halt_on_reset;
	using tms340x0_device::m_hblank_stable;
	using tms340x0_device::m_icount;
	using tms340x0_device::m_IOregs;
	using tms340x0_device::m_pixel_read;
	using tms340x0_device::m_pixel_write;
	using tms340x0_device::m_pixelshift;
	using tms340x0_device::m_convdp;
	using tms340x0_device::m_convsp;
	using tms340x0_device::m_ppc;
	using tms340x0_device::m_raster_op;
	using tms340x0_device::m_regs;
	using tms340x0_device::m_reset_deferred;
	using tms340x0_device::m_scantimer;
	using tms340x0_device::m_shiftreg;
	using tms340x0_device::m_st;
	using tms340x0_device::POP;
	using tms340x0_device::PUSH;
	using tms340x0_device::RLONG;
	using tms340x0_device::WLONG;
	using tms340x0_device::s_rfield_functions;
	using tms340x0_device::s_wfield_functions;
	using tms340x0_device::scanline_callback;
	using tms34010_device::execute_run;
	using tms34010_device::s_opcode_table;

	u32 &A(int n) { return m_regs[n]; }
	u32 &B(int n) { return m_regs[30 - n]; }
	u32 &SP() { return m_regs[15]; }

	static opcode_func illop_slot() { return &tms34010_test_cpu::illop; }
	static opcode_func unimpl_slot() { return &tms34010_test_cpu::unimpl; }

	u32 rfield(int index, offs_t a) { return std::invoke(s_rfield_functions[index], *this, a); }
	void wfield(int index, offs_t a, u32 v) { std::invoke(s_wfield_functions[index], *this, a, v); }
	void pixel_write(offs_t a, u32 v) { std::invoke(m_pixel_write, *this, a, v); }
	u32 pixel_read(offs_t a) { return std::invoke(m_pixel_read, *this, a); }

	// Runs one instruction as a one-cycle timeslice (the loop always runs one) and returns its cycles.
	int step()
	{
		m_icount = 1;
		execute_run();
		return 1 - m_icount;
	}
};

struct tms34010_rig
{
	static constexpr offs_t CODE = 0x10000;
	static constexpr offs_t STACK = 0x80000;

	running_machine machine;
	tms34010_bus bus;
	tms34010_test_cpu cpu;

	tms34010_rig()
	{
		machine.screen().set_raw(8000000, 506, 100, 500, 289, 20, 274);
		machine.screen().m_update_ind16 = [this](screen_device &screen, bitmap_ind16 &bitmap, const rectangle &clip) {
			cpu.tms340x0_ind16(screen, bitmap, clip);
		};
		machine.add_cpu(cpu);
		cpu.set_bus(AS_PROGRAM, &bus);
		cpu.set_screen(machine.screen());
		cpu.set_pixel_clock(4000000);
		cpu.set_pixels_per_clock(2);
		bus.io = &cpu;
		cpu.start();
		bus.poke32(0xffffffe0, CODE);
		cpu.reset();
		cpu.SP() = STACK;
		bus.log.clear();
	}

	// Places a program at CODE, points PC at it and clears the access log.
	void program(std::initializer_list<u16> words)
	{
		bus.load(CODE, words);
		cpu.m_pc = CODE;
		bus.log.clear();
	}

	// The data accesses of the last steps: every access but the instruction fetches.
	std::vector<tms34010_bus::access> data_accesses(offs_t code_end) const
	{
		std::vector<tms34010_bus::access> out;
		for (const auto &a : bus.log)
			if (a.write || a.address < CODE || a.address >= code_end)
				out.push_back(a);
		return out;
	}

	void io_w(int reg, u16 data) { cpu.io_register_w(reg, data, 0xffff); }
	u16 io_r(int reg) { return cpu.io_register_r(reg); }
};

// One instruction run from a given register and status state. Registers are named by their entry:
// 0-14 A0-A14, 15 SP, 16-30 B14-B0 (tms34010_reg_b gives Bn).
constexpr int tms34010_reg_b(int n) { return 30 - n; }

struct tms34010_case
{
	const char *name;
	std::vector<u16> code;
	std::vector<std::pair<int, u32>> regs_in;
	u32 st_in;
	std::vector<std::pair<int, u32>> regs_out;
	u32 st_out;
	int cycles;
};

inline void run_tms34010_cases(const std::vector<tms34010_case> &cases)
{
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		tms34010_rig rig;
		for (const auto &[reg, value] : c.regs_in)
			rig.cpu.m_regs[reg] = value;
		rig.bus.load(tms34010_rig::CODE, c.code);
		rig.cpu.m_pc = tms34010_rig::CODE;
		rig.cpu.m_st = c.st_in;
		EXPECT_EQ(rig.cpu.step(), c.cycles);
		for (const auto &[reg, value] : c.regs_out)
			EXPECT_EQ(rig.cpu.m_regs[reg], value) << "register entry " << reg;
		EXPECT_EQ(rig.cpu.m_st, c.st_out);
	}
}
