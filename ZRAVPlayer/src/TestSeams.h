// What tests may look at inside the library: reached through the static copy, or
// through the shared library by tests of the programs that load it.
#pragma once

#include <cstdint>

#define ZR_TEST_API __attribute__((visibility("default")))

namespace zr {
namespace test {

// Frames a port has taken into its queue and pictures it has decoded since it was
// opened. False for an unknown port.
ZR_TEST_API bool PortCounters(uint32_t port, uint64_t* taken, uint64_t* decoded);
// Sound frames a port has taken into its queue since it was opened (whether or not a
// sound device plays them). False for an unknown port.
ZR_TEST_API bool PortSoundFrames(uint32_t port, uint64_t* taken);

}  // namespace test
}  // namespace zr
