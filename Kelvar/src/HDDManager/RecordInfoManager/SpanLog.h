// The operations shared by the record logs and the detail log: loading, adding with
// reuse of the oldest slot when the log is full, closing an open span with merging,
// and the deletions and cuts by time. Every change is written through to the slot and
// its flag before the in-memory index follows, so memory and disk stay in step when a
// write fails.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "Base/Mutex.h"
#include "Diag.h"
#include "HDDManager/RecordInfoManager/ItemLogInfo.h"

namespace kelvar {

template <class Traits>
class CSpanLog : public CItemLogInfo {
public:
    using Rec = typename Traits::Rec;
    using Item = typename Traits::Item;
    using Mem = typename Traits::Mem;
    using List = CSpanList<Rec>;

    explicit CSpanLog(CLogInfoRW* pRW) : CItemLogInfo(pRW) {}

    void ClearLog() override {
        kelvar::LockGuard lock(m_lock);
        CItemLogInfo::ClearLog();
        m_mem.Clear();
    }

    bool ReadAllLogInfo() override {
        const char* const kModule = Traits::kLogModule;
        kelvar::LockGuard lock(m_lock);
        m_mem.Clear();
        uint64_t flagged = 0;
        for (uint64_t w : m_flags) flagged += static_cast<uint64_t>(__builtin_popcountll(w));
        m_mem.BeginLoad(flagged);
        CLoader loader(m_mem, m_pRW->GetDiskHead().dwFileSectionNum);
        const bool ok = m_pRW->ReadInfo(
            m_ullAreaBase, m_head.dwItemOffset, m_flags.data(), static_cast<uint32_t>(m_flags.size()),
            [&](uint32_t dwFirstSlot, const uint64_t* pFlags, uint32_t dwWords, const uint8_t* pSlots) {
                loader.Add(dwFirstSlot, pFlags, dwWords, pSlots);
            });
        m_mem.FinishLoad();
        if (loader.dwDropped != 0) {
            DIAG_WARN(Traits::kReadAll, "%u items dropped: dwIndex outside the table (slot=%u,dwIndex=%u,dwFileSectionNum=%u)",
                      loader.dwDropped, loader.dwFirstDroppedSlot, loader.dwFirstDroppedValue, loader.dwSectionNum);
        }
        if (!ok) DIAG_ASSERT(Traits::kReadAll);
        return ok;
    }

    // Puts the flagged slots of a run read from the disk into an index being loaded.
    // Items that name a section outside the table are counted and left out.
    struct CLoader {
        CLoader(Mem& mem, uint32_t sectionNum) : m_mem(mem), dwSectionNum(sectionNum) {}
        void Add(uint32_t dwFirstSlot, const uint64_t* pFlags, uint32_t dwWords, const uint8_t* pSlots) {
            for (uint32_t k = 0; k < dwWords; ++k) {
                const uint64_t word = pFlags[k];
                if (word == ~0ull) {
                    // A fully used word (the usual case in a full log): its 64 slots in turn.
                    for (uint32_t i = k * 64; i < k * 64 + 64; ++i) One(dwFirstSlot, pSlots, i);
                    continue;
                }
                for (uint64_t w = word; w != 0; w &= w - 1) {
                    One(dwFirstSlot, pSlots, k * 64 + static_cast<uint32_t>(__builtin_ctzll(w)));
                }
            }
        }
        void One(uint32_t dwFirstSlot, const uint8_t* pSlots, uint32_t i) {
            Item it;
            std::memcpy(&it, pSlots + size_t(i) * kLogItemSize, sizeof(it));
            if (!Traits::Acceptable(it, dwSectionNum)) {
                if (dwDropped++ == 0) {
                    dwFirstDroppedSlot = dwFirstSlot + i;
                    std::memcpy(&dwFirstDroppedValue, reinterpret_cast<const uint8_t*>(&it) + 4,
                                sizeof(dwFirstDroppedValue));
                }
                return;
            }
            m_mem.LoadAppend(Traits::Key(it), Traits::MakeRec(it, dwFirstSlot + i));
        }
        Mem& m_mem;
        const uint32_t dwSectionNum;
        uint32_t dwDropped = 0, dwFirstDroppedSlot = 0, dwFirstDroppedValue = 0;
    };

    // Adds an item in the lowest free slot; a full log gives up the slot of the oldest
    // first item of a key.
    bool AddLog(const Item& item) {
        const char* const kModule = Traits::kLogModule;
        kelvar::LockGuard lock(m_lock);
        if (m_flags.empty()) {
            DIAG_ASSERT(Traits::kAddLog);
            return false;
        }
        if (!Traits::Acceptable(item, m_pRW->GetDiskHead().dwFileSectionNum)) {
            // It would be dropped at the next load: refuse it now.
            uint32_t dwIndex = 0;
            std::memcpy(&dwIndex, reinterpret_cast<const uint8_t*>(&item) + 4, sizeof(dwIndex));
            DIAG_ERROR(Traits::kAddLog, "dwIndex=%u,dwFileSectionNum=%u", dwIndex, m_pRW->GetDiskHead().dwFileSectionNum);
            return false;
        }
        const uint64_t key = Traits::Key(item);
        const Item it = Traits::MakeItem(key, Traits::MakeRec(item, 0));
        uint32_t slot = 0;
        const int added = AddItem(&it, &slot);
        if (added > 0) {
            m_mem.Insert(key, Traits::MakeRec(it, slot));
            return true;
        }
        if (added < 0) return false;
        // Full: the item with the smallest start among the first items of every key.
        auto& lists = m_mem.Lists();
        auto victim = lists.end();
        for (auto kv = lists.begin(); kv != lists.end(); ++kv) {
            if (!kv->second.empty() &&
                (victim == lists.end() || kv->second.front().dwStartTime < victim->second.front().dwStartTime)) {
                victim = kv;
            }
        }
        if (victim == lists.end()) {
            DIAG_ASSERT(Traits::kAddLog);
            return false;
        }
        slot = victim->second.front().dwSlot;
        if (!WriteItem(slot, &it)) return false;  // the old item stays, on disk and here
        victim->second.Erase(0);
        if (victim->second.empty()) lists.erase(victim);
        m_mem.Insert(key, Traits::MakeRec(it, slot));
        return true;
    }

    // Deletes what ended at or before t and cuts spans running across t to start at t;
    // open spans stay. False when a write failed (that item is left as it was).
    bool DeleteBefore(uint32_t t) {
        return DeleteBeforeFor([t](uint16_t) { return t; });
    }

    // DeleteBefore with a time of each channel: cutFor(usChlNo).
    template <class CutFor>
    bool DeleteBeforeFor(CutFor cutFor) {
        kelvar::LockGuard lock(m_lock);
        bool ok = true;
        auto& lists = m_mem.Lists();
        for (auto kv = lists.begin(); kv != lists.end();) {
            const uint64_t key = kv->first;
            const uint32_t t = cutFor(Traits::Channel(key));
            List& l = kv->second;
            const size_t k = l.LowerBound(t);
            std::vector<Rec> cut;
            size_t w = 0;
            for (size_t i = 0; i < k; ++i) {
                Rec r = l[i];
                if (r.dwEndTime != 0 && r.dwEndTime <= t) {
                    if (SetItemFlag(r.dwSlot, false)) continue;
                    ok = false;
                } else if (r.dwEndTime > t) {
                    Rec nr = r;
                    nr.dwStartTime = t;
                    if (RewriteSlot(key, nr)) {
                        cut.push_back(nr);
                        continue;
                    }
                    ok = false;
                }
                l[w++] = r;
            }
            l.EraseRange(w, k - w);
            for (const Rec& r : cut) l.Insert(r);  // after the items that already start at t
            kv = l.empty() ? lists.erase(kv) : std::next(kv);
        }
        return ok;
    }

    // Cuts at t: spans that start after second t are deleted and the last one left, when
    // open or ending after t, ends at t (a span that starts in second t itself is kept,
    // ending at t + 1).
    bool CutAfter(uint32_t t) {
        kelvar::LockGuard lock(m_lock);
        bool ok = true;
        auto& lists = m_mem.Lists();
        for (auto kv = lists.begin(); kv != lists.end();) {
            List& l = kv->second;
            const size_t k = t == UINT32_MAX ? l.size() : l.LowerBound(t + 1);
            ok &= RemoveIf(l, k, l.size(), [](const Rec&) { return true; });
            if (k > 0) {
                Rec r = l[k - 1];
                // A span that starts in second t keeps that second (an item never ends
                // when it starts: such an item would be one that lasted no time).
                const uint32_t dwEnd = r.dwStartTime >= t && t != UINT32_MAX ? t + 1 : t;
                if (r.dwEndTime == 0 || r.dwEndTime > dwEnd) {
                    r.dwEndTime = dwEnd;
                    if (RewriteSlot(kv->first, r)) {
                        l[k - 1] = r;
                    } else {
                        ok = false;
                    }
                }
            }
            kv = l.empty() ? lists.erase(kv) : std::next(kv);
        }
        return ok;
    }

    // After a repair: per channel, spans from T on are deleted and spans open or running
    // past T end at T and are merged with their neighbours.
    bool CutByChannelTime(const std::map<uint16_t, uint32_t>& mapChlEnd) {
        kelvar::LockGuard lock(m_lock);
        bool ok = true;
        auto& lists = m_mem.Lists();
        for (auto kv = lists.begin(); kv != lists.end();) {
            auto found = mapChlEnd.find(Traits::Channel(kv->first));
            if (found == mapChlEnd.end()) {
                ++kv;
                continue;
            }
            const uint32_t T = found->second;
            List& l = kv->second;
            ok &= RemoveIf(l, l.LowerBound(T), l.size(), [](const Rec&) { return true; });
            for (size_t i = 0; i < l.size(); ++i) {
                Rec r = l[i];
                if (r.dwEndTime != 0 && r.dwEndTime <= T) continue;
                r.dwEndTime = T;
                if (!RewriteSlot(kv->first, r)) {
                    ok = false;
                    continue;
                }
                l[i] = r;
                i = MergePreItem(kv->first, l, i);
            }
            kv = l.empty() ? lists.erase(kv) : std::next(kv);
        }
        return ok;
    }

    // Deletes every span that is still open.
    bool DeleteOpen() {
        return DeleteWhere([](const Rec& r) { return r.dwEndTime == 0; });
    }

    // Deletes every span for which pred(Rec) holds. False when a write failed.
    template <class Pred>
    bool DeleteWhere(Pred pred) {
        kelvar::LockGuard lock(m_lock);
        bool ok = true;
        auto& lists = m_mem.Lists();
        for (auto kv = lists.begin(); kv != lists.end();) {
            List& l = kv->second;
            ok &= RemoveIf(l, 0, l.size(), pred);
            kv = l.empty() ? lists.erase(kv) : std::next(kv);
        }
        return ok;
    }

    // Lowers mapFirst[channel] to the start of the channel's first span.
    void GetFirstStarts(std::map<uint16_t, uint32_t>& mapFirst) {
        kelvar::LockGuard lock(m_lock);
        for (const auto& kv : m_mem.Lists()) {
            if (kv.second.empty()) continue;
            const uint16_t usChlNo = Traits::Channel(kv.first);
            const uint32_t t = kv.second[0].dwStartTime;
            auto it = mapFirst.find(usChlNo);
            if (it == mapFirst.end()) {
                mapFirst.emplace(usChlNo, t);
            } else if (t < it->second) {
                it->second = t;
            }
        }
    }

    size_t ItemCount() {
        kelvar::LockGuard lock(m_lock);
        return m_mem.ItemCount();
    }
    // Heap bytes of the flags and the index.
    size_t MemoryBytes() {
        kelvar::LockGuard lock(m_lock);
        return m_flags.capacity() * sizeof(uint64_t) + m_mem.MemoryBytes();
    }
    // Every item of the index, ordered by key and start (for checks and tools).
    std::vector<Item> Snapshot() {
        kelvar::LockGuard lock(m_lock);
        std::vector<Item> out;
        for (const auto& kv : m_mem.Lists()) {
            for (size_t i = 0; i < kv.second.size(); ++i) out.push_back(Traits::MakeItem(kv.first, kv.second[i]));
        }
        return out;
    }
    // The slot of the first item with this key and start (for checks and tools); -1 if none.
    int64_t FindSlot(const Item& item) {
        kelvar::LockGuard lock(m_lock);
        const List* l = m_mem.Find(Traits::Key(item));
        if (l == nullptr) return -1;
        const size_t i = l->LowerBound(item.dwStartTime);
        return i < l->size() && (*l)[i].dwStartTime == item.dwStartTime ? int64_t((*l)[i].dwSlot) : -1;
    }

protected:
    // The current time, taken once and only when an open span needs it (reading the
    // local clock costs more than the lookup itself).
    class CNow {
    public:
        uint32_t Get() {
            if (!m_bHave) {
                m_dwNow = plat::Now();
                m_bHave = true;
            }
            return m_dwNow;
        }

    private:
        bool m_bHave = false;
        uint32_t m_dwNow = 0;
    };

    // Appends the key's spans that overlap [b, e): from the last span starting before b
    // while spans start before e; an open span counts while now is after b.
    void QueryKey(uint64_t key, uint32_t b, uint32_t e, CNow& now, std::vector<Item>& out) const {
        const List* l = m_mem.Find(key);
        if (l == nullptr) return;
        size_t i = l->LowerBound(b);
        if (i > 0) --i;
        for (; i < l->size() && (*l)[i].dwStartTime < e; ++i) {
            const Rec& r = (*l)[i];
            if (r.dwEndTime == 0 ? now.Get() > b : r.dwEndTime > b) out.push_back(Traits::MakeItem(key, r));
        }
    }

    // Closes (or empties) the first open span with the item's key and start. pCheck may
    // refuse the span found.
    template <class Check>
    bool ModifyKey(const Item& item, Check pCheck) {
        kelvar::LockGuard lock(m_lock);
        const uint64_t key = Traits::Key(item);
        List* l = m_mem.Find(key);
        if (l == nullptr) return false;
        size_t i = l->LowerBound(item.dwStartTime);
        const size_t hi = l->UpperBound(item.dwStartTime);
        while (i < hi && (*l)[i].dwEndTime != 0) ++i;
        if (i == hi) return false;
        if (!pCheck((*l)[i])) return false;
        Rec r = (*l)[i];
        if (item.dwEndTime > r.dwStartTime) {
            r.dwEndTime = item.dwEndTime;
            if (!RewriteSlot(key, r)) return false;
            (*l)[i] = r;
            MergePreItem(key, *l, i);
        } else {
            // An empty span is not kept.
            if (!SetItemFlag(r.dwSlot, false)) return false;
            l->Erase(i);
            m_mem.RemoveIfEmpty(key);
        }
        return true;
    }

    // Merges span i (just closed or shortened) into its predecessor when they touch, then
    // merges the closed spans that start within it. Returns the span's new position.
    size_t MergePreItem(uint64_t key, List& l, size_t i) {
        const char* const kModule = Traits::kMemModule;
        if (i > 0) {
            const Rec p = l[i - 1];
            const Rec r = l[i];
            if (p.dwEndTime != 0 && r.dwStartTime <= p.dwEndTime && Traits::Mergeable(p, r)) {
                if (r.dwEndTime == 0) {
                    DIAG_ASSERT(Traits::kMerge);
                } else {
                    if (!Absorb(key, l, i - 1, i)) return i;
                    --i;
                }
            }
        }
        size_t j = i + 1;
        while (j < l.size() && l[i].dwEndTime != 0 && l[j].dwStartTime <= l[i].dwEndTime) {
            if (l[j].dwEndTime == 0 || !Traits::Mergeable(l[i], l[j])) {
                ++j;
                continue;
            }
            if (!Absorb(key, l, i, j)) break;
        }
        return i;
    }

    // Extends span `into` by span `from` and deletes `from`.
    bool Absorb(uint64_t key, List& l, size_t into, size_t from) {
        Rec p = l[into];
        if (l[from].dwEndTime > p.dwEndTime) {
            p.dwEndTime = l[from].dwEndTime;
            if (!RewriteSlot(key, p)) return false;
            l[into] = p;
        }
        if (!SetItemFlag(l[from].dwSlot, false)) return false;
        l.Erase(from);
        return true;
    }

    bool RewriteSlot(uint64_t key, const Rec& r) {
        const Item it = Traits::MakeItem(key, r);
        return WriteItem(r.dwSlot, &it);
    }

    // Deletes the spans of [from, to) that match, keeping (in memory and on disk) any
    // whose flag could not be cleared. False when one could not.
    template <class Pred>
    bool RemoveIf(List& l, size_t from, size_t to, Pred pred) {
        bool ok = true;
        size_t w = from;
        for (size_t i = from; i < to; ++i) {
            const Rec r = l[i];
            if (pred(r)) {
                if (SetItemFlag(r.dwSlot, false)) continue;
                ok = false;
            }
            l[w++] = r;
        }
        l.EraseRange(w, to - w);
        return ok;
    }

    Mem m_mem;
};

}  // namespace kelvar
