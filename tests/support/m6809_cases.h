// Table-driven single-instruction cases for the M6809: bytes and registers before, registers,
// cycles and bus addresses after.
#pragma once

#include "support/m6809_bus.h"

#include <functional>
#include <utility>
#include <vector>

constexpr u16 M6809_CASE_ORG = 0x1000;

namespace m6809_flags {
constexpr u8 C = 0x01, V = 0x02, Z = 0x04, N = 0x08, I = 0x10, H = 0x20, F = 0x40, E = 0x80;
}

using m6809_regs_edit = std::function<void(m6809_regs &)>;
inline const m6809_regs_edit m6809_same = [](m6809_regs &) {};

struct m6809_case
{
	const char *name;
	std::vector<u8> bytes;                  // placed at M6809_CASE_ORG
	m6809_regs_edit before;                 // applied to the base registers
	std::vector<std::pair<u16, u8>> memory; // loaded before
	u16 next_pc;
	m6809_regs_edit after; // applied to the registers before, PC set to next_pc
	u64 cycles;
	std::vector<u16> bus; // every address in order
	std::vector<std::pair<u16, u8>> written = {};
};

// PC at the origin, D 0, X 0x4000, Y 0x5000, U 0x6000, S 0x7000, DP 0x20, CC 0.
m6809_regs m6809_case_regs();

// Runs each case as one instruction on a fresh rig and checks it with gtest expectations.
void m6809_run_cases(const std::vector<m6809_case> &cases);
