// Field access: fields of 1 to 32 bits at any bit address, as the fewest 16-bit word accesses.
#include "vudi/cpu/tms34010/tms34010.h"

// Reads an N-bit field at bit address offset and returns it right-aligned, zero-filled above bit
// N-1 or, when Sext, sign-extended from it; the tables below pick one instance per field size and
// extension.
template <int N, bool Sext>
u32 tms340x0_device::rfield(offs_t offset)
{
	// a is the bit address of the 16-bit word holding the field's first bit and s the bit within
	// it: offset 1234h gives a = 1230h and s = 4.
	const offs_t a = offset & ~offs_t(15);
	const unsigned s = offset & 15;

	if constexpr (N == 32)
	{
		if (s == 0)
			return TMS34010_RDMEM_DWORD(a);
		// An unaligned 32-bit field reads W2 and W3 as one pair.
		const u32 first = TMS34010_RDMEM_DWORD(a);
		const u32 second = TMS34010_RDMEM_DWORD(a + 32);
		// With s = 4, result bits 27-0 come from first bits 31-4 and bits 31-28 from second bits
		// 3-0.
		return (first >> s) | (second << (32 - s));
	}
	else
	{
		constexpr u32 mask = (1u << N) - 1;
		u32 v;
		if constexpr (N <= 16)
		{
			// A field ending inside its first word needs one word read: N = 8, s = 8 ends at bit
			// 15, while s = 9 crosses into the next word and takes a doubleword.
			if (s + N <= 16)
				v = (TMS34010_RDMEM_WORD(a) >> s) & mask;
			else
				v = (TMS34010_RDMEM_DWORD(a) >> s) & mask;
		}
		else
		{
			v = TMS34010_RDMEM_DWORD(a) >> s;
			// Only a field running past the doubleword needs a third word: N = 20, s = 15 spans 35
			// bits, so word a+32 supplies field bits 19-17, shifted left by 17.
			if (s + N > 32)
				v |= TMS34010_RDMEM_WORD(a + 32) << (32 - s);
			v &= mask;
		}
		// Sign extension follows the masking, so field bit N-1 alone decides the upper bits.
		if constexpr (Sext)
			v = u32(util::sext(v, N));
		return v;
	}
}

// Writes the low N bits of data as a field at bit address offset, reading each touched word first
// and keeping every bit outside the field.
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
		// low selects the s bits below the field in the first doubleword; the second doubleword
		// keeps its bits from s upward.
		const u32 low = (1u << s) - 1;
		TMS34010_WRMEM_DWORD(a, (data << s) | (first & low));
		TMS34010_WRMEM_DWORD(a + 32, (data >> (32 - s)) | (second & ~low));
	}
	else
	{
		constexpr u32 mask = (1u << N) - 1;
		const u32 d = data & mask;
		// An aligned 16-bit field covers its whole word, so the word is written without reading it
		// first.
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
				// k counts the field bits spilling into the third word: N = 24, s = 12 gives k =
				// 4, and d bits 23-20 go to that word's low 4 bits.
				const unsigned k = s + N - 32;
				const u32 w2 = TMS34010_RDMEM_WORD(a + 32);
				TMS34010_WRMEM_WORD(a + 32, (w2 & ~((1u << k) - 1)) | (d >> (32 - s)));
			}
		}
	}
}

// Index: field size, 0 standing for 32.
#define WFIELD_N(n) &tms340x0_device::wfield<n>

const tms340x0_device::wfield_func tms340x0_device::s_wfield_functions[32] = {
	WFIELD_N(32), WFIELD_N(1), WFIELD_N(2), WFIELD_N(3), WFIELD_N(4), WFIELD_N(5), WFIELD_N(6), WFIELD_N(7),
	WFIELD_N(8), WFIELD_N(9), WFIELD_N(10), WFIELD_N(11), WFIELD_N(12), WFIELD_N(13), WFIELD_N(14), WFIELD_N(15),
	WFIELD_N(16), WFIELD_N(17), WFIELD_N(18), WFIELD_N(19), WFIELD_N(20), WFIELD_N(21), WFIELD_N(22), WFIELD_N(23),
	WFIELD_N(24), WFIELD_N(25), WFIELD_N(26), WFIELD_N(27), WFIELD_N(28), WFIELD_N(29), WFIELD_N(30), WFIELD_N(31),
};

#undef WFIELD_N

#define RFIELD_Z(n) &tms340x0_device::rfield<n, false>
#define RFIELD_S(n) &tms340x0_device::rfield<n, true>

// Index: field extension x 32 + field size; a size of 0 reads 32 bits with either extension.
const tms340x0_device::rfield_func tms340x0_device::s_rfield_functions[64] = {
	RFIELD_Z(32), RFIELD_Z(1), RFIELD_Z(2), RFIELD_Z(3), RFIELD_Z(4), RFIELD_Z(5), RFIELD_Z(6), RFIELD_Z(7),
	RFIELD_Z(8), RFIELD_Z(9), RFIELD_Z(10), RFIELD_Z(11), RFIELD_Z(12), RFIELD_Z(13), RFIELD_Z(14), RFIELD_Z(15),
	RFIELD_Z(16), RFIELD_Z(17), RFIELD_Z(18), RFIELD_Z(19), RFIELD_Z(20), RFIELD_Z(21), RFIELD_Z(22), RFIELD_Z(23),
	RFIELD_Z(24), RFIELD_Z(25), RFIELD_Z(26), RFIELD_Z(27), RFIELD_Z(28), RFIELD_Z(29), RFIELD_Z(30), RFIELD_Z(31),
	RFIELD_Z(32), RFIELD_S(1), RFIELD_S(2), RFIELD_S(3), RFIELD_S(4), RFIELD_S(5), RFIELD_S(6), RFIELD_S(7),
	RFIELD_S(8), RFIELD_S(9), RFIELD_S(10), RFIELD_S(11), RFIELD_S(12), RFIELD_S(13), RFIELD_S(14), RFIELD_S(15),
	RFIELD_S(16), RFIELD_S(17), RFIELD_S(18), RFIELD_S(19), RFIELD_S(20), RFIELD_S(21), RFIELD_S(22), RFIELD_S(23),
	RFIELD_S(24), RFIELD_S(25), RFIELD_S(26), RFIELD_S(27), RFIELD_S(28), RFIELD_S(29), RFIELD_S(30), RFIELD_S(31),
};

#undef RFIELD_Z
#undef RFIELD_S
