#pragma once
// Before every test the program is put back in the state it starts in:
// options, rules, clock, world, history, keys and sounds.  Fixtures then set
// only what their tests are about.  Installed once for the whole test
// program, so no test depends on which ran before it.

void reset_program_state();
