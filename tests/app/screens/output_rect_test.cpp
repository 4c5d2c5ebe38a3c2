/*
 * Checks output_rect, which places a src_w x src_h picture in an out_w x out_h window. The picture
 * is letterboxed to the given aspect, with 0 filling the window, and when integer is set its
 * height becomes a whole multiple of the source height. Each case gives the window, source, flag
 * and aspect with the expected x, y, w and h.
 */
#include "app/gl_present.h"

#include <gtest/gtest.h>

namespace {

struct rect
{
	int x, y, w, h;
	bool operator==(const rect &) const = default;
};

std::ostream &operator<<(std::ostream &os, const rect &r)
{
	return os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

TEST(output_rect, letterboxes_by_ratio_and_snaps_to_whole_multiples_of_the_height)
{
	struct letterbox_case
	{
		const char *name;
		int out_w, out_h, src_w, src_h;
		bool integer;
		float aspect;
		rect expected;
	};
	const float a43 = 4.0f / 3.0f, a169 = 16.0f / 9.0f;
	// Snapped 4:3 in 1200x900: 900/254 gives 3, so h is 762 and w is 762*4/3 = 1016, centred at
	// (92, 69). Too short: one multiple, 254 high and 338 wide, gives y = (200-254)/2 = -27.
	const letterbox_case cases[] = {
		{"4:3 exact fit", 1200, 900, 400, 254, false, a43, {0, 0, 1200, 900}},
		{"4:3 exact fit, snapped", 1200, 900, 400, 254, true, a43, {92, 69, 1016, 762}},
		{"4:3 pillarbox", 1920, 1080, 400, 254, false, a43, {240, 0, 1440, 1080}},
		{"4:3 pillarbox, snapped", 1920, 1080, 400, 254, true, a43, {283, 32, 1354, 1016}},
		{"fill, snapped", 1280, 720, 400, 254, true, 0.0f, {0, 106, 1280, 508}},
		{"fill", 1280, 720, 400, 254, false, 0.0f, {0, 0, 1280, 720}},
		{"16:9 snapped", 800, 600, 400, 254, true, a169, {174, 173, 451, 254}},
		{"too short keeps one multiple", 800, 200, 400, 254, true, a43, {231, -27, 338, 254}},
		{"menu 4:3 at scale 1", 400, 300, 400, 300, false, a43, {0, 0, 400, 300}},
		{"snapping ignores a zero height", 640, 480, 0, 0, true, a43, {0, 0, 640, 480}},
	};
	for (const auto &k : cases)
	{
		rect r{};
		output_rect(k.out_w, k.out_h, k.src_w, k.src_h, k.integer, k.aspect, r.x, r.y, r.w, r.h);
		EXPECT_EQ(r, k.expected) << k.name;
	}
}

} // namespace
