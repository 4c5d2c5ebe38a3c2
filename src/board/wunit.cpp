#include "board/wunit.h"

wunit_machine::wunit_machine(wunit_roms roms, wunit_game game)
	: tms34010_board(vizudide_video_device::wunit), m_dcs(m_machine, dcs_audio::k8), m_roms(std::move(roms)),
	  m_game(game)
{
	m_slow_ram_bits = m_game == wunit_game::rov3 ? ROV3_SLOW_RAM_BITS : 0;

	// Unlike the T-Unit, no program-counter hint: the processor's log lines show PC 0.
	start_main_board(m_roms.program, m_roms.gfx,
		{.hblank_end = 101, .hblank_start = 501, .pixel_clock = 8'000'000, .pixels_per_clock = 1});
	start_video(m_roms.gfx, true);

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
	m_map.map_read(0x01000000, 0x013FFFFF, ram_r);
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

	m_map.map_write(0x01000000, 0x013FFFFF, slow_ram_w);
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

u16 wunit_machine::gfxrom_r(wunit_machine &m, offs_t a) { return m.m_video.wunit_gfxrom_r((a - 0x02000000) >> 4); }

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

// write handlers

void wunit_machine::slow_ram_w(wunit_machine &m, offs_t a, u16 data, u16 mask)
{
	COMBINE_DATA_impl(m.m_ram[(a - RAM_BASE) >> 4], data, mask);
	if (a - ROV3_SLOW_RAM < m.m_slow_ram_bits)
		m.m_maincpu.adjust_icount(-ROV3_SLOW_RAM_CYCLES);
}

// Each enable lets exactly one CMOS write through.
void wunit_machine::cmos_w(wunit_machine &m, offs_t a, u16 data, u16 mask)
{
	const u32 i = (a - CMOS_BASE) >> 4;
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

// arcade_machine

void wunit_machine::reset()
{
	m_maincpu.reset();
	m_dcs.reset_w(0);
	m_dcs.reset_w(1);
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
