/*
 * Turns milliseconds into words, cutting to tenths without rounding: 1999 gives "1.9 seconds",
 * 1050 "1 second".
 */
#include "netplay/seconds_text.h"

std::string seconds_text(long ms)
{
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 >= 100)
        text += "." + std::to_string(ms % 1000 / 100);
    return text + (text == "1" ? " second" : " seconds");
}
