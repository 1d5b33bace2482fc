// The one place where the store talks to the operating system.
//
// Everything the store needs from the OS goes through this header: files and
// unbuffered positioned I/O, page-aligned buffers, locks, events, clocks, GUIDs and
// the listing of disks. Linux is implemented in PlatformLinux.cpp; a Windows backend
// implements the same declarations. Tests drive faults and time through the seams
// at the end of this file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

// ---------------------------------------------------------------- errors
// How a failed operation is classified; the store's logic branches on this.
enum class ErrClass : uint8_t {
    None = 0,
    DiskFull,     // ENOSPC, EFBIG
    DeviceGone,   // ENODEV, ENXIO, ENOMEDIUM, ENOENT
    BadSector,    // EIO on a data transfer
    ReadOnly,     // EROFS, EPERM: the device takes no writes (write-protected)
    Other,        // anything else (EINVAL, EACCES, short transfer ...)
};

struct LastError {
    ErrClass cls = ErrClass::None;
    int sysErrno = 0;  // the OS error number, for prints
};

// The last error of the calling thread (set by every failing call of this layer).
LastError GetLastError();
void SetLastError(ErrClass cls, int sysErrno);
const char* ErrClassName(ErrClass cls);

// ---------------------------------------------------------------- files
// Open-mode bits (the store's own numbering, mapped onto the OS open call).
enum OpenMode : uint32_t {
    kModeRead = 0x001,
    kModeWrite = 0x002,
    kModeShareRead = 0x004,
    kModeShareWrite = 0x008,
    kModeShareDelete = 0x010,
    kModeCreateNew = 0x020,
    kModeCreateAlways = 0x040,
    kModeOpenExisting = 0x080,
    kModeOpenAlways = 0x100,
    kModeTruncateExisting = 0x200,
    kModeDeleteOnClose = 0x400,
    kModeUnbuffered = 0x800,
    // Not in the store's bit set: ask for an exclusive open (a device that is mounted
    // or claimed elsewhere is refused). Used by formatting.
    kModeExclusive = 0x10000,
};

// Identity of the object behind a path: two paths naming the same device or file
// compare equal.
struct FileIdentity {
    uint64_t dev = 0;
    uint64_t ino = 0;
    bool blockDevice = false;
    bool regularFile = false;  // a plain file (not a device, pipe or socket); not part of the identity
    bool operator==(const FileIdentity& o) const { return dev == o.dev && ino == o.ino && blockDevice == o.blockDevice; }
    bool operator!=(const FileIdentity& o) const { return !(*this == o); }
};

class File {
public:
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens a device or an image file. Read-only modes open read-only. With
    // kModeUnbuffered the file is opened for direct I/O; where the file system refuses
    // that (tmpfs) it falls back to buffered I/O and Flush() syncs (reported once per
    // process). Returns null and sets the last error on failure.
    static std::unique_ptr<File> Open(const std::string& path, uint32_t mode);

    // Positioned transfers; no shared file position. With direct I/O the offset, length
    // and buffer address must be sector/page aligned. A short transfer is a failure.
    // Returns false and sets the last error (thread and file) on failure.
    bool ReadAt(uint64_t offset, void* buf, size_t len);
    bool WriteAt(uint64_t offset, const void* buf, size_t len);
    // Makes written data durable (fdatasync).
    bool Flush();
    // Real size in bytes: the file size, or the device size for block devices.
    bool GetSize(uint64_t* size);
    FileIdentity Identity() const { return m_id; }
    bool IsDirect() const { return m_direct; }
    const std::string& Path() const { return m_path; }
    LastError LastFileError() const { return m_lastError; }

private:
    File() = default;
    int m_fd = -1;
    bool m_direct = false;
    bool m_writable = false;
    std::string m_path;
    FileIdentity m_id;
    LastError m_lastError;
};

// Identity of a path without opening it for I/O. False when the path does not exist.
bool IdentifyPath(const std::string& path, FileIdentity* id);
// Creates (or extends) a sparse image file of the given size. False on failure.
bool CreateSparseFile(const std::string& path, uint64_t size);
// Removes a file (tests and tools). False on failure.
bool RemoveFile(const std::string& path);
bool IsDirectory(const std::string& path);

// ---------------------------------------------------------------- memory
// Page-aligned, zero-filled buffer for direct I/O.
class PageBuffer {
public:
    PageBuffer() = default;
    explicit PageBuffer(size_t len);
    ~PageBuffer();
    PageBuffer(PageBuffer&& o) noexcept;
    PageBuffer& operator=(PageBuffer&& o) noexcept;
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;
    bool Allocate(size_t len);  // frees the old one; zero-filled; false on failure
    void Free();
    uint8_t* Data() const { return m_data; }
    size_t Size() const { return m_len; }
    explicit operator bool() const { return m_data != nullptr; }

private:
    uint8_t* m_data = nullptr;
    size_t m_len = 0;
};
size_t PageSize();

// A large anonymous block for big in-memory tables and I/O buffers: page-aligned and
// zero-filled, mapped lazily (untouched pages cost no memory). Blocks of 2 MiB and more
// are aligned to 2 MiB and backed by huge pages where the OS offers them, since every
// fresh small page costs a fault of its own. Null (and the last error set) on failure.
// FreeLargeBlock takes the length that was allocated.
void* AllocLargeBlock(size_t len);
void FreeLargeBlock(void* p, size_t len);
// Gives the memory of whole pages inside a large block back to the OS; they read as
// zero when touched again. p and len are page-aligned.
void ReleaseLargeBlockPages(void* p, size_t len);
constexpr size_t kLargeBlockPage = 2u << 20;  // the huge page size assumed

// ---------------------------------------------------------------- sync
// Re-entrant lock (a critical section).
class Lock {
public:
    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }
    bool TryEnter() { return m_mutex.try_lock(); }
    // BasicLockable, so std::lock_guard / std::unique_lock work.
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    bool try_lock() { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
};

class AutoLock {
public:
    explicit AutoLock(Lock& l) : m_lock(l) { m_lock.Enter(); }
    ~AutoLock() { m_lock.Leave(); }
    AutoLock(const AutoLock&) = delete;
    AutoLock& operator=(const AutoLock&) = delete;

private:
    Lock& m_lock;
};

// Auto-reset event: Set() before Wait() is not lost; one Wait() consumes it.
class Event {
public:
    void Set();
    void Reset();
    // Waits until set or the timeout (ms, kInfinite for none) passes. True when set.
    bool Wait(uint32_t timeoutMs);
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_signaled = false;
};

// ---------------------------------------------------------------- time
// The store's current time: the local wall clock converted to seconds since
// 1970-01-01 through the local-time conversion, as 32 bits. Follows the fake clock.
uint32_t Now();
// Monotonic milliseconds (wraps at 32 bits). Follows the fake clock.
uint32_t TickCount();
// Broken-down local time of a store time, and back.
struct LocalTime { int year, month, day, hour, minute, second, weekday; };  // weekday 0 = Sunday
LocalTime ToLocal(uint32_t t);
uint32_t FromLocal(const LocalTime& lt);  // fields other than weekday are used
// "%04d-%02d-%02d %02d:%02d:%02d" of a store time.
std::string FormatTime(uint32_t t);
void SleepMs(uint32_t ms);

// ---------------------------------------------------------------- threads
// Names the calling thread (the OS may shorten it: Linux keeps 15 characters).
void SetCurrentThreadName(const char* name);
// A small number that identifies the calling thread in prints.
uint64_t CurrentThreadId();

// ---------------------------------------------------------------- GUIDs
// A fresh random 16-byte GUID (version 4) from the OS.
void NewGuid(uint8_t out[16]);

// ---------------------------------------------------------------- disks
struct DiskInfo {
    std::string name;        // kernel name, e.g. "sdb", "loop0"
    std::string devicePath;  // "/dev/NAME"
    uint32_t logicalSectorLen = 512;
    uint64_t sizeBytes = 0;
    uint32_t partitionCount = 0;
    bool mountedOrClaimed = false;  // holds a mounted file system or is held by another device
    bool loop = false;
};
// Whole-disk block devices, ordered by name.
std::vector<DiskInfo> ListDisks();

// ---------------------------------------------------------------- warnings
// Where this layer reports a warning (a file system without direct I/O, ...). Until a
// sink is installed, warnings go to standard error. Libraries that link the utility
// library install its warning print (diag::InstallPlatformWarnings).
using WarningSink = void (*)(const char* msg, const char* module, int32_t line, const char* method);
void SetWarningSink(WarningSink sink);

// ---------------------------------------------------------------- test seams
namespace test {

// Fake clock: once set, Now() and TickCount() follow it instead of the OS.
void SetFakeNow(uint32_t t);
void AdvanceFake(uint32_t seconds);  // advances both Now() and TickCount()
void SetFakeTick(uint32_t ms);
void AdvanceFakeTick(uint32_t ms);
void UseRealClock();
bool IsFakeClock();

// Injected I/O faults. A fault matches a transfer on a file whose path contains
// pathPart (empty matches all) and whose byte range overlaps [offsetLo, offsetHi).
// It fails the next `count` matching transfers (-1: every one) with sysErrno.
enum class Op : uint8_t { Read, Write, Open, Flush };
struct Fault {
    Op op = Op::Write;
    std::string pathPart;
    uint64_t offsetLo = 0;
    uint64_t offsetHi = UINT64_MAX;
    int count = 1;
    int sysErrno = 5;  // EIO
};
int InjectFault(const Fault& f);  // returns an id
void RemoveFault(int id);
// Transfers a fault still in place has failed so far (0 once it is gone).
uint64_t FaultHits(int id);
void ClearFaults();
// Counters of what passed through the layer (bytes read / written since reset).
struct IoStats { uint64_t bytesRead = 0, bytesWritten = 0, reads = 0, writes = 0; };
IoStats GetIoStats();
void ResetIoStats();
// Power cut. Once armed, every write to a file whose path contains pathPart is
// journalled with the bytes it replaced, until a Flush of that file makes it durable
// (fdatasync covers every handle of a file, so the journal is kept per path). With
// cutAtWrite n > 0, the power goes by itself when the n-th journalled write comes, before
// it lands. When the power goes (PowerCut or the n-th write), of the sectors (512 bytes)
// written since the last sync, in write order, a prefix stays: none, or with
// keepPrefix a random number of them (from seed); the rest get the bytes they replaced
// back. From then on, until DisarmPowerCut, every write and sync of a matching file,
// and every open of one for writing, fails with ENODEV, as a device without power.
// Not armed, the layer pays one atomic load per write.
struct PowerCutPlan {
    std::string pathPart;
    uint64_t cutAtWrite = 0;
    bool keepPrefix = false;
    uint32_t seed = 1;
};
struct PowerCutReport {
    bool cut = false;
    uint64_t writesBeforeCut = 0;   // journalled writes that landed before the cut
    uint64_t syncsBeforeCut = 0;    // syncs of matching files before the cut
    uint64_t unsyncedSectors = 0;   // written but not synced when the power went
    uint64_t keptSectors = 0;       // of those, the prefix that stayed
};
void ArmPowerCut(const PowerCutPlan& plan);
// Cuts the power now (if not cut yet) and reports what happened.
PowerCutReport PowerCut();
// The report so far (cut false while the power is on).
PowerCutReport PowerCutState();
void DisarmPowerCut();

// Paces reads as a device of this many bytes per second would (0: as fast as the file
// goes): every ReadAt waits until the device, shared by all files and threads, would
// have delivered its bytes. For benchmarks of disk-bound work on a disk image.
void SetReadRate(uint64_t bytesPerSecond);

}  // namespace test
}  // namespace plat
