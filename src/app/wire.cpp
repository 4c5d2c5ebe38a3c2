/*
 * Network messages of online play: a millisecond clock that net_set_clock can replace, the
 * controls packed into 16 bits, a little-endian writer and reader, and the encoding of the message
 * variant. net_encode writes a type byte, the magic byte, two 32-bit times and then the body
 * through body_writer; net_decode checks size and magic, reads the same header and hands the rest
 * to read_body. The reader's ok flag is sticky, so a body is read to its end and checked once, and
 * the decode succeeds only when every byte was used. A decoded chunk's data points into the
 * datagram, so it lasts only as long as those bytes do.
 */
#include "app/wire.h"

#include <chrono>
#include <type_traits>

namespace {

// A function-local static, so the override exists before its first use; while it is empty the
// steady clock is used.
std::function<u32()> &clock_override()
{
	static std::function<u32()> f;
	return f;
}

u32 steady_ms()
{
	using namespace std::chrono;
	static const steady_clock::time_point t0 = steady_clock::now();
	const auto ms = duration_cast<milliseconds>(steady_clock::now() - t0).count();
	// t0 is fixed on the first call, so that call returns 1 rather than 0 and later ones count up
	// from it.
	return u32(u64(ms) + 1);
}

} // namespace

u32 net_now_ms()
{
	if (auto &f = clock_override())
		return f();
	return steady_ms();
}

void net_set_clock(std::function<u32()> clock)
{
	clock_override() = std::move(clock);
}

// Bit order of the packed controls; bits 12 to 15 stay clear.
namespace {
// Bit i of the packed value is member i: up and coin pressed give bits 0 and 8, 0x0101. Both peers
// must share this order.
constexpr bool cabinet_inputs::player::*input_bits[12] = {
	&cabinet_inputs::player::up,    &cabinet_inputs::player::down, &cabinet_inputs::player::left,
	&cabinet_inputs::player::right, &cabinet_inputs::player::hp,   &cabinet_inputs::player::bl,
	&cabinet_inputs::player::hk,    &cabinet_inputs::player::start, &cabinet_inputs::player::coin,
	&cabinet_inputs::player::lp,    &cabinet_inputs::player::lk,   &cabinet_inputs::player::b6,
};
} // namespace

u16 net_pack_input(const cabinet_inputs::player &p)
{
	u16 bits = 0;
	for (int i = 0; i < 12; i++)
		if (p.*input_bits[i])
			bits |= u16(1u << i);
	return bits;
}

void net_unpack_input(u16 bits, cabinet_inputs::player &p)
{
	// Bits 12 to 15 are ignored.
	for (int i = 0; i < 12; i++)
		p.*input_bits[i] = BIT(bits, i) != 0;
}

// writer

void wbuf::u16_(u16 v)
{
	// Little-endian: 0x1234 is written as 34 12.
	b.push_back(u8(v));
	b.push_back(u8(v >> 8));
}

void wbuf::u32_(u32 v)
{
	for (int i = 0; i < 4; i++)
		b.push_back(u8(v >> (8 * i)));
}

void wbuf::u64_(u64 v)
{
	for (int i = 0; i < 8; i++)
		b.push_back(u8(v >> (8 * i)));
}

void wbuf::str(std::string_view s)
{
	// The length is one byte, so longer strings are cut to 255 bytes; an empty string writes a
	// single zero.
	const std::size_t n = s.size() < 255 ? s.size() : 255;
	b.push_back(u8(n));
	b.insert(b.end(), s.begin(), s.begin() + std::ptrdiff_t(n));
}

// reader

u64 rbuf::uint(std::size_t width)
{
	// Once a read has run short, later reads return 0 and move nothing.
	if (!ok)
		return 0;
	// A short read takes what is left and fails: a u32 read with 2 bytes left returns their value,
	// moves to the end and clears ok.
	const std::size_t take = left() < width ? left() : width;
	u64 v = 0;
	for (std::size_t i = 0; i < take; i++)
		v |= u64(p[pos + i]) << (8 * i);
	pos += take;
	if (take < width)
		ok = false;
	return v;
}

u8 rbuf::u8_() { return u8(uint(1)); }
u16 rbuf::u16_() { return u16(uint(2)); }
u32 rbuf::u32_() { return u32(uint(4)); }
u64 rbuf::u64_() { return uint(8); }

std::string rbuf::str()
{
	// A length byte, then that many bytes; if fewer remain, the read fails with an empty string.
	const std::size_t len = u8_();
	if (!ok)
		return {};
	if (left() < len)
	{
		ok = false;
		return {};
	}
	std::string s(reinterpret_cast<const char *>(p + pos), len);
	pos += len;
	return s;
}

// messages

namespace {

// The order must follow net_body's alternatives, because net_type_of indexes this array by the
// variant's index; the assertion checks only the count.
constexpr u8 type_bytes[] = {msg_hello, msg_welcome, msg_reject, msg_lobby, msg_start,
                             msg_chunk, msg_ack,     msg_input,  msg_frames, msg_bye};
static_assert(std::size(type_bytes) == std::variant_size_v<net_body>);

// The field order of each overload must match read_body's for the same type.
struct body_writer
{
	wbuf &w;

	void operator()(const net_hello &m) { w.u16_(m.version); }
	void operator()(const net_welcome &m)
	{
		w.u8_(m.slot);
		w.u8_(m.player_count);
	}
	void operator()(const net_reject &m) { w.str(m.reason); }
	void operator()(const net_lobby &m)
	{
		w.u8_(m.player_count);
		w.u8_(m.slot);
	}
	void operator()(const net_start &m)
	{
		w.str(m.game);
		w.u32_(m.fingerprint);
		w.u8_(m.dips.free_play);
		w.u8_(m.dips.blood);
		w.u8_(u8(m.dips.country));
		w.u8_(m.dips.violence);
		w.u8_(m.dips.low_blows);
		w.u8_(m.dips.attract_sound);
		w.u8_(m.input_delay);
		w.u32_(m.nvram_size);
		w.u16_(m.chunk_count);
		w.u8_(m.player_count);
		w.u8_(m.slot);
	}
	void operator()(const net_chunk &m)
	{
		w.u16_(m.index);
		// The length goes out as 16 bits; read_body refuses one above chunk_size.
		w.u16_(u16(m.data.size()));
		w.bytes(m.data);
	}
	void operator()(const net_ack &m)
	{
		w.u8_(m.start_received);
		w.u32_(m.chunks_lo);
		w.u32_(m.chunks_hi);
		w.u8_(m.verdict);
		w.str(m.reason);
	}
	void operator()(const net_input &m)
	{
		w.u8_(m.slot);
		w.u32_(m.need);
		w.u32_(m.first);
		w.u8_(m.count);
		// Only the first count entries are sent, and count is one byte.
		for (std::size_t i = 0; i < m.count; i++)
			w.u16_(m.inputs[i]);
		w.u32_(m.hash_frame);
		w.u32_(m.hash);
	}
	void operator()(const net_frames &m)
	{
		w.u32_(m.first);
		w.u8_(m.count);
		for (std::size_t i = 0; i < m.count; i++)
			w.u64_(m.merged[i]);
		w.u8_(m.flags);
		w.u32_(m.acknowledged);
	}
	void operator()(const net_bye &) {}
};

// A slot and count a host can send a client: slot 1 to 3, below the count of 2 to 4.
bool plausible_seat(u8 slot, u8 count)
{
	// Slot 3 with a count of 4 passes; slot 0, or slot 2 with a count of 2, fails.
	return slot >= 1 && slot < count && count <= 4;
}

// Fills the body of one message type from the reader; false when the body does not fit its layout.
bool read_body(u8 type, rbuf &r, std::span<const u8> all, net_body &out)
{
	// Fields keep being read after a short read because ok is sticky; the checks in each case may
	// therefore see zeros, and the caller tests r.ok afterwards.
	switch (type)
	{
	case msg_hello:
		out = net_hello{r.u16_()};
		break;
	case msg_welcome:
	{
		net_welcome m;
		m.slot = r.u8_();
		m.player_count = r.u8_();
		if (!plausible_seat(m.slot, m.player_count))
			return false;
		out = m;
		break;
	}
	case msg_reject:
		out = net_reject{r.str()};
		break;
	case msg_lobby:
	{
		net_lobby m;
		m.player_count = r.u8_();
		m.slot = r.u8_();
		if (!plausible_seat(m.slot, m.player_count))
			return false;
		out = m;
		break;
	}
	case msg_start:
	{
		net_start m;
		m.game = r.str();
		m.fingerprint = r.u32_();
		m.dips.free_play = r.u8_() != 0;
		m.dips.blood = r.u8_() != 0;
		m.dips.country = r.u8_();
		m.dips.violence = r.u8_() != 0;
		m.dips.low_blows = r.u8_() != 0;
		m.dips.attract_sound = r.u8_() != 0;
		m.input_delay = r.u8_();
		m.nvram_size = r.u32_();
		m.chunk_count = r.u16_();
		m.player_count = r.u8_();
		m.slot = r.u8_();
		if (!plausible_seat(m.slot, m.player_count))
			return false;
		// The chunk count must be the size divided by chunk_size, rounded up: a size of 0 needs no
		// chunk, one byte past a multiple needs one more. The sum is taken in 64 bits, so a size
		// near the u32 limit does not wrap.
		if (u64(m.chunk_count) != (u64(m.nvram_size) + chunk_size - 1) / chunk_size)
			return false;
		out = std::move(m);
		break;
	}
	case msg_chunk:
	{
		net_chunk m;
		m.index = r.u16_();
		const std::size_t len = r.u16_();
		// ok is checked here because len comes from a read that may have run short; the data is a
		// view into the datagram, not a copy.
		if (!r.ok || len > chunk_size || r.left() < len)
			return false;
		m.data = all.subspan(r.pos, len);
		r.pos += len;
		out = m;
		break;
	}
	case msg_ack:
	{
		net_ack m;
		m.start_received = r.u8_() != 0;
		m.chunks_lo = r.u32_();
		m.chunks_hi = r.u32_();
		m.verdict = r.u8_();
		m.reason = r.str();
		if (m.verdict > verdict_declined)
			return false;
		out = std::move(m);
		break;
	}
	case msg_input:
	{
		net_input m;
		m.slot = r.u8_();
		m.need = r.u32_();
		m.first = r.u32_();
		m.count = r.u8_();
		// A count above net_max_batch is refused before the loop fills the fixed arrays.
		if (m.count > net_max_batch)
			return false;
		for (std::size_t i = 0; i < m.count; i++)
			m.inputs[i] = r.u16_();
		m.hash_frame = r.u32_();
		m.hash = r.u32_();
		out = m;
		break;
	}
	case msg_frames:
	{
		net_frames m;
		m.first = r.u32_();
		m.count = r.u8_();
		if (m.count > net_max_batch)
			return false;
		for (std::size_t i = 0; i < m.count; i++)
			m.merged[i] = r.u64_();
		m.flags = r.u8_();
		m.acknowledged = r.u32_();
		out = m;
		break;
	}
	case msg_bye:
		out = net_bye{};
		break;
	// An unknown type byte fails the decode.
	default:
		return false;
	}
	return true;
}

} // namespace

u8 net_type_of(const net_body &body)
{
	return type_bytes[body.index()];
}

void net_encode(const net_message &msg, wbuf &out)
{
	out.b.clear();
	const bool bye = std::holds_alternative<net_bye>(msg.body);
	out.u8_(net_type_of(msg.body));
	out.u8_(net_magic);
	// A bye carries zero for both times.
	out.u32_(bye ? 0 : msg.time_ms);
	out.u32_(bye ? 0 : msg.echo_ms);
	std::visit(body_writer{out}, msg.body);
}

std::vector<u8> net_encode(const net_message &msg)
{
	wbuf w;
	net_encode(msg, w);
	return std::move(w.b);
}

bool net_decode(std::span<const u8> datagram, net_message &out)
{
	// Too short for the header, longer than the largest datagram, or a wrong magic byte is refused
	// before anything is read.
	if (datagram.size() < net_header_size || datagram.size() > net_max_datagram || datagram[1] != net_magic)
		return false;
	rbuf r(datagram);
	const u8 type = r.u8_();
	// The magic byte, already checked above.
	r.u8_();
	out.time_ms = r.u32_();
	out.echo_ms = r.u32_();
	// Every field must be present and nothing may follow the last one.
	return read_body(type, r, datagram, out.body) && r.ok && r.left() == 0;
}
