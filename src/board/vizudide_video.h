// The video board shared by the T-Unit and the Rero Dava: video RAM, the graphics ROM copy, the control
// register, the DMA blitter with its completion interrupt, and scan-out of one scanline at a time.
#pragma once

#include "emu/emu.h"
#include "vudi/cpu/tms34010/display_params.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

// Hands out memory that is already zero (calloc), so a vector of it needs no fill: the tens of MiB of
// padding behind a graphics image cost no time and no resident pages until they are read.
template <typename T> struct zeroed_allocator
{
	using value_type = T;

	zeroed_allocator() noexcept = default;
	template <typename U> zeroed_allocator(const zeroed_allocator<U> &) noexcept {}

	T *allocate(std::size_t n)
	{
		if (void *p = std::calloc(n, sizeof(T)))
			return static_cast<T *>(p);
		throw std::bad_alloc();
	}
	void deallocate(T *p, std::size_t) noexcept { std::free(p); }

	// Value-initialising an element of zeroed memory leaves it as it is.
	template <typename U> void construct(U *) noexcept {}
	template <typename U, typename... Args> void construct(U *p, Args &&...args)
	{
		::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
	}

	friend bool operator==(const zeroed_allocator &, const zeroed_allocator &) noexcept { return true; }
};

class vizudide_video_device
{
public:
	enum kind : u8
	{
		tunit = 0,
		wunit = 1,
	};

	// What a draw does with one class of source pixel (zero or non-zero).
	enum op_type_t : u8
	{
		PIXEL_SKIP = 0,	 // leave the cell
		PIXEL_COLOR = 1, // palette | color
		PIXEL_COPY = 2,	 // palette | pixel
	};

	enum dma_register_index : u8
	{
		DMA_LRSKIP,
		DMA_COMMAND,
		DMA_OFFSETLO,
		DMA_OFFSETHI,
		DMA_XSTART,
		DMA_YSTART,
		DMA_WIDTH,
		DMA_HEIGHT,
		DMA_PALETTE,
		DMA_COLOR,
		DMA_SCALE_X,
		DMA_SCALE_Y,
		DMA_TOPCLIP,
		DMA_BOTCLIP,
		DMA_UNKNOWN_E,
		DMA_CONFIG,
		DMA_LEFTCLIP,
		DMA_RIGHTCLIP,
		DMA_REGISTER_COUNT
	};

	// The decoded blit; the draws read it and never write it.
	struct dma_state
	{
		const u8 *gfxrom = nullptr; // start of the padded graphics ROM copy
		u32 offset = 0;				// bit position of the first row, below 0x10000000
		s32 rowbits = 0;
		s32 xpos = 0, ypos = 0;	   // 0-1023, 0-511
		s32 width = 0, height = 0; // 0-1023 source pixels and rows
		u16 palette = 0;		   // bits 14-8
		u16 color = 0;			   // bits 7-0
		u8 yflip = 0;
		u8 preskip = 0, postskip = 0; // 0-3
		s32 topclip = 0, botclip = 0;
		s32 leftclip = 0, rightclip = 0;
		s32 startskip = 0, endskip = 0;
		u16 xstep = 0, ystep = 0; // 8.8, never 0 once decoded
	};

	using draw_func = void (vizudide_video_device::*)();
	using draw_table = std::array<draw_func, 256>;

	static constexpr s32 XPOSMASK = 1023;
	static constexpr s32 YPOSMASK = 511;
	static constexpr u32 VIDEORAM_CELLS = 0x80000;
	static constexpr std::size_t GFX_MIN_IMAGE = 0x2000000;
	// One blit reads below its start + 1279 rows of 8192 bits, one byte more for the word fetch, and the
	// start is below bit 0x10000000: this many zero bytes past 32 MiB keep every fetch inside the copy.
	static constexpr std::size_t GFX_FETCH_REACH = 0x140040;

	vizudide_video_device(running_machine &machine, kind k) noexcept;
	vizudide_video_device(const vizudide_video_device &) = delete;
	vizudide_video_device &operator=(const vizudide_video_device &) = delete;

	std::function<void(int)> dma_irq_cb; // 0 clears, 1 asserts the processor's input line 0
	u64 m_dma_count = 0;				 // DMA commands started

	// vizudide_video.cpp: set-up
	void set_gfx_rom_large(bool large) noexcept { m_gfx_rom_large = large; }
	void start(const u8 *gfxrom, std::size_t gfxrom_size);

	// vizudide_video.cpp: the processor's windows
	u16 vizudide_vram_r(offs_t offset) const noexcept;
	void vizudide_vram_w(offs_t offset, u16 data, u16 mem_mask = 0xffff) noexcept;
	u16 vizudide_vram_data_r(offs_t offset) const noexcept;
	void vizudide_vram_data_w(offs_t offset, u16 data, u16 mem_mask = 0xffff) noexcept;
	u16 vizudide_vram_color_r(offs_t offset) const noexcept;
	void vizudide_vram_color_w(offs_t offset, u16 data, u16 mem_mask = 0xffff) noexcept;
	u16 vizudide_gfxrom_r(offs_t offset) const noexcept;
	u16 wunit_gfxrom_r(offs_t offset) const noexcept;

	// vizudide_video.cpp: control registers
	void vizudide_control_w(offs_t offset, u16 data, u16 mem_mask = 0xffff) noexcept;
	void wunit_control_w(offs_t offset, u16 data, u16 mem_mask = 0xffff) noexcept;
	u16 wunit_control_r() const noexcept { return m_vizudide_control; }

	// vizudide_video.cpp: shift-register transfers and scan-out
	void to_shiftreg(u32 address, u16 *shiftreg) const noexcept;
	void from_shiftreg(u32 address, u16 *shiftreg) noexcept;
	void scanline_update(screen_device &screen, bitmap_ind16 &bitmap, int scanline,
						 const tms340x0_display_params *params) const noexcept;

	// vizudide_video_dma.cpp: DMA registers, command decode and completion
	u16 dma_r(offs_t offset) const noexcept;
	void dma_w(offs_t offset, u16 data, u16 mem_mask = 0xffff);

	// vizudide_video_draw.h, instantiated per pixel size in vizudide_video_draw<N>.cpp: the sprite draws
	template <int BitsPerPixel, bool XFlip, bool Skip, bool Scale, op_type_t Zero, op_type_t NonZero> void dma_draw();
	void dma_draw_none() {}

	// Inspection, for the machines' state and for tests.
	const u16 *videoram() const noexcept { return m_local_videoram.get(); }
	u16 *videoram() noexcept { return m_local_videoram.get(); }
	const dma_state &decoded_blit() const noexcept { return m_dma_state; }
	u16 dma_register(int index) const noexcept { return m_dma_register[index]; }
	std::size_t gfxrom_size() const noexcept { return m_gfxrom_size; }
	std::size_t gfx_copy_size() const noexcept { return m_gfx_padded.size(); }
	const draw_table &draw_table_for(bool skip, bool scale) const noexcept;

private:
	// vizudide_video.cpp
	u16 read_gfx_word(u64 position) const noexcept;
	u16 read_lane(offs_t offset, bool pixel_lane) const noexcept;
	void write_lane(offs_t offset, u16 data, u16 mem_mask, bool pixel_lane) noexcept;

	// vizudide_video_dma.cpp
	std::optional<u32> reduce_source_offset(u32 gfxoffset, u16 command) const noexcept;
	void decode_blit(u16 command) noexcept;
	void dma_callback(s32 param);
	void fill_draw_tables();

	// vizudide_video_draw.h
	template <int BitsPerPixel> void fill_draw_tables_for_depth();
	template <int BitsPerPixel, unsigned Command> void set_draw_entries();
	template <int BitsPerPixel, bool XFlip, op_type_t Zero, op_type_t NonZero>
	void draw_row_unscaled(s32 sy, u32 start, s32 pre, s32 post);
	template <int BitsPerPixel, bool XFlip, op_type_t Zero, op_type_t NonZero>
	void draw_row_scaled(s32 sy, u32 start, s32 pre, s32 post);
	template <int BitsPerPixel, bool XFlip, bool Skip, op_type_t Zero, op_type_t NonZero> void draw_last_writes();

	running_machine &m_machine;
	kind m_kind;
	const u8 *m_gfxrom = nullptr;
	std::size_t m_gfxrom_size = 0;
	emu_timer *m_dma_timer = nullptr;
	draw_table m_dma_draw_skip_scale{};
	draw_table m_dma_draw_noskip_scale{};
	draw_table m_dma_draw_skip_noscale{};
	draw_table m_dma_draw_noskip_noscale{};
	u16 m_vizudide_control = 0;
	bool m_gfx_rom_large = false;
	u32 m_gfxbank_offset[2] = {0, 0x400000};
	std::unique_ptr<u16[]> m_local_videoram;
	u8 m_videobank_select = 0;
	u16 m_dma_register[DMA_REGISTER_COUNT] = {};
	dma_state m_dma_state;
	std::vector<u8, zeroed_allocator<u8>> m_gfx_padded;
};

// Each pixel size's draws live in their own translation unit.
extern template void vizudide_video_device::fill_draw_tables_for_depth<1>();
extern template void vizudide_video_device::fill_draw_tables_for_depth<2>();
extern template void vizudide_video_device::fill_draw_tables_for_depth<3>();
extern template void vizudide_video_device::fill_draw_tables_for_depth<4>();
extern template void vizudide_video_device::fill_draw_tables_for_depth<5>();
extern template void vizudide_video_device::fill_draw_tables_for_depth<6>();
extern template void vizudide_video_device::fill_draw_tables_for_depth<7>();
extern template void vizudide_video_device::fill_draw_tables_for_depth<8>();
