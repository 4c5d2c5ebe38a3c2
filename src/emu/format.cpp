/*
 * Formats printf-style text into a std::string, first into a 1024-byte stack buffer and, when
 * longer, again into a heap buffer of the reported size; the log writer sends text to standard
 * error.
 */
#include "format.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

int g_emu_log_enabled = 0;

namespace emu::detail {
namespace {

std::string vformat_list(const char *format, va_list args)
{
	char local[1024];
	va_list again;
	// The first vsnprintf consumes args, so a copy is kept for the second pass.
	va_copy(again, args);
	const int n = std::vsnprintf(local, sizeof(local), format, args);
	// An encoding error yields an empty string.
	if (n < 0)
	{
		va_end(again);
		return {};
	}
	if (n < int(sizeof(local)))
	{
		va_end(again);
		return std::string(local, size_t(n));
	}
	std::vector<char> big(size_t(n) + 1);
	std::vsnprintf(big.data(), big.size(), format, again);
	va_end(again);
	return std::string(big.data(), size_t(n));
}

} // namespace

std::string vformat(const char *format, ...)
{
	va_list args;
	va_start(args, format);
	std::string result = vformat_list(format, args);
	va_end(args);
	return result;
}

} // namespace emu::detail

void emu_log_line(std::string_view text)
{
	std::fwrite(text.data(), 1, text.size(), stderr);
	if (text.empty() || text.back() != '\n')
		std::fputc('\n', stderr);
}
