#pragma once
#include <deque>

struct BITMAP;

// A 640x480 8-bit back buffer on the library's headless system, with small
// distinct colour indices; restores the graphics globals afterwards.
class Screen_fixture {
public:
    Screen_fixture(int width = 640, int height = 480);
    ~Screen_fixture();
    Screen_fixture(const Screen_fixture&) = delete;
    Screen_fixture& operator=(const Screen_fixture&) = delete;

    int pixel(int x, int row) const;  // bitmap row, counted downward
    int count_not(int value) const;   // pixels of any other value
    BITMAP* buffer() const { return bitmap; }

    enum { BLACK = 0, TEAM1 = 11, TEAM2 = 12, WHITE = 15, GREEN = 10, NEUTRAL = 7, BROWN = 6 };

private:
    BITMAP* bitmap;
    BITMAP* saved_buffer;
    int saved_width, saved_height;
    int saved_colours[7];
};

#include "support/allegro_headless.h"

// Typed keys for poll_key and flush_keys; a test that waits for more keys
// than it scripted fails instead of hanging.
class Scripted_keys {
public:
    explicit Scripted_keys(std::deque<int> keys = {});
    ~Scripted_keys();
    void add(int key) { keys.push_back(key); }
    std::size_t left() const { return keys.size(); }

private:
    std::deque<int> keys;
    bool (*saved_waiting)();
    int (*saved_take)();
};
