/*
 * Judges whether the bytes of a WAV file are acceptable, answering with an empty string or a
 * phrase that says what is wrong. wav_file_problem reads the file and hands its bytes to
 * wav_problem, which checks the RIFF/WAVE header and then walks the chunks once. What the format
 * chunk says is kept in a Format during the walk, because the data chunk is measured against it
 * and so must come later. The first problem found ends the walk; chunks of other kinds are only
 * checked for length and skipped.
 */
#include "presentation/sound/wav_check.h"

#include <cstring>

#include "presentation/file_bytes.h"

namespace {
constexpr std::size_t MAX_FILE = 16 * 1024 * 1024;
// The highest rate sound files are made at; a rate beyond it is a damaged
// header, and the library's mixer cannot step through such a sample.
constexpr uint32_t MAX_RATE = 192000;

bool tag_at(const std::vector<uint8_t>& b, std::size_t at, const char* tag)
{
    // Reads four bytes with no bounds check: the caller must first make sure that they lie within
    // b.
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

struct Format {
    bool seen = false;
    uint32_t channels = 0;
    uint32_t bits = 0;
};

std::string format_problem(const std::vector<uint8_t>& b, std::size_t at, uint32_t length,
                           Format& format)
{
    if (format.seen)
        return "has two format chunks";
    // The fields read below end at byte 16 of the chunk's body.
    if (length < 16)
        return "has a format chunk too short to describe its samples";
    if (le16_at(b, at) != 1)
        return "is not plain PCM";
    format.channels = le16_at(b, at + 2);
    const uint32_t rate = le32_at(b, at + 4);
    format.bits = le16_at(b, at + 14);
    if (format.channels != 1 && format.channels != 2)
        return "has " + std::to_string(format.channels) + " channels, not 1 or 2";
    if (format.bits != 8 && format.bits != 16)
        return "has " + std::to_string(format.bits) + "-bit samples, not 8 or 16";
    if (rate < 1 || rate > MAX_RATE)
        return "has a sample rate of " + std::to_string(rate) + " Hz";
    format.seen = true;
    return "";
}

std::string data_problem(uint32_t length, const Format& format, bool had_data)
{
    if (!format.seen)
        return "has its samples before their format";
    if (had_data)
        return "has two data chunks";
    // 16-bit stereo gives 2 * 16 / 8 = 4 bytes. The test of format.seen above also keeps this from
    // being 0, which the remainder below would divide by.
    const uint32_t frame = format.channels * format.bits / 8;
    if (length == 0)
        return "holds no samples";
    if (length % frame != 0)
        return "has " + std::to_string(length) + " bytes of samples, not whole frames of " +
               std::to_string(frame);
    return "";
}
}  // namespace

// The chunks are walked as the library walks them, without the pad byte
// after an odd length, so that every chunk it will act on is seen here.
std::string wav_problem(const std::vector<uint8_t>& b)
{
    if (b.size() > MAX_FILE)
        return "is larger than 16 MiB";
    if (b.size() < 12 || !tag_at(b, 0, "RIFF") || !tag_at(b, 8, "WAVE"))
        return "is not a WAV file";
    Format format;
    bool had_data = false;
    std::size_t at = 12;
    // at never passes b.size(), so the unsigned subtraction cannot wrap. One to three bytes left
    // at the end are ignored.
    while (b.size() - at >= 4) {
        if (b.size() - at < 8)
            return "ends inside a chunk header";
        const uint32_t length = le32_at(b, at + 4);
        const std::size_t body = at + 8;
        if (length > b.size() - body)
            return "has a chunk of " + std::to_string(length) + " bytes where " +
                   std::to_string(b.size() - body) + " are left";
        std::string problem;
        if (tag_at(b, at, "fmt "))
            problem = format_problem(b, body, length, format);
        else if (tag_at(b, at, "data")) {
            problem = data_problem(length, format, had_data);
            had_data = true;
        }
        if (!problem.empty())
            return problem;
        // Even an empty chunk moves at on by its 8 header bytes, so the walk ends.
        at = body + length;
    }
    if (!had_data)
        return "holds no samples";
    return "";
}

std::string wav_file_problem(const std::string& path)
{
    std::vector<uint8_t> bytes;
    const std::string problem = read_file_bytes(path, MAX_FILE, bytes);
    return problem.empty() ? wav_problem(bytes) : problem;
}
