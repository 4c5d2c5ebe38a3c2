// The whole ADPCM board under a busy sound program: eight FM channels on algorithm 4 with the LFO,
// four OKI6295 voices, a DAC written in a tight loop and a 1 kHz timer interrupt rewriting a pitch.
#include "board/adpcm_sound.h"
#include "support/adpcm_program.h"

#include "support/sound_frames.h"

#include <benchmark/benchmark.h>

namespace {

using namespace adpcm_program;

std::vector<u8> busy_program()
{
	program_rom rom;
	m6809_program p(CODE);
	p.lds(0x2000);
	for (u8 ch = 0; ch < 8; ch++)
	{
		p.ym(u8(0x20 + ch), 0xC4).ym(u8(0x28 + ch), u8(0x3A + ch * 3)).ym(u8(0x38 + ch), 0x31);
		for (u8 slot = 0; slot < 4; slot++)
			p.ym(u8(0x40 + slot * 8 + ch), 0x01).ym(u8(0x60 + slot * 8 + ch), 0x10).ym(u8(0x80 + slot * 8 + ch), 0x1F)
				.ym(u8(0xE0 + slot * 8 + ch), 0x0F);
		p.ym(0x08, u8(0x78 | ch));
	}
	p.ym(0x18, 0xC0).ym(0x19, 0x40).ym(0x19, 0xC0).ym(0x1B, 0x02);
	// Four voices on phrase 1.
	for (u8 v = 0; v < 4; v++)
		p.lda(0x81).sta_ext(0x2C00).lda(u8(0x10 << v)).sta_ext(0x2C00);
	// Timer A at 3,579,545 / (64 x 56), about 1 kHz.
	p.ym(0x10, u8((1024 - 56) >> 2)).ym(0x11, u8((1024 - 56) & 3)).ym(0x14, 0x05);
	p.andcc(0xBF);
	const u16 loop = p.here();
	p.emit({0x4C}).sta_ext(0x2800); // INCA; STA $2800
	p.emit({0x20, u8(loop - (p.here() + 2))});
	const u16 firq = p.here();
	p.psha().inc_ext(0x0010).lda(0x28).sta_ext(0x2400).lda_ext(0x0010).sta_ext(0x2401).ym(0x14, 0x15).pula().rti();
	rom.place(p);
	rom.vector(0xFFFE, CODE);
	rom.vector(0xFFF6, firq);
	return rom.image;
}

std::vector<u8> long_phrase_samples()
{
	std::vector<u8> oki(0x80000);
	const u8 entry[] = {0x00, 0x04, 0x00, 0x01, 0xFF, 0xFF};
	std::copy(std::begin(entry), std::end(entry), oki.begin() + 0x40008);
	for (size_t i = 0x40400; i < oki.size(); i++)
		oki[i] = u8(i * 37 + (i >> 7));
	return oki;
}

void adpcm_board_busy(benchmark::State &state)
{
	running_machine machine;
	audio_mixer mixer;
	mixer.init(machine, 48000);
	adpcm_sound board(machine);
	board.start(busy_program(), long_phrase_samples(), {}, mixer);
	board.install_hidden_ram(0xFB9C, 0xFBC6);
	board.reset();
	board.reset_write(1);
	board.reset_write(0);

	run_sound_frames(state, machine, mixer);
	state.counters["dac_writes"] = double(board.m_dac_writes);
}
BENCHMARK(adpcm_board_busy)->Unit(benchmark::kMillisecond);

} // namespace
