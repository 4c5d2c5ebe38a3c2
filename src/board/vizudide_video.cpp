// Set-up, the processor's windows onto video RAM and the graphics ROM, the control registers, the
// shift-register transfers and scan-out.
#include "vizudide_video.h"

#include <algorithm>
#include <cstring>

vizudide_video_device::vizudide_video_device(running_machine &machine, kind k) noexcept : m_machine(machine), m_kind(k)
{
}

void vizudide_video_device::start(const u8 *gfxrom, std::size_t gfxrom_size)
{
	// Zero bytes past the image stand for the unpopulated ROM space, so no fetch needs a bound test.
	m_gfx_padded = decltype(m_gfx_padded)(std::max(gfxrom_size, GFX_MIN_IMAGE) + GFX_FETCH_REACH);
	if (gfxrom_size)
		std::memcpy(m_gfx_padded.data(), gfxrom, gfxrom_size);
	m_gfxrom_size = gfxrom_size;
	m_gfxrom = m_gfx_padded.data();

	m_local_videoram = std::make_unique<u16[]>(VIDEORAM_CELLS);

	if (!m_dma_timer)
		m_dma_timer = m_machine.timer_alloc([this](s32 param) { dma_callback(param); });

	m_dma_state = dma_state{};
	m_dma_state.gfxrom = m_gfxrom;

	fill_draw_tables();
}

u16 vizudide_video_device::read_gfx_word(u64 position) const noexcept
{
	const u64 size = m_gfx_padded.size();
	const u16 lo = position < size ? m_gfx_padded[position] : 0;
	const u16 hi = position + 1 < size ? m_gfx_padded[position + 1] : 0;
	return u16(lo | (hi << 8));
}

// Word offset k carries cells 2k (low byte lane) and 2k + 1 (high byte lane).
u16 vizudide_video_device::read_lane(offs_t offset, bool pixel_lane) const noexcept
{
	const u16 *cell = &m_local_videoram[(offset & 0x3ffff) * 2];
	if (pixel_lane)
		return u16((cell[0] & 0x00ff) | (cell[1] << 8));
	return u16((cell[0] >> 8) | (cell[1] & 0xff00));
}

// A lane is written whole when any of its mask bits is set.
void vizudide_video_device::write_lane(offs_t offset, u16 data, u16 mem_mask, bool pixel_lane) noexcept
{
	u16 *cell = &m_local_videoram[(offset & 0x3ffff) * 2];
	if (pixel_lane)
	{
		// The colour bytes come from the raw palette register: low byte for the even cell, high for the odd.
		const u16 palette = m_dma_register[DMA_PALETTE];
		if (mem_mask & 0x00ff)
			cell[0] = u16(((palette & 0x00ff) << 8) | (data & 0x00ff));
		if (mem_mask & 0xff00)
			cell[1] = u16((palette & 0xff00) | (data >> 8));
	}
	else
	{
		if (mem_mask & 0x00ff)
			cell[0] = u16((cell[0] & 0x00ff) | ((data & 0x00ff) << 8));
		if (mem_mask & 0xff00)
			cell[1] = u16((cell[1] & 0x00ff) | (data & 0xff00));
	}
}

u16 vizudide_video_device::vizudide_vram_r(offs_t offset) const noexcept
{
	return read_lane(offset, m_videobank_select != 0);
}

void vizudide_video_device::vizudide_vram_w(offs_t offset, u16 data, u16 mem_mask) noexcept
{
	write_lane(offset, data, mem_mask, m_videobank_select != 0);
}

u16 vizudide_video_device::vizudide_vram_data_r(offs_t offset) const noexcept
{
	return read_lane(offset, true);
}
void vizudide_video_device::vizudide_vram_data_w(offs_t offset, u16 data, u16 mem_mask) noexcept
{
	write_lane(offset, data, mem_mask, true);
}
u16 vizudide_video_device::vizudide_vram_color_r(offs_t offset) const noexcept
{
	return read_lane(offset, false);
}
void vizudide_video_device::vizudide_vram_color_w(offs_t offset, u16 data, u16 mem_mask) noexcept
{
	write_lane(offset, data, mem_mask, false);
}

// Two 4 MiB windows chosen by offset bit 21; higher bits repeat them.
u16 vizudide_video_device::vizudide_gfxrom_r(offs_t offset) const noexcept
{
	return read_gfx_word(u64(m_gfxbank_offset[BIT(offset, 21)]) + 2 * u64(offset & 0x1fffff));
}

// The bank offset plus twice the offset can pass the end of the copy; read_gfx_word bounds it.
u16 vizudide_video_device::wunit_gfxrom_r(offs_t offset) const noexcept
{
	return read_gfx_word(u64(m_gfxbank_offset[0]) + 2 * u64(offset));
}

void vizudide_video_device::vizudide_control_w(offs_t, u16 data, u16 mem_mask) noexcept
{
	COMBINE_DATA_impl(m_vizudide_control, data, mem_mask);
	m_gfxbank_offset[0] = (BIT(m_vizudide_control, 7) && m_gfx_rom_large) ? 0x800000 : 0;
	m_videobank_select = u8(BIT(m_vizudide_control, 5));
}

void vizudide_video_device::wunit_control_w(offs_t, u16 data, u16 mem_mask) noexcept
{
	COMBINE_DATA_impl(m_vizudide_control, data, mem_mask);
	m_gfxbank_offset[0] = u32(BIT(m_vizudide_control, 8, 2)) * 0x800000;
	m_videobank_select = u8(BIT(m_vizudide_control, 11));
}

// The first cell is clamped so the 1024 cells always lie inside video RAM.
void vizudide_video_device::to_shiftreg(u32 address, u16 *shiftreg) const noexcept
{
	const u32 idx = std::min<u32>(address >> 3, VIDEORAM_CELLS - 1024);
	std::memcpy(shiftreg, &m_local_videoram[idx], 1024 * sizeof(u16));
}

void vizudide_video_device::from_shiftreg(u32 address, u16 *shiftreg) noexcept
{
	const u32 idx = std::min<u32>(address >> 3, VIDEORAM_CELLS - 1024);
	std::memcpy(&m_local_videoram[idx], shiftreg, 1024 * sizeof(u16));
}

// Columns heblnk..hsblnk - 1, clipped to the bitmap; the source column still counts from heblnk.
void vizudide_video_device::scanline_update(screen_device &, bitmap_ind16 &bitmap, int scanline,
											const tms340x0_display_params *params) const noexcept
{
	if (scanline < 0 || scanline >= bitmap.height())
		return;
	const u16 *src = &m_local_videoram[(u32(params->rowaddr) << 9) & 0x3fe00];
	u16 *dest = &bitmap.pix(scanline);
	const int end = std::min<int>(params->hsblnk, bitmap.width());
	// The column wraps within the 512-pixel row: copy the runs between wraps whole.
	unsigned col = (2u * params->coladdr) & 0x1ff;
	for (int x = params->heblnk; x < end; col = 0)
	{
		const int run = std::min<int>(end - x, int(0x200 - col));
		for (int i = 0; i < run; i++)
			dest[x + i] = src[col + unsigned(i)] & 0x7fff;
		x += run;
	}
}
