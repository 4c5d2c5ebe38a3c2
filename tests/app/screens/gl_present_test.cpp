/*
 * Tests the shader-program builder, the shader table and an idle presenter. build_shader_programs
 * gets a stub callback that records each (row, header) try and returns a scripted shader_attempt.
 * That lets the tests check which header each row tries, when the builder falls back, and what it
 * reports through its return value and the failed out-parameter. The last test runs shutdown twice
 * and present once on a presenter that was never started.
 */
#include "app/gl_present.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Header 0 fails only here, for row 0. Row 0 is retried under header 1, and rows 1 to 4 then go
// straight to header 1. The result is header 1, and failed is -1 for a full success.
TEST(shader_build, a_driver_without_110_builds_every_program_with_100_after_one_failed_try)
{
	std::vector<std::pair<int, int>> tries;
	int failed = 0;
	const int header = build_shader_programs(
		[&](int row, int v) {
			tries.emplace_back(row, v);
			return v == 0 ? shader_attempt::compile_failed : shader_attempt::linked;
		},
		failed);
	EXPECT_EQ(header, 1);
	EXPECT_EQ(failed, -1);
	EXPECT_EQ(tries, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
}

// Rows 0 and 1 build under header 0. Row 2 fails there and switches to header 1. Rows 3 and 4 then
// start at header 1, so the switch holds for the rest of the build.
TEST(shader_build, later_shaders_never_go_back_to_the_first_header)
{
	std::vector<std::pair<int, int>> tries;
	int failed = 0;
	build_shader_programs(
		[&](int row, int v) {
			tries.emplace_back(row, v);
			return row == 2 && v == 0 ? shader_attempt::compile_failed : shader_attempt::linked;
		},
		failed);
	EXPECT_EQ(tries, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {3, 1}, {4, 1}}));
}

TEST(shader_build, stops_at_a_row_that_builds_under_neither_header_or_fails_to_link)
{
	int failed = 0;
	// Row 3 fails to compile under both headers. The build returns -1 and reports row 3 in failed.
	EXPECT_EQ(build_shader_programs([](int row, int) { return row == 3 ? shader_attempt::compile_failed : shader_attempt::linked; },
				  failed),
		-1);
	EXPECT_EQ(failed, 3);
	// Row 0 links on its first try and row 1 reports link_failed. The build stops after exactly
	// two callback calls.
	int calls = 0;
	EXPECT_EQ(build_shader_programs(
				  [&](int row, int) {
					  ++calls;
					  return row == 1 ? shader_attempt::link_failed : shader_attempt::linked;
				  },
				  failed),
		-1);
	EXPECT_EQ(failed, 1);
	EXPECT_EQ(calls, 2) << "a link failure is not retried under the other header";
}

TEST(shader_table, labels_and_the_shared_crt_body)
{
	EXPECT_STREQ(kShaders[0].label, "Nitido (pixel perfect)");
	EXPECT_STREQ(kShaders[4].label, "CRT curvo");
	// Only pointer equality is checked: the two CRT entries share one fragment source.
	EXPECT_EQ(kShaders[3].fragment, kShaders[4].fragment);
	EXPECT_STREQ(kShaderHeaders[0], "#version 110\n");
	EXPECT_STREQ(kShaderHeaders[1], "#version 100\n");
}

TEST(gl_presenter, shutdown_is_harmless_in_any_state)
{
	gl_presenter gl;
	gl.shutdown();
	gl.shutdown();
	EXPECT_FALSE(gl.active);
	std::uint32_t px = 0;
	// An inactive presenter takes a 1x1 picture. The test passes as long as the call returns.
	gl.present(&px, 1, 1, 0, false, 0.6f, 4.0f / 3.0f); // inactive: nothing happens
}

} // namespace
