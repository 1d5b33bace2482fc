// Locks of the store that the compiler checks (clang's thread-safety analysis, built
// with -Wthread-safety -Werror=thread-safety in one pass of scripts/test.sh).
//
//   kelvar::Mutex m_lock;
//   std::map<int, Item> m_map GUARDED_BY(m_lock);
//   void DropLocked() REQUIRES(m_lock);
//   kelvar::LockGuard lock(m_lock);       // scoped; the type of lock is deduced
//
// Mutex is not re-entrant: taking it again on the thread that holds it is a bug, which
// is reported and ends the process at once instead of hanging. RecursiveMutex is kept
// for the few locks whose holders call methods that take them again; each says why.
// Lock order between the store's locks: docs/ARCHITECTURE.md, and ACQUIRED_BEFORE
// where both locks belong to one object.
#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#if defined(__clang__)
#define KELVAR_TSA(x) __attribute__((x))
#else
#define KELVAR_TSA(x)
#endif

#define CAPABILITY(x) KELVAR_TSA(capability(x))
#define SCOPED_CAPABILITY KELVAR_TSA(scoped_lockable)
#define GUARDED_BY(x) KELVAR_TSA(guarded_by(x))
#define PT_GUARDED_BY(x) KELVAR_TSA(pt_guarded_by(x))
#define ACQUIRED_BEFORE(...) KELVAR_TSA(acquired_before(__VA_ARGS__))
#define ACQUIRED_AFTER(...) KELVAR_TSA(acquired_after(__VA_ARGS__))
#define REQUIRES(...) KELVAR_TSA(requires_capability(__VA_ARGS__))
#define ACQUIRE(...) KELVAR_TSA(acquire_capability(__VA_ARGS__))
#define RELEASE(...) KELVAR_TSA(release_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) KELVAR_TSA(try_acquire_capability(__VA_ARGS__))
#define EXCLUDES(...) KELVAR_TSA(locks_excluded(__VA_ARGS__))
#define RETURN_CAPABILITY(x) KELVAR_TSA(lock_returned(x))
#define NO_THREAD_SAFETY_ANALYSIS KELVAR_TSA(no_thread_safety_analysis)

namespace kelvar {

class CAPABILITY("mutex") Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() ACQUIRE() {
        if (m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id()) Reentered();
        m_mutex.lock();
        m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    void unlock() RELEASE() {
        m_owner.store(std::thread::id(), std::memory_order_relaxed);
        m_mutex.unlock();
    }
    bool try_lock() TRY_ACQUIRE(true) {
        if (!m_mutex.try_lock()) return false;
        m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        return true;
    }

private:
    [[noreturn]] static void Reentered() {
        std::fputs("ASSERT: a non-recursive store lock was taken again by the thread holding it\n", stderr);
        std::abort();
    }

    std::mutex m_mutex;
    // The holder, to catch re-entry (only the holding thread can see its own id here).
    std::atomic<std::thread::id> m_owner{};
};

class CAPABILITY("mutex") RecursiveMutex {
public:
    RecursiveMutex() = default;
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    void lock() ACQUIRE() { m_mutex.lock(); }
    void unlock() RELEASE() { m_mutex.unlock(); }
    bool try_lock() TRY_ACQUIRE(true) { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds a lock for a scope.
template <class M>
class SCOPED_CAPABILITY LockGuard {
public:
    explicit LockGuard(M& m) ACQUIRE(m) : m_m(m) { m_m.lock(); }
    ~LockGuard() RELEASE() { m_m.unlock(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    M& m_m;
};

// Holds a lock for a scope, with an early unlock.
template <class M>
class SCOPED_CAPABILITY UniqueLock {
public:
    explicit UniqueLock(M& m) ACQUIRE(m) : m_m(m) { m_m.lock(); }
    ~UniqueLock() RELEASE() {
        if (m_bHeld) m_m.unlock();
    }
    void unlock() RELEASE() {
        m_m.unlock();
        m_bHeld = false;
    }
    UniqueLock(const UniqueLock&) = delete;
    UniqueLock& operator=(const UniqueLock&) = delete;

private:
    M& m_m;
    bool m_bHeld = true;
};

}  // namespace kelvar
