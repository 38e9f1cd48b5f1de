/*
 * Checks how driver tables are numbered, found, detected and initialised, and how the bit sets
 * that hold driver numbers behave. The fixture starts the transport before each of its tests and
 * shuts it down afterwards, so drivers registered by one test do not reach the next. Tests that
 * register drivers build small tables whose detect and init entries use two file-level variables,
 * which keep their values between tests and so are set before they are relied on. The plain set
 * operations need no running transport and use no fixture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "transport/transport.h"

namespace {
class Registry : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(transport_init(), 0); }
    void TearDown() override { transport_shutdown(); }
};

TEST_F(Registry, BuiltinDriversHaveTheirNumbersNamesAndClasses)
{
    struct Row {
        int32_t number;
        const char* name;
        const char* description;
        int32_t driver_class;
    };
    // Number 10 is left out on purpose: it is free, and the checks after the loop depend on that.
    const Row rows[] = {
        {1, "No network", "No networking", CLASS_NONE},
        {2, "Local Host", "Local Host driver", CLASS_LOCAL},
        {3, "Winsock from DOS", "Dummy driver", CLASS_INTERNET},
        {4, "Winsock from Windows", "Internet driver", CLASS_INTERNET},
        {5, "Berkeley Sockets", "Internet driver", CLASS_INTERNET},
        {6, "IPX from DOS", "Dummy driver", CLASS_IPX},
        {7, "IPX in Windows", "IPX driver", CLASS_IPX},
        {8, "IPX in Linux", "IPX driver", CLASS_IPX},
        {9, "Serial ports in DOS", "Dummy driver", CLASS_SERIAL},
        {11, "Serial ports in Linux", "Dummy driver", CLASS_SERIAL},
        {12, "Serial ports in BeOS", "Dummy driver", CLASS_SERIAL},
        {13, "BeOS Sockets", "Internet driver", CLASS_INTERNET},
    };
    // Twelve rows and a count of twelve together show that no driver is registered beyond those
    // listed.
    EXPECT_EQ(driver_list_count(registered_drivers), 12);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Driver* driver = driver_find(row.number);
        // This has to be an ASSERT, since the next lines read through the pointer.
        ASSERT_NE(driver, nullptr);
        EXPECT_STREQ(driver->name, row.name);
        EXPECT_STREQ(driver->description, row.description);
        EXPECT_EQ(driver_class_of(row.number), row.driver_class);
        EXPECT_TRUE(driver_list_contains(driver_classes[row.driver_class].drivers, row.number));
    }
    EXPECT_EQ(driver_find(10), nullptr);
    EXPECT_EQ(driver_class_of(10), -1);
    EXPECT_STREQ(driver_classes[CLASS_LOCAL].name, "Local");
    EXPECT_EQ(driver_classes[5].name, nullptr);
}
}  // namespace

namespace {
int init_calls = 0;
// What answer_detect() reports: 0 means not detected, and 2 lets driver_init() go on.
int detect_answer = 2;
int counting_init()
{
    ++init_calls;
    return 0;
}
int answer_detect() { return detect_answer; }

// The empty braces zero the remaining entries, so the table arrives without conn functions and
// registration has gaps to fill.
Driver test_table(const char* name)
{
    Driver driver{};
    driver.name = name;
    driver.driver_class = CLASS_LOCAL;
    driver.detect = answer_detect;
    driver.init = counting_init;
    return driver;
}

TEST_F(Registry, AutomaticNumbersComeFromEightToFifteen)
{
    // Static, because the registry hands back these very addresses and TearDown() runs after the
    // test's locals are gone.
    static Driver tables[4] = {test_table("a"), test_table("b"), test_table("c"), test_table("d")};
    // The built-in drivers hold 8, 9, 11, 12 and 13, which leaves 10, 14 and 15; the fourth table
    // finds no number and gets 0.
    const int32_t expected[] = {10, 14, 15, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(driver_register(0, &tables[i]), expected[i]);
    EXPECT_EQ(driver_find(10), &tables[0]);
    EXPECT_FALSE(driver_list_contains(registered_drivers, 16));
}

TEST_F(Registry, NewestTableOfANumberWins)
{
    static Driver replacement = test_table("replacement");
    EXPECT_EQ(driver_register(DRIVER_LOCAL_HOST, &replacement), DRIVER_LOCAL_HOST);
    EXPECT_EQ(driver_find(DRIVER_LOCAL_HOST), &replacement);
    // Looking up by number gives the newest table, but the replaced one still knows its number.
    EXPECT_EQ(driver_number_of(&replacement), DRIVER_LOCAL_HOST);
    EXPECT_EQ(driver_number_of(&local_host_driver), DRIVER_LOCAL_HOST);
}

TEST_F(Registry, TablesWithoutConnEntriesBorrowTheReliableLayer)
{
    static Driver bare = test_table("bare");
    ASSERT_NE(driver_register(0, &bare), 0);
    // Registration writes the borrowed functions into the caller's own table, so the table must be
    // writable.
    EXPECT_EQ(bare.init_conn, wrapper_init_conn);
    EXPECT_EQ(bare.ignore_message, wrapper_ignore_message);
    EXPECT_EQ(bare.load_conn_config, wrapper_load_conn_config);
    EXPECT_EQ(local_host_driver.ignore_message, wrapper_ignore_message);
    // A table that brings its own entries keeps them.
    EXPECT_NE(no_network_driver.send_message, wrapper_send_message);
    EXPECT_NE(no_network_driver.init_conn, wrapper_init_conn);
}

TEST_F(Registry, InitialisesOnlyDetectedDriversAndOnlyOnce)
{
    static Driver shy = test_table("shy");
    init_calls = 0;
    detect_answer = 0;
    const int32_t number = driver_register(0, &shy);
    // An undetected driver fails before its init function is called, and the failure is not
    // remembered: the same number succeeds once detection answers.
    EXPECT_FALSE(driver_init(number));
    EXPECT_EQ(init_calls, 0);
    detect_answer = 2;
    EXPECT_TRUE(driver_init(number));
    EXPECT_TRUE(driver_init(number));
    EXPECT_EQ(init_calls, 1);
    EXPECT_TRUE(driver_list_contains(initialised_drivers, number));
}

TEST_F(Registry, DetectionPassesAnswerTheirOwnResult)
{
    Driver_list* list = driver_list_create();
    for (int32_t number : {DRIVER_NO_NETWORK, DRIVER_WINSOCK_DOS, DRIVER_LOCAL_HOST})
        driver_list_add(list, number);
    const Driver_list* found = drivers_detect(list);
    // A list is a bit mask in which bit n stands for driver n; the DOS dummy driver is not
    // detected, so its bit is missing.
    EXPECT_EQ(*found, (1u << DRIVER_NO_NETWORK) | (1u << DRIVER_LOCAL_HOST));
    driver_list_clear(list);
    driver_list_add(list, DRIVER_WINSOCK_DOS);
    EXPECT_EQ(*drivers_detect(list), 0u);
    // The list of detected drivers keeps what the earlier pass found, although the latest pass
    // found nothing.
    EXPECT_TRUE(driver_list_contains(detected_drivers, DRIVER_LOCAL_HOST));
    driver_list_destroy(list);
}

TEST_F(Registry, StartsAgainCleanAfterShutDown)
{
    // A repeated start succeeds but is not counted: the first shutdown below already ends the run,
    // and the second returns 1.
    EXPECT_EQ(transport_init(), 0);  // already running
    // Left open across the shutdown to show that the next run no longer holds it.
    Conn* conn = conn_open(DRIVER_NO_NETWORK, nullptr);
    ASSERT_NE(conn, nullptr);
    EXPECT_EQ(transport_shutdown(), 0);
    EXPECT_EQ(transport_shutdown(), 1);
    EXPECT_EQ(registered_drivers, nullptr);
    ASSERT_EQ(transport_init(), 0);
    EXPECT_FALSE(conn_registry_holds(conn));
    EXPECT_EQ(driver_find(DRIVER_IPX_WIN), &ipx_win_driver);
    EXPECT_EQ(driver_list_count(registered_drivers), 12);
}

// Stops the walk at 3 by returning nonzero.
int visit_record(int32_t number, void* context)
{
    auto* seen = static_cast<std::vector<int32_t>*>(context);
    seen->push_back(number);
    return number == 3 ? 1 : 0;
}

int visit_all(int32_t number, void* context)
{
    static_cast<std::vector<int32_t>*>(context)->push_back(number);
    return 0;
}

TEST(Driver_lists, SetOperations)
{
    Driver_list* list = driver_list_create();
    Driver_list* other = driver_list_create();
    ASSERT_NE(list, nullptr);
    // Numbers wrap at 32, so adding 33 sets bit 1.
    driver_list_add(list, 33);
    EXPECT_TRUE(driver_list_contains(list, 1));
    driver_list_add(list, 3);
    driver_list_add(list, 17);
    EXPECT_EQ(driver_list_count(list), 3);
    std::vector<int32_t> seen;
    // The walk goes in ascending order whatever the order of adding, and returns 1 when no visitor
    // stopped it.
    EXPECT_EQ(driver_list_for_each(list, visit_all, &seen), 1);
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 3, 17}));
    driver_list_remove(list, 1);
    seen.clear();
    // The list holds 3 and 17; the visitor stops at 3, so 17 is never seen and the result is 0.
    EXPECT_EQ(driver_list_for_each(list, visit_record, &seen), 0);
    EXPECT_EQ(seen, std::vector<int32_t>{3});
    driver_list_add(other, 5);
    driver_list_add(other, 3);
    // {3, 17} joined with {3, 5} gives {3, 5, 17}; taking {3, 5} away again leaves 17.
    driver_list_add_list(list, other);
    EXPECT_EQ(*list, (1u << 3) | (1u << 5) | (1u << 17));
    driver_list_remove_list(list, other);
    EXPECT_EQ(*list, 1u << 17);
    driver_list_clear(list);
    seen.clear();
    EXPECT_EQ(driver_list_for_each(list, visit_all, &seen), 1);
    EXPECT_TRUE(seen.empty());
    driver_list_destroy(list);
    driver_list_destroy(other);
}

TEST_F(Registry, NamesListTheMembersInOrder)
{
    Driver_list* list = driver_list_create();
    // An empty list still yields an array, holding just the end entry of -1 and a null name, and
    // the caller frees it.
    Driver_name* empty = driver_list_names(list);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0].number, -1);
    EXPECT_EQ(empty[0].name, nullptr);
    std::free(empty);
    // Added as 12 then 3, they come out as 3 then 12.
    driver_list_add(list, DRIVER_SERIAL_BEOS);
    driver_list_add(list, DRIVER_WINSOCK_DOS);
    Driver_name* names = driver_list_names(list);
    EXPECT_EQ(names[0].number, DRIVER_WINSOCK_DOS);
    EXPECT_STREQ(names[0].name, "Winsock from DOS");
    EXPECT_EQ(names[1].number, DRIVER_SERIAL_BEOS);
    EXPECT_STREQ(names[1].name, "Serial ports in BeOS");
    EXPECT_EQ(names[2].number, -1);
    std::free(names);
    driver_list_destroy(list);
}
}  // namespace
