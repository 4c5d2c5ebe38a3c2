// Roles, admission, the lobby, the start with its NVRAM transfer, stopping, and the receive loop and
// tick that drive them.
#include "app/netplay.h"

#include "app/language.h"

#include <algorithm>

namespace {

std::string num(int n)
{
	return std::to_string(n);
}

} // namespace

netplay::netplay()
{
	// The role starts as none, so nothing is sent or received until host or join succeeds.
	reset_state();
}

netplay::~netplay()
{
	// If a session is still active, the destructor tells its peers with bye messages before the
	// socket closes.
	stop();
}

// Clears everything about a session except role and socket; host and join set those themselves
// after calling it.
void netplay::reset_state()
{
	state = net_state::lobby;
	message.clear();
	local_slot = 0;
	player_count = 1;
	peers.clear();
	last_tick_ms = last_slow_ms = last_hello_ms = 0;
	rtt_ms = 0;
	got_start = false;
	game.clear();
	fingerprint = 0;
	dips = dip_settings{};
	nvram.clear();
	chunk_count = 0;
	chunks_received = 0;
	chunk_ok.clear();
	answered = accepted = false;
	decline_reason.clear();
	input_delay = default_input_delay;
	frame = 0;
	for (auto &m : inputs)
		m.clear();
	merged.clear();
	merge_next = 0;
	stall_since_ms = 0;
	hashes.clear();
	desync = false;
}

bool netplay::host(u16 port, std::string &error)
{
	// Stopping first sends the old session's byes and closes its socket before the port is opened
	// again.
	stop();
	reset_state();
	if (!socket.open(port, error))
		return false;
	role = net_role::host;
	return true;
}

bool netplay::join(const std::string &address, u16 port, std::string &error)
{
	stop();
	net_addr to;
	// The address is resolved before anything is reset, so a bad address only leaves the stopped
	// state behind.
	if (!udp_socket::resolve(address, port, to, error))
		return false;
	reset_state();
	// Port 0 lets the system pick any free local port, since only the host needs a known one.
	if (!socket.open(0, error))
		return false;
	role = net_role::client;
	// A slot of -1 means "not yet welcomed". It keeps tick_client sending hellos every slow tick
	// and selects the "no answer from the host" time-out message.
	local_slot = -1;
	peer h;
	h.addr = to;
	// Setting the receive time to now makes the 10-second time-out count from the moment of
	// joining.
	h.last_recv_ms = net_now_ms();
	peers.push_back(h);
	return true;
}

void netplay::host_start(const std::string &game_id, u32 game_fingerprint, const dip_settings &settings,
                         const std::vector<u8> &image, int delay)
{
	game = game_id;
	fingerprint = game_fingerprint;
	dips = settings;
	nvram = image;
	state = net_state::starting;
	frame = 0;
	// Rounds up, so a partial last chunk still counts; for example, an image of 2.5 chunks needs
	// 3.
	chunk_count = int((image.size() + chunk_size - 1) / chunk_size);
	// The delay is clamped to 1..15; prepare_tables then pre-fills that many neutral frames.
	input_delay = delay < 1 ? 1 : delay > 15 ? 15 : delay;
	prepare_tables(input_delay);
	// With no clients there is nobody to wait for, so the host runs at once.
	if (peers.empty())
	{
		state = net_state::running;
		return;
	}
	for (peer &p : peers)
	{
		// Clearing each peer's start flag and chunk bits makes start_step send the start message,
		// and then every chunk, until that peer acknowledges them.
		p.ready = p.has_start = false;
		p.need_frame = 0;
		p.chunk_bits_lo = p.chunk_bits_hi = 0;
	}
}

void netplay::client_ready(bool accept, const std::string &reason)
{
	answered = true;
	accepted = accept;
	decline_reason = reason;
	if (!accept)
	{
		message = reason;
		// The refusal leaves at once: a bye overtaking it would make the host report a plain
		// disconnect instead of the reason.
		if (role == net_role::client && state == net_state::starting)
			ack_step(net_now_ms());
	}
}

void netplay::stop(std::optional<std::string> reason)
{
	if (role != net_role::none)
	{
		const net_message bye{0, 0, net_bye{}};
		// Each bye is sent three times to every peer because UDP may drop any one datagram, and no
		// reply is awaited before the socket closes.
		for (int round = 0; round < 3; round++)
			for (const peer &p : peers)
				send_to(p.addr, bye);
		socket.close();
		role = net_role::none;
		state = net_state::stopped;
	}
	// The reason is stored even when the session was already stopped, so a later, more precise
	// reason replaces the earlier one.
	if (reason)
		message = std::move(*reason);
}

std::vector<std::string> netplay::peer_list() const
{
	std::vector<std::string> lines;
	for (const peer &p : peers)
	{
		// Each line shows the peer's slot counted from 1, its address and its smoothed round-trip
		// time.
		std::string s = "J" + num(p.slot + 1) + "  " + net_addr_str(p.addr) + "  " + num(p.rtt_ms) + " ms";
		if (p.ready)
			s += tr("  ready", "  listo");
		lines.push_back(std::move(s));
	}
	return lines;
}

// receiving

void netplay::poll()
{
	if (role == net_role::none)
		return;
	u8 buffer[net_recv_buffer];
	net_addr from;
	// Reads every datagram that has arrived until recv reports nothing more. Datagrams shorter
	// than the header, or without the magic byte at offset 1, are dropped before decoding.
	for (;;)
	{
		const int got = socket.recv(from, buffer, sizeof buffer);
		if (got < 0)
			break;
		if (std::size_t(got) >= net_header_size && buffer[1] == net_magic)
			handle_from(from, buffer, std::size_t(got));
	}
	// A message handled above may have stopped the session, and then there is nothing left to
	// tick.
	if (role == net_role::none)
		return;
	const u32 now = net_now_ms();
	// Records when the running game first lacked its current merged frame, and clears it once that
	// frame is present; stall_ms reports time since then.
	if (state == net_state::running && !merged.contains(frame))
	{
		if (stall_since_ms == 0)
			stall_since_ms = now;
	}
	else
		stall_since_ms = 0;
	if (role == net_role::host)
		tick_host(now);
	else
		tick_client(now);
}

netplay::peer *netplay::find_peer(const net_addr &addr)
{
	// A linear search, since the host holds at most three peers and a client only the host.
	for (peer &p : peers)
		if (p.addr == addr)
			return &p;
	return nullptr;
}

void netplay::handle_from(const net_addr &from, const u8 *data, std::size_t length)
{
	net_message msg;
	if (!net_decode({data, length}, msg))
		return;
	const u32 now = net_now_ms();
	const u8 type = net_type_of(msg.body);
	// Before any peer exists, only a hello reaching a host goes further. A client always has its
	// host entry from join.
	if (peers.empty() && !(role == net_role::host && type == msg_hello))
		return;
	if (role == net_role::host && type == msg_hello)
	{
		admit(from, msg, now);
		return;
	}
	peer *p = find_peer(from);
	// Datagrams from addresses that are not peers are ignored.
	if (!p)
		return;
	p->last_recv_ms = now;
	// The sender's timestamp is kept so it can be echoed back. A non-zero echo_ms is one of our
	// own stamps coming back, which gives a round-trip sample.
	p->remote_ts = msg.time_ms;
	p->remote_ts_at = now;
	if (msg.echo_ms != 0)
		note_rtt(role == net_role::host ? p->rtt_ms : rtt_ms, msg.echo_ms, now);
	if (role == net_role::host)
		on_host_message(std::size_t(p - peers.data()), msg);
	else
		on_client_message(msg);
}

void netplay::note_rtt(int &rtt, u32 echo_ms, u32 now)
{
	// The difference is taken as signed 32 bits, so a wrap of the millisecond clock still gives a
	// small sample. The average keeps three quarters of the old value; for example, old 40 and
	// sample 80 gives (120 + 80) / 4 = 50.
	const s64 sample = s32(now - echo_ms);
	rtt = int((3 * s64(rtt) + sample) / 4);
}

u32 netplay::echo_for(const peer &p, u32 now) const
{
	// Returns the peer's last stamp advanced by how long it waited here, so the time held before
	// replying does not count into that peer's round trip. For example, a stamp of 1000 received
	// at our 5000 and echoed at 5030 gives 1030. Zero means no stamp yet, which receivers skip.
	return p.remote_ts == 0 ? 0 : p.remote_ts + (now - p.remote_ts_at);
}

void netplay::admit(const net_addr &from, const net_message &msg, u32 now)
{
	const u16 tag = std::get<net_hello>(msg.body).version;
	peer *p = find_peer(from);
	// A hello from a known peer is a repeat and is welcomed again. A new peer is admitted only
	// with a matching version tag, in the lobby, and while player_count is at most 3, so the table
	// never passes four players.
	if (!p && tag == net_version_tag && state == net_state::lobby && player_count <= 3)
	{
		peer fresh;
		fresh.addr = from;
		fresh.slot = player_count;
		peers.push_back(fresh);
		player_count++;
		p = &peers.back();
	}
	if (!p)
	{
		// The checks go in order: version first, then whether the game has started, then whether
		// it is full. Each reason carries both languages in one string.
		const char *why = tag != net_version_tag ? "version distinta de Zarvek Velkor / different Zarvek Velkor version"
		                  : state != net_state::lobby ? "la partida ya ha empezado / the game has already started"
		                                              : "la partida esta llena / the game is full (4)";
		send_to(from, {now, msg.time_ms, net_reject{why}});
		return;
	}
	send_to(from, {now, msg.time_ms, net_welcome{u8(p->slot), u8(player_count)}});
	p->last_recv_ms = now;
	p->remote_ts = msg.time_ms;
	p->remote_ts_at = now;
	if (msg.echo_ms != 0)
		note_rtt(p->rtt_ms, msg.echo_ms, now);
}

void netplay::remove_peer(std::size_t index)
{
	peers.erase(peers.begin() + std::ptrdiff_t(index));
	// Remaining clients are renumbered 1, 2, ... so slots stay contiguous after slot 0. Clients
	// learn their new slot from the next lobby message.
	player_count = 1 + int(peers.size());
	for (std::size_t i = 0; i < peers.size(); i++)
		peers[i].slot = int(i) + 1;
}

void netplay::on_host_message(std::size_t index, const net_message &msg)
{
	peer &p = peers[index];
	if (std::holds_alternative<net_bye>(msg.body))
	{
		// Leaving the lobby only removes the player. Once the game is starting or running, any
		// departure ends it for everyone.
		if (state == net_state::lobby)
			remove_peer(index);
		else
			stop(g_lang_en ? "player P" + num(p.slot + 1) + " has disconnected"
			               : "el jugador J" + num(p.slot + 1) + " se ha desconectado");
	}
	else if (auto *ack = std::get_if<net_ack>(&msg.body))
	{
		// The acknowledgement's start flag and chunk bitmap tell start_step what still has to be
		// resent to this peer.
		p.has_start = ack->start_received;
		p.chunk_bits_lo = ack->chunks_lo;
		p.chunk_bits_hi = ack->chunks_hi;
		if (ack->verdict == verdict_declined)
		{
			stop("J" + num(p.slot + 1) + ": " + ack->reason);
			return;
		}
		p.ready = ack->verdict == verdict_accepted;
		// The game runs only when every client has accepted. A single decline above ends it with
		// that client's reason.
		if (state == net_state::starting &&
		    std::all_of(peers.begin(), peers.end(), [](const peer &q) { return q.ready; }))
			state = net_state::running;
	}
	else if (auto *in = std::get_if<net_input>(&msg.body))
	{
		// Inputs that arrive before running are dropped; prepare_tables has already seeded the
		// early frames.
		if (state == net_state::running)
			on_input(p, *in);
	}
}

void netplay::on_client_message(const net_message &msg)
{
	if (std::holds_alternative<net_bye>(msg.body))
	{
		stop(state == net_state::running ? tr("the host has closed the game", "el anfitrion ha cerrado la partida")
		                                 : tr("the host has cancelled", "el anfitrion ha cancelado"));
	}
	else if (auto *chunk = std::get_if<net_chunk>(&msg.body))
	{
		const std::size_t at = std::size_t(chunk->index) * chunk_size;
		// A chunk is copied only after the start message, with an index in range, if it fits the
		// image, and only once. Repeats therefore never push chunks_received past chunk_count,
		// which the lobby compares against.
		if (got_start && chunk->index < chunk_count && at + chunk->data.size() <= nvram.size() &&
		    !chunk_ok[chunk->index])
		{
			std::copy(chunk->data.begin(), chunk->data.end(), nvram.begin() + std::ptrdiff_t(at));
			chunk_ok[chunk->index] = true;
			chunks_received++;
		}
	}
	else if (auto *frames = std::get_if<net_frames>(&msg.body))
		on_frames(*frames);
	else if (auto *lobby = std::get_if<net_lobby>(&msg.body))
	{
		// Once started the seat is fixed: a late lobby message must not renumber this client.
		if (!got_start)
		{
			player_count = lobby->player_count;
			local_slot = lobby->slot;
		}
	}
	else if (auto *welcome = std::get_if<net_welcome>(&msg.body))
	{
		if (!got_start)
		{
			local_slot = welcome->slot;
			player_count = welcome->player_count;
		}
	}
	else if (auto *reject = std::get_if<net_reject>(&msg.body))
		stop(tr("rejected: ", "rechazado: ") + reject->reason);
	else if (auto *start = std::get_if<net_start>(&msg.body))
	{
		// The host repeats the start message until it is acknowledged, so repeats are ignored. An
		// image over net_max_nvram is refused.
		if (got_start || start->nvram_size > net_max_nvram)
			return;
		game = start->game;
		fingerprint = start->fingerprint;
		dips = start->dips;
		player_count = start->player_count;
		local_slot = start->slot;
		// The image is zero-filled at its announced size, and chunks overwrite it as they arrive.
		nvram.assign(start->nvram_size, 0);
		chunk_count = start->chunk_count;
		chunk_ok.assign(std::size_t(chunk_count), false);
		got_start = true;
		state = net_state::starting;
		chunks_received = 0;
		frame = 0;
		input_delay = start->input_delay;
		prepare_tables(input_delay);
	}
}

// sending

void netplay::send_to(const net_addr &to, const net_message &msg)
{
	// Every message is encoded into the same reused buffer and sent straight away, so each encode
	// overwrites the last.
	net_encode(msg, m_out);
	socket.send(to, m_out.b.data(), m_out.b.size());
}

void netplay::send(const peer &p, net_body body, u32 now)
{
	send_to(p.addr, {now, echo_for(p, now), std::move(body)});
}

void netplay::tick_host(u32 now)
{
	if (check_timeouts(now))
		return;
	// Time-outs are checked first because they may stop the session. After that, messages go out
	// only when more than 7 ms have passed, and lobby or start traffic only when more than 99 ms
	// have. The unsigned subtraction stays correct across a clock wrap.
	if (u32(now - last_tick_ms) <= 7)
		return;
	last_tick_ms = now;
	const bool slow = u32(now - last_slow_ms) > 99;
	if (slow)
		last_slow_ms = now;
	for (peer &p : peers)
	{
		if (state == net_state::lobby && slow)
			send(p, net_lobby{u8(player_count), u8(p.slot)}, now);
		else if (state == net_state::starting && slow)
			start_step(p, now);
		else if (state == net_state::running)
			send(p, make_frames(p), now);
	}
}

void netplay::start_step(peer &p, u32 now)
{
	// Until the client acknowledges the start message, only that message is sent.
	if (!p.has_start)
	{
		net_start s;
		s.game = game;
		s.fingerprint = fingerprint;
		s.dips = dips;
		s.input_delay = u8(input_delay);
		s.nvram_size = u32(nvram.size());
		s.chunk_count = u16(chunk_count);
		s.player_count = u8(player_count);
		s.slot = u8(p.slot);
		send(p, std::move(s), now);
		return;
	}
	for (int i = 0; i < chunk_count; i++)
	{
		// Chunk i is acknowledged by bit i & 31 of the low word for i below 32, or of the high
		// word otherwise.
		const u32 mask = i < 32 ? p.chunk_bits_lo : p.chunk_bits_hi;
		if (BIT(mask, i & 31))
			continue;
		const std::size_t at = std::size_t(i) * chunk_size;
		// The last chunk is shorter. For example, with a chunk_size of 256 a 600-byte image sends
		// chunk 2 from offset 512 with 88 bytes.
		const std::size_t len = std::min(chunk_size, nvram.size() - at);
		send(p, net_chunk{u16(i), std::span<const u8>(nvram).subspan(at, len)}, now);
	}
	// A client that has everything hears nothing else until all are ready; this keeps it from timing
	// out while a slower partner loads. A started client ignores the lobby message's fields.
	send(p, net_lobby{u8(player_count), u8(p.slot)}, now);
}

void netplay::tick_client(u32 now)
{
	if (check_timeouts(now))
		return;
	if (u32(now - last_tick_ms) <= 7)
		return;
	last_tick_ms = now;
	const bool slow = u32(now - last_slow_ms) > 99;
	if (slow)
		last_slow_ms = now;
	// While running, the client sends its inputs on every 8 ms tick. Everything else waits for a
	// slow tick.
	if (state == net_state::running)
	{
		send(peers.front(), make_input(), now);
		return;
	}
	if (!slow)
		return;
	if (!got_start)
	{
		// Until welcomed, a hello goes out every slow tick. Afterwards it goes out every 400 ms,
		// which keeps the host's time-out from firing in the lobby.
		if (u32(now - last_hello_ms) > 399 || local_slot < 0)
		{
			last_hello_ms = now;
			send(peers.front(), net_hello{}, now);
		}
		return;
	}
	if (state == net_state::starting)
		ack_step(now);
}

void netplay::ack_step(u32 now)
{
	net_ack a;
	// The bitmap covers at most the first 64 chunks, matching the two 32-bit words that start_step
	// reads.
	for (int i = 0; i < chunk_count && i < 64; i++)
		if (chunk_ok[std::size_t(i)])
			(i < 32 ? a.chunks_lo : a.chunks_hi) |= 1u << (i & 31);
	// The verdict stays pending until client_ready gives an answer.
	a.verdict = !answered ? verdict_pending : accepted ? verdict_accepted : verdict_declined;
	a.reason = decline_reason;
	send(peers.front(), std::move(a), now);
	// The decline goes out before stop sends its byes, so the host sees the reason first.
	if (answered && !accepted)
		stop(decline_reason);
}
