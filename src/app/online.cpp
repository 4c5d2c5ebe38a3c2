// The online menu (host, join, port and input delay) and the lobby, where the host waits for players and
// starts the game and a client receives the host's game and decides whether it can run it here.
#include "app/app.h"
#include "app/canvas.h"
#include "app/colours.h"
#include "app/games.h"
#include "app/online.h"
#include "app/overlay.h"

#include <SDL.h>

#include <algorithm>

namespace {

constexpr u32 TITLE_ORANGE = 0xFFFF8020;
constexpr u32 HELP_GREY = 0xFFA0A0A0;
constexpr u32 DIM_GREY = 0xFF808080;

constexpr int NET_ROWS = 5;
constexpr int ROW_HOST = 0, ROW_JOIN = 1, ROW_PORT = 2, ROW_DELAY = 3, ROW_BACK = 4;
constexpr u32 NET_MESSAGE_MS = 6000;
constexpr u64 MENU_DELAY_NS = 16'000'000;
// The lobby sleeps 10 ms instead of 16, so poll runs more often while the lobby screen is shown.
constexpr u64 LOBBY_DELAY_NS = 10'000'000;

// Joins the items with ", ", or returns empty when the list has nothing.
std::string joined(const std::vector<std::string> &list, const char *empty)
{
	std::string s;
	for (const std::string &x : list)
		s += (s.empty() ? "" : ", ") + x;
	return list.empty() ? empty : s;
}

void draw_title(canvas &c)
{
	const std::string t = tr("ONLINE GAME", "JUEGO EN RED");
	// Centres about x = 200 at 16 pixels per character, whatever the canvas width.
	c.text(200 - 8 * int(t.size()), 12, t, TITLE_ORANGE, 2, true);
}

const game_info *offered_game(const app &a)
{
	const auto &games = game_list();
	// The offered game is the row selected on the main menu. The language and about rows give
	// null.
	return a.menu_row >= 0 && std::size_t(a.menu_row) < games.size() ? &games[std::size_t(a.menu_row)] : nullptr;
}

} // namespace

// The join row: label and address, cut from the front of the address so the row fits the canvas.
std::string join_row_text(const std::string &label, const std::string &address, int canvas_width)
{
	// Characters are 8 pixels wide, with 12 pixels of margin on each side. When the row is too
	// long, the front of the address is dropped so its end stays visible. For example, at width
	// 400 the room is 47 characters, so a 6-character label keeps the last 41 characters of the
	// address. A label wider than the room drops the address entirely.
	const std::size_t room = std::size_t((canvas_width - 24) / 8);
	if (label.size() + address.size() <= room)
		return label + address;
	const std::size_t keep = room > label.size() ? room - label.size() : 0;
	return label + address.substr(address.size() - keep);
}

void app::net_menu_frame()
{
	auto join = [this] {
		std::string error;
		if (net.join(cfg.last_host, u16(cfg.port), error))
		{
			screen = screen_lobby;
			return true;
		}
		message(tr("Network: ", "Red: ") + error, NET_MESSAGE_MS);
		return false;
	};
	auto start_typing = [this](std::string text) {
		typed = std::move(text);
		typing = true;
		// Text input events stay enabled until Enter or Esc stops them below.
		SDL_StartTextInput();
	};

	if (typing)
	{
		if (nav_enter)
		{
			typing = false;
			SDL_StopTextInput();
			// Enter stores the typed address even when it is empty, but only a non-empty address
			// is joined. Esc keeps the previous address.
			cfg.last_host = typed;
			if (!cfg.last_host.empty() && join())
				return;
		}
		else if (nav_back)
		{
			typing = false;
			SDL_StopTextInput();
		}
	}
	else
	{
		if (nav_back)
		{
			screen = screen_menu;
			return;
		}
		if (nav_up)
			net_row = (net_row + NET_ROWS - 1) % NET_ROWS;
		if (nav_down)
			net_row = (net_row + 1) % NET_ROWS;
		// Left and Right step the selected value: the join row starts editing from the stored
		// address, the port stays within 1024..65535, and the delay within 1..10.
		const int step = nav_right ? 1 : nav_left ? -1 : 0;
		if (net_row == ROW_JOIN && step != 0)
			start_typing(cfg.last_host);
		else if (net_row == ROW_PORT && step != 0)
			cfg.port = std::clamp(cfg.port + step, 1024, 65535);
		else if (net_row == ROW_DELAY && step != 0)
			cfg.input_delay = std::clamp(cfg.input_delay + step, 1, 10);

		if (nav_enter && net_row == ROW_HOST)
		{
			const int row = menu_row;
			// Hosting checks that the selected game is available first, and shows the same reason
			// the main menu gives when it is not.
			const bool ok = row >= 0 && std::size_t(row) < available.size() && available[std::size_t(row)];
			if (!ok)
				message(row >= 0 && std::size_t(row) < reasons.size() ? reasons[std::size_t(row)] : std::string(),
				        NET_MESSAGE_MS);
			else
			{
				std::string error;
				if (net.host(u16(cfg.port), error))
				{
					screen = screen_lobby;
					return;
				}
				message(tr("Network: ", "Red: ") + error, NET_MESSAGE_MS);
			}
		}
		else if (nav_enter && net_row == ROW_JOIN)
		{
			// Join with no stored address opens the editor instead of connecting.
			if (!cfg.last_host.empty())
			{
				if (join())
					return;
			}
			else
				start_typing(std::string());
		}
		else if (nav_enter && net_row == ROW_BACK)
		{
			screen = screen_menu;
			return;
		}
	}

	std::vector<u32> pixels(MENU_W * MENU_H, 0xFF000000);
	canvas c{MENU_W, MENU_H, pixels.data()};
	draw_background(c);
	draw_title(c);
	if (const game_info *g = offered_game(*this))
		c.text(16, 36, g->title, GAME_TITLE, 1, false);

	std::string address;
	if (typing)
		address = typed + ((sys->ticks_ms() / 400) % 2 ? "_" : " ");
	else
		address = cfg.last_host.empty() ? tr("(type the IP)", "(escribe la IP)") : cfg.last_host;
	// The order of these rows must match the ROW_ constants, which pick the row that navigation
	// acts on.
	const std::string rows[NET_ROWS] = {
		tr("Host a game (host, P1)", "Crear partida (anfitrion, J1)"),
		join_row_text(tr("Join: ", "Unirse a: "), address, c.width),
		tr("UDP port: < ", "Puerto UDP: < ") + std::to_string(cfg.port) + " >",
		tr("Input delay: < ", "Retardo de entrada: < ") + std::to_string(cfg.input_delay) + " frames >",
		tr("Back", "Volver"),
	};
	for (int i = 0; i < NET_ROWS; i++)
	{
		if (i == net_row)
			c.blend(12, 52 + 20 * i, c.width - 24, 16, HIGHLIGHT, HIGHLIGHT_ALPHA);
		c.text(20, 56 + 20 * i, rows[i], i == net_row ? WHITE : ROW_TEXT, 1, true);
	}

	int y = c.text_wrap(12, 162,
		tr("The host picks the game (the one selected in the menu) and must open the UDP port on the router, or "
		   "use a virtual LAN (Tailscale, ZeroTier, Radmin VPN...). Everybody needs the same ROMs. Delay 3-4 on a "
		   "LAN, 5-7 over the internet; the host decides.",
		   "El anfitrion elige el juego (el seleccionado en el menu) y debe abrir el puerto UDP en su router, o "
		   "usar una red virtual (Tailscale, ZeroTier, Radmin VPN...). Todos necesitan las mismas ROMs. Retardo "
		   "3-4 en LAN, 5-7 por internet; lo decide el anfitrion."),
		HELP_GREY, 10, false);
	y = c.text_wrap(12, y + 3, tr("Your local IP: ", "Tu IP local: ") + joined(local_ips, "?"), GREEN, 10, false);
	c.text_wrap(12, y + 3,
		typing ? tr("Type the IP and press Enter (Ctrl+V pastes)", "Escribe la IP y pulsa Enter (Ctrl+V pega)")
		       : tr("Enter: select  Left/Right: change  Esc: back", "Enter: elegir  Izq/Der: cambiar  Esc: volver"),
		GREY, 10, false);

	if (!msg.empty() && sys->ticks_ms() < msg_until)
		menu_message(c, msg);
	present(pixels.data(), MENU_W, MENU_H, false);
	sys->sleep_ns(MENU_DELAY_NS);
}

void app::net_lobby_frame()
{
	// Polling comes first, so a session stopped by the network shows its message and returns to
	// the online menu in the same frame.
	net.poll();
	if (net.role == net_role::none)
	{
		message(tr("Network: ", "Red: ") + net.message, NET_MESSAGE_MS);
		screen = screen_net_menu;
		return;
	}
	if (nav_back)
	{
		// Esc cancels the session, and stop sends the bye messages before closing.
		net.stop();
		screen = screen_net_menu;
		return;
	}

	const auto &games = game_list();
	if (net.role == net_role::host && nav_enter)
	{
		online = true;
		// Once the game loads, the host sends the loaded machine's fingerprint and NVRAM together
		// with the configured switches. If loading fails, the online flag is cleared and the
		// session is stopped.
		if (start_game(menu_row, false))
		{
			net.host_start(games[std::size_t(menu_row)].id, machine->fingerprint(), cfg.dips, machine->nvram(),
			               cfg.input_delay);
			message(tr("Online game: ", "Partida en red: ") + std::to_string(net.player_count) +
			            tr(" players", " jugadores"),
			        3000);
		}
		else
		{
			online = false;
			net.stop();
			screen = screen_net_menu;
		}
		return;
	}

	// The client decides only after every chunk has arrived. It checks that the game is known,
	// that it is available here, that it loads, and that the loaded machine's fingerprint matches
	// the host's.
	if (net.role == net_role::client && net.state == net_state::starting && net.got_start &&
	    net.chunks_received == net.chunk_count)
	{
		std::string reason;
		int row = -1;
		for (std::size_t i = 0; i < games.size(); i++)
			if (net.game == games[i].id)
				row = int(i);
		if (row < 0)
			reason = tr("unknown game: ", "juego desconocido: ") + net.game;
		else if (std::size_t(row) >= available.size() || !available[std::size_t(row)])
			reason = std::string(tr("you don't have ", "no tienes ")) + games[std::size_t(row)].title;
		if (reason.empty())
		{
			online = true;
			if (!start_game(row, true))
				reason = tr("the game could not be loaded", "no se pudo cargar el juego");
			else if (machine->fingerprint() != net.fingerprint)
				reason = tr("your ROMs are not the same as the host's", "tus ROMs no coinciden con las del anfitrion");
		}
		if (reason.empty())
		{
			// The host's NVRAM and switches are installed and the machine is reset, so both sides
			// start from the same state before accepting.
			machine->set_nvram(net.nvram);
			machine->set_dips(net.dips);
			machine->reset();
			net.client_ready(true, std::string());
			return;
		}
		// Declining sends the refusal at once and ends the online game; stop_game then takes down
		// whatever was built (machine, game index, title) and shows the reason netplay now holds.
		net.client_ready(false, reason);
		net.poll();
		online = true;
		stop_game();
		// The decline already stopped netplay inside client_ready, so with the role now none this
		// call only sets the message.
		net.stop(reason);
		screen = screen_net_menu;
		return;
	}

	std::vector<u32> pixels(MENU_W * MENU_H, 0xFF000000);
	canvas c{MENU_W, MENU_H, pixels.data()};
	draw_background(c);
	draw_title(c);
	int y = 40;
	// Each line wraps at scale 12 and moves y below itself.
	auto line = [&](const std::string &s, u32 colour) { y = c.text_wrap(16, y, s, colour, 12, true); };

	if (net.role == net_role::host)
	{
		const game_info *g = offered_game(*this);
		line(std::string(tr("Host: ", "Anfitrion: ")) + (g ? g->title : ""), GAME_TITLE);
		line("IP: " + joined(local_ips, ""), GREEN);
		line(tr("UDP port: ", "Puerto UDP: ") + std::to_string(cfg.port) + tr("   delay: ", "   retardo: ") +
		         std::to_string(cfg.input_delay),
		     GREEN);
		y += 6;
		line(tr("Players: ", "Jugadores: ") + std::to_string(net.player_count) + " / 4", WHITE);
		line(tr("P1  you (host)", "J1  tu (anfitrion)"), ROW_TEXT);
		for (const std::string &p : net.peer_list())
			line(p, ROW_TEXT);
		// The help lines are fixed at y = 240, whatever was drawn above them.
		y = 240;
		line(tr("Enter: start     Esc: cancel", "Enter: empezar     Esc: cancelar"), GREY);
		line(tr("(you can start alone to try it)", "(puedes empezar solo para probar)"), DIM_GREY);
	}
	else
	{
		line(tr("Connecting to ", "Conectando con ") + cfg.last_host + ":" + std::to_string(cfg.port), GAME_TITLE);
		y += 6;
		// Not yet welcomed: the dots count from 0 to 3, stepping every 400 ms.
		if (net.local_slot < 0)
			line(tr("Waiting for an answer", "Esperando respuesta") + std::string((sys->ticks_ms() / 400) % 4, '.'),
			     WHITE);
		else
		{
			line(tr("Connected as player ", "Conectado como jugador ") + std::to_string(net.local_slot + 1) + "  (" +
			         std::to_string(net.rtt_ms) + " ms)",
			     GREEN);
			line(tr("Players: ", "Jugadores: ") + std::to_string(net.player_count), WHITE);
			line(net.state == net_state::starting
			         ? tr("Receiving the game data...", "Recibiendo datos de la partida...")
			         : tr("Waiting for the host to start...", "Esperando a que el anfitrion empiece..."),
			     WHITE);
		}
		y = 240;
		// A client's local controls are the first player's, and frame_inputs files them under its
		// own slot.
		line(tr("You use the P1 keys / first pad", "Usas los controles de J1 / primer mando"), GREY);
		line(tr("Esc: cancel", "Esc: cancelar"), GREY);
	}

	if (!msg.empty() && sys->ticks_ms() < msg_until)
		menu_message(c, msg);
	present(pixels.data(), MENU_W, MENU_H, false);
	sys->sleep_ns(LOBBY_DELAY_NS);
}
