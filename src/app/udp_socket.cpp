#include "app/udp_socket.h"

#include "app/language.h"
#include "emu/format.h"

#ifdef _WIN32
#include <winsock2.h>
#include <mswsock.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>

namespace {

#ifdef _WIN32
using native_socket = SOCKET;
using socklen_type = int;
const udp_socket::handle native_invalid = udp_socket::handle(INVALID_SOCKET);
void close_native(udp_socket::handle s) { closesocket(SOCKET(s)); }
bool set_nonblocking(udp_socket::handle s)
{
	u_long on = 1;
	return ioctlsocket(SOCKET(s), FIONBIO, &on) == 0;
}
#else
using native_socket = int;
using socklen_type = socklen_t;
constexpr udp_socket::handle native_invalid = -1;
void close_native(udp_socket::handle s) { ::close(int(s)); }
bool set_nonblocking(udp_socket::handle s)
{
	const int flags = fcntl(int(s), F_GETFL, 0);
	return flags >= 0 && fcntl(int(s), F_SETFL, flags | O_NONBLOCK) == 0;
}
#endif

// Windows Sockets need one start-up per process, never undone; elsewhere there is nothing to do.
void sock_init()
{
	static bool done = false;
	if (done)
		return;
	done = true;
#ifdef _WIN32
	WSADATA data;
	WSAStartup(MAKEWORD(2, 2), &data);
#endif
}

sockaddr_in to_sockaddr(const net_addr &a)
{
	sockaddr_in sa{};
	sa.sin_family = AF_INET;
	sa.sin_addr.s_addr = htonl(a.ip);
	sa.sin_port = htons(a.port);
	return sa;
}

std::string dotted(u32 ip)
{
	return emu::detail::vformat("%u.%u.%u.%u", unsigned(ip >> 24), unsigned((ip >> 16) & 0xFF),
	                            unsigned((ip >> 8) & 0xFF), unsigned(ip & 0xFF));
}

} // namespace

std::string net_addr_str(const net_addr &addr)
{
	return dotted(addr.ip) + ":" + std::to_string(addr.port);
}

udp_socket::~udp_socket()
{
	close();
}

bool udp_socket::open(u16 port, std::string &error)
{
	sock_init();
	close();
	if (link)
	{
		u16 bound = 0;
		if (!link->bind(port, bound))
		{
			error = g_lang_en ? "could not open UDP port " + std::to_string(port) + " (in use?)"
			                  : "no se pudo abrir el puerto UDP " + std::to_string(port) + " (en uso?)";
			return false;
		}
		m_link_port = bound;
		sock = 0; // the link stands for the handle
		return true;
	}
	const native_socket s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
	if (handle(s) == native_invalid)
	{
		error = tr("could not create the socket", "no se pudo crear el socket");
		return false;
	}
	sock = handle(s);
	// No address reuse: with it a second host on the same port would bind as well and silently share
	// (or steal) the first one's datagrams. Windows needs an explicit claim to the port for the same.
#ifdef _WIN32
	BOOL exclusive = TRUE;
	setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char *>(&exclusive), sizeof exclusive);
	// A datagram to a port nobody holds any longer would make a later receive fail with the system's
	// report of it, and end the caller's drain of the waiting datagrams; as elsewhere, such reports are
	// not delivered to a socket that is not connected.
	BOOL report = FALSE;
	DWORD returned = 0;
	WSAIoctl(s, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr, nullptr);
#endif
	const sockaddr_in sa = to_sockaddr({INADDR_ANY, port});
	if (!set_nonblocking(sock) || ::bind(s, reinterpret_cast<const sockaddr *>(&sa), sizeof sa) != 0)
	{
		close();
		error = g_lang_en ? "could not open UDP port " + std::to_string(port) + " (in use?)"
		                  : "no se pudo abrir el puerto UDP " + std::to_string(port) + " (en uso?)";
		return false;
	}
	return true;
}

void udp_socket::close()
{
	if (sock == invalid_socket)
		return;
	if (link)
		link->unbind(m_link_port);
	else
		close_native(sock);
	sock = invalid_socket;
	m_link_port = 0;
}

void udp_socket::send(const net_addr &addr, const u8 *bytes, std::size_t length)
{
	if (sock == invalid_socket)
		return;
	if (link)
	{
		link->send(m_link_port, addr, bytes, length);
		return;
	}
	const sockaddr_in sa = to_sockaddr(addr);
	::sendto(native_socket(sock), reinterpret_cast<const char *>(bytes), int(length), 0,
	         reinterpret_cast<const sockaddr *>(&sa), sizeof sa);
}

int udp_socket::recv(net_addr &addr, u8 *buffer, std::size_t capacity)
{
	if (sock == invalid_socket)
		return -1;
	if (link)
		return link->recv(m_link_port, addr, buffer, capacity);
	sockaddr_in sa{};
	socklen_type len = sizeof sa;
	const auto got = ::recvfrom(native_socket(sock), reinterpret_cast<char *>(buffer), int(capacity), 0,
	                            reinterpret_cast<sockaddr *>(&sa), &len);
	if (got < 0 || sa.sin_family != AF_INET)
		return -1;
	addr.ip = ntohl(sa.sin_addr.s_addr);
	addr.port = ntohs(sa.sin_port);
	return int(got);
}

u16 udp_socket::local_port() const
{
	if (sock == invalid_socket)
		return 0;
	if (link)
		return m_link_port;
	sockaddr_in sa{};
	socklen_type len = sizeof sa;
	if (getsockname(native_socket(sock), reinterpret_cast<sockaddr *>(&sa), &len) != 0)
		return 0;
	return ntohs(sa.sin_port);
}

bool udp_socket::resolve(const std::string &name, u16 port, net_addr &addr, std::string &error)
{
	sock_init();
	addrinfo hints{};
	hints.ai_family = AF_INET;
	hints.ai_socktype = SOCK_DGRAM;
	addrinfo *found = nullptr;
	if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found)
	{
		if (found)
			freeaddrinfo(found);
		error = g_lang_en ? "address not found: '" + name + "'" : "no se encuentra la direccion '" + name + "'";
		return false;
	}
	sockaddr_in sa{};
	std::memcpy(&sa, found->ai_addr, std::min<std::size_t>(sizeof sa, found->ai_addrlen));
	freeaddrinfo(found);
	addr.ip = ntohl(sa.sin_addr.s_addr);
	addr.port = port;
	return true;
}

std::vector<std::string> net_local_ipv4()
{
	sock_init();
	std::vector<std::string> list;
	auto offer = [&](u32 ip) {
		if (ip == 0 || (ip >> 24) == 127)
			return;
		std::string s = dotted(ip);
		if (std::find(list.begin(), list.end(), s) == list.end())
			list.push_back(std::move(s));
	};

	// Connecting a datagram socket sends nothing; it only makes the system pick the outbound interface.
	const native_socket s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
	if (udp_socket::handle(s) != native_invalid)
	{
		const sockaddr_in resolver = to_sockaddr({0x08080808, 53});
		sockaddr_in local{};
		socklen_type len = sizeof local;
		if (::connect(s, reinterpret_cast<const sockaddr *>(&resolver), sizeof resolver) == 0 &&
		    getsockname(s, reinterpret_cast<sockaddr *>(&local), &len) == 0)
			offer(ntohl(local.sin_addr.s_addr));
		close_native(udp_socket::handle(s));
	}

#ifdef _WIN32
	// Windows answers for its own name from the interfaces it knows.
	char host[256] = {};
	if (gethostname(host, sizeof host - 1) == 0)
	{
		addrinfo hints{};
		hints.ai_family = AF_INET;
		hints.ai_socktype = SOCK_DGRAM;
		addrinfo *found = nullptr;
		if (getaddrinfo(host, nullptr, &hints, &found) == 0)
		{
			for (addrinfo *a = found; a; a = a->ai_next)
			{
				sockaddr_in sa{};
				std::memcpy(&sa, a->ai_addr, std::min<std::size_t>(sizeof sa, a->ai_addrlen));
				offer(ntohl(sa.sin_addr.s_addr));
			}
			freeaddrinfo(found);
		}
	}
#else
	// The interfaces themselves: here a host name missing from the hosts file goes to the name server, and
	// the menu would freeze for as long as an unreachable one keeps it waiting.
	ifaddrs *interfaces = nullptr;
	if (getifaddrs(&interfaces) == 0)
	{
		for (const ifaddrs *i = interfaces; i; i = i->ifa_next)
			if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET && (i->ifa_flags & IFF_UP))
			{
				sockaddr_in sa{};
				std::memcpy(&sa, i->ifa_addr, sizeof sa);
				offer(ntohl(sa.sin_addr.s_addr));
			}
		freeifaddrs(interfaces);
	}
#endif
	return list;
}
