#pragma once
#include <string>

// Shows the text unchanged in the library's message window and returns once
// it is dismissed; on a console it is written to standard output.
void show_message(const std::string& text);
