// The lockstep exchange: local inputs scheduled input_delay frames ahead, the host's merge, the input
// and frames messages, state hashes, and the time-outs.
#include "app/netplay.h"

#include "app/language.h"

#include <cassert>

void netplay::prepare_tables(int delay)
{
	// Local inputs are scheduled delay frames ahead, so no one supplies frames 0..delay-1. Those
	// frames are seeded as neutral for every slot and already merged, and merging resumes at
	// delay. For example, with delay 4, frames 0 to 3 are empty and the first real inputs land on
	// frame 4.
	frame = 0;
	for (auto &m : inputs)
	{
		m.clear();
		for (int f = 0; f < delay; f++)
			m[u32(f)] = 0;
	}
	merged.clear();
	for (int f = 0; f < delay; f++)
		merged[u32(f)] = 0;
	merge_next = u32(delay < 0 ? 0 : delay);
}

bool netplay::can_run() const
{
	// Only frames that are already merged may run, which keeps every program on the same inputs.
	return state == net_state::running && merged.contains(frame);
}

int netplay::buffered() const
{
	int n = 0;
	// Counts consecutive merged frames starting at the current one. For example, with merged
	// frames 10, 11, 12 and 14 and frame 10, the result is 3.
	for (auto it = merged.find(frame); it != merged.end() && it->first == frame + u32(n); ++it)
		n++;
	return n;
}

u32 netplay::stall_ms() const
{
	return stall_since_ms == 0 ? 0 : net_now_ms() - stall_since_ms;
}

cabinet_inputs netplay::frame_inputs(const cabinet_inputs::player &local)
{
	if (local_slot >= 0 && local_slot < max_players)
		inputs[std::size_t(local_slot)].try_emplace(frame + u32(input_delay), net_pack_input(local));
	if (role == net_role::host)
		try_merge();
	cabinet_inputs out;
	const auto it = merged.find(frame);
	const u64 all = it == merged.end() ? 0 : it->second;
	// The merged word holds 16 bits per slot, with slot s at bits 16s to 16s + 15. A frame that is
	// not yet merged unpacks as all zeros.
	for (int s = 0; s < max_players; s++)
		net_unpack_input(u16(all >> (16 * s)), out.p[std::size_t(s)]);
	return out;
}

void netplay::frame_done(u32 hash)
{
	// Every 30th frame's state hash is kept for comparison with the hashes the clients report.
	if (frame % hash_interval == 0)
		hashes[frame] = hash;
	frame++;
	// Tables keep only the last 900 frames. For example, at frame 1000 everything below 100 is
	// erased.
	const u32 cutoff = frame >= history_frames ? frame - history_frames : 0;
	auto trim = [cutoff](auto &m) { m.erase(m.begin(), m.lower_bound(cutoff)); };
	for (auto &m : inputs)
		trim(m);
	trim(merged);
	trim(hashes);
	if (role == net_role::host)
		try_merge();
}

void netplay::try_merge()
{
	// Frames are merged one after another until the first one where some slot below player_count
	// still lacks an input. So merged never has holes below merge_next.
	const int n = std::min(std::max(player_count, 1), max_players);
	for (;;)
	{
		const u32 m = merge_next;
		u64 all = 0;
		for (int s = 0; s < n; s++)
		{
			const auto it = inputs[std::size_t(s)].find(m);
			if (it == inputs[std::size_t(s)].end())
				return;
			all |= u64(it->second) << (16 * s);
		}
		merged[m] = all;
		merge_next = m + 1;
	}
}

void netplay::on_input(peer &p, const net_input &in)
{
	// The message must claim the sender's own slot, and that slot must be a client slot from 1 to
	// 3.
	if (in.slot != p.slot || p.slot < 1 || p.slot >= max_players)
		return;
	// need_frame only grows, so a late, reordered message cannot pull the host's resend point
	// back.
	p.need_frame = std::max(p.need_frame, in.need);
	auto &mine = inputs[std::size_t(p.slot)];
	for (u32 i = 0; i < in.count; i++)
	{
		const u32 f = in.first + i;
		// Every frame below the merge point is already merged, and no honest client runs more than the
		// input delay ahead of it: anything outside this window would only grow the table.
		if (f < u32(input_delay) || f < merge_next || f - merge_next >= input_window)
			continue;
		mine.try_emplace(f, in.inputs[i]);
	}
	if (in.hash_frame != 0)
	{
		const auto it = hashes.find(in.hash_frame);
		// A client hash that differs from the host's hash for the same frame marks the game as
		// desynchronised, and make_frames passes the flag on.
		if (it != hashes.end() && it->second != in.hash)
			desync = true;
	}
	try_merge();
}

net_input netplay::make_input() const
{
	net_input m;
	m.slot = u8(local_slot);
	u32 need = frame;
	// need is the first frame not yet merged here, which tells the host where to resume its frames
	// messages.
	while (merged.contains(need))
		need++;
	m.need = need;

	const auto &mine = inputs[std::size_t(local_slot)];
	// Sending starts where the host last reported a gap, but never below input_delay, since
	// earlier frames are preset.
	u32 start = std::max(u32(input_delay), peers.front().need_frame);
	// A stale acknowledgement may point below what the history still holds.
	if (!mine.empty())
		start = std::max(start, mine.begin()->first);
	const u32 end = mine.empty() ? start : mine.rbegin()->first + 1;
	// Only the newest net_max_batch frames are sent; older gaps are resent in later messages.
	if (start + net_max_batch < end)
		start = end - u32(net_max_batch);
	if (start > end)
		start = end;
	m.first = start;
	m.count = u8(end - start);
	for (u32 f = start; f < end; f++)
	{
		const auto it = mine.find(f);
		assert(it != mine.end() && "the local inputs are contiguous from the oldest kept frame");
		m.inputs[f - start] = it == mine.end() ? 0 : it->second;
	}
	if (!hashes.empty())
	{
		m.hash_frame = hashes.rbegin()->first;
		m.hash = hashes.rbegin()->second;
	}
	return m;
}

net_frames netplay::make_frames(const peer &p) const
{
	net_frames m;
	const u32 e = merge_next;
	// Frames go from the peer's first missing frame, but from no further back than net_max_batch
	// below merge_next, up to the merge point.
	u32 first = std::max(e >= net_max_batch ? e - u32(net_max_batch) : 0, p.need_frame);
	first = std::min(first, e);
	m.first = first;
	m.count = u8(e - first);
	for (u32 f = first; f < e; f++)
	{
		const auto it = merged.find(f);
		assert(it != merged.end() && "every frame below the merge point is kept for 900 frames");
		m.merged[f - first] = it == merged.end() ? 0 : it->second;
	}
	m.flags = desync ? frames_flag_desync : 0;
	const auto &theirs = inputs[std::size_t(p.slot)];
	// acknowledged is the first frame at or above merge_next that is still missing from this peer,
	// and the client resends its inputs from there.
	u32 a = e;
	while (theirs.contains(a))
		a++;
	m.acknowledged = a;
	return m;
}

void netplay::on_frames(const net_frames &in)
{
	// Frames are ignored until this client has received the start message and accepted it. The
	// first frames message to arrive then moves the client to running.
	if (!got_start || !answered || !accepted)
		return;
	if (state == net_state::starting)
		state = net_state::running;
	for (u32 i = 0; i < in.count; i++)
		merged.try_emplace(in.first + i, in.merged[i]);
	if (in.flags & frames_flag_desync)
		desync = true;
	// The host's acknowledgement replaces the resend point outright, so make_input sends from
	// there.
	peers.front().need_frame = in.acknowledged;
}

bool netplay::check_timeouts(u32 now)
{
	if (role == net_role::host)
	{
		// At most one peer is handled per call, because removing or stopping changes the table,
		// and the caller returns at once.
		for (std::size_t i = 0; i < peers.size(); i++)
		{
			if (u32(now - peers[i].last_recv_ms) <= timeout_ms)
				continue;
			if (state == net_state::lobby)
				remove_peer(i);
			else
			{
				const std::string n = std::to_string(peers[i].slot + 1);
				stop(g_lang_en ? "lost the connection with P" + n : "se ha perdido la conexion con J" + n);
			}
			return true;
		}
		return false;
	}
	if (u32(now - peers.front().last_recv_ms) <= timeout_ms)
		return false;
	// A client that was never welcomed blames the address instead of reporting a lost connection.
	if (local_slot < 0)
		stop(g_lang_en ? "no answer from the host (IP, port or firewall?)"
		               : "no hay respuesta del anfitrion (IP, puerto o cortafuegos?)");
	else
		stop(tr("lost the connection with the host", "se ha perdido la conexion con el anfitrion"));
	return true;
}
