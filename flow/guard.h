#pragma once
#include <exception>
#include <functional>

// Runs start now and stop when it goes out of scope, so start-up steps are
// undone in reverse order on every way out.  A stop that fails while another
// exception unwinds is swallowed: the first error is the one reported.
class Guard {
public:
    explicit Guard(const std::function<void()>& start, std::function<void()> stop = {})
    {
        if (start)
            start();
        this->stop = std::move(stop);
        unwinding_at_start = std::uncaught_exceptions();
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

    ~Guard() noexcept(false)
    {
        if (!stop)
            return;
        if (std::uncaught_exceptions() > unwinding_at_start) {
            try {
                stop();
            } catch (...) {}
        } else {
            stop();
        }
    }

private:
    std::function<void()> stop;
    int unwinding_at_start = 0;
};
