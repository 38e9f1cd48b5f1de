#pragma once

class Plane;

// The local player has lost: the frame shows "THE END".
extern bool show_the_end;
// The player gave up: the decided round ends the whole game.
extern bool quit_requested;

void plane_wins(Plane* plane);
void plane_loses(Plane* plane);
// The side of this colour has no intact target left.
void side_defeated(int colour);
// A player has left a network game, and the caller drops its plane: the
// side keeps its score in its next plane.
void plane_leaves(Plane* plane);
