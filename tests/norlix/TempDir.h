// A fresh temporary working directory for the duration of a test.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

// The current directory belongs to the whole process, so objects of this class must be destroyed
// in the reverse order of their creation.
class TempWorkDir {
public:
    TempWorkDir() {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() / ("norlix-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        m_old = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
    }
    ~TempWorkDir() {
        std::error_code ec;
        // The directory is left before it is deleted. The error_code overloads keep a failure from
        // throwing out of the destructor.
        std::filesystem::current_path(m_old, ec);
        std::filesystem::remove_all(m_dir, ec);
    }
    // A copy would delete the same directory a second time.
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::filesystem::path& Path() const { return m_dir; }

    // Gives an empty string for a missing file, so callers cannot tell missing from empty.
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_old;
};
