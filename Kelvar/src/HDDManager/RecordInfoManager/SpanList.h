// In-memory index of a log: per key (channel, or event type and channel) the items
// ordered by start time, equal starts in the order they were inserted.
//
// A key's items live in one contiguous block with a gap at its front: lookups are
// binary searches, appending new spans and dropping the oldest ones are O(1) amortised,
// and an item costs its own size plus the block's spare capacity (at most half).
// The blocks made while a large log loads are pieces of one arena (below).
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

#include "Platform/Platform.h"

#if defined(__SANITIZE_ADDRESS__)
#define KELVAR_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVAR_ARENA_ASAN 1
#endif
#endif
#if defined(KELVAR_ARENA_ASAN)
#include <sanitizer/asan_interface.h>
#define KELVAR_ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define KELVAR_ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define KELVAR_ARENA_POISON(p, n) ((void)(p), (void)(n))
#define KELVAR_ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace kelvar {

// The memory of the lists built while a large log loads: one large block handed out
// front to back, so that the lists of a full log lie in a few huge pages instead of tens
// of thousands of small pages, each of which would cost a fault. A list leaves the arena
// for the heap when it outgrows its piece after loading; the block is returned once no
// list lies in it any more.
class CSpanArena {
public:
    CSpanArena() = default;
    ~CSpanArena() { Free(); }
    CSpanArena(const CSpanArena&) = delete;
    CSpanArena& operator=(const CSpanArena&) = delete;

    // Maps a block of `bytes` (its pages are taken when first touched) and opens it for
    // pieces. False when the old block still has users or the block cannot be had.
    bool Reserve(size_t bytes) {
        if (m_live != 0) return false;
        Free();
        m_base = static_cast<uint8_t*>(plat::AllocLargeBlock(bytes));
        if (m_base == nullptr) return false;
        // Under the address sanitizer only the pieces handed out may be touched.
        KELVAR_ARENA_POISON(m_base, bytes);
        m_len = bytes;
        m_open = true;
        return true;
    }
    // A 16-byte aligned piece, null when the arena is closed or has no room left.
    void* Take(size_t bytes) {
        bytes = (bytes + 15) & ~size_t(15);
        if (!m_open || bytes == 0 || bytes > m_len - m_used) return nullptr;
        void* p = m_base + m_used;
        m_used += bytes;
        ++m_live;
        KELVAR_ARENA_UNPOISON(p, bytes);
        return p;
    }
    // A piece of `bytes` is no longer used.
    void Leave(void* p, size_t bytes) {
        KELVAR_ARENA_POISON(p, bytes);
        if (m_live > 0 && --m_live == 0 && !m_open) Free();
    }
    // No more pieces; the block goes at once when nothing lies in it.
    void Close() {
        m_open = false;
        if (m_live == 0) Free();
    }
    // Memory the pieces handed out may take: up to the end of the last huge page touched.
    size_t MemoryBytes() const {
        if (m_base == nullptr) return 0;
        const size_t page = plat::kLargeBlockPage;
        return std::min(m_len, (m_used + page - 1) / page * page);
    }
    size_t PieceCount() const { return m_live; }

private:
    void Free() {
        if (m_base != nullptr) KELVAR_ARENA_UNPOISON(m_base, m_len);
        plat::FreeLargeBlock(m_base, m_len);
        m_base = nullptr;
        m_len = m_used = m_live = 0;
        m_open = false;
    }

    uint8_t* m_base = nullptr;
    size_t m_len = 0;
    size_t m_used = 0;
    size_t m_live = 0;  // pieces in use
    bool m_open = false;
};

template <class Rec>
class CSpanList {
    static_assert(std::is_trivially_copyable<Rec>::value, "items are moved as bytes");

public:
    CSpanList() = default;
    ~CSpanList() { Release(); }
    CSpanList(CSpanList&& o) noexcept
        : m_p(o.m_p), m_head(o.m_head), m_end(o.m_end), m_cap(o.m_cap), m_arena(o.m_arena), m_bUnsorted(o.m_bUnsorted) {
        o.m_p = nullptr;
        o.m_head = o.m_end = o.m_cap = 0;
        o.m_arena = nullptr;
    }
    CSpanList& operator=(CSpanList&& o) noexcept {
        if (this != &o) {
            Release();
            m_p = o.m_p;
            m_head = o.m_head;
            m_end = o.m_end;
            m_cap = o.m_cap;
            m_arena = o.m_arena;
            m_bUnsorted = o.m_bUnsorted;
            o.m_p = nullptr;
            o.m_head = o.m_end = o.m_cap = 0;
            o.m_arena = nullptr;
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
    // fnHint gives the size the list is expected to reach when the block must grow; the
    // bigger block is a piece of pArena while it has room.
    template <class Hint>
    void PushBack(const Rec& r, Hint fnHint, CSpanArena* pArena = nullptr) {
        if (m_end == m_cap) ResizeFrom(pArena, std::max<size_t>({m_cap + m_cap / 2, fnHint(), 4}));
        if (m_end != m_head && r.dwStartTime < m_p[m_end - 1].dwStartTime) m_bUnsorted = true;
        m_p[m_end++] = r;
        // A load appends to many lists in turn, more write streams than the hardware
        // follows: ask for the lines a few appends ahead so the stores do not wait.
        __builtin_prefetch(reinterpret_cast<const char*>(m_p + m_end) + 512, 1, 3);
    }
    void FinishLoad() {
        auto less = [](const Rec& a, const Rec& b) { return a.dwStartTime < b.dwStartTime; };
        if (m_bUnsorted) std::stable_sort(m_p + m_head, m_p + m_end, less);
        m_bUnsorted = false;
        // An arena piece's unused end is left untouched and costs (almost) nothing.
        if (m_arena == nullptr && m_cap > m_end + m_end / 8) Resize(m_end);
    }
    // Heap bytes of the block; a piece of an arena is counted by the arena.
    size_t MemoryBytes() const { return m_arena != nullptr ? 0 : m_cap * sizeof(Rec); }
    bool InArena() const { return m_arena != nullptr; }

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
    // Keeps [0, m_end) (cap is never below m_end).
    void Resize(size_t cap) {
        if (cap == 0) {
            Release();
            m_head = m_end = m_cap = 0;
            return;
        }
        if (m_arena != nullptr) {
            // An arena piece cannot grow: the list moves to the heap.
            Rec* p = static_cast<Rec*>(std::malloc(cap * sizeof(Rec)));
            if (p == nullptr) throw std::bad_alloc();
            std::memcpy(p, m_p, std::min(m_end, cap) * sizeof(Rec));
            Release();
            m_p = p;
            m_cap = cap;
            return;
        }
        Rec* p = static_cast<Rec*>(std::realloc(m_p, cap * sizeof(Rec)));
        if (p == nullptr) throw std::bad_alloc();
        m_p = p;
        m_cap = cap;
    }
    void ResizeFrom(CSpanArena* pArena, size_t cap) {
        Rec* p = pArena != nullptr ? static_cast<Rec*>(pArena->Take(cap * sizeof(Rec))) : nullptr;
        if (p == nullptr) {
            Resize(cap);
            return;
        }
        if (m_end != 0) std::memcpy(p, m_p, m_end * sizeof(Rec));
        Release();
        m_p = p;
        m_cap = cap;
        m_arena = pArena;
    }
    void Release() {
        if (m_arena != nullptr) {
            m_arena->Leave(m_p, m_cap * sizeof(Rec));
        } else {
            std::free(m_p);
        }
        m_p = nullptr;
        m_arena = nullptr;
    }

    Rec* m_p = nullptr;
    size_t m_head = 0;  // items dropped from the front leave a gap here
    size_t m_end = 0;
    size_t m_cap = 0;
    CSpanArena* m_arena = nullptr;  // the arena the block is a piece of, null for the heap
    bool m_bUnsorted = false;       // an item pushed while loading starts before the one before it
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
        m_arena.Close();
        ResetCache();
    }
    size_t ItemCount() const {
        size_t n = 0;
        for (const auto& kv : m_map) n += kv.second.size();
        return n;
    }
    // Bytes of the index: lists, the arena and an estimate of the map nodes.
    size_t MemoryBytes() const {
        size_t n = m_arena.MemoryBytes();
        for (const auto& kv : m_map) n += kv.second.MemoryBytes() + sizeof(kv) + 4 * sizeof(void*);
        return n;
    }

    // Loading: appends in arrival order, with a small direct-mapped cache in front of
    // the map so that a full log loads without a tree lookup per item.
    // Growing blocks are sized from each key's share of the items seen so far, so a
    // full log loads with few reallocations. A large load takes its blocks from an
    // arena with room for twice the expected items (only what is touched costs memory).
    void BeginLoad(uint64_t expected) {
        m_loadExpected = expected;
        m_loadSeen = 0;
        m_pLoadArena = nullptr;
        const uint64_t bytes = expected * sizeof(Rec);
        if (bytes >= kArenaMinBytes && bytes <= SIZE_MAX / 4 &&
            m_arena.Reserve(static_cast<size_t>(bytes) * 2 + plat::kLargeBlockPage)) {
            m_pLoadArena = &m_arena;
        }
    }
    void LoadAppend(uint64_t key, const Rec& r) {
        CacheSlot& c = m_cache[((key >> 16) * 0x9E3779B1u ^ key) & (kCacheSize - 1)];
        if (c.pList == nullptr || c.key != key) {
            c.key = key;
            c.pList = &m_map[key];
        }
        ++m_loadSeen;
        List* l = c.pList;
        l->PushBack(
            r,
            [&] {
                const uint64_t share = m_loadSeen < 1024 ? 0 : (l->size() + 1) * m_loadExpected / m_loadSeen;
                return static_cast<size_t>(std::min<uint64_t>(m_loadExpected, share + share / 16 + 4));
            },
            m_pLoadArena);
    }
    void FinishLoad() {
        for (auto& kv : m_map) kv.second.FinishLoad();
        m_arena.Close();
        m_pLoadArena = nullptr;
        ResetCache();
    }
    const CSpanArena& Arena() const { return m_arena; }

    // Loads expecting at least this many bytes of items use an arena.
    static constexpr uint64_t kArenaMinBytes = 64 * 1024;

private:
    static constexpr size_t kCacheSize = 256;
    struct CacheSlot {
        uint64_t key = 0;
        List* pList = nullptr;
    };
    void ResetCache() {
        for (auto& c : m_cache) c = CacheSlot{};
    }
    CSpanArena m_arena;  // before the map: the lists go first
    Map m_map;
    CacheSlot m_cache[kCacheSize];
    uint64_t m_loadExpected = 0;
    uint64_t m_loadSeen = 0;
    CSpanArena* m_pLoadArena = nullptr;
};

}  // namespace kelvar
