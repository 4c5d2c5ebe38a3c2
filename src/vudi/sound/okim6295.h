// OKI6295: four ADPCM voices playing phrases from an 18-bit sample space, started and stopped
// through one command port.
#pragma once

#include "board/audio.h"
#include "vudi/sound/okiadpcm.h"

#include <array>

class okim6295_source : public stream_source
{
public:
	static constexpr int VOICES = 4;
	static constexpr u8 STATUS_IDLE = 0xF0;

	struct voice
	{
		bool playing = false;
		u32 base_offset = 0; // first byte of the phrase
		u32 sample = 0;      // next nibble, counted from the phrase start
		u32 count = 0;       // nibbles in the phrase
		float volume = 0.0f;
		oki_adpcm_state adpcm;
	};

	~okim6295_source() override = default;

	// command port
	void write(u8 data);
	// status port: one bit per playing voice over STATUS_IDLE
	u8 read();

	void reset()
	{
		update();
		for (voice &v : m_voice)
			v.playing = false;
		m_command = -1;
	}

	// Reads the sample space, phrase table included; unbound, it reads 0 and nothing starts.
	devcb_read8 read_byte;

	std::array<voice, VOICES> m_voice{};
	int m_command = -1; // phrase waiting for its voice byte, or -1

protected:
	void generate(float *out, int n) override;

private:
	void start_voice(voice &v, int phrase, int volume_index);
};
