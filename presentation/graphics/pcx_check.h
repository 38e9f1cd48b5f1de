#pragma once
#include <string>

// True when the file is a PCX image the library can read safely: its header
// is sane (the library trusts the sizes it finds there, and crashes or makes
// a bitmap of negative size on absurd ones) and its picture data is all
// there (the library reads a cut-off file without noticing).
bool pcx_file_is_sound(const std::string& path);
