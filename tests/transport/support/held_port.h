// A UDP port for a test, kept bound until the user takes it. Numbers come
// from below the range the system hands out for port 0, so between the hand
// over and the user's own bind no other program is given the same one; the
// bind while held keeps two tests (here or in another run) from picking it.
#pragma once

class Held_port {
public:
    Held_port();
    ~Held_port();
    Held_port(const Held_port&) = delete;
    Held_port& operator=(const Held_port&) = delete;

    int number() const { return number_; }
    // Lets go of the port, right before its user binds it; the number.
    int hand_over();

private:
    int fd_ = -1;
    int number_ = -1;
};

// For a user that binds at once: a free port, already let go of.
int free_udp_port();
