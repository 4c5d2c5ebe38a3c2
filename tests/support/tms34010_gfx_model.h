// A slow model of the TMS34010 area graphics instructions (PIXBLT in both directions, PIXBLT B,
// FILL) that works pixel by pixel on a flat memory image, for checking the word-at-a-time
// transfers against. It keeps to the instructions' rules, not to the transfers' structure: each
// pixel is read, combined and written at its own bit address, and the cost is counted from the
// words each row touches.
#pragma once

#include "emu/emu.h"

#include <utility>
#include <vector>

namespace tms34010_gfx_model {

enum class family { pixblt, pixblt_b, fill };

// The I/O registers the instructions read.
struct io_regs
{
	u16 control = 0;
	u16 psize = 1;
	u16 convsp = 0;
	u16 convdp = 0;
};

struct machine
{
	std::vector<u16> ram;  // word n holds bit addresses 16n to 16n + 15
	u32 b[15] = {};        // B0 to B14
	u32 st = 0;
	u16 intpend = 0;
};

// What one execution did besides changing the machine.
struct outcome
{
	s64 cycles = 0;                              // the instruction's whole cost
	bool drawn = false;                          // a transfer took place
	std::vector<std::pair<u32, u32>> src_rows;   // bit spans [first, end) read as pixels
	std::vector<std::pair<u32, u32>> dst_rows;   // bit spans [first, end) drawn
};

// Runs one instruction to its end: src_linear and dst_linear give the address form (PIXBLT B and
// FILL have a linear source or none).
outcome execute(machine &m, const io_regs &io, family f, bool src_linear, bool dst_linear);

// The pixel size in bits that PSIZE selects for the area instructions.
int area_pixel_bits(u16 psize);

// A pixel operation on pixel values of the given size.
u32 pixel_result(int ppop, u32 s, u32 d, int bits);

} // namespace tms34010_gfx_model
