// The built-in pictures and the collision shapes made from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presentation/graphics/builtin_images.h"
#include "world/masks.h"
#include "world/object.h"

namespace {

using Pixels = std::vector<std::vector<int>>;  // [row][column]

// Reads pictures of two bits a pixel, the leftmost pixel in the top bits of its byte. In a picture
// 8 wide a row takes 2 bytes, so column 5 sits in byte 1 of its row and is shifted down by 6 - 2 *
// 1 = 4.
Pixels unpack_image(const unsigned char* image, int w, int h)
{
    Pixels px(h, std::vector<int>(w));
    // Each row starts on a new byte, so the width is rounded up: a picture one pixel wide still
    // takes one byte a row.
    const int row_bytes = (w + 3) / 4;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            px[r][c] = (image[r * row_bytes + c / 4] >> (6 - 2 * (c % 4))) & 3;
    return px;
}

// Reads masks of one bit a cell, the leftmost cell in the lowest bit. That is the opposite order
// to the pictures, so the two unpackers cannot share their shift.
Pixels unpack_mask(const Collision_mask* mask, int w, int h)
{
    Pixels px(h, std::vector<int>(w));
    const int row_bytes = (w + 7) / 8;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            px[r][c] = (mask[r * row_bytes + c / 8] >> (c % 8)) & 1;
    return px;
}

// Reduces pixel values to 0 and 1, the form unpack_mask() gives, so that a picture can be compared
// with a mask. The argument is a copy, and the caller's pixels keep their colours.
Pixels drawn(Pixels px)
{
    for (auto& row : px)
        for (auto& v : row)
            v = v != 0;
    return px;
}

// Exchanges values 1 and 2 and leaves 0 and 3 alone. Both cases are decided in one expression; two
// separate replacements would turn the first result back again.
Pixels swapped(Pixels px)
{
    for (auto& row : px)
        for (auto& v : row)
            v = v == 1 ? 2 : v == 2 ? 1 : v;
    return px;
}

// Reverses the order of the rows only; the columns stay where they are, so this is a mirror image
// and not a half turn.
Pixels upside_down(Pixels px) { return Pixels(px.rbegin(), px.rend()); }

// Counts the cells that differ. Both pictures must have the same size, because the bounds come
// from the first one alone.
int differences(const Pixels& a, const Pixels& b)
{
    int n = 0;
    for (size_t r = 0; r < a.size(); ++r)
        for (size_t c = 0; c < a[r].size(); ++c)
            n += a[r][c] != b[r][c];
    return n;
}

int count_drawn(const Pixels& px)
{
    int n = 0;
    for (const auto& row : px)
        for (int v : row)
            n += v != 0;
    return n;
}

struct Shape_case {
    std::string name;
    const Collision_mask* mask;
    const unsigned char* image;
    int w, h;
};

// Pairs each picture with the mask that must match it. Apart from the fragments, the masks have no
// side index, so one mask is held against the pictures of both sides.
std::vector<Shape_case> every_shape()
{
    std::vector<Shape_case> cases;
    auto add = [&](std::string name, const Collision_mask* m, const unsigned char* i, int w,
                   int h) {
        cases.push_back({std::move(name), m, i, w, h});
    };
    for (int side = 0; side < 2; ++side) {
        const std::string s = " side " + std::to_string(side);
        for (int d = 0; d < 8; ++d)
            add("bomb " + std::to_string(d) + s, bomb_masks[d], bomb_images[side][d], 8, 8);
        for (int k = 0; k < 4; ++k)
            add("target " + std::to_string(k) + s, target_masks[k], target_images[side][k], 16, 16);
        // Debris has no mask array of its own here; it is paired with the entry after the four
        // target masks.
        add("debris" + s, target_masks[4], debris_images[side], 16, 16);
        // Fragment pictures come in three sets and their masks in two. Set 0 is left out here, so
        // the masks of side 0 go with picture set 1 and those of side 1 with set 2.
        for (int k = 0; k < 8; ++k)
            add("frag " + std::to_string(k) + s, frag_masks[side][k], frag_images[side + 1][k], 8,
                8);
        // Upright and inverted planes share one picture array, with the inverted ones from index
        // 16 on, but their masks are in two arrays that both start at heading 0.
        for (int h = 0; h < 16; ++h) {
            add("plane " + std::to_string(h) + s, plane_masks[h], plane_images[side][h], 16, 16);
            add("inverted plane " + std::to_string(h) + s, plane_inverted_masks[h],
                plane_images[side][16 + h], 16, 16);
        }
        for (int f = 0; f < 4; ++f)
            add("fly-off " + std::to_string(f) + s, fly_off_masks[f], fly_off_images[side][f], 16,
                16);
        for (int i = 0; i < 2; ++i)
            add("falling " + std::to_string(i) + s, falling_masks[i], falling_images[side][i], 16,
                16);
    }
    for (int i = 0; i < 2; ++i) {
        add("flock " + std::to_string(i), flock_masks[i], flock_images[i], 16, 16);
        add("bird " + std::to_string(i), bird_masks[i], bird_images[i], 4, 2);
        add("ox " + std::to_string(i), ox_masks[i], ox_images[i], 16, 16);
    }
    for (int p = 0; p < 3; ++p)
        add("pixel " + std::to_string(p), pixel_mask, pixel_images[p], 1, 1);
    return cases;
}

TEST(Shapes, EveryMaskIsTheDrawnPixelsOfItsPicture)
{
    for (const auto& c : every_shape()) {
        const Pixels image = unpack_image(c.image, c.w, c.h);
        // Without this check an empty picture and an empty mask would agree and pass.
        EXPECT_GT(count_drawn(image), 0) << c.name << " is empty";
        EXPECT_EQ(drawn(image), unpack_mask(c.mask, c.w, c.h)) << c.name;
    }
}

// Pins the bit order itself, independent of the unpackers above. Row 2 of the bomb starts at byte
// 2 * 2 = 4: 0x51 is 01 01 00 01 and 0x54 is 01 01 01 00. The same row in the mask is 0x7B, read
// from the low bit up.
TEST(Shapes, FixedBytes)
{
    EXPECT_EQ(bomb_images[0][0][4], 0x51);  // row 2: 1 1 0 1 1 1 1 0
    EXPECT_EQ(bomb_images[0][0][5], 0x54);
    EXPECT_EQ(bomb_masks[0][2], 0x7B);
    // 0x30 is 00 11 00 00, so only column 1 is drawn and the mask has bit 1, 0x02. 0xCC is 11 00
    // 11 00, which draws columns 0 and 2 and gives 0x05.
    EXPECT_EQ(bird_images[0][0], 0x30);  // wings down
    EXPECT_EQ(bird_images[0][1], 0xCC);
    EXPECT_EQ(bird_masks[0][0], 0x02);
    EXPECT_EQ(bird_masks[0][1], 0x05);
    // A single pixel lies in the top two bits, so 0xC0, 0x40 and 0x80 are the values 3, 1 and 2.
    // In the mask the same pixel is the lowest bit.
    EXPECT_EQ(pixel_images[0][0], 0xC0);
    EXPECT_EQ(pixel_images[1][0], 0x40);
    EXPECT_EQ(pixel_images[2][0], 0x80);
    EXPECT_EQ(pixel_mask[0], 0x01);
}

TEST(Shapes, TeamTwoSwapsTheSideColours)
{
    struct Pair {
        std::string name;
        const unsigned char* team1;
        const unsigned char* team2;
        int w, h;
    };
    std::vector<Pair> pairs;
    for (int d = 0; d < 8; ++d)
        pairs.push_back({"bomb", bomb_images[0][d], bomb_images[1][d], 8, 8});
    for (int k = 0; k < 4; ++k)
        pairs.push_back({"target", target_images[0][k], target_images[1][k], 16, 16});
    pairs.push_back({"debris", debris_images[0], debris_images[1], 16, 16});
    // Covers the 16 upright headings and the 16 inverted ones that follow them.
    for (int h = 0; h < 32; ++h)
        pairs.push_back(
            {"plane " + std::to_string(h), plane_images[0][h], plane_images[1][h], 16, 16});
    for (int f = 0; f < 4; ++f)
        pairs.push_back({"fly-off", fly_off_images[0][f], fly_off_images[1][f], 16, 16});
    for (int i = 0; i < 2; ++i)
        pairs.push_back({"falling", falling_images[0][i], falling_images[1][i], 16, 16});
    // Kind 4 is kept out of the colour comparison, since its two shapes differ; it is checked on
    // its own further down.
    for (int k = 0; k < 8; ++k)
        if (k != 4)
            pairs.push_back(
                {"frag " + std::to_string(k), frag_images[1][k], frag_images[2][k], 8, 8});
    for (const auto& p : pairs)
        EXPECT_EQ(swapped(unpack_image(p.team1, p.w, p.h)), unpack_image(p.team2, p.w, p.h))
            << p.name;

    // Fragment kind 4 of team 2 has a shape of its own.
    EXPECT_EQ(differences(drawn(unpack_image(frag_images[1][4], 8, 8)),
                          drawn(unpack_image(frag_images[2][4], 8, 8))),
              8);
    // This is why the fragment masks need a side index: the two sides agree for seven kinds and
    // must differ for kind 4.
    for (int k = 0; k < 8; ++k) {
        const bool same =
            unpack_mask(frag_masks[0][k], 8, 8) == unpack_mask(frag_masks[1][k], 8, 8);
        EXPECT_EQ(same, k != 4) << "frag mask " << k;
    }
}

// Equal outlines mean that a mask made for set 1 fits set 0 as well. The second check needs at
// least one pixel of another value, so set 0 cannot be a plain copy.
TEST(Shapes, WhiteFragmentsAreSetOneWithSomePixelsWhite)
{
    for (int k = 0; k < 8; ++k) {
        const Pixels set0 = unpack_image(frag_images[0][k], 8, 8);
        const Pixels set1 = unpack_image(frag_images[1][k], 8, 8);
        EXPECT_EQ(drawn(set0), drawn(set1)) << "kind " << k;
        EXPECT_GT(differences(set0, set1), 0) << "kind " << k;
    }
}

// Mirroring top to bottom turns a climb into a dive, so heading h comes from heading 16 - h: 4
// pairs with 12. For h = 0 the remainder gives 0 again; index 16 would already be the first
// inverted picture.
TEST(Shapes, InvertedPlaneIsTheMirroredOppositeHeading)
{
    for (int side = 0; side < 2; ++side)
        for (int h = 0; h < 16; ++h)
            EXPECT_EQ(unpack_image(plane_images[side][16 + h], 16, 16),
                      upside_down(unpack_image(plane_images[side][(16 - h) % 16], 16, 16)))
                << "heading " << h;
    // Headings 0 and 8 are their own opposites under (16 - h) % 16, so here the masks can be
    // compared at the same index.
    for (int h : {0, 8})
        EXPECT_EQ(unpack_mask(plane_inverted_masks[h], 16, 16),
                  upside_down(unpack_mask(plane_masks[h], 16, 16)));
}

TEST(Shapes, QuarterTurnsAreExact)
{
    // Turning by whole quarters loses nothing, so those headings are exact.
    auto quarter = [](const Pixels& px) {  // counter-clockwise
        // The picture must be square. Column n - 1 moves to row 0, so what pointed right now
        // points up.
        const int n = static_cast<int>(px.size());
        Pixels out(n, std::vector<int>(n));
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                out[n - 1 - c][r] = px[r][c];
        return out;
    };
    Pixels plane = unpack_image(plane_images[0][0], 16, 16);
    Pixels bomb = unpack_image(bomb_images[0][0], 8, 8);
    // The turns add up from one pass to the next. A quarter is 4 of the 16 plane headings but 2 of
    // the 8 bomb directions.
    for (int q = 1; q < 4; ++q) {
        plane = quarter(plane);
        bomb = quarter(bomb);
        EXPECT_EQ(plane, unpack_image(plane_images[0][4 * q], 16, 16)) << "heading " << 4 * q;
        EXPECT_EQ(bomb, unpack_image(bomb_images[0][2 * q], 8, 8)) << "direction " << 2 * q;
    }
}

TEST(Shapes, ParkedPlaneClearsTheGround)
{
    // A parked plane's top row is 13 above the highest ground under it.
    const Pixels upright = unpack_mask(plane_masks[0], 16, 16);
    // An inverted plane stands on its wheels at heading 8, which is the heading 0 picture turned
    // and mirrored, so that is the parked case to check.
    const Pixels inverted = unpack_mask(plane_inverted_masks[8], 16, 16);
    // Rows 0 to 12 are the 13 rows above the ground; anything drawn in rows 13 to 15 could touch
    // it.
    for (int r = 13; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            EXPECT_EQ(upright[r][c], 0) << "row " << r << " column " << c;
            EXPECT_EQ(inverted[r][c], 0) << "row " << r << " column " << c;
        }
}

// A bare Object to place and move by hand: update() does nothing, so position changes come from
// the tests' own calls to move().
class Body : public Object {
public:
    bool update() override { return true; }
};

// Where a plane's own bullet lies relative to the plane when the first
// collision pass after the shot sees them: the bullet starts at the centre
// of the box and moves once, the plane moves once too.
TEST(Shapes, PlaneNeverMeetsItsOwnBullet)
{
    // The whole part of a position after a move depends on whether the fractions carry over. These
    // values sit at and next to the ends and quarters of the range, where a carry starts or stops.
    const uint16_t fractions[] = {0, 1, 0x3FFF, 0x4000, 0x7FFF, 0x8000, 0xBFFF, 0xC000, 0xFFFF};
    int inside = 0;
    for (int heading = 0; heading < 16; ++heading)
        for (int level = 0; level <= 6; ++level)
            for (int speed = 0; speed <= 20; ++speed)
                // 0: flying along the heading, 1: stalled (dropping straight down),
                // 2..17: just turned nose down at the ceiling, still moving at an old heading.
                for (int motion = 0; motion < 18; ++motion) {
                    // Old headings matter only for a plane whose nose points down, which is
                    // heading 12, three quarters counter-clockwise from heading 0. Other headings
                    // need just the first two motions.
                    if (motion >= 2 && heading != 12)
                        break;
                    Body plane;
                    if (motion == 0)
                        plane.set_velocity(speed, heading);
                    else if (motion == 1)
                        plane.dy = Fixed(-speed);
                    else
                        plane.set_velocity(speed, motion - 2);
                    Body bullet;
                    // The bullet is at least 10 faster than the plane and follows the nose, even
                    // when the plane itself is moving another way.
                    bullet.set_velocity(level + speed + 10, heading);
                    for (uint16_t fx : fractions)
                        for (uint16_t fy : fractions) {
                            plane.x = Fixed(100, fx);
                            plane.y = Fixed(100, fy);
                            // The position is the top left corner of the 16x16 box and y grows
                            // upwards, so the centre is 8 to the right and 8 less in y.
                            bullet.x = plane.x + Fixed(8);
                            bullet.y = plane.y - Fixed(8);
                            Body moved = plane;
                            moved.move();
                            bullet.move();
                            // Converts world positions to mask cells. Rows count downwards while y
                            // counts upwards, hence the reversed subtraction: a plane at y 100 and
                            // a bullet at 92 give row 8.
                            const int c = bullet.x.whole - moved.x.whole;
                            const int r = moved.y.whole - bullet.y.whole;
                            // Outside the box there is no mask cell to read, and indexing with
                            // such values would leave the array.
                            if (c < 0 || c > 15 || r < 0 || r > 15)
                                continue;
                            ++inside;
                            // The bullet's path is the same whichever way up the plane is, so one
                            // position is tested against both masks.
                            for (const Collision_mask* mask :
                                 {plane_masks[heading], plane_inverted_masks[heading]})
                                ASSERT_EQ((mask[r * 2 + c / 8] >> (c % 8)) & 1, 0)
                                    << "heading " << heading << " level " << level << " speed "
                                    << speed << " motion " << motion << " cell " << c << "," << r;
                        }
                }
    EXPECT_GT(inside, 0);  // the diagonal headings do start inside the box
}

// A plane's own bomb starts 10 below its belly and both move once before
// the collision pass; the bomb would blow the plane up on touching it.
TEST(Shapes, PlaneNeverMeetsItsOwnBomb)
{
    const uint16_t fractions[] = {0, 0x4000, 0x8000, 0xC000, 0xFFFF};
    int inside = 0;
    for (int heading = 0; heading < 16; ++heading)
        for (bool flipped : {false, true})
            for (int speed = 0; speed <= 20; ++speed)
                for (int motion = 0; motion < 2; ++motion) {  // flying, or stalled
                    Body plane;
                    if (motion == 0)
                        plane.set_velocity(speed, heading);
                    else
                        plane.dy = Fixed(-speed);
                    // The belly is a quarter clockwise of the heading, or counter-clockwise when
                    // inverted. The mask by 15 wraps the result: heading 0 upright gives -4, which
                    // becomes 12, straight down.
                    const int a = (flipped ? heading + 4 : heading - 4) & 15;
                    // Index a + 4 turns the sine into a cosine. The added 4, and the 4 taken off
                    // below, put the centre of the 8x8 bomb on the centre of the 16x16 plane
                    // before the distance of 10 is applied.
                    const int off_x = ((10 * sine_table[(a + 4) & 15]) >> 8) + 4;
                    const int off_y = ((10 * sine_table[a]) >> 8) - 4;
                    const Collision_mask* shape =
                        flipped ? plane_inverted_masks[heading] : plane_masks[heading];
                    for (uint16_t fx : fractions)
                        for (uint16_t fy : fractions) {
                            plane.x = Fixed(100, fx);
                            plane.y = Fixed(100, fy);
                            Body bomb;
                            bomb.x = Fixed(100 + off_x);
                            bomb.y = Fixed(100 + off_y);
                            // Only the whole part of the plane's speed is handed on, so after one
                            // move the plane can be a cell off from the bomb's motion.
                            bomb.dx = Fixed(plane.dx.whole);
                            bomb.dy = Fixed(plane.dy.whole);
                            Body moved = plane;
                            moved.move();
                            bomb.move();
                            // The shape follows the direction of the bomb's motion, which comes
                            // from the speeds set above.
                            const Collision_mask* bomb_shape = bomb_masks[bomb.motion_direction()];
                            for (int r = 0; r < 8; ++r)
                                for (int c = 0; c < 8; ++c) {
                                    if (!((bomb_shape[r] >> c) & 1))
                                        continue;
                                    // Cell r, c of the bomb lies at x + c and y - r in the world;
                                    // taking that from the plane's corner gives the plane's own
                                    // cell.
                                    const int pc = bomb.x.whole + c - moved.x.whole;
                                    const int pr = moved.y.whole - (bomb.y.whole - r);
                                    if (pc < 0 || pc > 15 || pr < 0 || pr > 15)
                                        continue;
                                    ++inside;
                                    ASSERT_EQ((shape[pr * 2 + pc / 8] >> (pc % 8)) & 1, 0)
                                        << "heading " << heading << (flipped ? " inverted" : "")
                                        << " speed " << speed << " motion " << motion
                                        << " plane cell " << pc << "," << pr;
                                }
                        }
                }
    EXPECT_GT(inside, 0);  // the boxes do overlap
}

}  // namespace
