// What tests may look at inside the library (linked statically; not exported).
#pragma once

#include <cstdint>

namespace zr {
namespace test {

// Frames a port has taken into its queue and pictures it has decoded since it was
// opened. False for an unknown port.
bool PortCounters(uint32_t port, uint64_t* taken, uint64_t* decoded);

}  // namespace test
}  // namespace zr
