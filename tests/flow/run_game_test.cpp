/*
 * Checks how run_steps starts a list of steps and stops them again, and which steps run_game_steps
 * lists. The first tests use fake steps that write their starts and stops to one log in the
 * fixture, so a single comparison covers both the calls and their order. The later tests look at
 * the real list by name and by condition, then call run_game up to the point where graphics fails.
 * Those that change the program's options save them first and restore them at the end.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/cv_excep.h"
#include "flow/history.h"
#include "flow/main_loop.h"
#include "flow/options.h"
#include "flow/run_game.h"
#include "presentation/graphics/close_button.h"
#include "support/option_state.h"
#include "support/temp_dir.h"

namespace {

class Run_steps : public testing::Test {
protected:
    // Googletest builds a new fixture for each test, so the log starts empty. The steps' lambdas
    // hold a pointer to the fixture and must not outlive it.
    std::vector<std::string> log;
    // Builds a step that logs its start and, unless stops is false, its stop. The name is kept as
    // a pointer, so pass a string literal.
    Run_step step(const char* name, bool throws = false, bool stops = true)
    {
        Run_step s{name,
                   {},
                   [this, name, throws] {
                       // Logged before the throw, so a step whose start fails still shows that it
                       // was tried.
                       log.push_back(std::string("start ") + name);
                       if (throws)
                           throw cv_excep(name);
                   },
                   {}};
        // Without this the stop function stays empty, and run_steps has to pass over it.
        if (stops)
            s.stop = [this, name] { log.push_back(std::string("stop ") + name); };
        return s;
    }
};

TEST_F(Run_steps, StopInReverseOrderOnANormalEnd)
{
    // The menu has no stop, so the log goes from "stop timer" straight to "stop graphics".
    run_steps({step("history"), step("graphics"), step("menu", false, false), step("timer")});
    EXPECT_EQ(
        (std::vector<std::string>{"start history", "start graphics", "start menu", "start timer",
                                  "stop timer", "stop graphics", "stop history"}),
        log);
}

TEST_F(Run_steps, AThrowingStepUndoesOnlyWhatStartedBeforeIt)
{
    // The keyboard's own stop must not run, as its start never finished, and sound must not start
    // at all.
    EXPECT_THROW(
        run_steps({step("history"), step("graphics"), step("keyboard", true), step("sound")}),
        cv_excep);
    EXPECT_EQ((std::vector<std::string>{"start history", "start graphics", "start keyboard",
                                        "stop graphics", "stop history"}),
              log);
}

TEST_F(Run_steps, AStopThatThrowsWhileUnwindingKeepsTheFirstError)
{
    Run_step bad_stop = step("sound");
    // Throws a type that the handler below does not catch, so if this second error replaced the
    // first the test would fail.
    bad_stop.stop = [this] {
        log.push_back("stop sound");
        throw std::runtime_error("second");
    };
    try {
        run_steps({step("history"), bad_stop, step("timer", true)});
        FAIL() << "no exception";
    } catch (const cv_excep& e) {
        EXPECT_STREQ("timer", e.what());
    }
    // The history is still stopped after the failing stop: one bad stop must not cut the unwinding
    // short.
    EXPECT_EQ((std::vector<std::string>{"start history", "start sound", "start timer", "stop sound",
                                        "stop history"}),
              log);
}

TEST_F(Run_steps, ClosingTheWindowEndsTheRunAsAfterItsLastStep)
{
    Run_step menu = step("menu");
    menu.start = [this] {
        log.push_back("start menu");
        throw Window_closed{};
    };
    // No exception may come out here: run_steps takes Window_closed as a normal end. The menu has
    // a stop, but it is not called because its start did not finish.
    run_steps({step("history"), step("graphics"), menu, step("round")});
    EXPECT_EQ((std::vector<std::string>{"start history", "start graphics", "start menu",
                                        "stop graphics", "stop history"}),
              log);

    // Nothing unwinds, so a stop that fails afterwards is still reported.
    Run_step history = step("history");
    history.stop = [] { throw cv_excep("Unable to write"); };
    EXPECT_THROW(run_steps({history, menu}), cv_excep);
}

TEST_F(Run_steps, StepsAreWantedWhenReachedAndUnwantedOnesAreNeverStopped)
{
    // Still false when the list is built and set only by the menu's start. The joystick therefore
    // starts only if run_steps asks wanted on reaching the step, not beforehand.
    bool joystick_chosen = false;
    Run_step menu = step("menu", false, false);
    menu.start = [&] {
        log.push_back("start menu");
        joystick_chosen = true;
    };
    Run_step joystick = step("joystick");
    joystick.wanted = [&] { return joystick_chosen; };
    Run_step network = step("network");
    network.wanted = [] { return false; };
    // The last step throws to force the unwinding; the network, never started, must be absent from
    // the stops as well.
    EXPECT_THROW(run_steps({menu, joystick, network, step("round", true, false)}), cv_excep);
    EXPECT_EQ(
        (std::vector<std::string>{"start menu", "start joystick", "start round", "stop joystick"}),
        log);
}

// The order carries meaning: since wanted is asked on reaching a step, a step can react only to
// options set by those listed before it.
TEST(Run_game, StepsInTheirOrder)
{
    std::vector<std::string> names;
    for (const Run_step& s : run_game_steps())
        names.push_back(s.name);
    EXPECT_EQ((std::vector<std::string>{"history", "graphics", "keyboard", "sound", "timer",
                                        "title", "mode menu", "input menu", "joystick", "role menu",
                                        "network", "round", "recording", "main loop"}),
              names);
}

TEST(Run_game, WhichStepsAreWanted)
{
    struct Case {
        int mode, devices, role;
        std::vector<std::string> wanted;  // of the optional steps
    };
    // The title needs both mode and devices unset, so setting either one drops it. The role menu
    // appears in a network game only while the role is ROLE_ASK; with ROLE_CLIENT the network step
    // alone remains.
    const std::vector<Case> cases = {
        {MODE_ASK, 0, ROLE_ASK, {"title", "mode menu", "input menu"}},
        {MODE_ASK, INPUT_KEYBOARD, ROLE_ASK, {"mode menu"}},
        {MODE_COMPUTER, 0, ROLE_ASK, {"input menu"}},
        {MODE_SINGLE, INPUT_KEYBOARD | INPUT_JOYSTICK, ROLE_ASK, {"joystick"}},
        {MODE_NETWORK, INPUT_KEYBOARD, ROLE_ASK, {"role menu", "network"}},
        {MODE_NETWORK, INPUT_KEYBOARD, ROLE_CLIENT, {"network"}},
    };
    const Option_state saved = Option_state::current();
    for (const Case& c : cases) {
        game_mode = c.mode;
        input_devices = c.devices;
        net_role = c.role;
        std::vector<std::string> wanted;
        // No step is started here, so the options stay as the row set them. An empty wanted marks
        // a step that is not optional, and calling it would throw std::bad_function_call.
        for (const Run_step& s : run_game_steps())
            if (s.wanted && s.wanted())
                wanted.push_back(s.name);
        EXPECT_EQ(c.wanted, wanted) << c.mode << " " << c.devices << " " << c.role;
    }
    saved.restore();
}

TEST(Run_game, FailedGraphicsCloseOnlyTheHistoryAndKeepTheFrameLength)
{
    // No display in the unit tests: graphics cannot start.
    const Option_state saved = Option_state::current();
    Temp_dir dir;
    // Edition 2 must give a frame length of 20 and edition 7 one of 15, even though the run fails
    // at graphics.
    for (const auto& [edition_value, length] : std::vector<std::pair<int, int>>{{2, 20}, {7, 15}}) {
        edition = edition_value;
        record_file = dir.path("game.his");
        EXPECT_THROW(run_game(), cv_excep);
        EXPECT_EQ(length, frame_length);
        EXPECT_FALSE(history_out.is_open());
        // Both rounds use the same path, so finding 4 bytes again shows that the second run
        // replaced the file and did not append to it.
        EXPECT_EQ(4u, read_bytes(record_file).size());
    }
    saved.restore();
    // Put back by hand to 20, the length that goes with the initial edition, 2.
    frame_length = 20;
}

}  // namespace
