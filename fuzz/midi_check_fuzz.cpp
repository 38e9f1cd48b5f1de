// A tune file is outside input: the check must walk any bytes safely, and
// whatever it lets through the library must load.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/scratch_file.h"
#include "presentation/sound/midi_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = (install_allegro(SYSTEM_NONE, &errno, atexit), true);
    static const std::string path = scratch_path("tune.mid");
    (void)started;
    const std::vector<uint8_t> bytes(data, data + size);
    if (!midi_problem(bytes).empty())
        return 0;
    write_scratch(path, data, size);
    MIDI* tune = load_midi(path.c_str());
    std::remove(path.c_str());
    if (!tune || tune->divisions < 1)
        std::abort();
    destroy_midi(tune);
    return 0;
}
