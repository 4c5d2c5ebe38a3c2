// The synthetic game's ROM images: a TMS34010 main program shared by the four games and told apart by
// each board's memory map, the graphics ROM with the sprite images, and the sound programs (M6809 with
// YM2151 and OKI6295 samples on the ADPCM board, ADSP-2105 on the DCS boards).
#include "support/synthetic_game.h"

#include "board/dcs.h"
#include "board/vizudide_video.h"
#include "support/adpcm_program.h"
#include "support/adsp_encoder.h"
#include "support/dcs_rom.h"
#include "support/tms34010_asm.h"
#include "vudi/cpu/tms34010/tms34010.h"
#include "vudi/sound/okiadpcm.h"

#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

namespace {

using namespace synthetic_game;
using dv = vizudide_video_device;

// ---------------------------------------------------------------------------------------------------
// Image sizes, as the ROM image assembly builds them

constexpr std::size_t PROGRAM_BYTES = 0x100000;
constexpr std::size_t TUNIT_GFX_BYTES = 0xC00000;
constexpr std::size_t WUNIT_GFX_BYTES = 0x2000000;
constexpr std::size_t SND_U3_BYTES = 0x40000;
constexpr std::size_t OKI_ROM_BYTES = 0x80000;
constexpr std::size_t DCS_ROM_WORDS = 0x100000; // one sound ROM, a byte in each word

// ---------------------------------------------------------------------------------------------------
// The two boards as the main program sees them

enum class sound_board
{
	adpcm,	   // T-Unit, ADPCM board behind the command latch and the fake status
	dcs_tunit, // T-Unit, DCS board behind the same latch, status shifted right by 4
	dcs_wunit, // Rero Dava, DCS board with its own data port, reset through I/O word 1
};

struct board_desc
{
	std::string_view game;
	sound_board sound;
	// video timing registers, in pixel clocks
	u16 hesync, heblnk, hsblnk, htotal;
	// bit addresses
	offs_t palette;
	offs_t inputs[3]; // the player word, the extra buttons, the cabinet buttons
	offs_t switches;
	// the graphics ROM: where each lane group starts, and whether the blitter needs the T-Unit's
	// offset fold to reach past 4 MiB
	std::vector<std::size_t> groups;
	std::size_t lane_length;
	bool fold_offsets;
};

constexpr offs_t ROM_BASE = 0xFF800000;
constexpr offs_t RAM_BASE = 0x01000000;
constexpr offs_t RAM_END = 0x01400000;
constexpr offs_t CMOS_BASE = 0x01400000;
constexpr offs_t CMOS_ENABLE = 0x01480000; // the Rero Dava's write enable; the T-Unit ignores writes there
constexpr offs_t DMA_BASE = 0x01A80000;
constexpr offs_t VIDEO_CONTROL = 0x01B00000;
constexpr offs_t IO_BASE = 0xC0000000;

// T-Unit sound latch
constexpr offs_t TUNIT_SOUND_COMMAND = 0x01D01030;
constexpr offs_t TUNIT_SOUND_STATUS = 0x01D00000;
// Rero Dava DCS port and I/O block
constexpr offs_t WUNIT_DCS_DATA = 0x01680000;
constexpr offs_t WUNIT_IO = 0x01800000;

constexpr offs_t io(int reg) { return IO_BASE + offs_t(reg) * 16; }
constexpr offs_t dma(int reg) { return DMA_BASE + offs_t(reg) * 16; }
constexpr offs_t cmos(unsigned word) { return CMOS_BASE + offs_t(word) * 16; }

// Vertical timing is the same on both boards: 289 lines, 254 visible from line 20.
constexpr u16 VESYNC = 3, VEBLNK = 20, VSBLNK = 274, VTOTAL = 288;
// The line at which each frame's work starts: late enough that the inputs for a frame are read well
// inside that frame's run_frame, early enough that drawing ends before the page flip at VSBLNK.
constexpr u16 WORK_LINE = 140;
constexpr int PAGE_ROWS = 256; // the second page of video RAM starts at row 256

// Palette words (xRGB 5-5-5) for the pens the program uses.
constexpr std::pair<u16, u16> PALETTE[] = {
	{0x0000, 0x0000},
	{BACKGROUND_PEN, 0x0010},
	{PLAYER_PEN[0], 0x7FE0},
	{PLAYER_PEN[1], 0x03FF},
	{BOUNCER_PEN[0], 0x7C00},
	{BOUNCER_PEN[1], 0x03E0},
	{BOUNCER_PEN[2], 0x7C1F},
};

struct bouncer
{
	point start, velocity;
};
constexpr bouncer BOUNCER[BOUNCERS] = {{{20, 30}, {3, 2}}, {{300, 200}, {-2, -3}}, {{180, 10}, {1, 4}}};

// ---------------------------------------------------------------------------------------------------
// Helpers

// Writes text into a byte image every stride bytes from first, for telling ROM files apart.
template <typename T> void tag(std::vector<T> &image, std::size_t first, std::size_t stride, std::string_view text)
{
	for (std::size_t i = 0; i < text.size(); i++)
		image[first + i * stride] = T(u8(text[i]));
}

// A sine computed with additions and multiplications only, so that every IEEE platform rounds it
// the same way and the ROM images never depend on the host's maths library.
double portable_sin(double x)
{
	constexpr double PI = 3.14159265358979323846;
	while (x > PI)
		x -= 2 * PI;
	while (x < -PI)
		x += 2 * PI;
	const double x2 = x * x;
	double term = x, sum = x;
	for (int n = 1; n < 12; n++)
	{
		term *= -x2 / double((2 * n) * (2 * n + 1));
		sum += term;
	}
	return sum;
}

int round_to_int(double v) { return int(v < 0 ? v - 0.5 : v + 0.5); }

// ---------------------------------------------------------------------------------------------------
// A TMS34010 program with labels: absolute jumps and calls are patched once every label is known.

class tms_code
{
public:
	using words = tms34010_asm::words;
	using cc = tms34010_asm::cc;

	explicit tms_code(offs_t origin) : m_origin(origin) {}

	tms_code &operator<<(const words &w)
	{
		m_words.insert(m_words.end(), w.begin(), w.end());
		return *this;
	}

	offs_t here() const { return m_origin + offs_t(m_words.size()) * 16; }
	void label(const std::string &name)
	{
		if (!m_labels.emplace(name, here()).second)
			throw std::logic_error("label defined twice: " + name);
	}

	void ja(cc condition, const std::string &target) { emit_long(tms34010_asm::ja(condition, 0), target); }
	void calla(const std::string &target) { emit_long(tms34010_asm::calla(0), target); }
	// DSJ to a label behind it.
	void dsj(tms34010_asm::reg r, const std::string &target)
	{
		const offs_t to = m_labels.at(target);
		const offs_t after = here() + 32;
		*this << tms34010_asm::dsj(r, s16((s32(to) - s32(after)) / 16));
	}

	// The program words with every reference resolved.
	std::vector<u16> link() const
	{
		std::vector<u16> out = m_words;
		for (const auto &[at, name] : m_fixups)
		{
			const auto it = m_labels.find(name);
			if (it == m_labels.end())
				throw std::logic_error("undefined label: " + name);
			out[at] = u16(it->second);
			out[at + 1] = u16(it->second >> 16);
		}
		return out;
	}
	offs_t origin() const { return m_origin; }
	offs_t address_of(const std::string &name) const { return m_labels.at(name); }

private:
	void emit_long(const words &w, const std::string &target)
	{
		m_fixups.emplace_back(m_words.size() + 1, target);
		*this << w;
	}

	offs_t m_origin;
	std::vector<u16> m_words;
	std::map<std::string, offs_t> m_labels;
	std::vector<std::pair<std::size_t, std::string>> m_fixups;
};

// ---------------------------------------------------------------------------------------------------
// The main program

// Main RAM variables, 32 bits each (field 1).
enum variable : unsigned
{
	V_PAGE,	  // first row of the page being drawn (the one not on screen)
	V_FRAMES, // frames since boot
	V_PREV,	  // the player word of the previous frame
	V_PX, V_PY = V_PX + 2,
	V_BX = V_PY + 2, V_BY = V_BX + BOUNCERS, V_BDX = V_BY + BOUNCERS, V_BDY = V_BDX + BOUNCERS,
	VARIABLES = V_BDY + BOUNCERS
};
constexpr offs_t var(unsigned v) { return RAM_BASE + offs_t(v) * 32; }

std::vector<u16> main_program(const board_desc &b)
{
	using namespace tms34010_asm;
	using cpu = tms34010_device;
	tms_code p(ROM_BASE);
	int unique = 0;
	const auto local = [&unique](const char *name) { return std::string(name) + std::to_string(unique++); };

	// Stores a constant into a 16-bit location.
	const auto poke = [&p](offs_t address, u32 value) { p << movi_l(value, A0) << move(A0, absolute{address}); };
	// A CMOS word from register r: each write needs its own enable on the Rero Dava.
	const auto cmos_store = [&p](reg r, unsigned word) { p << move(r, absolute{CMOS_ENABLE}) << move(r, absolute{cmos(word)}); };

	// --- reset: fields, stack, raster
	p.label("reset");
	p << dint() << setf(16, 0, 0) << setf(32, 0, 1) << movi_l(RAM_END, SP);
	const std::pair<int, u16> timing[] = {
		{cpu::REG_HESYNC, b.hesync}, {cpu::REG_HEBLNK, b.heblnk}, {cpu::REG_HSBLNK, b.hsblnk}, {cpu::REG_HTOTAL, b.htotal},
		{cpu::REG_VESYNC, VESYNC}, {cpu::REG_VEBLNK, VEBLNK}, {cpu::REG_VSBLNK, VSBLNK}, {cpu::REG_VTOTAL, VTOTAL},
		{cpu::REG_DPYINT, VSBLNK}, {cpu::REG_DPYTAP, 0}, {cpu::REG_INTENB, 0},
		// Page 0 on screen; the display address counts down, so the row address is inverted.
		{cpu::REG_DPYSTRT, 0xFFFC},
		// Video on, non-interlaced, the processor's own timing, one row per line.
		{cpu::REG_DPYCTL, 0xE010},
	};
	for (const auto &[r, value] : timing)
		poke(io(r), value);

	// --- palette
	for (const auto &[pen, word] : PALETTE)
		poke(b.palette + offs_t(pen) * 16, word);

	// --- video control register and blitter: no skips, no scaling, full-width clips
	poke(VIDEO_CONTROL, 0);
	poke(dma(dv::DMA_CONFIG), 0);
	for (int r : {dv::DMA_LRSKIP, dv::DMA_SCALE_X, dv::DMA_SCALE_Y})
		poke(dma(r), 0);
	poke(dma(12), 0);							  // left clip (register bank 0)
	poke(dma(13), PICTURE_WIDTH - 1);			  // right clip

	// --- sound board reset: held, then released
	switch (b.sound)
	{
	case sound_board::adpcm:
	case sound_board::dcs_tunit:
		poke(TUNIT_SOUND_COMMAND, 0x0000); // bit 8 clear holds the board in reset
		poke(TUNIT_SOUND_COMMAND, 0x0100);
		break;
	case sound_board::dcs_wunit:
		poke(WUNIT_IO + 0x10, 0x0010); // I/O word 1 bit 4 holds the board in reset
		poke(WUNIT_IO + 0x10, 0x0000);
		break;
	}

	// --- game state
	const auto set_var = [&p](unsigned v, s32 value) { p << movi_l(u32(value), A0) << move(A0, absolute{var(v)}, 1); };
	set_var(V_PAGE, PAGE_ROWS);
	set_var(V_FRAMES, 0);
	set_var(V_PREV, 0xFFFF);
	for (int pl = 0; pl < 2; pl++)
	{
		set_var(V_PX + pl, PLAYER_START[pl].x);
		set_var(V_PY + pl, PLAYER_START[pl].y);
	}
	for (int k = 0; k < BOUNCERS; k++)
	{
		set_var(V_BX + k, BOUNCER[k].start.x);
		set_var(V_BY + k, BOUNCER[k].start.y);
		set_var(V_BDX + k, BOUNCER[k].velocity.x);
		set_var(V_BDY + k, BOUNCER[k].velocity.y);
	}

	// --- frame loop: wait for the work line of the next frame
	p.label("frame");
	p.label("leave_line");
	p << move(absolute{io(cpu::REG_VCOUNT)}, A0) << cmpi_w(WORK_LINE, A0);
	p.ja(cc::EQ, "leave_line");
	p.label("wait_line");
	p << move(absolute{io(cpu::REG_VCOUNT)}, A0) << cmpi_w(WORK_LINE, A0);
	p.ja(cc::NE, "wait_line");

	// --- counters: frames since boot in RAM, frames run in CMOS
	p << move(absolute{var(V_FRAMES)}, A0, 1) << inc(A0) << move(A0, absolute{var(V_FRAMES)}, 1);
	p << move(absolute{cmos(CMOS_FRAME_WORD)}, A0) << inc(A0);
	cmos_store(A0, CMOS_FRAME_WORD);

	// --- the switch word and the input words as the program reads them
	p << move(absolute{b.switches}, A0);
	cmos_store(A0, CMOS_SWITCH_WORD);
	for (int i = 0; i < 3; i++)
	{
		p << move(absolute{b.inputs[i]}, A0);
		cmos_store(A0, CMOS_INPUT_WORD[i]);
	}

	// --- players: A8 this frame's player word, A9 the previous one (a clear bit is pressed)
	p << move(absolute{b.inputs[0]}, A8) << move(absolute{var(V_PREV)}, A9, 1) << move(A8, absolute{var(V_PREV)}, 1);
	// Clamps register r to 0..limit.
	const auto clamp = [&](reg r, int limit) {
		const std::string low = local("low"), high = local("high");
		p << cmpi_w(0, r);
		p.ja(cc::GE, low);
		p << clr(r);
		p.label(low);
		p << cmpi_w(u16(limit), r);
		p.ja(cc::LE, high);
		p << movi_w(u16(limit), r);
		p.label(high);
	};
	// Adds or subtracts the speed when joystick bit n is pressed.
	const auto steer = [&](int bit, reg r, bool add) {
		const std::string skip = local("released");
		p << btst_k(bit, A8);
		p.ja(cc::NE, skip);
		p << (add ? addk(PLAYER_SPEED, r) : subk(PLAYER_SPEED, r));
		p.label(skip);
	};
	for (int pl = 0; pl < 2; pl++)
	{
		const int shift = 8 * pl;
		p << move(absolute{var(V_PX + pl)}, A1, 1) << move(absolute{var(V_PY + pl)}, A2, 1);
		steer(shift + 0, A2, false); // up
		steer(shift + 1, A2, true);	 // down
		steer(shift + 2, A1, false); // left
		steer(shift + 3, A1, true);	 // right
		clamp(A1, PLAYER_MAX.x);
		clamp(A2, PLAYER_MAX.y);
		p << move(A1, absolute{var(V_PX + pl)}, 1) << move(A2, absolute{var(V_PY + pl)}, 1);

		// High punch pressed now and released in the previous frame raises the score.
		const std::string no_score = local("no_score");
		p << btst_k(shift + 4, A8);
		p.ja(cc::NE, no_score);
		p << btst_k(shift + 4, A9);
		p.ja(cc::EQ, no_score);
		p << move(absolute{cmos(CMOS_SCORE_WORD[pl])}, A0) << inc(A0);
		cmos_store(A0, CMOS_SCORE_WORD[pl]);
		p.label(no_score);
	}

	// --- bouncers: move, and turn back at the picture's edges
	const auto bounce = [&](unsigned pos, unsigned vel, int limit) {
		const std::string low = local("low"), high = local("high");
		p << move(absolute{var(pos)}, A1, 1) << move(absolute{var(vel)}, A3, 1) << add(A3, A1);
		p << cmpi_w(0, A1);
		p.ja(cc::GE, low);
		p << clr(A1) << neg(A3);
		p.label(low);
		p << cmpi_w(u16(limit), A1);
		p.ja(cc::LE, high);
		p << movi_w(u16(limit), A1) << neg(A3);
		p.label(high);
		p << move(A1, absolute{var(pos)}, 1) << move(A3, absolute{var(vel)}, 1);
	};
	for (unsigned k = 0; k < BOUNCERS; k++)
	{
		bounce(V_BX + k, V_BDX + k, PLAYER_MAX.x);
		bounce(V_BY + k, V_BDY + k, PLAYER_MAX.y);
	}

	// --- draw the page off screen: clip to it, clear it, then the sprites, players last
	p << move(absolute{var(V_PAGE)}, A10, 1);
	poke(dma(dv::DMA_CONFIG), 0x20); // registers 12 and 13 are the top and bottom clips
	p << move(A10, absolute{dma(12)}) << move(A10, A0) << addi_w(PICTURE_HEIGHT - 1, A0) << move(A0, absolute{dma(13)});
	poke(dma(dv::DMA_CONFIG), 0);

	// The blit routine takes x in A1, y in A2, size in A3 (width) and A4 (height), pen in A5, source
	// bit offset in A7 and the command in A9; it adds the page row to y.
	constexpr u16 CMD_FILL = 0x800C;   // start; zero and non-zero pixels both take the pen
	constexpr u16 CMD_SPRITE = 0x8002; // start; 8 bits per pixel, non-zero pixels copied, zero transparent
	p << clr(A1) << clr(A2) << movi_w(PICTURE_WIDTH, A3) << movi_w(PICTURE_HEIGHT, A4) << movi_w(BACKGROUND_PEN, A5)
	  << clr(A7) << movi_w(CMD_FILL, A9);
	p.calla("blit");

	// The sprite images sit at the start of the graphics ROM's lane groups, one sprite per group in turn.
	const auto image_bits = [&b](int sprite) {
		const std::size_t byte = b.groups[std::size_t(sprite) % b.groups.size()];
		u32 bits = u32(byte * 8);
		if (b.fold_offsets && bits >= 0x2000000)
			bits += 0x2000000; // the T-Unit blitter folds source offsets from 4 MiB
		return bits;
	};
	const auto sprite = [&](unsigned xvar, unsigned yvar, u16 pen, int index) {
		p << move(absolute{var(xvar)}, A1, 1) << move(absolute{var(yvar)}, A2, 1) << movi_w(SPRITE_SIZE, A3)
		  << movi_w(SPRITE_SIZE, A4) << movi_w(u16(pen & 0xFF00), A5) << movi_l(image_bits(index), A7)
		  << movi_w(CMD_SPRITE, A9);
		p.calla("blit");
	};
	for (unsigned k = 0; k < BOUNCERS; k++)
		sprite(V_BX + k, V_BY + k, BOUNCER_PEN[k], 2 + int(k));
	for (unsigned pl = 0; pl < 2; pl++)
		sprite(V_PX + pl, V_PY + pl, PLAYER_PEN[pl], int(pl));

	// --- show the new page from the next frame on; draw into the other one next time
	p << move(A10, A0) << sll_k(4, A0) << xori(0xFFFC, A0) << move(A0, absolute{io(cpu::REG_DPYSTRT)});
	p << xori(PAGE_ROWS, A10) << move(A10, absolute{var(V_PAGE)}, 1);

	// --- the sound command, once, on the second frame
	p << move(absolute{var(V_FRAMES)}, A0, 1) << cmpi_w(2, A0);
	p.ja(cc::NE, "frame");
	p.calla("sound");
	p.ja(cc::UC, "frame");

	// --- blit: waits for the blitter to finish the previous one, then starts this one
	p.label("blit");
	p.label("blit_busy");
	p << move(absolute{dma(dv::DMA_COMMAND)}, A0) << btst_k(15, A0);
	p.ja(cc::NE, "blit_busy");
	p << move(A7, absolute{dma(dv::DMA_OFFSETLO)}) << move(A7, A0) << srl_k(16, A0)
	  << move(A0, absolute{dma(dv::DMA_OFFSETHI)});
	p << add(A10, A2);
	p << move(A1, absolute{dma(dv::DMA_XSTART)}) << move(A2, absolute{dma(dv::DMA_YSTART)})
	  << move(A3, absolute{dma(dv::DMA_WIDTH)}) << move(A4, absolute{dma(dv::DMA_HEIGHT)})
	  << move(A5, absolute{dma(dv::DMA_PALETTE)}) << move(A5, absolute{dma(dv::DMA_COLOR)})
	  << move(A9, absolute{dma(dv::DMA_COMMAND)});
	p << rets();

	// --- sound: one command, then a bounded wait until the board has taken it
	p.label("sound");
	offs_t status = 0;
	int taken_bit = 0;
	switch (b.sound)
	{
	case sound_board::adpcm:
	case sound_board::dcs_tunit:
		// Bit 8 keeps the board running; bit 7 of the status is "ready" on the ADPCM board's
		// countdown and "command taken" on the DCS board.
		poke(TUNIT_SOUND_COMMAND, 0x0100 | SOUND_COMMAND);
		status = TUNIT_SOUND_STATUS;
		taken_bit = 7;
		break;
	case sound_board::dcs_wunit:
		poke(WUNIT_DCS_DATA, SOUND_COMMAND);
		status = WUNIT_IO + 0x40;
		taken_bit = 11;
		break;
	}
	p << movi_w(20000, A1);
	p.label("sound_wait");
	p << move(absolute{status}, A0) << btst_k(taken_bit, A0);
	p.ja(cc::NE, "sound_done");
	p.dsj(A1, "sound_wait");
	p.label("sound_done");
	p << rets();

	// --- any other trap: stop here, so that the frame counter stops
	p.label("fault");
	p.ja(cc::UC, "fault");

	// --- the game's name, so that every game's program differs
	std::vector<u16> code = p.link();
	const std::string name = "synthetic " + std::string(b.game);
	for (std::size_t i = 0; i < name.size(); i += 2)
		code.push_back(u16(u8(name[i]) | (i + 1 < name.size() ? u8(name[i + 1]) << 8 : 0)));

	// The whole program image as words: code from the bottom, the trap vectors at the top.
	std::vector<u16> image(PROGRAM_BYTES / 2, 0xFFFF);
	if (code.size() > image.size() - 64)
		throw std::logic_error("synthetic program too large");
	std::copy(code.begin(), code.end(), image.begin());
	const offs_t fault = p.address_of("fault");
	for (int t = 0; t < 32; t++)
	{
		const offs_t target = t == 0 ? p.address_of("reset") : fault;
		const std::size_t at = image.size() - 2 - 2 * std::size_t(t); // vector t at 0xFFFFFFE0 - 32 t
		image[at] = u16(target);
		image[at + 1] = u16(target >> 16);
	}
	return image;
}

std::vector<u8> program_bytes(const std::vector<u16> &words)
{
	std::vector<u8> bytes(words.size() * 2);
	for (std::size_t i = 0; i < words.size(); i++)
	{
		bytes[2 * i] = u8(words[i]);
		bytes[2 * i + 1] = u8(words[i] >> 8);
	}
	return bytes;
}

// ---------------------------------------------------------------------------------------------------
// The graphics ROM

// The solid sprite image at the start of every lane group, and each lane ROM's name near its end.
std::vector<u8> graphics(const board_desc &b, std::size_t size)
{
	std::vector<u8> gfx(size, 0);
	for (std::size_t g = 0; g < b.groups.size(); g++)
	{
		std::fill_n(gfx.begin() + std::ptrdiff_t(b.groups[g]), SPRITE_SIZE * SPRITE_SIZE, u8(1));
		for (std::size_t lane = 0; lane < 4; lane++)
			tag(gfx, b.groups[g] + 4 * (b.lane_length - 32) + lane, 4,
				"synthetic " + std::string(b.game) + " gfx " + std::to_string(g) + "." + std::to_string(lane));
	}
	return gfx;
}

// ---------------------------------------------------------------------------------------------------
// The ADPCM board: M6809 program, YM2151 tone, OKI6295 sample

// Labels and 8-bit branches on top of the board tests' little M6809 encoder.
class m6809_code : public adpcm_program::m6809_program
{
public:
	using m6809_program::m6809_program;

	void label(const std::string &name) { m_labels[name] = here(); }
	void branch(u8 opcode, const std::string &target)
	{
		emit({opcode, 0});
		m_fixups.emplace_back(bytes.size() - 1, target);
	}
	void link()
	{
		for (const auto &[at, name] : m_fixups)
		{
			const int displacement = int(m_labels.at(name)) - int(origin + at + 1);
			if (displacement < -128 || displacement > 127)
				throw std::logic_error("branch out of range: " + name);
			bytes[at] = u8(displacement);
		}
	}
	u16 address_of(const std::string &name) const { return m_labels.at(name); }

private:
	std::map<std::string, u16> m_labels;
	std::vector<std::pair<std::size_t, std::string>> m_fixups;
};

constexpr u16 TONE_FLAG = 0x0000; // RAM: set once the tone command came
constexpr u8 OKI_PHRASE = 1;
constexpr u32 OKI_SAMPLE_START = 0x400;
constexpr int OKI_SAMPLES = 8 * 15000; // whole periods, about 16 s between restarts

std::vector<u8> adpcm_program_rom(std::string_view game)
{
	enum : u8
	{
		BRA = 0x20, BNE = 0x26, BEQ = 0x27,
	};
	m6809_code c(adpcm_program::CODE);
	// --- reset: stack, no tone yet, sample bank 7 (the second sample ROM), interrupts on
	c.label("reset");
	c.lds(0x2000).lda(0).sta_ext(TONE_FLAG).lda(7).sta_ext(0x3400).andcc(0xEF);
	// --- main loop: once the tone runs, start the sample again whenever voice 1 has finished
	c.label("main");
	c.lda_ext(TONE_FLAG);
	c.branch(BEQ, "delay");
	c.lda_ext(0x2C00).emit({0x84, 0x01}); // ANDA #1: voice 1 playing
	c.branch(BNE, "delay");
	c.lda(0x80 | OKI_PHRASE).sta_ext(0x2C00).lda(0x10).sta_ext(0x2C00); // phrase on voice 1, full volume
	// About 1.6 ms between looks at the voices, so the loop does not drive the sound chip's updates.
	c.label("delay");
	c.emit({0x8E, 0x01, 0x90}); // LDX #400
	c.label("delay_loop");
	c.emit({0x30, 0x1F}); // LEAX -1,X
	c.branch(BNE, "delay_loop");
	c.branch(BRA, "main");

	// --- command interrupt: command 1 starts a sine on channel 0 (one operator, algorithm 7)
	c.label("irq");
	c.lda_ext(0x3000).emit({0x81, SOUND_COMMAND}); // read the latch (clears the IRQ); CMPA
	c.branch(BEQ, "tone");
	c.label("irq_done");
	c.rti();
	c.label("tone");
	c.ym(0x20, 0xC7);						   // both outputs, no feedback, algorithm 7
	c.ym(0x28, 0x4A).ym(0x30, 0x00);		   // key code: octave 4, note A; no fraction
	c.ym(0x38, 0x00);						   // no modulation
	c.ym(0x40, 0x01).ym(0x60, 0x00);		   // M1: multiple 1, full level
	c.ym(0x80, 0x1F).ym(0xA0, 0x00).ym(0xC0, 0x00).ym(0xE0, 0x0F); // instant attack, held at the top
	for (u8 slot : {0x08, 0x10, 0x18})
		c.ym(u8(0x60 + slot), 0x7F); // the other operators silent
	c.ym(0x08, 0x08);				  // key on M1 of channel 0
	c.lda(1).sta_ext(TONE_FLAG);
	c.rti();
	c.link();

	adpcm_program::program_rom rom;
	rom.place(c);
	rom.vector(0xFFFE, c.address_of("reset"));
	rom.vector(0xFFF8, c.address_of("irq"));
	for (u16 v : {0xFFF6, 0xFFFA, 0xFFFC, 0xFFF2, 0xFFF4})
		rom.vector(v, c.address_of("irq_done")); // FIRQ, SWI, NMI, SWI3, SWI2: return at once
	tag(rom.image, 0x100, 1, "synthetic " + std::string(game) + " u3");
	return rom.image;
}

// 4-bit ADPCM of the target signal: each nibble is the one whose decoded value comes closest.
std::vector<u8> oki_encode(const std::vector<int> &signal)
{
	std::vector<u8> out((signal.size() + 1) / 2, 0);
	oki_adpcm_state state;
	for (std::size_t i = 0; i < signal.size(); i++)
	{
		u8 best = 0;
		int best_error = 1 << 30;
		for (u8 n = 0; n < 16; n++)
		{
			oki_adpcm_state trial = state;
			const int error = std::abs(trial.clock(n) - signal[i]);
			if (error < best_error)
			{
				best_error = error;
				best = n;
			}
		}
		state.clock(best);
		out[i / 2] |= u8((i & 1) ? best : best << 4); // high nibble first
	}
	return out;
}

// The second sample ROM: the phrase table and a sine of 8 samples per period.
std::vector<u8> oki_rom_u13(std::string_view game)
{
	std::vector<u8> rom(OKI_ROM_BYTES, 0xFF);
	constexpr int SINE8[8] = {0, 707, 1000, 707, 0, -707, -1000, -707};
	std::vector<int> signal(OKI_SAMPLES);
	for (int i = 0; i < OKI_SAMPLES; i++)
		signal[std::size_t(i)] = SINE8[i % 8];
	const std::vector<u8> data = oki_encode(signal);
	std::copy(data.begin(), data.end(), rom.begin() + OKI_SAMPLE_START);

	std::fill_n(rom.begin(), 8 * 2, u8(0)); // phrase 0 unused; phrase 1:
	const u32 end = OKI_SAMPLE_START + u32(data.size()) - 1;
	const u8 entry[6] = {u8(OKI_SAMPLE_START >> 16), u8(OKI_SAMPLE_START >> 8), u8(OKI_SAMPLE_START), u8(end >> 16), u8(end >> 8), u8(end)};
	std::copy(std::begin(entry), std::end(entry), rom.begin() + 8 * OKI_PHRASE);
	tag(rom, OKI_ROM_BYTES - 32, 1, "synthetic " + std::string(game) + " u13");
	return rom;
}

// The first sample ROM is not played (the program selects bank 7); it holds only its name.
std::vector<u8> oki_rom_u12(std::string_view game)
{
	std::vector<u8> rom(OKI_ROM_BYTES, 0xFF);
	tag(rom, OKI_ROM_BYTES - 32, 1, "synthetic " + std::string(game) + " u12");
	return rom;
}

// ---------------------------------------------------------------------------------------------------
// The DCS board: an ADSP-2105 boot program that plays a sine through the autobuffer

constexpr int DCS_BUFFER = 250; // 8 periods of 1000 Hz at 31250 Hz
constexpr u32 DCS_BUFFER_AT = 0x3800; // internal data RAM, the same on both variants

std::vector<u16> dcs_rom_image(std::string_view game, int roms)
{
	using namespace adsp_asm;
	constexpr u32 CTRL = 0x3FE0, LATCH = 0x3400;
	constexpr u32 START = 0x20, IRQ2 = 0x40, TABLE = 0x100;

	dcs_rom::program p;
	p << jump(START);
	p.at(0x04) << jump(IRQ2);
	p.at(0x10) << rti(); // IRQ1 (the buffer has wrapped): nothing to refill
	p.at(0x18) << rti(); // timer

	// --- start: wait for commands
	p.at(START);
	p << load(IMASK, 0x20); // IRQ2 only
	const u32 loop = p.here();
	p << idle() << jump(loop);

	// --- command interrupt: command 1 copies the sine into the buffer and starts the output
	p.at(IRQ2);
	p << read_dm(R(AX0), LATCH) << load16(AY0, SOUND_COMMAND) << op(alu(ALU_X_MINUS_Y, X_AX0, Y_AY0));
	p << rti(NE);
	p << load(I(4), TABLE) << load(M(4), 1) << load(L(4), 0);
	p << load(L(0), 0) << load(I(0), DCS_BUFFER_AT) << load(M(0), 1);
	const u32 copy_end = p.here() + 3; // the loop's last instruction
	p << load(CNTR, DCS_BUFFER) << do_until(copy_end, CE);
	p << op_pm_read(compute{0}, AX0, 4, 4); // table word bits 23-8
	p << op_dm_write(compute{0}, AX0, 0, 0);
	// The autobuffer walks I0 by M0 through the circular buffer of length L0.
	p << load(L(0), DCS_BUFFER) << load(I(0), DCS_BUFFER_AT);
	p << load16(AX0, 0x0002) << write_dm(CTRL + dcs_audio::S1_AUTOBUF_REG, R(AX0)); // transmit autobuffer, I0, M0
	p << load16(AX0, 0x0800) << write_dm(CTRL + dcs_audio::SYSCONTROL_REG, R(AX0)); // serial port 1 on
	p << move(TX1, R(AX0));
	p << rti();

	// --- the sine table in program memory, one sample in bits 23-8 of each word
	p.at(TABLE);
	constexpr double PI = 3.14159265358979323846;
	for (int i = 0; i < DCS_BUFFER; i++)
	{
		const int s = round_to_int(1024.0 * portable_sin(2 * PI * DCS_TONE_HZ * i / 31250.0));
		p << (u32(u16(s16(s))) << 8);
	}

	std::vector<u16> image(std::size_t(roms) * DCS_ROM_WORDS, 0x00FF);
	const std::vector<u16> boot = dcs_rom::boot_bank(p.words);
	std::copy(boot.begin(), boot.end(), image.begin());
	for (int r = 0; r < roms; r++)
		tag(image, std::size_t(r + 1) * DCS_ROM_WORDS - 32, 1, "synthetic " + std::string(game) + " dcs " + std::to_string(r));
	return image;
}

// ---------------------------------------------------------------------------------------------------
// The boards

board_desc tunit_board(tunit_game game)
{
	const bool zv = game == tunit_game::zv;
	// Lane groups: 2 MiB apart with the first game's 512 KiB ROMs, 4 MiB with the second's 1 MiB ones.
	const std::size_t lane = zv ? 0x80000 : 0x100000;
	return board_desc{
		zv ? "zv" : "vi2", zv ? sound_board::adpcm : sound_board::dcs_tunit,
		// Two pixels per clock: 506 pixels per line, 400 visible from column 100.
		20, 50, 250, 252,
		0x01800000, {0x01600000, 0x01600010, 0x01600020}, 0x01600030,
		{0, 4 * lane, 8 * lane}, lane,
		zv, // only the second game's board has the large graphics ROM
	};
}

board_desc wunit_board(wunit_game game)
{
	const bool zv3 = game == wunit_game::zv3;
	std::vector<std::size_t> groups = {0x0, 0x400000, 0x800000, 0xC00000, zv3 ? 0x1000000u : 0x1400000u};
	return board_desc{
		zv3 ? "zv3" : "rov3", sound_board::dcs_wunit,
		// One pixel per clock: 506 pixels per line, 400 visible from column 101.
		40, 101, 501, 505,
		0x01880000, {0x01800000, 0x01800010, 0x01800030}, 0x01800020,
		std::move(groups), 0x100000,
		false,
	};
}

} // namespace

tunit_roms synthetic_tunit_roms(tunit_game game)
{
	const board_desc b = tunit_board(game);
	tunit_roms r;
	r.program = program_bytes(main_program(b));
	r.gfx = graphics(b, TUNIT_GFX_BYTES);
	if (game == tunit_game::zv)
	{
		r.snd_u3 = adpcm_program_rom(b.game);
		r.snd_u12 = oki_rom_u12(b.game);
		r.snd_u13 = oki_rom_u13(b.game);
	}
	else
		r.dcs = dcs_rom_image(b.game, 6);
	return r;
}

wunit_roms synthetic_wunit_roms(wunit_game game)
{
	const board_desc b = wunit_board(game);
	wunit_roms r;
	r.program = program_bytes(main_program(b));
	r.gfx = graphics(b, WUNIT_GFX_BYTES);
	r.dcs = dcs_rom_image(b.game, 4);
	return r;
}
