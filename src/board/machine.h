// The emulated cabinet as the front end drives it, and the plain records that cross that boundary:
// one frame's controls, the operator switches, the ROM images a machine is built from, and the
// hashes that online peers compare.
#pragma once

#include "emu/emucore.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

class cpu_device;

// One frame's cabinet controls; a set flag means pressed or switched on.
struct cabinet_inputs
{
	struct player
	{
		bool up = false, down = false, left = false, right = false;
		bool hp = false; // high punch
		bool bl = false; // block
		bool hk = false; // high kick
		bool lp = false; // low punch
		bool lk = false; // low kick
		bool b6 = false; // sixth button: second block or run
		bool start = false, coin = false;

		bool operator==(const player &) const = default;
	};

	std::array<player, 4> p{}; // player slots 1 to 4; only 1 and 2 reach a board
	bool service = false;
	bool test = false;
	bool volume_up = false;
	bool volume_down = false;

	bool operator==(const cabinet_inputs &) const = default;
};

// The operator switches; true means the feature is on.
struct dip_settings
{
	bool free_play = true;
	int country = 0; // 0 USA, 1 French, 2 German; anything else is USA
	bool blood = true;
	bool violence = true;
	bool low_blows = true; // the Rero Dava has no such switch
	bool attract_sound = true;
	bool powerup_test = false;
	bool test_switch = false;

	bool operator==(const dip_settings &) const = default;
};

enum class tunit_game : int
{
	zv = 0,  // ADPCM sound board
	vi2 = 1, // DCS sound board
};

enum class wunit_game : int
{
	zv3 = 0,
	rov3 = 1,
};

struct tunit_roms
{
	std::vector<u8> program; // even and odd ROMs interleaved
	std::vector<u8> gfx;
	std::vector<u8> snd_u3;  // ADPCM board program; empty for vi2
	std::vector<u8> snd_u12; // OKI6295 sample ROMs; empty for vi2
	std::vector<u8> snd_u13;
	std::vector<u16> dcs; // empty for zv
};

struct wunit_roms
{
	std::vector<u8> program;
	std::vector<u8> gfx;
	std::vector<u16> dcs;
};

// Every machine delivers its sound as mono samples at this rate, which the program's audio device plays.
constexpr int AUDIO_RATE = 48000;

class arcade_machine
{
public:
	virtual ~arcade_machine() = default;

	virtual void reset() = 0;
	virtual void run_frame() = 0;
	virtual int width() const = 0;
	virtual int height() const = 0;
	virtual const u32 *frame() const = 0;
	virtual double refresh_hz() const = 0;
	virtual void set_inputs(const cabinet_inputs &in) = 0;
	virtual void set_dips(const dip_settings &d) = 0;
	virtual int audio_rate() const { return AUDIO_RATE; }
	virtual void take_audio(std::vector<float> &out) = 0;
	virtual std::vector<u8> nvram() const = 0;
	virtual void set_nvram(const std::vector<u8> &image) = 0;
	virtual std::string status() const { return {}; }
	virtual u32 pc() const { return 0; }
	virtual cpu_device *maincpu() { return nullptr; }
	virtual cpu_device *soundcpu() { return nullptr; }
	virtual u32 state_hash() const { return 0; }
	virtual u32 fingerprint() const { return 0; }
};

// 32-bit FNV-1a, continued from a running hash so that several images form one stream.
constexpr u32 FNV1A_BASIS = 0x811C9DC5u;
constexpr u32 FNV1A_PRIME = 0x01000193u;

constexpr u32 fnv1a(std::span<const u8> bytes, u32 hash = FNV1A_BASIS) noexcept
{
	for (u8 b : bytes)
		hash = (hash ^ b) * FNV1A_PRIME;
	return hash;
}

// 16-bit words as a byte stream, each word low byte first.
constexpr u32 fnv1a(std::span<const u16> words, u32 hash = FNV1A_BASIS) noexcept
{
	for (u16 w : words)
	{
		hash = (hash ^ u8(w)) * FNV1A_PRIME;
		hash = (hash ^ u8(w >> 8)) * FNV1A_PRIME;
	}
	return hash;
}
