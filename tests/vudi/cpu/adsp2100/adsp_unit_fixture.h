// One instruction at a time on a reset core, operands set straight into the register bank.
#pragma once

#include "support/adsp_bus.h"
#include "support/adsp_encoder.h"

#include <gtest/gtest.h>

class adsp_unit : public ::testing::Test
{
protected:
	using dev = adsp21xx_device;

	// Runs one instruction word at the current PC.
	void exec(u32 word)
	{
		rig.pbus[cpu.pc()] = word;
		rig.run_cycles(1);
	}
	void TearDown() override
	{
		EXPECT_EQ(rig.pbus.m_bad_addresses, 0);
		EXPECT_EQ(rig.dbus.m_bad_addresses, 0);
	}

	void set_astat(u32 v) { cpu.write_reg(3, 0, v); }
	void set_mstat(u32 v) { cpu.write_reg(3, 1, v); }
	dev::adsp_core &c() { return cpu.core(); }

	adsp_rig rig;
	adsp2105_cpu &cpu = rig.cpu;
};
