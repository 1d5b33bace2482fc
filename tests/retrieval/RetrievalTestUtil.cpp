#include "RetrievalTestUtil.h"

#include <cstring>

#include "Tamsel.h"

namespace rtest {

Bytes Frame(rectest::Kind kind, uint32_t len, uint32_t sec, uint32_t usec, uint8_t seed) {
    Bytes f = rectest::MakeFrame(kind, len, sec, seed);
    std::memcpy(&f[8], &usec, 4);
    return f;
}

RecordFileBuilder::RecordFileBuilder(uint32_t dwSection, uint16_t usFileType) : m_task(&m_pool) {
    m_pool.AddBlocks(12);
    m_ok = m_fw.Open(kDisk, dwSection, usFileType);
}

RecordFileBuilder::~RecordFileBuilder() {
    m_task.DropAllBlocks();
    if (m_fw.IsOpen()) m_fw.Close(nullptr);
}

bool RecordFileBuilder::WriteQueued() {
    while (CWriteBlock* b = m_task.PopFrontBlock()) {
        const int r = m_fw.WriteBlockDataToFile(b);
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
    int r = MERGE_BLOCK_READ;
    for (int i = 0; i < nMax && merger.GetPriority() > 0; ++i) {
        r = merger.GetNextBlock(pWriter);
        if (r != MERGE_BLOCK_READ) break;
    }
    return r;
}

std::vector<Bytes> DrainFrames(CMergeFrameBase& merger, IWriteFileFlusher* pWriter) {
    std::vector<Bytes> out;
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

uint32_t TimeOfFrame(const Bytes& f) {
    uint32_t v = 0;
    if (f.size() >= 8) std::memcpy(&v, &f[4], 4);
    return v;
}

uint32_t UsecOfFrame(const Bytes& f) {
    uint32_t v = 0;
    if (f.size() >= 12) std::memcpy(&v, &f[8], 4);
    return v;
}

}  // namespace rtest
