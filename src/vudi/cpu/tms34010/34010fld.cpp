// Field access: fields of 1 to 32 bits at any bit address, as the fewest 16-bit word accesses.
#include "vudi/cpu/tms34010/tms34010.h"

template <int N, bool Sext>
u32 tms340x0_device::rfield(offs_t offset)
{
	const offs_t a = offset & ~offs_t(15);
	const unsigned s = offset & 15;

	if constexpr (N == 32)
	{
		if (s == 0)
			return TMS34010_RDMEM_DWORD(a);
		// An unaligned 32-bit field reads W2 and W3 as one pair.
		const u32 first = TMS34010_RDMEM_DWORD(a);
		const u32 second = TMS34010_RDMEM_DWORD(a + 32);
		return (first >> s) | (second << (32 - s));
	}
	else
	{
		constexpr u32 mask = (1u << N) - 1;
		u32 v;
		if constexpr (N <= 16)
		{
			if (s + N <= 16)
				v = (TMS34010_RDMEM_WORD(a) >> s) & mask;
			else
				v = (TMS34010_RDMEM_DWORD(a) >> s) & mask;
		}
		else
		{
			v = TMS34010_RDMEM_DWORD(a) >> s;
			if (s + N > 32)
				v |= TMS34010_RDMEM_WORD(a + 32) << (32 - s);
			v &= mask;
		}
		if constexpr (Sext)
			v = u32(util::sext(v, N));
		return v;
	}
}

template <int N>
void tms340x0_device::wfield(offs_t offset, u32 data)
{
	const offs_t a = offset & ~offs_t(15);
	const unsigned s = offset & 15;

	if constexpr (N == 32)
	{
		if (s == 0)
		{
			TMS34010_WRMEM_DWORD(a, data);
			return;
		}
		// W3 holds no field bits but is read and written back with W2.
		const u32 first = TMS34010_RDMEM_DWORD(a);
		const u32 second = TMS34010_RDMEM_DWORD(a + 32);
		const u32 low = (1u << s) - 1;
		TMS34010_WRMEM_DWORD(a, (data << s) | (first & low));
		TMS34010_WRMEM_DWORD(a + 32, (data >> (32 - s)) | (second & ~low));
	}
	else
	{
		constexpr u32 mask = (1u << N) - 1;
		const u32 d = data & mask;
		if constexpr (N == 16)
		{
			if (s == 0)
			{
				TMS34010_WRMEM_WORD(a, data);
				return;
			}
		}
		if constexpr (N <= 16)
		{
			if (s + N <= 16)
			{
				const u32 old = TMS34010_RDMEM_WORD(a);
				TMS34010_WRMEM_WORD(a, (old & ~(mask << s)) | (d << s));
			}
			else
			{
				const u32 old = TMS34010_RDMEM_DWORD(a);
				TMS34010_WRMEM_DWORD(a, (old & ~(mask << s)) | (d << s));
			}
		}
		else
		{
			const u32 old = TMS34010_RDMEM_DWORD(a);
			TMS34010_WRMEM_DWORD(a, (old & ~(mask << s)) | (d << s));
			if (s + N > 32)
			{
				const unsigned k = s + N - 32;
				const u32 w2 = TMS34010_RDMEM_WORD(a + 32);
				TMS34010_WRMEM_WORD(a + 32, (w2 & ~((1u << k) - 1)) | (d >> (32 - s)));
			}
		}
	}
}

// Index: field size, 0 standing for 32.
const tms340x0_device::wfield_func tms340x0_device::s_wfield_functions[32] = {
	&tms340x0_device::wfield<32>, &tms340x0_device::wfield<1>, &tms340x0_device::wfield<2>, &tms340x0_device::wfield<3>,
	&tms340x0_device::wfield<4>, &tms340x0_device::wfield<5>, &tms340x0_device::wfield<6>, &tms340x0_device::wfield<7>,
	&tms340x0_device::wfield<8>, &tms340x0_device::wfield<9>, &tms340x0_device::wfield<10>, &tms340x0_device::wfield<11>,
	&tms340x0_device::wfield<12>, &tms340x0_device::wfield<13>, &tms340x0_device::wfield<14>, &tms340x0_device::wfield<15>,
	&tms340x0_device::wfield<16>, &tms340x0_device::wfield<17>, &tms340x0_device::wfield<18>, &tms340x0_device::wfield<19>,
	&tms340x0_device::wfield<20>, &tms340x0_device::wfield<21>, &tms340x0_device::wfield<22>, &tms340x0_device::wfield<23>,
	&tms340x0_device::wfield<24>, &tms340x0_device::wfield<25>, &tms340x0_device::wfield<26>, &tms340x0_device::wfield<27>,
	&tms340x0_device::wfield<28>, &tms340x0_device::wfield<29>, &tms340x0_device::wfield<30>, &tms340x0_device::wfield<31>,
};

#define RF(n) &tms340x0_device::rfield<n, false>
#define RS(n) &tms340x0_device::rfield<n, true>

// Index: field extension x 32 + field size; a size of 0 reads 32 bits with either extension.
const tms340x0_device::rfield_func tms340x0_device::s_rfield_functions[64] = {
	RF(32), RF(1), RF(2), RF(3), RF(4), RF(5), RF(6), RF(7), RF(8), RF(9), RF(10), RF(11), RF(12), RF(13), RF(14), RF(15),
	RF(16), RF(17), RF(18), RF(19), RF(20), RF(21), RF(22), RF(23), RF(24), RF(25), RF(26), RF(27), RF(28), RF(29), RF(30), RF(31),
	RF(32), RS(1), RS(2), RS(3), RS(4), RS(5), RS(6), RS(7), RS(8), RS(9), RS(10), RS(11), RS(12), RS(13), RS(14), RS(15),
	RS(16), RS(17), RS(18), RS(19), RS(20), RS(21), RS(22), RS(23), RS(24), RS(25), RS(26), RS(27), RS(28), RS(29), RS(30), RS(31),
};

#undef RF
#undef RS
