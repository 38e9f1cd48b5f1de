#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "flow/main_loop.h"
#include "flow/options.h"
#include "presentation/graphics/close_button.h"
#include "presentation/timing/tick_wait.h"
#include "support/program_state.h"
#include "world/object.h"

namespace {

// An object that runs a script each update and logs what it saw.
class Probe : public Object {
public:
    Probe(std::string name, std::vector<std::string>& log, std::function<bool(Probe&)> act = {})
        : name(std::move(name)), log(log), act(std::move(act))
    {}
    ~Probe() override { log.push_back("~" + name); }
    bool update() override
    {
        log.push_back(name);
        return act ? act(*this) : true;
    }
    std::string name;
    std::vector<std::string>& log;
    std::function<bool(Probe&)> act;
};

void clear_world()
{
    for (Object* obj : world_objects)
        delete obj;
    world_objects.clear();
}

class Update_pass : public testing::Test {
protected:
    std::vector<std::string> log;
    // The probes log into this fixture: they go before it does.
    void TearDown() override { clear_world(); }
};

TEST_F(Update_pass, ChildrenRunInTheSamePassAndOutliveTheirParent)
{
    world_objects.push_back(new Probe("bomb", log, [this](Probe& self) {
        auto* frag = new Probe("frag", log, [this](Probe& frag_self) {
            // A grandchild spawned by the child is updated in the same pass too.
            if (frag_self.counter++ == 0)
                add_object(frag_self.children, new Probe("spark", log));
            return true;
        });
        add_object(self.children, frag);
        return false;  // exploded
    }));
    world_objects.push_back(new Probe("bird", log));

    update_world();
    EXPECT_EQ(log, (std::vector<std::string>{"bomb", "~bomb", "bird", "frag", "spark"}));
    ASSERT_EQ(world_objects.size(), 3u);

    log.clear();
    update_world();
    EXPECT_EQ(log, (std::vector<std::string>{"bird", "frag", "spark"}));
    EXPECT_EQ(frame_counter, 2);
}

TEST_F(Update_pass, RemovalKeepsOrderOfTheRest)
{
    for (const char* name : {"a", "b", "c", "d"})
        world_objects.push_back(
            new Probe(name, log, [](Probe& p) { return p.name != "b" && p.name != "d"; }));
    update_world();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "~b", "c", "d", "~d"}));
    ASSERT_EQ(world_objects.size(), 2u);
    EXPECT_EQ(static_cast<Probe*>(world_objects.front())->name, "a");
    EXPECT_EQ(static_cast<Probe*>(world_objects.back())->name, "c");
}

TEST_F(Update_pass, FrameEndingTheRoundIsNotCounted)
{
    world_objects.push_back(new Probe("player", log, [](Probe&) {
        game_state = GAME_NEXT_ROUND;
        return true;
    }));
    frame_counter = 41;
    update_world();
    EXPECT_EQ(frame_counter, 41);
    game_state = GAME_LEAVE;
    update_world();
    EXPECT_EQ(frame_counter, 41) << "the probe set GAME_NEXT_ROUND again";
    static_cast<Probe*>(world_objects.front())->act = [](Probe&) {
        game_state = GAME_LEAVE;
        return true;
    };
    update_world();
    EXPECT_EQ(frame_counter, 42);
}

TEST_F(Update_pass, LatencyPhaseCyclesAndCarriesOver)
{
    latency = 3;
    std::vector<int> phases;
    for (int i = 0; i < 7; ++i) {
        update_world();
        phases.push_back(latency_phase);
    }
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
}

// A scripted clock for the main loop. Time moves on by one tick at a poll
// only once the loop has caught up and is waiting for the next frame, so
// every frame's tick is exact; a frame can also stall the main thread.
int32_t fake_ticks;
bool clock_armed;
int32_t scripted_clock()
{
    if (clock_armed) {
        ++fake_ticks;
        clock_armed = false;
    } else if (ticks_seen == fake_ticks && time_units < static_cast<uint32_t>(frame_length)) {
        clock_armed = true;
    }
    return fake_ticks;
}
void stall(int ticks)
{
    fake_ticks += ticks;
    clock_armed = false;
}

class Pacing : public Update_pass {
protected:
    std::vector<int> frame_ticks;  // the tick on which each frame ran

    void SetUp() override
    {
        clear_world();
        reset_program_state();
        tick_source = scripted_clock;
        fake_ticks = 0;
        clock_armed = false;
        ticks_seen = 0;
        time_units = 0;
        frame_ticks.clear();
    }
    void TearDown() override
    {
        tick_source = [] { return timer_ticks.load(); };
        Update_pass::TearDown();
    }

    void run(int length, int stall_after_frame, int stall_ticks, int frames)
    {
        frame_length = length;
        world_objects.push_back(new Probe("clock", log, [=, this](Probe&) {
            frame_ticks.push_back(ticks_seen);
            const int done = static_cast<int>(frame_ticks.size());
            if (done == stall_after_frame)
                stall(stall_ticks);
            if (done == frames)
                game_state = GAME_LEAVE;
            return true;
        }));
        main_loop();
    }
};

// Frame length, a stall, the tick each frame runs on, and (when the loop
// waits for ticks) the waits before each frame.
struct Pacing_case {
    int frame_length, stall_after_frame, stall_ticks;
    std::vector<int> ticks, waits;
};
void PrintTo(const Pacing_case& c, std::ostream* out)
{
    *out << c.frame_length << " ms, a stall of " << c.stall_ticks;
}
const Pacing_case pacing_cases[] = {
    {20, 0, 0, {2, 4, 6, 8}, {2, 2, 2, 2}},
    {15, 0, 0, {2, 3, 5, 6, 8, 9}, {2, 1, 2, 1, 2, 1}},
    // A stall of 18 ticks: nine frames back to back without a wait, then the
    // pace resumes.
    {20,
     1,
     18,
     {2, 20, 20, 20, 20, 20, 20, 20, 20, 20, 22, 24},
     {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2}},
};

class Paced_frames : public Pacing, public testing::WithParamInterface<Pacing_case> {};

TEST_P(Paced_frames, FollowTheTicks)
{
    const Pacing_case& c = GetParam();
    run(c.frame_length, c.stall_after_frame, c.stall_ticks, static_cast<int>(c.ticks.size()));
    EXPECT_EQ(frame_ticks, c.ticks);
}

INSTANTIATE_TEST_SUITE_P(Cases, Paced_frames, testing::ValuesIn(pacing_cases));

// The loop sleeps only when it has caught up: here time moves on only while
// it waits, one tick a wait, and a frame can still stall the main thread.
int waits_so_far;  // since the last frame
int all_waits;
int close_at_wait;  // 0: never
void scripted_wait()
{
    ++fake_ticks;
    ++waits_so_far;
    if (++all_waits == close_at_wait)
        on_close_button();
}

class Waiting_pacing : public Pacing {
protected:
    std::vector<int> waits_before;  // waits since the frame before, for each frame

    void SetUp() override
    {
        Pacing::SetUp();
        tick_source = [] { return fake_ticks; };
        wait_for_tick = scripted_wait;
        waits_so_far = 0;
        all_waits = 0;
        close_at_wait = 0;
        close_requested = false;
        waits_before.clear();
    }
    void TearDown() override
    {
        wait_for_tick = no_tick_wait;
        close_requested = false;
        Pacing::TearDown();
    }
    void run(int length, int stall_after_frame, int stall_ticks, int frames)
    {
        frame_length = length;
        world_objects.push_back(new Probe("clock", log, [=, this](Probe&) {
            frame_ticks.push_back(ticks_seen);
            waits_before.push_back(waits_so_far);
            waits_so_far = 0;
            const int done = static_cast<int>(frame_ticks.size());
            if (done == stall_after_frame)
                fake_ticks += stall_ticks;
            if (done == frames)
                game_state = GAME_LEAVE;
            return true;
        }));
        main_loop();
    }
};

class Waiting_frames : public Waiting_pacing, public testing::WithParamInterface<Pacing_case> {};

TEST_P(Waiting_frames, TheLoopSleepsOnlyWhenNoFrameIsDue)
{
    const Pacing_case& c = GetParam();
    run(c.frame_length, c.stall_after_frame, c.stall_ticks, static_cast<int>(c.ticks.size()));
    EXPECT_EQ(frame_ticks, c.ticks);
    EXPECT_EQ(waits_before, c.waits);
}

INSTANTIATE_TEST_SUITE_P(Cases, Waiting_frames, testing::ValuesIn(pacing_cases));

TEST_F(Waiting_pacing, ClosingTheWindowEndsPlayBeforeAnotherFrame)
{
    close_at_wait = 5;  // while waiting for the third frame
    EXPECT_THROW(run(20, 0, 0, 100), Window_closed);
    EXPECT_EQ(frame_ticks, (std::vector<int>{2, 4}));
}

// Catching up counts each tick between the last one seen and the clock,
// also across the wrap of the counter, and never runs ahead of the clock.
TEST(Catch_up, CountsTheTicksUpToTheClock)
{
    struct Case {
        int32_t seen, clock;
        uint32_t units;  // ten for each tick counted
    };
    static int32_t clock_value;
    const auto saved = tick_source;
    tick_source = [] { return clock_value; };
    for (const Case& c : {Case{0, 0, 0}, Case{5, 9, 40}, Case{INT32_MAX - 1, INT32_MIN + 1, 30},
                          Case{1000, 3, 0}, Case{INT32_MAX, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.seen << " -> " << c.clock);
        ticks_seen = c.seen;
        clock_value = c.clock;
        time_units = 0;
        catch_up_ticks();
        EXPECT_EQ(ticks_seen, c.clock);
        EXPECT_EQ(time_units, c.units);
    }
    tick_source = saved;
}

}  // namespace
