// In-memory index of a log: per key (channel, or event type and channel) the items
// ordered by start time, equal starts in the order they were inserted.
//
// A key's items live in one contiguous vector with a gap at its front: lookups are
// binary searches, appending new spans and dropping the oldest ones are O(1) amortised,
// and an item costs its own size plus the vector's spare capacity.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace kelvar {

template <class Rec>
class CSpanList {
public:
    size_t size() const { return m_v.size() - m_head; }
    bool empty() const { return size() == 0; }
    Rec& operator[](size_t i) { return m_v[m_head + i]; }
    const Rec& operator[](size_t i) const { return m_v[m_head + i]; }
    const Rec& front() const { return m_v[m_head]; }

    // First position whose start is >= t / > t.
    size_t LowerBound(uint32_t t) const {
        auto b = m_v.begin() + m_head;
        return std::lower_bound(b, m_v.end(), t, [](const Rec& r, uint32_t v) { return r.dwStartTime < v; }) - b;
    }
    size_t UpperBound(uint32_t t) const {
        auto b = m_v.begin() + m_head;
        return std::upper_bound(b, m_v.end(), t, [](uint32_t v, const Rec& r) { return v < r.dwStartTime; }) - b;
    }

    // Inserts after every item with the same start.
    void Insert(const Rec& r) { InsertAt(UpperBound(r.dwStartTime), r); }
    void InsertAt(size_t pos, const Rec& r) {
        if (pos == 0 && m_head > 0) {
            m_v[--m_head] = r;
        } else if (pos == size()) {
            if (m_v.size() == m_v.capacity() && m_head > 0) Compact(true);
            m_v.push_back(r);
        } else {
            m_v.insert(m_v.begin() + m_head + pos, r);
        }
    }
    void Erase(size_t pos) { EraseRange(pos, 1); }
    void EraseRange(size_t pos, size_t n) {
        if (n == 0) return;
        if (pos == 0) {
            m_head += n;
            if (m_head == m_v.size()) {
                m_v.clear();
                m_head = 0;
            }
            Compact(false);
        } else {
            m_v.erase(m_v.begin() + m_head + pos, m_v.begin() + m_head + pos + n);
        }
        if (m_v.capacity() > 64 && m_v.capacity() / 4 > size()) {
            Compact(true);
            m_v.shrink_to_fit();
        }
    }

    // Appends while loading; FinishLoad restores the order (items arrive in slot order,
    // which is time order for a log written front to back).
    void PushBack(const Rec& r) { m_v.push_back(r); }
    void FinishLoad() {
        auto less = [](const Rec& a, const Rec& b) { return a.dwStartTime < b.dwStartTime; };
        if (!std::is_sorted(m_v.begin() + m_head, m_v.end(), less)) std::stable_sort(m_v.begin() + m_head, m_v.end(), less);
        if (m_v.capacity() > m_v.size() + m_v.size() / 8) m_v.shrink_to_fit();
    }
    size_t MemoryBytes() const { return m_v.capacity() * sizeof(Rec); }

private:
    void Compact(bool bAlways) {
        if (m_head > 0 && (bAlways || (m_head >= 64 && m_head * 2 >= m_v.size()))) {
            m_v.erase(m_v.begin(), m_v.begin() + m_head);
            m_head = 0;
        }
    }
    std::vector<Rec> m_v;
    size_t m_head = 0;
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
    void LoadAppend(uint64_t key, const Rec& r) {
        CacheSlot& c = m_cache[((key >> 16) * 0x9E3779B1u ^ key) & (kCacheSize - 1)];
        if (c.pList == nullptr || c.key != key) {
            c.key = key;
            c.pList = &m_map[key];
        }
        c.pList->PushBack(r);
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
};

}  // namespace kelvar
