// Shared by the transfer files: the word accessors a transfer is specialised for, pixel-size
// constants and the builder of the 320-entry dispatch tables.
#pragma once

#include "vudi/cpu/tms34010/tms34010.h"

#include <array>

template <int Access>
inline u16 tms340x0_device::gfx_read(offs_t a)
{
	if constexpr (Access == GFX_MEMORY)
		return memory_r(a);
	else if constexpr (Access == GFX_SHIFTREG)
		return shiftreg_r(a);
	else
		return dummy_shiftreg_r(a);
}

template <int Access>
inline void tms340x0_device::gfx_write(offs_t a, u16 data)
{
	if constexpr (Access == GFX_MEMORY)
		memory_w(a, data);
	else
		shiftreg_w(a, data);
}

namespace tms34010_gfx {

// Constants of a transfer for B bits per pixel.
template <int B>
struct pixel_size
{
	static_assert(B == 1 || B == 2 || B == 4 || B == 8 || B == 16);
	static constexpr u32 mask = (1u << B) - 1;            // M
	static constexpr int per_word = 16 / B;               // N, P
	static constexpr int shift = B == 1 ? 0 : B == 2 ? 1 : B == 4 ? 2 : B == 8 ? 3 : 4;
	static constexpr u32 align = ~u32(B - 1);             // clears the bits inside a pixel
};

// The routines of one family, [size index][opx][transparent].
template <typename F>
using family = F[5][2][2];

// Every slot is size index x 64 + PPOP x 2 + T; PPOP 0 takes the op0 routine, all others the opx one.
template <typename F>
constexpr std::array<F, 320> build_table(const family<F> &members)
{
	std::array<F, 320> table{};
	for (int i = 0; i < 5; i++)
		for (int p = 0; p < 32; p++)
			for (int t = 0; t < 2; t++)
				table[i * 64 + p * 2 + t] = members[i][p != 0][t];
	return table;
}

} // namespace tms34010_gfx

// The members of a family template f<Bits, Opx, Trans> in the builder's order.
#define TMS34010_GFX_FAMILY(f)                                                    \
	{                                                                             \
		TMS34010_GFX_SIZE(f, 1), TMS34010_GFX_SIZE(f, 2), TMS34010_GFX_SIZE(f, 4), \
		TMS34010_GFX_SIZE(f, 8), TMS34010_GFX_SIZE(f, 16)                          \
	}
#define TMS34010_GFX_SIZE(f, b)                                                             \
	{                                                                                       \
		{&tms340x0_device::f<b, false, false>, &tms340x0_device::f<b, false, true>},        \
		{&tms340x0_device::f<b, true, false>, &tms340x0_device::f<b, true, true>}           \
	}
