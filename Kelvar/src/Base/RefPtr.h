// An owning pointer to an object that counts its own references (AddRef / Release,
// the last Release destroys it): frames shared between threads, the writer. Copying
// takes a reference, destruction or reset gives it back, so no path can forget one.
//
//   RefPtr<CReadWriteControl> w = MakeRef<CReadWriteControl>(...);   // count 1
//   RefPtr<CReadWriteControl> copy = w;                               // count 2
#pragma once

#include <cstddef>
#include <utility>

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Takes a new reference to p.
    explicit RefPtr(T* p) : m_p(p) {
        if (m_p) m_p->AddRef();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.m_p) {}
    RefPtr(RefPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    ~RefPtr() { reset(); }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(m_p, o.m_p);
        return *this;
    }

    void reset() {
        if (T* p = std::exchange(m_p, nullptr)) p->Release();
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const RefPtr& o) const { return m_p == o.m_p; }
    bool operator!=(const RefPtr& o) const { return m_p != o.m_p; }

private:
    T* m_p = nullptr;
};

// A new object whose count starts at 0, held by the returned pointer (count 1).
template <class T, class... A>
RefPtr<T> MakeRef(A&&... args) {
    return RefPtr<T>(new T(std::forward<A>(args)...));
}
