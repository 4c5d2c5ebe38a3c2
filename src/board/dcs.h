// The DCS sound board: an ADSP-2105 booted from the sound ROM, command and reply latches to the
// main board, memory-mapped control registers, the interval timer, and autobuffered serial output
// turned into blocks of samples for the mixer.
#pragma once

#include "board/audio.h"
#include "emu/emu.h"
#include "vudi/cpu/adsp2100/adsp2100.h"

#include <array>
#include <vector>

class dcs_audio
{
public:
	enum variant : int
	{
		k2 = 0, // T-Unit: 2K words of external program RAM
		k8 = 1, // Rero Dava: 6K program, 2K data RAM, narrow latch and bank windows
	};

	// control register numbers (data addresses 0x3FE0 + n)
	enum : int
	{
		IDMA_CONTROL_REG = 0,
		BDMA_INT_ADDR_REG,
		BDMA_EXT_ADDR_REG,
		BDMA_CONTROL_REG,
		BDMA_WORD_COUNT_REG,
		PROG_FLAG_DATA_REG,
		PROG_FLAG_CONTROL_REG,
		S1_AUTOBUF_REG = 15,
		S1_RFSDIV_REG,
		S1_SCLKDIV_REG,
		S1_CONTROL_REG,
		S0_AUTOBUF_REG,
		S0_RFSDIV_REG,
		S0_SCLKDIV_REG,
		S0_CONTROL_REG,
		S0_MCTXLO_REG,
		S0_MCTXHI_REG,
		S0_MCRXLO_REG,
		S0_MCRXHI_REG,
		TIMER_SCALE_REG,
		TIMER_COUNT_REG,
		TIMER_PERIOD_REG,
		WAITSTATES_REG,
		SYSCONTROL_REG,
	};

	// host status bits
	static constexpr u16 REPLY_READ = 0x400;    // the host has read the reply word
	static constexpr u16 COMMAND_TAKEN = 0x800; // the processor has taken the command word

	static constexpr u32 CPU_CLOCK = 10'000'000;
	static constexpr size_t BANK_WORDS = 4096;

	struct pbus : mem_bus
	{
		dcs_audio *s = nullptr;
		u64 read(offs_t address, u64) override { return s->prog_r(address); }
		void write(offs_t address, u64 data, u64) override { s->prog_w(address, u32(data)); }
	};
	struct dbus : mem_bus
	{
		dcs_audio *s = nullptr;
		u64 read(offs_t address, u64) override { return s->data_rd(address); }
		void write(offs_t address, u64 data, u64 mask) override { s->data_wr(address, u16(data), u16(mask)); }
	};

	dcs_audio(running_machine &machine, variant v);
	dcs_audio(const dcs_audio &) = delete;
	dcs_audio &operator=(const dcs_audio &) = delete;

	// Takes the ROM (one ROM byte in the low 8 bits of each word), adds the processor to the
	// machine after its main CPU, adds the output to the mixer and resets the board.
	void start(std::vector<u16> rom, audio_mixer &mixer);

	// host side
	void data_w(u16 data);
	u16 data_r();
	u16 control_r() const noexcept { return m_latch_control; }
	void reset_w(int state);
	adsp2105_cpu &cpu() noexcept { return m_cpu; }

	// processor side
	u32 prog_r(offs_t address);
	void prog_w(offs_t address, u32 data);
	u16 data_rd(offs_t address);
	void data_wr(offs_t address, u16 data, u16 mask);
	u16 adsp_control_r(int reg);
	void adsp_control_w(int reg, u16 data);
	u16 input_latch_r();
	void input_latch_ack_w();
	void output_latch_w(u16 data);
	void sound_tx_callback(offs_t port, u32 data, u32 mask);
	void timer_enable_callback(int state);

	void dcs_boot();
	void dcs_reset();

	u32 m_dbg_in = 0, m_dbg_out = 0, m_dbg_irq = 0;

	pbus m_pbus;
	dbus m_dbus;
	running_machine &m_machine;
	variant m_variant;
	adsp2105_cpu m_cpu;
	dac_queue_source m_dac;

	std::vector<u16> m_bootrom;
	u32 m_banks = 1;
	u32 m_sounddata_bank = 0;
	std::array<u32, 1024> m_iprog{};
	std::array<u32, 6144> m_eprog{};
	std::array<u16, 2048> m_dram{};
	std::array<u16, 512> m_iram{};
	std::array<u16, 32> m_control_regs{};

	u16 m_latch_control = 0;
	u16 m_input_data = 0;
	u16 m_output_data = 0;
	u16 m_pre_output_data = 0;

	int m_size = 0;
	int m_incs = 0;
	int m_ireg = 0;
	int m_channels = 1;
	u16 m_progflags = 0;

	// interval timer
	bool m_timer_ignore = false;
	int m_timer_enable = 0;
	int m_timer_scale = 1;
	u16 m_timer_period = 0;
	u16 m_timer_start_count = 0;
	u64 m_timer_start_cycles = 0;
	u64 m_timers_fired = 0;

private:
	void stop_output();
	void recompute_sample_rate();
	void dcs_irq_cb(s32);
	void reset_timer();
	void internal_timer_cb(s32);
	void update_timer_count();
	void latch_timer_count();
	attotime cycles(s64 n) const noexcept;

	emu_timer *m_reg_timer = nullptr;
	emu_timer *m_internal_timer = nullptr;
};
