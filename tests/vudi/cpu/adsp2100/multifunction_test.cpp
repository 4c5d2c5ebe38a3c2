// Multifunction instructions: which values each part sees, and the order of the bus accesses.
#include "adsp_unit_fixture.h"

#include <vector>

using namespace adsp_asm;

namespace {

constexpr u64 PMASK = 0xFFFFFFFF, DMASK = 0xFFFF;

adsp_access pm_read(u32 a, u32 d) { return {'P', false, a, d, PMASK}; }
adsp_access pm_write(u32 a, u32 d) { return {'P', true, a, d, PMASK}; }
adsp_access dm_read(u32 a, u32 d) { return {'D', false, a, d, DMASK}; }
adsp_access dm_write(u32 a, u32 d) { return {'D', true, a, d, DMASK}; }

} // namespace

class adsp_multifunction : public adsp_unit
{
protected:
	void SetUp() override
	{
		// DAG1: I0 = 0x100 / M0 = 1, I1 = 0x200 / M1 = 2; DAG2: I4 = 0x2000 / M4 = 1, I5 = 0x2100 / M5 = 3
		cpu.write_reg(1, 0, 0x100);
		cpu.write_reg(1, 4, 1);
		cpu.write_reg(1, 1, 0x200);
		cpu.write_reg(1, 5, 2);
		cpu.write_reg(2, 0, 0x2000);
		cpu.write_reg(2, 4, 1);
		cpu.write_reg(2, 1, 0x2100);
		cpu.write_reg(2, 5, 3);
		rig.dbus[0x100] = 0x1111;
		rig.dbus[0x200] = 0x2222;
		rig.pbus[0x2000] = 0x333344;
		rig.pbus[0x2100] = 0x555566;
		c().ax0.u = 0x0010;
		c().ay0.u = 0x0001;
		c().ar.u = 0x0AAA;
		c().mx0.u = 0x0003;
		c().my0.u = 0x0004;
		c().si.u = 0x00F0;
		c().se.u = 4;
		c().sr.set(0x1234'5678);
	}

	void run(u32 word)
	{
		rig.log.clear();
		exec(word);
	}
	u32 i(int n) { return cpu.read_reg(1 + n / 4, n % 4); }
};

TEST_F(adsp_multifunction, instruction_fetch_uses_the_full_mask)
{
	run(nop());
	ASSERT_EQ(rig.log.size(), 1u);
	EXPECT_EQ(rig.log[0], pm_read(0, 0));
}

TEST_F(adsp_multifunction, alu_with_move_reads_before_and_writes_after)
{
	run(op_move(alu(ALU_X_PLUS_Y, X_AX0, Y_AY0), AX0, AR)); // AR = AX0 + AY0, AX0 = AR
	EXPECT_EQ(c().ar.u, 0x0011);
	EXPECT_EQ(c().ax0.u, 0x0AAA);
	run(op_move(alu(ALU_X_PLUS_Y, X_AX0, Y_AY0), AR, AY0)); // both write AR: the move wins
	EXPECT_EQ(c().ar.u, 0x0001);
	run(op_move(alu(ALU_X_PLUS_Y, X_AX0, Y_AY0), AX1, AR, true)); // AF = AX0 + AY0, AX1 = AR
	EXPECT_EQ(c().af.u, 0x0AAB);
	EXPECT_EQ(c().ax1.u, 0x0001);
	EXPECT_TRUE(rig.data_log().empty());
}

TEST_F(adsp_multifunction, shift_with_move_reads_after_the_shift)
{
	run(shift_move(LSHIFT_LO, S_SI, AX0, SR0)); // SR = LSHIFT SI BY SE (LO), AX0 = SR0
	EXPECT_EQ(c().sr.value(), 0x0000'0F00u);
	EXPECT_EQ(c().ax0.u, 0x0F00);
	run(shift_move(LSHIFT_LO, S_SI, SI, SR1)); // the move writes the shift's own operand
	EXPECT_EQ(c().si.u, 0x0000);
	EXPECT_EQ(c().sr.value(), 0x0000'0F00u);
}

TEST_F(adsp_multifunction, program_read_after_the_operation)
{
	run(op_pm_read(alu(ALU_X_PLUS_Y, X_AX0, Y_AY0), AX0, 4, 4)); // AR = AX0 + AY0, AX0 = PM(I4, M4)
	EXPECT_EQ(c().ar.u, 0x0011);
	EXPECT_EQ(c().ax0.u, 0x3333);
	EXPECT_EQ(cpu.px(), 0x44u);
	EXPECT_EQ(i(4), 0x2001u);
	EXPECT_EQ(rig.data_log(), (std::vector<adsp_access>{pm_read(0x2000, 0x333344)}));

	run(op_pm_read(alu(ALU_Y, X_AX0, Y_AY0), AR, 5, 5)); // the read overwrites the operation's AR
	EXPECT_EQ(c().ar.u, 0x5555);
	EXPECT_EQ(i(5), 0x2103u);

	run(op_pm_read(alu(ALU_X_PLUS_Y, X_AX0, Y_AY0), AY1, 4, 4, true)); // bit 18: AF
	EXPECT_EQ(c().af.u, 0x3334);
	EXPECT_EQ(c().ar.u, 0x5555);
}

TEST_F(adsp_multifunction, program_write_before_the_operation)
{
	rig.cpu.write_reg(3, 7, 0x99); // PX
	run(op_pm_write(alu(ALU_X_PLUS_Y, X_AX0, Y_AY0), AR, 5, 5)); // PM(I5, M5) = AR, AR = AX0 + AY0
	EXPECT_EQ(rig.data_log(), (std::vector<adsp_access>{pm_write(0x2100, 0x0AAA99)}));
	EXPECT_EQ(rig.pbus[0x2100], 0x0AAA99u);
	EXPECT_EQ(c().ar.u, 0x0011);
	EXPECT_EQ(i(5), 0x2103u);
}

TEST_F(adsp_multifunction, data_read_after_the_operation)
{
	run(op_dm_read(mac(MAC_XY_SS, MX_MX0, MY_MY0), MX0, 0, 1)); // MR = MX0 * MY0 (SS), MX0 = DM(I0, M1)
	EXPECT_EQ(c().mr.visible(), 24u); // fractional: 3 * 4 * 2
	EXPECT_EQ(c().mx0.u, 0x1111);
	EXPECT_EQ(i(0), 0x102u);
	EXPECT_EQ(rig.data_log(), (std::vector<adsp_access>{dm_read(0x100, 0x1111)}));

	run(op_dm_read(alu(ALU_X_PLUS_Y, X_AX0, Y_AY0), MR1, 5, 4, true)); // AF = AX0 + AY0, MR1 = DM(I5, M4)
	EXPECT_EQ(c().af.u, 0x0011);
	EXPECT_EQ(i(5), 0x2101u);
	EXPECT_EQ(rig.data_log(), (std::vector<adsp_access>{dm_read(0x2100, 0)}));
}

TEST_F(adsp_multifunction, data_write_before_the_operation)
{
	run(op_dm_write(alu(ALU_X_PLUS_Y, X_AX0, Y_AY0), AR, 1, 1)); // DM(I1, M1) = AR, AR = AX0 + AY0
	EXPECT_EQ(rig.data_log(), (std::vector<adsp_access>{dm_write(0x200, 0x0AAA)}));
	EXPECT_EQ(c().ar.u, 0x0011);
	EXPECT_EQ(i(1), 0x202u);

	run(op_dm_write(mac(MAC_XY_SS, MX_MX0, MY_MY0), MR0, 4, 5, true)); // DM(I4, M5) = MR0, MF = MX0 * MY0
	EXPECT_EQ(rig.data_log(), (std::vector<adsp_access>{dm_write(0x2000, 0)}));
	EXPECT_EQ(c().mf.u, 0);
	EXPECT_EQ(i(4), 0x2003u);
}

TEST_F(adsp_multifunction, two_reads_data_then_program)
{
	// AR = AX0 + AY0, AX0 = DM(I0, M0), AY0 = PM(I4, M4)
	run(op_two_reads(alu(ALU_X_PLUS_Y, X_AX0, Y_AY0), 0, 0, 0, 0, 0, 0));
	EXPECT_EQ(rig.data_log(), (std::vector<adsp_access>{dm_read(0x100, 0x1111), pm_read(0x2000, 0x333344)}));
	EXPECT_EQ(c().ar.u, 0x0011);
	EXPECT_EQ(c().ax0.u, 0x1111);
	EXPECT_EQ(c().ay0.u, 0x3333);
	EXPECT_EQ(cpu.px(), 0x44u);
	EXPECT_EQ(i(0), 0x101u);
	EXPECT_EQ(i(4), 0x2001u);

	// MR = MX0 * MY0, MX0 = DM(I1, M1), MY0 = PM(I5, M5); bit 18 is a destination bit here, not AF/MF
	rig.dbus[0x200] = 0x0002;
	rig.pbus[0x2100] = 0x000500;
	run(op_two_reads(mac(MAC_XY_SS, MX_MX0, MY_MY0), 2, 1, 1, 2, 5, 5));
	EXPECT_EQ(c().mr.visible(), 24u);
	EXPECT_EQ(c().mx0.u, 0x0002);
	EXPECT_EQ(c().my0.u, 0x0005);
	EXPECT_EQ(rig.data_log(), (std::vector<adsp_access>{dm_read(0x200, 2), pm_read(0x2100, 0x000500)}));

	// destination MX1 sets bit 18: still MR, not MF
	c().mr.set(0);
	c().mf.u = 0x5A5A;
	rig.dbus[0x101] = 0x7777;
	run(op_two_reads(mac(MAC_XY_SS, MX_MX0, MY_MY0), 3, 0, 0, 3, 4, 4));
	EXPECT_EQ(c().mr.visible(), 20u);
	EXPECT_EQ(c().mf.u, 0x5A5A);
	EXPECT_EQ(c().mx1.u, 0x7777);
}

TEST_F(adsp_multifunction, shift_with_memory)
{
	// SR = LSHIFT SI (LO), SI = DM(I0, M0): the shift sees the old SI
	run(shift_dm(LSHIFT_LO, S_SI, SI, 0, 0, false));
	EXPECT_EQ(c().sr.value(), 0x0F00u);
	EXPECT_EQ(c().si.u, 0x1111);
	EXPECT_EQ(rig.data_log(), (std::vector<adsp_access>{dm_read(0x100, 0x1111)}));

	// DM(I1, M1) = SR0, SR = LSHIFT SI (LO): the write carries the old SR0
	run(shift_dm(LSHIFT_LO, S_SI, SR0, 1, 1, true));
	EXPECT_EQ(rig.data_log(), (std::vector<adsp_access>{dm_write(0x200, 0x0F00)}));
	EXPECT_EQ(c().sr.value(), 0x1'1110u);

	// DAG2 data and program forms
	run(shift_dm(ASHIFT_HI, S_SI, AX1, 5, 4, false));
	EXPECT_EQ(rig.data_log(), (std::vector<adsp_access>{dm_read(0x2100, 0)}));
	run(shift_pm(LSHIFT_LO, S_SI, SR0, 4, 4, false));
	EXPECT_EQ(c().sr.sr0.u, 0x3333);
	EXPECT_EQ(cpu.px(), 0x44u);
	run(shift_pm(LSHIFT_LO, S_SI, SR0, 4, 4, true));
	EXPECT_EQ(rig.data_log(), (std::vector<adsp_access>{pm_write(0x2001, 0x333344)}));
	EXPECT_EQ(c().sr.value(), 0x1'1110u);
}

TEST_F(adsp_multifunction, immediate_and_direct_memory)
{
	run(write_dm_imm(0xBEEF, 1, 1));
	run(write_dm_imm(0xCAFE, 5, 5));
	run(read_dm(R(AY1), 0x0200));
	run(write_dm(0x3FFF, R(AY1)));
	EXPECT_EQ(rig.data_log(), (std::vector<adsp_access>{dm_write(0x3FFF, 0xBEEF)}));
	EXPECT_EQ(rig.dbus[0x200], 0xBEEFu);
	EXPECT_EQ(rig.dbus[0x2100], 0xCAFEu);
	EXPECT_EQ(i(1), 0x202u);
	EXPECT_EQ(i(5), 0x2103u);
}

// Every ALU/MAC form, for every function and result choice, computes what the conditional form does.
TEST_F(adsp_multifunction, every_form_dispatches_every_function)
{
	struct form
	{
		const char *name;
		u32 (*encode)(compute k, bool to_f);
		bool has_to_f;
	};
	const form forms[] = {
		{"move", [](compute k, bool f) { return op_move(k, SI, SE, f); }, true},
		{"PM read", [](compute k, bool f) { return op_pm_read(k, SI, 4, 4, f); }, true},
		{"PM write", [](compute k, bool f) { return op_pm_write(k, SI, 4, 4, f); }, true},
		{"DM1 read", [](compute k, bool f) { return op_dm_read(k, SI, 0, 0, f); }, true},
		{"DM1 write", [](compute k, bool f) { return op_dm_write(k, SI, 1, 1, f); }, true},
		{"DM2 read", [](compute k, bool f) { return op_dm_read(k, SI, 5, 5, f); }, true},
		{"DM2 write", [](compute k, bool f) { return op_dm_write(k, SI, 4, 4, f); }, true},
		{"two reads", [](compute k, bool) { return op_two_reads(k, 1, 0, 0, 1, 4, 4); }, false},
	};
	struct result
	{
		u16 ar, af, mf;
		u64 mr;
		u32 astat;
		bool operator==(const result &) const = default;
	};
	auto run_one = [&](u32 word) {
		c().ax0.u = 0x7FF0;
		c().ay0.u = 0x0123;
		c().mx0.u = 0x8001;
		c().my0.u = 0x7FFF;
		c().ar.u = 0x1111;
		c().af.u = 0x2222;
		c().mf.u = 0x3333;
		c().mr.set(0x0000'4000'1234);
		set_astat(0x08);
		exec(word);
		return result{c().ar.u, c().af.u, c().mf.u, c().mr.visible(), cpu.astat()};
	};
	for (u32 amf = 0; amf < 32; ++amf)
		for (int to_f = 0; to_f < 2; ++to_f)
		{
			const compute k = (amf & 16) ? alu(alu_fn(amf & 15), X_AX0, Y_AY0) : mac(mac_fn(amf & 15), MX_MX0, MY_MY0);
			const result expect = run_one(op(k, ALWAYS, to_f));
			for (const form &f : forms)
			{
				if (to_f && !f.has_to_f)
					continue;
				SCOPED_TRACE(testing::Message() << f.name << " AMF " << amf << " to_f " << to_f);
				EXPECT_EQ(run_one(f.encode(k, to_f)), expect);
			}
		}
}
