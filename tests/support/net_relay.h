// A simulated datagram network for online-play tests: every endpoint is a port on 127.0.0.1 of one
// process, time is a millisecond counter the test advances, and a seeded generator loses, duplicates
// and delays datagrams (varying delays reorder them). Every datagram sent is also kept in a log.
#pragma once

#include "app/udp_socket.h"
#include "app/wire.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

// The conditions of a simulated line.
struct net_line
{
	u32 loss_permille = 0;
	u32 duplicate_permille = 0;
	u32 min_delay_ms = 0;
	u32 max_delay_ms = 0;
};

class net_relay : public net_link
{
public:
	struct datagram
	{
		u32 at = 0; // sent or delivered, by the simulated clock
		u16 from = 0;
		u16 to = 0;
		std::vector<u8> bytes;
	};

	using line = net_line;

	explicit net_relay(u32 seed = 1, line conditions = {}) : m_rng(seed), m_line(conditions)
	{
		net_set_clock([this] { return now; });
	}
	~net_relay() override { net_set_clock({}); }

	// The simulated clock; starts at 1 like the real one.
	u32 now = 1;

	void set_line(line conditions) { m_line = conditions; }
	// Drops everything to or from a port while set.
	void cut(u16 port, bool off = true)
	{
		if (off)
			m_cut.insert(port);
		else
			m_cut.erase(port);
	}

	// Hands a datagram to a port as if another endpoint had sent it, now.
	void inject(u16 from, u16 to, std::vector<u8> bytes)
	{
		m_queue.emplace(key{now, m_seq++, to}, datagram{now, from, to, std::move(bytes)});
	}

	const std::vector<datagram> &sent() const { return m_log; }
	void clear_log() { m_log.clear(); }
	// The messages sent from one port to another, decoded, in order.
	std::vector<net_message> sent_between(u16 from, u16 to, u8 type) const
	{
		std::vector<net_message> out;
		for (const datagram &d : m_log)
		{
			net_message m;
			if (d.from == from && d.to == to && d.bytes.size() > 0 && d.bytes[0] == type && net_decode(d.bytes, m))
				out.push_back(std::move(m));
		}
		return out;
	}
	std::size_t in_flight() const { return m_queue.size(); }

	// net_link
	bool bind(u16 port, u16 &bound) override
	{
		if (port == 0)
			while (m_bound.contains(m_next_port))
				m_next_port++;
		const u16 p = port ? port : m_next_port++;
		if (!m_bound.insert(p).second)
			return false;
		bound = p;
		return true;
	}
	void unbind(u16 port) override { m_bound.erase(port); }
	void send(u16 from_port, const net_addr &to, const u8 *data, std::size_t length) override
	{
		std::vector<u8> bytes(data, data + length);
		m_log.push_back({now, from_port, to.port, bytes});
		if (to.ip != net_loopback_ip || m_cut.contains(from_port) || m_cut.contains(to.port))
			return;
		if (chance(m_line.loss_permille))
			return;
		const int copies = chance(m_line.duplicate_permille) ? 2 : 1;
		for (int i = 0; i < copies; i++)
		{
			const u32 span = m_line.max_delay_ms - m_line.min_delay_ms;
			const u32 delay = m_line.min_delay_ms + (span ? u32(m_rng() % (span + 1)) : 0);
			m_queue.emplace(key{now + delay, m_seq++, to.port}, datagram{now + delay, from_port, to.port, bytes});
		}
	}
	int recv(u16 port, net_addr &from, u8 *buffer, std::size_t capacity) override
	{
		for (auto it = m_queue.begin(); it != m_queue.end() && std::get<0>(it->first) <= now; ++it)
		{
			if (std::get<2>(it->first) != port)
				continue;
			const datagram d = std::move(it->second);
			m_queue.erase(it);
			if (m_cut.contains(port))
				return -1;
			from = {net_loopback_ip, d.from};
			const std::size_t n = std::min(capacity, d.bytes.size());
			std::memcpy(buffer, d.bytes.data(), n);
			return int(n);
		}
		return -1;
	}

private:
	using key = std::tuple<u32, u64, u16>; // delivery time, sequence, destination port

	bool chance(u32 permille) { return permille && m_rng() % 1000 < permille; }

	std::mt19937 m_rng;
	line m_line;
	std::set<u16> m_bound;
	std::set<u16> m_cut;
	u16 m_next_port = 40000;
	u64 m_seq = 0;
	std::map<key, datagram> m_queue;
	std::vector<datagram> m_log;
};
