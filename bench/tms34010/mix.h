// The TMS34010 benchmark's instruction mix, shared with the TMS34020 benchmark.
#pragma once

#include "emu/emucore.h"

namespace tms34010_mix {

// The mix: an outer loop that reloads pointers around an inner loop of register arithmetic, field
// moves, a byte move, a conditional jump and a call to a subroutine that saves and restores registers
// and copies a field between absolute addresses.
inline constexpr u16 s_program[] = {
	0x09ef, 0x0000, 0x0008,                 // MOVI 80000h,SP
	0x09c0, 0x2000,                         // outer: MOVI 2000h,A0
	0x09e7, 0x0000, 0x0004,                 // MOVI 40000h,A7
	0x09c8, 0x3008,                         // MOVI 3008h,A8
	0x1a05,                                 // MOVK 16,A5
	0x4022,                                 // inner: ADD A1,A2
	0x1061,                                 // ADDK 3,A1
	0x5643,                                 // XOR A2,A3
	0x9406,                                 // MOVE *A0+,A6,0
	0x92c7,                                 // MOVE A6,*A7+,1
	0x2422,                                 // SLL 1,A2
	0x4822,                                 // CMP A1,A2
	0xc401,                                 // JRLT +1
	0x0300,                                 // NOP
	0x8f09,                                 // MOVB *A8,A9
	0x4423,                                 // SUB A1,A3
	0x0d3f, 0x0002,                         // CALLR sub
	0x3dc5,                                 // DSJS A5,inner
	0xc0e9,                                 // JRUC outer
	0x098f, 0x6000,                         // sub: MMTM SP,A1,A2
	0x05c0, 0x2000, 0x0000, 0x2100, 0x0000, // MOVE @2000h,@2100h,0
	0x09af, 0x0006,                         // MMFM SP,A1,A2
	0x0960,                                 // RETS
};

} // namespace tms34010_mix
