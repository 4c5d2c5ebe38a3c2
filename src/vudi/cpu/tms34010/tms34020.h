// TMS34020: the shared TMS340x0 core on a 32-bit data bus, with its own I/O register map, video
// timing, decode table and the TMS34020 instructions. No board builds it. Members are grouped by the
// file that implements them.
#pragma once

#include "vudi/cpu/tms34010/tms34010.h"

class tms34020_device : public tms340x0_device
{
public:
	// I/O register indices (word offsets in the register window). 8 to 21 sit where the TMS34010
	// keeps them, so the interrupt logic and the host port are shared.
	enum
	{
		REG020_VESYNC = 0, REG020_HESYNC, REG020_VEBLNK, REG020_HEBLNK, REG020_VSBLNK, REG020_HSBLNK,
		REG020_VTOTAL, REG020_HTOTAL, REG020_DPYCTL, REG020_DPYSTRT, REG020_DPYINT, REG020_CONTROL,
		REG020_HSTDATA, REG020_HSTADRL, REG020_HSTADRH, REG020_HSTCTLL, REG020_HSTCTLH, REG020_INTENB,
		REG020_INTPEND, REG020_CONVSP, REG020_CONVDP, REG020_PSIZE, REG020_PMASKL, REG020_PMASKH,
		REG020_CONVMP, REG020_CONTROL2, REG020_CONFIG, REG020_DPYTAP, REG020_VCOUNT, REG020_HCOUNT,
		REG020_DPYADR, REG020_REFADR, REG020_DPYSTL, REG020_DPYSTH, REG020_DPYNXL, REG020_DPYNXH,
		REG020_DINCL, REG020_DINCH, REG020_RES0, REG020_HESERR, REG020_RES1, REG020_RES2, REG020_RES3,
		REG020_RES4, REG020_SCOUNT, REG020_BSFLTST, REG020_DPYMSK, REG020_RES5, REG020_SETVCNT,
		REG020_SETHCNT, REG020_BSFLTDL, REG020_BSFLTDH, REG020_RES6, REG020_RES7, REG020_RES8, REG020_RES9,
		REG020_IHOST1L, REG020_IHOST1H, REG020_IHOST2L, REG020_IHOST2H, REG020_IHOST3L, REG020_IHOST3H,
		REG020_IHOST4L, REG020_IHOST4H
	};

	// The instructions that are recognised but only leave a log line, one handler per text.
	enum log_only_op
	{
		LOG_IDLE, LOG_SETCSP, LOG_EXGPS_A, LOG_EXGPS_B, LOG_GETPS_A, LOG_GETPS_B, LOG_SETCMP, LOG_CEXEC_L,
		LOG_CMOVGC_A, LOG_CMOVGC_B, LOG_CMOVGC_A_S, LOG_CMOVGC_B_S, LOG_CMOVCG_A, LOG_CMOVCG_B, LOG_CMOVMC_F,
		LOG_CMOVCM_F, LOG_CMOVCM_B, LOG_CMOVMC_F_VA, LOG_CMOVMC_F_VB, LOG_CEXEC_S, LOG_TRAPL, LOG_CMOVMC_B,
		LOG_VBLT_B_L, LOG_RETM, LOG_VLCOL, LOG_PFILL_XY, LOG_VFILL_L, LOG_CVMXYL_A, LOG_CVMXYL_B, LOG_CVDXYL_A,
		LOG_FPIXEQ, LOG_FPIXNE, LOG_PIXBLT_L_M_L, LOG_TFILL_XY, LOG_SWAPF_A, LOG_SWAPF_B, LOG_CVSXYL_A,
		LOG_CVSXYL_B, LOG_FLINE, LOG_LINIT, LOG_ONLY_COUNT
	};

	tms34020_device(const machine_config &mconfig, const char *tag, device_t *owner, u32 clock);
	~tms34020_device() override = default;

	// I/O registers (34020io.cpp)
	void io_register_w(offs_t offset, u16 data, u16 mem_mask = 0xffff) override;
	u16 io_register_r(offs_t offset) override;

	// video timing (34020vid.cpp)
	void get_display_params(display_params *params) override;

	// device life cycle (34020io.cpp)
	void device_start() override;

protected:
	u64 execute_clocks_to_cycles(u64 clocks) const noexcept override { return (clocks + 3) >> 2; }
	u64 execute_cycles_to_clocks(u64 cycles) const noexcept override { return cycles << 2; }
	util::disasm_interface *create_disassembler() override;

	// Bus accessors. A word travels in the half of an aligned long that holds its bit address; a long
	// that starts in the upper half is two word accesses, the lower address first, for reads and
	// writes alike.
	u32 TMS34010_RDMEM_WORD(offs_t a) final { return m_program.read_word(a); }
	u32 TMS34010_RDMEM_DWORD(offs_t a) final
	{
		if (!(a & 0x10))
			return m_program.read_dword(a);
		const u32 lo = m_program.read_word(a);
		return lo | (u32(m_program.read_word(a + 16)) << 16);
	}
	void TMS34010_WRMEM_WORD(offs_t a, u32 v) final { m_program.write_word(a, u16(v)); }
	void TMS34010_WRMEM_DWORD(offs_t a, u32 v) final
	{
		if (!(a & 0x10))
		{
			m_program.write_dword(a, v);
			return;
		}
		m_program.write_word(a, u16(v));
		m_program.write_word(a + 16, u16(v >> 16));
	}
	u16 ROPCODE() final
	{
		const u16 op = m_cache.read_word(m_pc);
		m_pc += 16;
		return op;
	}
	void execute_op(u16 op) final { (this->*s_opcode_table[op >> 4])(op); }
	void run_instructions() final
	{
		do
		{
			m_ppc = m_pc;
			execute_op(ROPCODE());
		} while (m_icount > 0);
	}
	s16 PARAM_WORD() final { return s16(ROPCODE()); }
	s32 PARAM_LONG() final
	{
		const s32 v = PARAM_LONG_NO_INC();
		m_pc += 32;
		return v;
	}
	s16 PARAM_WORD_NO_INC() final { return s16(m_cache.read_word(m_pc)); }
	s32 PARAM_LONG_NO_INC() final
	{
		if (!(m_pc & 0x10))
			return s32(m_cache.read_dword(m_pc));
		const u32 lo = m_cache.read_word(m_pc);
		return s32(lo | (u32(m_cache.read_word(m_pc + 16)) << 16));
	}

	// video timing (34020vid.cpp)
	void scanline_callback(s32 param) override;
	u32 reg32(int lo) const { return m_IOregs[lo] | (u32(m_IOregs[lo + 1]) << 16); }
	void set_reg32(int lo, u32 v)
	{
		m_IOregs[lo] = u16(v);
		m_IOregs[lo + 1] = u16(v >> 16);
	}

	// decode table (34020tbl.cpp)
	static constexpr std::array<opcode_func, 4096> build_opcode_table();
	static const std::array<opcode_func, 4096> s_opcode_table;

	// TMS34020 instructions (34020ops.cpp)
	void mwait(u16 op);
	void blmove(u16 op);
	void setcdp(u16 op);
	TMS340X0_AB(rpix)
	void clip(u16 op);
	void cvdxyl_b(u16 op);
	TMS340X0_AB(addxyi)
	TMS340X0_AB(cmp_k)
	TMS340X0_AB(rmo)
	// MMTM also reports the sign of its pointer on this model
	template <int R> void mmtm_020(u16 op);
	void mmtm_020_a(u16 op);
	void mmtm_020_b(u16 op);
	// the instructions that only leave a log line, one instance per text (enumerated above)
	static const char *const s_log_only_text[LOG_ONLY_COUNT];
	template <int Op> void log_only(u16) { logerror("%s", s_log_only_text[Op]); }

	memory_access_specific<2, 3, ENDIANNESS_LITTLE> m_cache;
	memory_access_specific<2, 3, ENDIANNESS_LITTLE> m_program;
};
