// In-memory index of a log: per key (channel, or event type and channel) the items
// ordered by start time, equal starts in the order they were inserted.
//
// A key's items live in one contiguous block with a gap at its front: lookups are
// binary searches, appending new spans and dropping the oldest ones are O(1) amortised,
// and an item costs its own size plus the block's spare capacity (at most half).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <type_traits>
#include <vector>

namespace kelvar {

template <class Rec>
class CSpanList {
    static_assert(std::is_trivially_copyable<Rec>::value, "items are moved as bytes");

public:
    CSpanList() = default;
    ~CSpanList() { std::free(m_p); }
    CSpanList(CSpanList&& o) noexcept : m_p(o.m_p), m_head(o.m_head), m_end(o.m_end), m_cap(o.m_cap) {
        o.m_p = nullptr;
        o.m_head = o.m_end = o.m_cap = 0;
    }
    CSpanList& operator=(CSpanList&& o) noexcept {
        if (this != &o) {
            std::free(m_p);
            m_p = o.m_p;
            m_head = o.m_head;
            m_end = o.m_end;
            m_cap = o.m_cap;
            o.m_p = nullptr;
            o.m_head = o.m_end = o.m_cap = 0;
        }
        return *this;
    }
    CSpanList(const CSpanList&) = delete;
    CSpanList& operator=(const CSpanList&) = delete;

    size_t size() const { return m_end - m_head; }
    bool empty() const { return m_end == m_head; }
    Rec& operator[](size_t i) { return m_p[m_head + i]; }
    const Rec& operator[](size_t i) const { return m_p[m_head + i]; }
    const Rec& front() const { return m_p[m_head]; }

    // First position whose start is >= t / > t.
    size_t LowerBound(uint32_t t) const {
        const Rec* b = m_p + m_head;
        return std::lower_bound(b, static_cast<const Rec*>(m_p + m_end), t, [](const Rec& r, uint32_t v) { return r.dwStartTime < v; }) - b;
    }
    size_t UpperBound(uint32_t t) const {
        const Rec* b = m_p + m_head;
        return std::upper_bound(b, static_cast<const Rec*>(m_p + m_end), t, [](uint32_t v, const Rec& r) { return v < r.dwStartTime; }) - b;
    }

    // Inserts after every item with the same start.
    void Insert(const Rec& r) { InsertAt(UpperBound(r.dwStartTime), r); }
    void InsertAt(size_t pos, const Rec& r) {
        if (pos == 0 && m_head > 0) {
            m_p[--m_head] = r;
            return;
        }
        if (m_end == m_cap) Grow();
        Rec* at = m_p + m_head + pos;
        std::memmove(at + 1, at, (m_end - m_head - pos) * sizeof(Rec));
        *at = r;
        ++m_end;
    }
    void Erase(size_t pos) { EraseRange(pos, 1); }
    void EraseRange(size_t pos, size_t n) {
        if (n == 0) return;
        if (pos == 0) {
            m_head += n;
        } else {
            Rec* at = m_p + m_head + pos;
            std::memmove(at, at + n, (m_end - m_head - pos - n) * sizeof(Rec));
            m_end -= n;
        }
        if (m_head == m_end) {
            m_head = m_end = 0;
        } else if (m_head >= 64 && m_head * 2 >= m_end) {
            Compact();
        }
        if (m_cap > 64 && m_cap / 4 > size()) {
            Compact();
            Resize(std::max<size_t>(size() * 2, 16));
        }
    }

    // Appends while loading; FinishLoad restores the order (items arrive in slot order,
    // which is time order for a log written front to back).
    // fnHint gives the size the list is expected to reach when the block must grow.
    template <class Hint>
    void PushBack(const Rec& r, Hint fnHint) {
        if (m_end == m_cap) Resize(std::max<size_t>({m_cap + m_cap / 2, fnHint(), 4}));
        m_p[m_end++] = r;
    }
    void FinishLoad() {
        auto less = [](const Rec& a, const Rec& b) { return a.dwStartTime < b.dwStartTime; };
        if (!std::is_sorted(m_p + m_head, m_p + m_end, less)) std::stable_sort(m_p + m_head, m_p + m_end, less);
        if (m_cap > m_end + m_end / 8) Resize(m_end);
    }
    size_t MemoryBytes() const { return m_cap * sizeof(Rec); }

private:
    // Moves the items to the front of the block.
    void Compact() {
        if (m_head == 0) return;
        std::memmove(m_p, m_p + m_head, size() * sizeof(Rec));
        m_end -= m_head;
        m_head = 0;
    }
    void Grow() {
        if (m_head > 0 && m_head * 4 >= m_cap) {
            Compact();
            return;
        }
        // Large blocks grow in place or are remapped by realloc, without a copy.
        Resize(m_cap < 16 ? 16 : m_cap + m_cap / 2);
    }
    void Resize(size_t cap) {
        if (cap == 0) {
            std::free(m_p);
            m_p = nullptr;
            m_head = m_end = m_cap = 0;
            return;
        }
        Rec* p = static_cast<Rec*>(std::realloc(m_p, cap * sizeof(Rec)));
        if (p == nullptr) throw std::bad_alloc();
        m_p = p;
        m_cap = cap;
    }

    Rec* m_p = nullptr;
    size_t m_head = 0;  // items dropped from the front leave a gap here
    size_t m_end = 0;
    size_t m_cap = 0;
};

// key -> items of that key. Keys are ordered, so a walk over the map visits channels
// (and event types) in ascending order.
template <class Rec>
class CSpanIndex {
public:
    using List = CSpanList<Rec>;
    using Map = std::map<uint64_t, List>;

    Map& Lists() { return m_map; }
    const Map& Lists() const { return m_map; }
    List* Find(uint64_t key) {
        auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : &it->second;
    }
    const List* Find(uint64_t key) const {
        auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : &it->second;
    }
    void Insert(uint64_t key, const Rec& r) { m_map[key].Insert(r); }
    void RemoveIfEmpty(uint64_t key) {
        auto it = m_map.find(key);
        if (it != m_map.end() && it->second.empty()) m_map.erase(it);
    }
    void Clear() {
        Map().swap(m_map);
        ResetCache();
    }
    size_t ItemCount() const {
        size_t n = 0;
        for (const auto& kv : m_map) n += kv.second.size();
        return n;
    }
    // Heap bytes of the index (lists and an estimate of the map nodes).
    size_t MemoryBytes() const {
        size_t n = 0;
        for (const auto& kv : m_map) n += kv.second.MemoryBytes() + sizeof(kv) + 4 * sizeof(void*);
        return n;
    }

    // Loading: appends in arrival order, with a small direct-mapped cache in front of
    // the map so that a full log loads without a tree lookup per item.
    // Growing blocks are sized from each key's share of the items seen so far, so a
    // full log loads with few reallocations.
    void BeginLoad(uint64_t expected) {
        m_loadExpected = expected;
        m_loadSeen = 0;
    }
    void LoadAppend(uint64_t key, const Rec& r) {
        CacheSlot& c = m_cache[((key >> 16) * 0x9E3779B1u ^ key) & (kCacheSize - 1)];
        if (c.pList == nullptr || c.key != key) {
            c.key = key;
            c.pList = &m_map[key];
        }
        ++m_loadSeen;
        List* l = c.pList;
        l->PushBack(r, [&] {
            const uint64_t share = m_loadSeen < 1024 ? 0 : (l->size() + 1) * m_loadExpected / m_loadSeen;
            return static_cast<size_t>(std::min<uint64_t>(m_loadExpected, share + share / 16 + 4));
        });
    }
    void FinishLoad() {
        for (auto& kv : m_map) kv.second.FinishLoad();
        ResetCache();
    }

private:
    static constexpr size_t kCacheSize = 256;
    struct CacheSlot {
        uint64_t key = 0;
        List* pList = nullptr;
    };
    void ResetCache() {
        for (auto& c : m_cache) c = CacheSlot{};
    }
    Map m_map;
    CacheSlot m_cache[kCacheSize];
    uint64_t m_loadExpected = 0;
    uint64_t m_loadSeen = 0;
};

}  // namespace kelvar
