// Linux backend of the platform layer: files and direct I/O, page buffers, events,
// clocks, GUIDs, thread names and the test seams (fake clock, injected faults).
#include "Platform.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <thread>

static const char* const kModule = "src/Platform/PlatformLinux";

namespace plat {

// ---------------------------------------------------------------- warnings
namespace {
// Null until a sink is installed. The release store and acquire load let a thread swap it while
// others warn, without a lock.
std::atomic<WarningSink> g_warningSink{nullptr};

void Warn(const char* msg, int line, const char* method) {
    // Loaded once, so the pointer that was tested is the one called even if another thread swaps
    // the sink in between.
    if (WarningSink sink = g_warningSink.load(std::memory_order_acquire))
        sink(msg, kModule, line, method);
    else
        std::fprintf(stderr, "[WARN] %s:%d %s %s\n", kModule, line, method, msg);
}
}  // namespace

void SetWarningSink(WarningSink sink) { g_warningSink.store(sink, std::memory_order_release); }

// ---------------------------------------------------------------- errors
namespace {
// One copy per thread, so a failure elsewhere cannot overwrite it. A successful call leaves the
// old value standing, so it is only meaningful right after a call that failed.
thread_local LastError t_lastError;

// `transfer` matters for EIO alone: from a read, write or sync it means BadSector, from an open or
// a stat it means Other.
ErrClass ClassifyErrno(int err, bool transfer) {
    switch (err) {
        case 0:
            return ErrClass::None;
        case ENOSPC:
        case EFBIG:
            return ErrClass::DiskFull;
        case ENODEV:
        case ENXIO:
#ifdef ENOMEDIUM
        case ENOMEDIUM:
#endif
        case ENOENT:
            return ErrClass::DeviceGone;
        case EROFS:
        case EPERM:
            return ErrClass::ReadOnly;
        case EIO:
            return transfer ? ErrClass::BadSector : ErrClass::Other;
        default:
            return ErrClass::Other;
    }
}
}  // namespace

LastError GetLastError() { return t_lastError; }

void SetLastError(ErrClass cls, int sysErrno) {
    t_lastError.cls = cls;
    t_lastError.sysErrno = sysErrno;
}

const char* ErrClassName(ErrClass cls) {
    switch (cls) {
        case ErrClass::None: return "None";
        case ErrClass::DiskFull: return "DiskFull";
        case ErrClass::DeviceGone: return "DeviceGone";
        case ErrClass::BadSector: return "BadSector";
        case ErrClass::ReadOnly: return "ReadOnly";
        case ErrClass::Other: return "Other";
    }
    return "Unknown";
}

// ---------------------------------------------------------------- test seams (state)
namespace {
// f is the entry's own copy of the injected fault; MatchFault() counts its `count` down in place.
struct FaultEntry {
    int id;
    test::Fault f;
    uint64_t hits = 0;
};

// State behind the test seams, shared by all threads. `mutex` guards the fault list and nextId,
// paceMutex guards paceBusyUntil, and clockMutex guards the two fake clock values. The atomics let
// the normal I/O and clock paths skip those locks when no seam is in use.
struct SeamState {
    std::mutex mutex;
    std::vector<FaultEntry> faults;
    int nextId = 1;
    std::atomic<bool> anyFault{false};

    std::atomic<uint64_t> bytesRead{0}, bytesWritten{0}, reads{0}, writes{0};

    std::atomic<uint64_t> readRate{0};  // bytes per second, 0: unpaced
    std::mutex paceMutex;
    // When the emulated device finishes the last read queued so far; PaceRead() starts the next
    // one no earlier than this.
    std::chrono::steady_clock::time_point paceBusyUntil{};

    std::mutex clockMutex;
    std::atomic<bool> fake{false};
    uint32_t fakeNow = 0;
    uint32_t fakeTick = 0;
};

SeamState& Seams() {
    static SeamState* s = new SeamState();  // never destroyed: used from exit paths too
    return *s;
}

// Returns the errno of a matching injected fault (consuming one count), or 0.
int MatchFault(test::Op op, const std::string& path, uint64_t off, uint64_t len) {
    SeamState& s = Seams();
    // The usual case without faults costs one atomic load and takes no lock.
    if (!s.anyFault.load(std::memory_order_acquire)) return 0;
    std::lock_guard<std::mutex> g(s.mutex);
    // Faults are tried in the order they were injected and the first match wins, so one transfer
    // uses up a count of one fault only.
    for (auto it = s.faults.begin(); it != s.faults.end(); ++it) {
        const test::Fault& f = it->f;
        if (f.op != op) continue;
        if (!f.pathPart.empty() && path.find(f.pathPart) == std::string::npos) continue;
        // Opens and flushes have no byte range, so for them the operation and the path alone
        // decide.
        if (op == test::Op::Read || op == test::Op::Write) {
            // An empty transfer is treated as one byte long so that it can still overlap a range.
            // Both ranges are half open: a write at 4096 of 512 bytes ends at 4608 and misses a
            // fault that starts at 4608.
            uint64_t end = off + (len ? len : 1);
            if (end < off) end = UINT64_MAX;
            if (!(off < f.offsetHi && end > f.offsetLo)) continue;
        }
        // Copied out first, because erasing the entry below would leave f dangling.
        int err = f.sysErrno;
        ++it->hits;
        // A count of -1 is never decremented, so such a fault stays until it is removed.
        if (it->f.count > 0) {
            if (--it->f.count == 0) s.faults.erase(it);
        }
        s.anyFault.store(!s.faults.empty(), std::memory_order_release);
        return err;
    }
    return 0;
}

// ---- power cut (test::ArmPowerCut): the journal of writes not yet synced, per path.
struct JournalEntry {
    uint64_t offset;
    std::vector<uint8_t> old;  // the bytes the write replaced
};
// Created by the first journalled write to a path. The handle stays open across syncs and the cut,
// and is closed by ArmPowerCut() or DisarmPowerCut().
struct PathJournal {
    int fd = -1;  // a buffered handle of our own to read and restore through
    std::vector<JournalEntry> entries;
};
struct PowerState {
    std::atomic<bool> armed{false};
    // Also guards plan, report and journals. A journalled write keeps it from saving the old bytes
    // until the new ones have landed, so a cut cannot fall between the two.
    std::mutex mutex;  // orders journalled writes, syncs and the cut
    test::PowerCutPlan plan;
    test::PowerCutReport report;
    std::map<std::string, PathJournal> journals;
};

PowerState& Power() {
    static PowerState* p = new PowerState();
    return *p;
}

// Plain substring match on the path as it was passed to Open(). Read the plan under ps.mutex.
bool PowerMatches(const PowerState& ps, const std::string& path) {
    return path.find(ps.plan.pathPart) != std::string::npos;
}

// Puts back what the writes after the kept prefix replaced, newest first. Holds ps.mutex.
void CutLocked(PowerState& ps) {
    // The cut happens once; a later PowerCut() call only reads the report.
    if (ps.report.cut) return;
    ps.report.cut = true;
    // A fixed seed makes the kept prefixes repeatable for the same journals, which std::map visits
    // in path order.
    std::mt19937 rng(ps.plan.seed);
    for (auto& kv : ps.journals) {
        PathJournal& j = kv.second;
        uint64_t sectors = 0;
        // Each write counts its own sectors, rounded up, so rewriting the same sector twice counts
        // as two. A write of 700 bytes counts as two.
        for (const JournalEntry& e : j.entries) sectors += (e.old.size() + 511) / 512;
        // The prefix is drawn per path, both ends included: with 4 unsynced sectors, anything from
        // 0 to 4 may stay.
        const uint64_t keep = ps.plan.keepPrefix ? std::uniform_int_distribution<uint64_t>(0, sectors)(rng) : 0;
        ps.report.unsyncedSectors += sectors;
        ps.report.keptSectors += keep;
        // Sector numbers in write order; restore those from `keep` on, the newest first.
        uint64_t first = sectors;
        // Going backwards matters where writes overlap: each undo brings back what the write
        // before it had left, so the oldest undone write has the last word. Example: two writes of
        // 1024 bytes make sectors 0 to 3. With keep 1, sectors 3, 2 and 1 are restored in that
        // order and sector 0 keeps its new bytes.
        for (auto it = j.entries.rbegin(); it != j.entries.rend(); ++it) {
            const uint64_t n = (it->old.size() + 511) / 512;
            first -= n;
            for (uint64_t k = n; k-- > 0;) {
                // Sector numbers only fall from here on, so the rest of this write is kept; older
                // writes stop at their first check.
                if (first + k < keep) break;
                const size_t from = size_t(k * 512);
                // The last piece of a write may be shorter than a sector; 700 bytes are restored
                // as 188 and then 512.
                const size_t len = std::min<size_t>(512, it->old.size() - from);
                if (::pwrite(j.fd, it->old.data() + from, len, static_cast<off_t>(it->offset + from)) != ssize_t(len)) {
                    std::fprintf(stderr, "power cut: restoring %s failed\n", kv.first.c_str());
                }
            }
        }
        j.entries.clear();
        ::fdatasync(j.fd);
    }
}

// Called for every write of a writable file while armed: 0 to go on (the write is
// journalled; the caller writes under the returned lock), or ENODEV once the power is cut.
int JournalWrite(const std::string& path, uint64_t offset, size_t len, std::unique_lock<std::mutex>* lock) {
    PowerState& ps = Power();
    std::unique_lock<std::mutex> g(ps.mutex);
    // `armed` is checked again under the lock, since DisarmPowerCut() may have run after the
    // caller's own check. On this path the caller's lock stays empty and the write goes ahead
    // without being journalled.
    if (!ps.armed.load() || !PowerMatches(ps, path)) return 0;
    if (ps.report.cut) return ENODEV;
    // The n-th write itself never lands: with cutAtWrite 3, two writes have been counted when the
    // third arrives and triggers the cut.
    if (ps.plan.cutAtWrite != 0 && ps.report.writesBeforeCut + 1 >= ps.plan.cutAtWrite) {
        CutLocked(ps);
        return ENODEV;
    }
    PathJournal& j = ps.journals[path];
    if (j.fd < 0) j.fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    // The vector starts zeroed, so whatever the read below does not fill is restored as zeros.
    JournalEntry e{offset, std::vector<uint8_t>(len)};
    const ssize_t r = j.fd >= 0 ? ::pread(j.fd, e.old.data(), len, static_cast<off_t>(offset)) : -1;
    // Without the old bytes the write could not be undone, so it is refused before anything
    // reaches the file.
    if (r < 0) return EIO;
    // Past the end of a file the write extends: nothing to put back but zeros.
    j.entries.push_back(std::move(e));
    // Counted when the journal entry is made, just before the caller writes.
    ++ps.report.writesBeforeCut;
    *lock = std::move(g);
    return 0;
}

// A sync of a file while armed: ENODEV once the power is cut; else the caller syncs under
// the lock and, when that succeeds, calls SyncedLocked.
int JournalSync(const std::string& path, std::unique_lock<std::mutex>* lock) {
    // Same protocol as JournalWrite(): an empty lock with result 0 means the path is not covered,
    // and an owned lock means the caller must sync while holding it.
    PowerState& ps = Power();
    std::unique_lock<std::mutex> g(ps.mutex);
    if (!ps.armed.load() || !PowerMatches(ps, path)) return 0;
    if (ps.report.cut) return ENODEV;
    *lock = std::move(g);
    return 0;
}

// Needs ps.mutex held, which Flush() ensures through the lock from JournalSync(). The entries go
// but the handle stays for later writes. A matching file without a journal still counts as a sync.
void SyncedLocked(const std::string& path) {
    PowerState& ps = Power();
    auto it = ps.journals.find(path);
    if (it != ps.journals.end()) it->second.entries.clear();
    ++ps.report.syncsBeforeCut;
}

void ReportDirectFallbackOnce(const std::string& path) {
    static std::atomic<bool> reported{false};
    bool expected = false;
    // The exchange succeeds for one caller only, so threads that race here print one warning
    // between them. Later paths that fall back are not reported.
    if (reported.compare_exchange_strong(expected, true)) {
        char msg[512];
        std::snprintf(msg, sizeof(msg),
                      "Direct I/O is not supported for %s; using buffered I/O with a sync on flush.", path.c_str());
        Warn(msg, __LINE__, "plat::File::Open");
    }
}
}  // namespace

// ---------------------------------------------------------------- files
File::~File() {
    // Closing also gives up the exclusive claim or the flock taken by an exclusive open.
    if (m_fd >= 0) ::close(m_fd);
}

namespace {
bool StatIdentity(const struct stat& st, FileIdentity* id) {
    if (S_ISBLK(st.st_mode)) {
        // A block device is identified by the device it stands for, not by its node, so two nodes
        // for the same disk compare equal. The inode is set to 0 because it belongs to the node.
        id->dev = static_cast<uint64_t>(st.st_rdev);
        id->ino = 0;
        id->blockDevice = true;
    } else {
        id->dev = static_cast<uint64_t>(st.st_dev);
        id->ino = static_cast<uint64_t>(st.st_ino);
        id->blockDevice = false;
    }
    id->regularFile = S_ISREG(st.st_mode);
    return true;
}

void FailErr(int err, bool transfer) { SetLastError(ClassifyErrno(err, transfer), err); }
}  // namespace

// Checks the seams, maps the mode bits to open flags, tries direct I/O first if it was asked for,
// and then examines the opened descriptor. The File object is built last, so each failure after
// the open has to close the descriptor itself.
std::unique_ptr<File> File::Open(const std::string& path, uint32_t mode) {
    if (path.empty()) {
        FailErr(ENOENT, false);
        return nullptr;
    }
    if (int err = MatchFault(test::Op::Open, path, 0, 0)) {
        FailErr(err, false);
        return nullptr;
    }
    const bool writable = (mode & kModeWrite) != 0;
    // Only opens for writing are refused after the cut; read-only opens still work, so a test can
    // inspect what survived.
    if (writable && Power().armed.load(std::memory_order_acquire)) {
        PowerState& ps = Power();
        std::lock_guard<std::mutex> g(ps.mutex);
        if (ps.report.cut && PowerMatches(ps, path)) {
            FailErr(ENODEV, false);
            return nullptr;
        }
    }
    int flags = O_CLOEXEC | (writable ? O_RDWR : O_RDONLY);
    // The creation and truncation bits count only together with kModeWrite. When several are set
    // the first match in this chain wins, and with none set the file must already exist.
    if (writable) {
        if (mode & kModeTruncateExisting)
            flags |= O_TRUNC;
        else if (mode & kModeOpenAlways)
            flags |= O_CREAT;
        else if (mode & kModeOpenExisting)
            flags |= 0;
        else if (mode & kModeCreateAlways)
            flags |= O_CREAT | O_TRUNC;
        else if (mode & kModeCreateNew)
            flags |= O_CREAT | O_EXCL;
    }
    const bool wantDirect = (mode & kModeUnbuffered) != 0;
    const bool exclusive = (mode & kModeExclusive) != 0;

    // Block devices: O_EXCL without O_CREAT asks the kernel for an exclusive claim.
    struct stat pre;
    bool isBlock = (::stat(path.c_str(), &pre) == 0) && S_ISBLK(pre.st_mode);
    if (exclusive && isBlock) flags |= O_EXCL;

    int fd = -1;
    bool direct = false;
    if (wantDirect) {
        do {
            fd = ::open(path.c_str(), flags | O_DIRECT, 0644);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            direct = true;
        } else if (errno == EINVAL) {
            ReportDirectFallbackOnce(path);
        } else {
            FailErr(errno, false);
            return nullptr;
        }
    }
    if (fd < 0) {
        do {
            fd = ::open(path.c_str(), flags, 0644);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            FailErr(errno, false);
            return nullptr;
        }
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // Saved first, because close() may change errno.
        int err = errno;
        ::close(fd);
        FailErr(err, false);
        return nullptr;
    }
    // Linux lets a directory be opened read-only, so it has to be turned away here.
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        FailErr(EISDIR, false);
        return nullptr;
    }
    // O_EXCL without O_CREAT only has a meaning for block devices, so other files use an advisory
    // lock. It keeps out others that ask for the same lock, not programs that simply open the
    // file. LOCK_NB makes a held lock fail at once instead of waiting.
    if (exclusive && !S_ISBLK(st.st_mode)) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int err = errno;
            ::close(fd);
            // A held lock is reported as EBUSY, the same errno a claimed block device gives.
            FailErr(err == EWOULDBLOCK ? EBUSY : err, false);
            return nullptr;
        }
    }
    std::unique_ptr<File> f(new File());
    f->m_fd = fd;
    f->m_direct = direct;
    f->m_writable = writable;
    f->m_path = path;
    StatIdentity(st, &f->m_id);
    return f;
}

// The emulated device of test::SetReadRate delivers one read after another: a read
// asked for at `asked` ends len / rate after the later of `asked` and the end of the read
// before it (the real transfer counts as part of that time).
static void PaceRead(std::chrono::steady_clock::time_point asked, size_t len, uint64_t rate) {
    using Clock = std::chrono::steady_clock;
    SeamState& s = Seams();
    Clock::time_point end;
    {
        // The lock covers only the booking of a time slot. The sleep comes after it, so other
        // readers can queue behind this one.
        std::lock_guard<std::mutex> lock(s.paceMutex);
        const Clock::time_point start = s.paceBusyUntil > asked ? s.paceBusyUntil : asked;
        // At 1,000,000 bytes per second, two reads of 500,000 bytes asked for at the same moment
        // end after 0.5 and 1.0 seconds.
        end = start + std::chrono::nanoseconds(static_cast<int64_t>(double(len) * 1e9 / double(rate)));
        s.paceBusyUntil = end;
    }
    std::this_thread::sleep_until(end);
}

// Loops until all bytes have arrived, because pread may deliver fewer than asked. On failure part
// of the buffer may already be overwritten. Only complete reads are counted and paced.
bool File::ReadAt(uint64_t offset, void* buf, size_t len) {
    auto fail = [&](int err) {
        FailErr(err, true);
        m_lastError = GetLastError();
        return false;
    };
    if (m_fd < 0) return fail(EBADF);
    // off_t is signed, so the end of the range must stay within INT64_MAX. The first test keeps
    // the subtraction in the second from wrapping.
    if (offset > static_cast<uint64_t>(INT64_MAX) || len > static_cast<uint64_t>(INT64_MAX) - offset)
        return fail(EINVAL);
    if (int err = MatchFault(test::Op::Read, m_path, offset, len)) return fail(err);
    const uint64_t paceRate = Seams().readRate.load(std::memory_order_relaxed);
    // Taken before the transfer so that its real duration counts towards the paced time. The clock
    // is not read when pacing is off.
    const auto asked = paceRate != 0 ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    uint8_t* p = static_cast<uint8_t*>(buf);
    size_t done = 0;
    while (done < len) {
        ssize_t r = ::pread(m_fd, p + done, len - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (r == 0) {
            // Past the end: a short transfer is a failure.
            SetLastError(ErrClass::Other, EIO);
            m_lastError = GetLastError();
            return false;
        }
        done += static_cast<size_t>(r);
    }
    Seams().bytesRead += len;
    Seams().reads++;
    if (paceRate != 0) PaceRead(asked, len, paceRate);
    return true;
}

// Mirrors ReadAt(), with the power-cut journal in front. When a write fails midway, the bytes
// already written stay in the file.
bool File::WriteAt(uint64_t offset, const void* buf, size_t len) {
    auto fail = [&](int err) {
        FailErr(err, true);
        m_lastError = GetLastError();
        return false;
    };
    if (m_fd < 0) return fail(EBADF);
    if (!m_writable) return fail(EBADF);
    if (offset > static_cast<uint64_t>(INT64_MAX) || len > static_cast<uint64_t>(INT64_MAX) - offset)
        return fail(EINVAL);
    if (int err = MatchFault(test::Op::Write, m_path, offset, len)) return fail(err);
    // Declared at function scope so that it stays locked through the loop below and is released on
    // each return.
    std::unique_lock<std::mutex> journal;  // held while a journalled write lands
    if (Power().armed.load(std::memory_order_acquire)) {
        if (int err = JournalWrite(m_path, offset, len, &journal)) return fail(err);
    }
    const uint8_t* p = static_cast<const uint8_t*>(buf);
    size_t done = 0;
    while (done < len) {
        ssize_t r = ::pwrite(m_fd, p + done, len - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (r == 0) {
            // Set directly, because FailErr() would class EIO from a transfer as BadSector.
            SetLastError(ErrClass::Other, EIO);
            m_lastError = GetLastError();
            return false;
        }
        done += static_cast<size_t>(r);
    }
    Seams().bytesWritten += len;
    Seams().writes++;
    return true;
}

bool File::Flush() {
    if (m_fd < 0) {
        FailErr(EBADF, false);
        m_lastError = GetLastError();
        return false;
    }
    // Checked before the read-only shortcut, so an injected flush fault also hits a file that is
    // not writable.
    if (int err = MatchFault(test::Op::Flush, m_path, 0, 0)) {
        FailErr(err, true);
        m_lastError = GetLastError();
        return false;
    }
    // Nothing can have been written through this handle, so there is nothing to sync.
    if (!m_writable) return true;
    std::unique_lock<std::mutex> journal;  // held while a journalled file syncs
    if (Power().armed.load(std::memory_order_acquire)) {
        if (int err = JournalSync(m_path, &journal)) {
            FailErr(err, true);
            m_lastError = GetLastError();
            return false;
        }
    }
    int r;
    do {
        r = ::fdatasync(m_fd);
    } while (r != 0 && errno == EINTR);
    // The journal is dropped only after the sync has succeeded; after a failed one those writes
    // can still be undone by a cut. The lock is owned only if the path is covered by an armed
    // plan.
    if (r == 0 && journal.owns_lock()) SyncedLocked(m_path);
    if (r != 0) {
        // Devices and some file systems do not support syncing; that is not a failure.
        if (errno == EINVAL || errno == EROFS) return true;
        FailErr(errno, true);
        m_lastError = GetLastError();
        return false;
    }
    return true;
}

bool File::GetSize(uint64_t* size) {
    if (!size) {
        FailErr(EINVAL, false);
        return false;
    }
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) {
        FailErr(m_fd < 0 ? EBADF : errno, false);
        m_lastError = GetLastError();
        return false;
    }
    // fstat does not give the capacity of a block device in st_size, so the kernel is asked for
    // it.
    if (S_ISBLK(st.st_mode)) {
        uint64_t bytes = 0;
        if (::ioctl(m_fd, BLKGETSIZE64, &bytes) != 0) {
            FailErr(errno, false);
            m_lastError = GetLastError();
            return false;
        }
        *size = bytes;
        return true;
    }
    *size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool IdentifyPath(const std::string& path, FileIdentity* id) {
    struct stat st;
    if (path.empty() || !id) {
        FailErr(ENOENT, false);
        return false;
    }
    if (::stat(path.c_str(), &st) != 0) {
        FailErr(errno, false);
        return false;
    }
    return StatIdentity(st, id);
}

bool CreateSparseFile(const std::string& path, uint64_t size) {
    if (path.empty() || size > static_cast<uint64_t>(INT64_MAX)) {
        FailErr(EINVAL, false);
        return false;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        FailErr(errno, false);
        return false;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    // Only ever grows the file: an existing larger one keeps its size and its data. The added
    // range is a hole that reads as zeros.
    if (ok && static_cast<uint64_t>(st.st_size) < size) ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    // Kept for the failure report below, since close() may change errno. It is only meaningful
    // when ok is false.
    int err = errno;
    ::close(fd);
    if (!ok) {
        FailErr(err, false);
        return false;
    }
    return true;
}

bool RemoveFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0) {
        FailErr(errno, false);
        return false;
    }
    return true;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ---------------------------------------------------------------- memory
size_t PageSize() {
    // Asked for once; later calls return the stored value. 4096 is used if the system gives no
    // answer.
    static const size_t s = [] {
        long v = ::sysconf(_SC_PAGESIZE);
        return v > 0 ? static_cast<size_t>(v) : static_cast<size_t>(4096);
    }();
    return s;
}

// A constructor cannot return the result of Allocate(), so the caller tests the buffer through
// operator bool.
PageBuffer::PageBuffer(size_t len) { Allocate(len); }
PageBuffer::~PageBuffer() { Free(); }

PageBuffer::PageBuffer(PageBuffer&& o) noexcept : m_data(o.m_data), m_len(o.m_len) {
    // The source is emptied so that only one of the two objects frees the memory.
    o.m_data = nullptr;
    o.m_len = 0;
}

PageBuffer& PageBuffer::operator=(PageBuffer&& o) noexcept {
    // Without this test a self-move would free the buffer and then lose it.
    if (this != &o) {
        Free();
        m_data = o.m_data;
        m_len = o.m_len;
        o.m_data = nullptr;
        o.m_len = 0;
    }
    return *this;
}

bool PageBuffer::Allocate(size_t len) {
    // The old buffer goes first, so after a failure the object is empty rather than holding its
    // former contents.
    Free();
    if (len == 0) return false;
    const size_t page = PageSize();
    // Keeps the rounding below from wrapping.
    if (len > SIZE_MAX - page) {
        SetLastError(ErrClass::Other, ENOMEM);
        return false;
    }
    // With 4096-byte pages, 5000 becomes 8192. All 8192 bytes are allocated and zeroed, but Size()
    // still reports 5000.
    size_t rounded = (len + page - 1) / page * page;
    void* p = nullptr;
    // posix_memalign returns its error instead of setting errno, so ENOMEM is reported by hand.
    if (::posix_memalign(&p, page, rounded) != 0 || !p) {
        SetLastError(ErrClass::Other, ENOMEM);
        return false;
    }
    std::memset(p, 0, rounded);
    m_data = static_cast<uint8_t*>(p);
    m_len = len;
    return true;
}

void PageBuffer::Free() {
    std::free(m_data);
    m_data = nullptr;
    m_len = 0;
}

void* AllocLargeBlock(size_t len) {
    const size_t page = PageSize();
    // The limit leaves room for both the page rounding and the extra 2 MiB mapped below, so
    // neither can overflow.
    if (len == 0 || len > SIZE_MAX / 2 - kLargeBlockPage) {
        SetLastError(ErrClass::Other, ENOMEM);
        return nullptr;
    }
    const size_t rounded = (len + page - 1) / page * page;
    const bool huge = rounded >= kLargeBlockPage;
    // Huge pages need 2 MiB alignment: map more and trim the ends.
    const size_t mapLen = huge ? rounded + kLargeBlockPage : rounded;
    void* p = ::mmap(nullptr, mapLen, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        SetLastError(ErrClass::Other, errno);
        return nullptr;
    }
    if (!huge) return p;
    const uintptr_t start = reinterpret_cast<uintptr_t>(p);
    // Rounds up to the next 2 MiB boundary. For a 2 MiB block mapped at 0x7f0000100000, 4 MiB are
    // mapped and the block starts at 0x7f0000200000; 1 MiB is cut off in front and 1 MiB behind.
    const uintptr_t aligned = (start + kLargeBlockPage - 1) & ~uintptr_t(kLargeBlockPage - 1);
    if (aligned > start) ::munmap(p, aligned - start);
    const uintptr_t end = start + mapLen, used = aligned + rounded;
    if (end > used) ::munmap(reinterpret_cast<void*>(used), end - used);
    // Only a hint: without huge pages the block works the same, just slower to touch.
    ::madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

// The address range stays mapped and usable; only the contents are dropped. The block still has to
// be freed with FreeLargeBlock().
void ReleaseLargeBlockPages(void* p, size_t len) {
    if (p == nullptr || len == 0) return;
    ::madvise(p, len, MADV_DONTNEED);
}

void FreeLargeBlock(void* p, size_t len) {
    if (p == nullptr || len == 0) return;
    // Same rounding as in AllocLargeBlock(). The surplus was trimmed there, so the rounded length
    // is exactly what is still mapped.
    const size_t page = PageSize();
    ::munmap(p, (len + page - 1) / page * page);
}

// ---------------------------------------------------------------- sync
void Event::Set() {
    {
        std::lock_guard<std::mutex> g(m_mutex);
        // A flag, not a counter: several Set() calls before a Wait() release just one waiter.
        m_signaled = true;
    }
    m_cv.notify_one();
}

void Event::Reset() {
    std::lock_guard<std::mutex> g(m_mutex);
    m_signaled = false;
}

bool Event::Wait(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lk(m_mutex);
    if (timeoutMs == kInfinite) {
        // The condition is tested before sleeping and after each wake-up, so an earlier Set() is
        // seen at once and a spurious wake-up does not end the wait.
        m_cv.wait(lk, [this] { return m_signaled; });
    } else if (!m_cv.wait_for(lk, std::chrono::milliseconds(timeoutMs), [this] { return m_signaled; })) {
        return false;
    }
    // Cleared while the mutex is still held, so two waiters cannot both consume the same signal.
    m_signaled = false;
    return true;
}

// ---------------------------------------------------------------- time
namespace {
// mktime re-reads the time zone and replaces the C library's zone strings each time; the
// library's own lock is invisible to the thread checker, so the conversions of this layer
// are serialised here as well.
std::mutex& TimeZoneMutex() {
    static std::mutex* m = new std::mutex();
    return *m;
}
}  // namespace

uint32_t Now() {
    SeamState& s = Seams();
    if (s.fake.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> g(s.clockMutex);
        return s.fakeNow;
    }
    // The real time is taken to local fields and back through mktime. The result is kept for the
    // current second, with both static values guarded by the time zone mutex.
    time_t t = ::time(nullptr);
    struct tm tmv;
    std::lock_guard<std::mutex> g(TimeZoneMutex());
    // The conversion reads the zone file each time: once per second is enough (a change of
    // the machine's zone shows from the next second on).
    static time_t s_lastUtc = static_cast<time_t>(-1);
    static uint32_t s_lastNow = 0;
    if (t == s_lastUtc) return s_lastNow;
    // Falls back to the unconverted time and does not cache it, so the next call tries the
    // conversion again.
    if (!::localtime_r(&t, &tmv)) return static_cast<uint32_t>(t);
    // Lets mktime work out for itself whether daylight saving applies.
    tmv.tm_isdst = -1;
    time_t back = ::mktime(&tmv);
    s_lastUtc = t;
    s_lastNow = static_cast<uint32_t>(back == static_cast<time_t>(-1) ? t : back);
    return s_lastNow;
}

uint32_t TickCount() {
    SeamState& s = Seams();
    if (s.fake.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> g(s.clockMutex);
        return s.fakeTick;
    }
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    // Cutting to 32 bits makes the value wrap after about 49.7 days. Unsigned subtraction still
    // gives the right interval across a wrap: from 4294967290 to 5 is 11 ms.
    return static_cast<uint32_t>(ms);
}

LocalTime ToLocal(uint32_t t) {
    time_t tt = static_cast<time_t>(t);
    struct tm tmv;
    // Cleared first so that the fields are defined even if the conversion fails.
    std::memset(&tmv, 0, sizeof(tmv));
    {
        std::lock_guard<std::mutex> g(TimeZoneMutex());
        ::localtime_r(&tt, &tmv);
    }
    LocalTime lt;
    // struct tm counts years from 1900 and months from 0; LocalTime uses calendar numbers.
    // FromLocal() reverses both shifts.
    lt.year = tmv.tm_year + 1900;
    lt.month = tmv.tm_mon + 1;
    lt.day = tmv.tm_mday;
    lt.hour = tmv.tm_hour;
    lt.minute = tmv.tm_min;
    lt.second = tmv.tm_sec;
    lt.weekday = tmv.tm_wday;
    return lt;
}

uint32_t FromLocal(const LocalTime& lt) {
    struct tm tmv;
    std::memset(&tmv, 0, sizeof(tmv));
    tmv.tm_year = lt.year - 1900;
    tmv.tm_mon = lt.month - 1;
    tmv.tm_mday = lt.day;
    tmv.tm_hour = lt.hour;
    tmv.tm_min = lt.minute;
    tmv.tm_sec = lt.second;
    // LocalTime carries no daylight saving flag, so mktime has to decide.
    tmv.tm_isdst = -1;
    time_t t;
    {
        std::lock_guard<std::mutex> g(TimeZoneMutex());
        t = ::mktime(&tmv);
    }
    // 0 stands for both a failed conversion and a time before 1970, which the unsigned result
    // cannot hold.
    if (t == static_cast<time_t>(-1) || t < 0) return 0;
    return static_cast<uint32_t>(t);
}

std::string FormatTime(uint32_t t) {
    LocalTime lt = ToLocal(t);
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%04d-%02d-%02d %02d:%02d:%02d", lt.year, lt.month, lt.day, lt.hour, lt.minute,
                  lt.second);
    return buf;
}

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// ---------------------------------------------------------------- threads
void SetCurrentThreadName(const char* name) {
    if (!name) return;
    // Linux rejects a name longer than 15 characters plus the terminator instead of shortening it,
    // so it is cut here. strncpy adds no terminator when it fills its range, hence the explicit
    // one.
    char buf[16];
    std::strncpy(buf, name, sizeof(buf) - 1);
    buf[sizeof(buf) - 1] = '\0';
    ::pthread_setname_np(::pthread_self(), buf);
}

// The kernel's thread id, the number that system tools show for the thread.
uint64_t CurrentThreadId() { return static_cast<uint64_t>(::syscall(SYS_gettid)); }

// ---------------------------------------------------------------- GUIDs
void NewGuid(uint8_t out[16]) {
    size_t got = 0;
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so it is called
    // until all 16 are there. Other errors leave the rest to the fallback.
    while (got < 16) {
        ssize_t r = ::getrandom(out + got, 16 - got, 0);
        if (r < 0) {
            if (errno == EINTR) continue;
            break;
        }
        got += static_cast<size_t>(r);
    }
    if (got < 16) {
        // No entropy source: fall back to a clock- and address-seeded generator.
        uint64_t seed = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
                        reinterpret_cast<uintptr_t>(out);
        for (size_t i = got; i < 16; ++i) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            // The top byte is used because the low bits of such a generator repeat after short
            // periods.
            out[i] = static_cast<uint8_t>(seed >> 56);
        }
    }
    out[6] = static_cast<uint8_t>((out[6] & 0x0F) | 0x40);  // version 4
    out[8] = static_cast<uint8_t>((out[8] & 0x3F) | 0x80);  // variant 10xx
}

// ---------------------------------------------------------------- test seams
namespace test {

void SetFakeNow(uint32_t t) {
    SeamState& s = Seams();
    std::lock_guard<std::mutex> g(s.clockMutex);
    // On the switch from the real clock the fake tick starts at 0; if the fake clock is already
    // running, its tick is left alone.
    if (!s.fake.load()) s.fakeTick = 0;
    s.fakeNow = t;
    s.fake.store(true, std::memory_order_release);
}

void AdvanceFake(uint32_t seconds) {
    SeamState& s = Seams();
    std::lock_guard<std::mutex> g(s.clockMutex);
    s.fakeNow += seconds;
    // Both clocks move together: 5 seconds add 5 to Now() and 5000 to TickCount(). The tick wraps
    // at 32 bits like the real one.
    s.fakeTick += seconds * 1000u;
    s.fake.store(true, std::memory_order_release);
}

void SetFakeTick(uint32_t ms) {
    SeamState& s = Seams();
    std::lock_guard<std::mutex> g(s.clockMutex);
    if (!s.fake.load()) {
        // Start the fake wall clock from the real one.
        s.fake.store(false);
    }
    s.fakeTick = ms;
    if (!s.fake.load()) {
        time_t t = ::time(nullptr);
        s.fakeNow = static_cast<uint32_t>(t);
    }
    s.fake.store(true, std::memory_order_release);
}

void AdvanceFakeTick(uint32_t ms) {
    SeamState& s = Seams();
    std::lock_guard<std::mutex> g(s.clockMutex);
    // When the fake clock is just starting, its wall time is taken from the real clock, so it does
    // not begin at a stale value.
    if (!s.fake.load()) s.fakeNow = static_cast<uint32_t>(::time(nullptr));
    s.fakeTick += ms;
    s.fake.store(true, std::memory_order_release);
}

void UseRealClock() {
    SeamState& s = Seams();
    std::lock_guard<std::mutex> g(s.clockMutex);
    // The fake values stay stored, but Now() and TickCount() stop reading them.
    s.fake.store(false, std::memory_order_release);
}

bool IsFakeClock() { return Seams().fake.load(std::memory_order_acquire); }

int InjectFault(const Fault& f) {
    SeamState& s = Seams();
    std::lock_guard<std::mutex> g(s.mutex);
    // A fault that should never fire is not stored. Real ids start at 1, so 0 is free to mean that
    // nothing was injected.
    if (f.count == 0) return 0;
    int id = s.nextId++;
    s.faults.push_back(FaultEntry{id, f});
    s.anyFault.store(true, std::memory_order_release);
    return id;
}

void RemoveFault(int id) {
    SeamState& s = Seams();
    std::lock_guard<std::mutex> g(s.mutex);
    for (auto it = s.faults.begin(); it != s.faults.end(); ++it) {
        if (it->id == id) {
            s.faults.erase(it);
            break;
        }
    }
    // Recomputed from the list, so the shortcut in MatchFault() comes back once the last fault is
    // gone. An unknown or used-up id changes nothing.
    s.anyFault.store(!s.faults.empty(), std::memory_order_release);
}

uint64_t FaultHits(int id) {
    SeamState& s = Seams();
    std::lock_guard<std::mutex> g(s.mutex);
    for (const FaultEntry& e : s.faults) {
        if (e.id == id) return e.hits;
    }
    return 0;
}

void ClearFaults() {
    SeamState& s = Seams();
    std::lock_guard<std::mutex> g(s.mutex);
    s.faults.clear();
    s.anyFault.store(false, std::memory_order_release);
}

IoStats GetIoStats() {
    // The counters are read one by one, so with I/O running the four values may not belong to the
    // same instant.
    SeamState& s = Seams();
    IoStats st;
    st.bytesRead = s.bytesRead.load();
    st.bytesWritten = s.bytesWritten.load();
    st.reads = s.reads.load();
    st.writes = s.writes.load();
    return st;
}

// Applies to reads that start afterwards; a read that has already loaded the rate finishes with
// the old one.
void SetReadRate(uint64_t bytesPerSecond) { Seams().readRate = bytesPerSecond; }

// Starts afresh: journals and report of an earlier plan are discarded. Files that are already open
// are covered too, because each write checks its path against the plan.
void ArmPowerCut(const PowerCutPlan& plan) {
    PowerState& ps = Power();
    std::lock_guard<std::mutex> g(ps.mutex);
    for (auto& kv : ps.journals) {
        if (kv.second.fd >= 0) ::close(kv.second.fd);
    }
    ps.journals.clear();
    ps.plan = plan;
    ps.report = PowerCutReport{};
    // Set last, so a thread that sees the flag and takes the mutex finds the new plan in place.
    ps.armed.store(true, std::memory_order_release);
}

PowerCutReport PowerCut() {
    PowerState& ps = Power();
    std::lock_guard<std::mutex> g(ps.mutex);
    // If nothing is armed, no cut is made and the last report is returned as it stands.
    if (ps.armed.load()) CutLocked(ps);
    return ps.report;
}

PowerCutReport PowerCutState() {
    PowerState& ps = Power();
    std::lock_guard<std::mutex> g(ps.mutex);
    return ps.report;
}

void DisarmPowerCut() {
    PowerState& ps = Power();
    std::lock_guard<std::mutex> g(ps.mutex);
    // Taking the mutex first means that a journalled write under way has finished. Dropping the
    // journals restores nothing, so writes that were not cut stay in the files. The report
    // survives until the next ArmPowerCut().
    ps.armed.store(false, std::memory_order_release);
    for (auto& kv : ps.journals) {
        if (kv.second.fd >= 0) ::close(kv.second.fd);
    }
    ps.journals.clear();
}

// Each counter is cleared on its own, so reset while no I/O is running if the totals must agree.
void ResetIoStats() {
    SeamState& s = Seams();
    s.bytesRead = 0;
    s.bytesWritten = 0;
    s.reads = 0;
    s.writes = 0;
}

}  // namespace test
}  // namespace plat
