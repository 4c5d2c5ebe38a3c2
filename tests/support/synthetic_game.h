// A synthetic game for every board: complete ROM images built from hand-assembled programs, so that the
// machines, the ROM sets, the front end and online play can run a real program end to end.
//
// What the program does, on every game:
// - boots from the reset vector, programs the board's raster (506 x 289), the palette, the blitter clips,
//   and resets the sound board;
// - each frame, while the display shows one page of video RAM, clears the other page with one blit,
//   draws the sprites into it with the DMA blitter and shows it from the next frame on;
// - moves each player's sprite by that player's joystick, PLAYER_SPEED pixels per frame and direction,
//   kept inside the picture; three more sprites bounce around the picture on their own;
// - raises a player's score by one on each press (released to pressed) of that player's high punch;
// - counts frames in CMOS (16 bits, wrapping), continuing from whatever the NVRAM image held, and keeps
//   the scores there; on the Rero Dava every CMOS write is preceded by a write of the CMOS enable;
// - sends one sound command on its second frame: on the ADPCM board the 6809 program then plays a
//   steady YM2151 sine and loops an OKI6295 sine sample; on the DCS boards the ADSP-2105 program
//   plays a steady sine through the serial-port autobuffer.
//
// Coordinates are those of the machine's 400 x 254 picture (`arcade_machine::frame`), column x, row y.
#pragma once

#include "board/machine.h"

namespace synthetic_game {

// --- CMOS RAM: word indices, and the byte offset of each word's low byte in the NVRAM image.
inline constexpr unsigned CMOS_FRAME_WORD = 0x20;		 // frames run, wraps at 0x10000
inline constexpr unsigned CMOS_SCORE_WORD[2] = {0x21, 0x22}; // player 1, player 2
inline constexpr unsigned CMOS_SWITCH_WORD = 0x23; // the switch word, as the program read it last frame
// The input words as the program read them last frame: the T-Unit's three input words (player
// controls, cabinet buttons, extra buttons), the Rero Dava's I/O words 0, 1 and 3.
inline constexpr unsigned CMOS_INPUT_WORD[3] = {0x24, 0x25, 0x26};
inline constexpr std::size_t nvram_offset(unsigned word) { return std::size_t(word) * 2; }
inline constexpr std::size_t NVRAM_FRAME_OFFSET = nvram_offset(CMOS_FRAME_WORD);
inline constexpr std::size_t NVRAM_SCORE_OFFSET[2] = {nvram_offset(CMOS_SCORE_WORD[0]), nvram_offset(CMOS_SCORE_WORD[1])};

// A 16-bit CMOS word out of an NVRAM image (low byte first).
inline u16 nvram_word(const std::vector<u8> &image, unsigned word)
{
	const std::size_t at = nvram_offset(word);
	return at + 1 < image.size() ? u16(image[at] | (image[at + 1] << 8)) : 0;
}

// --- Picture.
inline constexpr int PICTURE_WIDTH = 400;
inline constexpr int PICTURE_HEIGHT = 254;
inline constexpr int SPRITE_SIZE = 16; // every sprite is a solid square of this many pixels

struct point
{
	int x, y;
	bool operator==(const point &) const = default;
};

// Top-left corner of each player's sprite after reset.
inline constexpr point PLAYER_START[2] = {{96, 119}, {288, 119}};
// Pixels per frame in each pressed joystick direction; opposite directions cancel.
inline constexpr int PLAYER_SPEED = 2;
// A player's sprite stays inside the picture: 0 <= x <= PLAYER_MAX.x, 0 <= y <= PLAYER_MAX.y.
inline constexpr point PLAYER_MAX = {PICTURE_WIDTH - SPRITE_SIZE, PICTURE_HEIGHT - SPRITE_SIZE};
// The number of frames between the frame whose inputs moved a sprite and the picture showing it:
// inputs set before run_frame number n show in the picture that run_frame number n + INPUT_LAG returns.
inline constexpr int INPUT_LAG = 1;

inline constexpr int BOUNCERS = 3; // sprites that move by themselves

// Colours as `arcade_machine::frame` shows them (0xAARRGGBB).
inline constexpr u32 BACKGROUND_ARGB = 0xFF000084; // dark blue
inline constexpr u32 PLAYER_ARGB[2] = {0xFFFFFF00, 0xFF00FFFF}; // yellow, cyan
inline constexpr u32 BOUNCER_ARGB[BOUNCERS] = {0xFFFF0000, 0xFF00FF00, 0xFFFF00FF}; // red, green, magenta

// The same colours as pen indices (palette RAM entries) and their xRGB 5-5-5 palette words.
inline constexpr u16 BACKGROUND_PEN = 0x0001;
inline constexpr u16 PLAYER_PEN[2] = {0x0101, 0x0201};
inline constexpr u16 BOUNCER_PEN[BOUNCERS] = {0x0301, 0x0401, 0x0501};

// --- Controls: a player's high punch (`cabinet_inputs::player::hp`) raises that player's score.

// --- Sound: the command the main program sends, and the frequencies of the tones, in Hz.
inline constexpr u8 SOUND_COMMAND = 0x01;
inline constexpr double ZV_FM_TONE_HZ = 440.0;					 // YM2151 key code 0x4A (A4)
inline constexpr double ZV_OKI_TONE_HZ = 1'000'000.0 / 132 / 8; // OKI6295 sample, 8 samples per period
inline constexpr double DCS_TONE_HZ = 1000.0;					 // autobuffer, 31250 Hz, 31.25 samples per period

} // namespace synthetic_game

// The ROM images of the synthetic game for a T-Unit or Rero Dava game, with the sizes and layouts that
// the ROM image assembly produces (the images a `tunit_machine` or `wunit_machine` is built from).
// The same game always gives the same images.
tunit_roms synthetic_tunit_roms(tunit_game game);
wunit_roms synthetic_wunit_roms(wunit_game game);
