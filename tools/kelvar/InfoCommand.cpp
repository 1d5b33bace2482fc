// kelvar info DISK [--sector-len N] [--json]: the disk head, the sections by type and
// state, the fill of the logs, the recorded channels, the picture files with their
// picture counts and the face files with their sessions and features. The disk is only read.
#include <cstdio>
#include <memory>

#include "Cli.h"
#include "Kelvar.h"
#include "Platform.h"
#include "check/DiskSummary.h"

namespace kcli {
namespace {

using nlohmann::ordered_json;

// Indexed by the first subscript of DiskSummary::byType, so the order carries the meaning;
// kStatusNames goes with the second. byType[3][2], for example, is shown as picture, closed. The
// strings also go into the JSON output, where a changed word changes what scripts read.
const char* const kFileTypeNames[5] = {"unused", "main record", "sub record", "picture", "face"};
const char* const kStatusNames[4] = {"free", "being written", "closed", "closed, reusable"};

using SpanList = std::vector<std::pair<uint16_t, kcheck::DiskSummary::Span>>;

// Turns each channel's span into one object, in the order of the list; an empty list gives an
// empty array rather than null. Times are text from FormatTime here, unlike the raw numbers Info
// writes for picture and face files.
ordered_json SpansJson(const SpanList& v) {
    ordered_json out = ordered_json::array();
    for (const auto& c : v)
        out.push_back({{"channel", c.first},
                       {"spans", c.second.spans},
                       {"first", plat::FormatTime(c.second.first)},
                       {"last", plat::FormatTime(c.second.last)},
                       {"open", c.second.open}});
    return out;
}

// Text twin of SpansJson, one line per channel. Each line brings its own line break, the "none"
// line too, so the format strings in Info that print this text add none after it.
std::string SpansText(const SpanList& v) {
    if (v.empty()) return "  none\n";
    std::string out;
    for (const auto& c : v) {
        const auto& sp = c.second;
        char buf[256];
        std::snprintf(buf, sizeof(buf), "  channel %-5u %u span(s), %s to %s%s\n", c.first, sp.spans,
                      plat::FormatTime(sp.first).c_str(), plat::FormatTime(sp.last).c_str(), sp.open ? " (still open)" : "");
        out += buf;
    }
    return out;
}

// Gathers everything first, then prints it as JSON or as text. The data comes from two sources
// that can fail separately: the store gives total and free bytes, kcheck::ReadDiskSummary gives
// the rest. haveCapacity and haveSummary record which of them worked, and both outputs leave out
// what is missing.
int Info(const std::string& disk, uint32_t sectorLen, bool json) {
    uint64_t size = 0;
    if (plat::IsDirectory(disk) || !DiskSize(disk, &size)) {
        std::fprintf(stderr, "kelvar: cannot open %s\n", disk.c_str());
        return kExitUsage;
    }
    // Zero from KELVAR_IsHDDFormat means formatted. An unformatted disk skips both sources, prints
    // only its path, size, sector length and the formatted state, and still ends with kExitOk.
    const bool formatted = KELVAR_IsHDDFormat(disk.c_str(), sectorLen, size) == 0;
    uint64_t total = 0, freeBytes = 0;
    bool haveCapacity = false;
    kcheck::DiskSummary sum;
    std::string err;
    bool haveSummary = false;
    if (formatted) {
        // Looking never writes: the disk is attached read-only.
        KELVAR_Initial();
        if (KELVAR_AddHDDReadOnly(0, disk.c_str(), sectorLen, size) == 0)
            haveCapacity = KELVAR_GetHDDCapacity(0, &total, &freeBytes) == 0;
        // Also runs when the attach failed, to pair with KELVAR_Initial. The store is shut down
        // before ReadDiskSummary reads the same disk by its path.
        KELVAR_Quit();
        haveSummary = kcheck::ReadDiskSummary(disk, sectorLen, &sum, &err);
        if (!haveSummary) std::fprintf(stderr, "kelvar: %s\n", err.c_str());
    }
    if (json) {
        // ordered_json keeps keys in the order they are added, so moving a block below moves its
        // keys in the output. These four keys are always present; the others depend on what could
        // be read.
        ordered_json j = {{"path", disk}, {"size_bytes", size}, {"sector_len", sectorLen}, {"formatted", formatted}};
        if (haveCapacity) {
            j["total_bytes"] = total;
            j["free_bytes"] = freeBytes;
        }
        if (haveSummary) {
            j["head"] = {{"version", sum.version},         {"guid", sum.guid},
                         {"capacity", sum.capacity},       {"sections", sum.sections},
                         {"section_len", sum.sectionLen},  {"last_section_len", sum.lastSectionLen}};
            ordered_json sections = ordered_json::array();
            // Pairs with a count of zero are left out, so a missing type and state means there are
            // no such sections.
            for (int t = 0; t < 5; ++t)
                for (int st = 0; st < 4; ++st)
                    if (sum.byType[t][st])
                        sections.push_back({{"type", kFileTypeNames[t]}, {"state", kStatusNames[st]}, {"count", sum.byType[t][st]}});
            j["sections"] = sections;
            ordered_json logs = ordered_json::object();
            // A damaged log stays in the object with valid set to false, while the text output
            // prints "damaged head" in place of its numbers.
            for (const auto& l : sum.logs) logs[l.name] = {{"valid", l.valid}, {"used", l.used}, {"slots", l.slots}};
            j["logs"] = logs;
            j["channels"] = {{"main", SpansJson(sum.mainSpans)}, {"sub", SpansJson(sum.subSpans)}};
            ordered_json pics = ordered_json::array();
            for (const auto& p : sum.pictureFiles) {
                ordered_json o = {{"section", p.section}, {"status", p.status}, {"valid", p.valid}};
                // A file whose head is not valid carries only section, status and valid, so a
                // reader must test valid before using the other keys.
                if (p.valid) {
                    o["pictures"] = p.pictures;
                    o["first"] = p.first;
                    o["last"] = p.last;
                }
                pics.push_back(o);
            }
            j["picture_files"] = pics;
            ordered_json faces = ordered_json::array();
            for (const auto& f : sum.faceFiles) {
                ordered_json o = {{"section", f.section}, {"status", f.status}, {"valid", f.valid}};
                if (f.valid) {
                    o["sessions"] = f.sessions;
                    o["sessions_written"] = f.written;
                    o["current_session"] = f.current;
                    o["features"] = f.features;
                    o["first"] = f.first;
                    o["last"] = f.last;
                    ordered_json list = ordered_json::array();
                    for (const auto& w : f.writtenSessions)
                        list.push_back({{"session", w.number}, {"first", w.first}, {"last", w.last}, {"features", w.features}});
                    o["session_list"] = list;
                }
                faces.push_back(o);
            }
            j["face_files"] = faces;
        }
        std::printf("%s\n", JsonLine(j).c_str());
    } else {
        std::printf("disk:       %s\n", disk.c_str());
        std::printf("size:       %llu bytes\n", static_cast<unsigned long long>(size));
        std::printf("sector len: %u\n", sectorLen);
        std::printf("formatted:  %s\n", formatted ? "yes" : "no");
        if (haveCapacity) {
            // 1073741824 is 2 to the 30th, and writing it as a double keeps the fraction:
            // 1610612736 bytes print as 1.50 GiB.
            std::printf("total:      %llu bytes (%.2f GiB)\n", static_cast<unsigned long long>(total), total / 1073741824.0);
            std::printf("free:       %llu bytes (%.2f GiB)\n", static_cast<unsigned long long>(freeBytes),
                        freeBytes / 1073741824.0);
        }
        if (haveSummary) {
            std::printf("head:       version %u, guid %s, %u file sections of %.2f GiB (last %.2f GiB)\n", sum.version,
                        sum.guid.c_str(), sum.sections, sum.sectionLen / 1073741824.0, sum.lastSectionLen / 1073741824.0);
            std::printf("sections:\n");
            for (int t = 0; t < 5; ++t)
                for (int st = 0; st < 4; ++st)
                    if (sum.byType[t][st])
                        std::printf("  %-12s %-14s %u\n", kFileTypeNames[t], kStatusNames[st], sum.byType[t][st]);
            std::printf("logs:\n");
            for (const auto& l : sum.logs) {
                // 100.0 makes the division run in double: 25 of 1000 slots print as 2.500%. A log
                // with no slots prints 0.000% instead of dividing by zero.
                if (l.valid)
                    std::printf("  %-7s %llu of %llu slots used (%.3f%%)\n", l.name, static_cast<unsigned long long>(l.used),
                                static_cast<unsigned long long>(l.slots), l.slots ? 100.0 * l.used / l.slots : 0.0);
                else
                    std::printf("  %-7s damaged head\n", l.name);
            }
            std::printf("main streams:\n%s", SpansText(sum.mainSpans).c_str());
            std::printf("sub streams:\n%s", SpansText(sum.subSpans).c_str());
            std::printf("picture files:\n%s", sum.pictureFiles.empty() ? "  none\n" : "");
            for (const auto& p : sum.pictureFiles) {
                if (!p.valid) {
                    std::printf("  section %-5u status %u, head unreadable (kelvar check tells more)\n", p.section, p.status);
                    continue;
                }
                // A file with no pictures gets no time range: the three trailing strings become
                // empty. The strings made inside the conditions live until printf returns, so
                // their c_str() pointers stay valid for the call.
                std::printf("  section %-5u status %u, %u picture(s)%s%s%s\n", p.section, p.status, p.pictures,
                            p.pictures ? ", " : "", p.pictures ? plat::FormatTime(p.first).c_str() : "",
                            p.pictures ? (" to " + plat::FormatTime(p.last)).c_str() : "");
            }
            std::printf("face files:\n%s", sum.faceFiles.empty() ? "  none\n" : "");
            for (const auto& f : sum.faceFiles) {
                if (!f.valid) {
                    std::printf("  section %-5u status %u, head unreadable (kelvar check tells more)\n", f.section, f.status);
                    continue;
                }
                // The time range hangs on first being nonzero, not on the number of sessions
                // written.
                std::printf("  section %-5u status %u, %u of %u session(s) written (at session %u), %llu feature(s)%s%s%s\n",
                            f.section, f.status, f.written, f.sessions, f.current, static_cast<unsigned long long>(f.features),
                            f.first ? ", " : "", f.first ? plat::FormatTime(f.first).c_str() : "",
                            f.first ? (" to " + plat::FormatTime(f.last)).c_str() : "");
                for (const auto& w : f.writtenSessions)
                    std::printf("    session %-4u %s to %s, %u feature(s)\n", w.number, plat::FormatTime(w.first).c_str(),
                                plat::FormatTime(w.last).c_str(), w.features);
            }
        }
    }
    // Failure is kept for a formatted disk that could not be read in full. Whatever was read has
    // been printed by then, so a script must look at the exit code as well as the output.
    return formatted && (!haveCapacity || !haveSummary) ? kExitFail : kExitOk;
}

}  // namespace

Command AddInfoCommand(CLI::App& app) {
    struct Args {
        std::string disk;
        uint32_t sectorLen = 512;
        bool json = false;
    };
    // CLI11 keeps references to these fields and fills them while parsing, after this function has
    // returned. The copy of the shared_ptr in the returned lambda keeps them alive until the
    // command runs.
    auto a = std::make_shared<Args>();
    CLI::App* sub = app.add_subcommand("info", "Show the disk head, sections, log fill and recorded channels of DISK");
    AddDiskArgument(sub, &a->disk);
    AddSectorLenOption(sub, &a->sectorLen);
    sub->add_flag("--json", a->json, "Print one JSON object");
    return {sub, [a] { return Info(a->disk, a->sectorLen, a->json); }};
}

}  // namespace kcli
