// A playback reader as the writer's reader thread sees it (a frame merger), and what
// its GetNextBlock answers.
#pragma once

#include <cstdint>

enum MergeBlockStatus : int {
    MERGE_BLOCK_READ = 1,  // a block was read and queued
    NO_FREE_BLOCK = 2,     // no free read block: the reader thread ends its pass
    MERGE_READ_END = 3,    // reading of the file has ended: the reader thread forgets the merger
    MERGE_BLOCK_FULL = 4,  // the merger already holds its blocks (the polling thread read for
                           // it meanwhile): nothing read, the reader thread goes on
};

// A playback reader served by the writer's thread (a frame merger).
class IRecordBlockReader {
public:
    virtual ~IRecordBlockReader() = default;
    // 0: wants no block now; higher values are served first.
    virtual uint32_t Priority() = 0;
    // Reads the next block (MergeBlockStatus, other values are errors).
    virtual int GetNextBlock() = 0;
    // Whether the file the reader reads lies on the disk.
    virtual bool IsOnHDD(uint16_t usHDDIndex) = 0;
    // Closes the reader's record file; called at most once.
    virtual void CloseReadFile() = 0;
};
