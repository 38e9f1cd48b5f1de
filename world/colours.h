#pragma once
// Side colours tell friend from foe; presentation sets the values it draws with.
extern int colour_black;
extern int colour_team1;
extern int colour_team2;
extern int colour_white;
extern int colour_green;
extern int colour_neutral;
extern int colour_brown;
