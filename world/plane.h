#pragma once
#include <cstdint>

#include "world/object.h"

enum Plane_state : int32_t {
    PLANE_FLYING = 0,  // flying, or parked at home
    PLANE_CRASHED = 1,
    PLANE_FALLING = 2,
    PLANE_STALLED = 3,
    PLANE_DAMAGED = 4,  // only under the -D rules
    PLANE_DAMAGED_STALLED = 5,
};

enum Outcome : int32_t {
    OUTCOME_NONE = 0,
    OUTCOME_WON = 1,
    OUTCOME_LOST = 2,
};

constexpr int FULL_FUEL = 9000;
constexpr int FULL_AMMO = 200;
constexpr int FULL_BOMBS = 5;
// Fuel after the quit control; anything at or above one more is a live pilot.
constexpr int QUIT_FUEL = -5000;

// Every flying thing.  Object::timer is the fuel, Object::counter the
// countdown of the present state (or the cruise mode while flying).
class Plane : public Object {
public:
    Outcome outcome = OUTCOME_NONE;
    // Read by reset during construction, so it starts out flying.
    Plane_state state = PLANE_FLYING;
    bool jolted = false;
    // Set by the subclasses that count lives; 0 until then.
    int32_t lives = 0;
    int32_t lives_at_start = 0;
    int16_t score = 0;
    int32_t ammo = FULL_AMMO;
    int32_t bombs = FULL_BOMBS;
    bool on_ground = true;
    int32_t outcome_timer = 1;
    int32_t home_x;
    int32_t home_y = 0;
    bool faces_left;
    int32_t jolt_dx = 0;
    int32_t jolt_dy = 0;
    int32_t throttle = 0;
    int32_t turn = 0;
    bool bomb_request = false;
    int32_t bomb_delay = 0;
    bool homing = false;
    bool unlimited_fuel;
    bool unlimited_ammo;
    bool unlimited_bombs;

    Plane(int home_x, int colour, bool faces_left, bool unlimited_fuel, bool unlimited_ammo,
          bool unlimited_bombs);
    Plane(const Plane&) = default;
    Plane& operator=(const Plane&) = default;

    // Flight (world/plane_flight.cpp).
    bool update() override;
    bool on_radar() override;
    void collide(Object* other) override;
    void make_sound() override;

    virtual void reset();
    virtual void respawn();
    virtual void refuel();
    virtual void burn_fuel();

    void rearm();
    void start_stall();
    void start_fall();
    void crash();
    static bool refill_step(int32_t& value, int32_t full);

    // Homing and steering (world/steering.cpp).
    void fly_home();
    void steer_to(int x, int y, Object* target, bool detour, int weave);
    static bool blocked_at(int x, int y, int clearance);
    static bool firing_solution(Object* target, const Plane& trial);

    bool within_home(int reach) const;
    // Fuel lives in the Object timer field.
    int32_t& fuel() { return timer; }
    int32_t fuel() const { return timer; }
    int side() const;  // 0 for team 1, 1 otherwise: picks pictures

protected:
    // The steps of a control word (Piloted_plane::apply_controls).
    bool take_quit_and_home(unsigned word);  // true when the word quits
    void take_flight_bits(unsigned word);    // stick, throttle, fire and bomb
    void apply_steering_bits(unsigned word);
    void fall();
    void destroy_in_collision(Object* other);

    // The steps of update, in order.
    void take_jolt();
    bool flight_step();  // false: a fall or stall began, so the step runs again
    bool check_stall();  // true while the plane stalls this step
    bool others_drift() const;
    bool change_course(bool stalled);  // false: out of speed, a stall began
    void tumble();
    void fire_and_bomb();
    void end_frame();
    void choose_picture();
};

// The plane an object is, or null, without the cost of a dynamic_cast.
inline Plane* as_plane(Object* obj)
{
    return obj->is(TRAIT_PLANE) ? static_cast<Plane*>(obj) : nullptr;
}
inline const Plane* as_plane(const Object* obj)
{
    return obj->is(TRAIT_PLANE) ? static_cast<const Plane*>(obj) : nullptr;
}

// 16 while frame_counter mod 32 is below 16, else 0: lowers turn-around points.
int weave_now();
