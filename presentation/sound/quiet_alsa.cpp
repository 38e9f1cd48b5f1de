#include "presentation/sound/quiet_alsa.h"

#include <dlfcn.h>

namespace {
// The shape of ALSA's error handler; its messages are for its own
// developers, and a game without a sound device just stays silent.
void say_nothing(const char*, int, const char*, int, const char*, ...) {}

typedef void (*Alsa_error_handler)(const char*, int, const char*, int, const char*, ...);
typedef int (*Set_alsa_error_handler)(Alsa_error_handler);
}  // namespace

void quiet_sound_system()
{
    // The library's ALSA driver is a module loaded at run time, so ALSA is
    // reached the same way: a machine without it has nothing to quieten.
    // It stays loaded, as the module that uses it does.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa)
        return;
    auto set_handler =
        reinterpret_cast<Set_alsa_error_handler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set_handler)
        set_handler(say_nothing);
}
