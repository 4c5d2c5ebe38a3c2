// printf-style formatting, device logging, fatal errors and the disassembler interface.
#pragma once

#include "emucore.h"

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

extern int g_emu_log_enabled;

namespace emu::detail {

// Formats with the runtime's vsnprintf; texts of any length come back whole. Formats arrive
// through string_format as plain pointers, so no compile-time format check applies here.
std::string vformat(const char *format, ...);

inline const char *fmt_arg(const std::string &s) noexcept { return s.c_str(); }
template <typename T>
constexpr T fmt_arg(T value) noexcept
{
	return value;
}

} // namespace emu::detail

template <typename... Args>
std::string string_format(const char *format, const Args &...args)
{
	return emu::detail::vformat(format, emu::detail::fmt_arg(args)...);
}

// Writes the text and, when it does not already end in one, a newline to standard error.
void emu_log_line(std::string_view text);

template <typename... Args>
[[noreturn]] void fatalerror(const char *format, const Args &...args)
{
	throw std::runtime_error(string_format(format, args...));
}

namespace util {

template <typename... Args>
void stream_format(std::ostream &stream, const char *format, const Args &...args)
{
	stream << string_format(format, args...);
}

class disasm_interface
{
public:
	enum : u32
	{
		LENGTHMASK = 0x0000ffff,
		SUPPORTED = 0x80000000,
		STEP_OUT = 0x40000000,
		STEP_OVER = 0x20000000,
		STEP_COND = 0x10000000,
		FLAGS_MASK = 0xf0000000,
		OVERINSTMASK = 0x0f000000,
		OVERINSTSHIFT = 24,
		ROTATION = 0,
	};

	class data_buffer
	{
	public:
		std::function<u64(offs_t, int)> reader;

		u8 r8(offs_t offset) const { return reader ? u8(reader(offset, 8)) : 0; }
		u16 r16(offs_t offset) const { return reader ? u16(reader(offset, 16)) : 0; }
		u32 r32(offs_t offset) const { return reader ? u32(reader(offset, 32)) : 0; }
		u64 r64(offs_t offset) const { return reader ? reader(offset, 64) : 0; }
	};

	virtual ~disasm_interface() = default;
	virtual u32 opcode_alignment() const = 0;
	virtual offs_t disassemble(std::ostream &stream, offs_t pc, const data_buffer &opcodes, const data_buffer &params) = 0;
	virtual u32 interface_flags() const { return 0; }
	virtual u32 page_address_bits() const { return 0; }
};

} // namespace util
