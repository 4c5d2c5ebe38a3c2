// The wire format checked against a second encoder and decoder written here from the message
// tables by byte offset, so that a shared misreading of a field order cannot hide.
#include "app/wire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<u8>;

// Reference codec: fixed offsets into a buffer, little-endian.
void put(bytes &b, std::size_t at, int width, u64 v)
{
	// Grows the buffer to reach the write, zero-filling any gap, then stores width bytes lowest
	// first; put(b, 2, 4, 0x11223344) stores 44 33 22 11 at offsets 2 to 5.
	if (b.size() < at + std::size_t(width))
		b.resize(at + std::size_t(width));
	for (int i = 0; i < width; i++)
		b[at + std::size_t(i)] = u8(v >> (8 * i));
}

// One length byte and then the raw characters with no terminator, so "vi2" takes four bytes.
void put_str(bytes &b, std::size_t at, const std::string &s)
{
	put(b, at, 1, s.size());
	// max keeps any bytes already written past the end of the string.
	b.resize(std::max(b.size(), at + 1 + s.size()));
	std::memcpy(b.data() + at + 1, s.data(), s.size());
}

// Every message opens with these ten bytes: type at 0, the fixed byte 0x4A at 1, time at 2 to 5
// and echo at 6 to 9; bodies start at offset 10.
bytes header(u8 type, u32 time_ms, u32 echo_ms)
{
	bytes b;
	put(b, 0, 1, type);
	put(b, 1, 1, 0x4A);
	put(b, 2, 4, time_ms);
	put(b, 6, 4, echo_ms);
	return b;
}

// The default times are distinct patterns, so an encoder that swapped time and echo would fail the
// byte comparison.
bytes encoded(net_body body, u32 time_ms = 0x11223344, u32 echo_ms = 0x55667788)
{
	return net_encode(net_message{time_ms, echo_ms, std::move(body)});
}

// Failures are recorded with EXPECT rather than ASSERT, and a default T comes back on a type
// mismatch, so the caller's own checks still run.
template <typename T>
T decoded(const bytes &b)
{
	net_message m;
	EXPECT_TRUE(net_decode(b, m));
	EXPECT_TRUE(std::holds_alternative<T>(m.body));
	return std::holds_alternative<T>(m.body) ? std::get<T>(m.body) : T{};
}

// Reference forms of the larger messages.
bytes ref_start(const std::string &game, u32 fp, u8 free_play, u8 blood, u8 country, u8 violence, u8 low_blows,
                u8 attract, u8 delay, u32 size, u16 chunks, u8 count, u8 slot)
{
	// The name at offset 10 takes 1 + n bytes, so every later field sits at a fixed offset plus n;
	// with "vi2" (n = 3) the message is 30 + 3 bytes.
	const std::size_t n = game.size();
	bytes b = header(0x73, 0x11223344, 0x55667788);
	put_str(b, 10, game);
	put(b, 11 + n, 4, fp);
	put(b, 15 + n, 1, free_play);
	put(b, 16 + n, 1, blood);
	put(b, 17 + n, 1, country);
	put(b, 18 + n, 1, violence);
	put(b, 19 + n, 1, low_blows);
	put(b, 20 + n, 1, attract);
	put(b, 21 + n, 1, delay);
	put(b, 22 + n, 4, size);
	put(b, 26 + n, 2, chunks);
	put(b, 28 + n, 1, count);
	put(b, 29 + n, 1, slot);
	return b;
}

// k inputs of two bytes each from offset 20, followed by hash_frame and hash; with k = 3 the
// message is 28 + 6 = 34 bytes.
bytes ref_input(u8 slot, u32 need, u32 first, const std::vector<u16> &in, u32 hash_frame, u32 hash)
{
	const std::size_t k = in.size();
	bytes b = header(0x69, 0x11223344, 0x55667788);
	put(b, 10, 1, slot);
	put(b, 11, 4, need);
	put(b, 15, 4, first);
	put(b, 19, 1, k);
	for (std::size_t i = 0; i < k; i++)
		put(b, 20 + 2 * i, 2, in[i]);
	put(b, 20 + 2 * k, 4, hash_frame);
	put(b, 24 + 2 * k, 4, hash);
	return b;
}

// Eight bytes per merged value from offset 15, then one flags byte and a 4-byte acknowledgement;
// 32 values give 15 + 256 + 1 + 4 = 276 bytes.
bytes ref_frames(u32 first, const std::vector<u64> &m, u8 flags, u32 ack)
{
	const std::size_t k = m.size();
	bytes b = header(0x66, 0x11223344, 0x55667788);
	put(b, 10, 4, first);
	put(b, 14, 1, k);
	for (std::size_t i = 0; i < k; i++)
		put(b, 15 + 8 * i, 8, m[i]);
	put(b, 15 + 8 * k, 1, flags);
	put(b, 16 + 8 * k, 4, ack);
	return b;
}

bytes ref_ack(u8 received, u32 lo, u32 hi, u8 verdict, const std::string &reason)
{
	bytes b = header(0x61, 0x11223344, 0x55667788);
	put(b, 10, 1, received);
	put(b, 11, 4, lo);
	put(b, 15, 4, hi);
	put(b, 19, 1, verdict);
	put_str(b, 20, reason);
	return b;
}

// Index and a 2-byte length, then the data unpadded; 1024 data bytes give 10 + 4 + 1024 = 1038
// bytes.
bytes ref_chunk(u16 index, const bytes &data)
{
	bytes b = header(0x63, 0x11223344, 0x55667788);
	put(b, 10, 2, index);
	put(b, 12, 2, data.size());
	b.insert(b.end(), data.begin(), data.end());
	return b;
}

TEST(wire_format, small_messages_match_the_tables)
{
	bytes hello = header(0x68, 0x11223344, 0x55667788);
	put(hello, 10, 2, 0x5A56);
	EXPECT_EQ(encoded(net_hello{}), hello);
	// The 16-bit tag is stored low byte first.
	EXPECT_EQ(hello[10], 0x56);
	EXPECT_EQ(hello[11], 0x5A);
	EXPECT_EQ(decoded<net_hello>(hello).version, 0x5A56);

	bytes welcome = header(0x77, 0x11223344, 0x55667788);
	put(welcome, 10, 1, 2); // slot
	put(welcome, 11, 1, 3); // players
	EXPECT_EQ(encoded(net_welcome{2, 3}), welcome);
	EXPECT_EQ(decoded<net_welcome>(welcome).slot, 2);
	EXPECT_EQ(decoded<net_welcome>(welcome).player_count, 3);

	bytes lobby = header(0x6C, 0x11223344, 0x55667788);
	put(lobby, 10, 1, 4); // players first, the reverse of the welcome
	put(lobby, 11, 1, 3);
	EXPECT_EQ(encoded(net_lobby{4, 3}), lobby);
	EXPECT_EQ(decoded<net_lobby>(lobby).player_count, 4);
	EXPECT_EQ(decoded<net_lobby>(lobby).slot, 3);

	bytes reject = header(0x72, 0x11223344, 0x55667788);
	put_str(reject, 10, "la partida esta llena / the game is full (4)");
	EXPECT_EQ(encoded(net_reject{"la partida esta llena / the game is full (4)"}), reject);
	// The 44-character reason plus its length byte follow the 10-byte header.
	EXPECT_EQ(reject.size(), 11 + 44u);
	EXPECT_EQ(decoded<net_reject>(reject).reason, "la partida esta llena / the game is full (4)");
}

TEST(wire_format, bye_is_ten_bytes_with_zero_times)
{
	const bytes bye = {0x62, 0x4A, 0, 0, 0, 0, 0, 0, 0, 0};
	// The times passed in are not written: a bye always carries zeros in both time fields.
	EXPECT_EQ(encoded(net_bye{}, 1234, 5678), bye);
	// Only that the bye decodes, and as net_bye, is checked, inside decoded.
	decoded<net_bye>(bye);
}

TEST(wire_format, start_carries_the_switches_in_wire_order)
{
	net_start s;
	s.game = "vi2";
	s.fingerprint = 0xDEADBEEF;
	s.dips.free_play = false;
	s.dips.blood = true;
	s.dips.country = 2;
	s.dips.violence = false;
	s.dips.low_blows = true;
	s.dips.attract_sound = false;
	s.input_delay = 7;
	s.nvram_size = 49152;
	s.chunk_count = 48;
	s.player_count = 3;
	s.slot = 2;
	// The arguments follow wire order, which is the order checked against the struct fields set
	// above.
	const bytes ref = ref_start("vi2", 0xDEADBEEF, 0, 1, 2, 0, 1, 0, 7, 49152, 48, 3, 2);
	EXPECT_EQ(ref.size(), 30 + 3u);
	EXPECT_EQ(encoded(s), ref);

	// Any non-zero byte reads as true.
	bytes odd = ref_start("zv", 7, 0x80, 0, 1, 0xFF, 0, 3, 15, 1500, 2, 2, 1);
	const net_start d = decoded<net_start>(odd);
	EXPECT_EQ(d.game, "zv");
	EXPECT_EQ(d.fingerprint, 7u);
	EXPECT_TRUE(d.dips.free_play);
	EXPECT_FALSE(d.dips.blood);
	EXPECT_EQ(d.dips.country, 1);
	EXPECT_TRUE(d.dips.violence);
	EXPECT_FALSE(d.dips.low_blows);
	EXPECT_TRUE(d.dips.attract_sound);
	// Switches that have no byte on the wire stay at their defaults after decoding.
	EXPECT_FALSE(d.dips.powerup_test);
	EXPECT_FALSE(d.dips.test_switch);
	EXPECT_EQ(d.input_delay, 15);
	EXPECT_EQ(d.nvram_size, 1500u);
	EXPECT_EQ(d.chunk_count, 2);
	EXPECT_EQ(d.player_count, 2);
	EXPECT_EQ(d.slot, 1);
}

TEST(wire_format, chunk_ack_input_and_frames_match_the_tables)
{
	// i * 7 wraps modulo 256, so nearby bytes differ and a shifted copy would show.
	bytes data(476);
	for (std::size_t i = 0; i < data.size(); i++)
		data[i] = u8(i * 7);
	const bytes chunk = ref_chunk(1, data);
	EXPECT_EQ(encoded(net_chunk{1, data}), chunk);
	const net_chunk c = decoded<net_chunk>(chunk);
	EXPECT_EQ(c.index, 1);
	EXPECT_EQ(bytes(c.data.begin(), c.data.end()), data);

	// Both 32-bit words have bits set in high and low bytes, so a byte-order slip in either word
	// changes the output.
	const bytes ack = ref_ack(1, 0x8000FFFF, 0x00FF0001, 2, "tus ROMs no coinciden");
	EXPECT_EQ(encoded(net_ack{true, 0x8000FFFF, 0x00FF0001, 2, "tus ROMs no coinciden"}), ack);
	const net_ack a = decoded<net_ack>(ack);
	EXPECT_EQ(a.chunks_lo, 0x8000FFFFu);
	EXPECT_EQ(a.chunks_hi, 0x00FF0001u);
	EXPECT_EQ(a.verdict, 2);
	EXPECT_EQ(a.reason, "tus ROMs no coinciden");

	const std::vector<u16> in = {0x0001, 0x0FFF, 0x0080};
	const bytes input = ref_input(3, 1000, 996, in, 990, 0xCAFEF00D);
	net_input i;
	i.slot = 3;
	i.need = 1000;
	i.first = 996;
	i.count = 3;
	// inputs is a fixed array; count says how many leading entries are sent.
	std::copy(in.begin(), in.end(), i.inputs.begin());
	i.hash_frame = 990;
	i.hash = 0xCAFEF00D;
	EXPECT_EQ(encoded(i), input);
	EXPECT_EQ(input.size(), 28 + 2 * 3u);
	const net_input di = decoded<net_input>(input);
	EXPECT_EQ(di.first, 996u);
	EXPECT_EQ(di.count, 3);
	EXPECT_EQ(di.inputs[1], 0x0FFF);
	EXPECT_EQ(di.hash, 0xCAFEF00Du);

	// The first value is slot 1 pressing start, the same 0x800000 that the packing test derives.
	const std::vector<u64> m = {0x0000000000800000ull, 0x0FFF0FFF0FFF0FFFull};
	const bytes frames = ref_frames(40, m, 1, 43);
	net_frames f;
	f.first = 40;
	f.count = 2;
	std::copy(m.begin(), m.end(), f.merged.begin());
	f.flags = 1;
	f.acknowledged = 43;
	EXPECT_EQ(encoded(f), frames);
	const net_frames df = decoded<net_frames>(frames);
	EXPECT_EQ(df.merged[1], m[1]);
	EXPECT_EQ(df.flags, 1);
	EXPECT_EQ(df.acknowledged, 43u);
}

TEST(wire_format, largest_messages_fit_the_receive_buffer)
{
	net_frames f;
	f.count = 32;
	// 32 values is the most a frames message may carry (33 is rejected below), giving the 276
	// bytes traced in ref_frames.
	EXPECT_EQ(encoded(f).size(), 276u);
	const bytes full(1024, 0xAB);
	EXPECT_EQ(encoded(net_chunk{63, full}).size(), 1038u);
	// A full 1024-byte chunk is the largest message; the malformed row "longer than any message"
	// is 1039 bytes, one more.
	EXPECT_LE(1038u, net_recv_buffer);
}

TEST(wire_format, header_times_round_trip)
{
	net_message m;
	// Times round-trip as full unsigned 32-bit values, even at 0xFFFFFFFF.
	ASSERT_TRUE(net_decode(encoded(net_lobby{2, 1}, 0xFFFFFFFF, 1), m));
	EXPECT_EQ(m.time_ms, 0xFFFFFFFFu);
	EXPECT_EQ(m.echo_ms, 1u);
}

// Each row is a datagram the receiver must drop without reading past its end.
TEST(wire_format, malformed_datagrams_are_dropped)
{
	// The helpers take bytes by value, so each row edits its own copy and starts from an intact
	// datagram.
	auto hello = [] {
		bytes b = header(0x68, 1, 0);
		put(b, 10, 2, 0x5A56);
		return b;
	};
	auto with = [](bytes b, std::size_t at, int w, u64 v) {
		put(b, at, w, v);
		return b;
	};
	auto trimmed = [](bytes b, std::size_t n) {
		b.resize(b.size() - n);
		return b;
	};
	auto longer = [](bytes b) {
		b.push_back(0);
		return b;
	};
	const bytes start = ref_start("zv", 1, 1, 1, 0, 1, 1, 1, 4, 16384, 16, 2, 1);
	const bytes input = ref_input(1, 4, 4, {1, 2}, 0, 0);
	const bytes frames = ref_frames(0, {1, 2}, 0, 4);

	struct row
	{
		const char *name;
		bytes datagram;
	};
	// In these rows a welcome is rejected with slot 0 or with a slot equal to the count; a start
	// with 16384 bytes needs 16384 / 1024 = 16 chunks, so 15 disagrees; the chunk rows set the
	// length field to 17 or 15 while 16 bytes follow.
	const row rows[] = {
		{"nine bytes", bytes(9, 0x4A)},
		{"wrong magic", with(hello(), 1, 1, 0x00)},
		{"unknown type", with(hello(), 0, 1, 0x7A)},
		{"hello without its tag", header(0x68, 1, 0)},
		{"hello one byte long", longer(hello())},
		{"welcome short", trimmed(encoded(net_welcome{1, 2}), 1)},
		{"welcome slot 0", with(encoded(net_welcome{1, 2}), 10, 1, 0)},
		{"welcome slot 4", with(with(encoded(net_welcome{1, 2}), 10, 1, 4), 11, 1, 4)},
		{"welcome slot beyond count", with(encoded(net_welcome{1, 2}), 10, 1, 2)},
		{"lobby count 5", with(encoded(net_lobby{2, 1}), 10, 1, 5)},
		{"reject text past the end", with(encoded(net_reject{"abc"}), 10, 1, 5)},
		{"reject with a trailing byte", longer(encoded(net_reject{"abc"}))},
		{"start without the slot", trimmed(start, 1)},
		{"start with a trailing byte", longer(start)},
		{"start chunks disagree with size", with(start, 26 + 2, 2, 15)},
		{"start name past the end", with(start, 10, 1, 40)},
		{"chunk longer than 1024", ref_chunk(0, bytes(1025, 1))},
		{"chunk data shorter than its length", with(ref_chunk(0, bytes(16, 1)), 12, 2, 17)},
		{"chunk data longer than its length", with(ref_chunk(0, bytes(16, 1)), 12, 2, 15)},
		{"chunk without length", trimmed(ref_chunk(0, {}), 1)},
		{"ack verdict 3", ref_ack(1, 0, 0, 3, "")},
		{"ack without the reason", trimmed(ref_ack(1, 0, 0, 0, ""), 1)},
		{"input with 33 inputs", ref_input(1, 0, 0, std::vector<u16>(33), 0, 0)},
		{"input short of its hash", trimmed(input, 1)},
		{"input count beyond its data", with(input, 19, 1, 3)},
		{"input with a trailing byte", longer(input)},
		{"frames with 33 values", ref_frames(0, std::vector<u64>(33), 0, 0)},
		{"frames short of the acknowledgement", trimmed(frames, 2)},
		{"frames count beyond its data", with(frames, 14, 1, 3)},
		{"bye with a body", longer(encoded(net_bye{}))},
		{"longer than any message", bytes(1039, 0x4A)},
	};
	for (const row &r : rows)
	{
		net_message m;
		// Every row must fail to decode; the row's name identifies it in the report.
		EXPECT_FALSE(net_decode(r.datagram, m)) << r.name;
	}
}

TEST(wire_format, writer_cuts_strings_at_255_bytes)
{
	wbuf w;
	w.str(std::string(300, 'x'));
	// The 300-character string is written as length 255 plus 255 characters, 256 bytes in all.
	ASSERT_EQ(w.b.size(), 256u);
	EXPECT_EQ(w.b[0], 255);
	EXPECT_EQ(w.b[255], 'x');
}

TEST(wire_reader, short_reads)
{
	const u8 two[] = {0x34, 0x12};
	rbuf r(two, 2);
	// A short read still returns the bytes it found, with the missing high bytes as zero, clears
	// ok and leaves pos at the end.
	EXPECT_EQ(r.u32_(), 0x1234u);
	EXPECT_FALSE(r.ok);
	EXPECT_EQ(r.pos, 2u);

	const u8 str[] = {5, 'a', 'b', 'c'};
	rbuf s(str, 4);
	// A string whose length runs past the end reads as empty; pos stays after the length byte, and
	// later reads give 0 without moving.
	EXPECT_EQ(s.str(), "");
	EXPECT_FALSE(s.ok);
	EXPECT_EQ(s.pos, 1u);
	EXPECT_EQ(s.u8_(), 0);
	EXPECT_EQ(s.u16_(), 0);
	EXPECT_EQ(s.pos, 1u);

	const u8 full[] = {3, 'a', 'b', 'c', 0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01, 0x01};
	rbuf f(full, sizeof full);
	EXPECT_EQ(f.str(), "abc");
	EXPECT_EQ(f.u64_(), 0x0123456789ABCDEFull);
	EXPECT_EQ(f.u8_(), 1);
	EXPECT_TRUE(f.ok);
	// Reading one byte past a buffer that has been fully read clears ok, even though every earlier
	// read succeeded.
	EXPECT_EQ(f.u8_(), 0);
	EXPECT_FALSE(f.ok);
}

TEST(wire_input, packing)
{
	cabinet_inputs::player all;
	all.up = all.down = all.left = all.right = all.hp = all.bl = all.hk = all.lp = all.lk = all.b6 = true;
	all.start = all.coin = true;
	// Twelve controls fill the low 12 bits.
	EXPECT_EQ(net_pack_input(all), 0x0FFF);

	cabinet_inputs::player none;
	// The top four bits carry no control and are ignored on unpacking.
	net_unpack_input(0xF000, none);
	EXPECT_EQ(none, cabinet_inputs::player{});

	// One control per bit, in the table's order.
	bool cabinet_inputs::player::*order[] = {
		&cabinet_inputs::player::up,    &cabinet_inputs::player::down, &cabinet_inputs::player::left,
		&cabinet_inputs::player::right, &cabinet_inputs::player::hp,   &cabinet_inputs::player::bl,
		&cabinet_inputs::player::hk,    &cabinet_inputs::player::start, &cabinet_inputs::player::coin,
		&cabinet_inputs::player::lp,    &cabinet_inputs::player::lk,   &cabinet_inputs::player::b6,
	};
	for (int bit = 0; bit < 12; bit++)
	{
		cabinet_inputs::player p;
		p.*order[bit] = true;
		EXPECT_EQ(net_pack_input(p), 1u << bit) << bit;
	}

	// Stepping by 0x0123 samples values with the high bits set; packing gives back v & 0x0FFF, and
	// a second round trip changes nothing.
	for (u32 v = 0; v < 0x10000; v += 0x0123)
	{
		cabinet_inputs::player p;
		net_unpack_input(u16(v), p);
		EXPECT_EQ(net_pack_input(p), v & 0x0FFF);
		cabinet_inputs::player q;
		net_unpack_input(net_pack_input(p), q);
		EXPECT_EQ(p, q);
	}

	cabinet_inputs::player start;
	start.start = true;
	// Slot s occupies bits 16·s to 16·s + 15 of a merged value, as online_table builds it; start
	// is bit 7, so slot 1 gives 0x80 << 16.
	EXPECT_EQ(u64(net_pack_input(start)) << 16, 0x800000u); // slot 1 pressing start
}

TEST(wire_clock, starts_at_one_and_can_be_replaced)
{
	u32 fake = 500;
	// A replacement clock's value passes through unchanged, even 0xFFFFFFFF; an empty function
	// restores the steady clock.
	net_set_clock([&] { return fake; });
	EXPECT_EQ(net_now_ms(), 500u);
	fake = 0xFFFFFFFF;
	EXPECT_EQ(net_now_ms(), 0xFFFFFFFFu);
	net_set_clock({});
	EXPECT_GE(net_now_ms(), 1u); // never 0 on the steady clock
}

} // namespace
