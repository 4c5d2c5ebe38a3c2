// The TMS34010 decode table, filled at compile time by the builder in 34010tbl.hxx.
#include "vudi/cpu/tms34010/34010tbl.hxx"

constexpr std::array<tms340x0_device::opcode_func, 4096> tms34010_device::s_opcode_table = tms34010_device::build_decode_table().handlers;
