// TMS34010 graphics processor: state, bus access, execution, interrupts, I/O registers, video timing
// and the instruction set. Members are grouped by the file that implements them.
#pragma once

#include "emu/direct_map.h"
#include "emu/emu.h"
#include "vudi/cpu/tms34010/display_params.h"

#include <array>

// Declares the register-file pair of an instruction routine: name_a (file A) and name_b (file B),
// both instances of the template name<R>.
#define TMS340X0_AB(name)          \
	template <int R>               \
	void name(u16 op);             \
	void name##_a(u16 op);         \
	void name##_b(u16 op);

// Field moves exist for field 0 and 1 and for both register files: move0_name_a ... move1_name_b,
// all instances of name<F, R>.
#define TMS340X0_FAB(name)         \
	template <int F, int R>        \
	void name(u16 op);             \
	void move0_##name##_a(u16 op); \
	void move0_##name##_b(u16 op); \
	void move1_##name##_a(u16 op); \
	void move1_##name##_b(u16 op);

// The three routines of one jump condition (displacement bytes 0xh, 8xh and the rest).
#define TMS340X0_JUMP(cc) \
	void j_##cc##_0(u16 op); \
	void j_##cc##_8(u16 op); \
	void j_##cc##_x(u16 op);

// Definitions of the pairs above, for the file that holds the templates.
#define TMS340X0_AB_IMPL(name)                                      \
	void tms340x0_device::name##_a(u16 op) { name<0>(op); } \
	void tms340x0_device::name##_b(u16 op) { name<1>(op); }

#define TMS340X0_FAB_IMPL(name)                                            \
	void tms340x0_device::move0_##name##_a(u16 op) { name<0, 0>(op); } \
	void tms340x0_device::move0_##name##_b(u16 op) { name<0, 1>(op); } \
	void tms340x0_device::move1_##name##_a(u16 op) { name<1, 0>(op); } \
	void tms340x0_device::move1_##name##_b(u16 op) { name<1, 1>(op); }

class tms340x0_device : public cpu_device, public device_video_interface
{
public:
	using display_params = tms340x0_display_params;
	using scanline_ind16_cb_delegate = device_delegate<void(screen_device &, bitmap_ind16 &, int, const display_params *)>;
	using scanline_rgb32_cb_delegate = device_delegate<void(screen_device &, bitmap_rgb32 &, int, const display_params *)>;
	using shiftreg_in_cb_delegate = device_delegate<void(offs_t, u16 *)>;
	using shiftreg_out_cb_delegate = device_delegate<void(offs_t, u16 *)>;

	using opcode_func = void (tms340x0_device::*)(u16 op);
	using rfield_func = u32 (tms340x0_device::*)(offs_t offset);
	using wfield_func = void (tms340x0_device::*)(offs_t offset, u32 data);
	using pixel_read_func = u32 (tms340x0_device::*)(offs_t offset);
	using pixel_write_func = void (tms340x0_device::*)(offs_t offset, u32 data);
	using raster_op_func = u32 (tms340x0_device::*)(u32 newpix, u32 oldpix);
	using pixel_op_func = u32 (tms340x0_device::*)(u32 dstpix, u32 mask, u32 srcpix);

	// I/O register indices (word offsets in the register window).
	enum
	{
		REG_HESYNC = 0, REG_HEBLNK, REG_HSBLNK, REG_HTOTAL, REG_VESYNC, REG_VEBLNK, REG_VSBLNK, REG_VTOTAL,
		REG_DPYCTL, REG_DPYSTRT, REG_DPYINT, REG_CONTROL, REG_HSTDATA, REG_HSTADRL, REG_HSTADRH, REG_HSTCTLL,
		REG_HSTCTLH, REG_INTENB, REG_INTPEND, REG_CONVSP, REG_CONVDP, REG_PSIZE, REG_PMASK, REG_UNK23,
		REG_UNK24, REG_UNK25, REG_UNK26, REG_DPYTAP, REG_HCOUNT, REG_VCOUNT, REG_DPYADR, REG_REFCNT
	};

	// Status register bits.
	static constexpr u32 STBIT_N = 0x80000000;
	static constexpr u32 STBIT_C = 0x40000000;
	static constexpr u32 STBIT_Z = 0x20000000;
	static constexpr u32 STBIT_V = 0x10000000;
	static constexpr u32 STBIT_P = 0x02000000;
	static constexpr u32 STBIT_IE = 0x00200000;

	// Interrupt bits of INTPEND and INTENB.
	static constexpr u16 TMS34010_INT1 = 0x0002;
	static constexpr u16 TMS34010_INT2 = 0x0004;
	static constexpr u16 TMS34010_HI = 0x0200;
	static constexpr u16 TMS34010_DI = 0x0400;
	static constexpr u16 TMS34010_WV = 0x0800;

	~tms340x0_device() override = default;

	// configuration (before device_start)
	void set_halt_on_reset(bool halt) noexcept { m_halt_on_reset = halt; }
	void set_pixel_clock(u32 clock) noexcept { m_pixclock = clock; }
	void set_pixel_clock(const XTAL &xtal) noexcept { m_pixclock = u32(xtal.value()); }
	void set_pixels_per_clock(int pixperclock) noexcept { m_pixperclock = pixperclock; }
	template <typename F> void set_scanline_ind16_callback(F &&f) { m_scanline_ind16_cb.set(std::forward<F>(f)); }
	template <typename F> void set_scanline_rgb32_callback(F &&f) { m_scanline_rgb32_cb.set(std::forward<F>(f)); }
	template <typename F> void set_shiftreg_in_callback(F &&f) { m_to_shiftreg_cb.set(std::forward<F>(f)); }
	template <typename F> void set_shiftreg_out_callback(F &&f) { m_from_shiftreg_cb.set(std::forward<F>(f)); }
	auto output_int() { return m_output_int_cb.bind(); }
	auto ioreg_pre_write() { return m_ioreg_pre_write_cb.bind(); }

	// I/O registers and host port (34010io.cpp)
	virtual void io_register_w(offs_t offset, u16 data, u16 mem_mask = 0xffff) = 0;
	virtual u16 io_register_r(offs_t offset) = 0;
	void host_w(offs_t offset, u16 data, u16 mem_mask = 0xffff);
	u16 host_r(offs_t offset);

	// video timing and screen update (34010vid.cpp); each model reads its own display registers
	virtual void get_display_params(display_params *params);
	u32 tms340x0_ind16(screen_device &screen, bitmap_ind16 &bitmap, const rectangle &cliprect);
	u32 tms340x0_rgb32(screen_device &screen, bitmap_rgb32 &bitmap, const rectangle &cliprect);

	// device life cycle (tms34010.cpp); the boards start and reset the processor
	void device_start() override;
	void device_reset() override;
	void device_post_load() override;

	// The program counter, a bit address (read by the boards' program-counter reporter).
	u32 m_pc = 0;

	// The board's scanline renderer and shift-register transfers (bound directly or through the setters),
	// the host interrupt output and the hook run before every I/O register write.
	scanline_ind16_cb_delegate m_scanline_ind16_cb;
	scanline_rgb32_cb_delegate m_scanline_rgb32_cb;
	devcb_write_line m_output_int_cb;
	devcb_write16 m_ioreg_pre_write_cb;
	shiftreg_in_cb_delegate m_to_shiftreg_cb;
	shiftreg_out_cb_delegate m_from_shiftreg_cb;

protected:
	tms340x0_device(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, u32 clock, bool is_34020);

	// execution (tms34010.cpp)
	u32 execute_min_cycles() const noexcept override { return 1; }
	u32 execute_max_cycles() const noexcept override { return 10000; }
	void execute_run() override;
	void execute_set_input(int line, int state) override;
	space_config_vector memory_space_config() const override;
	void state_string_export(const device_state_entry &, std::string &) const override {}

	// bus accessors, supplied by the processor model
	virtual u32 TMS34010_RDMEM_WORD(offs_t a) = 0;
	virtual u32 TMS34010_RDMEM_DWORD(offs_t a) = 0;
	virtual void TMS34010_WRMEM_WORD(offs_t a, u32 v) = 0;
	virtual void TMS34010_WRMEM_DWORD(offs_t a, u32 v) = 0;
	virtual u16 ROPCODE() = 0;
	virtual void execute_op(u16 op) = 0;
	// The fetch-and-dispatch loop of one slice, supplied by the model so its fetch and dispatch inline.
	virtual void run_instructions() = 0;
	virtual s16 PARAM_WORD() = 0;
	virtual s32 PARAM_LONG() = 0;
	virtual s16 PARAM_WORD_NO_INC() = 0;
	virtual s32 PARAM_LONG_NO_INC() = 0;

	// 32-bit and byte access at any bit address, stack, status (tms34010.cpp)
	u32 RLONG(offs_t a);
	void WLONG(offs_t a, u32 v);
	u32 RBYTE(offs_t a);
	void WBYTE(offs_t a, u32 v);
	void PUSH(u32 v);
	u32 POP();
	void SET_ST(u32 st);
	void RESET_ST() { SET_ST(0x10); }

	// register effects both models share (34010io.cpp)
	void hstctll_w(u16 oldreg, u16 data);
	void hstctlh_w(u16 data);
	void intpend_w(u16 oldreg, u16 data);
	u16 hcount(u16 htotal, u16 heblnk) const;

	// interrupts (tms34010.cpp)
	void check_interrupt();
	void take_interrupt(u32 vector);
	void internal_interrupt_callback(s32 param);

	// video timing (34010vid.cpp)
	virtual void scanline_callback(s32 param);
	// The raster registers as a frame check reads them, wherever the model keeps them.
	struct raster_regs
	{
		u16 htotal, vtotal, heblnk, hsblnk, veblnk, vsblnk;
	};
	void reconfigure_screen()
	{
		reconfigure_screen({m_IOregs[REG_HTOTAL], m_IOregs[REG_VTOTAL], m_IOregs[REG_HEBLNK], m_IOregs[REG_HSBLNK],
			m_IOregs[REG_VEBLNK], m_IOregs[REG_VSBLNK]});
	}
	void reconfigure_screen(const raster_regs &r);
	void step_display_address();

	// register file: An is entry n, Bn entry 30 - n, so register 15 is SP in both files
	template <int R> u32 &REG(int n) { return m_regs[R ? 30 - n : n]; }
	template <int R> u32 &RS(u16 op) { return REG<R>((op >> 5) & 15); }
	template <int R> u32 &RD(u16 op) { return REG<R>(op & 15); }
	u32 &SP() { return m_regs[15]; }
	u32 &BREG(int n) { return m_regs[30 - n]; }

	// XY values: signed x in bits 0-15, signed y in bits 16-31
	static constexpr s16 GET_X(u32 r) noexcept { return s16(u16(r)); }
	static constexpr s16 GET_Y(u32 r) noexcept { return s16(u16(r >> 16)); }
	static constexpr u32 COMBINE_XY(int x, int y) noexcept { return u32(u16(x)) | (u32(u16(y)) << 16); }
	u32 DXYTOL(u32 xy) { return BREG(4) + u32(s32(GET_Y(xy))) * m_convdp + (u32(s32(GET_X(xy))) << m_pixelshift); }
	u32 SXYTOL(u32 xy) { return BREG(4) + u32(s32(GET_Y(xy))) * m_convsp + (u32(s32(GET_X(xy))) << m_pixelshift); }

	// flags
	void CLR_NZ() { m_st &= ~(STBIT_N | STBIT_Z); }
	void CLR_NZV() { m_st &= ~(STBIT_N | STBIT_Z | STBIT_V); }
	void CLR_NZCV() { m_st &= ~(STBIT_N | STBIT_Z | STBIT_C | STBIT_V); }
	void SET_NZ(u32 v) { m_st |= (v & STBIT_N) | (v == 0 ? STBIT_Z : 0); }
	void SET_Z(bool z) { m_st = z ? (m_st | STBIT_Z) : (m_st & ~STBIT_Z); }
	void SET_V(bool v) { m_st = v ? (m_st | STBIT_V) : (m_st & ~STBIT_V); }
	void SET_C(bool c) { m_st = c ? (m_st | STBIT_C) : (m_st & ~STBIT_C); }
	void COUNT_CYCLES(int n) { m_icount -= n; }
	void log_misaligned(const char *name, u32 target);
	// A control transfer to an address inside a word goes to the word, after a log line.
	void set_pc_aligned(const char *name, u32 target)
	{
		m_pc = target & ~15u;
		if (target & 15)
			log_misaligned(name, target);
	}

	// field access (34010fld.cpp)
	template <int N, bool Sext> u32 rfield(offs_t offset);
	template <int N> void wfield(offs_t offset, u32 data);
	static const rfield_func s_rfield_functions[64];
	static const wfield_func s_wfield_functions[32];
	template <int F> u32 RFIELD(offs_t a) { return (this->*s_rfield_functions[(m_st >> (F * 6)) & 0x3f])(a); }
	template <int F> void WFIELD(offs_t a, u32 v) { (this->*s_wfield_functions[(m_st >> (F * 6)) & 0x1f])(a, v); }
	template <int F> u32 field_step() const { return fw_inc[(m_st >> (F * 6)) & 0x1f]; }

	// pixel access and raster operations (34010pix.cpp)
	template <int Shift> u32 read_pixel(offs_t offset);
	template <int Shift, bool Raster, bool Trans> void write_pixel(offs_t offset, u32 data);
	u32 read_pixel_shiftreg(offs_t offset);
	void write_pixel_shiftreg(offs_t offset, u32 data);
	template <int Op> u32 raster_op(u32 newpix, u32 oldpix);
	static const pixel_read_func s_pixel_read_ops[6];
	static const pixel_write_func s_pixel_write_ops[4][6];
	static const raster_op_func s_raster_ops[32];
	void set_raster_op();
	void set_pixel_function();
	u16 memory_r(offs_t offset);
	void memory_w(offs_t offset, u16 data);
	u16 shiftreg_r(offs_t offset);
	void shiftreg_w(offs_t offset, u16 data);
	u16 dummy_shiftreg_r(offs_t offset);

	// reserved encodings (34010ops.cpp)
	void illop(u16 op);
	void unimpl(u16 op);

	// control flow, traps and status (34010ops.cpp)
	template <int CC> bool condition() const;
	template <int CC> void j_0(u16 op);
	template <int CC> void j_8(u16 op);
	template <int CC> void j_x(u16 op);
	TMS340X0_JUMP(UC) TMS340X0_JUMP(P) TMS340X0_JUMP(LS) TMS340X0_JUMP(HI)
	TMS340X0_JUMP(LT) TMS340X0_JUMP(GE) TMS340X0_JUMP(LE) TMS340X0_JUMP(GT)
	TMS340X0_JUMP(C) TMS340X0_JUMP(NC) TMS340X0_JUMP(EQ) TMS340X0_JUMP(NE)
	TMS340X0_JUMP(V) TMS340X0_JUMP(NV) TMS340X0_JUMP(N) TMS340X0_JUMP(NN)
	TMS340X0_AB(dsj) TMS340X0_AB(dsjeq) TMS340X0_AB(dsjne) TMS340X0_AB(dsjs)
	TMS340X0_AB(jump) TMS340X0_AB(exgpc) TMS340X0_AB(getpc) TMS340X0_AB(call)
	void callr(u16 op);
	void calla(u16 op);
	void rets(u16 op);
	void reti(u16 op);
	void trap(u16 op);
	TMS340X0_AB(getst) TMS340X0_AB(putst)
	void pushst(u16 op);
	void popst(u16 op);
	void eint(u16 op);
	void dint(u16 op);
	void setf0(u16 op);
	void setf1(u16 op);
	template <int F, int R> void exgf(u16 op);
	void exgf0_a(u16 op);
	void exgf0_b(u16 op);
	void exgf1_a(u16 op);
	void exgf1_b(u16 op);
	void setc(u16 op);
	void clrc(u16 op);
	void nop(u16 op);
	void emu(u16 op);
	TMS340X0_AB(rev)

	// arithmetic, logic, shifts, multiply and divide (34010alu.cpp)
	TMS340X0_AB(add) TMS340X0_AB(addc) TMS340X0_AB(addi_w) TMS340X0_AB(addi_l) TMS340X0_AB(addk)
	TMS340X0_AB(sub) TMS340X0_AB(subb) TMS340X0_AB(subi_w) TMS340X0_AB(subi_l) TMS340X0_AB(subk)
	TMS340X0_AB(cmp) TMS340X0_AB(cmpi_w) TMS340X0_AB(cmpi_l)
	TMS340X0_AB(neg) TMS340X0_AB(negb) TMS340X0_AB(abs)
	// and, or, xor and not are operator names in C++: their templates carry a _r
	template <int R> void and_r(u16 op);
	template <int R> void or_r(u16 op);
	template <int R> void xor_r(u16 op);
	template <int R> void not_r(u16 op);
	void and_a(u16 op);
	void and_b(u16 op);
	void or_a(u16 op);
	void or_b(u16 op);
	void xor_a(u16 op);
	void xor_b(u16 op);
	void not_a(u16 op);
	void not_b(u16 op);
	TMS340X0_AB(andn)
	TMS340X0_AB(andi) TMS340X0_AB(ori) TMS340X0_AB(xori)
	TMS340X0_AB(btst_k) TMS340X0_AB(btst_r) TMS340X0_AB(lmo)
	template <int F, int R> void sext(u16 op);
	template <int F, int R> void zext(u16 op);
	void sext0_a(u16 op);
	void sext0_b(u16 op);
	void sext1_a(u16 op);
	void sext1_b(u16 op);
	void zext0_a(u16 op);
	void zext0_b(u16 op);
	void zext1_a(u16 op);
	void zext1_b(u16 op);
	template <int R> void rl(u16 op, int n);
	template <int R> void sll(u16 op, int n);
	template <int R> void sla(u16 op, int n);
	template <int R> void srl(u16 op, int n);
	template <int R> void sra(u16 op, int n);
	TMS340X0_AB(rl_k) TMS340X0_AB(sll_k) TMS340X0_AB(sla_k) TMS340X0_AB(srl_k) TMS340X0_AB(sra_k)
	TMS340X0_AB(rl_r) TMS340X0_AB(sll_r) TMS340X0_AB(sla_r) TMS340X0_AB(srl_r) TMS340X0_AB(sra_r)
	TMS340X0_AB(mpys) TMS340X0_AB(mpyu) TMS340X0_AB(divs) TMS340X0_AB(divu) TMS340X0_AB(mods) TMS340X0_AB(modu)

	// moves, XY and pixel instructions (34010mov.cpp)
	TMS340X0_AB(move_rr)
	void move_rr_ax(u16 op);
	void move_rr_bx(u16 op);
	TMS340X0_AB(movi_w) TMS340X0_AB(movi_l) TMS340X0_AB(movk)
	TMS340X0_FAB(rn) TMS340X0_FAB(r_ni) TMS340X0_FAB(r_dn) TMS340X0_FAB(r_no) TMS340X0_FAB(ra)
	TMS340X0_FAB(nr) TMS340X0_FAB(ni_r) TMS340X0_FAB(dn_r) TMS340X0_FAB(no_r) TMS340X0_FAB(ar)
	TMS340X0_FAB(nn) TMS340X0_FAB(ni_ni) TMS340X0_FAB(dn_dn) TMS340X0_FAB(no_ni) TMS340X0_FAB(no_no)
	TMS340X0_FAB(a_ni)
	template <int F> void aa(u16 op);
	void move0_aa(u16 op);
	void move1_aa(u16 op);
	TMS340X0_AB(movb_rn) TMS340X0_AB(movb_r_no) TMS340X0_AB(movb_ra) TMS340X0_AB(movb_nr)
	TMS340X0_AB(movb_no_r) TMS340X0_AB(movb_ar) TMS340X0_AB(movb_nn) TMS340X0_AB(movb_no_no)
	void movb_aa(u16 op);
	TMS340X0_AB(mmtm) TMS340X0_AB(mmfm)
	TMS340X0_AB(add_xy) TMS340X0_AB(sub_xy) TMS340X0_AB(cmp_xy) TMS340X0_AB(cpw) TMS340X0_AB(cvxyl)
	TMS340X0_AB(movx) TMS340X0_AB(movy)
	bool window_rejects(u32 xy);
	TMS340X0_AB(pixt_ri) TMS340X0_AB(pixt_rixy) TMS340X0_AB(pixt_ir) TMS340X0_AB(pixt_ii)
	TMS340X0_AB(pixt_ixyr) TMS340X0_AB(pixt_ixyixy) TMS340X0_AB(drav)

	// graphics instructions: dispatch, pixel operations, window, frame and LINE (34010gfx.cpp),
	// PIXBLT in both directions (34010gfx_blt.cpp), PIXBLT B and FILL (34010gfx_fill.cpp)
	using pixblt_op_func = void (tms340x0_device::*)(int src_is_linear, int dst_is_linear);
	using pixblt_b_op_func = void (tms340x0_device::*)(int dst_is_linear);
	// Where the word accesses of one PIXBLT or FILL go, chosen once when it starts.
	enum gfx_access { GFX_MEMORY, GFX_SHIFTREG, GFX_SHIFTREG_FILL };
	// A rectangle as the frame hands it to a transfer: bit addresses, and the size after the window.
	struct gfx_rect
	{
		u32 src = 0;
		u32 dst = 0;
		int dx = 0;
		int dy = 0;
	};
	void pixblt_l_l(u16 op);
	void pixblt_l_xy(u16 op);
	void pixblt_xy_l(u16 op);
	void pixblt_xy_xy(u16 op);
	void pixblt_b_l(u16 op);
	void pixblt_b_xy(u16 op);
	void fill_l(u16 op);
	void fill_xy(u16 op);
	void line(u16 op);
	int gfx_select();
	static const std::array<pixblt_op_func, 320> s_pixblt_op_table;
	static const std::array<pixblt_op_func, 320> s_pixblt_r_op_table;
	static const std::array<pixblt_b_op_func, 320> s_pixblt_b_op_table;
	static const std::array<pixblt_b_op_func, 320> s_fill_op_table;
	//   pixel operations inside a word, and their cycle weights
	template <int Op> u32 pixel_op(u32 dstpix, u32 mask, u32 srcpix);
	static const pixel_op_func s_pixel_op_table[32];
	static const u8 s_pixel_op_timing_table[33];
	//   window, costs and the frame every transfer shares
	int apply_window(const char *inst_name, int srcbpp, u32 *srcaddr, u32 &dst, int &dx, int &dy);
	static int compute_fill_cycles(int left_partials, int right_partials, int full_words, int op_timing);
	static int compute_pixblt_cycles(int left_partials, int right_partials, int full_words, int op_timing);
	static int compute_pixblt_b_cycles(int left_partials, int right_partials, int full_words, int rows, int op_timing, int bpp);
	bool gfx_begin(gfx_rect &r, const char *inst_name, int srcbpp, bool has_src, int dst_is_linear, int base, int extra);
	bool gfx_pay();
	void gfx_advance(int src_is_linear, int dst_is_linear, bool has_src);
	template <int Access> u16 gfx_read(offs_t a);
	template <int Access> void gfx_write(offs_t a, u16 data);
	//   the transfers: one body per family, instantiated per pixel size, op0/opx and transparency
	template <int Bits, bool Opx, bool Trans> void pixblt(int src_is_linear, int dst_is_linear);
	template <int Bits, bool Opx, bool Trans, int Access> void pixblt_rows(const gfx_rect &r, bool pbv, bool any_xy);
	template <int Bits, bool Opx, bool Trans> void pixblt_r(int src_is_linear, int dst_is_linear);
	template <int Bits, bool Opx, bool Trans, int Access> void pixblt_r_rows(const gfx_rect &r, bool pbv, bool any_xy);
	template <int Bits, bool Opx, bool Trans> void pixblt_b(int dst_is_linear);
	template <int Bits, bool Opx, bool Trans> void fill(int dst_is_linear);
	template <int Bits, bool Opx, bool Trans, bool Expand, int Access> void expand_rows(const gfx_rect &r);

	// 5-bit constants and field sizes as counts: 0 stands for 32
	static constexpr u8 fw_inc[32] = {32, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
		16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

	// processor state
	address_space_config m_program_config;
	u32 m_ppc = 0;
	u32 m_st = 0;
	pixel_write_func m_pixel_write = nullptr;
	pixel_read_func m_pixel_read = nullptr;
	raster_op_func m_raster_op = nullptr;
	pixel_op_func m_pixel_op = nullptr;
	u32 m_pixel_op_timing = 0;
	u32 m_convsp = 0;
	u32 m_convdp = 0;
	u32 m_convmp = 0;
	s64 m_gfxcycles = 0; // 64 bits: a large rectangle's cost overflows 32
	u8 m_pixelshift = 0;
	const bool m_is_34020;
	bool m_reset_deferred = false;
	bool m_halt_on_reset = false;
	u8 m_hblank_stable = 0;
	u8 m_external_host_access = 0;
	u8 m_executing = 0;
	u32 m_pixclock = 0;
	int m_pixperclock = 0;
	emu_timer *m_scantimer = nullptr;
	s32 m_icount = 0;
	u32 m_regs[31] = {};
	u16 m_IOregs[64] = {};
	u16 m_shiftreg[4096] = {};
};

// The board's plain memory in pages of 4 Mbit (bit addresses, 16-bit words).
using tms34010_direct_map = direct_map<u16, 32, 22, 4>;

class tms34010_device : public tms340x0_device
{
public:
	tms34010_device(const machine_config &mconfig, const char *tag, device_t *owner, u32 clock);
	~tms34010_device() override = default;

	void io_register_w(offs_t offset, u16 data, u16 mem_mask = 0xffff) override;
	u16 io_register_r(offs_t offset) override;

	void device_start() override;

	// Pages of the bus that the core reads and writes without a bus call, for as long as the
	// board keeps the map; null goes back to the bus alone.
	void set_direct_map(const tms34010_direct_map *map) noexcept { m_direct = map ? map : &tms34010_direct_map::none(); }

protected:
	u64 execute_clocks_to_cycles(u64 clocks) const noexcept override { return (clocks + 7) >> 3; }
	u64 execute_cycles_to_clocks(u64 cycles) const noexcept override { return cycles << 3; }
	util::disasm_interface *create_disassembler() override;

	// Words of the board's plain memory come straight from the direct map, the rest from the bus.
	u16 read_word(offs_t a)
	{
		if (const u16 *p = m_direct->reader(a)) [[likely]]
			return *p;
		return m_program.read_word(a);
	}
	void write_word(offs_t a, u16 v)
	{
		if (u16 *p = m_direct->writer(a)) [[likely]]
			*p = v;
		else
			m_program.write_word(a, v);
	}
	u16 fetch_word(offs_t a)
	{
		if (const u16 *p = m_direct->reader(a)) [[likely]]
			return *p;
		return m_cache.read_word(a);
	}

	u32 TMS34010_RDMEM_WORD(offs_t a) final { return read_word(a); }
	u32 TMS34010_RDMEM_DWORD(offs_t a) final
	{
		const u32 lo = read_word(a);
		return lo | (u32(read_word(a + 16)) << 16);
	}
	void TMS34010_WRMEM_WORD(offs_t a, u32 v) final { write_word(a, u16(v)); }
	void TMS34010_WRMEM_DWORD(offs_t a, u32 v) final
	{
		write_word(a, u16(v));
		write_word(a + 16, u16(v >> 16));
	}
	u16 ROPCODE() final
	{
		const u16 op = fetch_word(m_pc);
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
		const u32 lo = fetch_word(m_pc);
		const u32 hi = fetch_word(m_pc + 16);
		m_pc += 32;
		return s32(lo | (hi << 16));
	}
	s16 PARAM_WORD_NO_INC() final { return s16(fetch_word(m_pc)); }
	s32 PARAM_LONG_NO_INC() final
	{
		const u32 lo = fetch_word(m_pc);
		return s32(lo | (u32(fetch_word(m_pc + 16)) << 16));
	}

	// decode table (34010tbl.hxx, 34010tbl.cpp); the TMS34020 builds its own table from this one
	friend class tms34020_device;
	enum class slot_kind : u8 { TRAP, LOGGED, INSTRUCTION };
	struct decode_table
	{
		std::array<opcode_func, 4096> handlers{};
		std::array<slot_kind, 4096> kinds{};
	};
	static constexpr decode_table build_decode_table();
	static const std::array<opcode_func, 4096> s_opcode_table;

	memory_access_specific<1, 3, ENDIANNESS_LITTLE> m_cache;
	memory_access_specific<1, 3, ENDIANNESS_LITTLE> m_program;
	const tms34010_direct_map *m_direct = &tms34010_direct_map::none();
};

// The processor as the boards build it.
class tms34010_cpu : public tms34010_device
{
public:
	using tms34010_device::tms34010_device;
	~tms34010_cpu() override = default;
};
