#include "flow/history.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "base/cv_excep.h"
#include "flow/main_loop.h"
#include "presentation/input/controls.h"
#include "world/ground.h"

int last_control = 0;

namespace {

// Sound and the P key always come from the player's keys.
constexpr int LIVE_BITS = 0x4400;
// What a playback file may set: every control but the live bits and the
// network's departure mark.
constexpr int RECORDABLE_BITS = 0xFFFF & ~LIVE_BITS & ~0x8000;

constexpr int LIVE_MARKER = 0xFFFF;

int stamp_now() { return frame_counter & 0xFFFF; }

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
    if (!record_file.empty()) {
        history_out.open(record_file, std::ios::out | std::ios::binary | std::ios::trunc);
        if (!history_out.is_open())
            throw cv_excep("Unable to open history output file");
        history_out.exceptions(every_failure);
        write_le16(history_out, seed);
        write_le16(history_out, marker);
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
                const int stamp = read_le16(history_in) & 0xFFFF;
                if (stamp == stamp_now()) {
                    rest = read_le16(history_in) & RECORDABLE_BITS;
                } else {
                    unread_le16(history_in, stamp);
                    rest = last_control;
                }
            } catch (const std::ios::failure&) {
                playback_file.clear();
                rest = 0;
            }
        }
    }

    if (!record_file.empty() && rest != last_control) {
        write_le16(history_out, stamp_now());
        write_le16(history_out, rest);
    }
    last_control = rest;
    return rest | live;
}

void close_history()
{
    if (!record_file.empty())
        history_out.close();
    if (!playback_file.empty())
        history_in.close();
}

int read_controls() { return history_filter(read_keys()); }
