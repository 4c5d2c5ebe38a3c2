// The socket on the loopback interface.
#include "app/language.h"
#include "app/udp_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Loopback with port 0, used only as the target of a send on a closed socket.
const net_addr loopback{net_loopback_ip, 0};

TEST(net_addr, text)
{
	EXPECT_EQ(net_addr_str({0x7F000001, 7845}), "127.0.0.1:7845");
	EXPECT_EQ(net_addr_str({0, 0}), "0.0.0.0:0");
	// The address prints its most significant byte first: 0xC0A80114 splits into C0, A8, 01, 14,
	// that is 192.168.1.20.
	EXPECT_EQ(net_addr_str({0xC0A80114, 65535}), "192.168.1.20:65535");
}

TEST(udp_socket, sends_and_receives_on_loopback)
{
	std::string error;
	udp_socket a, b;
	// Port 0 lets the system choose a free port; local_port reports the one chosen.
	ASSERT_TRUE(a.open(0, error)) << error;
	ASSERT_TRUE(b.open(0, error)) << error;
	EXPECT_NE(a.local_port(), 0);

	u8 buf[2048];
	net_addr from;
	// With nothing queued recv returns -1 at once; a blocking socket would hang the test here.
	EXPECT_EQ(b.recv(from, buf, sizeof buf), -1); // nothing waiting, and no blocking

	const u8 msg[] = {0x62, 0x4A, 0, 0, 0, 0, 0, 0, 0, 0};
	a.send({net_loopback_ip, b.local_port()}, msg, sizeof msg);
	int got = -1;
	// Loopback delivery is not instant, so this polls for up to about a second in 1 ms steps.
	for (int i = 0; i < 1000 && got < 0; i++)
	{
		got = b.recv(from, buf, sizeof buf);
		if (got < 0)
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	ASSERT_EQ(got, 10);
	EXPECT_EQ(from, (net_addr{net_loopback_ip, a.local_port()}));

	b.close();
	EXPECT_FALSE(b.is_open());
	// After close, recv returns -1; the second close and the send below only have to return
	// without harm.
	EXPECT_EQ(b.recv(from, buf, sizeof buf), -1);
	b.close(); // closing twice is harmless
	b.send(loopback, msg, sizeof msg);
}

TEST(udp_socket, a_second_host_on_a_taken_port_fails_instead_of_sharing)
{
	std::string error;
	udp_socket first, second;
	ASSERT_TRUE(first.open(0, error));
	g_lang_en = true;
	// The error text follows g_lang_en; it is set back to true at the end so later tests in this
	// process see English.
	EXPECT_FALSE(second.open(first.local_port(), error));
	EXPECT_EQ(error, "could not open UDP port " + std::to_string(first.local_port()) + " (in use?)");
	EXPECT_FALSE(second.is_open());
	g_lang_en = false;
	EXPECT_FALSE(second.open(first.local_port(), error));
	EXPECT_EQ(error, "no se pudo abrir el puerto UDP " + std::to_string(first.local_port()) + " (en uso?)");
	g_lang_en = true;
}

TEST(udp_socket, reopening_closes_the_old_socket)
{
	std::string error;
	udp_socket s;
	ASSERT_TRUE(s.open(0, error));
	const u16 old = s.local_port();
	ASSERT_TRUE(s.open(0, error));
	udp_socket again;
	// Binding the old port from another object succeeds only because the second open of s released
	// it.
	EXPECT_TRUE(again.open(old, error)) << "the first port should be free again";
}

TEST(udp_socket, resolves_a_dotted_address_without_network)
{
	net_addr a{1, 1};
	std::string error;
	ASSERT_TRUE(udp_socket::resolve("127.0.0.1", 7845, a, error)) << error;
	EXPECT_EQ(a, (net_addr{0x7F000001, 7845}));
	ASSERT_TRUE(udp_socket::resolve("10.20.30.40", 1, a, error));
	EXPECT_EQ(a, (net_addr{0x0A141E28, 1}));
}

} // namespace
