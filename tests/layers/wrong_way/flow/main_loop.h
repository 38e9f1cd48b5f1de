// What the wrong-way includes name.
#pragma once
void main_loop();
