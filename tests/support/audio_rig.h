// A board with nothing but emulated time and a mixer, and test sources whose samples tell where
// they came from.
#pragma once

#include "board/audio.h"

#include <utility>
#include <vector>

// Emits first, first + 1, first + 2, ... so every mixed output shows the source position it took.
class audio_ramp_source : public stream_source
{
public:
	explicit audio_ramp_source(float first = 1.0f) : m_next(first) {}

	const std::vector<int> &calls() const noexcept { return m_calls; }
	double frac() const noexcept { return m_frac; }
	std::size_t buffered() const noexcept { return m_buf.size(); }

protected:
	void generate(float *out, int n) override
	{
		m_calls.push_back(n);
		for (int i = 0; i < n; i++)
			out[i] = m_next++;
	}

private:
	float m_next;
	std::vector<int> m_calls;
};

// Holds one value forever.
class audio_const_source : public stream_source
{
public:
	explicit audio_const_source(float value) : m_value(value) {}

protected:
	void generate(float *out, int n) override
	{
		for (int i = 0; i < n; i++)
			out[i] = m_value;
	}

private:
	float m_value;
};

// Plays the given samples once, then silence.
class audio_sequence_source : public stream_source
{
public:
	explicit audio_sequence_source(std::vector<float> samples) : m_samples(std::move(samples)) {}

protected:
	void generate(float *out, int n) override
	{
		for (int i = 0; i < n; i++)
			out[i] = m_pos < m_samples.size() ? m_samples[m_pos++] : 0.0f;
	}

private:
	std::vector<float> m_samples;
	std::size_t m_pos = 0;
};

// Rates of whole hertz over whole seconds keep every sample count exact.
struct audio_rig
{
	explicit audio_rig(int out_rate = 4) { mixer.init(machine, out_rate); }

	void advance(const attotime &dt) { machine.run_until(machine.time() + dt); }
	void advance_seconds(s32 s) { advance(attotime::from_seconds(s)); }

	std::vector<float> render()
	{
		std::vector<float> out;
		mixer.render(out);
		return out;
	}

	std::vector<float> take_seconds(s32 s)
	{
		advance_seconds(s);
		return render();
	}

	running_machine machine;
	audio_mixer mixer;
};
