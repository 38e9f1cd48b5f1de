// A picture file is outside input: whatever the check lets through, the
// library must read whole, at the size its header gives.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/scratch_file.h"
#include "presentation/graphics/pcx_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started =
        (install_allegro(SYSTEM_NONE, &errno, atexit), set_color_depth(8), true);
    static const std::string path = scratch_path("picture.pcx");
    (void)started;
    const std::vector<uint8_t> bytes(data, data + size);
    if (!pcx_problem(bytes).empty())
        return 0;
    write_scratch(path, data, size);
    PALETTE palette;
    BITMAP* picture = load_bitmap(path.c_str(), palette);
    std::remove(path.c_str());
    if (!picture)
        std::abort();  // passed the check, yet unreadable
    const int width = (data[8] | data[9] << 8) - (data[4] | data[5] << 8) + 1;
    const int height = (data[10] | data[11] << 8) - (data[6] | data[7] << 8) + 1;
    if (picture->w != width || picture->h != height)
        std::abort();
    destroy_bitmap(picture);
    return 0;
}
