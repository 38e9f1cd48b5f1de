/*
 * Gives the side and drawing colours their distinct starting values.
 */
#include "world/colours.h"

int colour_black = 0;
int colour_team1 = 1;
int colour_team2 = 2;
int colour_white = 3;
int colour_green = 4;
int colour_neutral = 5;
int colour_brown = 6;
