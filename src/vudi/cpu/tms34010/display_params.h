// What the TMS34010 tells a board's scanline renderer about one scanline.
#pragma once

#include "emu/emucore.h"

// Reached as tms340x0_device::display_params; kept apart so renderers need not see the whole core.
struct tms340x0_display_params
{
	u16 vcount = 0;
	u16 veblnk = 0;
	u16 vsblnk = 0;
	u16 heblnk = 0; // first pixel of the horizontal display window
	u16 hsblnk = 0; // first pixel after the window
	u16 rowaddr = 0;
	u16 coladdr = 0;
	u8 yoffset = 0;
	u8 enabled = 0;
};
