// A scriptable processor for pinning the scheduler's rules: it spends cycles in fixed steps and,
// at chosen cycle counts, ends its slice, adjusts its counter, pokes other devices or throws.
#pragma once

#include "emu/emu.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// How the core converts between input clocks and its own cycles.
enum class fake_conversion
{
	one_to_one,     // one cycle per clock, rounding down
	clocks_div8_up, // eight clocks per cycle, rounding clocks up to whole cycles
	divider,        // cycles = ceil(clocks / divider)
};

class fake_cpu : public cpu_device
{
public:
	using action = std::function<void(fake_cpu &)>;

	fake_cpu(const char *tag, u32 clock, fake_conversion conv = fake_conversion::one_to_one, u32 divider = 1)
		: cpu_device(machine_config(), "fake_cpu", tag, nullptr, clock), m_conv(conv), m_divider(divider)
	{
	}

	u64 execute_clocks_to_cycles(u64 clocks) const noexcept override
	{
		switch (m_conv)
		{
		case fake_conversion::clocks_div8_up: return (clocks + 7) / 8;
		case fake_conversion::divider: return (clocks + m_divider - 1) / m_divider;
		default: return clocks;
		}
	}
	u64 execute_cycles_to_clocks(u64 cycles) const noexcept override
	{
		switch (m_conv)
		{
		case fake_conversion::clocks_div8_up: return cycles * 8;
		case fake_conversion::divider: return cycles * m_divider;
		default: return cycles;
		}
	}

	void device_start() override { set_icountptr(m_icount); }
	void device_reset() override { m_resets++; }
	void execute_set_input(int line, int state) override { m_lines_seen.push_back({line, state}); }

	void execute_run() override
	{
		m_budgets.push_back(m_icount);
		m_slice_starts.push_back(machine().time());
		do
		{
			const u64 now = total_cycles();
			if (auto it = m_script.find(now); it != m_script.end())
			{
				auto actions = std::move(it->second);
				m_script.erase(it);
				for (auto &a : actions)
					a(*this);
				if (m_icount <= 0)
					break;
			}
			m_icount -= m_step;
		} while (m_icount > 0);
	}

	// Runs a at the start of the step that begins at cycle count `cycle`.
	void at(u64 cycle, action a) { m_script[cycle].push_back(std::move(a)); }

	s32 m_icount = 0;
	int m_step = 1;
	int m_resets = 0;
	std::vector<int> m_budgets;
	std::vector<attotime> m_slice_starts;
	std::vector<std::pair<int, int>> m_lines_seen;

private:
	fake_conversion m_conv;
	u32 m_divider;
	std::map<u64, std::vector<action>> m_script;
};
