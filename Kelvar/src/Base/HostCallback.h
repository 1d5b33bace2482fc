// Whether the calling thread is inside a callback of the host. The store's threads and
// its Stop call the host's record status and stream option callbacks, and those may
// call exports; an export that would wait for the very thread it runs on (stopping or
// quitting the store) refuses instead.
#pragma once

namespace kelvar {

namespace detail {
inline thread_local int t_hostCallbackDepth = 0;
}  // namespace detail

// Marks the calling thread as inside a host callback while it lives.
class HostCallbackScope {
public:
    HostCallbackScope() { ++detail::t_hostCallbackDepth; }
    ~HostCallbackScope() { --detail::t_hostCallbackDepth; }
    HostCallbackScope(const HostCallbackScope&) = delete;
    HostCallbackScope& operator=(const HostCallbackScope&) = delete;
};

inline bool InHostCallback() { return detail::t_hostCallbackDepth != 0; }

}  // namespace kelvar
