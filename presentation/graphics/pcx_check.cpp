/*
 * Checks a PCX image held in memory or in a file and returns the first reason to refuse it, or an
 * empty string. The total size is tested first, then the header fields, and last the run-length
 * data is walked without being decoded; each stage relies on the one before.
 */
#include "presentation/graphics/pcx_check.h"

#include "presentation/file_bytes.h"

namespace {
// Far beyond any sprite, small enough that a bitmap of it is no burden.
constexpr int MAX_SIDE = 1024;
// A picture of the largest size allowed needs at most 1032 * 3 * 1024 bytes, about 3 MiB, so it
// fits even at two file bytes for each picture byte.
constexpr std::size_t MAX_FILE = 8 * 1024 * 1024;
constexpr std::size_t HEADER = 128;

std::string header_problem(const std::vector<uint8_t>& b)
{
    if (b[0] != 10)
        return "is not a PCX picture";
    if (b[2] != 1)
        return "is not run-length encoded";
    if (b[3] != 8 || (b[65] != 1 && b[65] != 3))
        return "is not 8-bit colour (" + std::to_string(b[3]) + " bits, " + std::to_string(b[65]) +
               " planes)";
    // Both corners are inclusive, so 0 to 319 is 320 wide. The subtraction is done in int, so
    // reversed corners come out below 1 and are refused.
    const int width = static_cast<int>(le16_at(b, 8)) - static_cast<int>(le16_at(b, 4)) + 1;
    const int height = static_cast<int>(le16_at(b, 10)) - static_cast<int>(le16_at(b, 6)) + 1;
    const int line = static_cast<int>(le16_at(b, 66));
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width < 1 || height < 1)
        return "has no pixels (" + size + ")";
    if (width > MAX_SIDE || height > MAX_SIDE)
        return "is " + size + ", larger than " + std::to_string(MAX_SIDE) + " on a side";
    if (line < width || line > width + 8)
        return "has " + std::to_string(line) + " bytes a line for " + std::to_string(width) +
               " pixels";
    return "";
}

// The run-length data must cover every line before the file ends.
bool covers_every_line(const std::vector<uint8_t>& b)
{
    const long needed = static_cast<long>(le16_at(b, 66)) * b[65] *
                        (static_cast<long>(le16_at(b, 10)) - static_cast<long>(le16_at(b, 6)) + 1);
    long have = 0;
    std::size_t at = HEADER;
    while (have < needed) {
        if (at >= b.size())
            return false;
        const uint8_t c = b[at++];
        // Two set top bits mark a run: 0xC5 and the byte after it stand for 5 bytes. A run of
        // length 0 adds nothing but still moves on, so the loop ends.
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
}  // namespace

std::string pcx_problem(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() > MAX_FILE)
        return "is larger than 8 MiB";
    // The header checks index up to byte 67 without looking at the size.
    if (bytes.size() < HEADER)
        return "is too short for a PCX header";
    const std::string problem = header_problem(bytes);
    if (!problem.empty())
        return problem;
    if (!covers_every_line(bytes))
        return "is cut off before its last line";
    return "";
}

std::string pcx_file_problem(const std::string& path)
{
    std::vector<uint8_t> bytes;
    const std::string problem = read_file_bytes(path, MAX_FILE, bytes);
    return problem.empty() ? pcx_problem(bytes) : problem;
}
