/*
 * Implements the two DAC sources. Each mutator calls update first, so samples that fall due under
 * the old state are rendered before the change.
 */
#include "audio.h"

#include <algorithm>

// dac8_source

void dac8_source::write(u8 data)
{
	update();
	// 0x80 gives 0, 0x00 gives -1, and 0xFF gives 127/128.
	m_level = (float(data) - 128.0f) * (1.0f / 128.0f);
}

void dac8_source::generate(float *out, int n)
{
	std::fill(out, out + n, m_level);
}

// dac_queue_source

void dac_queue_source::push(const s16 *samples, int count)
{
	if (count <= 0)
		return;
	update();
	m_q.insert(m_q.end(), samples, samples + count);
	if (m_q.size() > QUEUE_LIMIT)
		m_q.erase(m_q.begin(), m_q.end() - std::ptrdiff_t(QUEUE_KEEP));
}

void dac_queue_source::enable(bool on)
{
	update();
	m_enabled = on;
	if (!on)
		m_q.clear();
}

void dac_queue_source::generate(float *out, int n)
{
	if (!m_enabled)
	{
		std::fill(out, out + n, 0.0f);
		return;
	}
	for (int i = 0; i < n; i++)
	{
		if (m_rd < m_q.size())
			m_last = m_q[m_rd++];
		out[i] = m_last * (1.0f / 32768.0f);
	}
	if (m_rd > 0)
	{
		m_q.erase(m_q.begin(), m_q.begin() + std::ptrdiff_t(m_rd));
		m_rd = 0;
	}
}
