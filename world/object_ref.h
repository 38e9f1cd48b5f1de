#pragma once
#include <cstdint>

// Every object has a serial number for as long as it lives; a copy gets a
// new one, and assigning one object to another keeps each its own.
class Object_serial {
public:
    Object_serial();
    Object_serial(const Object_serial&);
    Object_serial& operator=(const Object_serial&) { return *this; }
    ~Object_serial();
    uint64_t value() const { return serial; }

private:
    uint64_t serial;
};

bool serial_alive(uint64_t serial);

// A pointer to an object that another object does not own (a puff's plane,
// a pilot's target, a side's score holder).  It reads as null once the
// object has been deleted, so nothing follows it into freed memory.
template <class T>
class Object_ref {
public:
    Object_ref() = default;
    Object_ref(T* obj) : ptr(obj), serial(obj ? obj->serial.value() : 0) {}
    T* get() const { return ptr && serial_alive(serial) ? ptr : nullptr; }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }

private:
    T* ptr = nullptr;
    uint64_t serial = 0;
};
