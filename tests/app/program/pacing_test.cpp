// Frame pacing of the game screen, on a clock that only moves when the loop sleeps or the test says so.
#include "fake_system.h"

#include <gtest/gtest.h>

namespace {

TEST(frame_pacing, period_by_refresh_rate)
{
	struct rate_case
	{
		double hz;
		u64 period;
	};
	const rate_case cases[] = {
		{ 0.0, 16'666'666 }, { 29.9, 16'666'666 }, { 30.0, 33'333'333 }, { 54.70684, 18'279'249 },
		{ 60.0, 16'666'666 }, { 120.0, 8'333'333 }, { 121.0, 16'666'666 }, { -5.0, 16'666'666 },
		{ std::numeric_limits<double>::quiet_NaN(), 16'666'666 }, { std::numeric_limits<double>::infinity(), 16'666'666 },
	};
	for (const auto &c : cases)
		EXPECT_EQ(frame_period_ns(c.hz), c.period) << c.hz;
}

// One game pass's pacing with the frame clock at target and the clock late by late_ns (negative: early).
struct pace_case
{
	const char *name;
	s64 late_ns;          // now - (next + period) when the pass ends
	u64 expected_sleep;   // 0: none
	s64 expected_next;    // relative to the old next + period
};

TEST(frame_pacing, local_game_edges)
{
	constexpr u64 period = 16'666'666; // 60 Hz
	const pace_case cases[] = {
		{ "early sleeps the rest", -5'000'000, 5'000'000, 0 },
		{ "exactly on time does not sleep", 0, 0, 0 },
		{ "late runs back to back", 30'000'000, 0, 0 },
		{ "100 ms late keeps the target", 100'000'000, 0, 0 },
		{ "just over 100 ms late gives up the lost time", 100'000'001, 0, 100'000'001 },
	};
	for (const auto &c : cases)
	{
		headless_app h;
		auto m = std::make_unique<fake_machine>();
		m->hz = 60.0;
		h->machine = std::move(m);
		h->screen = screen_game;
		h->next_frame_ns = 5'000'000'000;
		h.sys->now = u64(s64(h->next_frame_ns + period) + c.late_ns);
		h->pace_game(true);
		if (c.expected_sleep)
			EXPECT_EQ(h.sys->sleeps, std::vector<u64>{ c.expected_sleep }) << c.name;
		else
			EXPECT_TRUE(h.sys->sleeps.empty()) << c.name;
		EXPECT_EQ(s64(h->next_frame_ns), s64(5'000'000'000 + period) + c.expected_next) << c.name;
	}
}

TEST(frame_pacing, long_run_rate_is_the_refresh_rate)
{
	headless_app h;
	h->machine = std::make_unique<fake_machine>();
	h->screen = screen_game;
	h->next_frame_ns = h.sys->now;
	const u64 start = h.sys->now;
	for (int i = 0; i < 547; i++)
	{
		h.sys->now += 2'000'000; // each frame costs 2 ms of host time
		h->pace_game(true);
	}
	EXPECT_NEAR(double(h.sys->now - start) / 1e9, 547 / 54.70684, 1e-6);
}

TEST(frame_pacing, leaving_the_game_or_waiting_for_the_network)
{
	{
		// Esc inside game_frame: the screen is the menu again and nothing sleeps
		headless_app h;
		h->machine = std::make_unique<fake_machine>();
		h->screen = screen_game;
		h->nav_back = true;
		const u64 next = h->next_frame_ns = h.sys->now - 1000;
		h->pace_game(h->game_frame());
		EXPECT_EQ(h->screen, screen_menu);
		EXPECT_TRUE(h.sys->sleeps.empty());
		EXPECT_EQ(h->next_frame_ns, next);
	}
	{
		// an online frame that did not run waits 1 ms and leaves the frame clock alone
		headless_app h;
		h->machine = std::make_unique<fake_machine>();
		h->screen = screen_game;
		h->online = true;
		const u64 next = h->next_frame_ns = h.sys->now;
		h->pace_game(false);
		EXPECT_EQ(h.sys->sleeps, std::vector<u64>{ 1'000'000 });
		EXPECT_EQ(h->next_frame_ns, next);
	}
}

TEST(frame_pacing, menus_restart_the_frame_clock)
{
	headless_app h;
	h->screen = screen_about;
	h->next_frame_ns = 0;
	h.sys->now = 77'000'000'000;
	h.sys->key(SDLK_ESCAPE);
	EXPECT_TRUE(h->pass());
	EXPECT_EQ(h->next_frame_ns, 77'000'000'000u);
}

TEST(frame_pacing, a_quit_request_ends_the_loop_before_any_screen_runs)
{
	headless_app h;
	h->machine = std::make_unique<fake_machine>();
	h->screen = screen_game;
	h.sys->quit();
	EXPECT_FALSE(h->pass());
	EXPECT_EQ(h.machine().frames, 0);
	EXPECT_FALSE(h->pass());
}

} // namespace
