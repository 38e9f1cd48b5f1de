#include "presentation/graphics/pcx_check.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
// Far beyond any sprite, small enough that a bitmap of it is no burden.
constexpr int MAX_SIDE = 1024;
constexpr std::streamoff MAX_FILE = 8 * 1024 * 1024;

int word_at(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
}  // namespace

bool pcx_file_is_sound(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 128 || size > MAX_FILE)
        return false;
    in.seekg(0);
    std::vector<uint8_t> b(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(b.data()), size))
        return false;

    const int bits = b[3];
    const int planes = b[65];
    if (b[0] != 10 || b[2] != 1 || bits != 8 || (planes != 1 && planes != 3))
        return false;
    const int width = word_at(b, 8) - word_at(b, 4) + 1;
    const int height = word_at(b, 10) - word_at(b, 6) + 1;
    const int line = word_at(b, 66);
    if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE)
        return false;
    if (line < width || line > width + 8)
        return false;

    // Walk the run-length data: it must cover every line before the file ends.
    const long needed = static_cast<long>(line) * planes * height;
    long have = 0;
    size_t at = 128;
    while (have < needed) {
        if (at >= b.size())
            return false;
        const uint8_t c = b[at++];
        if ((c & 0xC0) == 0xC0) {
            if (at >= b.size())
                return false;
            ++at;
            have += c & 0x3F;
        } else {
            ++have;
        }
    }
    return true;
}
