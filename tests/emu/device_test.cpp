/*
 * Checks two things. First, the address-space views turn each read or write into exactly one bus
 * call, at an address aligned to the access unit and with an all-ones mask of the access width.
 * Second, a device attaches to a machine, converts between clocks and time, and fires a timer
 * bound to one of its own member functions. recording_bus keeps every call in log, so one
 * comparison with an expected list checks order, addresses, data and masks together.
 */
#include "emu/emu.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One recorded bus call. Reads are logged with data 0. The defaulted == lets the whole log be
// compared in a single EXPECT_EQ.
struct access
{
	offs_t address;
	u64 data, mask;
	bool write;
	friend bool operator==(const access &, const access &) = default;
};

// Records every bus call and answers reads with a fixed wide value.
struct recording_bus : mem_bus
{
	std::vector<access> log;
	u64 read(offs_t a, u64 m) override
	{
		log.push_back({a, 0, m, false});
		// A distinct value in every byte shows which low part each width keeps: a word read yields
		// 0x7788, a dword 0x55667788 and a byte 0x88.
		return 0x1122334455667788ull;
	}
	void write(offs_t a, u64 d, u64 m) override { log.push_back({a, d, m, true}); }
};

TEST(memory_access, one_bus_call_aligned_to_the_access_unit)
{
	recording_bus bus;
	address_space::specific<1, 3, ENDIANNESS_LITTLE> tms{&bus}; // 16-bit words at bit addresses
	address_space::cache<0, 0, ENDIANNESS_BIG> m6809{&bus};      // bytes at byte addresses
	address_space::specific<1, -1, ENDIANNESS_LITTLE> adsp_data{&bus};
	address_space::specific<2, -2, ENDIANNESS_LITTLE> adsp_program{&bus};

	// 0xFFFFFC1F is a bit address inside a 16-bit word, so the bus sees the word start 0xFFFFFC10.
	EXPECT_EQ(tms.read_word(0xFFFFFC1F), 0x7788);
	// Aligned the same way: 0x0100000F reaches the bus as 0x01000000.
	tms.write_word(0x0100000F, 0xBEEF);
	EXPECT_EQ(m6809.read_byte(0x1235), 0x88);
	m6809.write_byte(0x4001, 0x5A);
	// A byte or word address passes to the bus unchanged, as 0x3FFF does here.
	EXPECT_EQ(adsp_data.read_word(0x3FFF), 0x7788);
	EXPECT_EQ(adsp_program.read_dword(0x1001), 0x55667788u);
	adsp_program.write_dword(0x0003, 0x00ABCDEF);

	const std::vector<access> want = {
		{0xFFFFFC10, 0, 0xFFFF, false},    {0x01000000, 0xBEEF, 0xFFFF, true},
		{0x1235, 0, 0xFF, false},          {0x4001, 0x5A, 0xFF, true},
		{0x3FFF, 0, 0xFFFF, false},        {0x1001, 0, 0xFFFFFFFF, false},
		{0x0003, 0xABCDEF, 0xFFFFFFFF, true},
	};
	EXPECT_EQ(bus.log, want);
}

struct member_timer_device : device_t
{
	// A 1 MHz clock makes one clock exactly one microsecond, which keeps the conversions below
	// easy to check.
	member_timer_device() : device_t(machine_config(), "test", nullptr, nullptr, 1'000'000) {}
	void expired(s32 param) { seen.push_back(param); }
	std::vector<s32> seen;
};

TEST(device, tag_clock_conversions_and_member_timers)
{
	running_machine machine;
	member_timer_device dev;
	EXPECT_STREQ(dev.tag(), "");
	dev.attach(machine);
	EXPECT_EQ(&dev.machine(), &machine);
	// 3,000,001 clocks at 1 MHz is 3 s plus 1 us, and converting that time back gives the same
	// count.
	EXPECT_EQ(dev.clocks_to_attotime(3'000'001), attotime(3, ATTOSECONDS_PER_MICROSECOND));
	EXPECT_EQ(dev.attotime_to_clocks(attotime(3, ATTOSECONDS_PER_MICROSECOND)), 3'000'001u);

	// The timer calls expired on dev. Armed for 5 us with parameter 42, it fires once when the
	// machine runs to 10 us.
	emu_timer *t = dev.timer_alloc(&member_timer_device::expired, "expired", &dev);
	t->adjust(attotime::from_usec(5), 42);
	machine.run_until(attotime::from_usec(10));
	EXPECT_EQ(dev.seen, std::vector<s32>{42});
}

} // namespace
