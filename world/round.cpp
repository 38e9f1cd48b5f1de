/*
 * Builds a round from nothing and decides what carries over to the next one. setup_round deletes
 * the old objects, adds planes, names the score holders, then adds targets and, outside novice
 * mode, animals. end_round turns a winner's lives into points, saves the score, raises the level
 * and calls setup_round again. The objects added here belong to world_objects until delete_objects
 * frees them.
 */
#include "world/round.h"

#include <algorithm>

#include "world/clock.h"
#include "world/computerplane.h"
#include "world/flock.h"
#include "world/ground.h"
#include "world/level.h"
#include "world/outcome.h"
#include "world/ox.h"
#include "world/playerplane.h"
#include "world/remoteplane.h"
#include "world/round_state.h"
#include "world/rules.h"
#include "world/target.h"
#include "world/world_link.h"

namespace {

// The colours are filled once and then kept for later network rounds.
bool player_colours_filled = false;

struct Computer_seat {
    int home_x, zone_left, zone_right;
    bool faces_left;
};
// The three zones meet without gaps: 0 to 1154, 1155 to 2088 and 2089 to 3000.
const Computer_seat computer_seats[3] = {
    {1720, 1155, 2088, true},
    {588, 0, 1154, false},
    {2456, 2089, 3000, true},
};

struct Target_place {
    int x, kind;
    int side;  // 0: the side that changes with the mode, 1: team 1, 2: team 2
};
const Target_place target_places[20] = {
    {191, 1, 0},  {284, 3, 0},  {409, 1, 0},  {539, 1, 0},  {685, 3, 0},
    {807, 0, 0},  {934, 1, 0},  {1210, 2, 1}, {1240, 0, 1}, {1440, 3, 1},
    {1550, 3, 2}, {1750, 0, 2}, {1780, 2, 2}, {2024, 1, 2}, {2159, 1, 2},
    {2279, 3, 2}, {2390, 3, 2}, {2549, 0, 2}, {2678, 0, 2}, {2763, 1, 2},
};

void add(Object* obj) { add_object(world_objects, obj); }

void add_single_player_planes()
{
    const bool novice = game_mode == MODE_NOVICE;
    Playerplane* player =
        new Playerplane(1270, colour_team1, false, false, 5, false, novice, novice);
    player_plane = player;
    add(player);
    if (game_mode != MODE_COMPUTER)
        return;
    for (const Computer_seat& seat : computer_seats)
        add(new Computerplane(seat.home_x, colour_team2, seat.faces_left, false, seat.zone_left,
                              seat.zone_right, true, true, true));
}

void add_network_planes()
{
    if (!player_colours_filled) {
        for (int i = 0; i < 8; ++i)
            player_colour[i] = i % 2 == 0 ? colour_team1 : colour_team2;
        player_colours_filled = true;
    }
    // client_count serves as the last seat number, not a head count: 3 fills seats 0 to 3. The
    // clamp keeps i inside the eight-entry seat arrays.
    const int last_player = std::clamp(client_count, 0, 7);
    for (int i = 0; i <= last_player; ++i) {
        const bool left = start_faces_left[i] != 0;
        if (i == local_player) {
            Playerplane* player =
                new Playerplane(start_x[i], player_colour[i], left, true, 1, false, false, false);
            player_plane = player;
            add(player);
        } else {
            add(new Remoteplane(start_x[i], player_colour[i], left, true, 1, false, false, false,
                                i));
        }
    }
    // Computer planes take the seats left over: with seats 0 to 3 filled and computer_planes at 6,
    // only seats 4 to 7 are added.
    for (int i = last_player + 1, n = 0; i <= 7 && n < computer_planes; ++i, ++n)
        add(new Computerplane(start_x[i], player_colour[i], start_faces_left[i] != 0, true, -1, -1,
                              true, true, true));
}

void name_score_holders()
{
    // The first plane of a team's colour in list order keeps its score, so the planes must be
    // added before this runs. Outside network games, slot 1 stays null.
    score_holder[0] = nullptr;
    score_holder[1] = nullptr;
    const bool network = game_mode == MODE_NETWORK;
    bool found0 = false, found1 = false;
    for (Object* obj : world_objects) {
        Plane* plane = dynamic_cast<Plane*>(obj);
        if (!plane)
            continue;
        if (!found0 && plane->colour == colour_team1) {
            score_holder[0] = plane;
            found0 = true;
        } else if (network && !found1 && plane->colour == colour_team2) {
            score_holder[1] = plane;
            found1 = true;
        }
        if (found0 && (!network || found1))
            break;
    }
}

void add_targets()
{
    const int side_a = game_mode == MODE_NETWORK ? colour_team1 : colour_team2;
    for (const Target_place& t : target_places) {
        const int colour = t.side == 0 ? side_a : t.side == 1 ? colour_team1 : colour_team2;
        add(new Target(t.x, colour, t.kind));
    }
}

void add_animals()
{
    add(new Flock(370, 199, 2));
    add(new Flock(1370, 199, 2));
    add(new Flock(1630, 199, -2));
    add(new Flock(2630, 199, -2));
    add(new Ox(1376, 80));
    add(new Ox(1608, 91));
}

}  // namespace

// Works on a copy, so initial_ground can give the next round the same shape.
void reset_ground() { std::copy(initial_ground.begin(), initial_ground.end(), ground); }

void delete_objects(std::list<Object*>& objects)
{
    for (Object* obj : objects)
        delete obj;
    objects.clear();
}

void setup_round()
{
    level = clamp_level(level);
    reset_ground();
    delete_objects(world_objects);
    player_plane = nullptr;

    if (game_mode == MODE_NETWORK)
        add_network_planes();
    else
        add_single_player_planes();

    name_score_holders();
    add_targets();
    // Comes after name_score_holders, since without a holder the score would stay waiting, and
    // before draw_score, so that the carried score is shown.
    take_carried_score();
    for (int side = 0; side < (game_mode == MODE_NETWORK ? 2 : 1); ++side)
        if (Plane* holder = score_holder[side])
            world_link().draw_score(holder);
    if (game_mode != MODE_NOVICE)
        add_animals();
    set_level_parameters();
    game_state = GAME_PLAYING;
}

void end_round()
{
    Playerplane* player = player_plane;
    if (player && player->outcome == OUTCOME_WON) {
        // The bonus grows with each life: 3 lives add 25, 50 and 75, or 150 in all.
        int bonus = 0;
        while (player->lives > 0) {
            --player->lives;
            bonus += 25;
            player->score = static_cast<int16_t>(player->score + bonus);
            world_link().draw_lives(player);
            world_link().draw_score(player);
            world_link().draw_frame();
            world_link().wait_ticks(5);  // each life shows for a while
        }
        if (level <= 5)
            ++level;
        // setup_round deletes the player's plane, so its score has to be saved first.
        carried_score = player->score;
    } else {
        // Without a win, both the score and the level start over.
        carried_score = 0;
        level = 0;
    }
    show_the_end = false;
    setup_round();
}
