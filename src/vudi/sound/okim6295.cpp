#include "okim6295.h"

#include <algorithm>

namespace {

// Attenuation in 3 dB steps, as thirty-seconds; indices 9 to 15 are mute but still play.
constexpr std::array<float, 16> s_oki_volume{
	32 / 32.0f, 22 / 32.0f, 16 / 32.0f, 11 / 32.0f, 8 / 32.0f, 6 / 32.0f, 4 / 32.0f, 3 / 32.0f,
	2 / 32.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

u32 address18(u8 hi, u8 mid, u8 lo)
{
	return (u32(hi & 3) << 16) | (u32(mid) << 8) | lo;
}

} // namespace

// A start takes two bytes: 0x80 | phrase, then voice bits 4-7 with the volume index in bits 0-3.
// A stop is one byte with voice bits 3-6.
void okim6295_source::write(u8 data)
{
	if (m_command != -1)
	{
		update();
		for (int v = 0; v < VOICES; v++)
			if (BIT(data, 4 + v) && !m_voice[v].playing)
				start_voice(m_voice[v], m_command, data & 0x0F);
		m_command = -1;
	}
	else if (BIT(data, 7))
		m_command = data & 0x7F;
	else
	{
		update();
		for (int v = 0; v < VOICES; v++)
			if (BIT(data, 3 + v))
				m_voice[v].playing = false;
	}
}

u8 okim6295_source::read()
{
	update();
	u8 status = STATUS_IDLE;
	for (int v = 0; v < VOICES; v++)
		if (m_voice[v].playing)
			status |= u8(1 << v);
	return status;
}

// The phrase table holds 8 bytes per phrase: start and inclusive end, 18 bits big-endian each.
void okim6295_source::start_voice(voice &v, int phrase, int volume_index)
{
	const u32 entry = u32(phrase) * 8;
	u8 b[6];
	for (u32 i = 0; i < 6; i++)
		b[i] = read_byte(entry + i);
	const u32 start = address18(b[0], b[1], b[2]);
	const u32 end = address18(b[3], b[4], b[5]);
	if (start >= end)
		return;
	v.playing = true;
	v.base_offset = start;
	v.sample = 0;
	v.count = 2 * (end - start) + 2;
	v.adpcm.reset();
	v.volume = s_oki_volume[volume_index & 0x0F];
}

void okim6295_source::generate(float *out, int n)
{
	std::fill(out, out + n, 0.0f);
	for (voice &v : m_voice)
	{
		// Nothing can switch the sample bank inside one call, so each byte is read once for
		// both of its nibbles, high nibble first.
		u8 byte = (v.playing && (v.sample & 1)) ? read_byte(v.base_offset + v.sample / 2) : 0;
		for (int i = 0; i < n && v.playing; i++)
		{
			u8 nibble;
			if (v.sample & 1)
				nibble = byte & 0x0F;
			else
			{
				byte = read_byte(v.base_offset + v.sample / 2);
				nibble = byte >> 4;
			}
			const s16 s = v.adpcm.clock(nibble);
			out[i] += float(s) * v.volume * (1.0f / 2048.0f);
			if (++v.sample >= v.count)
				v.playing = false;
		}
	}
}
