// What is drawn over a running game's picture: the help panel, the online status, the pause title and the
// timed message line.
#include "app/app.h"
#include "app/canvas.h"
#include "app/colours.h"
#include "app/overlay.h"

#include <algorithm>
#include <array>

namespace {

constexpr u32 GOLD = 0xFFFFD040;
constexpr u32 KEYS = 0xFFA0E0FF;
constexpr u32 NOTICE = 0xFFFFFF40;

// One row of the help panel in both languages; gap_after is added to the 11-pixel row step in
// draw_help, so it counts pixels.
struct help_line
{
	u32 colour;
	const char *en;
	const char *es;
	int gap_after; // extra rows below the line
};

// Lines 3 and 4 name the default bindings: they are a reminder, not a live view of the settings.
constexpr std::array<help_line, 14> HELP = {{
	{GOLD, "CONTROLS (keyboard / pad)", "CONTROLES (teclado / mando)", 2},
	{GREY, "     top: HP BL HK   bottom: LP BL2/RUN LK", "     arriba: PA BL PA   abajo: PB BL2/COR", 0},
	{WHITE, "P1 arrows   A S D / Z X C   start 1 coin 5", "J1 flechas  A S D / Z X C   start 1 moneda 5", 0},
	{WHITE, "P2 IJKL     R T Y / F G H   start 2 coin 6", "J2 IJKL     R T Y / F G H   start 2 moneda 6", 0},
	{WHITE, "Pad: Y HP  X LP  B HK  A LK  RB block", "Mando: Y PA  X PB  B PA  A PB  RB bloqueo", 0},
	{WHITE, "     LB block 2 / run (ZV3)  Back coin", "       LB bloqueo 2 / correr (ZV3)  Back moneda", 0},
	{GREY, "(HP/LP/HK/LK: high/low punch and kick)", "(PA/PB: punetazo y patada altos y bajos)", 3},
	{KEYS, "Esc  back to menu          P  pause", "Esc  volver al menu        P  pausa", 0},
	{KEYS, "F2   TEST switch           F3 reset", "F2   interruptor TEST      F3 reset", 0},
	{KEYS, "F4   video: sharp/smooth/scanl./CRT", "F4   video: nitido/suave/scanl./CRT", 0},
	{KEYS, "F5   integer scaling       F6 scanline str.", "F5   escalado entero       F6 int. scanlines", 0},
	{KEYS, "F7   aspect: 4:3 / 16:9 / 16:10 / fill", "F7   aspecto: 4:3 / 16:9 / 16:10 / llenar", 0},
	{KEYS, "F11  fullscreen            - / +  volume", "F11  pantalla completa     - / +  volumen", 0},
	{KEYS, "F12  screenshot            9  service credit", "F12  captura de pantalla   9  credito serv.", 3},
}};

// Dims the whole picture with black at alpha 200, then prints the rows from y=6. The gaps add
// 2+3+3=8 pixels, so after fourteen rows the video line sits at y=6+14*11+8=168 and the ini hint
// at 179.
void draw_help(app &a, canvas &c)
{
	c.blend(0, 0, c.width, c.height, 0xFF000000, 200);
	int y = 6;
	for (const help_line &l : HELP)
	{
		c.text(8, y, tr(l.en, l.es), l.colour, 1, true);
		y += 11 + l.gap_after;
	}
	// Unlike the key rows, this line shows the live settings.
	std::string video = std::string("Video: ") + shader_name(a.cfg.shader);
	if (a.cfg.integer_scale)
		video += tr(", integer", ", entero");
	c.text(8, y, video, GREY, 1, true);
	y += 11;
	c.text(8, y, tr("Keys can be changed in zv_velkor.ini", "Teclas configurables en zv_velkor.ini"), GREY, 1, true);
}

void draw_online_status(app &a, canvas &c)
{
	const std::string status = std::string(tr("NET P", "RED J")) + std::to_string(a.net.local_slot + 1) + " " +
		std::to_string(a.net.rtt_ms) + "ms";
	// Assumes 8 pixels per character at scale 1. For example, "NET P1 35ms" has 11 characters, so
	// l=88, the dark box covers the right 94 pixels and the text starts 3 pixels inside it.
	const int l = 8 * static_cast<int>(status.size());
	c.blend(c.width - l - 6, 0, l + 6, 10, 0xFF000000, 140);
	c.text(c.width - l - 3, 1, status, GREEN, 1, false);
	if (a.net.desync)
	{
		c.blend(0, 12, c.width, 12, ALERT_BAR, 200);
		c.text_wrap(4, 14, tr("DESYNC: restart the online game", "DESINCRONIZACION: reinicia la partida en red"), WHITE,
			10, false);
	}
	if (a.net.stall_ms() > 400)
	{
		const std::string_view wait = tr("Waiting for the network...", "Esperando a la red...");
		// Centred by moving left 4 pixels per character, which is half the 8-pixel glyph width.
		c.text(c.width / 2 - 4 * static_cast<int>(wait.size()), c.height / 2 - 4, wait, NOTICE, 1, true);
	}
}

} // namespace

// The index is clamped first, so -1 gives the first label and any index past the end gives the
// last one.
const char *shader_name(int i)
{
	static constexpr const char *en[SHADER_COUNT] = {"Sharp (pixel perfect)", "Smooth", "Scanlines", "CRT", "Curved CRT"};
	static constexpr const char *es[SHADER_COUNT] = {"Nitido (pixel perfect)", "Suavizado", "Scanlines", "CRT", "CRT curvo"};
	const int k = std::clamp(i, 0, SHADER_COUNT - 1);
	return g_lang_en ? en[k] : es[k];
}

// Layers are drawn in this order, so the pause title and the message bar land over the help panel
// when both are on.
void app::draw_overlay(canvas &c)
{
	if (show_help)
		draw_help(*this, c);
	if (online)
		draw_online_status(*this, c);
	if (paused)
	{
		const std::string_view title = tr("PAUSED", "PAUSA");
		// At scale 2 each character is 16 pixels wide, so "PAUSED" starts 6*8=48 pixels left of
		// centre.
		c.text(c.width / 2 - 8 * static_cast<int>(title.size()), c.height / 2 - 8, title, NOTICE, 2, true);
	}
	if (!msg.empty() && sys->ticks_ms() < msg_until)
	{
		c.blend(0, c.height - 14, c.width, 14, 0xFF000000, 170);
		// Cut to the characters that fit at 8 pixels each, which is 50 on a 400-pixel canvas.
		// std::max keeps a negative width from becoming a huge size_t.
		c.text(4, c.height - 11, std::string_view(msg).substr(0, static_cast<std::size_t>(std::max(c.width / 8, 0))),
			WHITE, 1, true);
	}
}
