// The exported functions: handle tables in front of the ports and the AVI writers.
#include <map>
#include <memory>
#include <mutex>

#include <QFile>
#include <QString>

#include "Mux.h"
#include "PlayPort.h"
#include "TestSeams.h"
#include "ZRAVPlayer.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

// A stream recorder: one AVI file.
struct RecordFile {
    // Held around Add and Close, so frames arriving on several threads go into the file one at a
    // time and Close never runs in the middle of a write.
    std::mutex mutex;
    zr::Mux writer;
};

// Maps number handles to shared objects. The lock guards the map only, never the objects, so a
// slow call on one object does not hold up lookups of others.
template <typename T>
class HandleTable {
public:
    // Counts upwards instead of reusing the lowest free number, so a closed handle stays invalid
    // until the counter wraps. After 0xFFFFFFFF the counter becomes 0, which is skipped because it
    // means "no handle"; then 1 is tried, and skipped too if it is still in use.
    uint32_t Add(std::shared_ptr<T> obj) {
        std::lock_guard<std::mutex> lock(m_mutex);
        do {
            ++m_next;
        } while (m_next == 0 || m_items.count(m_next));
        m_items[m_next] = std::move(obj);
        return m_next;
    }
    // Returns a shared reference, so the object outlives the call using it even if another thread
    // takes the handle out meanwhile. Null for an unknown handle.
    std::shared_ptr<T> Get(uint32_t h) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_items.find(h);
        return it == m_items.end() ? nullptr : it->second;
    }
    // Lookup and removal happen under one lock, so of two threads closing the same handle only one
    // gets the object. The caller receives the table's reference, which keeps the object's
    // destructor from running under the table lock.
    std::shared_ptr<T> Take(uint32_t h) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_items.find(h);
        if (it == m_items.end()) return nullptr;
        auto obj = std::move(it->second);
        m_items.erase(it);
        return obj;
    }

private:
    std::mutex m_mutex;
    std::map<uint32_t, std::shared_ptr<T>> m_items;
    uint32_t m_next = 0;
};

HandleTable<zr::PlayPort>& Ports() {
    static HandleTable<zr::PlayPort> t;
    return t;
}

HandleTable<RecordFile>& Records() {
    static HandleTable<RecordFile> t;
    return t;
}

// Guards g_initCount. The other exported functions do not look at the count.
std::mutex g_initMutex;
int g_initCount = 0;

// Runs fn on the port with the table lock already released. The local reference p keeps the port
// alive until fn returns, but calls on the same port may overlap, so locking is left to the port
// itself.
template <typename Fn>
int32_t WithPort(uint32_t port, Fn fn) {
    if (port == 0) return ZR_ERR_FAIL;
    auto p = Ports().Get(port);
    return p ? fn(*p) : ZR_ERR_FAIL;
}

}  // namespace

namespace zr {
namespace test {

// On failure the outputs are left untouched.
bool PortCounters(uint32_t port, uint64_t* taken, uint64_t* decoded) {
    auto p = port ? Ports().Get(port) : nullptr;
    if (!p || !taken || !decoded) return false;
    *taken = p->FramesTaken();
    *decoded = p->PicturesDecoded();
    return true;
}

bool PortSoundFrames(uint32_t port, uint64_t* taken) {
    auto p = port ? Ports().Get(port) : nullptr;
    if (!p || !taken) return false;
    *taken = p->SoundFramesTaken();
    return true;
}

}  // namespace test
}  // namespace zr

extern "C" {

ZRAV_API int32_t ZR_Initial(void) {
    std::lock_guard<std::mutex> lock(g_initMutex);
    // Only the step from 0 to 1 sets the level, which FFmpeg keeps for the whole process.
    if (g_initCount++ == 0) av_log_set_level(AV_LOG_QUIET);
    return ZR_OK;
}

ZRAV_API int32_t ZR_Free(void) {
    std::lock_guard<std::mutex> lock(g_initMutex);
    // Surplus calls stop at zero and still succeed. Open ports and recordings are not touched.
    if (g_initCount > 0) --g_initCount;
    return ZR_OK;
}

// The handle is zeroed first, so a failed open leaves a value that the other functions refuse.
// Exceptions end here because they must not cross the C interface.
ZRAV_API int32_t ZR_OpenStream(const ZR_STREAM_INFO* pInfo, uint32_t* pdwPort) {
    if (!pdwPort) return ZR_ERR_FAIL;
    *pdwPort = 0;
    try {
        auto port = std::make_shared<zr::PlayPort>(pInfo);
        const uint32_t id = Ports().Add(port);
        // The number exists only once the table has handed it out, so the port learns it after
        // being added.
        port->SetId(id);
        *pdwPort = id;
        return ZR_OK;
    } catch (...) {
        return ZR_ERR_FAIL;
    }
}

ZRAV_API int32_t ZR_SetDrawCallBack(uint32_t dwPort, ZR_DrawCallBack pfnDraw, void* pUser) {
    return WithPort(dwPort, [&](zr::PlayPort& p) { return p.SetDrawCallBack(pfnDraw, pUser); });
}

ZRAV_API int32_t ZR_Play(uint32_t dwPort, uintptr_t hWnd) {
    return WithPort(dwPort, [&](zr::PlayPort& p) { return p.Play(hWnd); });
}

ZRAV_API int32_t ZR_InputData(uint32_t dwPort, const uint8_t* pData, uint32_t dwLen, const ZR_STREAM_INFO* pInfo) {
    try {
        return WithPort(dwPort, [&](zr::PlayPort& p) { return p.Input(pData, dwLen, pInfo); });
    } catch (...) {
        return ZR_ERR_FAIL;
    }
}

ZRAV_API int32_t ZR_Stop(uint32_t dwPort) {
    return WithPort(dwPort, [&](zr::PlayPort& p) { return p.Stop(); });
}

ZRAV_API int32_t ZR_CloseRecFile(uint32_t dwPort) {
    // The handle goes first, so new calls fail while Stop runs. Calls already under way keep their
    // own reference, and the port is destroyed when the last one lets go.
    auto p = dwPort ? Ports().Take(dwPort) : nullptr;
    if (!p) return ZR_ERR_FAIL;
    p->Stop();
    return ZR_OK;
}

ZRAV_API int32_t ZR_OpenSound(uint32_t dwPort) {
    return WithPort(dwPort, [&](zr::PlayPort& p) { return p.OpenSound(); });
}

ZRAV_API int32_t ZR_CloseSound(uint32_t dwPort) {
    return WithPort(dwPort, [&](zr::PlayPort& p) { return p.CloseSound(); });
}

ZRAV_API int32_t ZR_Refresh(uint32_t dwPort) {
    return WithPort(dwPort, [&](zr::PlayPort& p) { return p.Refresh(); });
}

ZRAV_API int32_t ZR_GetPictureSize(uint32_t dwPort, int32_t* pnWidth, int32_t* pnHeight) {
    return WithPort(dwPort, [&](zr::PlayPort& p) { return p.GetPictureSize(pnWidth, pnHeight); });
}

ZRAV_API int32_t ZR_ShowRect(uint32_t dwPort, const ZR_RECT* pRect) {
    return WithPort(dwPort, [&](zr::PlayPort& p) { return p.ShowRect(pRect); });
}

ZRAV_API int32_t ZR_Snapshot(uint32_t dwPort, const char* szPath, int32_t nMode) {
    (void)nMode;  // the picture format follows the path: BMP for ".bmp", else JPEG
    try {
        return WithPort(dwPort, [&](zr::PlayPort& p) { return p.Snapshot(szPath); });
    } catch (...) {
        return ZR_ERR_FAIL;
    }
}

ZRAV_API int32_t ZR_GetPlayTime(uint32_t dwPort, uint32_t* pdwTime) {
    return WithPort(dwPort, [&](zr::PlayPort& p) { return p.GetPlayTime(pdwTime); });
}

ZRAV_API int32_t ZR_GetFileTotalTime(uint32_t dwPort, uint32_t* pdwTime) {
    return WithPort(dwPort, [&](zr::PlayPort& p) { return p.GetTotalTime(pdwTime); });
}

ZRAV_API int32_t ZR_Pause(uint32_t dwPort, int32_t nPause) {
    return WithPort(dwPort, [&](zr::PlayPort& p) { return p.Pause(nPause != 0); });
}

ZRAV_API int32_t ZR_StepForward(uint32_t dwPort) {
    return WithPort(dwPort, [&](zr::PlayPort& p) { return p.StepForward(); });
}

ZRAV_API int32_t ZR_SetSpeed(uint32_t dwPort, int32_t nThousandths) {
    return WithPort(dwPort, [&](zr::PlayPort& p) { return p.SetSpeed(nThousandths); });
}

ZRAV_API int32_t ZR_ResetBuffer(uint32_t dwPort) {
    return WithPort(dwPort, [&](zr::PlayPort& p) { return p.ResetBuffer(); });
}

ZRAV_API int32_t ZR_GetPlayStamp(uint32_t dwPort, uint64_t* pullTimeUs) {
    return WithPort(dwPort, [&](zr::PlayPort& p) { return p.GetPlayStamp(pullTimeUs); });
}

ZRAV_API int32_t ZR_GetShownPictures(uint32_t dwPort, uint64_t* pullCount) {
    return WithPort(dwPort, [&](zr::PlayPort& p) { return p.GetShownPictures(pullCount); });
}

ZRAV_API int32_t ZR_OpenStreamRecord(const char* szPath, const ZR_STREAM_INFO* pInfo, uint32_t* pdwHandle) {
    if (!pdwHandle) return ZR_ERR_FAIL;
    *pdwHandle = 0;
    if (!szPath || !*szPath) return ZR_ERR_FAIL;
    try {
        // The path comes in Latin-1; the file system takes its own encoding.
        const QByteArray path = QFile::encodeName(QString::fromLatin1(szPath));
        auto rec = std::make_shared<RecordFile>();
        // Zero means no hint. Without a usable frame spacing or declared rate the writer then
        // falls back to 25 pictures a second; a size of 0 makes it depend on the stream head or
        // later frames for the dimensions.
        const uint32_t fps = pInfo ? pInfo->wStreamAttr : 0;
        const uint16_t width = pInfo ? pInfo->wWidth : 0, height = pInfo ? pInfo->wHeight : 0;
        if (!rec->writer.Open(path.toStdString(), "avi", fps, width, height)) return ZR_ERR_FAIL;
        *pdwHandle = Records().Add(std::move(rec));
        return ZR_OK;
    } catch (...) {
        return ZR_ERR_FAIL;
    }
}

ZRAV_API int32_t ZR_InputRecordData(uint32_t dwHandle, const uint8_t* pData, uint32_t dwLen,
                                    const ZR_STREAM_INFO* pInfo) {
    auto rec = dwHandle ? Records().Get(dwHandle) : nullptr;
    if (!rec) return ZR_ERR_FAIL;
    zr::InputFrame f;
    // Parsed before locking, since f belongs to this call alone.
    if (!zr::ParseInput(pData, dwLen, pInfo, &f)) return ZR_ERR_FAIL;
    try {
        std::lock_guard<std::mutex> lock(rec->mutex);
        // A skipped frame also reports failure, though the recording goes on: AAC sound is refused
        // in AVI, yet the next picture is accepted. Pictures dropped while waiting for the first
        // key picture report success. After a write error each later frame fails.
        return rec->writer.Add(f) == zr::Mux::Result::Taken ? ZR_OK : ZR_ERR_FAIL;
    } catch (...) {
        return ZR_ERR_FAIL;
    }
}

ZRAV_API int32_t ZR_CloseStreamRecord(uint32_t dwHandle) {
    auto rec = dwHandle ? Records().Take(dwHandle) : nullptr;
    if (!rec) return ZR_ERR_FAIL;
    // Waits for a frame being written. A thread that fetched the recorder earlier but locks after
    // this finds the file closed and gets a failure. Declared after rec, the lock is released
    // before the mutex can be destroyed.
    std::lock_guard<std::mutex> lock(rec->mutex);
    // A short recording, say 10 pictures, is still held in memory and gets written here. If no key
    // picture with its parameter sets came, the file is removed and the call fails; the handle is
    // gone either way.
    return rec->writer.Close() ? ZR_OK : ZR_ERR_FAIL;
}

}  // extern "C"
