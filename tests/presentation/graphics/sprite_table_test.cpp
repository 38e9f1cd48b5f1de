/*
 * Runs make_sprites() against a scratch data/images directory and checks which pictures come from
 * files, which from the built-in data and which are turned copies. The tests share global state:
 * the sprite table, the generate_graphics flag and the working directory, through which the files
 * are found. Files and the flag must therefore be set up before make_sprites(), and free_sprites()
 * comes before a second build in the same test. The fixture puts the directory and the flag back
 * afterwards.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "flow/options.h"
#include "presentation/graphics/builtin_images.h"
#include "presentation/graphics/graphics.h"
#include "presentation/graphics/sprites.h"
#include "presentation/world_services.h"
#include "support/allegro_headless.h"
#include "support/temp_dir.h"
#include "world/masks.h"

namespace fs = std::filesystem;

namespace {

// Runs a test from a fresh working directory holding data/images/.
class Sprite_table : public ::testing::Test {
protected:
    // The old directory and flag are saved in the initialisers, before the body changes the
    // directory and before a test can set the flag.
    Sprite_table() : old_dir(fs::current_path()), saved_generate(generate_graphics)
    {
        fs::create_directories(dir.path("data/images"));
        fs::current_path(dir.path(""));
    }
    // The body runs before the members are destroyed, so the bitmaps go while the fake screen
    // still exists, and the process has left the temporary directory before that object ends.
    ~Sprite_table() override
    {
        free_sprites();
        fs::current_path(old_dir);
        generate_graphics = saved_generate;
    }

    // The path is relative and leads to the scratch files only while the fixture's working
    // directory is in force.
    static std::string image(const std::string& name) { return "data/images/" + name + ".pcx"; }

    // Writes a picture of one flat colour with the current palette. The default colour is not 0,
    // so such a file can be told from a built-in picture whose corner is empty.
    static void write_picture(const std::string& name, int w, int h, int colour = 7)
    {
        BITMAP* b = create_bitmap(w, h);
        clear_to_color(b, colour);
        PALETTE pal;
        get_palette(pal);
        save_bitmap(image(name).c_str(), b, pal);
        destroy_bitmap(b);
    }

    // Counts only entries that hold a sprite. Compared with sprite_table.size(), which counts null
    // ones too, it shows whether a lookup left an empty entry behind.
    static int entries()
    {
        int n = 0;
        for (auto& [name, entry] : sprite_table)
            n += entry != nullptr;
        return n;
    }

    // Members are built in this order and destroyed in reverse, so the fake screen outlives the
    // rest.
    Fake_screen screen;
    Temp_dir dir;
    fs::path old_dir;
    bool saved_generate;
};

TEST_F(Sprite_table, WithoutFilesEveryPictureIsBuiltIn)
{
    // With the flag off nothing may be written, which the check for an empty directory relies on.
    generate_graphics = false;
    make_sprites();
    EXPECT_EQ(entries(), 223);
    EXPECT_EQ(sprite_table.size(), 223u);
    EXPECT_TRUE(fs::is_empty("data/images"));

    // Built-in pictures are shown at twice their stored size: a 16x16 plane becomes 32x32 and a
    // 4x2 bird 8x4. The single pixel is the exception and stays 1x1.
    struct Size {
        Sprite_set set;
        int d1, d2, d3, d4, w, h;
    };
    for (auto s : {Size{SPRITE_PLAN, 0, 0, 0, 1, 32, 32}, Size{SPRITE_PLAN, 1, 1, 15, 0, 32, 32},
                   Size{SPRITE_BOMB, 1, 7, 0, 0, 16, 16}, Size{SPRITE_BIRD, 1, 0, 0, 0, 8, 4},
                   Size{SPRITE_PIXE, 2, 0, 0, 0, 1, 1}, Size{SPRITE_TARG, 1, 3, 3, 0, 32, 32},
                   Size{SPRITE_FRAG, 0, 7, 0, 0, 16, 16}, Size{SPRITE_OX, 1, 0, 0, 0, 32, 32}}) {
        Sprite_entry* e = find_sprite(s.set, s.d1, s.d2, s.d3, s.d4);
        ASSERT_NE(e, nullptr) << s.set;
        EXPECT_EQ(e->bitmap->w, s.w) << s.set;
        EXPECT_EQ(e->bitmap->h, s.h) << s.set;
        EXPECT_EQ(e->x_offset, 0);
        EXPECT_EQ(e->y_offset, 0);
    }
}

TEST_F(Sprite_table, NamesOutsideTheTableFindNothing)
{
    make_sprites();
    struct Name {
        int set, d1, d2, d3, d4;
        bool found;
    };
    // Tries the last valid index beside the first invalid one, and numbers that belong to no set.
    // The values 16, -1 and 0x10 do not fit one hexadecimal digit; they must miss and not be taken
    // for another name.
    for (auto n : {Name{SPRITE_FINA, 0, 3, 0, 0, true}, Name{SPRITE_FINA, 0, 4, 0, 0, false},
                   Name{SPRITE_PLAN, 1, 0, 15, 1, true}, Name{SPRITE_PLAN, 2, 0, 0, 0, false},
                   Name{SPRITE_PIXE, 2, 0, 0, 0, true}, Name{SPRITE_PIXE, 3, 0, 0, 0, false},
                   Name{11, 0, 0, 0, 0, false}, Name{15, 0, 0, 0, 0, false},
                   Name{SPRITE_PLAN, 0, 0, 16, 0, false}, Name{SPRITE_PLAN, 0, 0, -1, 0, false},
                   Name{SPRITE_BOMB, 0, 0, 0, 0x10, false}})
        EXPECT_EQ(find_sprite(static_cast<Sprite_set>(n.set), n.d1, n.d2, n.d3, n.d4) != nullptr,
                  n.found)
            << n.set << " " << n.d1 << n.d2 << n.d3 << n.d4;
    EXPECT_EQ(entries(), 223);
    EXPECT_EQ(sprite_table.size(), 223u) << "a miss was added to the table";
}

TEST_F(Sprite_table, GeneratingWritesEachBuiltInPictureOnce)
{
    generate_graphics = true;
    make_sprites();
    std::set<std::string> written;
    for (auto& f : fs::directory_iterator("data/images"))
        written.insert(f.path().stem().string());
    // Far fewer files than the 223 table entries, because turned copies have no file: plan0000 is
    // written but heading 1, plan0010, is not.
    EXPECT_EQ(written.size(), 85u);

    struct Size {
        std::string name;
        int w, h;
    };
    for (auto s : {Size{"plan0000", 32, 32}, Size{"plan1001", 32, 32}, Size{"bomb1000", 16, 16},
                   Size{"bird0000", 8, 4}, Size{"pixe0000", 1, 1}, Size{"targ1330", 32, 32},
                   Size{"frag0700", 16, 16}, Size{"fall1100", 32, 32}, Size{"ox1000", 32, 32}}) {
        // Stops before a missing file is loaded.
        ASSERT_TRUE(written.count(s.name)) << s.name;
        PALETTE pal;
        BITMAP* b = load_bitmap(image(s.name).c_str(), pal);
        ASSERT_NE(b, nullptr) << s.name;
        EXPECT_EQ(b->w, s.w) << s.name;
        EXPECT_EQ(b->h, s.h) << s.name;
        destroy_bitmap(b);
    }
    EXPECT_FALSE(written.count("plan0010")) << "copies are never written";
    EXPECT_FALSE(written.count("bomb0100"));

    // The written pictures are the built-in ones, pixel for pixel.
    BITMAP* drawn = decode_builtin_sprite(plane_images[1][0], 16, 16, true);
    PALETTE pal;
    BITMAP* read = load_bitmap(image("plan1000").c_str(), pal);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(getpixel(read, x, y), getpixel(drawn, x, y));
    destroy_bitmap(drawn);
    destroy_bitmap(read);

    // A second start reads every file and writes none.
    free_sprites();
    // The files are dated back a year after the first start, so a rewrite by the second would show
    // as a new time however quickly it follows.
    const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    for (auto& f : fs::directory_iterator("data/images"))
        fs::last_write_time(f.path(), long_ago);
    make_sprites();
    EXPECT_EQ(entries(), 223);
    int files = 0;
    for (auto& f : fs::directory_iterator("data/images")) {
        ++files;
        EXPECT_EQ(fs::last_write_time(f.path()), long_ago) << f.path();
    }
    // An unchanged count shows that no further file was added; the times alone would not prove
    // that.
    EXPECT_EQ(files, 85);
}

// The stored shapes of turned planes and bombs are what the turned copies
// show, so what a player sees is what collides.  After changing the heading-0
// picture, remake the turned ones with tools/turn_art.cpp.
TEST_F(Sprite_table, TurnedCopiesShowTheStoredShapes)
{
    make_sprites();
    struct Turned {
        Sprite_set set;
        int d1, d2, d3;
        const Collision_mask* mask;
        int size;
    };
    std::vector<Turned> cases;
    // Upright planes are taken from one side and inverted ones from the other. Both sides share
    // the plane masks, so either must fit.
    for (int h = 0; h < 16; ++h) {
        cases.push_back({SPRITE_PLAN, 1, 0, h, plane_masks[h], 16});
        cases.push_back({SPRITE_PLAN, 0, 1, h, plane_inverted_masks[h], 16});
    }
    for (int d = 0; d < 8; ++d)
        cases.push_back({SPRITE_BOMB, 1, d, 0, bomb_masks[d], 8});
    for (const auto& t : cases) {
        Sprite_entry* e = find_sprite(t.set, t.d1, t.d2, t.d3, 0);
        ASSERT_NE(e, nullptr);
        const int row_bytes = (t.size + 7) / 8;
        for (int r = 0; r < t.size; ++r)
            for (int c = 0; c < t.size; ++c) {
                // Turning a doubled picture can leave a cell partly filled. Two or more of its
                // four screen pixels make it solid, one or none leaves it clear, and the stored
                // bit must say the same.
                int shown = 0;  // of the 2x2 screen pixels of this cell
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 2; ++x)
                        shown += getpixel(e->bitmap, 2 * c + x, 2 * r + y) != 0;
                const int bit = (t.mask[r * row_bytes + c / 8] >> (c % 8)) & 1;
                EXPECT_EQ(shown >= 2, bit == 1)
                    << t.set << " " << t.d1 << t.d2 << t.d3 << " cell " << c << "," << r;
            }
    }
}

TEST_F(Sprite_table, FilePicturesSitOnTheBuiltInBottomLine)
{
    // Two frames of one target get files of different heights, and the remaining frames get none,
    // so a mix-up between frames would show.
    write_picture("targ0000", 16, 20);
    write_picture("targ0010", 32, 32);
    write_picture("pixe0000", 1, 1);
    write_picture("pixe1000", 1, 3);
    write_picture("bird0000", 8, 8);
    make_sprites();
    struct Offset {
        Sprite_set set;
        int d1, d2, d3, w, h, y_offset;
    };
    // The offset is the built-in height less the file's height. A target of 20 rows gives 32 - 20
    // = 12 and moves down; a bird of 8 rows gives 4 - 8 = -4 and moves up. The pictures keep their
    // own size.
    for (auto o :
         {Offset{SPRITE_TARG, 0, 0, 0, 16, 20, 12}, Offset{SPRITE_TARG, 0, 0, 1, 32, 32, 0},
          Offset{SPRITE_PIXE, 0, 0, 0, 1, 1, 0},  // unscaled: its own height counts once
          Offset{SPRITE_PIXE, 1, 0, 0, 1, 3, -2}, Offset{SPRITE_BIRD, 0, 0, 0, 8, 8, -4}}) {
        Sprite_entry* e = find_sprite(o.set, o.d1, o.d2, o.d3, 0);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->bitmap->w, o.w);
        EXPECT_EQ(e->bitmap->h, o.h);
        EXPECT_EQ(e->x_offset, 0);
        EXPECT_EQ(e->y_offset, o.y_offset) << o.set << " " << o.d1 << o.d2 << o.d3;
    }
    // Target frames come from their own files; the others stay built in.
    EXPECT_NE(find_sprite(SPRITE_TARG, 0, 0, 0, 0)->bitmap->h,
              find_sprite(SPRITE_TARG, 0, 0, 2, 0)->bitmap->h);
}

TEST_F(Sprite_table, LargePlaneFileIsTurnedAboutItsOwnCentre)
{
    BITMAP* b = create_bitmap(40, 40);
    clear_bitmap(b);
    // The background is 0, so this 2x2 block is the only mark to look for after turning.
    rectfill(b, 24, 20, 25, 21, 9);  // 4 right of the centre (20, 20)
    PALETTE pal;
    get_palette(pal);
    save_bitmap(image("plan0001").c_str(), b, pal);
    destroy_bitmap(b);
    make_sprites();

    Sprite_entry* up = find_sprite(SPRITE_PLAN, 0, 0, 4, 1);  // turned a quarter counter-clockwise
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->bitmap->w, 32);
    EXPECT_EQ(up->bitmap->h, 32);
    EXPECT_EQ(up->y_offset, 0);
    int found = 0;
    // The turned copy is 32x32 but keeps the file's centre at (20, 20). A quarter turn takes the
    // block from columns 24 to 25 and rows 20 to 21 to columns 20 to 21 and rows 14 to 15; the
    // tolerance allows about one pixel of rounding.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (getpixel(up->bitmap, x, y) == 9) {
                EXPECT_NEAR(x, 20.5, 1.5);
                EXPECT_NEAR(y, 15, 1.5);  // 4 above the centre
                ++found;
            }
    // Without a match the loop above would check nothing and still pass.
    EXPECT_GT(found, 0);
    // Heading 0 shows the file's picture at its full height of 40, so it needs the offset of -8
    // that the 32-pixel turned copies do without.
    EXPECT_EQ(find_sprite(SPRITE_PLAN, 0, 0, 0, 1)->y_offset, 32 - 40);
    // Parity 0 had no file: its copies are the built-in plane.
    EXPECT_EQ(find_sprite(SPRITE_PLAN, 0, 0, 0, 0)->bitmap->w, 32);
}

TEST_F(Sprite_table, DamagedFilesFallBackToTheBuiltInPicture)
{
    write_picture("plan0000", 32, 32);
    // Starting from a file the library itself wrote means that each variant below differs only by
    // its own damage.
    const std::vector<uint8_t> good = read_bytes(image("plan0000"));
    auto with_size = [&](int xmax, int ymax, int xmin = 0, int ymin = 0) {
        std::vector<uint8_t> b = good;
        // Bytes 4 to 11 of a PCX header hold xmin, ymin, xmax and ymax, low byte first. Both ends
        // count, so the width is xmax - xmin + 1: 65535 gives 65536, and 0 with xmin 10 gives -9.
        b[4] = xmin & 0xFF, b[5] = xmin >> 8, b[6] = ymin & 0xFF, b[7] = ymin >> 8;
        b[8] = xmax & 0xFF, b[9] = xmax >> 8, b[10] = ymax & 0xFF, b[11] = ymax >> 8;
        return b;
    };
    struct Damage {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    // The PCX header is 128 bytes. The cuts at 60, 128 and 140 fall inside it, right after it and
    // 12 bytes into the picture data.
    std::vector<Damage> damages = {
        {"empty", {}},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 60)},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 128)},
        {"picture cut short", std::vector<uint8_t>(good.begin(), good.begin() + 140)},
        {"absurd size", with_size(65535, 65535)},
        {"negative size", with_size(0, 0, 10, 10)},
        {"too wide", with_size(60000, 0)},
        {"not a picture", std::vector<uint8_t>(300, 0x5A)},
    };
    for (const auto& d : damages) {
        write_bytes(image("plan0000"), d.bytes);
        make_sprites();
        Sprite_entry* e = find_sprite(SPRITE_PLAN, 0, 0, 0, 0);
        ASSERT_NE(e, nullptr) << d.name;
        EXPECT_EQ(e->bitmap->w, 32) << d.name;
        EXPECT_EQ(e->bitmap->h, 32) << d.name;
        EXPECT_EQ(e->y_offset, 0) << d.name;
        // The file was filled with colour 7 and the built-in corner is 0, so any use of the file's
        // pixels shows here.
        EXPECT_EQ(getpixel(e->bitmap, 0, 0), 0) << d.name << ": not the built-in picture";
        // Empties the table so that the next variant is read from disk again.
        free_sprites();
    }
}

// An 8-bit PCX of one colour with `line` bytes a line and its palette at the end.
std::vector<uint8_t> flat_pcx(int width, int height, int line)
{
    std::vector<uint8_t> b(128, 0);
    // The PCX signature, version 5, run-length coding and 8 bits a pixel.
    b[0] = 10, b[1] = 5, b[2] = 1, b[3] = 8;
    b[8] = (width - 1) & 0xFF, b[9] = (width - 1) >> 8;
    b[10] = (height - 1) & 0xFF, b[11] = (height - 1) >> 8;
    b[65] = 1, b[66] = line & 0xFF, b[67] = line >> 8;
    // The value 7 is below 0xC0, so run-length coding takes each byte as a single pixel and no
    // counts are needed.
    b.insert(b.end(), static_cast<size_t>(line) * height, 7);
    // The byte 12 announces the palette of 256 colours at 3 bytes each, 768 in all.
    b.push_back(12);
    b.insert(b.end(), 768, 0x20);
    return b;
}

// Under -F only missing pictures are written: one that is there stays as it
// is, whether the library reads it or not, and the player is told why the
// game does not use it.
TEST_F(Sprite_table, GeneratingLeavesExistingFilesAlone)
{
    generate_graphics = true;
    std::vector<uint8_t> padded = flat_pcx(32, 32, 32);
    // One byte more than 8 MiB. The picture at the front is complete, so only the length of the
    // file can rule it out.
    padded.resize(8 * 1024 * 1024 + 1, 0);
    struct Existing {
        std::string name;
        std::vector<uint8_t> bytes;
        std::string reason;
    };
    // Each file fails for a different reason. The first is a single pixel over the limit of 1024,
    // the last ends inside the header.
    const std::vector<Existing> files = {
        {"ox0000", flat_pcx(1025, 10, 1026), "is 1025x10, larger than 1024 on a side"},
        {"fall0100", flat_pcx(1100, 20, 1100), "is 1100x20, larger than 1024 on a side"},
        {"debr0000", flat_pcx(16, 16, 25), "has 25 bytes a line for 16 pixels"},
        {"debr1000", padded, "is larger than 8 MiB"},
        {"floc0000", {1, 2, 3}, "is too short for a PCX header"},
    };
    for (const Existing& f : files)
        write_bytes(image(f.name), f.bytes);
    // The capture must surround make_sprites(), since that is where the messages are printed.
    testing::internal::CaptureStderr();
    make_sprites();
    const std::string said = testing::internal::GetCapturedStderr();
    for (const Existing& f : files) {
        EXPECT_TRUE(read_bytes(image(f.name)) == f.bytes) << f.name << " was rewritten";
        // The message has to name the file's path, followed by a space and the reason, so the
        // player knows which file is meant.
        EXPECT_NE(said.find(image(f.name) + " " + f.reason), std::string::npos) << said;
    }
    EXPECT_TRUE(fs::exists(image("ox1000"))) << "a missing picture is still written";
}

TEST_F(Sprite_table, ReleasingTwiceIsHarmless)
{
    make_sprites();
    // A lookup past the end of a set must leave nothing behind that the release would stumble
    // over.
    find_sprite(SPRITE_FINA, 1, 9, 0, 0);
    free_sprites();
    EXPECT_TRUE(sprite_table.empty());
    free_sprites();
    EXPECT_TRUE(sprite_table.empty());
    // After the release a lookup finds nothing, where a pointer to a freed sprite would be an
    // error.
    EXPECT_EQ(find_sprite(SPRITE_PLAN, 0, 0, 0, 0), nullptr);

    make_sprites();
    // Gives graphics_exit() both a buffer and a full table to release. The second call then meets
    // a null buffer and an empty table.
    back_buffer = create_bitmap(640, 480);
    graphics_exit();
    EXPECT_EQ(back_buffer, nullptr);
    EXPECT_TRUE(sprite_table.empty());
    graphics_exit();
    EXPECT_EQ(back_buffer, nullptr);
}

}  // namespace
