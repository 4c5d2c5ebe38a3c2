// Sound sources that render lazily against emulated time, and the mixer that turns them into one
// mono output stream.
//
// stream_source and audio_mixer are header-only so that chip sources outside the board layer can
// derive from them without a link dependency on it.
#pragma once

#include "emu/emu.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

class audio_mixer;

// Truncates toward zero. A value an int cannot hold saturates instead of being undefined; only an
// interval of many hours between two renders gets there.
constexpr int audio_trunc(double x) noexcept
{
	if (x >= 2147483647.0)
		return INT_MAX;
	if (x > -2147483648.0)
		return int(x);
	return x <= -2147483648.0 ? INT_MIN : 0;
}

// stream_source: one chip's output at its own rate; samples wait in m_buf until the mixer takes them.
class stream_source
{
	friend class audio_mixer;

public:
	stream_source() = default;
	virtual ~stream_source() = default;
	stream_source(const stream_source &) = delete;
	stream_source &operator=(const stream_source &) = delete;

	void init(running_machine &machine, double rate, float gain)
	{
		m_machine = &machine;
		m_rate = rate;
		m_gain = gain;
		m_last = machine.time();
	}

	double rate() const noexcept { return m_rate; }
	float gain() const noexcept { return m_gain; }

	void set_rate(double rate)
	{
		update();
		m_rate = rate;
	}

	// Renders what is due up to the machine's current time with the state as it is now; call it
	// before anything that changes the output.
	void update()
	{
		if (!m_machine)
			return;
		const attotime now = m_machine->time();
		if (now <= m_last)
			return;
		const attotime elapsed = now - m_last;
		m_last = now;
		const double x = elapsed.as_double() * m_rate + m_frac;
		const int n = audio_trunc(x);
		m_frac = x - n;
		if (n <= 0)
			return;
		const std::size_t old = m_buf.size();
		m_buf.resize(old + std::size_t(n));
		generate(m_buf.data() + old, n);
	}

protected:
	// Writes exactly n samples at the source's rate, advancing the chip by n samples.
	virtual void generate(float *out, int n) = 0;

	std::vector<float> m_buf;
	float m_gain = 1.0f;
	running_machine *m_machine = nullptr;
	double m_rate = 48000.0;
	double m_frac = 0.0;
	attotime m_last;
};

// audio_mixer: resamples every listed source linearly to the output rate and sums them.
class audio_mixer
{
public:
	void init(running_machine &machine, int out_rate)
	{
		m_machine = &machine;
		m_out_rate = out_rate;
		m_last = machine.time();
	}

	void add(stream_source *source) { m_sources.push_back(source); }
	int out_rate() const noexcept { return m_out_rate; }

	// Appends the samples for the emulated time since the previous render. Each render resamples
	// its own interval alone; a source's samples from an interval shorter than one output sample
	// are dropped.
	void render(std::vector<float> &out)
	{
		const attotime now = m_machine->time();
		const attotime elapsed = now - m_last;
		m_last = now;
		const double x = elapsed.as_double() * m_out_rate + m_frac;
		const int n = audio_trunc(x);
		m_frac = x - n;

		const std::size_t base = out.size();
		if (n >= 0)
			out.resize(base + std::size_t(n), 0.0f);

		// Sources are mixed a few at a time so that their position chains overlap; every output
		// still adds the sources one by one in list order. A source listed twice gets nothing the
		// second time, its buffer having been emptied by the first.
		mix_group group{};
		for (stream_source *s : m_sources)
		{
			if (group.holds(s))
				group.flush(out.data() + base, n);
			s->update();
			if (n > 0 && !s->m_buf.empty())
			{
				group.add(s, n);
				if (group.count == mix_group::LANES)
					group.flush(out.data() + base, n);
			}
			else
				s->m_buf.clear();
		}
		group.flush(out.data() + base, n);
	}

	running_machine *m_machine = nullptr;
	std::vector<stream_source *> m_sources;
	int m_out_rate = 48000;
	attotime m_last;
	double m_frac = 0.0;

private:
	// One source's walk through its buffer: output i takes position i * o / n, with pos
	// accumulated step by step rather than recomputed.
	struct mix_lane
	{
		stream_source *source;
		const float *buf;
		std::size_t o;
		double step;
		double pos;
		float gain;

		// Interpolated in double, scaled in single precision.
		float next() noexcept
		{
			const std::size_t k = std::size_t(s64(pos)); // pos >= 0: one conversion instruction
			float a, b;
			if (k < o)
			{
				a = buf[k];
				b = buf[std::min(k + 1, o - 1)];
			}
			else
				a = b = buf[o - 1];
			const double f = pos - double(k);
			const double v = double(b) * f + double(a) * (1.0 - f);
			pos += step;
			return float(v) * gain;
		}
	};

	// The lanes are copied so that stores to dst cannot alias them and they stay in registers.
	template <int N>
	static void mix_lanes(float *dst, int n, const mix_lane *lanes)
	{
		mix_lane local[N];
		std::copy(lanes, lanes + N, local);
		for (int i = 0; i < n; i++)
		{
			float sum = dst[i];
			for (int l = 0; l < N; l++)
				sum += local[l].next();
			dst[i] = sum;
		}
	}

	struct mix_group
	{
		static constexpr int LANES = 3;

		bool holds(const stream_source *s) const noexcept
		{
			for (int l = 0; l < count; l++)
				if (lanes[l].source == s)
					return true;
			return false;
		}

		void add(stream_source *s, int n) noexcept
		{
			const std::size_t o = s->m_buf.size();
			lanes[count++] = mix_lane{s, s->m_buf.data(), o, double(o) / double(n), 0.0, s->m_gain};
		}

		void flush(float *dst, int n)
		{
			switch (count)
			{
				case 1: mix_lanes<1>(dst, n, lanes); break;
				case 2: mix_lanes<2>(dst, n, lanes); break;
				case 3: mix_lanes<3>(dst, n, lanes); break;
				default: break;
			}
			for (int l = 0; l < count; l++)
				lanes[l].source->m_buf.clear();
			count = 0;
		}

		mix_lane lanes[LANES];
		int count = 0;
	};
};

// dac8_source: an 8-bit level DAC, offset binary around 0x80.
class dac8_source : public stream_source
{
public:
	~dac8_source() override = default;

	void write(u8 data);
	float level() const noexcept { return m_level; }

	float m_level = 0.0f;

protected:
	void generate(float *out, int n) override;
};

// dac_queue_source: blocks of 16-bit samples queued by the DCS board, played at the source's rate.
class dac_queue_source : public stream_source
{
public:
	// Past QUEUE_LIMIT the queue falls back to its newest QUEUE_KEEP samples, so a producer running
	// ahead of the mixer costs latency, not memory.
	static constexpr std::size_t QUEUE_LIMIT = 48000;
	static constexpr std::size_t QUEUE_KEEP = 24000;

	~dac_queue_source() override = default;

	void push(const s16 *samples, int count);
	void enable(bool on);

	bool enabled() const noexcept { return m_enabled; }
	std::size_t queued() const noexcept { return m_q.size(); }

	std::vector<s16> m_q;
	std::size_t m_rd = 0;
	float m_last = 0.0f; // raw value of the last sample played, held while the queue is empty
	bool m_enabled = false;

protected:
	void generate(float *out, int n) override;
};
