// Plain memory behind a processor's bus, found by page, so that the processor reads or writes it
// through a host pointer instead of a bus call.
#pragma once

#include "emucore.h"
#include "format.h"

#include <array>
#include <cstddef>
#include <span>

// The board owns the table and maps only pages whose accesses do nothing but read or store the
// memory itself (no I/O, no overlay, no extra cycles); it remaps them when a bank moves. Every other
// page stays null and goes through the bus. Addresses are the processor's; one memory unit spans
// 2^UnitShift of them.
template <typename Unit, int AddrBits, int PageBits, int UnitShift = 0>
class direct_map
{
public:
	static constexpr std::size_t PAGES = std::size_t(1) << (AddrBits - PageBits);
	static constexpr offs_t PAGE_MASK = (offs_t(1) << PageBits) - 1;
	static constexpr std::size_t UNITS_PER_PAGE = std::size_t(1) << (PageBits - UnitShift);

	// The unit at a, or null when its page goes through the bus.
	const Unit *reader(offs_t a) const noexcept
	{
		const Unit *page = m_read[a >> PageBits];
		return page ? page + ((a & PAGE_MASK) >> UnitShift) : nullptr;
	}
	Unit *writer(offs_t a) const noexcept
	{
		Unit *page = m_write[a >> PageBits];
		return page ? page + ((a & PAGE_MASK) >> UnitShift) : nullptr;
	}

	// The whole pages of [first, last] show memory from its start on.
	void map_read(offs_t first, offs_t last, std::span<const Unit> memory) { map(m_read, first, last, memory); }
	void map_write(offs_t first, offs_t last, std::span<Unit> memory) { map(m_write, first, last, memory); }
	void map_readwrite(offs_t first, offs_t last, std::span<Unit> memory)
	{
		map_read(first, last, memory);
		map_write(first, last, memory);
	}
	// Every page that [first, last] touches goes through the bus again, both ways.
	void unmap(offs_t first, offs_t last) noexcept
	{
		for (std::size_t p = first >> PageBits; p <= (last >> PageBits); p++)
			m_read[p] = m_write[p] = nullptr;
	}
	void clear() noexcept
	{
		m_read.fill(nullptr);
		m_write.fill(nullptr);
	}

	// A map with no pages: everything through the bus.
	static const direct_map &none() noexcept
	{
		static const direct_map empty;
		return empty;
	}

private:
	template <typename Pointer, typename Span>
	static void map(std::array<Pointer, PAGES> &pages, offs_t first, offs_t last, Span memory)
	{
		const std::size_t first_page = first >> PageBits, last_page = last >> PageBits;
		if ((first & PAGE_MASK) != 0 || (last & PAGE_MASK) != PAGE_MASK || first_page > last_page)
			fatalerror("direct_map: %08x-%08x is not a run of whole pages\n", first, last);
		if (memory.size() < (last_page - first_page + 1) * UNITS_PER_PAGE)
			fatalerror("direct_map: %08x-%08x reaches past its memory\n", first, last);
		for (std::size_t p = first_page; p <= last_page; p++)
			pages[p] = memory.data() + (p - first_page) * UNITS_PER_PAGE;
	}

	std::array<const Unit *, PAGES> m_read{};
	std::array<Unit *, PAGES> m_write{};
};
