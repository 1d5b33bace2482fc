// Hash of what a sparse image holds, for tests that show a command left a disk unchanged.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Hash of the data extents of a sparse image (holes read as zeros and are skipped).
uint64_t ImageHash(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    const int fd = ::open(path.c_str(), O_RDONLY);
    uint64_t h = 1469598103934665603ull;
    if (fd < 0) return 0;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    off_t pos = 0;
    std::vector<char> buf(1 << 20);
    while (pos < size) {
        const off_t data = ::lseek(fd, pos, SEEK_DATA);
        if (data < 0) break;
        off_t hole = ::lseek(fd, data, SEEK_HOLE);
        if (hole < 0) hole = size;
        f.seekg(data);
        for (off_t left = hole - data; left > 0;) {
            const size_t n = size_t(std::min<off_t>(left, off_t(buf.size())));
            f.read(buf.data(), std::streamsize(n));
            for (size_t i = 0; i < n; ++i) h = (h ^ uint8_t(buf[i])) * 1099511628211ull;
            left -= off_t(n);
        }
        pos = hole;
    }
    ::close(fd);
    return h;
}

}  // namespace
