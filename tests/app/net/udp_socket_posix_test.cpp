// A port taken by another program, and the resolver and address discovery inside a network namespace
// of the test's own, so that nothing leaves this machine.
#include "app/language.h"
#include "app/udp_socket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

bool ends_with(const std::string &s, const std::string &tail)
{
	return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Runs body in a child process inside a fresh network namespace (only a loopback interface, down), and
// fresh namespaces of the other kinds asked for; the child's exit status is the number of failed checks.
// Skips when namespaces are not allowed.
void in_namespace(const std::function<int()> &body, const char *setup = nullptr, int more_kinds = 0)
{
	const pid_t pid = fork();
	ASSERT_GE(pid, 0);
	if (pid == 0)
	{
		if (unshare(CLONE_NEWNET | more_kinds) != 0)
			_exit(77);
		if (setup && std::system(setup) != 0)
			_exit(78);
		_exit(body());
	}
	int status = 0;
	waitpid(pid, &status, 0);
	ASSERT_TRUE(WIFEXITED(status));
	if (WEXITSTATUS(status) == 77)
		GTEST_SKIP() << "no permission for a network namespace";
	ASSERT_NE(WEXITSTATUS(status), 78) << "namespace set-up failed: " << setup;
	EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(udp_socket_posix, a_port_taken_by_another_program_fails)
{
	// Another program's socket, bound without address reuse.
	const int other = ::socket(AF_INET, SOCK_DGRAM, 0);
	ASSERT_GE(other, 0);
	sockaddr_in sa{};
	sa.sin_family = AF_INET;
	sa.sin_addr.s_addr = htonl(INADDR_ANY);
	ASSERT_EQ(::bind(other, reinterpret_cast<sockaddr *>(&sa), sizeof sa), 0);
	socklen_t len = sizeof sa;
	getsockname(other, reinterpret_cast<sockaddr *>(&sa), &len);
	const u16 port = ntohs(sa.sin_port);

	g_lang_en = true;
	std::string error;
	udp_socket s;
	EXPECT_FALSE(s.open(port, error));
	EXPECT_TRUE(ends_with(error, " (in use?)")) << error;
	EXPECT_EQ(error, "could not open UDP port " + std::to_string(port) + " (in use?)");
	EXPECT_FALSE(s.is_open());
	::close(other);
}

TEST(udp_socket_posix, unknown_name_fails_with_the_name_quoted)
{
	in_namespace([] {
		g_lang_en = true;
		net_addr a{5, 6};
		std::string error;
		int failures = 0;
		failures += udp_socket::resolve("no-such-host.invalid", 7845, a, error);
		failures += error != "address not found: 'no-such-host.invalid'";
		failures += !(a == net_addr{5, 6});
		g_lang_en = false;
		udp_socket::resolve("nadie.invalid", 7845, a, error);
		failures += error != "no se encuentra la direccion 'nadie.invalid'";
		return failures;
	});
}

TEST(net_local_ipv4_posix, offers_the_outbound_address_first_and_never_loopback)
{
	// A namespace whose only way out is one end of a virtual cable whose other end stays inside it;
	// connecting a datagram socket picks that interface without sending anything.
	in_namespace(
		[] {
			const auto list = net_local_ipv4();
			int failures = list.empty() || list.front() != "10.77.0.5";
			for (std::size_t i = 0; i < list.size(); i++)
			{
				failures += list[i].rfind("127.", 0) == 0;
				for (std::size_t j = 0; j < i; j++)
					failures += list[i] == list[j];
			}
			return failures;
		},
		"ip link set lo up && ip link add zv0 type veth peer name zv1 && ip addr add 10.77.0.5/24 dev zv0 && "
		"ip link set zv0 up && ip link set zv1 up && ip route add default via 10.77.0.1");
}

TEST(net_local_ipv4_posix, loopback_alone_gives_no_outbound_address)
{
	in_namespace(
		[] {
			const auto list = net_local_ipv4();
			int failures = 0;
			// Only what the host name resolves to may remain, and never a loopback address.
			for (const std::string &s : list)
				failures += s.rfind("127.", 0) == 0;
			return failures;
		},
		"ip link set lo up");
}

// Behind a host name no hosts file knows, every interface's address still shows, and no name server is
// asked: one that never answers would otherwise hold the menu for seconds.
TEST(net_local_ipv4_posix, lists_every_interface_without_asking_a_name_server)
{
	const std::string conf = ::testing::TempDir() + "zv_resolv_" + std::to_string(getpid()) + ".conf";
	std::FILE *f = std::fopen(conf.c_str(), "w");
	ASSERT_NE(f, nullptr);
	std::fputs("nameserver 127.0.0.1\noptions timeout:2 attempts:1\n", f);
	std::fclose(f);
	const std::string setup = "mount --make-rprivate / && mount --bind " + conf +
		" /etc/resolv.conf && hostname zv-known-nowhere && ip link set lo up && "
		"ip link add zv0 type veth peer name zv1 && ip addr add 10.77.0.5/24 dev zv0 && "
		"ip addr add 10.78.0.7/24 dev zv1 && ip link set zv0 up && ip link set zv1 up && "
		"ip route add default via 10.77.0.1";
	in_namespace(
		[] {
			// a name server that reads and never answers
			const int dns = ::socket(AF_INET, SOCK_DGRAM, 0);
			sockaddr_in sa{};
			sa.sin_family = AF_INET;
			sa.sin_port = htons(53);
			sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
			if (dns < 0 || ::bind(dns, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0)
				return 100;
			const auto list = net_local_ipv4();
			int failures = list != std::vector<std::string>{ "10.77.0.5", "10.78.0.7" };
			char query[512];
			failures += ::recv(dns, query, sizeof query, MSG_DONTWAIT) >= 0;
			::close(dns);
			return failures;
		},
		setup.c_str(), CLONE_NEWNS | CLONE_NEWUTS);
	std::remove(conf.c_str());
}

} // namespace
