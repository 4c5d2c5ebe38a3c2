// Edits of a zip archive's bytes that no archiver writes on purpose: a member's compression method, its
// name, its declared size, a damaged byte of its data. They make the faulty archives players meet.
#pragma once

#include "emu/emucore.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

class zip_patch
{
public:
	explicit zip_patch(std::vector<u8> bytes) : m_bytes(std::move(bytes)) {}

	const std::vector<u8> &bytes() const noexcept { return m_bytes; }

	// Both headers of the member get the method: one this program cannot extract, for example.
	zip_patch &set_method(const std::string &member, u16 method)
	{
		const header h = find(member);
		put16(h.central + 10, method);
		put16(h.local + 8, method);
		return *this;
	}

	// A name of the same length, in both headers; two members can end up with the same name.
	zip_patch &rename(const std::string &member, const std::string &to)
	{
		if (to.size() != member.size())
			throw std::invalid_argument("names must have the same length");
		const header h = find(member);
		std::memcpy(&m_bytes[h.central + 46], to.data(), to.size());
		std::memcpy(&m_bytes[h.local + 30], to.data(), to.size());
		return *this;
	}

	// The uncompressed size the central directory claims.
	zip_patch &set_declared_size(const std::string &member, u32 size)
	{
		put32(find(member).central + 24, size);
		return *this;
	}

	// Flips the bits of one byte of the member's stored data.
	zip_patch &damage(const std::string &member, size_t at = 5)
	{
		const header h = find(member);
		const size_t data = h.local + 30 + get16(h.local + 26) + get16(h.local + 28);
		m_bytes.at(data + at) ^= 0xFF;
		return *this;
	}

private:
	struct header
	{
		size_t central, local;
	};

	header find(const std::string &member) const
	{
		size_t eocd = m_bytes.size() - 22;
		while (get32(eocd) != 0x06054b50)
		{
			if (eocd == 0)
				throw std::invalid_argument("no end of central directory");
			eocd--;
		}
		const size_t count = get16(eocd + 10);
		size_t at = get32(eocd + 16);
		for (size_t i = 0; i < count; i++)
		{
			const size_t n = get16(at + 28), extra = get16(at + 30), comment = get16(at + 32);
			if (std::string(reinterpret_cast<const char *>(&m_bytes[at + 46]), n) == member)
				return {at, get32(at + 42)};
			at += 46 + n + extra + comment;
		}
		throw std::invalid_argument("no member " + member);
	}

	u32 get16(size_t at) const { return u32(m_bytes.at(at)) | u32(m_bytes.at(at + 1)) << 8; }
	u32 get32(size_t at) const { return get16(at) | get16(at + 2) << 16; }
	void put16(size_t at, u32 v)
	{
		m_bytes.at(at) = u8(v);
		m_bytes.at(at + 1) = u8(v >> 8);
	}
	void put32(size_t at, u32 v)
	{
		put16(at, v & 0xFFFF);
		put16(at + 2, v >> 16);
	}

	std::vector<u8> m_bytes;
};
