// What a frame merger's GetNextBlock tells the writer's reader thread.
#pragma once

enum MergeBlockStatus : int {
    MERGE_BLOCK_READ = 1,  // a block was read and queued
    NO_FREE_BLOCK = 2,     // no free read block: the reader thread ends its pass
    MERGE_READ_END = 3,    // reading of the file has ended: the reader thread forgets the merger
    MERGE_BLOCK_FULL = 4,  // the merger already holds its blocks (the polling thread read for
                           // it meanwhile): nothing read, the reader thread goes on
};
