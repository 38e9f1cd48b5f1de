/*
 * Walks the bytes of a MIDI file from its header to its last declared track and returns the reason
 * for refusing it, or an empty string. midi_file_problem loads the bytes and passes on a read
 * failure; midi_problem checks the header and each track chunk in turn and hands the chunk's body
 * to a Track_reader, which steps through the events. Problems travel up as strings, with empty
 * meaning success, and the first one ends the check. The track summaries are then combined to
 * refuse a tune without notes or length.
 */
#include "presentation/sound/midi_check.h"

#include <cstring>

#include "presentation/file_bytes.h"

namespace {
constexpr std::size_t MAX_FILE = 4 * 1024 * 1024;
constexpr uint32_t MAX_TRACKS = 32;  // what the library's player holds
constexpr uint8_t META = 0xFF;
constexpr uint8_t END_OF_TRACK = 0x2F;
constexpr uint8_t TEMPO = 0x51;

// What one track holds, once it has been read to its end.
struct Track_summary {
    bool notes = false;
    uint64_t ticks = 0;
};

// Reads the events of one track, the bytes from begin up to but not including end. It holds a
// reference to the buffer, which must outlive it. The position never passes end, so end - at
// cannot wrap below zero.
class Track_reader {
public:
    Track_reader(const std::vector<uint8_t>& b, std::size_t begin, std::size_t end)
        : b(b), at(begin), end(end)
    {}

    std::string read(Track_summary& summary)
    {
        // The last channel status, reused when an event starts with a data byte; 0 means none yet,
        // as a real status has its top bit set. In 90 3C 40 00 3E 40 the second event starts at
        // 3E, so 0x90 applies again and the position stays on 3E.
        uint8_t running = 0;
        for (;;) {
            if (at >= end)
                return "has a track that ends without an end-of-track event";
            uint32_t delta = 0;
            if (!number(delta))
                return "has a track that ends inside an event";
            // A delta can reach 0x0FFFFFFF, and seventeen of those would overflow 32 bits, hence
            // the 64-bit sum.
            summary.ticks += delta;
            if (at >= end)
                return "has a track that ends without an end-of-track event";
            uint8_t status = b[at];
            if (status & 0x80)
                ++at;
            else if (running == 0)
                return "has a track whose first event has no status";
            else
                status = running;

            std::string problem;
            if (status < 0xF0) {
                // Only channel events set the running status; counted and meta events leave the
                // earlier one in force.
                running = status;
                problem = channel_event(status, summary);
            } else if (status == 0xF0 || status == 0xF7) {
                problem = skip_counted();
            } else if (status == META) {
                bool ended = false;
                problem = meta_event(ended);
                if (problem.empty() && ended)
                    return "";
            } else {
                problem = "has a track with the status byte " + std::to_string(status) +
                          ", not allowed in a file";
            }
            if (!problem.empty())
                return problem;
        }
    }

private:
    const std::vector<uint8_t>& b;
    std::size_t at;
    std::size_t end;

    // A variable-length number: at most four bytes of seven bits.
    bool number(uint32_t& value)
    {
        // The bytes 81 48 give (1 << 7) | 0x48 = 200. A fourth byte that still has its top bit set
        // makes the number invalid.
        value = 0;
        for (int i = 0; i < 4; ++i) {
            if (at >= end)
                return false;
            const uint8_t c = b[at++];
            value = (value << 7) | (c & 0x7F);
            if (!(c & 0x80))
                return true;
        }
        return false;
    }

    bool skip(uint32_t count)
    {
        // Comparing with the bytes left, instead of adding count to the position first, keeps a
        // huge count from overflowing.
        if (count > end - at)
            return false;
        at += count;
        return true;
    }

    std::string channel_event(uint8_t status, Track_summary& summary)
    {
        const uint8_t kind = status & 0xF0;
        // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
        // events two.
        const uint32_t data = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
        if (data > end - at)
            return "has a track that ends inside an event";
        // A note-on with velocity 0 is a note-off by MIDI convention, so it does not count as a
        // note.
        if (kind == 0x90 && b[at + 1] != 0)
            summary.notes = true;
        at += data;
        return "";
    }

    std::string skip_counted()
    {
        uint32_t length = 0;
        if (!number(length) || !skip(length))
            return "has a track that ends inside an event";
        return "";
    }

    std::string meta_event(bool& ended)
    {
        if (at >= end)
            return "has a track that ends inside an event";
        const uint8_t type = b[at++];
        uint32_t length = 0;
        if (!number(length) || length > end - at)
            return "has a track that ends inside an event";
        // The player reads a tempo's three bytes whatever length it claims.
        if (type == TEMPO && (length != 3 || (b[at] | b[at + 1] | b[at + 2]) == 0))
            return "has a tempo change that is not a tempo";
        at += length;
        ended = type == END_OF_TRACK;
        return "";
    }
};
}  // namespace

std::string midi_problem(const std::vector<uint8_t>& b)
{
    if (b.size() > MAX_FILE)
        return "is larger than 4 MiB";
    // The header chunk takes 14 bytes: a 4-byte name, a 4-byte length and three 16-bit fields. The
    // size test comes first so that the reads below stay inside the buffer.
    if (b.size() < 14 || std::memcmp(b.data(), "MThd", 4) != 0)
        return "is not a MIDI file";
    if (be32_at(b, 4) != 6)
        return "has a header of an unknown size";
    const uint32_t format = be16_at(b, 8);
    const uint32_t tracks = be16_at(b, 10);
    const uint32_t divisions = be16_at(b, 12);
    if (format > 1)
        return "is of MIDI format " + std::to_string(format) + ", not 0 or 1";
    if (tracks < 1 || tracks > MAX_TRACKS)
        return "has " + std::to_string(tracks) + " tracks, not 1 to 32";
    if (divisions == 0)
        return "has 0 beat divisions";
    if (divisions & 0x8000)
        return "is timed in frames, not beats";

    bool notes = false;
    uint64_t longest = 0;
    std::size_t at = 14;
    for (uint32_t t = 0; t < tracks; ++t) {
        // The position starts at 14 and then moves to the end of a track already found to fit, so
        // it never exceeds the size and the subtraction cannot wrap. Bytes after the last declared
        // track are not examined.
        if (b.size() - at < 8 || std::memcmp(b.data() + at, "MTrk", 4) != 0)
            return "has fewer tracks than its header says";
        const uint32_t length = be32_at(b, at + 4);
        const std::size_t begin = at + 8;
        if (length > b.size() - begin)
            return "has a track longer than the file";
        Track_summary summary;
        const std::string problem = Track_reader(b, begin, begin + length).read(summary);
        if (!problem.empty())
            return problem;
        notes = notes || summary.notes;
        // The tune is as long as its longest track; a format 1 file may well have a track that
        // holds only tempo events.
        longest = summary.ticks > longest ? summary.ticks : longest;
        at = begin + length;
    }
    // Played in a loop, a tune without length would restart at once, forever.
    if (!notes || longest == 0)
        return "plays no notes";
    return "";
}

std::string midi_file_problem(const std::string& path)
{
    std::vector<uint8_t> bytes;
    const std::string problem = read_file_bytes(path, MAX_FILE, bytes);
    return problem.empty() ? midi_problem(bytes) : problem;
}
