// A started video device on its own scheduler, with its interrupt line recorded, and the register
// programming of one blit in readable form.
#pragma once

#include "board/vizudide_video.h"

#include <utility>
#include <vector>

struct video_irq_event
{
	int state;
	attotime when;
	friend bool operator==(const video_irq_event &, const video_irq_event &) = default;
};

class video_rig
{
public:
	explicit video_rig(const std::vector<u8> &rom, bool large = false,
					   vizudide_video_device::kind k = vizudide_video_device::tunit)
		: video(machine, k)
	{
		video.set_gfx_rom_large(large);
		video.start(rom.data(), rom.size());
		video.dma_irq_cb = [this](int state) { irq.push_back({state, machine.time()}); };
	}

	u16 cell(int row, int col) const { return video.videoram()[(row << 9) + col]; }

	running_machine machine;
	vizudide_video_device video;
	std::vector<video_irq_event> irq;
};

// One blit's registers as the program would write them; the defaults are open clips, no skips, steps 1:1.
struct video_blit
{
	using dv = vizudide_video_device;

	u16 command = 0x8000;
	u32 offset = 0;
	u16 xstart = 10, ystart = 20;
	u16 width = 0, height = 1;
	u16 palette = 0x1200, color = 0x34;
	u16 scale_x = 0, scale_y = 0;
	u16 topclip = 0, botclip = 511, leftclip = 0, rightclip = 1023;
	u16 lrskip = 0;

	// Every register but the command; the top and bottom clips go through register bank 1.
	void load(dv &video) const
	{
		video.dma_w(0, lrskip);
		video.dma_w(2, u16(offset));
		video.dma_w(3, u16(offset >> 16));
		video.dma_w(4, xstart);
		video.dma_w(5, ystart);
		video.dma_w(6, width);
		video.dma_w(7, height);
		video.dma_w(8, palette);
		video.dma_w(9, color);
		video.dma_w(10, scale_x);
		video.dma_w(11, scale_y);
		video.dma_w(15, 0x0000);
		video.dma_w(12, leftclip);
		video.dma_w(13, rightclip);
		video.dma_w(15, 0x0020);
		video.dma_w(12, topclip);
		video.dma_w(13, botclip);
		video.dma_w(15, 0x0000);
	}

	void start(dv &video) const
	{
		load(video);
		video.dma_w(1, command);
	}
};
