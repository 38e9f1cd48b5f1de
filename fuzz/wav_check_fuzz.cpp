// A sound file is outside input: whatever the check lets through, the
// library must load without reading past what it built.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/scratch_file.h"
#include "presentation/sound/wav_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = (install_allegro(SYSTEM_NONE, &errno, atexit), true);
    static const std::string path = scratch_path("sound.wav");
    (void)started;
    const std::vector<uint8_t> bytes(data, data + size);
    if (!wav_problem(bytes).empty())
        return 0;
    write_scratch(path, data, size);
    SAMPLE* sample = load_sample(path.c_str());
    std::remove(path.c_str());
    if (!sample || sample->len == 0 || sample->freq < 1)
        std::abort();  // passed the check, yet not a sample to play
    destroy_sample(sample);
    return 0;
}
