// Shared between the print and thread parts of Grindel.
#pragma once

#include <cstddef>
#include <string>

namespace grindel {

// Linux keeps at most 15 characters of a thread name.
constexpr std::size_t kOsThreadNameMax = 15;

// The name the operating system gets for a thread: the store's own threads have
// fixed short names, any other name is squeezed (spaces dropped) and cut.
std::string ShortThreadName(const char* szFullName);

// The full name of the calling thread for prints. Grindel's threads carry the name
// they were created with; other threads are named by a small id.
void SetCurrentFullName(const char* szFullName);
const char* CurrentFullName();

}  // namespace grindel
