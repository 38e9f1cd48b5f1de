#pragma once
// Polling, as the wire rules wait: until the answer comes.  A test peer
// must not outlive its test, so it gives up after a long time (exit 4).
#include <functional>
#include <string>

extern long give_up_ms;
void wait_polling(const std::function<bool()>& poll);
[[noreturn]] void give_up(const std::string& why);
