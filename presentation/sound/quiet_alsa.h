#pragma once

// Keeps the sound system's own complaints (a machine without a sound card
// gets a screenful of them while the drivers are tried) off standard error.
// Call before the sound drivers are installed; harmless where there is no
// such system.
void quiet_sound_system();
