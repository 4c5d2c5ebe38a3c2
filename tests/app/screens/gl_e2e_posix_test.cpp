// The real program's OpenGL presenter under Xvfb with Mesa: each shader shows the synthetic game's paused
// picture, read back from the window and held against the picture the game drew (the program's own
// screenshot of the same paused frame), by the property that defines the shader. Without GLX on the display
// the program plays on the 2D presenter. Without any window at all it shows the error box and exits 1.
#include "png_read.h"

#include "app/files.h"
#include "app/gl_present.h"
#include "support/e2e.h"
#include "support/synthetic_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr int SRC_W = synthetic_game::PICTURE_WIDTH;
constexpr int SRC_H = synthetic_game::PICTURE_HEIGHT;
constexpr int SCALE = 3; // scale=3, integer scaling, fill: the picture is 3 x 3 window pixels per texel

int red(u32 p) { return int(p >> 16 & 0xFF); }
int green(u32 p) { return int(p >> 8 & 0xFF); }
int blue(u32 p) { return int(p & 0xFF); }
bool near(u32 a, u32 b, int tol)
{
	return std::abs(red(a) - red(b)) <= tol && std::abs(green(a) - green(b)) <= tol && std::abs(blue(a) - blue(b)) <= tol;
}

// Texels the overlay draws over on the presented picture: the pause title in the middle and the timed
// message line at the bottom. The screenshot holds the game's picture without them.
bool overlaid(int sx, int sy)
{
	return (sx >= 148 && sx < 252 && sy >= 114 && sy < 142) || sy >= SRC_H - 15;
}

struct shader_view
{
	png_picture source;    // the game's picture, 400 x 254
	std::vector<u32> window; // the window read back
	int w = 0, h = 0;
	int rx = 0, ry = 0, rw = 0, rh = 0; // where the picture lies in the window

	u32 src(int sx, int sy) const { return source.pixels[size_t(sy) * SRC_W + size_t(sx)]; }
	u32 out(int x, int y) const { return window[size_t(y) * size_t(w) + size_t(x)]; }
	// Output pixel k (0..2 each way) of the block of texel (sx, sy).
	u32 block(int sx, int sy, int kx, int ky) const { return out(rx + sx * SCALE + kx, ry + sy * SCALE + ky); }
	// The texel and its neighbours up to reach texels away have one colour, and none of them is overlaid.
	bool uniform(int sx, int sy, int reach = 1) const
	{
		if (sx < reach || sy < reach || sx >= SRC_W - reach || sy >= SRC_H - reach)
			return false;
		for (int dy = -reach; dy <= reach; dy++)
			for (int dx = -reach; dx <= reach; dx++)
				if (src(sx + dx, sy + dy) != src(sx, sy) || overlaid(sx + dx, sy + dy))
					return false;
		return true;
	}
};

std::string first_png(const std::string &folder)
{
	std::error_code ec;
	for (const auto &e : fs::directory_iterator(folder, ec))
		if (e.path().extension() == ".png")
			return e.path().string();
	return {};
}

// The program with the GL presenter and one shader at scale 3, in the synthetic game, paused.
class paused_game
{
public:
	paused_game(int shader, const std::string &extra_ini = {})
		: x(1600, 1200),
		  folder({ "zv" }, "scale=3\nopengl=1\ninteger_scale=1\naspect=3\nlanguage=en\nshader=" + std::to_string(shader) +
			  "\n" + extra_ini),
		  run(x, folder, { "SDL_AUDIODRIVER=dummy" }, folder / "stderr.txt")
	{
	}

	// Starts the game, lets it run, pauses it and takes the program's own screenshot of the paused frame.
	bool start(std::string &why)
	{
		if (!run.wait_window())
			return why = "no window", false;
		run.key("Return");
		if (!run.wait_title_part("   [", 90))
			return why = "the game did not start: " + run.title(), false;
		// the game draws and its bouncers leave their start: a score of pictures, however slow the frames
		if (!run.wait_changes(20))
			return why = "the game's picture does not move", false;
		// P and F12 in one poll or in two: either way the machine stops before the picture is saved
		run.key("p");
		run.key("F12");
		// the file is written whole before its name can be seen
		std::string shot;
		run.wait_until([&] { return !(shot = first_png(folder / "screenshots")).empty(); });
		if (shot.empty() || !read_png(shot, view.source) || view.source.width != SRC_W || view.source.height != SRC_H)
			return why = "no screenshot of the game", false;
		return true;
	}

	// Reads the window back; the picture rectangle is the letterbox rule's. Once the screenshot is there the
	// window shows its frame outside the overlay: the program saves the picture it is about to present, and
	// the present before was of the same frame, the last the machine ran before it stopped.
	bool read_window(std::string &why)
	{
		view.window = run.capture(view.w, view.h);
		if (view.window.empty())
			return why = "window not readable", false;
		output_rect(view.w, view.h, SRC_W, SRC_H, true, 0.0f, view.rx, view.ry, view.rw, view.rh);
		if (view.rw != SRC_W * SCALE || view.rh != SRC_H * SCALE)
			return why = "window " + std::to_string(view.w) + "x" + std::to_string(view.h) + " is not 3x", false;
		return true;
	}

	void save(const std::string &name) { run.capture_png(std::string(::testing::TempDir()) + name); }

	int close()
	{
		run.request_close();
		return run.wait_exit(60);
	}

	e2e::xvfb x;
	e2e::program_folder folder;
	e2e::program_run run;
	shader_view view;
};

// Outside the picture's rectangle the window is cleared to black.
void expect_black_bars(const shader_view &v)
{
	int wrong = 0;
	for (int y = 0; y < v.h; y++)
		if (y < v.ry || y >= v.ry + v.rh)
			for (int x = 0; x < v.w; x += 7)
				wrong += v.out(x, y) != 0xFF000000u;
	EXPECT_EQ(wrong, 0) << "pixels of the bars not black";
}

#define START_PAUSED(game)                                                                                             \
	std::string why;                                                                                                   \
	ASSERT_TRUE(game.start(why)) << why;                                                                               \
	ASSERT_TRUE(game.read_window(why)) << why

TEST(gl_e2e_posix, sharp_shows_the_picture_scaled_by_whole_pixels)
{
	paused_game g(0);
	START_PAUSED(g);
	g.save("zv_gl_shader0_sharp.png");
	const shader_view &v = g.view;
	expect_black_bars(v);
	int checked = 0, wrong = 0;
	for (int sy = 0; sy < SRC_H; sy++)
		for (int sx = 0; sx < SRC_W; sx++)
		{
			if (overlaid(sx, sy))
				continue;
			for (int k = 0; k < SCALE * SCALE; k++)
			{
				checked++;
				if (!near(v.block(sx, sy, k % SCALE, k / SCALE), v.src(sx, sy), 2) && wrong++ < 5)
					ADD_FAILURE() << "texel " << sx << "," << sy << " shows " << std::hex << v.block(sx, sy, k % 3, k / 3)
								  << " for " << v.src(sx, sy);
			}
		}
	EXPECT_EQ(wrong, 0) << "of " << checked;
	EXPECT_EQ(g.close(), 0);
}

TEST(gl_e2e_posix, smooth_keeps_texel_centres_and_blends_edges_bilinearly)
{
	paused_game g(1);
	START_PAUSED(g);
	g.save("zv_gl_shader1_smooth.png");
	const shader_view &v = g.view;
	expect_black_bars(v);
	int centres = 0, bad_centres = 0, edges = 0, bad_edges = 0;
	for (int sy = 1; sy < SRC_H - 1; sy++)
		for (int sx = 1; sx < SRC_W - 1; sx++)
		{
			if (overlaid(sx, sy) || overlaid(sx - 1, sy))
				continue;
			centres++;
			bad_centres += !near(v.block(sx, sy, 1, 1), v.src(sx, sy), 2);
			// a step between this texel and its left neighbour, on a row whose neighbours above and below match:
			// the block's first column samples 1/6 of a texel inside, weighting 2/3 here and 1/3 on the left
			const u32 a = v.src(sx - 1, sy), b = v.src(sx, sy);
			if (a == b || v.src(sx - 1, sy - 1) != a || v.src(sx - 1, sy + 1) != a || v.src(sx, sy - 1) != b ||
				v.src(sx, sy + 1) != b)
				continue;
			edges++;
			const u32 got = v.block(sx, sy, 0, 1);
			const auto mix = [](int l, int r) { return (l + 2 * r + 1) / 3; };
			const u32 want = 0xFF000000u | u32(mix(red(a), red(b)) << 16) | u32(mix(green(a), green(b)) << 8) |
				u32(mix(blue(a), blue(b)));
			if (!near(got, want, 4) && bad_edges++ < 5)
				ADD_FAILURE() << "edge at " << sx << "," << sy << ": " << std::hex << got << " for " << want;
		}
	EXPECT_EQ(bad_centres, 0) << "of " << centres;
	EXPECT_GT(edges, 20) << "the game's sprites give vertical edges";
	EXPECT_EQ(bad_edges, 0) << "of " << edges;
	EXPECT_EQ(g.close(), 0);
}

// On a uniform texel at 3 rows per line the middle row is the beam's centre (weight 1) and the outer rows
// carry exp(-14/9), raised towards 1 by a bright colour; the strength mixes towards them and brightens.
u32 scanline_colour(u32 c, float strength, bool centre)
{
	const double r = red(c) / 255.0, g = green(c) / 255.0, b = blue(c) / 255.0;
	const double luma = 0.30 * r + 0.59 * g + 0.11 * b;
	double w = centre ? 1.0 : std::exp(-14.0 / 9.0);
	w = w + (1.0 - w) * luma * 0.35;
	const double m = (1.0 + (w - 1.0) * strength) * (1.0 + 0.25 * strength);
	const auto ch = [m](double v) { return u32(std::lround(std::min(1.0, v * m) * 255.0)); };
	return 0xFF000000u | ch(r) << 16 | ch(g) << 8 | ch(b);
}

struct scanline_check
{
	int checked = 0, wrong = 0;
	std::string first_wrong; // the first few, described
};

scanline_check check_scanlines(const shader_view &v, float strength)
{
	scanline_check r;
	for (int sy = 0; sy < SRC_H; sy++)
		for (int sx = 0; sx < SRC_W; sx++)
		{
			if (!v.uniform(sx, sy))
				continue;
			r.checked++;
			const u32 c = v.src(sx, sy);
			for (int ky = 0; ky < SCALE; ky++)
				for (int kx = 0; kx < SCALE; kx++)
				{
					const u32 want = scanline_colour(c, strength, ky == 1), got = v.block(sx, sy, kx, ky);
					if (!near(got, want, 3) && r.wrong++ < 5)
					{
						std::ostringstream o;
						o << "\n  texel " << sx << "," << sy << " row " << ky << ": " << std::hex << got << " for "
						  << want;
						r.first_wrong += o.str();
					}
				}
		}
	return r;
}

void expect_scanlines(const shader_view &v, float strength)
{
	const scanline_check r = check_scanlines(v, strength);
	EXPECT_GT(r.checked, 50000);
	EXPECT_EQ(r.wrong, 0) << "of " << r.checked << " texels at strength " << strength << r.first_wrong;
	// the background's outer rows are plainly darker than its middle row
	const u32 bg = synthetic_game::BACKGROUND_ARGB;
	EXPECT_LT(blue(scanline_colour(bg, strength, false)) * 10, blue(scanline_colour(bg, strength, true)) * 7);
}

TEST(gl_e2e_posix, scanlines_darken_the_outer_rows_of_each_line_by_the_set_strength)
{
	paused_game g(2, "scanline_strength=0.6\n");
	START_PAUSED(g);
	g.save("zv_gl_shader2_scanlines.png");
	expect_black_bars(g.view);
	expect_scanlines(g.view, 0.6f);
	// F6 raises the strength by a fifth on the running presenter, from its next frame on
	g.run.key("F6");
	g.run.wait_until([&] { return g.read_window(why) && check_scanlines(g.view, 0.8f).wrong == 0; });
	ASSERT_TRUE(g.read_window(why)) << why;
	expect_scanlines(g.view, 0.8f);
	EXPECT_EQ(g.close(), 0);
}

// The blue channel of a uniform background texel on its middle row, by window column: the aperture grille
// lifts every third column (x mod 3 = 2) and lowers the others, 1.30 against 0.70 before the square root.
// margin: texels left out at each edge, reach: how far around a texel the picture must be uniform (the
// curved screen samples up to a texel away from where the flat one does).
void expect_aperture_grille(const shader_view &v, int margin = 2, int reach = 2)
{
	int checked = 0, wrong = 0;
	const double want = std::sqrt(1.30 / 0.70);
	for (int sy = margin; sy < SRC_H - margin; sy += 3)
		for (int sx = margin; sx < SRC_W - margin; sx++)
		{
			if (!v.uniform(sx, sy, reach) || v.src(sx, sy) != synthetic_game::BACKGROUND_ARGB)
				continue;
			const int y = v.ry + sy * SCALE + 1;
			const int x0 = v.rx + sx * SCALE; // x0 mod 3 = 0 (the picture starts at column 0)
			const u32 r = v.out(x0, y), g = v.out(x0 + 1, y), b = v.out(x0 + 2, y);
			checked++;
			const double ratio = blue(b) / std::max(1.0, double(blue(r)));
			const bool ok = std::abs(ratio - want) < 0.06 && std::abs(blue(r) - blue(g)) <= 2 && red(b) <= 2 && green(b) <= 2;
			if (!ok && wrong++ < 5)
				ADD_FAILURE() << "at " << sx << "," << sy << std::hex << ": " << r << " " << g << " " << b;
		}
	EXPECT_GT(checked, 1000);
	EXPECT_EQ(wrong, 0) << "of " << checked;
}

u32 rect_corner(const shader_view &v, int i)
{
	return v.out(i % 2 ? v.rx + v.rw - 1 : v.rx, i / 2 ? v.ry + v.rh - 1 : v.ry);
}

TEST(gl_e2e_posix, crt_has_the_aperture_grille_on_a_flat_screen)
{
	paused_game g(3);
	START_PAUSED(g);
	g.save("zv_gl_shader3_crt.png");
	const shader_view &v = g.view;
	expect_black_bars(v);
	expect_aperture_grille(v);
	// flat: the picture reaches the top corners of its rectangle (the bottom ones hold the message line)
	for (int i = 0; i < 2; i++)
	{
		const bool background = v.src(i % 2 ? SRC_W - 1 : 0, 0) == synthetic_game::BACKGROUND_ARGB;
		EXPECT_TRUE(!background || blue(rect_corner(v, i)) > 40) << "corner " << i;
	}
	EXPECT_EQ(g.close(), 0);
}

// The leftmost column of a window row inside the rectangle that is not black.
int first_lit(const shader_view &v, int y)
{
	for (int x = v.rx; x < v.rx + v.rw; x++)
		if (v.out(x, y) != 0xFF000000u)
			return x - v.rx;
	return v.rw;
}

TEST(gl_e2e_posix, curved_crt_bows_the_picture_inside_black_corners)
{
	paused_game g(4);
	START_PAUSED(g);
	g.save("zv_gl_shader4_curved_crt.png");
	const shader_view &v = g.view;
	expect_black_bars(v);
	expect_aperture_grille(v, 60, 4); // the grille stays; the middle of the screen is hardly warped
	for (int i = 0; i < 4; i++)
		EXPECT_EQ(rect_corner(v, i), 0xFF000000u) << "corner " << i << " is warped off the picture";
	// the left edge bows outwards towards the middle row: the black border narrows from top to middle
	const int top = first_lit(v, v.ry + 6), middle = first_lit(v, v.ry + v.rh / 2);
	EXPECT_GT(top, middle + 3) << top << " " << middle;
	EXPECT_LT(middle, 3);
	EXPECT_EQ(g.close(), 0);
}

std::string file_text(const std::string &path)
{
	std::vector<u8> bytes;
	read_whole_file(path, bytes);
	return { bytes.begin(), bytes.end() };
}

TEST(gl_e2e_posix, without_glx_the_2d_presenter_plays_the_game)
{
	e2e::xvfb x(1600, 1200, { "-extension", "GLX" });
	// shader 0: no software scanlines over the picture
	e2e::program_folder folder({ "zv" }, "scale=2\nopengl=1\nshader=0\nlanguage=en\n");
	e2e::program_run run(x, folder, { "SDL_AUDIODRIVER=dummy" }, folder / "stderr.txt");
	ASSERT_TRUE(run.wait_window());
	run.key("Return");
	ASSERT_TRUE(run.wait_title_part("   [", 90)) << run.title();
	EXPECT_EQ(run.title().rfind("Zarvek Velkor - ", 0), 0u) << run.title();
	// the game's background fills the middle of the window, and the picture moves
	int w = 0, h = 0;
	std::vector<u32> first;
	const auto background = [&] { return std::count(first.begin(), first.end(), synthetic_game::BACKGROUND_ARGB); };
	run.wait_until([&] { return first = run.capture(w, h), background() > 200000; });
	ASSERT_EQ(w * h, 800 * 600);
	EXPECT_GT(background(), 200000);
	// a dozen new pictures: frames, but for the first (it may have begun before) and the overlay's message
	ASSERT_TRUE(run.wait_changes(13)) << "the picture does not move";
	run.capture_png(std::string(::testing::TempDir()) + "zv_gl_without_glx.png");
	run.request_close();
	ASSERT_EQ(run.wait_exit(60), 0);
	std::vector<u8> nvram;
	ASSERT_TRUE(read_whole_file(folder / "saves/zv.nv", nvram));
	EXPECT_GT(synthetic_game::nvram_word(nvram, synthetic_game::CMOS_FRAME_WORD), 10);
	const std::string log = file_text(folder / "stderr.txt");
	EXPECT_NE(log.find("OpenGL: "), std::string::npos) << "the reason is logged:\n" << log;
}

// A visual the X server does not have makes every window creation fail for real, the plain one too.
TEST(gl_e2e_posix, without_any_window_the_error_box_shows_and_the_program_exits_1)
{
	e2e::xvfb x;
	e2e::program_folder folder({ "zv" }, "scale=2\nopengl=1\nlanguage=en\n");
	e2e::program_run run(x, folder, { "SDL_AUDIODRIVER=dummy", "SDL_VIDEO_X11_WINDOW_VISUALID=0x7fffff" });
	// the only window is the error box, titled as the program and not of a game window's size
	ASSERT_TRUE(run.wait_window());
	EXPECT_EQ(run.title(), "Zarvek Velkor");
	EXPECT_NE(run.window_size(), std::make_pair(800, 600));
	EXPECT_TRUE(run.running()) << "the box waits for the player";
	run.key("Return");
	EXPECT_EQ(run.wait_exit(60), 1);
}

} // namespace
