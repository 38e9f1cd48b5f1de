/*
 * Tests whether two masks share a set cell. shapes_overlap cuts the boxes down to their common
 * rectangle, then compares it row by row as 64-bit words through two Row_readers, or cell by cell
 * through mask_bit when it is too wide. Altitude rises upwards while mask rows run downwards, so
 * altitude alt is row y - alt.
 */
#include "world/collision_shape.h"

#include <algorithm>

#include "world/object.h"

namespace {

int row_bytes(const Collision_shape& s) { return (s.width + 7) / 8; }

// Bits first..first+count-1 of each mask row, lowest bit the leftmost
// column; what stays the same from row to row is worked out once.
class Row_reader {
public:
    // For first 6 and count 4 the bits span bytes 0 and 1: bytes is 2, shift 6 and keep 0xF.
    // Shifting by 64 would be undefined, hence the separate case.
    Row_reader(const Collision_shape& s, int first, int count)
        : stride(row_bytes(s)), first_byte(first / 8),
          bytes((first + count - 1) / 8 - first / 8 + 1), shift(first % 8),
          keep(count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1), mask(s.mask)
    {}

    uint64_t bits(int row) const
    {
        const Collision_mask* from = mask + row * stride + first_byte;
        uint64_t bits = 0;
        for (int j = 0; j < bytes; ++j)
            bits |= static_cast<uint64_t>(from[j]) << (8 * j);
        return (bits >> shift) & keep;
    }

private:
    int stride;
    int first_byte;
    int bytes;
    int shift;
    uint64_t keep;
    const Collision_mask* mask;
};

}  // namespace

Collision_shape shape_of(const Object* obj)
{
    return {obj->x.whole, obj->y.whole, obj->width, obj->height, obj->mask};
}

bool mask_bit(const Collision_shape& s, int row, int column)
{
    const Collision_mask byte = s.mask[row * row_bytes(s) + column / 8];
    return (byte >> (column % 8)) & 1;
}

bool shapes_overlap(const Collision_shape& a, const Collision_shape& b)
{
    const int left = std::max(a.x, b.x);
    const int right = std::min(a.x + a.width, b.x + b.width) - 1;
    // The lowest row is y - height + 1: y 20 and height 16 end at 5.
    const int bottom = std::max(a.y - a.height, b.y - b.height) + 1;
    const int top = std::min(a.y, b.y);
    const int count = right - left + 1;
    if (count <= 0 || bottom > top)
        return false;
    // 56 bits plus a shift of up to 7 make 63, which fits the 64-bit word.
    if (count <= 56) {
        // A row of the overlap at a time, each mask's bits shifted into line.
        const Row_reader a_rows(a, left - a.x, count), b_rows(b, left - b.x, count);
        for (int alt = top; alt >= bottom; --alt)
            if (a_rows.bits(a.y - alt) & b_rows.bits(b.y - alt))
                return true;
        return false;
    }
    for (int alt = top; alt >= bottom; --alt)
        for (int col = left; col <= right; ++col)
            if (mask_bit(a, a.y - alt, col - a.x) && mask_bit(b, b.y - alt, col - b.x))
                return true;
    return false;
}
