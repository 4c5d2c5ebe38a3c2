#pragma once

// The host side of the FM engines: the calls an engine makes into its host (timers, interrupt line,
// synchronisation, external memory) and the calls the host makes back into the engine.

#include <cstdint>

namespace ymfm {

class ym2151;

// Kinds of external memory a chip may address; the YM2151 has none.
enum access_class : uint32_t
{
	ACCESS_IO,
	ACCESS_ADPCM_A,
	ACCESS_ADPCM_B,
	ACCESS_PCM,
};

// What the host may call on the engine, usually from its own timer and synchronisation points.
class engine_callbacks
{
public:
	// A timer armed through ymfm_set_timer has run out; the engine sets flags and re-arms it.
	virtual void engine_timer_expired(uint32_t tnum) = 0;
	// Recompute the interrupt output and report it through ymfm_update_irq.
	virtual void engine_check_interrupts() = 0;
	// Apply a write to the timer control register (deferred by the host if it wishes).
	virtual void engine_mode_write(uint8_t data) = 0;

protected:
	~engine_callbacks() = default;
};

// The host an engine runs in. The defaults describe a host that has no timers and no interrupt line, is
// never busy and has no external memory: synchronisation requests are served at once.
class ymfm_interface
{
public:
	virtual ~ymfm_interface() = default;

	// The engine wants a timer control write applied at a point the host chooses.
	virtual void ymfm_sync_mode_write(uint8_t data) { m_engine->engine_mode_write(data); }
	// The engine wants its interrupt state recomputed at a point the host chooses.
	virtual void ymfm_sync_check_interrupts() { m_engine->engine_check_interrupts(); }
	// Arm timer tnum once for duration_in_clocks input clocks; a negative duration stops it.
	virtual void ymfm_set_timer(uint32_t tnum, int32_t duration_in_clocks) { (void)tnum; (void)duration_in_clocks; }
	// The chip stays busy for the given number of input clocks.
	virtual void ymfm_set_busy_end(uint32_t clocks) { (void)clocks; }
	virtual bool ymfm_is_busy() { return false; }
	// The chip's interrupt output changed.
	virtual void ymfm_update_irq(bool asserted) { (void)asserted; }
	virtual uint8_t ymfm_external_read(access_class type, uint32_t address) { (void)type; (void)address; return 0; }
	virtual void ymfm_external_write(access_class type, uint32_t address, uint8_t data) { (void)type; (void)address; (void)data; }

protected:
	friend class ym2151;

	// The engine served by this host, set when the chip is constructed.
	engine_callbacks *m_engine = nullptr;
};

} // namespace ymfm
