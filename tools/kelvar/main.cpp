// kelvar: format a store disk or image file, show what it holds, check it, record into
// it and export recordings.
//
//   kelvar format DISK [--sector-len N] [--capacity BYTES]
//   kelvar info DISK [--sector-len N] [--json]
//   kelvar list DISK [--channel N] [--from T --to T] [--days] [--sub] [--json]
//   kelvar check DISK [--sector-len N] [--deep]
//   kelvar repair DISK [--sector-len N] [--deep]
//   kelvar export DISK --channel N --from T --to T [--sub] -o FILE.{avi,mp4,mkv}
//   kelvar record DISK --channel N=INPUT [--sub N=INPUT] [--input-option KEY=VALUE] [--loop]
//                 [--duration S] [--pre S] [--post S] [--schedule always|HH:MM[:SS]-HH:MM[:SS]] [--event-at S]
//                 [--snapshot-every S]
//   kelvar pictures DISK [--channel N...] [--type T] [--from T --to T] [--json]
//   kelvar picture get|add|remove DISK --channel N --time T ...
//   kelvar faces DISK [--channel N...] [--from T --to T] [--json]
//   kelvar face get DISK --channel N --time T -o FILE | face add DISK --channel N FRAMEFILE...
//
// Looking at a disk (info, list, check, export, pictures, faces, picture get, face get)
// never writes to it.
// Times are "YYYY-MM-DD HH:MM:SS" in local time or seconds since the epoch; picture and
// face times (--time) take microseconds too (Cli.h, ParseTimeUs).
// Exit codes: 0 success, 1 failure (check: problems found), 2 usage or a disk that cannot be read.
#include <cstdio>
#include <vector>

#include "Cli.h"
#include "Grindel.h"

namespace {

// The store traces every call; the tool shows its errors, or everything with --verbose.
void PrintSink(void*, int32_t level, const char*, const char*, int32_t, const char* fn, const char* msg) {
    if (level == GRINDEL_LEVEL_ERROR || kcli::g_verbose)
        std::fprintf(stderr, "kelvar: %s: %s\n", fn ? fn : "", msg ? msg : "");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Format a recording store disk or image file and show what it holds"};
    app.require_subcommand(1);
    app.add_flag("-v,--verbose", kcli::g_verbose, "Show every trace of the store");
    const std::vector<kcli::Command> commands = {
        kcli::AddFormatCommand(app), kcli::AddInfoCommand(app),   kcli::AddListCommand(app),
        kcli::AddExportCommand(app), kcli::AddRecordCommand(app), kcli::AddCheckCommand(app),
        kcli::AddPicturesCommand(app), kcli::AddPictureCommand(app), kcli::AddFacesCommand(app),
        kcli::AddFaceCommand(app),
        kcli::AddRepairCommand(app),
    };
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int rc = app.exit(e);
        return rc == 0 ? kcli::kExitOk : kcli::kExitUsage;
    }
    GRINDEL_SetPrintSink(&PrintSink, nullptr);
    for (const kcli::Command& c : commands)
        if (c.app->parsed()) return c.run();
    return kcli::kExitUsage;
}
