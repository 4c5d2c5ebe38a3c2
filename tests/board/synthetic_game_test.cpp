// The synthetic game on the real machines: pictures checked by pixels, sprites that follow the inputs,
// counters in the NVRAM image, and the tones by measured frequency; and its images against the layout
// the ROM image assembly builds.
#include "board/tunit.h"
#include "board/wunit.h"
#include "support/synthetic_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace synthetic_game;

struct game_case
{
	const char *name;
	std::function<std::unique_ptr<arcade_machine>()> make;
	std::vector<double> tones;
	u16 default_switches; // the switch word with the default operator switches
};

std::unique_ptr<arcade_machine> make_tunit(tunit_game g) { return std::make_unique<tunit_machine>(synthetic_tunit_roms(g), g); }
std::unique_ptr<arcade_machine> make_wunit(wunit_game g) { return std::make_unique<wunit_machine>(synthetic_wunit_roms(g), g); }

const game_case GAMES[] = {
	{"zv", [] { return make_tunit(tunit_game::zv); }, {ZV_FM_TONE_HZ, ZV_OKI_TONE_HZ}, 0xFE8D},
	{"vi2", [] { return make_tunit(tunit_game::vi2); }, {DCS_TONE_HZ}, 0xFC8D},
	{"zv3", [] { return make_wunit(wunit_game::zv3); }, {DCS_TONE_HZ}, 0xFD8D},
	{"rov3", [] { return make_wunit(wunit_game::rov3); }, {DCS_TONE_HZ}, 0xFD8D},
};

// Where a colour appears in the picture: its bounding box and how many pixels have it.
struct extent
{
	int count = 0;
	point first{-1, -1}, last{-1, -1};
};

extent find(const arcade_machine &m, u32 argb)
{
	extent e;
	for (int y = 0; y < m.height(); y++)
		for (int x = 0; x < m.width(); x++)
			if (m.frame()[y * m.width() + x] == argb)
			{
				if (e.count++ == 0)
					e.first = e.last = {x, y};
				e.first = {std::min(e.first.x, x), std::min(e.first.y, y)};
				e.last = {std::max(e.last.x, x), std::max(e.last.y, y)};
			}
	return e;
}

// The top-left corner of the solid sprite of that colour, or (-1, -1) when there is none.
point sprite_of(const arcade_machine &m, u32 argb)
{
	const extent e = find(m, argb);
	const bool solid = e.count == SPRITE_SIZE * SPRITE_SIZE && e.last.x - e.first.x == SPRITE_SIZE - 1 &&
					   e.last.y - e.first.y == SPRITE_SIZE - 1;
	return solid ? e.first : point{-1, -1};
}

void run(arcade_machine &m, int frames, const cabinet_inputs &in = {})
{
	m.set_inputs(in);
	for (int i = 0; i < frames; i++)
		m.run_frame();
}

// Power of one frequency in a 48000 Hz signal (Goertzel).
double power_at(const std::vector<float> &s, double hz)
{
	const double k = 2 * std::cos(2 * 3.14159265358979323846 * hz / 48000.0);
	double s1 = 0, s2 = 0;
	for (float x : s)
	{
		const double s0 = x + k * s1 - s2;
		s2 = s1;
		s1 = s0;
	}
	return (s1 * s1 + s2 * s2 - k * s1 * s2) / (double(s.size()) * double(s.size()));
}

// The strongest frequency within 20 % of the expected one, to 0.25 Hz.
double peak_near(const std::vector<float> &s, double hz)
{
	double best = 0, best_hz = 0;
	for (double f = hz * 0.8; f < hz * 1.2; f += 0.25)
		if (const double p = power_at(s, f); p > best)
		{
			best = p;
			best_hz = f;
		}
	return best_hz;
}

class synthetic_game_on : public testing::TestWithParam<game_case>
{
protected:
	std::unique_ptr<arcade_machine> m = GetParam().make();
};

TEST_P(synthetic_game_on, boots_and_draws_its_sprites_on_a_plain_background)
{
	EXPECT_EQ(m->width(), PICTURE_WIDTH);
	EXPECT_EQ(m->height(), PICTURE_HEIGHT);
	run(*m, 3);
	EXPECT_NEAR(m->refresh_hz(), 8'000'000.0 / (506 * 289), 1e-9); // the program's raster is the board's

	for (int pl = 0; pl < 2; pl++)
		EXPECT_EQ(sprite_of(*m, PLAYER_ARGB[pl]), PLAYER_START[pl]) << "player " << pl + 1;
	for (int k = 0; k < BOUNCERS; k++)
		EXPECT_NE(sprite_of(*m, BOUNCER_ARGB[k]).x, -1) << "bouncer " << k;
	// Everything else is background, to the picture's edges.
	const extent bg = find(*m, BACKGROUND_ARGB);
	EXPECT_EQ(bg.count, PICTURE_WIDTH * PICTURE_HEIGHT - (2 + BOUNCERS) * SPRITE_SIZE * SPRITE_SIZE);
	EXPECT_EQ(bg.first, (point{0, 0}));
	EXPECT_EQ(bg.last, (point{PICTURE_WIDTH - 1, PICTURE_HEIGHT - 1}));

	// The bouncers move by themselves; the players stay put without inputs.
	std::vector<point> before;
	for (int k = 0; k < BOUNCERS; k++)
		before.push_back(sprite_of(*m, BOUNCER_ARGB[k]));
	run(*m, 1);
	for (int k = 0; k < BOUNCERS; k++)
	{
		const point now = sprite_of(*m, BOUNCER_ARGB[k]);
		EXPECT_NE(now.x, -1);
		EXPECT_NE(now, before[std::size_t(k)]) << "bouncer " << k;
	}
	EXPECT_EQ(sprite_of(*m, PLAYER_ARGB[0]), PLAYER_START[0]);
}

TEST_P(synthetic_game_on, players_follow_their_joysticks)
{
	run(*m, 2);
	struct step
	{
		const char *name;
		bool up, down, left, right;
		point per_frame;
	};
	const step steps[] = {
		{"right", false, false, false, true, {1, 0}},
		{"down", false, true, false, false, {0, 1}},
		{"up and left", true, false, true, false, {-1, -1}},
		{"up and down cancel", true, true, false, false, {0, 0}},
	};
	point expected[2] = {PLAYER_START[0], PLAYER_START[1]};
	for (const step &s : steps)
	{
		// Player 1 as the row says, player 2 mirrored left to right.
		cabinet_inputs in;
		in.p[0] = {.up = s.up, .down = s.down, .left = s.left, .right = s.right};
		in.p[1] = {.up = s.up, .down = s.down, .left = s.right, .right = s.left};
		constexpr int FRAMES = 5;
		run(*m, FRAMES, in);
		run(*m, INPUT_LAG);
		expected[0] = {expected[0].x + FRAMES * PLAYER_SPEED * s.per_frame.x, expected[0].y + FRAMES * PLAYER_SPEED * s.per_frame.y};
		expected[1] = {expected[1].x - FRAMES * PLAYER_SPEED * s.per_frame.x, expected[1].y + FRAMES * PLAYER_SPEED * s.per_frame.y};
		EXPECT_EQ(sprite_of(*m, PLAYER_ARGB[0]), expected[0]) << s.name;
		EXPECT_EQ(sprite_of(*m, PLAYER_ARGB[1]), expected[1]) << s.name;
	}

	// Inputs of one frame show in the picture INPUT_LAG frames later, and not before.
	cabinet_inputs right;
	right.p[0].right = true;
	run(*m, 1, right);
	EXPECT_EQ(sprite_of(*m, PLAYER_ARGB[0]), expected[0]);
	run(*m, INPUT_LAG);
	EXPECT_EQ(sprite_of(*m, PLAYER_ARGB[0]), (point{expected[0].x + PLAYER_SPEED, expected[0].y}));

	// The sprites stop at the picture's edges.
	cabinet_inputs corners;
	corners.p[0] = {.up = true, .left = true};
	corners.p[1] = {.down = true, .right = true};
	run(*m, PICTURE_WIDTH / PLAYER_SPEED, corners);
	EXPECT_EQ(sprite_of(*m, PLAYER_ARGB[0]), (point{0, 0}));
	EXPECT_EQ(sprite_of(*m, PLAYER_ARGB[1]), PLAYER_MAX);
}

TEST_P(synthetic_game_on, keeps_counters_scores_and_inputs_in_cmos)
{
	const game_case &g = GetParam();
	m->set_dips(dip_settings{});
	run(*m, 7);
	std::vector<u8> nv = m->nvram();
	EXPECT_EQ(nvram_word(nv, CMOS_FRAME_WORD), 7);
	EXPECT_EQ(nvram_word(nv, CMOS_SCORE_WORD[0]), 0);
	EXPECT_EQ(nvram_word(nv, CMOS_SWITCH_WORD), g.default_switches);
	EXPECT_EQ(nvram_word(nv, CMOS_INPUT_WORD[0]), 0xFFFF);

	// A score rises once per press, however long the button is held.
	cabinet_inputs p1, p2, both;
	p1.p[0].hp = true;
	p2.p[1].hp = true;
	both.p[0].hp = both.p[1].hp = true;
	for (const cabinet_inputs &in : {p1, p1, p1, cabinet_inputs{}, p1, cabinet_inputs{}, both, both})
		run(*m, 1, in);
	nv = m->nvram();
	EXPECT_EQ(nvram_word(nv, CMOS_SCORE_WORD[0]), 3);
	EXPECT_EQ(nvram_word(nv, CMOS_SCORE_WORD[1]), 1);
	// The player word as the program read it: both high punches pressed (bits 4 and 12 clear).
	EXPECT_EQ(nvram_word(nv, CMOS_INPUT_WORD[0]), 0xEFEF);

	// The counters continue from a loaded image after a reset.
	std::vector<u8> image(nv.size(), 0);
	image[NVRAM_FRAME_OFFSET] = 0xFE;
	image[NVRAM_FRAME_OFFSET + 1] = 0xFF; // 0xFFFE: wraps
	image[NVRAM_SCORE_OFFSET[0]] = 42;
	m->set_nvram(image);
	m->reset();
	run(*m, 3);
	nv = m->nvram();
	EXPECT_EQ(nvram_word(nv, CMOS_FRAME_WORD), 1);
	EXPECT_EQ(nvram_word(nv, CMOS_SCORE_WORD[0]), 42);
	EXPECT_EQ(nvram_word(nv, CMOS_SCORE_WORD[1]), 0);
}

TEST_P(synthetic_game_on, plays_steady_tones)
{
	std::vector<float> audio;
	run(*m, 10);
	m->take_audio(audio);
	EXPECT_GT(audio.size(), 0u);
	audio.clear();
	run(*m, 55); // about one second
	m->take_audio(audio);
	ASSERT_GT(audio.size(), 40000u);
	for (double hz : GetParam().tones)
	{
		EXPECT_NEAR(peak_near(audio, hz), hz, hz * 0.003) << hz << " Hz";
		EXPECT_GT(power_at(audio, hz), 1e-5) << hz << " Hz";
	}
	// The tone holds: the second half of the second is as loud as the first.
	const std::vector<float> first(audio.begin(), audio.begin() + std::ptrdiff_t(audio.size() / 2));
	const std::vector<float> second(audio.begin() + std::ptrdiff_t(audio.size() / 2), audio.end());
	for (double hz : GetParam().tones)
		EXPECT_NEAR(power_at(second, hz) / power_at(first, hz), 1.0, 0.1) << hz << " Hz";
}

INSTANTIATE_TEST_SUITE_P(games, synthetic_game_on, testing::ValuesIn(GAMES),
						 [](const testing::TestParamInfo<game_case> &info) { return std::string(info.param.name); });

// --- the images

// The lane ROMs of a graphics image (group starts and lane length), put back as the ROM image
// assembly puts them: a graphics image must survive being cut into its ROMs.
std::vector<u8> through_lanes(const std::vector<u8> &gfx, const std::vector<std::size_t> &groups, std::size_t lane)
{
	std::vector<u8> out(gfx.size(), 0);
	for (std::size_t g : groups)
		for (std::size_t j = 0; j < 4; j++)
			for (std::size_t k = 0; k < lane; k++)
				out[g + 4 * k + j] = gfx[g + 4 * k + j];
	return out;
}

TEST(synthetic_game_images, have_the_sizes_and_layouts_of_assembled_rom_sets)
{
	const tunit_roms zv = synthetic_tunit_roms(tunit_game::zv), vi2 = synthetic_tunit_roms(tunit_game::vi2);
	const wunit_roms zv3 = synthetic_wunit_roms(wunit_game::zv3), rov3 = synthetic_wunit_roms(wunit_game::rov3);

	EXPECT_EQ(zv.program.size(), 0x100000u);
	EXPECT_EQ(zv.gfx.size(), 0xC00000u);
	EXPECT_EQ(zv.snd_u3.size(), 0x40000u);
	EXPECT_EQ(zv.snd_u12.size(), 0x80000u);
	EXPECT_EQ(zv.snd_u13.size(), 0x80000u);
	EXPECT_TRUE(zv.dcs.empty());
	EXPECT_EQ(vi2.program.size(), 0x100000u);
	EXPECT_EQ(vi2.gfx.size(), 0xC00000u);
	EXPECT_TRUE(vi2.snd_u3.empty() && vi2.snd_u12.empty() && vi2.snd_u13.empty());
	EXPECT_EQ(vi2.dcs.size(), 6u * 0x100000);
	for (const wunit_roms *w : {&zv3, &rov3})
	{
		EXPECT_EQ(w->program.size(), 0x100000u);
		EXPECT_EQ(w->gfx.size(), 0x2000000u);
		EXPECT_EQ(w->dcs.size(), 4u * 0x100000);
	}

	// Sound ROM words carry one ROM byte each.
	for (const std::vector<u16> *dcs : {&vi2.dcs, &zv3.dcs, &rov3.dcs})
		EXPECT_TRUE(std::all_of(dcs->begin(), dcs->end(), [](u16 w) { return w <= 0xFF; }));
	// Graphics only where the games' lane ROMs land.
	EXPECT_EQ(through_lanes(zv.gfx, {0, 0x200000, 0x400000}, 0x80000), zv.gfx);
	EXPECT_EQ(through_lanes(vi2.gfx, {0, 0x400000, 0x800000}, 0x100000), vi2.gfx);
	EXPECT_EQ(through_lanes(zv3.gfx, {0, 0x400000, 0x800000, 0xC00000, 0x1000000}, 0x100000), zv3.gfx);
	EXPECT_EQ(through_lanes(rov3.gfx, {0, 0x400000, 0x800000, 0xC00000, 0x1400000}, 0x100000), rov3.gfx);

	// The same game gives the same images; the games' programs and sound ROMs differ.
	const tunit_roms zv_again = synthetic_tunit_roms(tunit_game::zv);
	EXPECT_TRUE(zv_again.program == zv.program && zv_again.gfx == zv.gfx && zv_again.snd_u3 == zv.snd_u3 &&
				zv_again.snd_u12 == zv.snd_u12 && zv_again.snd_u13 == zv.snd_u13);
	EXPECT_EQ(synthetic_wunit_roms(wunit_game::rov3).dcs, rov3.dcs);
	EXPECT_NE(zv.program, vi2.program);
	EXPECT_NE(zv3.program, rov3.program);
	EXPECT_NE(zv3.dcs, rov3.dcs);
	EXPECT_NE(zv3.gfx, rov3.gfx);
}

} // namespace
