// What both machines share: FNV-1a, the NVRAM image, state hash and fingerprint, and the
// picture capture when the visible area reaches past the screen bitmap.
#include "board/machine_support.h"
#include "board/tunit.h"
#include "board/wunit.h"
#include "support/main_program.h"
#include "support/tms34010_asm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace {

using namespace tms34010_asm;

u32 fnv_text(std::string_view s)
{
	return fnv1a(std::span<const u8>(reinterpret_cast<const u8 *>(s.data()), s.size()));
}

TEST(fnv1a, published_vectors)
{
	const std::pair<const char *, u32> cases[] = {
		{"", 0x811C9DC5}, {"a", 0xE40C292C}, {"b", 0xE70C2DE5}, {"foobar", 0xBF9CF968}, {"chongo was here!\n", 0xD49930D5}};
	for (const auto &[text, hash] : cases)
		EXPECT_EQ(fnv_text(text), hash) << text;
	// Continued streams and words low byte first.
	const u8 foo[] = {'f', 'o', 'o'}, bar[] = {'b', 'a', 'r'};
	EXPECT_EQ(fnv1a(std::span<const u8>(bar), fnv1a(std::span<const u8>(foo))), 0xBF9CF968u);
	const u16 words[] = {u16('f' | 'o' << 8), u16('o' | 'b' << 8), u16('a' | 'r' << 8)};
	EXPECT_EQ(fnv1a(std::span<const u16>(words)), 0xBF9CF968u);
}

std::vector<u8> spin_program() { return main_program_image().boot(program({jr_short(cc::UC, -1)})).bytes(); }

std::unique_ptr<arcade_machine> make_tunit(tunit_game game, std::vector<u8> u3 = {}, std::vector<u16> dcs = {})
{
	tunit_roms r;
	r.program = spin_program();
	r.snd_u3 = std::move(u3);
	r.dcs = std::move(dcs);
	return std::make_unique<tunit_machine>(std::move(r), game);
}

std::unique_ptr<arcade_machine> make_wunit(wunit_game game)
{
	wunit_roms r;
	r.program = spin_program();
	return std::make_unique<wunit_machine>(std::move(r), game);
}

std::vector<u8> pattern(size_t n)
{
	std::vector<u8> v(n);
	for (size_t i = 0; i < n; i++)
		v[i] = u8(i * 7 + (i >> 8));
	return v;
}

TEST(nvram, round_trip_and_partial_loads)
{
	struct board
	{
		const char *name;
		std::unique_ptr<arcade_machine> (*make)();
		size_t bytes;
		void (*hold_sound)(arcade_machine &m); // the main program's write that holds the sound board in reset
	};
	const board boards[] = {
		{"zv", [] { return make_tunit(tunit_game::zv); }, 16384,
			[](arcade_machine &m) { static_cast<tunit_machine &>(m).write(0x01D01030, 0x0042, 0xFFFF); }},
		{"vi2", [] { return make_tunit(tunit_game::vi2); }, 16384,
			[](arcade_machine &m) { static_cast<tunit_machine &>(m).write(0x01D01030, 0x0011, 0xFFFF); }},
		{"zv3", [] { return make_wunit(wunit_game::zv3); }, 49152,
			[](arcade_machine &m) { static_cast<wunit_machine &>(m).write(0x01800010, 0x0010, 0xFFFF); }},
	};
	for (const board &b : boards)
	{
		auto m = b.make();
		EXPECT_EQ(m->nvram(), std::vector<u8>(b.bytes, 0)) << b.name;

		const std::vector<u8> full = pattern(b.bytes);
		m->set_nvram(full);
		EXPECT_EQ(m->nvram(), full) << b.name;

		m->set_nvram({});
		EXPECT_EQ(m->nvram(), full) << b.name << ": an empty image changes nothing";

		// A short odd image: whole words only, the rest untouched.
		std::vector<u8> expect = full;
		const std::vector<u8> shorter = {0x11, 0x22, 0x33, 0x44, 0x55};
		m->set_nvram(shorter);
		expect[0] = 0x11, expect[1] = 0x22, expect[2] = 0x33, expect[3] = 0x44;
		EXPECT_EQ(m->nvram(), expect) << b.name;

		// A longer image loads as much as CMOS holds.
		const std::vector<u8> longer = pattern(b.bytes + 1000);
		std::vector<u8> reversed(longer.rbegin(), longer.rend());
		m->set_nvram(reversed);
		EXPECT_EQ(m->nvram(), std::vector<u8>(reversed.begin(), reversed.begin() + std::ptrdiff_t(b.bytes))) << b.name;

		// The reset that follows a load (or F3) starts the sound board again, whatever the last sound command
		// left it in: held in reset, the game would play in silence.
		b.hold_sound(*m);
		cpu_device &sound = *m->soundcpu();
		ASSERT_TRUE(sound.in_reset()) << b.name;
		m->reset();
		EXPECT_FALSE(sound.in_reset()) << b.name;
		const u64 cycles = sound.total_cycles();
		m->run_frame();
		EXPECT_GT(sound.total_cycles(), cycles) << b.name << ": the sound processor runs";
	}

	// A T-Unit image on the Rero Dava fills its first 8192 words; the words are low byte first.
	auto w = make_wunit(wunit_game::rov3);
	w->set_nvram(pattern(16384));
	const std::vector<u8> image = w->nvram();
	EXPECT_EQ(std::vector<u8>(image.begin(), image.begin() + 16384), pattern(16384));
	EXPECT_EQ(std::vector<u8>(image.begin() + 16384, image.end()), std::vector<u8>(49152 - 16384, 0));
	auto &wm = static_cast<wunit_machine &>(*w);
	EXPECT_EQ(wm.read(0x01400010, 0xFFFF), u16(pattern(4)[2] | pattern(4)[3] << 8));
}

TEST(hashes, state_hash_and_fingerprint)
{
	const std::vector<u8> zeros(524288, 0);
	const u32 zero_hash = fnv1a(std::span<const u8>(zeros));
	auto zv = make_tunit(tunit_game::zv);
	auto zv3 = make_wunit(wunit_game::zv3);
	EXPECT_EQ(zv->state_hash(), zero_hash);
	EXPECT_EQ(zv3->state_hash(), zero_hash);

	auto &t = static_cast<tunit_machine &>(*zv);
	t.write(0x01000000, 0x0201, 0xFFFF);
	std::vector<u8> ram = zeros;
	ram[0] = 0x01, ram[1] = 0x02;
	EXPECT_EQ(zv->state_hash(), fnv1a(std::span<const u8>(ram)));

	// The program padded to 1 MiB, then the sound images; graphics left out.
	const std::vector<u8> u3 = pattern(0x1000);
	tunit_roms r;
	r.program = spin_program();
	r.snd_u3 = u3;
	r.gfx = pattern(5000);
	tunit_machine a(r, tunit_game::zv);
	r.gfx = pattern(6000);
	tunit_machine b(r, tunit_game::zv);
	EXPECT_EQ(a.fingerprint(), b.fingerprint()) << "graphics are not part of it";
	EXPECT_EQ(a.fingerprint(), fnv1a(std::span<const u8>(u3), fnv1a(std::span<const u8>(spin_program()))));

	std::vector<u16> dcs(0x1000);
	for (size_t i = 0; i < dcs.size(); i++)
		dcs[i] = u16(i * 3);
	auto vi2 = make_tunit(tunit_game::vi2, {}, dcs);
	EXPECT_EQ(vi2->fingerprint(), fnv1a(std::span<const u16>(dcs), fnv1a(std::span<const u8>(spin_program()))));
	EXPECT_NE(vi2->fingerprint(), a.fingerprint());
	EXPECT_EQ(zv3->fingerprint(), fnv1a(std::span<const u8>(spin_program())));
}

TEST(capture_picture, reads_only_inside_the_bitmap)
{
	running_machine machine;
	screen_device &screen = machine.screen();
	// A visible area twice as wide and tall as the raster the bitmap was sized for.
	screen.configure(100, 50, rectangle{10, 209, 5, 104}, attotime::from_hz(60));
	ASSERT_EQ(screen.m_bitmap.width(), 100);
	ASSERT_EQ(screen.m_bitmap.height(), 50);
	for (int y = 0; y < 50; y++)
		for (int x = 0; x < 100; x++)
			screen.m_bitmap.pix(y, x) = u16(0x8000 | (y * 100 + x));

	std::array<u32, 0x8000> pens{};
	for (u32 i = 0; i < pens.size(); i++)
		pens[i] = 0xFF000000 | i;
	std::vector<u32> frame;
	int w = 0, h = 0;
	ASSERT_TRUE(capture_picture(screen, pens, frame, w, h));
	ASSERT_EQ(w, 200);
	ASSERT_EQ(h, 100);
	ASSERT_EQ(frame.size(), 200u * 100u);
	for (int y = 0; y < 100; y++)
		for (int x = 0; x < 200; x++)
		{
			const int sx = x + 10, sy = y + 5;
			const u32 expected = (sx < 100 && sy < 50) ? pens[(sy * 100 + sx) & 0x7FFF] : pens[0];
			ASSERT_EQ(frame[size_t(y) * 200 + size_t(x)], expected) << x << "," << y;
		}

	// An empty area leaves the picture alone.
	screen.configure(100, 50, rectangle{10, 9, 5, 104}, attotime::from_hz(60));
	EXPECT_FALSE(capture_picture(screen, pens, frame, w, h));
	EXPECT_EQ(w, 200);
}

} // namespace
