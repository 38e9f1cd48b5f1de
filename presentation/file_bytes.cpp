/*
 * Loads a whole file in one read, taking its size from the end position first, and leaves the
 * output empty on every failure.
 */
#include "presentation/file_bytes.h"

#include <fstream>

std::string read_file_bytes(const std::string& path, std::size_t max_size,
                            std::vector<uint8_t>& bytes)
{
    bytes.clear();
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return "cannot be opened";
    const std::streamoff size = in.tellg();
    if (size < 0)
        return "cannot be read";
    // Checked before the resize, so an oversized file costs no memory; size is not negative here,
    // so the cast keeps its value.
    if (static_cast<unsigned long long>(size) > max_size)
        return "is larger than " + std::to_string(max_size / (1024 * 1024)) + " MiB";
    in.seekg(0);
    bytes.resize(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        bytes.clear();
        return "cannot be read";
    }
    return "";
}
