#pragma once
// Whether a MIDI file is a tune the library can play safely.  The library
// loads any header and track lengths it is given and only reads the events
// while it plays: 0 beat divisions divide by zero, and a track that runs off
// its end without an end-of-track event is played from beyond it.  Empty
// when the tune is usable, otherwise the reason it is refused.

#include <cstdint>
#include <string>
#include <vector>

std::string midi_problem(const std::vector<uint8_t>& bytes);
std::string midi_file_problem(const std::string& path);
