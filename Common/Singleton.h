// The one process-wide instance of a class, created on first use and destroyed on
// request. Creation is race-free: the pointer is published only after construction.
#pragma once

#include <atomic>
#include <mutex>
#include <new>

template <class T>
class CSingleTon {
public:
    // The instance; created when there is none. Null only if construction failed.
    static T* GetInstance() {
        T* p = s_instance.load(std::memory_order_acquire);
        if (p) return p;
        std::lock_guard<std::mutex> g(Mutex());
        p = s_instance.load(std::memory_order_relaxed);
        if (!p) {
            p = new (std::nothrow) T();
            s_instance.store(p, std::memory_order_release);
        }
        return p;
    }

    // The instance if it exists, without creating one.
    static T* Peek() { return s_instance.load(std::memory_order_acquire); }

    // Destroys the instance; the next GetInstance creates a fresh one. The caller makes
    // sure nobody still uses the old one.
    static void DestroyInstance() {
        std::lock_guard<std::mutex> g(Mutex());
        T* p = s_instance.exchange(nullptr, std::memory_order_acq_rel);
        delete p;
    }

private:
    static std::mutex& Mutex() {
        static std::mutex m;
        return m;
    }
    static std::atomic<T*> s_instance;
};

template <class T>
std::atomic<T*> CSingleTon<T>::s_instance{nullptr};
