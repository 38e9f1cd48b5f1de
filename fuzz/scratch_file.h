#pragma once
// A file per fuzzing process holding the current input, for loaders that
// read only from files.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

inline std::string scratch_path(const char* what)
{
    return std::string("/tmp/corvane-fuzz-") + std::to_string(getpid()) + "-" + what;
}

inline void write_scratch(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
