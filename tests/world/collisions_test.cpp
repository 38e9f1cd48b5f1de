/*
 * Checks the collision pass: which pairs touch, in what order they react, when the ground counts
 * and what becomes of objects spawned by a contact. Shapes placed by hand write each reaction to
 * contact_log as "who>whom", so a test reads both order and number from one list. Where cases are
 * too many to write out, naive_overlap() and swept_contacts() work out the expected answer in a
 * slow, simple way. The log is shared by the whole file, so SetUp() empties it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "world/bomb.h"
#include "world/collisions.h"
#include "world/frag.h"
#include "world/plane.h"
#include "world/target.h"
#include "world_fixture.h"

namespace {

std::vector<std::string> contact_log;

// A shape placed by hand that writes down every contact it reacts to.
class Shape : public Object {
public:
    Shape(std::string name, int x0, int y0, int w, int h, const Collision_mask* m)
        : name(std::move(name))
    {
        x = Fixed(x0);
        y = Fixed(y0);
        width = w;
        height = h;
        // Only the pointer is kept, so the mask must outlive the shape.
        mask = m;
    }
    bool update() override { return true; }
    void collide(Object* other) override
    {
        const Shape* s = dynamic_cast<const Shape*>(other);
        // A null `other` stands for the ground, and an object of another class is logged as
        // "other".
        contact_log.push_back(name + ">" + (other ? (s ? s->name : "other") : "ground"));
        // The copy has the same place, size and mask, but its own `spawns` stays false, so copies
        // do not make further copies.
        if (spawns)
            add_object(children, new Shape(name + "'", x.whole, y.whole, width, height, mask));
    }
    std::string name;
    bool spawns = false;
};

class Collisions : public World_scene {
protected:
    void SetUp() override
    {
        World_scene::SetUp();
        contact_log.clear();
    }
    // The default size fits full_mask(). A larger shape needs a mask with enough rows and columns
    // of its own.
    Shape* shape(std::string name, int x0, int y0, const Collision_mask* m = full_mask(),
                 int w = 16, int h = 16)
    {
        return add(new Shape(std::move(name), x0, y0, w, h, m));
    }
};

// 16x16 masks: the left half only, the right half only, one corner cell.
const Collision_mask left_half[32] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0,
                                      0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0,
                                      0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
// A row takes two bytes, and the lowest bit of a byte is its leftmost column, so 0, 0xFF fills
// columns 8 to 15.
const Collision_mask right_half[32] = {0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF,
                                       0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF,
                                       0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF};
const Collision_mask empty_mask[32] = {};

TEST_F(Collisions, OnlySharedCellsTouch)
{
    struct Case {
        const char* what;
        const Collision_mask* a;
        const Collision_mask* b;
        // bx is counted from a's x of 100, while by is the height itself.
        int bx, by;
        bool touch;
    };
    // y is the top row and the rows run downwards, so `a` covers heights 85 to 100. In the first
    // case b starts at column 115 and reaches down to height 100, which leaves one shared cell.
    // Moving b to column 116, or its top row to 84, leaves none.
    const std::vector<Case> cases = {
        {"full on full", full_mask(), full_mask(), 15, 115, true},
        {"boxes apart by a column", full_mask(), full_mask(), 16, 100, false},
        {"boxes apart by a row", full_mask(), full_mask(), 0, 84, false},
        {"left halves side by side", left_half, left_half, 8, 100, false},
        {"right half on the next left half", right_half, left_half, 8, 100, true},
        {"left half meets right half across", left_half, right_half, -8, 100, true},
        {"overlapping boxes, disjoint pixels", left_half, right_half, 0, 100, false},
        {"empty mask", empty_mask, full_mask(), 0, 100, false},
        {"no mask at all", nullptr, full_mask(), 0, 100, false},
    };
    for (const Case& c : cases) {
        contact_log.clear();
        // The shapes of the case before are still in the world and would add contacts of their
        // own.
        delete_objects(world_objects);
        shape("a", 100, 100, c.a);
        shape("b", 100 + c.bx, c.by, c.b);
        detect_collisions();
        EXPECT_EQ(!contact_log.empty(), c.touch) << c.what;
    }
}

// Every cell compared one by one, the slow way.
bool naive_overlap(const Object* a, const Object* b)
{
    // r counts rows down from the top and k counts columns from the left; cells outside the box
    // are empty. Each row starts on a new byte, so a mask 4 wide still takes (4 + 7) / 8 = 1 byte
    // a row.
    auto bit = [](const Object* o, int col, int alt) {
        const int r = o->y.whole - alt, k = col - o->x.whole;
        if (r < 0 || r >= o->height || k < 0 || k >= o->width)
            return false;
        const int bytes = (o->width + 7) / 8;
        return ((o->mask[r * bytes + k / 8] >> (k % 8)) & 1) != 0;
    };
    // The range has to hold every cell of both shapes. With offsets up to 17 and sizes up to 16,
    // columns run from -17 to 32 and heights from -32 to 17.
    for (int col = -40; col < 80; ++col)
        for (int alt = -40; alt < 80; ++alt)
            if (bit(a, col, alt) && bit(b, col, alt))
                return true;
    return false;
}

TEST_F(Collisions, RowShiftsMatchCellByCell)
{
    // A sparse diagonal-ish pattern so every offset tells.
    Collision_mask sparse[32];
    for (int i = 0; i < 32; ++i)
        sparse[i] = static_cast<Collision_mask>((i * 37 + 11) & (i % 3 == 0 ? 0x81 : 0x24));
    // Four columns by two rows: the top row has column 1 set, the lower one columns 0 and 2.
    const Collision_mask bird[2] = {0x02, 0x05};
    Shape a("a", 0, 0, 16, 16, sparse);
    Shape b("b", 0, 0, 16, 16, sparse);
    Shape small("s", 0, 0, 4, 2, bird);
    int agreed = 0, touching = 0;
    for (int dx = -17; dx <= 17; ++dx)
        for (int dy = -17; dy <= 17; ++dy) {
            for (Shape* other : {&b, &small}) {
                other->x = Fixed(dx);
                other->y = Fixed(dy);
                // `a` covers columns 0 to 15 and heights -15 to 0. An offset dy of -16 puts the
                // other's top row just beneath it, so the boxes no longer meet.
                const bool boxes =
                    dx < 16 && dx + other->width > 0 && dy > -16 && dy - other->height < 0;
                if (!boxes)
                    continue;
                const bool expected = naive_overlap(&a, other);
                EXPECT_EQ(masks_overlap(&a, other), expected) << dx << "," << dy;
                ++agreed;
                touching += expected;
            }
        }
    // The boxes meet at 31 * 31 = 961 offsets for b and 19 * 17 = 323 for small. These two checks
    // keep the test from passing when the loops compare almost nothing or find no overlap.
    EXPECT_GT(agreed, 500);
    EXPECT_GT(touching, 50);
}

TEST_F(Collisions, TargetsSortFirstAtEqualX)
{
    Shape* s = shape("s", 1440, 100);
    Target* t = add(new Target(1440, colour_team1, 0));
    Shape* s2 = shape("s2", 1440, 100);
    Shape* early = shape("early", 1439, 100);
    std::vector<Object*> v(world_objects.begin(), world_objects.end());
    // A stable sort keeps s before s2, which compare equal. The target passes s although it was
    // added later, and early leads by its smaller x.
    std::stable_sort(v.begin(), v.end(), collision_order);
    EXPECT_EQ(v, (std::vector<Object*>{early, t, s, s2}));
}

TEST_F(Collisions, TheHigherObjectReactsFirst)
{
    shape("low", 100, 100);
    shape("high", 104, 105);
    shape("level", 110, 105);  // same height as high, later in x
    detect_collisions();
    // The pairs come in order of x: low with high, low with level, high with level. Within a pair
    // the one with the greater y reacts first, and at equal height the one earlier in x does.
    EXPECT_EQ(contact_log, (std::vector<std::string>{"high>low", "low>high", "level>low",
                                                     "low>level", "high>level", "level>high"}));
}

TEST_F(Collisions, ContactsWithLaterObjectsComeBeforeTheGround)
{
    // A plane sitting in the ground and a shape on top of it.
    Plane* plane = add(new Plane(1500, 0, false, false, false, false));
    plane->on_ground = false;
    // The top row is only two above the surface at column 1508, so the lower rows of the full mask
    // lie in the ground.
    plane->y = Fixed(ground[1508] + 2);
    plane->mask = full_mask();
    plane->state = PLANE_CRASHED;  // reacts to nothing: only the order of the others counts
    Shape* s = shape("s", 1505, plane->y.whole);
    (void)s;
    detect_collisions();
    // Only a Shape writes to the log, so the single entry is the shape's side of its contact with
    // the plane.
    ASSERT_EQ(contact_log.size(), 1u);
    EXPECT_EQ(contact_log[0], "s>other");
}

TEST_F(Collisions, GroundIsTestedOnlyForLowPlanesAndBombs)
{
    struct Case {
        const char* what;
        int kind;   // 0 plane, 1 bomb, 2 shape
        // With its top at ground + 15, a plane of 16 rows has its lowest row right at the surface;
        // a bomb of 8 rows gets there at + 7. One more row up and neither touches.
        int above;  // top row above the ground under the test column
        bool touches;
    };
    // The masks are full, so any mask row at the surface touches.
    const std::vector<Case> cases = {
        {"plane resting on the ground", 0, 15, true},
        {"plane one row above", 0, 16, false},
        {"bomb resting", 1, 7, true},
        {"bomb one row above", 1, 8, false},
        {"shape under the ground", 2, -5, false},
    };
    for (const Case& c : cases) {
        delete_objects(world_objects);
        reset_ground();
        Object* obj;
        if (c.kind == 0) {
            Plane* p = add(new Plane(1650, 0, false, false, false, false));
            p->state = PLANE_CRASHED;
            obj = p;
        } else if (c.kind == 1) {
            Plane launcher(1650, 0, false, false, false, false);
            obj = add(new Bomb(&launcher));
        } else {
            obj = shape("s", 0, 0);
        }
        // Level ground, so every column's surface is the same.
        obj->x = Fixed(1650);
        obj->y = Fixed(ground[1650] + c.above);
        obj->mask = full_mask();
        if (c.kind == 2) {
            // Other classes meet the ground in their own updates.
            contact_log.clear();
            // The whole pass runs here, and a ground contact would show up as "s>ground" in the
            // log.
            detect_collisions();
            EXPECT_TRUE(contact_log.empty()) << c.what;
        } else {
            EXPECT_EQ(hits_ground(obj), c.touches) << c.what;
        }
    }
}

TEST_F(Collisions, BelowTheGroundTouchesEvenWithAnEmptyMask)
{
    Plane launcher(1500, 0, false, false, false, false);
    Bomb* bomb = add(new Bomb(&launcher));
    bomb->x = Fixed(1500);
    // The top row is below the surface at column 1503, which counts as a touch whatever the mask
    // holds.
    bomb->y = Fixed(ground[1503] - 1);
    bomb->mask = empty_mask;
    EXPECT_TRUE(hits_ground(bomb));
    // Now the top row is level with the surface. The loop flattens all eight columns under the
    // bomb so that none rises above it, which leaves the decision to the empty mask.
    bomb->y = Fixed(ground[1500]);
    for (int k = 0; k < 8; ++k)
        ground[1500 + k] = ground[1500];
    EXPECT_FALSE(hits_ground(bomb));
}

TEST_F(Collisions, BombAtTheFieldsEndDigsOnlyInsideIt)
{
    // With 2999 as the last column, the bomb has all eight of its columns inside the field at
    // 2992, five at 2995 and one at 2999.
    for (int bx : {2992, 2995, 2999}) {
        delete_objects(world_objects);
        // The crater of the round before would otherwise still differ from initial_ground.
        reset_ground();
        Plane launcher(1500, 0, false, false, false, false);
        Bomb* bomb = add(new Bomb(&launcher));
        bomb->x = Fixed(bx);
        bomb->y = Fixed(ground[2999] + 3);
        bomb->mask = full_mask();
        detect_collisions();
        EXPECT_EQ(bomb->timer, -1) << bx;  // it went off
        // Each column must have changed exactly when it lies under the bomb, so digging too far to
        // the left fails as well as digging too little.
        for (int c = 2980; c < FIELD_WIDTH; ++c)
            EXPECT_EQ(ground[c] != initial_ground[c], c >= bx && c < bx + 8)
                << bx << " column " << c;
    }
}

TEST_F(Collisions, SpawnedObjectsJoinTheWorldButNotThisPass)
{
    Shape* a = shape("a", 100, 100);
    shape("b", 104, 100);
    a->spawns = true;
    detect_collisions();
    EXPECT_EQ(contact_log, (std::vector<std::string>{"a>b", "b>a"}));
    // The copy made by `a` lies where it would touch both shapes, yet the log above has no trace
    // of it. It has moved from a's children into the world and waits for the next pass.
    EXPECT_EQ(world_objects.size(), 3u);
    EXPECT_TRUE(a->children.empty());
    contact_log.clear();
    detect_collisions();  // now the spawned copy touches both
    // Three shapes that all touch make three pairs with two entries each. `a` spawns again during
    // this pass, and those new copies are not counted either.
    EXPECT_EQ(contact_log.size(), 6u);
}

TEST_F(Collisions, JoltStartsFromTheFrameParity)
{
    for (int n : {0, 1, 2, 7}) {
        frame_counter = n;
        // Values that no frame starts from, so a jolt left over from before would be noticed. The
        // world is empty, so nothing adds to the start values: 2 and 1 on even frames, -2 and -1
        // on odd ones.
        jolt_x = 99;
        jolt_y = -99;
        detect_collisions();
        EXPECT_EQ(jolt_x, n % 2 ? -2 : 2);
        EXPECT_EQ(jolt_y, n % 2 ? -1 : 1);
    }
}

// What a sweep along x alone finds, pair by pair, in its order: every later
// object starting within a's columns whose box and mask meet a's.
std::vector<std::string> swept_contacts()
{
    std::vector<Object*> v(world_objects.begin(), world_objects.end());
    std::stable_sort(v.begin(), v.end(), collision_order);
    std::vector<std::string> log;
    // The cast is unchecked, so the world may hold nothing but Shapes when this runs.
    auto name = [](const Object* o) { return static_cast<const Shape*>(o)->name; };
    for (std::size_t i = 0; i < v.size(); ++i)
        for (std::size_t j = i + 1; j < v.size() && v[i]->mask; ++j) {
            const Object* a = v[i];
            const Object* b = v[j];
            // The list is sorted by x, so the first object starting past a's last column ends the
            // search: a shape at 100 and 16 wide reaches column 115, and one at 116 stops it.
            if (b->x.whole > a->x.whole + a->width - 1)
                break;
            // So far only the columns were compared, so masks_overlap() also has to turn down
            // pairs that lie at different heights.
            if (!b->mask || !masks_overlap(a, b))
                continue;
            // At equal height `a`, the earlier one in the sorted order, goes first.
            const bool b_higher = b->y.whole > a->y.whole;
            const Object* first = b_higher ? b : a;
            const Object* second = b_higher ? a : b;
            log.push_back(name(first) + ">" + name(second));
            log.push_back(name(second) + ">" + name(first));
        }
    return log;
}

// Columns shared by many at every height, as fragments over targets; some
// tall, some wider than a row test takes, some without a mask.
void add_crowd(
    const std::function<void(std::string, int, int, const Collision_mask*, int, int)>& add)
{
    // Big enough for the largest shape, 64 columns in 8 bytes by 40 rows; smaller shapes read only
    // its beginning. It is static because the shapes still point to it after this function
    // returns.
    static Collision_mask sparse[8 * 40];
    for (int i = 0; i < 8 * 40; ++i)
        sparse[i] = static_cast<Collision_mask>((i * 73 + 5) & 0x5B);
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{8, 8}, {16, 16}, {4, 2}, {64, 40}, {1, 1}, {16, 30}};
    uint32_t state = 12345;
    for (int n = 0; n < 600; ++n) {
        // Unsigned arithmetic wraps by definition, and the fixed start gives the same 600 shapes
        // in every run. The values below come from the higher bits, because the low bits of such a
        // generator repeat quickly.
        state = state * 1103515245u + 12345u;
        const Size size = sizes[(state >> 8) % 6];
        // Six groups of columns 37 apart, each spread over 6 columns: from 200 up to 200 + 185 + 5
        // = 390. The crowding makes many shapes share the same x, which tests the order of equals.
        const int column =
            200 + 37 * static_cast<int>((state >> 12) % 6) + static_cast<int>((state >> 20) % 6);
        const int height = static_cast<int>((state >> 16) % 300) - 20;
        // The top four bits give 0 to 15, and 0, 7 and 14 are divisible by 7, so about 3 shapes in
        // 16 have no mask.
        const Collision_mask* m = (state >> 28) % 7 == 0 ? nullptr
                                  : (state >> 27) % 2    ? sparse
                                                         : full_mask();
        if (size.w * size.h > 256 && m == full_mask())
            m = sparse;  // the full mask is 16x16
        add("s" + std::to_string(n), column, height, m, size.w, size.h);
    }
}

TEST_F(Collisions, ACrowdMeetsInTheOrderOfASweepAlongX)
{
    // Then again with a few far above and below, so heights span a huge range.
    for (bool strays : {false, true}) {
        delete_objects(world_objects);
        contact_log.clear();
        // add_crowd() stands outside the fixture, so it reaches the protected shape() through this
        // lambda.
        add_crowd([this](std::string name, int x0, int y0, const Collision_mask* m, int w, int h) {
            shape(std::move(name), x0, y0, m, w, h);
        });
        if (strays)
            for (int far : {100000, -100000, 2000000000})
                shape("far" + std::to_string(far), 210, far, full_mask(), 16, 16);
        // Worked out before the pass runs, so nothing the pass does to the world can change the
        // reference.
        const std::vector<std::string> expected = swept_contacts();
        detect_collisions();
        EXPECT_GT(expected.size(), 1000u);
        // Stops the test on a different length, which keeps the index below within both lists.
        ASSERT_EQ(contact_log.size(), expected.size()) << strays;
        for (std::size_t k = 0; k < expected.size(); ++k)
            ASSERT_EQ(contact_log[k], expected[k])
                << "contact " << k << (strays ? " with strays" : "");
    }
}

}  // namespace
