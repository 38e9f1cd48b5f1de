#pragma once
#include <string>

// A time in the words the network notices use: "120 seconds", "0.8
// seconds" (tests wait less than a second).
std::string seconds_text(long ms);
