/*
 * Builds, finds and frees the game's sprites. make_sprites asks load_sprite for each base picture,
 * which comes from a file if that is sound and from the built-in art otherwise, and turns some of
 * them into further headings with make_copy. Both end in store, which enters the sprite in a table
 * by name and in an index by number. find_sprite reads only the index, and free_sprites empties
 * both.
 */
#include "presentation/graphics/sprites.h"

#include <allegro.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "presentation/graphics/builtin_images.h"
#include "presentation/graphics/graphics.h"
#include "presentation/graphics/pcx_check.h"
#include "presentation/settings.h"

// Owns the entries; sprite_index holds the same pointers and must never outlive them.
std::map<std::string, Sprite_entry*> sprite_table;

namespace {

// The order must match Sprite_set: key_of uses the position here as the set number, while
// find_sprite uses the enum's value.
const char* const set_names[] = {"bomb", "targ", "debr", "frag", "plan", "fina",
                                 "fall", "floc", "bird", "ox",   "pixe"};

// Empty when a number is outside the one-hex-digit range: no such sprite.
std::string sprite_name(const std::string& set, int d1, int d2, int d3, int d4)
{
    std::string name = set;
    for (int d : {d1, d2, d3, d4}) {
        if (d < 0 || d > 15)
            return "";
        name += "0123456789abcdef"[d];
    }
    return name;
}

// The table again, by set number and digits, for the look-ups every object
// makes every frame: no name is built for them.
std::unordered_map<uint32_t, Sprite_entry*> sprite_index;

// Four bits a digit with the set above them: set 4 with digits 0, a, 0, 1 gives 0x40a01. Digits
// must be 0 to 15, or they spill into their neighbours.
uint32_t index_key(int set, int d1, int d2, int d3, int d4)
{
    return static_cast<uint32_t>(set) << 16 | d1 << 12 | d2 << 8 | d3 << 4 | d4;
}

// The key of a table name such as "plan0a01"; none for a name of no set.
std::optional<uint32_t> key_of(const std::string& name)
{
    if (name.size() < 5)
        return std::nullopt;
    // The digits are taken off the end because set names differ in length: "ox" has two letters,
    // the others four.
    const auto set =
        std::find(std::begin(set_names), std::end(set_names), name.substr(0, name.size() - 4));
    if (set == std::end(set_names))
        return std::nullopt;
    auto key = static_cast<uint32_t>(set - std::begin(set_names));
    for (char c : name.substr(name.size() - 4)) {
        const std::size_t digit = std::string_view("0123456789abcdef").find(c);
        if (digit == std::string_view::npos)
            return std::nullopt;
        // Four shifts of 4 bits leave the set number at bit 16, just where index_key puts it.
        key = key << 4 | static_cast<uint32_t>(digit);
    }
    return key;
}

void release(Sprite_entry* entry)
{
    if (!entry)
        return;
    if (entry->runs)
        destroy_rle_sprite(entry->runs);
    destroy_bitmap(entry->bitmap);
    delete entry;
}

// Takes ownership of the entry, which must have a bitmap. An entry already under this name is
// freed, so pointers to it that were handed out earlier become invalid.
void store(const std::string& name, Sprite_entry* entry)
{
    Sprite_entry*& slot = sprite_table[name];
    release(slot);
    // The runs are a copy of the bitmap as it is now; later changes to its pixels would not reach
    // them.
    if (!entry->runs)
        entry->runs = get_rle_sprite(entry->bitmap);
    slot = entry;
    if (const auto key = key_of(name))
        sprite_index[*key] = entry;
}

// The bitmap still belongs to the table. Null for an unknown name, which make_copy accepts as
// nothing to do.
BITMAP* bitmap_of(const std::string& name)
{
    auto it = sprite_table.find(name);
    return it != sprite_table.end() && it->second ? it->second->bitmap : nullptr;
}

enum Turn { TURN, TURN_FLIPPED };

// A turned copy of the source the size of the set's logical picture; the
// source's centre stays at half its own size, so a larger file is cut off.
void make_copy(const std::string& name, BITMAP* source, int logical_size, int angle, Turn how)
{
    if (!source)
        return;
    BITMAP* copy = create_bitmap(logical_size * sprite_scale_x(), logical_size * sprite_scale_y());
    if (!copy)
        return;
    // A new bitmap's contents are undefined, and the rotation writes neither transparent pixels
    // nor the corners it does not reach.
    clear_bitmap(copy);
    if (how == TURN)
        rotate_sprite(copy, source, 0, 0, itofix(angle));
    else
        rotate_sprite_v_flip(copy, source, 0, 0, itofix(angle));
    store(name, new Sprite_entry{copy, 0, 0});
}

// Only a missing picture is written: a file that is there may be someone's
// work the check cannot read, and is left for its owner to mend.
void write_builtin(const std::string& file, BITMAP* bmp, const std::string& problem)
{
    std::error_code error;
    // If it cannot be told whether the file exists, it counts as existing, so nothing is
    // overwritten.
    if (std::filesystem::exists(file, error) || error) {
        std::fprintf(stderr, "%s %s; it is left as it is and the built-in picture is used\n",
                     file.c_str(), problem.c_str());
        return;
    }
    PALETTE shown;
    get_palette(shown);
    save_bitmap(file.c_str(), bmp, shown);
}

}  // namespace

// Returns a pointer the table still owns, or null when there is no such sprite.
Sprite_entry* find_sprite(Sprite_set set, int d1, int d2, int d3, int d4)
{
    if (set < SPRITE_BOMB || set > SPRITE_PIXE)
        return nullptr;
    // Without this a digit of 16 would find another sprite: digits 0, 0, 0, 16 make the same key
    // as 0, 0, 1, 0.
    for (int d : {d1, d2, d3, d4})
        if (d < 0 || d > 15)
            return nullptr;
    const auto found = sprite_index.find(index_key(set, d1, d2, d3, d4));
    return found == sprite_index.end() ? nullptr : found->second;
}

void load_sprite(const std::string& set, const unsigned char* image, int width, int height, int d1,
                 int d2, int d3, int d4, bool scaled)
{
    const std::string name = sprite_name(set, d1, d2, d3, d4);
    if (name.empty())
        return;
    const std::string file = "data/images/" + name + ".pcx";

    PALETTE file_palette;
    const std::string problem = pcx_file_problem(file);
    BITMAP* bmp = problem.empty() ? load_bitmap(file.c_str(), file_palette) : nullptr;
    if (bmp) {
        // The bottom of a file picture goes where the built-in one's would.
        const int scale = scaled ? sprite_scale_y() : 1;
        // With scale 2 a picture 16 high takes 32 rows; a file picture 40 high gets offset -8 and
        // so starts 8 rows higher. File pictures are not scaled themselves.
        store(name, new Sprite_entry{bmp, 0, height * scale - bmp->h});
        return;
    }
    bmp = decode_builtin_sprite(image, width, height, scaled);
    if (!bmp)
        return;
    // The problem is empty here when the check passed but load_bitmap still failed.
    if (generate_graphics)
        write_builtin(file, bmp, problem.empty() ? "cannot be read" : problem);
    store(name, new Sprite_entry{bmp, 0, 0});
}

// The screen size, palette and colours must be set first, since the pictures are made to fit them.
void make_sprites()
{
    for (int side = 0; side < 2; ++side) {
        load_sprite("bomb", bomb_images[side][0], 8, 8, side, 0, 0, 0, true);
        BITMAP* source = bitmap_of(sprite_name("bomb", side, 0, 0, 0));
        // Angles count 256 to the full circle, so each step of -32 is 45 degrees anticlockwise.
        // Only direction 0 of the built-in bombs is used; the rest are turned from it, or from the
        // file that replaced it.
        for (int i = 1; i < 8; ++i)
            make_copy(sprite_name("bomb", side, i, 0, 0), source, 8, -32 * i, TURN);
    }
    // The four frames share one built-in picture, but each has its own name and so can have its
    // own file.
    for (int side = 0; side < 2; ++side)
        for (int kind = 0; kind < 4; ++kind)
            for (int frame = 0; frame < 4; ++frame)
                load_sprite("targ", target_images[side][kind], 16, 16, side, kind, frame, 0, true);
    for (int side = 0; side < 2; ++side)
        load_sprite("debr", debris_images[side], 16, 16, side, 0, 0, 0, true);
    for (int set = 0; set < 3; ++set)
        for (int kind = 0; kind < 8; ++kind)
            load_sprite("frag", frag_images[set][kind], 8, 8, set, kind, 0, 0, true);
    for (int side = 0; side < 2; ++side)
        for (int parity = 0; parity < 2; ++parity) {
            // Both parities start from the same built-in picture and differ only if their files
            // do.
            load_sprite("plan", plane_images[side][0], 16, 16, side, 0, 0, parity, true);
            BITMAP* source = bitmap_of(sprite_name("plan", side, 0, 0, parity));
            for (int r = 1; r < 16; ++r)
                make_copy(sprite_name("plan", side, 0, r, parity), source, 16, -16 * r, TURN);
            // Starts at 0, unlike the loop above, because the flipped heading 0 is itself a copy
            // and is not loaded. The 16 headings are 22.5 degrees apart.
            for (int r = 0; r < 16; ++r)
                make_copy(sprite_name("plan", side, 1, r, parity), source, 16, -16 * r,
                          TURN_FLIPPED);
        }
    for (int side = 0; side < 2; ++side)
        for (int frame = 0; frame < 4; ++frame)
            load_sprite("fina", fly_off_images[side][frame], 16, 16, side, frame, 0, 0, true);
    for (int side = 0; side < 2; ++side)
        for (int inverted = 0; inverted < 2; ++inverted)
            load_sprite("fall", falling_images[side][inverted], 16, 16, side, inverted, 0, 0, true);
    for (int i = 0; i < 2; ++i)
        load_sprite("floc", flock_images[i], 16, 16, i, 0, 0, 0, true);
    for (int i = 0; i < 2; ++i)
        load_sprite("bird", bird_images[i], 4, 2, i, 0, 0, 0, true);
    for (int i = 0; i < 2; ++i)
        load_sprite("ox", ox_images[i], 16, 16, i, 0, 0, 0, true);
    // Unscaled, so each stays a single screen pixel at any magnification.
    for (int i = 0; i < 3; ++i)
        load_sprite("pixe", pixel_images[i], 1, 1, i, 0, 0, 0, false);
}

// Leaves both maps empty, so a second call does nothing and make_sprites may run again.
void free_sprites()
{
    for (auto& [name, entry] : sprite_table)
        release(entry);
    sprite_table.clear();
    sprite_index.clear();
}
