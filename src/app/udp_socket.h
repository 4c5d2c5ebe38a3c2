// The non-blocking IPv4 UDP socket of online play, its address record, and this computer's own
// addresses. The operating system's sockets can be replaced by a `net_link`, so that several peers
// meet inside one process.
#pragma once

#include "emu/emucore.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An IPv4 endpoint, both fields in host byte order (a.b.c.d has a in bits 24-31).
struct net_addr
{
	u32 ip = 0;
	u16 port = 0;

	bool operator==(const net_addr &) const = default;
};

constexpr u32 net_loopback_ip = 0x7F000001;

// "a.b.c.d:port".
std::string net_addr_str(const net_addr &addr);

// A datagram service standing in for the operating system's: endpoints are ports on 127.0.0.1.
class net_link
{
public:
	virtual ~net_link() = default;
	// Claims a port (0 asks for a free one); false when it is taken.
	virtual bool bind(u16 port, u16 &bound) = 0;
	virtual void unbind(u16 port) = 0;
	virtual void send(u16 from_port, const net_addr &to, const u8 *data, std::size_t length) = 0;
	// One waiting datagram for the port, or -1.
	virtual int recv(u16 port, net_addr &from, u8 *buffer, std::size_t capacity) = 0;
};

class udp_socket
{
public:
	using handle = std::intptr_t; // a SOCKET on Windows, a file descriptor elsewhere
	static constexpr handle invalid_socket = -1;

	udp_socket() = default;
	~udp_socket();
	udp_socket(const udp_socket &) = delete;
	udp_socket &operator=(const udp_socket &) = delete;

	bool open(u16 port, std::string &error);
	void close();
	bool is_open() const { return sock != invalid_socket; }
	void send(const net_addr &addr, const u8 *bytes, std::size_t length);
	int recv(net_addr &addr, u8 *buffer, std::size_t capacity);
	// The port the socket is bound to, 0 while closed.
	u16 local_port() const;

	static bool resolve(const std::string &name, u16 port, net_addr &addr, std::string &error);

	handle sock = invalid_socket;
	net_link *link = nullptr; // when set, datagrams go through it instead of the system

private:
	u16 m_link_port = 0;
};

// This computer's IPv4 addresses as dotted texts: the outbound interface's first, no loopback, no
// duplicates; possibly empty.
std::vector<std::string> net_local_ipv4();
