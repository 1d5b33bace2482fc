// Helpers of the retrieval tests: record files written on a formatted sparse image
// through the real packing and record writer, and a stand-in for the writer's reader
// thread that feeds a frame merger.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "BlockManager/WriteBlock.h"
#include "FileRW/FrameWrite.h"
#include "MergeFrame/MergeFrameBase.h"
#include "RecordTestUtil.h"
#include "TaskManager/WriteTask.h"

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

uint32_t TimeOfFrame(const Bytes& f);
uint32_t UsecOfFrame(const Bytes& f);

}  // namespace rtest
