// Diagnostic prints of the store and the buffer manager, through Grindel (a header of
// Grindel's side, for the libraries that link it).
//
// Every source file defines its module name once:
//     static const char* const kModule = "src/HDDManager/HDDManager";
// and reports with the qualified method name:
//     DIAG_ERROR("CHDDManager::AddHDD", "HDD index=%d is already add.", idx);
//     DIAG_ASSERT("CHDDInitial::Close");            // violated assumption, processing goes on
// Messages are formatted into 512 bytes (at most 511 characters) before the call.
#pragma once

#include <cstdio>

#include "Grindel.h"
#include "Platform/Platform.h"

namespace diag {
constexpr int kMaxMessage = 512;

// Sends the warnings of the platform layer linked into the calling library to Grindel's
// warning print. Each library that has its own copy of the platform layer installs it
// once (a static initializer).
inline bool InstallPlatformWarnings() {
    plat::SetWarningSink(&GRINDEL_WarnPrint);
    return true;
}
}  // namespace diag

#define DIAG_PRINT_(fn, method, ...)                                   \
    do {                                                               \
        char diag_buf_[diag::kMaxMessage];                             \
        std::snprintf(diag_buf_, sizeof(diag_buf_), __VA_ARGS__);      \
        fn(diag_buf_, kModule, __LINE__, method);                      \
    } while (0)

#define DIAG_ERROR(method, ...) DIAG_PRINT_(GRINDEL_ErrorPrint, method, __VA_ARGS__)
#define DIAG_WARN(method, ...) DIAG_PRINT_(GRINDEL_WarnPrint, method, __VA_ARGS__)
#define DIAG_INFO(method, ...) DIAG_PRINT_(GRINDEL_NormalPrint, method, __VA_ARGS__)
#define DIAG_ASSERT(method) GRINDEL_ErrorPrint("ASSERT", kModule, __LINE__, method)
