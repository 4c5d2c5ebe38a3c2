// DMA registers, command decode, dispatch and the completion timer.
#include "vizudide_video.h"

namespace
{

using dv = vizudide_video_device;

// Writes through offsets 12 and 13 reach the left/right clips in bank 0 and the top/bottom clips in bank 1.
constexpr u8 register_map[2][16] = {
	{dv::DMA_LRSKIP, dv::DMA_COMMAND, dv::DMA_OFFSETLO, dv::DMA_OFFSETHI, dv::DMA_XSTART, dv::DMA_YSTART, dv::DMA_WIDTH,
	 dv::DMA_HEIGHT, dv::DMA_PALETTE, dv::DMA_COLOR, dv::DMA_SCALE_X, dv::DMA_SCALE_Y, dv::DMA_LEFTCLIP,
	 dv::DMA_RIGHTCLIP, dv::DMA_UNKNOWN_E, dv::DMA_CONFIG},
	{dv::DMA_LRSKIP, dv::DMA_COMMAND, dv::DMA_OFFSETLO, dv::DMA_OFFSETHI, dv::DMA_XSTART, dv::DMA_YSTART, dv::DMA_WIDTH,
	 dv::DMA_HEIGHT, dv::DMA_PALETTE, dv::DMA_COLOR, dv::DMA_SCALE_X, dv::DMA_SCALE_Y, dv::DMA_TOPCLIP, dv::DMA_BOTCLIP,
	 dv::DMA_UNKNOWN_E, dv::DMA_CONFIG},
};

constexpr u64 NS_PER_COUNTED_PIXEL = 41;

// Exact for any count: 41 ns times up to about 6.9e10 scaled pixels is far inside 64 bits.
attotime completion_delay(u64 pixels) noexcept
{
	const u64 ns = NS_PER_COUNTED_PIXEL * pixels;
	return attotime(s32(ns / 1'000'000'000ULL), attoseconds_t(ns % 1'000'000'000ULL) * ATTOSECONDS_PER_NANOSECOND);
}

} // namespace

// Offset 0 reads the command; the skip and left/right clip registers cannot be read back.
u16 vizudide_video_device::dma_r(offs_t offset) const noexcept
{
	const unsigned reg = offset & 0xf;
	return m_dma_register[reg == 0 ? unsigned(DMA_COMMAND) : reg];
}

// Only offset bits 3-0 count, so both boards' offset forms reach the same register.
void vizudide_video_device::dma_w(offs_t offset, u16 data, u16 mem_mask)
{
	const unsigned regnum = register_map[BIT(m_dma_register[DMA_CONFIG], 5)][offset & 0xf];
	COMBINE_DATA_impl(m_dma_register[regnum], data, mem_mask);
	if (regnum != DMA_COMMAND)
		return;

	const u16 command = m_dma_register[DMA_COMMAND];
	if (dma_irq_cb)
		dma_irq_cb(CLEAR_LINE);
	if (!BIT(command, 15))
		return;

	m_dma_count++;
	decode_blit(command);

	const u32 gfxoffset = u32(m_dma_register[DMA_OFFSETLO]) | (u32(m_dma_register[DMA_OFFSETHI]) << 16);
	const std::optional<u32> offset_bits = reduce_source_offset(gfxoffset, command);
	if (!offset_bits)
	{
		m_dma_timer->adjust(attotime::zero, 0, attotime::never);
		return;
	}
	m_dma_state.offset = *offset_bits;
	const u16 lrskip = m_dma_register[DMA_LRSKIP];
	m_dma_state.startskip = BIT(command, 6) ? (lrskip & 0xff) : 0;
	m_dma_state.endskip = BIT(command, 6) ? (lrskip >> 8) : lrskip;

	const bool scale = m_dma_state.xstep != 0x100 || m_dma_state.ystep != 0x100;
	const unsigned index = ((command & 0x1f) << 3) | ((command >> 12) & 7);
	(this->*draw_table_for(BIT(command, 7), scale)[index])();

	// Clipping and skips do not shorten the blitter's time.
	const u64 width = u64(m_dma_state.width), height = u64(m_dma_state.height);
	const u64 pixels =
		scale ? ((width * 256) / m_dma_state.xstep) * ((height * 256) / m_dma_state.ystep) : width * height;
	m_dma_timer->adjust(completion_delay(pixels), 0, attotime::never);
}

// Without a large graphics ROM the address space above 32 MiB mirrors the bottom; addresses from
// 0xF8000000 wrap to 0, and anything else at or past 0x10000000 is outside the ROM space.
std::optional<u32> vizudide_video_device::reduce_source_offset(u32 gfxoffset, u16 command) const noexcept
{
	if ((command & 0xf) == 0xc)
		return 0;
	if (!m_gfx_rom_large)
	{
		if (gfxoffset < 0x2000000)
			return gfxoffset;
		gfxoffset -= 0x2000000;
	}
	if (gfxoffset >= 0xf8000000)
		return gfxoffset - 0xf8000000;
	if (gfxoffset >= 0x10000000)
		return std::nullopt;
	return gfxoffset;
}

void vizudide_video_device::decode_blit(u16 command) noexcept
{
	const u16 *r = m_dma_register;
	dma_state &s = m_dma_state;
	s.xpos = r[DMA_XSTART] & 0x3ff;
	s.ypos = r[DMA_YSTART] & 0x1ff;
	s.width = r[DMA_WIDTH] & 0x3ff;
	s.height = r[DMA_HEIGHT] & 0x3ff;
	s.palette = r[DMA_PALETTE] & 0x7f00;
	s.color = r[DMA_COLOR] & 0x00ff;
	s.yflip = u8(BIT(command, 5));
	s.preskip = u8(BIT(command, 8, 2));
	s.postskip = u8(BIT(command, 10, 2));
	s.topclip = r[DMA_TOPCLIP] & 0x1ff;
	s.botclip = r[DMA_BOTCLIP] & 0x1ff;
	s.leftclip = r[DMA_LEFTCLIP] & 0x3ff;
	s.rightclip = r[DMA_RIGHTCLIP] & 0x3ff;
	s.xstep = r[DMA_SCALE_X] ? r[DMA_SCALE_X] : 0x100;
	s.ystep = r[DMA_SCALE_Y] ? r[DMA_SCALE_Y] : 0x100;
}

void vizudide_video_device::dma_callback(s32)
{
	m_dma_register[DMA_COMMAND] &= 0x7fff;
	if (dma_irq_cb)
		dma_irq_cb(ASSERT_LINE);
}

const vizudide_video_device::draw_table &vizudide_video_device::draw_table_for(bool skip, bool scale) const noexcept
{
	if (skip)
		return scale ? m_dma_draw_skip_scale : m_dma_draw_skip_noscale;
	return scale ? m_dma_draw_noskip_scale : m_dma_draw_noskip_noscale;
}

void vizudide_video_device::fill_draw_tables()
{
	fill_draw_tables_for_depth<1>();
	fill_draw_tables_for_depth<2>();
	fill_draw_tables_for_depth<3>();
	fill_draw_tables_for_depth<4>();
	fill_draw_tables_for_depth<5>();
	fill_draw_tables_for_depth<6>();
	fill_draw_tables_for_depth<7>();
	fill_draw_tables_for_depth<8>();
}
