#pragma once
// Whether a WAV file is one the library can load safely.  The library takes
// the chunk lengths it finds on trust: a negative or oversized data length
// makes it build a sample of absurd size, and a length that is not a whole
// number of sample frames makes it read past the sample it built.  Empty
// when the file is sound, otherwise the reason it is refused.

#include <cstdint>
#include <string>
#include <vector>

std::string wav_problem(const std::vector<uint8_t>& bytes);
std::string wav_file_problem(const std::string& path);
