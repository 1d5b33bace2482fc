// Reference-counted byte buffers and the exported functions of the buffer manager.
#include "MemBlock.h"

#include <climits>
#include <cstring>
#include <new>

#include "Diag.h"
#include "HandleTable.h"
#include "Tamsel.h"

static const char* const kModule = "src/MemBlock";

namespace tamsel {

CMemNode::CMemNode(int32_t nBufLen) {
    // At least one byte, so an empty node still has an array to hand out.
    m_pData = new (std::nothrow) uint8_t[nBufLen > 0 ? static_cast<size_t>(nBufLen) : 1];
    // The capacity is recorded only when the array exists. For nBufLen 0 the array has one byte
    // but the capacity is 0, so PushData finds no room in it.
    if (m_pData != nullptr) m_nBufLen = nBufLen;
}

CMemNode::~CMemNode() { delete[] m_pData; }

// fetch_sub gives the count before the drop, so 1 marks the last holder. The acquire-release order
// makes what other threads wrote to the node visible before it is deleted.
void CMemNode::Release() {
    if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

CMemBlock::~CMemBlock() {
    std::lock_guard<std::mutex> guard(m_lock);
    for (CMemNode* node : m_nodes) node->Release();
    m_nodes.clear();
}

// The size check and the allocation of a new node come before any byte is copied. With a last node
// of capacity 100 holding 90, pushing 30 bytes with nBufLen 50 gives room 10, copyLen 10 and rest
// 20: 10 bytes fill the old node and 20 go into a new one of capacity 50. Nodes are not merged, so
// for a block that began with that node GetData still reaches only 100 bytes while GetDataLen
// returns 120.
bool CMemBlock::PushData(const void* pData, int32_t nDataLen, int32_t nBufLen) {
    const uint8_t* src = static_cast<const uint8_t*>(pData);
    std::lock_guard<std::mutex> guard(m_lock);

    // Summed in 64 bits because the result can pass INT32_MAX: a block holding 1073741824 bytes
    // that is given as many again comes to 2147483648, one more than allowed, and is refused.
    int64_t total = 0;
    for (const CMemNode* node : m_nodes) total += node->m_nDataLen;
    if (total + nDataLen > INT32_MAX) {
        DIAG_ERROR("CMemBlock::PushData", "block would exceed %d bytes: holds %lld, adding %d", INT32_MAX,
                   static_cast<long long>(total), nDataLen);
        return false;
    }
    // The node for what does not fit is made first, so running out of memory leaves
    // the block as it was.
    CMemNode* last = m_nodes.empty() ? nullptr : m_nodes.back();
    const int32_t room = last != nullptr ? last->m_nBufLen - last->m_nDataLen : 0;
    const int32_t copyLen = last != nullptr ? (nDataLen < room ? nDataLen : room) : 0;
    CMemNode* extra = nullptr;
    // A block without a node gets one even for zero bytes, so GetData finds a node after the first
    // successful push.
    if (last == nullptr || copyLen < nDataLen) {
        const int32_t rest = nDataLen - copyLen;
        extra = new (std::nothrow) CMemNode(rest > nBufLen ? rest : nBufLen);
        if (extra == nullptr || !extra->Valid()) {
            delete extra;
            DIAG_ERROR("CMemBlock::PushData", "out of memory for a node of %d bytes", rest > nBufLen ? rest : nBufLen);
            return false;
        }
    }

    if (last != nullptr) {
        // src may be null when nDataLen is 0, so memcpy is called only for a positive length.
        if (copyLen > 0) std::memcpy(last->m_pData + last->m_nDataLen, src, static_cast<size_t>(copyLen));
        last->m_nDataLen += copyLen;
        if (copyLen == nDataLen) return true;
        DIAG_ERROR("CMemBlock::PushData", "AllDataLen = %u, nDataLen = %d, nCopyLen = %d, ",
                   static_cast<unsigned>(last->m_nDataLen), nDataLen, copyLen);
    }
    const int32_t rest = nDataLen - copyLen;
    if (rest > 0) std::memcpy(extra->m_pData, src + copyLen, static_cast<size_t>(rest));
    extra->m_nDataLen = rest;
    m_nodes.push_back(extra);
    if (m_nodes.size() != 1) DIAG_ASSERT("CMemBlock::PushData");
    return true;
}

// Marks the whole array as valid without writing to it, so the caller has to fill all nLen bytes
// before they are read.
uint8_t* CMemBlock::InitNoData(int32_t nLen) {
    CMemNode* node = new (std::nothrow) CMemNode(nLen);
    if (node == nullptr || !node->Valid()) {
        delete node;
        DIAG_ERROR("CMemBlock::InitNoData", "out of memory for a node of %d bytes", nLen);
        return nullptr;
    }
    node->m_nDataLen = nLen;
    std::lock_guard<std::mutex> guard(m_lock);
    m_nodes.push_back(node);
    return node->m_pData;
}

// The address stays good while the block lives: a later push may fill the node's spare room or add
// nodes, but it never moves an array. With no node, *ppData is left as it was.
int32_t CMemBlock::GetData(void** ppData) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_nodes.size() != 1) DIAG_ASSERT("CMemBlock::GetData");
    if (m_nodes.empty()) return 0;
    *ppData = m_nodes.front()->m_pData;
    return m_nodes.front()->m_nDataLen;
}

int32_t CMemBlock::GetDataLen() {
    std::lock_guard<std::mutex> guard(m_lock);
    int64_t total = 0;
    for (const CMemNode* node : m_nodes) total += node->m_nDataLen;
    return static_cast<int32_t>(total);  // PushData keeps the sum within INT32_MAX
}

}  // namespace tamsel

namespace {

using tamsel::CMemBlock;
using tamsel::HandleTable;
using tamsel::RefResult;

// The limits are inclusive, so 0 and 1073741824 both pass. A null pData passes only with nDataLen
// 0, which also lets TAMSEL_NewNoData check its one length here.
bool CheckLengths(const char* method, const void* pData, int32_t nDataLen, int32_t nBufLen) {
    if (nDataLen < 0 || nDataLen > tamsel::kMaxCallLen || nBufLen < 0 || nBufLen > tamsel::kMaxCallLen) {
        DIAG_ERROR(method, "invalid length: nDataLen = %d, nBufLen = %d (allowed 0..%d)", nDataLen, nBufLen,
                   tamsel::kMaxCallLen);
        return false;
    }
    if (pData == nullptr && nDataLen > 0) {
        DIAG_ERROR(method, "no data for nDataLen = %d", nDataLen);
        return false;
    }
    return true;
}

void ReportBadHandle(const char* method, uint32_t hBlock, RefResult result) {
    if (result == RefResult::Overflow) {
        DIAG_ERROR(method, "reference count of handle 0x%08x is at its limit", hBlock);
    } else {
        DIAG_ERROR(method, "invalid or freed buffer handle 0x%08x", hBlock);
    }
}

// Registers a block; deletes it and reports when the table is full.
uint32_t Register(const char* method, CMemBlock* block) {
    const uint32_t handle = HandleTable::Instance().Insert(block);
    if (handle == 0) {
        // Insert did not take the block over, so it is freed here; callers must not delete it
        // after a 0.
        delete block;
        DIAG_ERROR(method, "too many buffers alive");
    }
    return handle;
}

// The block behind a handle, held by an extra reference for the scope.
class PinnedBlock {
public:
    // Pin tells only success or failure, so a null is reported as a bad handle. Users test the
    // object with operator bool before they use operator->, which may return null.
    PinnedBlock(const char* method, uint32_t hBlock) : m_handle(hBlock) {
        m_block = HandleTable::Instance().Pin(hBlock);
        if (m_block == nullptr) ReportBadHandle(method, hBlock, RefResult::BadHandle);
    }
    ~PinnedBlock() {
        if (m_block != nullptr) HandleTable::Instance().Unpin(m_handle);
    }
    PinnedBlock(const PinnedBlock&) = delete;
    PinnedBlock& operator=(const PinnedBlock&) = delete;
    CMemBlock* operator->() const { return m_block; }
    explicit operator bool() const { return m_block != nullptr; }

private:
    uint32_t m_handle;
    CMemBlock* m_block;
};

int32_t DropRef(const char* method, uint32_t hBlock) {
    int32_t count = 0;
    const RefResult result = HandleTable::Instance().Release(hBlock, &count);
    if (result != RefResult::Ok) {
        ReportBadHandle(method, hBlock, result);
        return -1;
    }
    return count;
}

}  // namespace

extern "C" {

TAMSEL_API int32_t TAMSEL_Initial(void) { return 0; }

TAMSEL_API void TAMSEL_Quit(void) {}

// The first node gets the larger of the two lengths: 10 bytes with nBufLen 100 leave room for 90
// more before a second node is needed.
TAMSEL_API uint32_t TAMSEL_New(const void* pData, int32_t nDataLen, int32_t nBufLen) {
    if (!CheckLengths("TAMSEL_New", pData, nDataLen, nBufLen)) return 0;
    CMemBlock* block = new (std::nothrow) CMemBlock;
    if (block == nullptr || !block->PushData(pData, nDataLen, nBufLen)) {
        delete block;
        DIAG_ERROR("TAMSEL_New", "cannot create a buffer of %d bytes", nDataLen > nBufLen ? nDataLen : nBufLen);
        return 0;
    }
    return Register("TAMSEL_New", block);
}

TAMSEL_API uint32_t TAMSEL_NewNoData(void** ppData, int32_t nLen) {
    if (ppData == nullptr) {
        DIAG_ERROR("TAMSEL_NewNoData", "no place for the data address");
        return 0;
    }
    if (!CheckLengths("TAMSEL_NewNoData", nullptr, 0, nLen)) return 0;
    CMemBlock* block = new (std::nothrow) CMemBlock;
    uint8_t* data = block != nullptr ? block->InitNoData(nLen) : nullptr;
    if (data == nullptr) {
        delete block;
        return 0;
    }
    const uint32_t handle = Register("TAMSEL_NewNoData", block);
    // When Register returns 0 it has freed the array along with the block, so the address is
    // handed out only with a live handle.
    if (handle != 0) *ppData = data;
    return handle;
}

TAMSEL_API int32_t TAMSEL_AddRef(uint32_t hBlock) {
    int32_t count = 0;
    const RefResult result = HandleTable::Instance().AddRef(hBlock, &count);
    if (result != RefResult::Ok) {
        ReportBadHandle("TAMSEL_AddRef", hBlock, result);
        return -1;
    }
    return count;
}

TAMSEL_API int32_t TAMSEL_ReleaseRef(uint32_t hBlock) { return DropRef("TAMSEL_ReleaseRef", hBlock); }

// Same as TAMSEL_ReleaseRef: one reference is dropped, and the block lives on while others remain.
TAMSEL_API int32_t TAMSEL_Delete(uint32_t hBlock) { return DropRef("TAMSEL_Delete", hBlock); }

TAMSEL_API int32_t TAMSEL_PushData(uint32_t hBlock, const void* pData, int32_t nDataLen, int32_t nBufLen) {
    if (!CheckLengths("TAMSEL_PushData", pData, nDataLen, nBufLen)) return -1;
    PinnedBlock block("TAMSEL_PushData", hBlock);
    if (!block) return -1;
    return block->PushData(pData, nDataLen, nBufLen) ? 0 : -1;
}

TAMSEL_API int32_t TAMSEL_GetData(uint32_t hBlock, void** ppData) {
    if (ppData == nullptr) {
        DIAG_ERROR("TAMSEL_GetData", "no place for the data address");
        return -1;
    }
    // The pin ends with this call, so the address handed out is good only while the caller holds a
    // reference of its own.
    PinnedBlock block("TAMSEL_GetData", hBlock);
    if (!block) return -1;
    return block->GetData(ppData);
}

TAMSEL_API int32_t TAMSEL_GetDataLen(uint32_t hBlock) {
    PinnedBlock block("TAMSEL_GetDataLen", hBlock);
    if (!block) return -1;
    return block->GetDataLen();
}

}  // extern "C"
