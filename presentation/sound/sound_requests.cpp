#include "presentation/sound/sound_requests.h"

// Nothing sounds until the voice engine exists.
void request_sound(Sound_kind, int, Object*) {}
bool play_one_shot(int, Sound_kind, int) { return false; }
void restart_fragment_tune() {}
void sound_tick() {}
void update_sounds() {}
void stop_all_sounds() {}
