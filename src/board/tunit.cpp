#include "board/tunit.h"

#include <utility>

namespace {

constexpr int FAKE_SOUND_BUSY_READS = 128;

} // namespace

tunit_machine::tunit_machine(tunit_roms roms, tunit_game game)
	: tms34010_board(vizudide_video_device::tunit), m_roms(std::move(roms)), m_game(game)
{
	if (m_game == tunit_game::zv)
		m_sound = std::make_unique<adpcm_sound>(m_machine);
	else
		m_dcs = std::make_unique<dcs_audio>(m_machine, dcs_audio::k2);

	start_main_board(m_roms.program, m_roms.gfx,
		{.hblank_end = 100, .hblank_start = 500, .pixel_clock = 4'000'000, .pixels_per_clock = 2});
	m_maincpu.m_pc_hint = [this] { return m_maincpu.m_pc; };
	start_video(m_roms.gfx, m_game == tunit_game::vi2);

	if (m_sound)
	{
		m_sound->start(m_roms.snd_u3, m_roms.snd_u12, m_roms.snd_u13, m_mixer);
		m_sound->install_hidden_ram(0xFB9C, 0xFBC6);
	}
	else
		m_dcs->start(m_roms.dcs, m_mixer);

	build_map();

	u32 hash = fnv1a(std::span<const u8>(m_roms.program));
	hash = fnv1a(std::span<const u8>(m_roms.snd_u3), hash);
	hash = fnv1a(std::span<const u8>(m_roms.snd_u12), hash);
	hash = fnv1a(std::span<const u8>(m_roms.snd_u13), hash);
	m_fingerprint = fnv1a(std::span<const u16>(m_roms.dcs), hash);
	// The processor reads the program as words; nothing reads these bytes again.
	m_roms.program = {};

	m_frame.assign(std::size_t(m_vis_w) * std::size_t(m_vis_h), 0);
	reset();
}

// The read and write maps, first matching row first. Handlers that depend on the game are
// chosen here, so no access asks which game is running.
void tunit_machine::build_map()
{
	const bool adpcm = m_game == tunit_game::zv;
	m_map.map_read(0x01000000, 0x013FFFFF, ram_r);
	m_map.map_read(0x00000000, 0x003FFFFF, vram_r);
	m_map.map_read(0x02000000, 0x07FFFFFF, gfxrom_r);
	m_map.map_read(0x01400000, 0x0141FFFF, cmos_r);
	m_map.map_read(0x01600000, 0x0160003F, ports_r);
	m_map.map_read(0x01800000, 0x0187FFFF, palette_r);
	m_map.map_read(0x01A80000, 0x01A800FF, dma_r);
	m_map.map_read(0x01D00000, 0x01D0103F, adpcm ? adpcm_sound_r : dcs_sound_r);
	m_map.map_read(0xC0000000, 0xC00001FF, io_register_r);
	m_map.map_read(0x1F800000, 0x1FFFFFFF, program_r);

	m_map.map_write(0x01000000, 0x013FFFFF, ram_w);
	m_map.map_write(0x00000000, 0x003FFFFF, vram_w);
	m_map.map_write(0x01400000, 0x0141FFFF, cmos_w);
	m_map.map_write(0x01800000, 0x0187FFFF, palette_w);
	m_map.map_write(0x01A80000, 0x01A800FF, dma_w);
	m_map.map_write(0x01B00000, 0x01B0001F, control_w);
	m_map.map_write(0x01F00000, 0x01F0001F, control_w);
	m_map.map_write(0x01D01030, 0x01D0103F, adpcm ? adpcm_command_w : dcs_command_w);
	m_map.map_write(0xC0000000, 0xC00001FF, io_register_w);

	// Main RAM and the program (with its mirror) are plain memory: the processor takes them
	// without a bus call.
	m_direct.map_readwrite(0x01000000, 0x013FFFFF, m_ram);
	m_direct.map_read(0x1F800000, 0x1FFFFFFF, m_program);
	m_direct.map_read(PROGRAM_BASE, 0xFFFFFFFF, m_program);
	m_maincpu.set_direct_map(&m_direct);
}

// read handlers: each checks the part of its page that its range covers

u16 tunit_machine::gfxrom_r(tunit_machine &m, offs_t a) { return m.m_video.vizudide_gfxrom_r((a - 0x02000000) >> 4); }

u16 tunit_machine::ports_r(tunit_machine &m, offs_t a)
{
	switch ((a - 0x01600000) >> 4)
	{
	case 0: return m.m_in0;
	case 1: return m.m_in1;
	case 2: return m.m_in2;
	case 3: return m.m_dsw;
	default: return 0xFFFF;
	}
}

u16 tunit_machine::dma_r(tunit_machine &m, offs_t a)
{
	return a < 0x01A80100 ? m.m_video.dma_r((a - 0x01A80000) >> 4) : 0xFFFF;
}

// Nothing on the ADPCM board drives the status: the game sees busy for a fixed number of reads
// after each command, then ready.
u16 tunit_machine::adpcm_sound_r(tunit_machine &m, offs_t a)
{
	if (a >= 0x01D00020)
		return 0xFFFF;
	if (m.m_fake_sound_state > 0)
	{
		m.m_fake_sound_state--;
		return 0;
	}
	return 0xFFFF;
}

// Status bits 10 (reply read) and 11 (command taken) reach the game as bits 6 and 7.
u16 tunit_machine::dcs_sound_r(tunit_machine &m, offs_t a)
{
	if (a < 0x01D00020)
		return u16(m.m_dcs->control_r() >> 4);
	if (a >= 0x01D01020 && a < 0x01D01040)
		return m.m_dcs->data_r() & 0xFF;
	return 0xFFFF;
}

u16 tunit_machine::program_r(tunit_machine &m, offs_t a) { return m.program_word((a - 0x1F800000) >> 4); }

// write handlers

void tunit_machine::cmos_w(tunit_machine &m, offs_t a, u16 data, u16 mask)
{
	const u32 i = (a - CMOS_BASE) >> 4;
	if (i < CMOS_WORDS)
		COMBINE_DATA_impl(m.m_nvram[i], data, mask);
}

void tunit_machine::dma_w(tunit_machine &m, offs_t a, u16 data, u16 mask)
{
	if (a < 0x01A80100)
		m.m_video.dma_w((a - 0x01A80000) >> 4, data, mask);
}

// The control register answers at 0x01B00000 and, with address bit 22 ignored, at 0x01F00000.
void tunit_machine::control_w(tunit_machine &m, offs_t a, u16 data, u16 mask)
{
	if ((a & 0xFFBFFFE0) == 0x01B00000)
		m.m_video.vizudide_control_w(0, data, mask);
}

// A command needs both byte lanes: bit 8 is the board's reset line (clear holds it in reset).
void tunit_machine::adpcm_command_w(tunit_machine &m, offs_t a, u16 data, u16 mask)
{
	if (a < 0x01D01030 || a >= 0x01D01040 || (mask & 0xFF) == 0 || mask <= 0xFF)
		return;
	m.m_sound->reset_write(~data & 0x100);
	m.m_sound->write(data & 0xFF);
	m.m_fake_sound_state = FAKE_SOUND_BUSY_READS;
}

void tunit_machine::dcs_command_w(tunit_machine &m, offs_t a, u16 data, u16 mask)
{
	if (a < 0x01D01030 || a >= 0x01D01040 || (mask & 0xFF) == 0 || mask <= 0xFF)
		return;
	m.m_dcs->reset_w(data & 0x100);
	m.m_dcs->data_w(data & 0xFF);
}

// arcade_machine

void tunit_machine::reset()
{
	m_maincpu.reset();
	if (m_sound)
	{
		m_sound->reset();
		m_sound->reset_write(1);
		m_sound->reset_write(0);
	}
	else
	{
		m_dcs->reset_w(0);
		m_dcs->reset_w(1);
	}
	m_fake_sound_state = 0;
}

void tunit_machine::set_inputs(const cabinet_inputs &in)
{
	const cabinet_inputs::player &p1 = in.p[0], &p2 = in.p[1];
	constexpr auto bits = active_low_word;
	m_in0 = bits({{p1.up, 0}, {p1.down, 1}, {p1.left, 2}, {p1.right, 3}, {p1.hp, 4}, {p1.bl, 5}, {p1.hk, 6},
		{p2.up, 8}, {p2.down, 9}, {p2.left, 10}, {p2.right, 11}, {p2.hp, 12}, {p2.bl, 13}, {p2.hk, 14}});
	m_in1 = bits({{p1.coin, 0}, {p2.coin, 1}, {p1.start, 2}, {in.test, 4}, {p2.start, 5}, {in.service, 6}});
	if (m_game == tunit_game::zv)
	{
		m_in1 &= bits({{p2.lp, 9}, {p2.lk, 10}, {p2.b6, 11}, {p1.lp, 12}, {p1.lk, 13}, {p1.b6, 15}});
		m_in2 = 0xFFFF;
	}
	else
	{
		m_in1 &= bits({{in.volume_down, 11}, {in.volume_up, 12}});
		m_in2 = bits({{p1.lp, 0}, {p1.lk, 1}, {p1.b6, 2}, {p2.lp, 4}, {p2.lk, 5}, {p2.b6, 6}});
	}
}

void tunit_machine::set_dips(const dip_settings &d)
{
	m_dsw = m_game == tunit_game::zv ? switch_word(0xFE7D, 8, true, d) : switch_word(0xFC7D, 9, true, d);
}

cpu_device *tunit_machine::soundcpu()
{
	if (m_sound)
		return &m_sound->cpu();
	return &m_dcs->cpu();
}
