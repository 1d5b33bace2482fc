// Helpers of the retrieval tests: record files written on a formatted sparse image
// through the real packing and record writer, and a stand-in for the writer's reader
// thread that feeds a frame merger.
#pragma once

#include <cstdint>
#include <mutex>
#include <memory>
#include <vector>

#include "BlockManager/WriteBlock.h"
#include "FileRW/FrameWrite.h"
#include "TaskManager/MergeFrame/MergeFrameBase.h"
#include "RecordTestUtil.h"
#include "TaskManager/RetrievalSource.h"
#include "TaskManager/WriteTask.h"
#include <map>
#include <set>

namespace rtest {

using Bytes = std::vector<uint8_t>;
constexpr uint16_t kDisk = rectest::TestDisk::kHDDIndex;

// A frame record: kind, total length, time; usec goes to the head's dwTimeUsec.
Bytes Frame(rectest::Kind kind, uint32_t len, uint32_t sec, uint32_t usec = 0, uint8_t seed = 1);

// Writes frames into the record file of one section as the recording pipeline does:
// packed into write blocks per channel, full blocks written as data blocks.
class RecordFileBuilder {
public:
    RecordFileBuilder(uint32_t dwSection, uint16_t usFileType = 1);
    ~RecordFileBuilder();
    bool Ok() const { return m_ok; }
    // Packs one frame of a channel; full blocks go to the file at once.
    bool Add(uint16_t usChlNo, const Bytes& frame);
    // Writes every channel's partly filled block and the indexes and head.
    bool FlushAll();
    // Writes queued full blocks and the indexes and head, keeping partly filled blocks.
    bool FlushFull();
    void Close();
    CFrameWrite& Writer() { return m_fw; }
    // Writes the full blocks to the current file, closes it and goes on in the record
    // file of another section; a channel's partly filled block continues there.
    bool SwitchTo(uint32_t dwSection);

private:
    bool WriteQueued();

    CWriteBlockPool m_pool;
    CWriteTask m_task;
    CFrameWrite m_fw;
    bool m_ok = false;
};

// Plays the reader thread for one merger: reads blocks while the merger takes them.
// Returns the last MergeBlockStatus.
int FeedBlocks(CMergeFrameBase& merger, IWriteFileFlusher* pWriter = nullptr, int nMax = 1000);

// Polls a merger to its end, feeding blocks whenever it waits. Frames are copied out
// and their buffers freed.
std::vector<Bytes> DrainFrames(CMergeFrameBase& merger, IWriteFileFlusher* pWriter = nullptr);

// The disk manager's logs and play lists as a test sets them, the writer's reader
// thread as a method the test calls.
class FakeSource : public IRetrievalSource {
public:
    struct File {
        uint16_t usChlNo;
        uint32_t dwFileType;
        uint32_t dwIndex;
        uint32_t dwStartTime;
        uint32_t dwEndTime;  // 0: still written
    };
    std::vector<kelvar::_record_log_item_> main, sub;
    std::vector<kelvar::_detail_log_item_> detail;
    std::vector<File> files;
    std::set<uint32_t> invalidSections;
    bool hasWriter = true;
    int flushAll = 0;
    int flushOne = 0;

    void AddRecord(uint16_t chl, uint32_t s, uint32_t e, uint32_t fileType = 1);
    // Forgets every log item and file.
    void Clear() {
        main.clear();
        sub.clear();
        detail.clear();
        files.clear();
    }
    void AddDetail(uint16_t chl, uint32_t type, uint32_t s, uint32_t e);

    bool QueryRecordLog(uint32_t dwFileType, uint16_t usChlNo, uint32_t dwStartTime, uint32_t dwEndTime,
                        std::vector<kelvar::_record_log_item_>& vecOut) override;
    bool QueryDetailLog(uint16_t usChlNo, uint32_t dwStartTime, uint32_t dwEndTime, uint32_t dwEventType,
                        std::vector<kelvar::_detail_log_item_>& vecOut) override;
    bool GetPlayFile(uint16_t usChlNo, uint32_t dwFileType, uint32_t dwStartTime, uint32_t dwEndTime,
                     std::vector<kelvar::PlayFileInfo>& vecOut) override;
    bool IsFileSectionValid(const kelvar::PlayFileInfo& file) override { return !invalidSections.count(file.dwIndex); }
    void FlushAllWriteFiles() override { ++flushAll; }
    void FlushWriteFile(uint16_t, uint32_t) override { ++flushOne; }
    bool AddReadTask(uint32_t dwID, CMergeFrameBase* pMerger) override;
    void RemoveReadTask(uint32_t dwID) override;

    // One pass of the reader thread over the registered mergers; returns blocks read.
    int ReadPass();
    // One pass as the writer's reader thread makes it: one block for each merger that
    // wants one, highest priority first; returns the highest priority served (0: none).
    uint32_t WriterReadPass();
    // Set when a registered merger has room for blocks again.
    plat::Event wake;
    size_t Registered();

private:
    // What the registered mergers see of the writer.
    struct Link : IWriteFileFlusher {
        FakeSource* src = nullptr;
        void FlushWriteFile(uint16_t, uint32_t) override { ++src->flushOne; }
        void WakeReader() override { src->wake.Set(); }
    };
    std::mutex m_mutex;
    std::map<uint32_t, CMergeFrameBase*> m_readers;
    Link m_link;
};

uint32_t TimeOfFrame(const Bytes& f);
uint32_t UsecOfFrame(const Bytes& f);

}  // namespace rtest
