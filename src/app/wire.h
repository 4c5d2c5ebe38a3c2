// The datagrams of online play: byte writer and reader, the clock that stamps every header, the ten
// message layouts, and the packed forms of one player's controls and of a frame's merged inputs.
#pragma once

#include "board/machine.h"

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

constexpr u8 net_magic = 0x4A;
constexpr u16 net_version_tag = 0x5A56;
constexpr u16 net_default_port = 7845;
constexpr std::size_t net_header_size = 10;
constexpr std::size_t chunk_size = 1024;
constexpr std::size_t net_max_nvram = 65536;          // 64 chunks
constexpr std::size_t net_max_batch = 32;             // inputs or merged frames per message
constexpr std::size_t net_max_datagram = 14 + chunk_size; // a full chunk message
constexpr std::size_t net_recv_buffer = 2048;

constexpr u8 msg_hello = 0x68;   // 'h'
constexpr u8 msg_welcome = 0x77; // 'w'
constexpr u8 msg_reject = 0x72;  // 'r'
constexpr u8 msg_lobby = 0x6C;   // 'l'
constexpr u8 msg_start = 0x73;   // 's'
constexpr u8 msg_chunk = 0x63;   // 'c'
constexpr u8 msg_ack = 0x61;     // 'a'
constexpr u8 msg_input = 0x69;   // 'i'
constexpr u8 msg_frames = 0x66;  // 'f'
constexpr u8 msg_bye = 0x62;     // 'b'

// Milliseconds on the steady clock since the first call, plus 1: 0 never occurs in the first 49.7 days,
// so it can stand for "no time".
u32 net_now_ms();
// Replaces the clock (tests drive simulated time); an empty function restores the steady clock.
void net_set_clock(std::function<u32()> clock);

u16 net_pack_input(const cabinet_inputs::player &p);
void net_unpack_input(u16 bits, cabinet_inputs::player &p);

// Growing little-endian byte writer.
struct wbuf
{
	std::vector<u8> b;

	void u8_(u8 v) { b.push_back(v); }
	void u16_(u16 v);
	void u32_(u32 v);
	void u64_(u64 v);
	void str(std::string_view s); // at most 255 bytes, cut beyond
	void bytes(std::span<const u8> s) { b.insert(b.end(), s.begin(), s.end()); }
};

// Little-endian reader over a received datagram. A short read yields what is left as the low bytes,
// clears `ok` and leaves the position at the end; once `ok` is false every read yields 0.
struct rbuf
{
	const u8 *p = nullptr;
	std::size_t n = 0;
	std::size_t pos = 0;
	bool ok = true;

	rbuf(const u8 *data, std::size_t size) : p(data), n(size) {}
	explicit rbuf(std::span<const u8> s) : p(s.data()), n(s.size()) {}

	std::size_t left() const { return n - pos; }
	u8 u8_();
	u16 u16_();
	u32 u32_();
	u64 u64_();
	std::string str();

private:
	u64 uint(std::size_t width);
};

// The decoded messages; the header's type byte follows from the alternative.
struct net_hello
{
	u16 version = net_version_tag;
};
struct net_welcome
{
	u8 slot = 0;
	u8 player_count = 0;
};
struct net_reject
{
	std::string reason;
};
struct net_lobby
{
	u8 player_count = 0;
	u8 slot = 0;
};
struct net_start
{
	std::string game;
	u32 fingerprint = 0;
	dip_settings dips; // powerup_test and test_switch are not sent
	u8 input_delay = 0;
	u32 nvram_size = 0;
	u16 chunk_count = 0;
	u8 player_count = 0;
	u8 slot = 0;
};
struct net_chunk
{
	u16 index = 0;
	std::span<const u8> data; // a view into the datagram (or the sender's image)
};
struct net_ack
{
	bool start_received = true;
	u32 chunks_lo = 0; // chunks 0 to 31
	u32 chunks_hi = 0; // chunks 32 to 63
	u8 verdict = 0;    // net_verdict
	std::string reason;
};
struct net_input
{
	u8 slot = 0;
	u32 need = 0;  // first frame from the client's current one whose merged input it lacks
	u32 first = 0; // frame of inputs[0]
	u8 count = 0;
	std::array<u16, net_max_batch> inputs{};
	u32 hash_frame = 0;
	u32 hash = 0;
};
struct net_frames
{
	u32 first = 0;
	u8 count = 0;
	std::array<u64, net_max_batch> merged{};
	u8 flags = 0;          // bit 0: the host has seen a state-hash mismatch
	u32 acknowledged = 0;  // first frame from the host's merge point on lacking this client's input
};
struct net_bye
{
};

enum net_verdict : u8
{
	verdict_pending = 0,
	verdict_accepted = 1,
	verdict_declined = 2,
};
constexpr u8 frames_flag_desync = 0x01;

using net_body = std::variant<net_hello, net_welcome, net_reject, net_lobby, net_start, net_chunk, net_ack,
                              net_input, net_frames, net_bye>;

struct net_message
{
	u32 time_ms = 0;
	u32 echo_ms = 0;
	net_body body;
};

u8 net_type_of(const net_body &body);

// The whole datagram. A bye always carries zero times, whatever the message says.
void net_encode(const net_message &msg, wbuf &out);
std::vector<u8> net_encode(const net_message &msg);

// Parses and validates one datagram: false for anything short, long, of an unknown type or
// inconsistent in itself (a count beyond its limit, a chunk or string running past the end, a start
// whose chunk count disagrees with its size). A chunk's data refers into the datagram.
bool net_decode(std::span<const u8> datagram, net_message &out);
