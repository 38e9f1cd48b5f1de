// Turns the first picture of a grid file the way the game turns it on the
// screen (magnified 2x2 and rotated by the library), then shrinks each 2x2
// block back to one pixel, so the stored collision shapes of the turned
// planes and bombs follow what players see.  Whole quarter turns are exact.
//
// build: g++ -std=c++20 tools/turn_art.cpp -o /tmp/turn_art $(pkg-config --cflags --libs allegro)
// usage: /tmp/turn_art SIZE STEPS grid.txt label > grids.txt
// The output is a starting point for touching up by hand.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::cerr << "usage: turn_art SIZE STEPS grid.txt label\n";
        return 2;
    }
    const int n = std::atoi(argv[1]);
    const int steps = std::atoi(argv[2]);
    const std::string label = argv[4];
    std::ifstream in(argv[3]);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line) && static_cast<int>(rows.size()) < n;) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty() || line[0] == ';' || line.rfind("R\"", 0) == 0)
            continue;
        if (static_cast<int>(line.size()) != n) {
            std::cerr << "row of the wrong width: " << line << "\n";
            return 1;
        }
        rows.push_back(line);
    }
    if (static_cast<int>(rows.size()) != n) {
        std::cerr << "not enough rows\n";
        return 1;
    }

    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(8);
    const std::string chars = ".cmW";
    BITMAP* big = create_bitmap(2 * n, 2 * n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            rectfill(big, 2 * c, 2 * r, 2 * c + 1, 2 * r + 1,
                     static_cast<int>(chars.find(rows[r][c])));
    BITMAP* turned = create_bitmap(2 * n, 2 * n);

    for (int k = 0; k < steps; ++k) {
        std::cout << "; " << label << " " << k << "\n";
        std::vector<std::string> out(n, std::string(n, '.'));
        if (k * 4 % steps == 0) {
            // A whole number of quarter turns counter-clockwise.
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n; ++c) {
                    int rr = r, cc = c;
                    for (int q = 0; q < k * 4 / steps; ++q) {
                        const int t = rr;
                        rr = n - 1 - cc;
                        cc = t;
                    }
                    out[rr][cc] = rows[r][c];
                }
        } else {
            clear_bitmap(turned);
            rotate_sprite(turned, big, 0, 0, itofix(-256 * k / steps));
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n; ++c) {
                    int count[4] = {};
                    for (int y = 0; y < 2; ++y)
                        for (int x = 0; x < 2; ++x)
                            ++count[getpixel(turned, 2 * c + x, 2 * r + y) & 3];
                    if (count[1] + count[2] + count[3] >= 2) {
                        int best = 3;
                        for (int v : {1, 2})
                            if (count[v] > count[best])
                                best = v;
                        out[r][c] = chars[best];
                    }
                }
        }
        for (const auto& row : out)
            std::cout << row << "\n";
        std::cout << "\n";
    }
    return 0;
}
