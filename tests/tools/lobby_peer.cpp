// One side of an online lobby on 127.0.0.1, for checking that two separately started programs (on one
// system or on two) find each other over real UDP: "host PORT" waits for a client to join, "join PORT"
// joins the host there. The host says when it listens, so that the client can be started after that. Both
// end with status 0 once the lobby holds both players, 1 after a minute without.
#include "app/netplay.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

int main(int argc, char *argv[])
{
	if (argc != 3 || (std::strcmp(argv[1], "host") != 0 && std::strcmp(argv[1], "join") != 0))
	{
		std::fprintf(stderr, "usage: lobby_peer host|join PORT\n");
		return 2;
	}
	const bool hosting = std::strcmp(argv[1], "host") == 0;
	const u16 port = u16(std::atoi(argv[2]));

	netplay net;
	std::string error;
	if (!(hosting ? net.host(port, error) : net.join("127.0.0.1", port, error)))
	{
		std::fprintf(stderr, "lobby_peer: %s\n", error.c_str());
		return 1;
	}
	if (hosting)
	{
		std::printf("host: listening on port %u\n", unsigned(port));
		std::fflush(stdout);
	}
	using clock = std::chrono::steady_clock;
	// a bound for a loaded machine: the lobby itself gives up on a silent peer after ten seconds
	const auto give_up = clock::now() + std::chrono::seconds(60);
	auto linger_until = clock::time_point::max();
	while (clock::now() < give_up)
	{
		net.poll();
		const bool together = net.player_count == 2 && net.local_slot == (hosting ? 0 : 1);
		if (together && linger_until == clock::time_point::max())
		{
			std::printf("%s: the lobby holds %d players, this one in slot %d\n", argv[1], net.player_count,
				net.local_slot);
			std::fflush(stdout);
			// The host keeps answering a little longer, so that its lobby message reaches the client.
			linger_until = clock::now() + std::chrono::milliseconds(hosting ? 1500 : 0);
		}
		if (clock::now() >= linger_until)
			return 0;
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	std::fprintf(stderr, "%s: nobody met within a minute\n", argv[1]);
	return 1;
}
