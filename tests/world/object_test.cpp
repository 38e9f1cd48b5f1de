/*
 * Checks the base of the world's objects: fixed-point arithmetic, velocity and motion, pitch
 * slides, the children list, the range metric and the trait bits. A Fixed is a signed whole part
 * plus a fraction in 65536ths that is added to it, so expected values are given as pairs. Thing is
 * a minimal object that can count destructions. Most tests need no world; the range test changes
 * the global edition and restores the options itself, and the trait test runs in a scene.
 */
#include <gtest/gtest.h>

#include <vector>

#include "flow/options.h"
#include "support/option_state.h"
#include "world/bomb.h"
#include "world/computerplane.h"
#include "world/object.h"
#include "world/ox.h"
#include "world/smoke.h"
#include "world/target.h"
#include "world_fixture.h"

namespace {

class Thing : public Object {
public:
    explicit Thing(int* deaths = nullptr) : deaths(deaths) {}
    ~Thing() override
    {
        if (deaths)
            ++*deaths;
    }
    bool update() override { return true; }
    int* deaths;
};

// -1.53125 is -2 + 0.46875, and 0.46875 * 65536 is 0x7800: the fraction counts upward from the
// whole part even below zero.
TEST(Fixed, NegativeValueRoundsWholeDown)
{
    const Fixed v = Fixed::from_raw(static_cast<int32_t>(-1.53125 * 65536));
    EXPECT_EQ(v.whole, -2);
    EXPECT_EQ(v.fraction, 0x7800);
}

TEST(Fixed, SumsCarryIntoTheWholePart)
{
    struct Case {
        Fixed a, b, sum;
    };
    // In the second case 0xD400 + 0xE100 is 0x1B500, so 1 carries over: 2 - 3 + 1 = 0.
    const std::vector<Case> cases = {
        {{0, 0xC000}, {0, 0x8000}, {1, 0x4000}},
        {{2, 0xD400}, {-3, 0xE100}, {0, 0xB500}},
        {{-1, 0x0000}, {0, 0x0001}, {-1, 0x0001}},
        {{32767, 0xFFFF}, {0, 0x0001}, {-32768, 0}},  // wraps in 32 bits
    };
    for (const Case& c : cases) {
        const Fixed s = c.a + c.b;
        EXPECT_EQ(s.whole, c.sum.whole);
        EXPECT_EQ(s.fraction, c.sum.fraction);
    }
}

TEST(Object, SetVelocity)
{
    struct Case {
        int speed, heading;
        Fixed dx, dy;
    };
    // The diagonal values are speed * 181 / 256: 4 * 181 = 724 gives 2 and 212/256, which is
    // 0xD400. For heading 10, -543 / 256 rounds down to -3 and leaves 225/256, or 0xE100. Heading
    // 20 becomes 20 & 15 = 4.
    const std::vector<Case> cases = {
        {4, 2, {2, 0xD400}, {2, 0xD400}}, {3, 10, {-3, 0xE100}, {-3, 0xE100}},
        {0, 5, {0, 0}, {0, 0}},           {1, 4, {0, 0}, {1, 0}},
        {2, 20, {0, 0}, {2, 0}},  // headings wrap by masking
        {-2, 0, {-2, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << "@" << c.heading);
        Thing t;
        t.set_velocity(c.speed, c.heading);
        EXPECT_EQ(t.dx.whole, c.dx.whole);
        EXPECT_EQ(t.dx.fraction, c.dx.fraction);
        EXPECT_EQ(t.dy.whole, c.dy.whole);
        EXPECT_EQ(t.dy.fraction, c.dy.fraction);
    }
}

// The eight directions count counterclockwise from 0 at the right. No whole movement reads as 6,
// the same as straight down. A slight downward drift has whole part -1, so +0.25, -0.25 gives 6 as
// well, not 7.
TEST(Object, MotionDirectionFromWholePartsOnly)
{
    struct Case {
        Fixed dx, dy;
        int direction;
    };
    const std::vector<Case> cases = {
        {{1}, {1}, 1},   {{0}, {1}, 2},
        {{-1}, {1}, 3},  {{1}, {0}, 0},
        {{0}, {0}, 6},   {{-1}, {0}, 4},
        {{1}, {-1}, 7},  {{0}, {-1}, 6},
        {{-1}, {-1}, 5}, {{0, 0x4000}, {-1, 0xC000}, 6},  // +0.25, -0.25
    };
    for (const Case& c : cases) {
        Thing t;
        t.dx = c.dx;
        t.dy = c.dy;
        EXPECT_EQ(t.motion_direction(), c.direction);
    }
}

TEST(Object, MoveAddsVelocity)
{
    Thing t;
    t.x = {10, 0x8000};
    t.y = {5, 0};
    t.dx = {0, 0x8000};
    t.dy = {-3, 0xE100};
    t.move();
    EXPECT_EQ(t.x.whole, 11);
    EXPECT_EQ(t.x.fraction, 0);
    EXPECT_EQ(t.y.whole, 2);
    EXPECT_EQ(t.y.fraction, 0xE100);
}

TEST(Object, SlidesStartOnceWithTheirKindsPitch)
{
    struct Case {
        int kind;
        uint16_t pitch;
        int rate;
    };
    // Kind 30 starts the slide but sets no pitch or rate, so the 77 and 5 put there beforehand
    // stay.
    for (const Case& c : std::vector<Case>{{20, 768, 8}, {40, 4608, -8}, {30, 77, 5}}) {
        Thing t;
        t.slide_pitch = 77;
        t.slide_rate = 5;
        t.start_slide(c.kind);
        EXPECT_TRUE(t.sliding);
        EXPECT_EQ(t.slide_pitch, c.pitch);
        EXPECT_EQ(t.slide_rate, c.rate);
        t.slide_pitch = 1000;
        t.start_slide(20);  // already sliding: nothing changes
        EXPECT_EQ(t.slide_pitch, 1000);
        t.stop_slide();
        EXPECT_FALSE(t.sliding);
    }
}

// The copy is shallow: both lists point to the same child, and clearing one leaves the other
// alone.
TEST(Object, CopyHasItsOwnChildrenList)
{
    Thing parent, child;
    parent.children.push_back(&child);
    Thing copy(parent);
    ASSERT_EQ(copy.children.size(), 1u);
    EXPECT_EQ(copy.children.front(), &child);
    copy.children.clear();
    EXPECT_EQ(parent.children.size(), 1u);
}

TEST(Object, AddObjectBringsChildrenAfterIt)
{
    std::list<Object*> list;
    Thing first, parent, a, b;
    list.push_back(&first);
    parent.children = {&a, &b};
    add_object(list, &parent);
    EXPECT_EQ(list, (std::list<Object*>{&first, &parent, &a, &b}));
    EXPECT_TRUE(parent.children.empty());
}

TEST(Object, DeletingNeverDeletesChildren)
{
    // The count would be 2 if the destructor deleted children. It is declared before child, which
    // still writes to it when the scope ends.
    int deaths = 0;
    Thing child(&deaths);
    auto* parent = new Thing(&deaths);
    parent->children.push_back(&child);
    delete parent;
    EXPECT_EQ(deaths, 1);
}

TEST(RangeMetric, WorkedExamples)
{
    struct Case {
        int edition, x1, y1, x2, y2, result;
    };
    // Near pairs give the squared distance, 2 * 124 * 124 = 30752; far ones give a negative
    // number. Edition 7 first stretches y by half, so 90 becomes 135. The negative rows fit 7/8 of
    // the longer side plus half the shorter: (875 + 40) / 8 = 114 and (945 + 400) / 8 = 168, both
    // rounded down.
    const std::vector<Case> cases = {
        {2, 0, 0, 124, 124, 30752}, {2, 0, 0, 125, 10, -114},           {2, 125, 10, 0, 0, -114},
        {7, 0, 0, 100, 90, -168},   {7, 0, 0, 10, 82, 100 + 123 * 123},  // 82 + 41 = 123 stays near
        {2, 5, 5, 5, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        initial_options().restore();
        edition = c.edition;
        EXPECT_EQ(range_metric(c.x1, c.y1, c.x2, c.y2), c.result);
    }
    initial_options().restore();
}

// The whole-world scans go by these bits instead of the classes: each must
// say what the object really is.
class Traits : public World_scene {};

TEST_F(Traits, EachClassSaysWhatItIs)
{
    // Declared first because bomb and smoke are built from it; locals are destroyed in reverse
    // order, so it outlives them.
    Plane plane(1270, colour_team1, false, false, false, false);
    Computerplane computer(1720, colour_team2, true, false, 1000, 2000, true, true, true);
    Target target(1440, colour_team1, 0);
    Bomb bomb(&plane);
    Ox ox(1376, 80);
    Smoke smoke(&plane);
    Thing thing;
    struct Case {
        const char* name;
        const Object* obj;
        unsigned traits;
    };
    // A computer plane carries both bits, so a scan for TRAIT_PLANE finds it too.
    for (const Case& c :
         {Case{"plane", &plane, TRAIT_PLANE},
          Case{"computer plane", &computer, TRAIT_PLANE | TRAIT_COMPUTER_PLANE},
          Case{"target", &target, TRAIT_TARGET}, Case{"bomb", &bomb, TRAIT_BOMB},
          Case{"ox", &ox, TRAIT_OX}, Case{"smoke", &smoke, 0u}, Case{"other", &thing, 0u}}) {
        EXPECT_EQ(c.obj->traits, c.traits) << c.name;
        EXPECT_EQ(as_plane(c.obj) != nullptr, dynamic_cast<const Plane*>(c.obj) != nullptr)
            << c.name;
    }
}

}  // namespace
