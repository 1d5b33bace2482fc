/*
 * Turns a recording period into a video file: it reads the period out of a playlist text, finds a
 * free file name in a checked folder and feeds stream records to the muxer. A caller goes through
 * prepareFolder, reserveFile, Writer::open, repeated Writer::add, and then finish or abandon.
 * reserveFile leaves an empty file behind as its claim on the name, and the writer removes that
 * file again when it fails. The request copied at open decides which records go in.
 */
#include "Export.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

#include "KelvarFrame.h"

#include "BasicSettings.h"
#include "Mux.h"
#include "StreamData.h"
#include "StreamPacket.h"

namespace Export {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Export", text); }

const char* muxerName(Format f) {
    switch (f) {
        case Format::Mp4: return "mp4";
        case Format::Mkv: return "matroska";
        default: return "avi";
    }
}

}  // namespace

// Both times take 19 characters, so the channel is whatever lies between them. In "2019-03-01
// 08:00:00 -  1  - 2019-03-01 09:00:00" (47 characters) mid(19, 9) gives " -  1  - ", which
// without its dashes and blanks reads as 1. The other fields are filled even when valid is false,
// so valid has to be checked first: a channel of 70000 would leave 4464 in chlNo.
Entry parseEntry(const QString& text) {
    const QString format = "yyyy-MM-dd hh:mm:ss";
    Entry e;
    const QDateTime t1 = QDateTime::fromString(text.left(19), format);
    const QDateTime t2 = QDateTime::fromString(text.right(19), format);
    bool chlOk = false;
    const int chl = text.mid(19, text.size() - 38).remove('-').trimmed().toInt(&chlOk);
    e.valid = t1.isValid() && t2.isValid() && chlOk && chl >= 0 && chl <= 0xFFFF && text.size() > 38;
    e.start = t1.isValid() ? static_cast<uint32_t>(t1.toSecsSinceEpoch()) : 0;
    e.end = t2.isValid() ? static_cast<uint32_t>(t2.toSecsSinceEpoch()) : 0;
    e.chlNo = static_cast<uint16_t>(chl);
    return e;
}

// For messages only: with the invisible marks at both ends the text no longer names the file if it
// is used as a path.
QString shownPath(const QString& path) {
    const QChar mark(0x200E);  // left-to-right mark
    return mark + QDir::toNativeSeparators(path) + mark;
}

QString suffix(Format f) {
    switch (f) {
        case Format::Mp4: return "mp4";
        case Format::Mkv: return "mkv";
        default: return "avi";
    }
}

Format formatOf(int index) { return index >= 0 && index < kFormatCount ? Format(index) : Format::Avi; }

// The times are local, as in parseEntry. Two digits are the least the channel takes, so 1 gives
// "ch01" and 123 gives "ch123".
QString baseName(uint16_t chlNo, uint32_t start, uint32_t end, bool mainStream) {
    const QString format = "yyyyMMdd-hhmmss";
    return QString("ch%1_%2_%3_%4")
        .arg(chlNo, 2, 10, QLatin1Char('0'))
        .arg(mainStream ? "main" : "sub")
        .arg(QDateTime::fromSecsSinceEpoch(start).toString(format), QDateTime::fromSecsSinceEpoch(end).toString(format));
}

bool prepareFolder(const QString& folder, QString* error) {
    if (folder.trimmed().isEmpty()) {
        *error = tr("No folder was chosen for the export.");
        return false;
    }
    const QFileInfo fi(folder);
    // Both paths are made comparable first, so a trailing slash or a ".." in the default folder's
    // path still counts as the default folder.
    if (!fi.exists() && QDir::cleanPath(fi.absoluteFilePath()) == QDir::cleanPath(defaultSavePath())) {
        if (!QDir().mkpath(folder)) {
            *error = tr("The folder %1 could not be created.").arg(shownPath(folder));
            return false;
        }
        return true;
    }
    if (!fi.exists()) {
        *error = tr("The folder %1 does not exist. Choose another folder.").arg(shownPath(folder));
        return false;
    }
    if (!fi.isDir()) {
        *error = tr("%1 is not a folder. Choose another folder.").arg(shownPath(folder));
        return false;
    }
    if (!fi.isWritable()) {
        *error = tr("You have no permission to write into the folder %1. Choose another folder.")
                     .arg(shownPath(folder));
        return false;
    }
    return true;
}

QString reserveFile(const QString& folder, const QString& base, const QString& ext, QString* error) {
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? base + "." + ext : QString("%1 (%2).%3").arg(base).arg(n).arg(ext);
        const QString path = QDir(folder).filePath(name);
        // exists() follows links and is false for a link whose target is gone, so links are asked
        // about separately; the name is taken in that case too.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) continue;
        QFile f(path);
        // NewOnly makes the creation fail if another program took the name after the check above.
        // The file is closed on return and stays, empty, for Writer::open.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return path;
        if (f.error() == QFileDevice::OpenError && QFileInfo::exists(path)) continue;  // taken meanwhile
        *error = tr("The file %1 could not be created: %2").arg(shownPath(path), f.errorString());
        return QString();
    }
    *error = tr("The folder %1 holds too many exports of this period.").arg(shownPath(folder));
    return QString();
}

Writer::Writer() = default;

Writer::~Writer() {
    if (m_open) abandon();
}

// On failure the reserved file is removed and m_open stays false, so add and finish then return
// false without touching the muxer.
bool Writer::open(const QString& path, const Request& request) {
    m_path = path;
    m_request = request;
    m_mux = std::make_unique<zr::Mux>();
    if (!m_mux->Open(QFile::encodeName(path).toStdString(), muxerName(request.format), 0, 0, 0)) {
        m_error = tr("The file %1 could not be written: %2")
                      .arg(shownPath(path), QString::fromStdString(m_mux->Error()));
        m_mux.reset();
        QFile::remove(path);
        return false;
    }
    m_open = true;
    return true;
}

// True means go on, also for a record that was skipped. After a failed write the file is already
// gone and only error() is left to read.
bool Writer::add(const uint8_t* rec, int len) {
    if (!m_open) return false;
    StreamPacket::Packet packet;
    if (!StreamPacket::build(rec, len, true, &packet)) return true;  // not a whole record: passed over
    _stream_frame_head_ head;
    memcpy(&head, rec, sizeof head);
    // A record stamped exactly at the end still belongs to the window; the first later one only
    // sets the flag that lets the reading loop stop.
    if (head.dwTimeSec > m_request.end) {
        m_pastEnd = true;
        return true;
    }
    // By time stamp nothing before the window's start is taken (the file then starts
    // at the first key picture of the window); by frame, the store's lead-in from the
    // key frame before it is kept.
    if (!m_request.fromKeyFrameBefore && head.dwTimeSec < m_request.start) return true;
    zr::InputFrame f;
    if (!zr::ParseInput(reinterpret_cast<const uint8_t*>(packet.record.constData()), uint32_t(packet.record.size()),
                        &packet.info, &f))
        return true;
    if (m_mux->Add(f) != zr::Mux::Result::Failed) return true;
    // The muxer's error text is taken before abandon closes the muxer.
    m_error = tr("The file %1 could not be written: %2")
                  .arg(shownPath(m_path), QString::fromStdString(m_mux->Error()));
    abandon();
    return false;
}

bool Writer::finish() {
    if (!m_open) return false;
    // Cleared before closing, so that neither a second finish nor the destructor works on the file
    // again.
    m_open = false;
    const bool ok = m_mux->Close();
    if (!ok) {
        m_error = m_mux->NoPicture() || m_mux->Error().empty()
                      ? tr("The chosen time holds no picture that can start a video; nothing was saved.")
                      : tr("The file %1 could not be completed: %2")
                            .arg(shownPath(m_path), QString::fromStdString(m_mux->Error()));
        QFile::remove(m_path);
    }
    return ok;
}

// Does not look at m_open: called after a successful finish it would delete the completed file.
// m_mux is kept, so videoFrames still answers afterwards.
void Writer::abandon() {
    if (m_mux) m_mux->Close();
    m_open = false;
    QFile::remove(m_path);
}

uint64_t Writer::videoFrames() const { return m_mux ? m_mux->VideoFrames() : 0; }

}  // namespace Export
