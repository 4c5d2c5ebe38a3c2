// One online game for up to four players: the host in slot 0 admits up to three clients, sends them
// its game, switches and NVRAM image, merges everyone's controls frame by frame and sends the merged
// frames back, so that every program runs the same frames in lockstep.
#pragma once

#include "app/udp_socket.h"
#include "app/wire.h"
#include "board/machine.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

enum class net_role : int
{
	none = 0,
	host = 1,
	client = 2,
};

enum class net_state : int
{
	lobby = 0,
	starting = 1, // start information, NVRAM transfer and readiness
	running = 2,
	stopped = 3,
};

class netplay
{
public:
	// One remote player.
	struct peer
	{
		net_addr addr;
		int slot = 0; // on a client, the host's entry has slot 0
		bool ready = false;
		u32 last_recv_ms = 0;
		u32 remote_ts = 0;    // the last time_ms received from it
		u32 remote_ts_at = 0; // and when it arrived
		u32 need_frame = 0;   // host: first frame it lacks; client: first frame the host lacks from us
		u32 chunk_bits_lo = 0;
		u32 chunk_bits_hi = 0;
		bool has_start = false;
		int rtt_ms = 0;
	};

	static constexpr int max_players = 4;
	static constexpr int default_input_delay = 4;
	static constexpr u32 timeout_ms = 10000;
	static constexpr u32 history_frames = 900;
	static constexpr u32 hash_interval = 30;

	netplay();
	~netplay();
	netplay(const netplay &) = delete;
	netplay &operator=(const netplay &) = delete;

	// lobby, start and NVRAM transfer (netplay.cpp)
	bool host(u16 port, std::string &error);
	bool join(const std::string &address, u16 port, std::string &error);
	void host_start(const std::string &game_id, u32 game_fingerprint, const dip_settings &settings,
	                const std::vector<u8> &image, int delay);
	void client_ready(bool accept, const std::string &reason);
	void poll();
	void stop(std::optional<std::string> reason = std::nullopt);
	std::vector<std::string> peer_list() const;
	void reset_state();

	// lockstep (netplay_lockstep.cpp)
	bool can_run() const;
	cabinet_inputs frame_inputs(const cabinet_inputs::player &local);
	void frame_done(u32 hash);
	int buffered() const;
	u32 stall_ms() const;

	udp_socket socket;
	net_role role = net_role::none;
	net_state state = net_state::lobby;
	std::string message; // why the online game ended; shown once the role is none
	int local_slot = 0;
	int player_count = 1;
	std::vector<peer> peers; // host: admitted clients in order; client: the host alone
	u32 last_tick_ms = 0;
	u32 last_slow_ms = 0;
	u32 last_hello_ms = 0;
	int rtt_ms = 0;
	bool got_start = false;
	std::string game;
	u32 fingerprint = 0;
	dip_settings dips;
	std::vector<u8> nvram;
	int chunk_count = 0;
	int chunks_received = 0;
	std::vector<bool> chunk_ok;
	bool answered = false;
	bool accepted = false;
	std::string decline_reason;
	int input_delay = default_input_delay;
	u32 frame = 0;
	std::array<std::map<u32, u16>, max_players> inputs;
	std::map<u32, u64> merged;
	u32 merge_next = 0;
	u32 stall_since_ms = 0;
	std::map<u32, u32> hashes;
	bool desync = false;

private:
	// netplay.cpp
	void handle_from(const net_addr &from, const u8 *data, std::size_t length);
	void admit(const net_addr &from, const net_message &msg, u32 now);
	void on_client_message(const net_message &msg);
	void on_host_message(std::size_t peer_index, const net_message &msg);
	void tick_host(u32 now);
	void tick_client(u32 now);
	void start_step(peer &p, u32 now);
	void ack_step(u32 now);
	void remove_peer(std::size_t index);
	void send(const peer &p, net_body body, u32 now);
	void send_to(const net_addr &to, const net_message &msg);
	u32 echo_for(const peer &p, u32 now) const;
	void note_rtt(int &rtt, u32 echo_ms, u32 now);
	peer *find_peer(const net_addr &addr);

	// netplay_lockstep.cpp
	void prepare_tables(int delay);
	void try_merge();
	void on_input(peer &p, const net_input &in);
	static constexpr u32 input_window = 64; // how far above the merge point the host takes inputs
	void on_frames(const net_frames &in);
	net_input make_input() const;
	net_frames make_frames(const peer &p) const;
	bool check_timeouts(u32 now);

	wbuf m_out; // reused for every message built
};
