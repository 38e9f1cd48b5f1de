#include "flow/history.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/cv_excep.h"
#include "flow/main_loop.h"
#include "presentation/input/controls.h"
#include "world/ground.h"

std::string playback_file;
std::string record_file;
std::ifstream history_in;
std::ofstream history_out;
int last_control = 0;

namespace {

// Sound and the P key always come from the player's keys.
constexpr int LIVE_BITS = 0x4400;
// What a playback file may set: every control but the live bits and the
// network's departure mark.
constexpr int RECORDABLE_BITS = 0xFFFF & ~LIVE_BITS & ~0x8000;

constexpr int LIVE_MARKER = 0xFFFF;

int stamp_now() { return frame_counter & 0xFFFF; }

// The header waits here while an existing file must stay as it was until
// the first frame.
struct Header {
    int seed, marker;
};
std::optional<Header> header_due;

// A stamp read ahead that belongs to a later frame; kept here rather than
// put back, since a pipe cannot give back what it has handed out.
std::optional<int> held_stamp;

// Every record goes to the file at once, so no signal or crash can lose it,
// and a failing write ends the run with the file and the reason.
void write_words(int first, int second)
{
    errno = 0;
    const int saved_errno = [&] {
        try {
            write_le16(history_out, first);
            write_le16(history_out, second);
            history_out.flush();
            return 0;
        } catch (const std::ios::failure&) {
            return errno;
        }
    }();
    if (history_out.good())
        return;
    // The stream is given up: closing it during the unwind must not fail again.
    history_out.exceptions(std::ios::goodbit);
    history_out.close();
    throw cv_excep("Unable to write history output file " + record_file + ": " +
                   (saved_errno ? std::strerror(saved_errno) : "write failed"));
}

// Empties an existing recording file just before its new header; a pipe or
// device has nothing to empty.
void empty_existing_file()
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(record_file, error))
        return;
    std::filesystem::resize_file(record_file, 0, error);
    if (error)
        throw cv_excep("Unable to write history output file " + record_file + ": " + error.message());
}

// Names the same file, whatever the spelling of the path.
bool same_file(const std::string& a, const std::string& b)
{
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error))
        return true;
    return a == b;
}

}  // namespace

int read_le16(std::istream& in)
{
    const int low = in.get();
    const int high = in.get();
    return static_cast<int16_t>((low & 0xFF) | ((high & 0xFF) << 8));
}

void write_le16(std::ostream& out, int value)
{
    out.put(static_cast<char>(value & 0xFF));
    out.put(static_cast<char>((value >> 8) & 0xFF));
}

void unread_le16(std::istream& in, int value)
{
    in.putback(static_cast<char>((value >> 8) & 0xFF));
    in.putback(static_cast<char>(value & 0xFF));
}

void open_history()
{
    const auto every_failure = std::ios::badbit | std::ios::failbit | std::ios::eofbit;

    // Recording onto the file being played would truncate it before it is read.
    if (!playback_file.empty() && !record_file.empty() && same_file(playback_file, record_file))
        throw cv_excep("Unable to record onto the history file being played back");

    int marker = LIVE_MARKER;
    if (!playback_file.empty()) {
        history_in.open(playback_file, std::ios::in | std::ios::binary);
        if (!history_in.is_open())
            throw cv_excep("Unable to open history input file");
        history_in.exceptions(every_failure);
        seed = static_cast<int16_t>(read_le16(history_in));
        marker = read_le16(history_in);
    }
    held_stamp.reset();
    header_due.reset();
    if (!record_file.empty()) {
        // An existing file is opened without emptying it: a run that ends
        // before its first frame leaves it as it was.  Appending keeps every
        // write at the end once start_recording has emptied it.
        std::error_code error;
        const bool existed = std::filesystem::exists(record_file, error);
        history_out.open(record_file, std::ios::out | std::ios::binary | std::ios::app);
        if (!history_out.is_open())
            throw cv_excep("Unable to open history output file");
        history_out.exceptions(every_failure);
        header_due = Header{seed, marker};
        if (!existed)
            start_recording();
    }
    history_in.exceptions(every_failure);
    history_out.exceptions(every_failure);
}

int history_filter(int word)
{
    const int live = word & LIVE_BITS;
    int rest = word & ~LIVE_BITS;

    if (!playback_file.empty()) {
        if (rest != 0) {
            playback_file.clear();  // the player took over
        } else {
            try {
                const int stamp = held_stamp ? *held_stamp : read_le16(history_in) & 0xFFFF;
                held_stamp.reset();
                if (stamp == stamp_now()) {
                    rest = read_le16(history_in) & RECORDABLE_BITS;
                } else {
                    held_stamp = stamp;  // the same record is tried on the next call
                    rest = last_control;
                }
            } catch (const std::ios::failure&) {
                playback_file.clear();
                rest = 0;
            }
        }
    }

    if (!record_file.empty() && rest != last_control)
        write_words(stamp_now(), rest);
    last_control = rest;
    return rest | live;
}

void start_recording()
{
    if (!header_due)
        return;
    const Header header = *header_due;
    header_due.reset();
    empty_existing_file();
    write_words(header.seed, header.marker);
}

void close_history()
{
    if (!record_file.empty())
        history_out.close();
    if (!playback_file.empty())
        history_in.close();
}

int read_controls() { return history_filter(read_keys()); }
