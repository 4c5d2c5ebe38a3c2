// A slow, plainly written blitter: decodes the eighteen DMA registers and draws one command with every
// choice made at run time, reading the graphics image with a bound test on every byte.
#pragma once

#include "emu/emucore.h"

#include <vector>

struct video_reference_result
{
	bool drawn = false; // the source offset was in range and a draw ran
	u64 pixels = 0;		// the count the completion delay is based on
};

// regs are indexed like the device's registers (DMA_LRSKIP = 0 ... DMA_RIGHTCLIP = 17); the command's
// bit 15 is taken as set. vram holds 0x80000 cells.
video_reference_result video_reference_blit(const u16 *regs, bool gfx_rom_large, const std::vector<u8> &image,
											u16 *vram);
