#pragma once
#include <cstdint>
#include <list>

#include "world/fixed.h"
#include "world/object_ref.h"

struct Sprite_entry;
typedef unsigned char Collision_mask;

// 256 * sin(k * 22.5 degrees), rounded; heading h has cosine sine_table[(h + 4) & 15].
extern const int32_t sine_table[16];

// What an object is, for the passes that look at every object of the world
// each frame, where a dynamic_cast per object costs more than the frame's
// own work.  Set once by the constructors of those classes.
enum Object_trait : uint8_t {
    TRAIT_PLANE = 1,
    TRAIT_COMPUTER_PLANE = 2,
    TRAIT_TARGET = 4,
    TRAIT_BOMB = 8,
    TRAIT_OX = 16,
};

class Object {
public:
    std::list<Object*> children;  // spawned, not yet handed to the world; not owned
    Fixed x;
    Fixed y;
    Fixed dx;
    Fixed dy;
    int32_t heading = 0;
    bool flipped = false;
    int32_t speed;
    bool firing = false;
    int32_t counter = 0;
    int32_t timer = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t colour = 0;
    Sprite_entry* sprite;
    const Collision_mask* mask;
    bool sliding;
    uint16_t slide_pitch;
    int32_t slide_rate;
    Object_serial serial;  // lets Object_ref tell a live object from a deleted one
    uint8_t traits = 0;    // Object_trait bits

    bool is(Object_trait trait) const { return (traits & trait) != 0; }

    Object();
    Object(const Object& other);
    Object& operator=(const Object& other);

    virtual ~Object();
    virtual bool update() = 0;
    virtual bool on_radar();
    virtual void collide(Object* other);
    virtual void make_sound();

    void start_slide(int kind);
    void stop_slide();
    void set_velocity(int speed, int heading);
    int motion_direction() const;
    void move();

    // Explosions, craters and points (world/explosion.cpp).
    void explode(int power, int step, bool lead, bool noisy);
    void make_crater();
    void award_opponents(int points);
};

// Owns every live object, in update order.
extern std::list<Object*> world_objects;

void add_object(std::list<Object*>& list, Object* obj);
int range_metric(int x1, int y1, int x2, int y2);

// product / 256 as a fixed value, the way set_velocity turns speed times
// sine into a velocity: the arithmetic shift is the whole part, the low
// 8 bits the top of the fraction.
Fixed fixed_from_product(int32_t product);

// Points for the opponents of whoever hit, when the hitter counts as one.
bool award_opponents_of_hitter(Object* hitter, int points);
