#include "world/object.h"

#include <algorithm>
#include <cstdlib>

#include "world/rules.h"
#include "world/world_link.h"

std::list<Object*> world_objects;

const int32_t sine_table[16] = {0, 98,  181,  237,  256,  237,  181,  98,
                                0, -98, -181, -237, -256, -237, -181, -98};

namespace {
// Sound kinds whose slides start at a fixed pitch and rate.
constexpr int SLIDE_BOMB_FALL = 20;
constexpr int SLIDE_PLANE_FALL = 40;
}  // namespace

Fixed fixed_from_product(int32_t product)
{
    return Fixed(product >> 8, static_cast<uint16_t>((product & 0xFF) << 8));
}

Object::Object()
    : speed(0), sprite(nullptr), mask(nullptr), sliding(false), slide_pitch(0), slide_rate(0)
{}

// The copy keeps the same child pointers in a list of its own.
Object::Object(const Object& other) = default;
Object& Object::operator=(const Object& other) = default;

// Sounds and requests that name this object must not pass to a new one at
// the same address.
Object::~Object() { world_link().forget_sound_source(this); }

bool Object::on_radar() { return false; }
void Object::collide(Object*) {}
void Object::make_sound() {}

void Object::start_slide(int kind)
{
    if (sliding)
        return;
    sliding = true;
    if (kind == SLIDE_BOMB_FALL) {
        slide_pitch = 768;
        slide_rate = 8;
    } else if (kind == SLIDE_PLANE_FALL) {
        slide_pitch = 4608;
        slide_rate = -8;
    }
}

void Object::stop_slide() { sliding = false; }

void Object::set_velocity(int new_speed, int new_heading)
{
    int32_t p = new_speed * sine_table[(new_heading + 4) & 15];
    int32_t q = new_speed * sine_table[new_heading & 15];
    dx = fixed_from_product(p);
    dy = fixed_from_product(q);
}

int Object::motion_direction() const
{
    static const int by_sign[3][3] = {
        // dx > 0, dx = 0, dx < 0
        {1, 2, 3},  // dy > 0
        {0, 6, 4},  // dy = 0
        {7, 6, 5},  // dy < 0
    };
    int row = dy.whole > 0 ? 0 : (dy.whole == 0 ? 1 : 2);
    int col = dx.whole > 0 ? 0 : (dx.whole == 0 ? 1 : 2);
    return by_sign[row][col];
}

void Object::move()
{
    x += dx;
    y += dy;
}

void add_object(std::list<Object*>& list, Object* obj)
{
    list.push_back(obj);
    list.splice(list.end(), obj->children);
}

int range_metric(int x1, int y1, int x2, int y2)
{
    int ex = std::abs(x1 - x2);
    int ey = std::abs(y1 - y2);
    if (special_edition())
        ey += ey >> 1;
    if (ex > 124 || ey > 124) {
        int hi = std::max(ex, ey);
        int lo = std::min(ex, ey);
        return -((7 * hi + 4 * lo) >> 3);
    }
    return ex * ex + ey * ey;
}
