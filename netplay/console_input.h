#pragma once
// The console's input read straight from its descriptor, so that a wait for
// the operator's answer hears a stop: a read that blocks would sleep through
// a signal taken on another thread, or be restarted after it.
#include <streambuf>

class Console_input : public std::streambuf {
public:
    explicit Console_input(int fd) : fd(fd) {}

protected:
    // Ends the input (as at its end) once a stop is asked.
    int_type underflow() override;

private:
    int fd;
    char buffer[512];
};
