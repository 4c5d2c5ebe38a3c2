// A TMS34020 on a recording 32-bit bus inside a real running_machine with the boards' screen timing.
#pragma once

#include "support/tms34020_bus.h"
#include "vudi/cpu/tms34010/tms34020.h"

#include <functional>
#include <vector>

// The processor with its state opened up for checking.
class tms34020_test_cpu : public tms34020_device
{
public:
	tms34020_test_cpu() : tms34020_device(machine_config{}, "maincpu", nullptr, 50'000'000) {}

	using tms340x0_device::m_convdp;
	using tms340x0_device::m_convmp;
	using tms340x0_device::m_convsp;
	using tms340x0_device::m_hblank_stable;
	using tms340x0_device::m_icount;
	using tms340x0_device::m_IOregs;
	using tms340x0_device::m_pixelshift;
	using tms340x0_device::m_raster_op;
	using tms340x0_device::m_regs;
	using tms340x0_device::m_st;
	using tms340x0_device::opcode_func;
	using tms340x0_device::scanline_callback;
	using tms34020_device::execute_cycles_to_clocks;
	using tms34020_device::execute_clocks_to_cycles;
	using tms34020_device::execute_run;
	using tms34020_device::s_opcode_table;
	using tms34020_device::TMS34010_RDMEM_DWORD;
	using tms34020_device::TMS34010_RDMEM_WORD;
	using tms34020_device::TMS34010_WRMEM_DWORD;
	using tms34020_device::TMS34010_WRMEM_WORD;
	using tms34020_device::PARAM_LONG;
	using tms34020_device::PARAM_WORD;
	using tms34020_device::ROPCODE;

	u32 &A(int n) { return m_regs[n]; }
	u32 &B(int n) { return m_regs[30 - n]; }
	u32 &SP() { return m_regs[15]; }

	// Runs one instruction as a one-cycle timeslice (the loop always runs one) and returns its cycles.
	int step()
	{
		m_icount = 1;
		execute_run();
		return 1 - m_icount;
	}
	// Runs one timeslice of the given budget and returns the cycles it spent.
	int run_slice(int budget)
	{
		m_icount = budget;
		execute_run();
		return budget - m_icount;
	}

	// The handlers, as table entries, for checking the decode table.
	static opcode_func illop_slot() { return &tms34020_test_cpu::illop; }
	static opcode_func unimpl_slot() { return &tms34020_test_cpu::unimpl; }
	static opcode_func mmtm_slot(int r)
	{
		return r ? static_cast<opcode_func>(&tms34020_test_cpu::mmtm_020_b) : static_cast<opcode_func>(&tms34020_test_cpu::mmtm_020_a);
	}
#define TMS34020_SLOT(name) \
	static opcode_func name##_slot() { return static_cast<opcode_func>(&tms34020_test_cpu::name); }
	TMS34020_SLOT(mwait) TMS34020_SLOT(blmove) TMS34020_SLOT(setcdp) TMS34020_SLOT(rpix_a) TMS34020_SLOT(rpix_b)
	TMS34020_SLOT(clip) TMS34020_SLOT(cvdxyl_b) TMS34020_SLOT(addxyi_a) TMS34020_SLOT(addxyi_b)
	TMS34020_SLOT(cmp_k_a) TMS34020_SLOT(cmp_k_b) TMS34020_SLOT(rmo_a) TMS34020_SLOT(rmo_b)
#undef TMS34020_SLOT
	template <int Op>
	static opcode_func log_only_slot() { return static_cast<opcode_func>(&tms34020_test_cpu::log_only<Op>); }
};

struct tms34020_rig
{
	static constexpr offs_t CODE = 0x10000;
	static constexpr offs_t STACK = 0x80000;

	running_machine machine;
	tms34020_bus bus;
	tms34020_test_cpu cpu;

	tms34020_rig()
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
	void program(const std::vector<u16> &words)
	{
		bus.load(CODE, words);
		cpu.m_pc = CODE;
		bus.log.clear();
	}

	void io_w(int reg, u16 data) { cpu.io_register_w(reg, data, 0xffff); }
	u16 io_r(int reg) { return cpu.io_register_r(reg); }
};
