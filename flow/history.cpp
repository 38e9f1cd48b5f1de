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

// The playback file has no record left.  The recorded game went on with the
// word in force to its own end (a held quit, fire or turn), so playback does
// too, until the player touches a control.
bool records_ended = false;

// The frame of the last call, and how many calls on it wrote nothing.  The
// frame that ends a round is not counted, so the next round's first call has
// the same frame number as the last call of the old one.
struct Calls_on_frame {
    int32_t frame;
    int unwritten;
};
std::optional<Calls_on_frame> last_calls;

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
        throw cv_excep("Unable to write history output file " + record_file + ": " +
                       error.message());
}

// The file and the system's reason for a failed open (errno is cleared before it).
std::string open_failure(const char* what, const std::string& file, int error)
{
    return std::string("Unable to open history ") + what + " file " + file + ": " +
           (error ? std::strerror(error) : "open failed");
}

void read_header(int& marker)
{
    try {
        seed = static_cast<int16_t>(read_le16(history_in));
        marker = read_le16(history_in);
    } catch (const std::ios::failure&) {
        if (!history_in.eof())
            throw;
        throw cv_excep("Unable to read history input file " + playback_file +
                       ": too short to be a history file");
    }
}

// The recorded word of this call; the word in force while the next record
// is for a later frame, and once the file has none left.
int played_word()
{
    if (records_ended)
        return last_control;
    try {
        const int stamp = held_stamp ? *held_stamp : read_le16(history_in) & 0xFFFF;
        held_stamp.reset();
        if (stamp == stamp_now())
            return read_le16(history_in) & RECORDABLE_BITS;
        held_stamp = stamp;  // the same record is tried on the next call
    } catch (const std::ios::failure&) {
        records_ended = true;
    }
    return last_control;
}

// Writes a change.  Playback reads a record on the first call whose frame
// matches, so every earlier call on this frame that wrote nothing (the old
// round's last, where a round ends) first gets its word, unchanged.
void record(int word)
{
    const bool same_frame = last_calls && last_calls->frame == frame_counter;
    const int unwritten = same_frame ? last_calls->unwritten : 0;
    if (word == last_control) {
        last_calls = Calls_on_frame{frame_counter, unwritten + 1};
        return;
    }
    for (int i = 0; i < unwritten; ++i)
        write_words(stamp_now(), last_control);
    write_words(stamp_now(), word);
    last_calls = Calls_on_frame{frame_counter, 0};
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
        errno = 0;
        history_in.open(playback_file, std::ios::in | std::ios::binary);
        if (!history_in.is_open())
            throw cv_excep(open_failure("input", playback_file, errno));
        history_in.exceptions(every_failure);
        read_header(marker);
    }
    held_stamp.reset();
    records_ended = false;
    last_calls.reset();
    header_due.reset();
    if (!record_file.empty()) {
        // An existing file is opened without emptying it: a run that ends
        // before its first frame leaves it as it was.  Appending keeps every
        // write at the end once start_recording has emptied it.
        std::error_code error;
        const bool existed = std::filesystem::exists(record_file, error);
        errno = 0;
        history_out.open(record_file, std::ios::out | std::ios::binary | std::ios::app);
        if (!history_out.is_open())
            throw cv_excep(open_failure("output", record_file, errno));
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
        if (rest != 0)
            playback_file.clear();  // the player took over
        else
            rest = played_word();
    }

    if (!record_file.empty())
        record(rest);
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
