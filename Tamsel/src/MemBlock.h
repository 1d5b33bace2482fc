// A reference-counted byte buffer: a list of nodes, normally exactly one.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tamsel {

// Largest length accepted in one call; a block never holds more than INT32_MAX bytes.
constexpr int32_t kMaxCallLen = 1 << 30;

class CMemNode {
public:
    // Allocates an array of nBufLen bytes; Valid() is false when that failed.
    explicit CMemNode(int32_t nBufLen);
    virtual ~CMemNode();
    CMemNode(const CMemNode&) = delete;
    CMemNode& operator=(const CMemNode&) = delete;

    bool Valid() const { return m_pData != nullptr; }
    void AddRef() { m_nRef.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the node deletes itself with the last one.
    void Release();

    uint8_t* m_pData = nullptr;
    int32_t m_nDataLen = 0;  // valid bytes
    int32_t m_nBufLen = 0;   // capacity

private:
    std::atomic<int32_t> m_nRef{1};
};

class CMemBlock {
public:
    CMemBlock() = default;
    ~CMemBlock();  // drops the block's reference of every node
    CMemBlock(const CMemBlock&) = delete;
    CMemBlock& operator=(const CMemBlock&) = delete;

    // Appends nDataLen bytes: fills the room of the last node, the rest goes into a new
    // node of at least nBufLen bytes. Lengths are checked by the caller. False when the
    // block would grow past INT32_MAX bytes or memory runs out; nothing is appended then.
    bool PushData(const void* pData, int32_t nDataLen, int32_t nBufLen);
    // One node of nLen bytes, all of them valid; its array is returned. Null on failure.
    uint8_t* InitNoData(int32_t nLen);
    // Valid length of the first node and its array; 0 when there is no node.
    int32_t GetData(void** ppData);
    // Sum of the valid lengths of all nodes.
    int32_t GetDataLen();

private:
    std::mutex m_lock;
    std::vector<CMemNode*> m_nodes;  // in the order they were added
};

}  // namespace tamsel
