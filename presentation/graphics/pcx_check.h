#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Whether a PCX image is one the library can read safely: its header is sane
// (the library trusts the sizes it finds there, and crashes or makes a bitmap
// of negative size on absurd ones) and its picture data is all there (the
// library reads a cut-off file without noticing).  Empty when it is,
// otherwise the reason it is refused.
std::string pcx_problem(const std::vector<uint8_t>& bytes);
std::string pcx_file_problem(const std::string& path);

inline bool pcx_file_is_sound(const std::string& path) { return pcx_file_problem(path).empty(); }
