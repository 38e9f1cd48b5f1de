// A playback file is outside input: whatever it holds, playback hands out
// only recordable control bits, a control always takes over, and a file too
// short for its header is reported with the game's own text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/cv_excep.h"
#include "flow/history.h"
#include "flow/main_loop.h"

namespace {
std::string scratch_path(const char* what)
{
    return std::string("/tmp/corvane-fuzz-") + std::to_string(getpid()) + "-" + what;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string played = scratch_path("played");
    static const std::string recorded = scratch_path("recorded");
    {
        std::ofstream out(played, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    history_in = std::ifstream();
    history_out = std::ofstream();
    playback_file = played;
    record_file = recorded;
    last_control = 0;
    frame_counter = size > 0 ? data[0] * 251 : 0;  // exercise the stamp wrap too

    try {
        open_history();
    } catch (const cv_excep&) {
        history_in = std::ifstream();
        history_out = std::ofstream();
        std::remove(played.c_str());
        return 0;  // a header too short to read is reported, not played
    }
    start_recording();
    for (size_t frame = 0; frame < size + 8 && !playback_file.empty(); ++frame) {
        const int word = history_filter(0);
        if (word & ~0x3BFF)
            std::abort();
        frame_counter = (frame_counter + 1) & 0x1FFFF;
    }
    if (history_filter(0x20) != 0x20 || !playback_file.empty())
        std::abort();
    close_history();
    history_in = std::ifstream();
    std::remove(recorded.c_str());
    std::remove(played.c_str());
    return 0;
}
