/*
 * Writes record files for the tests and plays them back through frame mergers. Frames are packed
 * into blocks by the write task, and each queued block is written to the file and handed back to
 * the pool. For playback, one loop alternates between taking frames from a merger and feeding it
 * blocks. The fake source answers queries from plain lists and keeps a mutex-guarded map of
 * mergers by task ID, reading blocks for them only while a test is inside one of its pass methods.
 */
#include "HDDManager/HDDSpace.h"
#include "RetrievalTestUtil.h"

#include <algorithm>
#include <cstring>

#include "Tamsel.h"

namespace rtest {

Bytes Frame(rectest::Kind kind, uint32_t len, uint32_t sec, uint32_t usec, uint8_t seed) {
    Bytes f = rectest::MakeFrame(kind, len, sec, seed);
    // Overwrites bytes 8 to 11, so len must be at least 12.
    std::memcpy(&f[8], &usec, 4);
    return f;
}

RecordFileBuilder::RecordFileBuilder(uint32_t dwSection, uint16_t usFileType) : m_task(&m_pool) {
    m_pool.AddBlocks(12);
    m_ok = m_fw.Open(OpenRegisteredSection(kDisk, dwSection), usFileType);
}

RecordFileBuilder::~RecordFileBuilder() {
    m_task.DropAllBlocks();
    if (m_fw.IsOpen()) m_fw.Close(nullptr);
}

bool RecordFileBuilder::WriteQueued() {
    while (CWriteBlock* b = m_task.PopFrontBlock()) {
        const int r = m_fw.WriteBlockDataToFile(b);
        // The block goes back before the result is checked, so a failed write does not drain the
        // pool of 12.
        m_pool.ReturnBlock(b);
        if (r != WRITE_BLOCK_OK) return false;
    }
    return true;
}

bool RecordFileBuilder::Add(uint16_t usChlNo, const Bytes& frame) {
    CFrameData fd(frame.data(), int32_t(frame.size()), false);
    if (!m_task.WriteFrameDataToBlock(usChlNo, &fd)) return false;
    return WriteQueued();
}

bool RecordFileBuilder::SwitchTo(uint32_t dwSection) {
    // Only queued blocks are written here; flushing the channels as well would end the partly
    // filled blocks that must continue in the next file.
    if (!WriteQueued()) return false;
    m_fw.Close(nullptr);
    return m_fw.Open(OpenRegisteredSection(kDisk, dwSection), 1);
}

bool RecordFileBuilder::FlushAll() {
    m_task.FlushAllChl();
    return WriteQueued() && m_fw.Flush();
}

bool RecordFileBuilder::FlushFull() { return WriteQueued() && m_fw.Flush(); }

void RecordFileBuilder::Close() {
    FlushAll();
    m_fw.Close(nullptr);
}

int FeedBlocks(CMergeFrameBase& merger, IWriteFileFlusher* pWriter, int nMax) {
    // Also the result when the merger wants nothing and no block is read.
    int r = MERGE_BLOCK_READ;
    for (int i = 0; i < nMax && merger.GetPriority() > 0; ++i) {
        r = merger.GetNextBlock(pWriter);
        if (r != MERGE_BLOCK_READ) break;
    }
    return r;
}

std::vector<Bytes> DrainFrames(CMergeFrameBase& merger, IWriteFileFlusher* pWriter) {
    std::vector<Bytes> out;
    // Bounds the polling, so a merger that never reaches its end cannot hang the test; waits count
    // as well as frames.
    for (int guard = 0; guard < 1000000; ++guard) {
        _merged_frame_ f{};
        const int s = merger.GetNextFrame(&f);
        if (s == FRAME_END) break;
        if (s == FRAME_WAIT) {
            FeedBlocks(merger, pWriter);
            continue;
        }
        out.emplace_back(f.pData, f.pData + f.dwLen);
        TAMSEL_Delete(f.hBuffer);
    }
    return out;
}

void FakeSource::AddRecord(uint16_t chl, uint32_t s, uint32_t e, uint32_t fileType) {
    kelvar::_record_log_item_ it{};
    it.usChlNo = chl;
    it.dwStartTime = s;
    it.dwEndTime = e;
    (fileType == 1 ? main : sub).push_back(it);
}

void FakeSource::AddDetail(uint16_t chl, uint32_t type, uint32_t s, uint32_t e) {
    kelvar::_detail_log_item_ it{};
    it.usChlNo = chl;
    it.dwEventType = type;
    it.dwStartTime = s;
    it.dwEndTime = e;
    detail.push_back(it);
}

namespace {
// What the disk manager does to a hit: limited to the window, an open end stays open.
template <class T>
bool Clamp(T& it, uint32_t s, uint32_t e) {
    // Both window ends are inclusive. With a window of 100 to 200, an item 50 to 250 becomes 100
    // to 200, 50 to 100 becomes 100 to 100, and 50 to 0 becomes 100 to 0.
    if (it.dwStartTime > e || (it.dwEndTime != 0 && it.dwEndTime < s)) return false;
    if (it.dwStartTime < s) it.dwStartTime = s;
    if (it.dwEndTime > e) it.dwEndTime = e;
    return true;
}
}  // namespace

bool FakeSource::QueryRecordLog(uint32_t dwFileType, uint16_t usChlNo, uint32_t dwStartTime, uint32_t dwEndTime,
                                std::vector<kelvar::_record_log_item_>& vecOut) {
    // Iterates over copies, because Clamp changes the item and the stored log must stay whole for
    // later queries.
    for (kelvar::_record_log_item_ it : dwFileType == 1 ? main : sub)
        if (it.usChlNo == usChlNo && Clamp(it, dwStartTime, dwEndTime)) vecOut.push_back(it);
    return !vecOut.empty();
}

bool FakeSource::QueryDetailLog(uint16_t usChlNo, uint32_t dwStartTime, uint32_t dwEndTime, uint32_t dwEventType,
                                std::vector<kelvar::_detail_log_item_>& vecOut) {
    // dwEventType is a bit mask: one shared bit is enough, and a mask of 0 matches nothing.
    for (kelvar::_detail_log_item_ it : detail)
        if (it.usChlNo == usChlNo && (it.dwEventType & dwEventType) && Clamp(it, dwStartTime, dwEndTime))
            vecOut.push_back(it);
    return !vecOut.empty();
}

bool FakeSource::GetPlayFile(uint16_t usChlNo, uint32_t dwFileType, uint32_t dwStartTime, uint32_t dwEndTime,
                             std::vector<kelvar::PlayFileInfo>& vecOut) {
    for (const File& f : files) {
        if (f.usChlNo != usChlNo || f.dwFileType != dwFileType) continue;
        if (f.dwStartTime > dwEndTime || (f.dwEndTime != 0 && f.dwEndTime < dwStartTime)) continue;
        kelvar::PlayFileInfo pf{};
        pf.usHDDIndex = kDisk;
        pf.dwIndex = f.dwIndex;
        pf.section = OpenRegisteredSection(kDisk, f.dwIndex, false);
        pf.dwFileType = f.dwFileType;
        pf.dwStartTime = std::max(f.dwStartTime, dwStartTime);
        // Unlike a log item, a file still being written gets the window's end: 100 to 0 queried
        // for 150 to 300 gives 150 to 300.
        pf.dwEndTime = f.dwEndTime == 0 ? dwEndTime : std::min(f.dwEndTime, dwEndTime);
        vecOut.push_back(pf);
    }
    return !vecOut.empty();
}

bool FakeSource::AddReadTask(uint32_t dwID, CMergeFrameBase* pMerger) {
    if (!hasWriter) return false;
    m_link.src = this;
    pMerger->SetWriteFileFlusher(&m_link);
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_readers[dwID] = pMerger;
    }
    wake.Set();
    return true;
}

void FakeSource::RemoveReadTask(uint32_t dwID) {
    // Waits for a running pass to finish, so afterwards no pass uses the merger and the caller may
    // destroy it.
    std::lock_guard<std::mutex> g(m_mutex);
    m_readers.erase(dwID);
}

int FakeSource::ReadPass() {
    std::lock_guard<std::mutex> g(m_mutex);
    int n = 0;
    for (auto it = m_readers.begin(); it != m_readers.end();) {
        // Preset so that a merger with priority 0, which is not read at all, stays registered.
        int r = MERGE_BLOCK_READ;
        while (it->second->GetPriority() > 0 && (r = it->second->GetNextBlock(nullptr)) == MERGE_BLOCK_READ) ++n;
        if (r == MERGE_READ_END) {
            it = m_readers.erase(it);
            continue;
        }
        // The mergers share the shortage, so the whole pass stops.
        if (r == NO_FREE_BLOCK) break;
        ++it;
    }
    return n;
}

uint32_t FakeSource::WriterReadPass() {
    std::lock_guard<std::mutex> g(m_mutex);
    uint32_t m = 0;
    for (auto it = m_readers.begin(); it != m_readers.end();) {
        const uint32_t prio = it->second->Priority();
        // Mergers are visited in ID order and skipped if below the highest priority served so far:
        // priorities 1, 3, 2 serve the first two and return 3.
        if (prio == 0 || prio < m) {
            ++it;
            continue;
        }
        const int r = it->second->GetNextBlock();
        if (r == NO_FREE_BLOCK) return 0;
        if (r == MERGE_READ_END) {
            it = m_readers.erase(it);
            continue;
        }
        if (r == MERGE_BLOCK_READ) m = prio;
        ++it;
    }
    return m;
}

size_t FakeSource::Registered() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_readers.size();
}

uint32_t TimeOfFrame(const Bytes& f) {
    uint32_t v = 0;
    // A frame too short to hold the field yields 0.
    if (f.size() >= 8) std::memcpy(&v, &f[4], 4);
    return v;
}

uint32_t UsecOfFrame(const Bytes& f) {
    uint32_t v = 0;
    if (f.size() >= 12) std::memcpy(&v, &f[8], 4);
    return v;
}

}  // namespace rtest
