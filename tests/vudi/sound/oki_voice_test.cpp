/*
 * Drives an okim6295_source through its command writes and status reads, rendered one sample per
 * second so each output is one decoded nibble divided by 2048. The fixture owns a 256 KiB sample
 * ROM, read through read_byte, and writes 8-byte phrase table entries into it. A start takes two
 * writes: 0x80 | phrase, then voice bits 4 to 7 with a volume index in the low nibble. A byte with
 * no phrase pending stops the voices named by bits 3 to 6. Status reads 0xF0 plus one bit per
 * playing voice.
 */
#include "support/audio_rig.h"
#include "vudi/sound/okim6295.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// The chip at one sample per second into a mixer at the same rate: each output is one sample.
class oki_voices : public testing::Test
{
protected:
	// Phrase 1 spans 0x1000 to 0x1FFF, 0x2000 nibbles, so it is still playing at every point these
	// tests check.
	static constexpr u32 LONG_PHRASE = 1;

	oki_voices() : rom(0x40000, 0x00)
	{
		oki.init(rig.machine, 1, 1.0f);
		// Addresses are masked to 18 bits, matching the ROM size of 0x40000.
		oki.read_byte.bind().set([this](offs_t address, u8) { return rom[address & 0x3FFFF]; });
		rig.mixer.add(&oki);
		set_phrase(LONG_PHRASE, 0x01000, 0x01FFF);
	}

	void set_phrase(u32 phrase, u32 start, u32 end)
	{
		// Entry n sits at n x 8. Bytes 0 to 2 hold the start and bytes 3 to 5 the end, high byte
		// first; bytes 6 and 7 are left as they are.
		const u32 entry = phrase * 8;
		rom[entry + 0] = u8(start >> 16);
		rom[entry + 1] = u8(start >> 8);
		rom[entry + 2] = u8(start);
		rom[entry + 3] = u8(end >> 16);
		rom[entry + 4] = u8(end >> 8);
		rom[entry + 5] = u8(end);
	}

	void start(u32 phrase, u8 voices_and_volume)
	{
		oki.write(u8(0x80 | phrase));
		oki.write(voices_and_volume);
	}

	std::vector<u8> rom;
	audio_rig rig{1};
	okim6295_source oki;
};

TEST_F(oki_voices, short_phrase_plays_high_nibble_first_and_ends_on_time)
{
	set_phrase(5, 0x00100, 0x00101);
	rom[0x100] = 0x70;
	rom[0x101] = 0x8F;
	start(5, 0x10);
	// The count is in nibbles: (0x101 - 0x100 + 1) x 2 = 4.
	EXPECT_EQ(oki.m_voice[0].count, 4u);
	// nibbles 7, 0, 8, 15: signal 30, 34, 31, -21, then the voice has stopped
	const std::vector<float> expected{30 / 2048.0f, 34 / 2048.0f, 31 / 2048.0f, -21 / 2048.0f, 0, 0};
	EXPECT_EQ(rig.take_seconds(6), expected);
	// All four nibbles have been used, so no voice bit remains set.
	EXPECT_EQ(oki.read(), 0xF0);
}

TEST_F(oki_voices, each_nibble_reads_the_sample_space_as_it_is_then)
{
	set_phrase(5, 0x00100, 0x00101);
	rom[0x100] = 0x70;
	start(5, 0x10);
	EXPECT_EQ(rig.take_seconds(1), std::vector<float>{30 / 2048.0f});
	// As after a bank switch between the two nibbles of a byte: the low nibble comes from the
	// byte now visible.
	rom[0x100] = 0x7F;
	EXPECT_EQ(rig.take_seconds(1), std::vector<float>{-33 / 2048.0f}); // 30 - (4 + 8 + 17 + 34)
}

TEST_F(oki_voices, phrase_length_rules)
{
	struct row
	{
		const char *name;
		u8 table[6];
		bool starts;
		u32 base;
		u32 count;
	};
	// The count is (end - start + 1) x 2 nibbles, and a start at or after the end leaves the voice
	// idle. In the last row the top six address bits drop: 0xFD2345 becomes 0x12345 and 0xFE2345
	// becomes 0x22345, giving 0x10001 x 2 = 0x20002.
	const row rows[] = {
		{"start_equals_end", {0x00, 0x01, 0x00, 0x00, 0x01, 0x00}, false, 0, 0},
		{"start_after_end", {0x00, 0x02, 0x00, 0x00, 0x01, 0x00}, false, 0, 0},
		{"one_byte_apart", {0x00, 0x01, 0x00, 0x00, 0x01, 0x01}, true, 0x00100, 4},
		{"end_is_inclusive", {0x00, 0x01, 0x00, 0x00, 0x01, 0xFF}, true, 0x00100, 0x200},
		{"only_18_address_bits", {0xFD, 0x23, 0x45, 0xFE, 0x23, 0x45}, true, 0x12345, 0x20002},
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.name);
		// Each pass overwrites phrase 9's entry at 9 x 8, and reset() clears the voice left by the
		// previous pass.
		std::copy(std::begin(r.table), std::end(r.table), rom.begin() + 9 * 8);
		oki.reset();
		start(9, 0x10);
		EXPECT_EQ(oki.m_voice[0].playing, r.starts);
		if (r.starts)
		{
			EXPECT_EQ(oki.m_voice[0].base_offset, r.base);
			EXPECT_EQ(oki.m_voice[0].count, r.count);
			EXPECT_EQ(oki.m_voice[0].sample, 0u);
		}
		// The second byte uses up the pending phrase whether or not the voice started.
		EXPECT_EQ(oki.m_command, -1);
	}
}

TEST_F(oki_voices, start_bits_select_voices)
{
	// Bits 4 to 7 start voices 0 to 3, which status shows as bits 0 to 3; 0x50 starts voices 0 and
	// 2 and reads 0xF5.
	const std::array<std::pair<u8, u8>, 6> rows{{
		{0x10, 0xF1}, {0x20, 0xF2}, {0x40, 0xF4}, {0x80, 0xF8}, {0x50, 0xF5}, {0xF0, 0xFF},
	}};
	for (auto [command, status] : rows)
	{
		oki.reset();
		start(LONG_PHRASE, command);
		EXPECT_EQ(oki.read(), status) << std::hex << int(command);
	}
}

TEST_F(oki_voices, stop_bits_select_voices)
{
	// Bits 3 to 6 stop voices 0 to 3. Bits 0 to 2 stop nothing, so 0x07 leaves all four playing.
	const std::array<std::pair<u8, u8>, 6> rows{{
		{0x08, 0xFE}, {0x10, 0xFD}, {0x20, 0xFB}, {0x40, 0xF7}, {0x07, 0xFF}, {0x78, 0xF0},
	}};
	for (auto [command, status] : rows)
	{
		oki.reset();
		start(LONG_PHRASE, 0xF0);
		oki.write(command);
		EXPECT_EQ(oki.read(), status) << std::hex << int(command);
	}
}

TEST_F(oki_voices, start_then_the_same_byte_again_is_a_stop)
{
	start(LONG_PHRASE, 0x31);
	EXPECT_EQ(oki.read(), 0xF3);
	// Volume index 1 is 22/32 = 0.6875.
	EXPECT_EQ(oki.m_voice[0].volume, 0.6875f);
	EXPECT_EQ(oki.m_voice[1].volume, 0.6875f);
	oki.write(0x31); // no phrase pending: bits 4 and 5 stop voices 1 and 2
	EXPECT_EQ(oki.read(), 0xF1);
}

TEST_F(oki_voices, volume_table_in_thirty_seconds)
{
	// Entries in thirty-seconds, indexed by the low nibble of the second byte; indices 9 to 15 are
	// zero.
	const int thirty_seconds[16] = {32, 22, 16, 11, 8, 6, 4, 3, 2, 0, 0, 0, 0, 0, 0, 0};
	rom[0x1000] = 0x77; // first nibble 7: signal 30
	for (int index = 0; index < 16; index++)
	{
		SCOPED_TRACE(index);
		oki.reset();
		rig.render();
		start(LONG_PHRASE, u8(0x10 | index));
		EXPECT_EQ(rig.take_seconds(1), std::vector<float>{30.0f * (thirty_seconds[index] / 32.0f) / 2048.0f});
		EXPECT_EQ(oki.read(), 0xF1); // silent volumes still play
	}
}

TEST_F(oki_voices, silent_volume_still_takes_the_phrase_time)
{
	set_phrase(6, 0x00200, 0x00201);
	rom[0x200] = 0x77;
	rom[0x201] = 0x77;
	// Volume index 15 is silent, but the voice still spends four seconds on its four nibbles: it
	// is playing after three and stopped after the fourth.
	start(6, 0x1F);
	rig.advance_seconds(3);
	EXPECT_EQ(oki.read(), 0xF1);
	rig.advance_seconds(1);
	EXPECT_EQ(oki.read(), 0xF0);
	EXPECT_EQ(rig.render(), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(oki_voices, status_brings_the_voices_up_to_date_first)
{
	set_phrase(5, 0x00100, 0x00101);
	start(5, 0x10);
	rig.advance_seconds(4); // exactly the phrase's four nibbles; nothing rendered yet
	// read() brings the voices up to the current time before building status, so the finished
	// phrase no longer shows.
	EXPECT_EQ(oki.read(), 0xF0);
}

TEST_F(oki_voices, playing_voice_ignores_a_start)
{
	set_phrase(7, 0x02000, 0x02FFF);
	start(LONG_PHRASE, 0x10);
	rig.advance_seconds(3);
	start(7, 0x30); // voice 0 keeps its phrase, voice 1 takes the new one
	rig.render();
	EXPECT_EQ(oki.m_voice[0].base_offset, 0x01000u);
	// Three seconds into its own phrase: the second start leaves voice 0's position and volume
	// untouched.
	EXPECT_EQ(oki.m_voice[0].sample, 3u);
	EXPECT_EQ(oki.m_voice[0].volume, 1.0f);
	EXPECT_EQ(oki.m_voice[1].base_offset, 0x02000u);
	EXPECT_EQ(oki.m_voice[1].sample, 0u);
}

TEST_F(oki_voices, stop_keeps_the_decoder_and_a_new_start_resets_it)
{
	rom[0x1000] = 0x70;
	start(LONG_PHRASE, 0x10);
	EXPECT_EQ(rig.take_seconds(2), (std::vector<float>{30 / 2048.0f, 34 / 2048.0f}));
	oki.write(0x08);
	EXPECT_FALSE(oki.m_voice[0].playing);
	// Nibbles 7 and 0 leave signal 34, step index 8 - 1 = 7 and position 2, all kept after the
	// stop.
	EXPECT_EQ(oki.m_voice[0].adpcm.m_signal, 34);
	EXPECT_EQ(oki.m_voice[0].adpcm.m_step, 7);
	EXPECT_EQ(oki.m_voice[0].sample, 2u);

	start(LONG_PHRASE, 0x10);
	// The restart begins with a fresh decoder, so the first output is 30 again.
	EXPECT_EQ(rig.take_seconds(1), std::vector<float>{30 / 2048.0f});
}

TEST_F(oki_voices, stop_renders_the_voice_up_to_now)
{
	// The ROM is zero here, so nibbles 0 and 0 give 2, then 4, at step index 0.
	start(LONG_PHRASE, 0x10);
	rig.advance_seconds(2);
	// The stop first renders the two elapsed seconds, so they keep the voice's output, while the
	// two seconds after it are silent.
	oki.write(0x08);
	rig.advance_seconds(2);
	const std::vector<float> out = rig.render();
	ASSERT_EQ(out.size(), 4u);
	EXPECT_EQ(out[0], 2 / 2048.0f);
	EXPECT_EQ(out[1], 4 / 2048.0f);
	EXPECT_EQ(out[2], 0.0f);
	EXPECT_EQ(out[3], 0.0f);
}

TEST_F(oki_voices, voices_sum_scaled_by_their_volumes)
{
	rom[0x1000] = 0x70;
	start(LONG_PHRASE, 0x10); // volume 1
	// Voice 1 at index 2 (16/32) adds half of the same first nibble.
	start(LONG_PHRASE, 0x22); // volume 0.5
	EXPECT_EQ(rig.take_seconds(1), std::vector<float>{30 / 2048.0f + 15 / 2048.0f});
}

TEST_F(oki_voices, selecting_a_phrase_alone_renders_nothing)
{
	rig.advance_seconds(2);
	oki.write(0x80 | LONG_PHRASE);
	// The select byte alone only latches the phrase number.
	EXPECT_EQ(oki.m_command, int(LONG_PHRASE));
	oki.write(0x00); // no voice named: nothing starts, the selection is used up
	EXPECT_EQ(oki.m_command, -1);
	oki.write(0x10); // now a stop
	EXPECT_EQ(oki.read(), 0xF0);
}

TEST_F(oki_voices, reset_stops_voices_and_drops_a_pending_phrase)
{
	start(LONG_PHRASE, 0xF0);
	oki.write(0x80 | LONG_PHRASE);
	oki.reset();
	EXPECT_EQ(oki.m_command, -1);
	// No voice is left playing, and 0x10 then acts as a stop because the pending phrase was
	// dropped.
	EXPECT_EQ(oki.read(), 0xF0);
	oki.write(0x10);
	EXPECT_EQ(oki.read(), 0xF0);
}

TEST(okim6295_source, unbound_sample_reader_starts_nothing)
{
	audio_rig rig(1);
	okim6295_source oki;
	oki.init(rig.machine, 1, 1.0f);
	// With read_byte never bound, the start leaves every voice idle.
	oki.write(0x81);
	oki.write(0xF0);
	EXPECT_EQ(oki.read(), 0xF0);
}

} // namespace
