#pragma once
// Pictures are kept as text grids (world/art/*.txt) and turned into packed
// bytes by the compiler, so the image blocks and the collision masks can
// never disagree with what was drawn.
//
// Grid characters: '.' clear, 'c' value 1, 'm' value 2, 'W' value 3 (white).
// In a team-1 picture 'c' is the side's own colour (cyan).  Lines starting
// with ';' are labels, blank lines are ignored; every other line is one row
// and must be exactly as wide as the picture, or the build stops.

#include <cstddef>

namespace art {

constexpr unsigned char pixel_value(char ch)
{
    switch (ch) {
    case '.': return 0;
    case 'c': return 1;
    case 'm': return 2;
    case 'W': return 3;
    default: throw "unknown pixel character in a picture grid";
    }
}

// N pictures of W x H pixel values.
template <int W, int H, int N>
struct Grids {
    unsigned char px[N][H][W] = {};
};

template <int W, int H, int N>
constexpr Grids<W, H, N> parse(const char* text)
{
    Grids<W, H, N> g;
    int image = 0;
    int row = 0;
    const char* p = text;
    while (*p) {
        const char* start = p;
        while (*p && *p != '\n')
            ++p;
        int len = static_cast<int>(p - start);
        if (*p)
            ++p;
        while (len > 0 &&
               (start[len - 1] == ' ' || start[len - 1] == '\r' || start[len - 1] == '\t'))
            --len;
        if (len == 0 || start[0] == ';')
            continue;
        if (len != W)
            throw "picture row of the wrong width";
        if (image >= N)
            throw "more pictures in the grid file than expected";
        for (int c = 0; c < W; ++c)
            g.px[image][row][c] = pixel_value(start[c]);
        if (++row == H) {
            row = 0;
            ++image;
        }
    }
    if (row != 0 || image != N)
        throw "fewer pictures in the grid file than expected";
    return g;
}

template <int W, int H, int N>
constexpr Grids<W, H, N> swap_sides(const Grids<W, H, N>& in)
{
    Grids<W, H, N> out = in;
    for (auto& image : out.px)
        for (auto& row : image)
            for (auto& v : row)
                v = v == 1 ? 2 : v == 2 ? 1 : v;
    return out;
}

template <int W, int H>
constexpr void mirror_top_bottom(const unsigned char (&in)[H][W], unsigned char (&out)[H][W])
{
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            out[r][c] = in[H - 1 - r][c];
}

template <int W, int H>
constexpr void mirror_left_right(const unsigned char (&in)[H][W], unsigned char (&out)[H][W])
{
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            out[r][c] = in[r][W - 1 - c];
}

constexpr int image_row_bytes(int w) { return (w + 3) / 4; }
constexpr int mask_row_bytes(int w) { return (w + 7) / 8; }

template <std::size_t N>
struct Bytes {
    unsigned char b[N] = {};
    constexpr unsigned char operator[](std::size_t i) const { return b[i]; }
};

// 2 bits a pixel, leftmost pixel in the top bits.
template <int W, int H>
constexpr void pack_image(const unsigned char (&px)[H][W], unsigned char* out)
{
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            out[r * image_row_bytes(W) + c / 4] |=
                static_cast<unsigned char>(px[r][c] << (6 - 2 * (c % 4)));
}

// 1 bit a pixel, leftmost column in the lowest bit.
template <int W, int H>
constexpr void pack_mask(const unsigned char (&px)[H][W], unsigned char* out)
{
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            if (px[r][c])
                out[r * mask_row_bytes(W) + c / 8] |= static_cast<unsigned char>(1 << (c % 8));
}

// Packs every picture of several grid sets one after the other.
template <int W, int H, int... Ns>
constexpr auto pack_images(const Grids<W, H, Ns>&... sets)
{
    constexpr std::size_t each = static_cast<std::size_t>(image_row_bytes(W) * H);
    Bytes<each*(0 + ... + Ns)> out;
    std::size_t at = 0;
    auto one = [&](const auto& set) {
        for (const auto& image : set.px) {
            pack_image<W, H>(image, out.b + at);
            at += each;
        }
    };
    (one(sets), ...);
    return out;
}

template <int W, int H, int... Ns>
constexpr auto pack_masks(const Grids<W, H, Ns>&... sets)
{
    constexpr std::size_t each = static_cast<std::size_t>(mask_row_bytes(W) * H);
    Bytes<each*(0 + ... + Ns)> out;
    std::size_t at = 0;
    auto one = [&](const auto& set) {
        for (const auto& image : set.px) {
            pack_mask<W, H>(image, out.b + at);
            at += each;
        }
    };
    (one(sets), ...);
    return out;
}

}  // namespace art

// Spells out the bytes of a constexpr art::Bytes as an initializer list, so
// the exported arrays keep their plain array types.  ART_BYTES_n(s, i) gives
// s[i] .. s[i + n - 1].
#define ART_BYTES_1(s, i) s[(i)]
#define ART_BYTES_2(s, i) ART_BYTES_1(s, i), ART_BYTES_1(s, (i) + 1)
#define ART_BYTES_4(s, i) ART_BYTES_2(s, i), ART_BYTES_2(s, (i) + 2)
#define ART_BYTES_8(s, i) ART_BYTES_4(s, i), ART_BYTES_4(s, (i) + 4)
#define ART_BYTES_16(s, i) ART_BYTES_8(s, i), ART_BYTES_8(s, (i) + 8)
#define ART_BYTES_32(s, i) ART_BYTES_16(s, i), ART_BYTES_16(s, (i) + 16)
#define ART_BYTES_64(s, i) ART_BYTES_32(s, i), ART_BYTES_32(s, (i) + 32)
#define ART_BYTES_128(s, i) ART_BYTES_64(s, i), ART_BYTES_64(s, (i) + 64)
#define ART_BYTES_256(s, i) ART_BYTES_128(s, i), ART_BYTES_128(s, (i) + 128)
#define ART_BYTES_512(s, i) ART_BYTES_256(s, i), ART_BYTES_256(s, (i) + 256)
#define ART_BYTES_1024(s, i) ART_BYTES_512(s, i), ART_BYTES_512(s, (i) + 512)
#define ART_BYTES_2048(s, i) ART_BYTES_1024(s, i), ART_BYTES_1024(s, (i) + 1024)
#define ART_BYTES_4096(s, i) ART_BYTES_2048(s, i), ART_BYTES_2048(s, (i) + 2048)
