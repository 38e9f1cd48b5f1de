#pragma once
// Allegro without any display: memory bitmaps, blits, rotation, PCX files.
// Safe to call from every test that needs it; the library starts once.
void start_headless_allegro();

// Pretend a 640x480 screen is open (the screen size and the side colours as
// an 8-bit mode would give them), and restore the old values afterwards.
class Fake_screen {
public:
    Fake_screen(int width = 640, int height = 480);
    ~Fake_screen();

private:
    int saved[9];
};
