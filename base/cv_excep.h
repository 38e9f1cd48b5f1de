#pragma once
#include <exception>
#include <memory>
#include <string>

// Every failure the game itself detects; the text is shown to the user as is.
class cv_excep : public std::exception {
public:
    explicit cv_excep(const std::string& reason)
        : reason(std::make_shared<const std::string>(reason))
    {}
    const char* what() const noexcept override { return reason->c_str(); }

private:
    std::shared_ptr<const std::string> reason;  // copies share the text
};
