#include "flow/message.h"

#include <allegro.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The library shows its window through the xmessage program; without it, or
// without a display, the text belongs on the console.
bool window_available()
{
    if (!system_driver || !system_driver->message)
        return false;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        if (access((dir + "/xmessage").c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// xmessage warns on standard error about the charsets its fonts lack in a
// UTF-8 locale, at every window.  The library hands it Latin-1 text, which
// the C locale shows as it is; only the window's program is given it.
class C_locale_for_the_window {
public:
    C_locale_for_the_window()
    {
        if (const char* value = std::getenv("LC_ALL"))
            saved = value;
        setenv("LC_ALL", "C", 1);
    }
    ~C_locale_for_the_window()
    {
        if (saved)
            setenv("LC_ALL", saved->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
    C_locale_for_the_window(const C_locale_for_the_window&) = delete;
    C_locale_for_the_window& operator=(const C_locale_for_the_window&) = delete;

private:
    std::optional<std::string> saved;
};

}  // namespace

void show_message(const std::string& text)
{
    if (window_available()) {
        const C_locale_for_the_window locale;
        // Never a format string: every '%' is shown as typed.
        allegro_message("%s", text.c_str());
        return;
    }
    // A line end keeps two messages apart on the console.
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
