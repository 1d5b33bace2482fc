// Shared parts of the kelvar commands: exit codes, the interrupt flag, opening a disk,
// times and windows given on the command line, progress bars and one-line JSON output.
// Each command lives in a file of its own (FormatCommand.cpp, InfoCommand.cpp, ...) and
// registers itself through one Add...Command function.
#pragma once

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Kelvar.h"

namespace kcli {

constexpr int kExitOk = 0;
constexpr int kExitFail = 1;
constexpr int kExitUsage = 2;

extern bool g_verbose;
extern std::atomic<bool> g_interrupted;

// Ctrl-C (and, with term, SIGTERM) sets g_interrupted instead of ending the program.
void CatchInterrupt(bool term = false);

// Size of a device or image file; false when it cannot be opened.
bool DiskSize(const std::string& path, uint64_t* size);

// "[#####     ]  42%" on stderr, redrawn in place.
void DrawProgress(uint32_t pct);

// A time given on the command line: "YYYY-MM-DD HH:MM:SS" (local) or epoch seconds.
bool ParseTime(const std::string& text, uint32_t* out);
// A picture or face time to the microsecond: "YYYY-MM-DD HH:MM:SS[.ffffff]" (local),
// epoch seconds with an optional fraction ("1704110400.250000"), or raw microseconds
// with the suffix "us" ("1704110400250000us"). The listings print the first form, so a
// listed time can be pasted back.
bool ParseTimeUs(const std::string& text, uint64_t* out);
std::string FormatTimeUs(uint64_t us);  // "YYYY-MM-DD HH:MM:SS.uuuuuu" (local)
extern const char* const kTimeUsHelp;
// ParseTimeUs for a --time option; prints the error.
bool ParseTimeOption(const std::string& text, uint64_t* out);

// Parses --from/--to into a window; prints the error. Missing ends are 0 and UINT32_MAX.
bool ParseWindow(const std::string& from, const std::string& to, uint32_t* start, uint32_t* end);

// Brings the store up with DISK attached read-only. Returns kExitOk or the exit code of
// the failure (already reported). The caller ends with KELVAR_Stop and KELVAR_Quit.
int AttachReadOnly(const std::string& disk, uint32_t sectorLen);

// Brings the store up with DISK attached for writing (the store's threads run). Returns
// kExitOk or the exit code of the failure (already reported); the caller ends with
// KELVAR_Stop and KELVAR_Quit. hint follows the "not formatted" message; streamOpt, when
// given, is registered before the store starts.
int AttachForWriting(const std::string& disk, uint32_t sectorLen, const char* hint = "",
                     KELVAR_STREAM_OPT_CALLBACK streamOpt = nullptr);

// Reads a whole input file; false (err says why) when it cannot be read or is empty.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out, std::string* err);
// Writes data to path; false (err says why) on failure.
bool WriteWholeFile(const std::string& path, const void* data, size_t len, std::string* err);

// JSON on one line as the tool prints it: "key": value, members and items separated by ", ".
std::string JsonLine(const nlohmann::ordered_json& j);

// The DISK argument and the --sector-len option every command takes.
void AddDiskArgument(CLI::App* sub, std::string* disk, const char* help = "Block device or image file");
void AddSectorLenOption(CLI::App* sub, uint32_t* sectorLen);

struct Command {
    CLI::App* app = nullptr;
    std::function<int()> run;  // after parsing, when app was chosen: the exit code
};

Command AddFormatCommand(CLI::App& app);
Command AddInfoCommand(CLI::App& app);
Command AddListCommand(CLI::App& app);
Command AddExportCommand(CLI::App& app);
Command AddRecordCommand(CLI::App& app);
Command AddCheckCommand(CLI::App& app);
Command AddPicturesCommand(CLI::App& app);
Command AddPictureCommand(CLI::App& app);
Command AddFacesCommand(CLI::App& app);
Command AddFaceCommand(CLI::App& app);
Command AddRepairCommand(CLI::App& app);

}  // namespace kcli
