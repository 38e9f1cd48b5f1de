// The two hooks the transport relies on: a millisecond clock and locks.
#pragma once

#include <cstdint>

using Mutex_handle = void*;
using Mutex_create_hook = void (*)(Mutex_handle* out);
using Mutex_hook = void (*)(Mutex_handle mutex);
// Milliseconds from any origin; differences are taken as unsigned 32-bit.
using Timer_hook = int32_t (*)();

extern Mutex_create_hook mutex_create_hook;
extern Mutex_hook mutex_destroy_hook;
extern Mutex_hook mutex_lock_hook;
extern Mutex_hook mutex_unlock_hook;
extern Timer_hook timer_hook;

// Without a create hook the default lock is installed.
void set_mutex_hooks(Mutex_create_hook create, Mutex_hook destroy, Mutex_hook lock,
                     Mutex_hook unlock);
// None installs default_timer.
void set_timer_hook(Timer_hook timer);

void default_mutex_create(Mutex_handle* out);
void default_mutex_destroy(Mutex_handle mutex);
void default_mutex_lock(Mutex_handle mutex);
void default_mutex_unlock(Mutex_handle mutex);
int32_t default_timer();

// What the rest of the transport calls; they go through the hooks and do
// nothing with a null handle (a lock that could not be made).
void transport_mutex_create(Mutex_handle* out);
void transport_mutex_destroy(Mutex_handle mutex);
void transport_mutex_lock(Mutex_handle mutex);
void transport_mutex_unlock(Mutex_handle mutex);
int32_t transport_clock();

// Forgets the create hook and the clock (shut-down).
void forget_hooks();
