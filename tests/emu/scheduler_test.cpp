/*
 * Tests how running_machine divides time among CPUs and timers, using fake_cpu. fake_cpu records
 * each cycle budget it is handed, its slice start times, the input line changes it sees and its
 * reset count. It also runs callbacks at chosen cycle counts through at(). run_until hands each
 * CPU a budget per pass, up to the pass end or the earliest timer, whichever comes first. Timers
 * fire once every CPU has reached their time. The tests cover budget rounding, overshoot, timer
 * order and drift, synchronize, early slice ends, halt and reset lines, context strings and
 * recovery after a core throws.
 */
#include "emu/emu.h"
#include "support/fake_cpu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// At 50 MHz one cycle is 20 ns, so a 50 us pass is 2500 cycles.
constexpr u32 MHZ50 = 50'000'000;

// Short helpers keep the expected times readable.
attotime us(s64 n) { return attotime::from_usec(n); }
attotime ns(s64 n) { return attotime::from_nsec(n); }

// Two 50 MHz CPUs added in order. Each is started only after it has been added to the machine.
struct two_cpus
{
	running_machine machine;
	fake_cpu first{"maincpu", MHZ50};
	fake_cpu second{"soundcpu", MHZ50};

	two_cpus()
	{
		machine.add_cpu(first);
		machine.add_cpu(second);
		first.start();
		second.start();
	}
};

TEST(cpu_run, budget_conversions)
{
	struct row
	{
		const char *name;
		fake_conversion conv;
		u32 divider;
		attotime target;
		int budget;
		attotime local_after;
	} rows[] = {
		{"one to one drops the partial clock", fake_conversion::one_to_one, 1, us(50) + ns(19), 2500, us(50)},
		{"one to one, exact", fake_conversion::one_to_one, 1, us(50), 2500, us(50)},
		// 2500 clocks is 312.5 cycles of eight clocks: rounds up, ending 4 clocks past the target.
		{"eight clocks per cycle rounds up", fake_conversion::clocks_div8_up, 1, us(50), 313, us(50) + ns(80)},
		{"divider 4 rounds up", fake_conversion::divider, 4, us(49) + ns(20), 613, us(49) + ns(40)},
	};
	for (const auto &r : rows)
	{
		running_machine machine;
		fake_cpu cpu("cpu", MHZ50, r.conv, r.divider);
		machine.add_cpu(cpu);
		cpu.start();
		machine.run_until(r.target);
		// ASSERT rather than EXPECT, so that m_budgets[0] is only read when exactly one budget
		// exists.
		ASSERT_EQ(cpu.m_budgets.size(), 1u) << r.name;
		EXPECT_EQ(cpu.m_budgets[0], r.budget) << r.name;
		EXPECT_EQ(cpu.local_time(), r.local_after) << r.name;
	}
}

TEST(cpu_run, overshoot_counts_and_a_second_run_returns_at_once)
{
	running_machine machine;
	fake_cpu cpu("cpu", 100'000'000);
	// Each step runs 103 cycles, so a 100-cycle budget overshoots by 3. The total becomes 103 and
	// local time 1030 ns at 100 MHz.
	cpu.m_step = 103;
	machine.add_cpu(cpu);
	cpu.start();
	machine.run_until(us(1)); // 100 cycles
	EXPECT_EQ(cpu.total_cycles(), 103u);
	EXPECT_EQ(cpu.local_time(), ns(1030));
	// The CPU is already past 1 us, so this call hands out no new budget.
	machine.run_until(us(1));
	EXPECT_EQ(cpu.m_budgets.size(), 1u);
}

TEST(scheduler, ten_passes_of_fifty_microseconds)
{
	running_machine machine;
	fake_cpu cpu("cpu", MHZ50);
	machine.add_cpu(cpu);
	cpu.start();
	machine.run_until(us(500));
	// 500 us is ten passes of 2500 cycles each, 25000 in all.
	EXPECT_EQ(cpu.m_budgets, std::vector<int>(10, 2500));
	EXPECT_EQ(machine.time(), us(500));
	EXPECT_EQ(cpu.total_cycles(), 25000u);
}

TEST(scheduler, target_at_basetime_runs_no_cpu)
{
	two_cpus b;
	int fired = 0;
	// A timer due at the base time fires, and running to the base time gives no CPU a budget.
	b.machine.timer_set(attotime::zero, [&](s32) { fired++; });
	b.machine.run_until(attotime::zero);
	EXPECT_EQ(fired, 1);
	EXPECT_TRUE(b.first.m_budgets.empty());
	EXPECT_TRUE(b.second.m_budgets.empty());
}

TEST(scheduler, timer_splits_the_pass_and_fires_after_both_cpus_reach_it)
{
	two_cpus b;
	std::vector<std::string> trace;
	// The 30 us timer cuts the first pass at 1500 cycles. The next pass runs 50 us from 30 to 80
	// us (2500 cycles), and the last 1000 cycles reach 100 us. Inside the callback both CPUs
	// already stand at 1500 cycles.
	b.machine.timer_set(us(30), [&](s32 p) {
		trace.push_back("timer " + std::to_string(p));
		EXPECT_EQ(b.machine.time(), us(30));
		EXPECT_EQ(b.first.total_cycles(), 1500u);
		EXPECT_EQ(b.second.total_cycles(), 1500u);
	}, 7);
	b.machine.run_until(us(100));
	EXPECT_EQ(trace, std::vector<std::string>{"timer 7"});
	EXPECT_EQ(b.first.m_budgets, (std::vector<int>{1500, 2500, 1000}));
	EXPECT_EQ(b.second.m_budgets, (std::vector<int>{1500, 2500, 1000}));
}

TEST(scheduler, ties_fire_in_arming_order_and_periodic_keeps_its_rank)
{
	running_machine machine;
	std::vector<int> order;
	emu_timer *periodic = machine.timer_alloc([&](s32) { order.push_back(1); });
	emu_timer *other = machine.timer_alloc([&](s32) { order.push_back(2); });
	periodic->adjust(us(10), 0, us(10));
	other->adjust(us(20), 0, attotime::never);
	// The periodic timer's re-arm at 10 us keeps its older sequence number, so at 20 us it wins.
	machine.run_until(us(25));
	EXPECT_EQ(order, (std::vector<int>{1, 1, 2}));

	order.clear();
	running_machine m2;
	emu_timer *a = m2.timer_alloc([&](s32) { order.push_back(1); });
	emu_timer *c = m2.timer_alloc([&](s32) { order.push_back(2); });
	// Both timers expire at 5 us. c was armed first, so it fires first, even though a was
	// allocated earlier.
	c->adjust(us(5));
	a->adjust(us(5));
	m2.run_until(us(10));
	EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST(scheduler, periodic_timer_does_not_drift)
{
	running_machine machine;
	// 1,000,003 Hz gives a cycle grid that does not line up with the period.
	fake_cpu cpu("cpu", 1'000'003); // a clock whose grid never lines up with the period
	machine.add_cpu(cpu);
	cpu.start();
	// About 16.67 ms, so 10 firings fit before 170 ms and the 11th, near 183 ms, does not.
	const attotime period(0, 16'666'666'666'666'666LL);
	std::vector<attotime> fired;
	emu_timer *t = machine.timer_alloc([&](s32) { fired.push_back(machine.time()); });
	t->adjust(period, 0, period);
	machine.run_until(attotime::from_msec(170));
	ASSERT_EQ(fired.size(), 10u);
	for (u32 k = 0; k < fired.size(); k++)
		EXPECT_EQ(fired[k], period * (k + 1));
}

TEST(scheduler, synchronize_ends_the_slice_and_runs_before_any_cpu)
{
	two_cpus b;
	attotime sync_time;
	std::vector<std::string> trace;
	// At cycle 700 the first CPU asks for a synchronize. Its slice ends there, and the callback
	// runs at 700 x 20 ns = 14 us, once the second CPU has also reached 700.
	b.first.at(700, [&](fake_cpu &cpu) {
		trace.push_back("sync");
		cpu.machine().scheduler().synchronize([&](s32 p) {
			trace.push_back("callback " + std::to_string(p));
			sync_time = b.machine.time();
			EXPECT_EQ(b.first.total_cycles(), 700u);
			EXPECT_EQ(b.second.total_cycles(), 700u);
		}, 3);
	});
	b.machine.run_until(us(50));
	EXPECT_EQ(trace, (std::vector<std::string>{"sync", "callback 3"}));
	EXPECT_EQ(sync_time, ns(14000));
	// The first slice ended at 700 cycles; the second CPU was stopped at the same point.
	EXPECT_EQ(b.first.m_budgets.front(), 2500);
	EXPECT_EQ(b.second.m_budgets.front(), 700);
	// The rest of the pass is still run, so each CPU ends at the full 2500 cycles.
	EXPECT_EQ(b.first.total_cycles(), 2500u);
	EXPECT_EQ(b.second.total_cycles(), 2500u);
}

TEST(scheduler, early_end_charges_only_the_cycles_run)
{
	running_machine machine;
	fake_cpu cpu("cpu", 2'000'000); // 100 cycles in 50 us
	machine.add_cpu(cpu);
	cpu.start();
	cpu.at(40, [](fake_cpu &c) {
		EXPECT_EQ(c.total_cycles(), 40u);
		// Aborting after 40 of 100 cycles charges only those 40. The remaining 60 are handed out
		// as a second budget.
		c.abort_timeslice();
	});
	machine.run_until(us(50));
	EXPECT_EQ(cpu.m_budgets.front(), 100);
	EXPECT_EQ(cpu.m_budgets.size(), 2u);
	EXPECT_EQ(cpu.m_budgets[1], 60);
	EXPECT_EQ(cpu.total_cycles(), 100u);
}

TEST(scheduler, adjust_icount_loses_cycles)
{
	running_machine machine;
	fake_cpu cpu("cpu", 2'000'000);
	machine.add_cpu(cpu);
	cpu.start();
	// At cycle 10 the counter holds 90, and taking 100 more leaves -10. The charge is therefore
	// 100 - (-10) = 110.
	cpu.at(10, [](fake_cpu &c) { c.adjust_icount(-100); });
	machine.run_until(us(50));
	// The counter fell below zero: the whole budget plus the overshoot is charged.
	EXPECT_EQ(cpu.total_cycles(), 110u);
}

TEST(scheduler, interrupt_on_other_cpu_ends_the_running_slice)
{
	two_cpus b;
	// Asserting a line on the second CPU at cycle 1000 stops the first there. The second runs 1000
	// cycles to catch up, then the first gets the remaining 1500.
	b.first.at(1000, [&](fake_cpu &) { b.second.set_input_line(0, ASSERT_LINE); });
	// This one falls at cycle 200 of the first CPU's second slice and does not split it again.
	b.first.at(1200, [&](fake_cpu &c) { c.set_input_line(1, ASSERT_LINE); }); // own line: no effect on the slice
	b.machine.run_until(us(50));
	EXPECT_EQ(b.first.m_budgets, (std::vector<int>{2500, 1500}));
	EXPECT_EQ(b.second.m_budgets.front(), 1000);
	ASSERT_FALSE(b.second.m_lines_seen.empty());
	EXPECT_EQ(b.second.m_lines_seen.front(), (std::pair<int, int>{0, ASSERT_LINE}));
}

TEST(scheduler, timer_armed_inside_the_slice)
{
	struct row
	{
		const char *name;
		attotime delay;
		bool ends_slice;
	} rows[] = {
		{"inside the slice", us(10), true},
		{"just before the slice limit", us(30) - attotime(0, 1), true},
		{"at the slice limit", us(30), false},
		{"beyond it", us(60), false},
	};
	for (const auto &r : rows)
	{
		running_machine machine;
		fake_cpu cpu("cpu", MHZ50);
		machine.add_cpu(cpu);
		cpu.start();
		// Armed at 20 us; the slice began at 0, so its limit is 50 us.
		cpu.at(1000, [&](fake_cpu &c) { c.machine().timer_set(r.delay, [](s32) {}); });
		machine.run_until(us(50));
		// More than one budget means the new timer cut the slice short. Expiring exactly at the
		// slice limit, or later, does not cut it.
		EXPECT_EQ(cpu.m_budgets.size() > 1, r.ends_slice) << r.name;
	}
}

TEST(scheduler, halted_and_reset_cpus_let_time_pass)
{
	two_cpus b;
	// A halted CPU receives no budget, yet its cycle total keeps pace with machine time: 5000
	// cycles at 100 us.
	b.first.set_input_line(INPUT_LINE_HALT, ASSERT_LINE);
	b.machine.run_until(us(100));
	EXPECT_TRUE(b.first.m_budgets.empty());
	EXPECT_EQ(b.second.m_budgets, (std::vector<int>{2500, 2500}));
	EXPECT_EQ(b.first.total_cycles(), 5000u);

	b.first.set_input_line(INPUT_LINE_HALT, CLEAR_LINE);
	b.machine.run_until(us(150));
	EXPECT_EQ(b.first.m_budgets, std::vector<int>{2500});
	// Once released, its next slice starts at the release time of 100 us.
	EXPECT_EQ(b.first.m_slice_starts.front(), us(100));

	b.second.set_input_line(INPUT_LINE_RESET, ASSERT_LINE);
	// A second assert while reset is already held does not count as another reset.
	b.second.set_input_line(INPUT_LINE_RESET, ASSERT_LINE);
	EXPECT_EQ(b.second.m_resets, 1);
	EXPECT_EQ(b.second.input_line_state(INPUT_LINE_RESET), CLEAR_LINE);
	b.machine.run_until(us(200));
	// While held in reset the second CPU gets no budget from 150 to 200 us, so it keeps the 3
	// budgets it had by 150 us.
	EXPECT_EQ(b.second.m_budgets.size(), 3u);
	b.second.set_input_line(INPUT_LINE_RESET, CLEAR_LINE);
	// Clearing reset counts nothing. Only a new assert after the clear counts a second reset.
	EXPECT_EQ(b.second.m_resets, 1);
	b.second.set_input_line(INPUT_LINE_RESET, ASSERT_LINE);
	EXPECT_EQ(b.second.m_resets, 2);
}

TEST(scheduler, halted_first_cpu_never_pulls_the_stop_back)
{
	two_cpus b;
	// The first CPU halts itself at cycle 500. The second still runs the whole 2500-cycle pass.
	b.first.at(500, [](fake_cpu &c) { c.set_input_line(INPUT_LINE_HALT, ASSERT_LINE); });
	b.machine.run_until(us(50));
	EXPECT_EQ(b.first.total_cycles(), 500u);
	EXPECT_EQ(b.second.m_budgets, std::vector<int>{2500});
}

TEST(scheduler, input_lines)
{
	two_cpus b;
	// Lines outside the CPU's range are ignored: nothing reaches the core and their state reads as
	// CLEAR_LINE. The same goes for an out-of-range bus index.
	b.second.set_input_line(40, ASSERT_LINE);
	b.second.set_input_line(-1, ASSERT_LINE);
	EXPECT_TRUE(b.second.m_lines_seen.empty());
	EXPECT_EQ(b.second.input_line_state(40), CLEAR_LINE);
	EXPECT_EQ(b.second.input_line_state(-1), CLEAR_LINE);
	EXPECT_EQ(b.second.standard_irq_callback(-1, 0), 0);
	EXPECT_EQ(b.second.standard_irq_callback(99, 0), 0);
	b.second.set_bus(-1, nullptr);
	b.second.set_bus(4, nullptr);
	EXPECT_FALSE(b.second.has_space(4));

	// The core sees HOLD_LINE as ASSERT_LINE. Acknowledging it with standard_irq_callback clears
	// it, and the core then sees CLEAR_LINE.
	b.second.set_input_line(0, HOLD_LINE);
	EXPECT_EQ(b.second.m_lines_seen.back(), (std::pair<int, int>{0, ASSERT_LINE}));
	EXPECT_EQ(b.second.input_line_state(0), HOLD_LINE);
	EXPECT_EQ(b.second.standard_irq_callback(0, 0), 0);
	EXPECT_EQ(b.second.input_line_state(0), CLEAR_LINE);
	EXPECT_EQ(b.second.m_lines_seen.back(), (std::pair<int, int>{0, CLEAR_LINE}));

	// The acknowledge hook's return value comes back from standard_irq_callback.
	b.second.m_irq_ack = [](int line) { return line + 100; };
	b.second.set_input_line(INPUT_LINE_NMI, ASSERT_LINE);
	EXPECT_EQ(b.second.standard_irq_callback(INPUT_LINE_NMI, 0), 132);
	EXPECT_EQ(b.second.input_line_state(INPUT_LINE_NMI), ASSERT_LINE); // only HOLD_LINE is acknowledged away
}

TEST(scheduler, describe_context)
{
	two_cpus b;
	// Outside any execution there is no context. While the second CPU runs, its tag is reported.
	EXPECT_EQ(b.machine.describe_context(), "(no context)");
	std::string seen;
	b.second.at(3, [&](fake_cpu &c) { seen = c.machine().describe_context(); });
	b.machine.run_until(us(1));
	EXPECT_EQ(seen, "soundcpu");
}

TEST(scheduler, machine_time_is_exact_inside_a_slice)
{
	two_cpus b;
	attotime seen;
	b.first.at(123, [&](fake_cpu &c) { seen = c.machine().time(); });
	b.machine.run_until(us(10));
	// Machine time inside a slice includes the cycles run so far: 123 x 20 ns = 2460 ns.
	EXPECT_EQ(seen, ns(123 * 20));
}

TEST(scheduler, a_throwing_core_leaves_the_scheduler_usable)
{
	two_cpus b;
	// fatalerror escapes run_until. Afterwards no CPU is marked executing, and the 100 cycles run
	// before the throw remain counted.
	b.first.at(100, [](fake_cpu &) { fatalerror("boom %d\n", 1); });
	EXPECT_THROW(b.machine.run_until(us(50)), std::runtime_error);
	EXPECT_EQ(b.machine.executing(), nullptr);
	EXPECT_FALSE(b.first.executing());
	EXPECT_EQ(b.machine.describe_context(), "(no context)");
	EXPECT_EQ(b.first.total_cycles(), 100u);

	// A repeat call finishes the interrupted pass.
	b.machine.run_until(us(50));
	EXPECT_EQ(b.machine.time(), us(50));
	EXPECT_EQ(b.first.total_cycles(), 2500u);
	EXPECT_EQ(b.second.total_cycles(), 2500u);
}

TEST(timers, oneshot_handed_its_own_timer_keeps_the_running_callable_alive)
{
	running_machine machine;
	int second_runs = 0;
	std::string seen;
	// A capture too large for the small-object buffer, so the callable lives on the heap.
	const std::string payload(200, 'p');
	machine.timer_set(us(1), [&, payload](s32) {
		// Arming a new one-shot while this one runs must not destroy the callable that is still
		// executing.
		machine.timer_set(us(1), [&](s32) { second_runs++; });
		seen = payload; // the running callable must still exist here
	});
	machine.run_until(us(3));
	EXPECT_EQ(seen, payload);
	EXPECT_EQ(second_runs, 1);
}

TEST(timers, oneshot_pool_recycles_the_first_free_timer)
{
	running_machine machine;
	std::vector<int> order;
	// Timer 1 fires at 1 us and returns to the pool, and timer_set for the third callback can
	// reuse it. Order still follows expiry: 1, 2, 3.
	machine.timer_set(us(1), [&](s32 p) { order.push_back(p); }, 1);
	machine.timer_set(us(2), [&](s32 p) { order.push_back(p); }, 2);
	machine.run_until(us(1));
	EXPECT_EQ(order, std::vector<int>{1});
	machine.timer_set(us(5), [&](s32 p) { order.push_back(p); }, 3);
	machine.run_until(us(10));
	EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(timers, adjust_remaining_elapsed_enable)
{
	running_machine machine;
	// A timer with no callback is allowed. Its remaining time reads as never until it is armed.
	emu_timer *t = machine.timer_alloc(nullptr);
	EXPECT_EQ(t->remaining(), attotime::never);
	t->adjust(us(10), 5);
	const u64 seq = t->seq();
	EXPECT_EQ(t->remaining(), us(10));
	// Disarming with never keeps the sequence number.
	t->adjust(attotime::never);
	EXPECT_EQ(t->seq(), seq);
	EXPECT_FALSE(t->enabled());
	EXPECT_EQ(t->remaining(), attotime::never);

	t->adjust(us(10));
	machine.run_until(us(4));
	EXPECT_EQ(t->remaining(), us(6));
	EXPECT_EQ(t->elapsed(), us(4));
	// Disabling hides the remaining time but keeps the expiry. Enabling again lets it fire at 10
	// us.
	t->enable(false);
	EXPECT_EQ(t->remaining(), attotime::never);
	EXPECT_EQ(t->expire(), us(10));
	t->enable(true);
	machine.run_until(us(20));
	EXPECT_FALSE(t->enabled()); // fired as a one-shot although its callback is empty

	int fired = 0;
	emu_timer *z = machine.timer_alloc([&](s32) { fired++; });
	// A zero delay expires at the current time, so running to the current time fires it.
	z->adjust(attotime::zero);
	EXPECT_EQ(z->expire(), machine.time());
	machine.run_until(machine.time());
	EXPECT_EQ(fired, 1);
}

TEST(timers, callback_sees_the_next_period_and_may_override_it)
{
	running_machine machine;
	std::vector<attotime> remaining;
	emu_timer *t = nullptr;
	int n = 0;
	t = machine.timer_alloc([&](s32) {
		// The callback sees the next period already armed (5 us). On the second call it re-arms a
		// 1 us one-shot, so the third firing, at 11 us, sees never.
		remaining.push_back(t->remaining());
		if (++n == 2)
			t->adjust(us(1), 0, attotime::never);
	});
	t->adjust(us(5), 0, us(5));
	machine.run_until(us(30));
	EXPECT_EQ(remaining, (std::vector<attotime>{us(5), us(5), attotime::never}));
	EXPECT_EQ(n, 3);
}

} // namespace

namespace {

// The local time carried from slice to slice equals the time worked out from the cycle total,
// across second boundaries, for clocks that do not divide a second evenly, and after a jump of
// more than a second (a halted CPU).
TEST(cpu_run, local_time_carried_across_slices_matches_the_cycle_total)
{
	const struct
	{
		u32 clock;
		fake_conversion conv;
		u32 divider;
	} cases[] = {{7'000'001, fake_conversion::one_to_one, 1}, {50'000'000, fake_conversion::clocks_div8_up, 1},
		{3'579'545, fake_conversion::divider, 4}};
	for (const auto &c : cases)
	{
		running_machine machine;
		fake_cpu cpu("cpu", c.clock, c.conv, c.divider);
		machine.add_cpu(cpu);
		cpu.start();
		// Eight steps of a third of a second cross two second boundaries.
		const attotime step = attotime::from_nsec(333'333'333);
		for (int i = 0; i < 8; i++)
		{
			machine.run_until(machine.m_basetime + step);
			ASSERT_EQ(cpu.local_time(), cpu.cycles_to_attotime(cpu.total_cycles())) << c.clock << " step " << i;
		}
		cpu.set_input_line(INPUT_LINE_HALT, ASSERT_LINE);
		// Jumping the base time 3 s while halted makes local time catch up by more than a second
		// in one step. About 6 s in total, hence the check for at least 5.
		machine.m_basetime = machine.m_basetime + attotime::from_seconds(3);
		machine.run_until(machine.m_basetime + step);
		EXPECT_EQ(cpu.local_time(), cpu.cycles_to_attotime(cpu.total_cycles())) << c.clock << " after the jump";
		EXPECT_GE(cpu.local_time().seconds(), 5);
	}
}

// The earliest timer is remembered between passes; every change of a timer must be seen.
TEST(timers, earliest_timer_follows_every_change)
{
	running_machine machine;
	emu_timer *a = machine.timer_alloc(nullptr);
	emu_timer *b = machine.timer_alloc(nullptr);
	a->adjust(us(10));
	b->adjust(us(20));
	// next_timer follows every adjust, enable and disable, and the firing of a one-shot.
	EXPECT_EQ(machine.next_timer(), a);
	b->adjust(us(5));
	EXPECT_EQ(machine.next_timer(), b);
	b->enable(false);
	EXPECT_EQ(machine.next_timer(), a);
	b->enable(true);
	EXPECT_EQ(machine.next_timer(), b);
	b->adjust(attotime::never);
	EXPECT_EQ(machine.next_timer(), a);
	machine.run_until(us(10));
	EXPECT_FALSE(a->enabled());
	EXPECT_NE(machine.next_timer(), a);
	machine.timer_set(us(1), nullptr);
	ASSERT_NE(machine.next_timer(), nullptr);
	// Armed for 1 us at machine time 10 us, it expires at 11 us.
	EXPECT_EQ(machine.next_timer()->expire(), us(11));
}

} // namespace
