#pragma once
#include <sstream>
#include <streambuf>
#include <string>

// Takes what the code under test writes to std::cerr, for a test that
// provokes a message and checks it; a test that fails shows it after all.
class Cerr_capture {
public:
    Cerr_capture();
    ~Cerr_capture();
    Cerr_capture(const Cerr_capture&) = delete;
    Cerr_capture& operator=(const Cerr_capture&) = delete;

    std::string text() const { return caught.str(); }

private:
    std::ostringstream caught;
    std::streambuf* saved;
};
