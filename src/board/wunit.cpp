#include "board/wunit.h"

namespace {

constexpr u32 WUNIT_CPU_CLOCK = 50'000'000;

} // namespace

wunit_machine::wunit_machine(wunit_roms roms, wunit_game game)
	: m_maincpu(machine_config(), "maincpu", nullptr, WUNIT_CPU_CLOCK), m_video(m_machine, vizudide_video_device::wunit),
	  m_dcs(m_machine, dcs_audio::k8), m_roms(std::move(roms)), m_game(game)
{
	m_slow_ram_bits = m_game == wunit_game::rov3 ? ROV3_SLOW_RAM_BITS : 0;

	m_roms.program.resize(PROGRAM_BYTES, 0xFF);
	m_program = program_words(m_roms.program);
	// The video device zero-fills its own copy well past this length, so only a longer image
	// needs cutting.
	if (m_roms.gfx.size() > GFX_BYTES)
		m_roms.gfx.resize(GFX_BYTES);

	m_ram.assign(RAM_WORDS, 0);
	m_nvram.assign(CMOS_WORDS, 0);
	m_palram.assign(PALETTE_WORDS, 0);
	m_pens.fill(0);

	m_mixer.init(m_machine, 48000);

	screen_device &screen = m_machine.screen();
	screen.set_raw(8'000'000, 506, 101, 501, 289, 20, 274);
	screen.m_update_ind16 = [this](screen_device &s, bitmap_ind16 &b, const rectangle &clip) { m_maincpu.tms340x0_ind16(s, b, clip); };
	screen.on_vblank = [this] { capture_frame(); };

	wire_main_board(m_machine, m_maincpu, m_video, this, 8'000'000, 1);

	m_video.set_gfx_rom_large(true);
	m_video.start(m_roms.gfx.data(), m_roms.gfx.size());
	// The device keeps its own padded copy and nothing reads this one again.
	m_roms.gfx = {};
	m_video.dma_irq_cb = [this](int state) { m_maincpu.set_input_line(0, state); };

	m_dcs.start(m_roms.dcs, m_mixer);

	build_map();
	m_fingerprint = fnv1a(std::span<const u16>(m_roms.dcs), fnv1a(std::span<const u8>(m_roms.program)));
	// The processor reads the program as words; nothing reads these bytes again.
	m_roms.program = {};

	m_frame.assign(std::size_t(m_vis_w) * std::size_t(m_vis_h), 0);
	reset();
}

// The read and write maps, first matching row first.
void wunit_machine::build_map()
{
	m_map.map_read(0x01000000, 0x013FFFFF, [](wunit_machine &m, offs_t a) -> u16 { return m.m_ram[(a - RAM_BASE) >> 4]; });
	m_map.map_read(0x00000000, 0x003FFFFF, vram_r);
	m_map.map_read(0x02000000, 0x06FFFFFF, gfxrom_r);
	m_map.map_read(0x01400000, 0x0145FFFF, cmos_r);
	m_map.map_read(0x01680000, 0x0168001F, sound_data_r);
	m_map.map_read(0x01800000, 0x0187FFFF, io_r);
	m_map.map_read(0x01880000, 0x018FFFFF, palette_r);
	m_map.map_read(0x01A00000, 0x01A000FF, dma_r);
	m_map.map_read(0x01A80000, 0x01A800FF, dma_r);
	m_map.map_read(0x01B00000, 0x01B0001F, control_r);
	m_map.map_read(0xC0000000, 0xC00001FF, io_register_r);

	m_map.map_write(0x01000000, 0x013FFFFF, ram_w);
	m_map.map_write(0x00000000, 0x003FFFFF, vram_w);
	m_map.map_write(0x01400000, 0x0145FFFF, cmos_w);
	m_map.map_write(0x01480000, 0x014FFFFF, cmos_enable_w);
	m_map.map_write(0x01680000, 0x0168001F, sound_data_w);
	m_map.map_write(0x01800000, 0x0187FFFF, io_w);
	m_map.map_write(0x01880000, 0x018FFFFF, palette_w);
	m_map.map_write(0x01A00000, 0x01A000FF, dma_w);
	m_map.map_write(0x01A80000, 0x01A800FF, dma_w);
	m_map.map_write(0x01B00000, 0x01B0001F, control_w);
	m_map.map_write(0xC0000000, 0xC00001FF, io_register_w);

	// Main RAM and the program are plain memory: the processor takes them without a bus call,
	// but for rov3's writes to main RAM, some of which cost extra cycles.
	m_direct.map_read(0x01000000, 0x013FFFFF, m_ram);
	if (m_slow_ram_bits == 0)
		m_direct.map_write(0x01000000, 0x013FFFFF, m_ram);
	m_direct.map_read(PROGRAM_BASE, 0xFFFFFFFF, m_program);
	m_maincpu.set_direct_map(&m_direct);
}

// read handlers: each checks the part of its page that its range covers

u16 wunit_machine::vram_r(wunit_machine &m, offs_t a) { return m.m_video.vizudide_vram_r(a >> 4); }

u16 wunit_machine::gfxrom_r(wunit_machine &m, offs_t a) { return m.m_video.wunit_gfxrom_r((a - 0x02000000) >> 4); }

u16 wunit_machine::cmos_r(wunit_machine &m, offs_t a)
{
	const u32 i = (a - 0x01400000) >> 4;
	return i < CMOS_WORDS ? m.m_nvram[i] : 0xFFFF;
}

u16 wunit_machine::sound_data_r(wunit_machine &m, offs_t a)
{
	return a < 0x01680020 ? u16(m.m_dcs.data_r() & 0xFF) : 0xFFFF;
}

// The block repeats every 0x80 bit addresses. Reads never return the stored words: words 0-3
// are the input ports, word 4 the sound board's status.
u16 wunit_machine::io_r(wunit_machine &m, offs_t a)
{
	const unsigned k = (a >> 4) & 7;
	if (k < 4)
		return m.m_ports[k];
	if (k == 4)
		return m.m_dcs.control_r();
	return 0xFFFF;
}

u16 wunit_machine::palette_r(wunit_machine &m, offs_t a) { return m.m_palram[(a - 0x01880000) >> 4]; }

// The DMA registers answer at 0x01A00000 and, with address bit 19 ignored, at 0x01A80000.
u16 wunit_machine::dma_r(wunit_machine &m, offs_t a)
{
	if ((a & 0xFFF7FF00) != 0x01A00000)
		return 0xFFFF;
	return m.m_video.dma_r(((a & 0xFFF7FFFF) - 0x01A00000) >> 4);
}

u16 wunit_machine::control_r(wunit_machine &m, offs_t a)
{
	return a < 0x01B00020 ? m.m_video.wunit_control_r() : 0xFFFF;
}

u16 wunit_machine::io_register_r(wunit_machine &m, offs_t a)
{
	return a < 0xC0000200 ? m.m_maincpu.io_register_r((a - 0xC0000000) >> 4) : 0xFFFF;
}

// write handlers

void wunit_machine::ram_w(wunit_machine &m, offs_t a, u16 data, u16 mask)
{
	COMBINE_DATA_impl(m.m_ram[(a - RAM_BASE) >> 4], data, mask);
	if (a - ROV3_SLOW_RAM < m.m_slow_ram_bits)
		m.m_maincpu.adjust_icount(-ROV3_SLOW_RAM_CYCLES);
}

void wunit_machine::vram_w(wunit_machine &m, offs_t a, u16 data, u16 mask) { m.m_video.vizudide_vram_w(a >> 4, data, mask); }

// Each enable lets exactly one CMOS write through.
void wunit_machine::cmos_w(wunit_machine &m, offs_t a, u16 data, u16 mask)
{
	const u32 i = (a - 0x01400000) >> 4;
	if (i >= CMOS_WORDS || !m.m_cmos_write_enable)
		return;
	COMBINE_DATA_impl(m.m_nvram[i], data, mask);
	m.m_cmos_write_enable = 0;
}

void wunit_machine::cmos_enable_w(wunit_machine &m, offs_t, u16, u16) { m.m_cmos_write_enable = 1; }

void wunit_machine::sound_data_w(wunit_machine &m, offs_t a, u16 data, u16 mask)
{
	if (a < 0x01680010 && (mask & 0xFF) != 0)
		m.m_dcs.data_w(data & 0xFF);
}

// Word 1 bit 4 is the sound board's reset line: set holds it in reset, and every write with it
// set restarts the board from reset.
void wunit_machine::io_w(wunit_machine &m, offs_t a, u16 data, u16 mask)
{
	const unsigned k = (a >> 4) & 7;
	const u16 v = u16((data & mask) | (m.m_iodata[k] & ~mask));
	if (k == 1)
		m.m_dcs.reset_w(~v & 0x10);
	m.m_iodata[k] = v;
}

void wunit_machine::palette_w(wunit_machine &m, offs_t a, u16 data, u16 mask)
{
	const u32 i = (a - 0x01880000) >> 4;
	COMBINE_DATA_impl(m.m_palram[i], data, mask);
	m.m_pens[i] = palette_pen(m.m_palram[i]);
}

void wunit_machine::dma_w(wunit_machine &m, offs_t a, u16 data, u16 mask)
{
	if ((a & 0xFFF7FF00) == 0x01A00000)
		m.m_video.dma_w(((a & 0xFFF7FFFF) - 0x01A00000) >> 4, data, mask);
}

void wunit_machine::control_w(wunit_machine &m, offs_t a, u16 data, u16 mask)
{
	if (a < 0x01B00020)
		m.m_video.wunit_control_w(0, data, mask);
}

void wunit_machine::io_register_w(wunit_machine &m, offs_t a, u16 data, u16 mask)
{
	if (a < 0xC0000200)
		m.m_maincpu.io_register_w((a - 0xC0000000) >> 4, data, mask);
}

// arcade_machine

void wunit_machine::reset()
{
	m_maincpu.reset();
	m_dcs.reset_w(0);
	m_dcs.reset_w(1);
}

void wunit_machine::run_frame() { run_until_next_frame(m_machine, m_frames); }

void wunit_machine::capture_frame()
{
	capture_picture(m_machine.screen(), m_pens, m_frame, m_vis_w, m_vis_h);
	m_frames++;
}

void wunit_machine::set_inputs(const cabinet_inputs &in)
{
	const cabinet_inputs::player &p1 = in.p[0], &p2 = in.p[1];
	constexpr auto bits = active_low_word;
	m_ports[0] = bits({{p1.up, 0}, {p1.down, 1}, {p1.left, 2}, {p1.right, 3}, {p1.hp, 4}, {p1.bl, 5}, {p1.hk, 6},
		{p2.up, 8}, {p2.down, 9}, {p2.left, 10}, {p2.right, 11}, {p2.hp, 12}, {p2.bl, 13}, {p2.hk, 14}});
	m_ports[1] = bits({{p1.lp, 0}, {p1.lk, 1}, {p1.b6, 2}, {p2.lp, 4}, {p2.lk, 5}, {p2.b6, 6}});
	m_ports[3] = bits({{p1.coin, 0}, {p2.coin, 1}, {p1.start, 2}, {in.test, 4}, {p2.start, 5}, {in.service, 6},
		{in.volume_down, 11}, {in.volume_up, 12}});
}

void wunit_machine::set_dips(const dip_settings &d) { m_ports[2] = switch_word(0xFD7D, 9, false, d); }

std::string wunit_machine::status() const
{
	return string_format("dma=%llu", static_cast<unsigned long long>(m_video.m_dma_count));
}
