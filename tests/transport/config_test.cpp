// The configuration file: lookup, line syntax, sections and keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "transport/drivers/local_host_driver.h"
#include "transport/support/config_files.h"
#include "transport/support/local_fixture.h"

namespace {
namespace fs = std::filesystem;

// Gives each test a directory of its own with at most one transport.cfg in it, and undoes what
// loading left in the process. Tests either read keys straight from the file through keys_of, or
// load it with transport_config_load and look at the settings that result.
class Config : public Transport_test {
protected:
    fs::path directory;
    void SetUp() override
    {
        Transport_test::SetUp();
        // The process id and the test's name keep apart tests that run at the same time in
        // different processes.
        directory = fs::temp_directory_path() /
                    ("corvane-transport-config-" + std::to_string(getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(directory);
    }
    void TearDown() override
    {
        // Settings live in the driver tables for the process: put them back.
        for (Driver_node* node = driver_registry; node != nullptr; node = node->next) {
            // The driver tables outlive the test, so the pointer must be cleared along with the
            // delete, or the next test would find a dangling one. Deleting null is harmless for
            // drivers that were given no settings.
            delete node->driver->conn_config;
            node->driver->conn_config = nullptr;
        }
        local_disabled = 0;
        fs::remove_all(directory);
        Transport_test::TearDown();
    }
    // Each call overwrites the same file. Binary mode keeps the carriage returns and NUL bytes of
    // the test text, and the temporary stream is closed at the end of its statement, so the text
    // is on file before the path is returned.
    std::string write(const std::string& text)
    {
        const fs::path file = directory / "transport.cfg";
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    Conn_config local_config() { return conn_config_of(&local_host_driver); }
    // Key/value pairs config_read_key gives for `section`.
    std::vector<std::pair<std::string, std::string>> keys_of(const std::string& text,
                                                             const char* section)
    {
        FILE* file = std::fopen(write(text).c_str(), "r");
        std::vector<std::pair<std::string, std::string>> keys;
        // Finding the section leaves the file placed after its header, and the reads go on from
        // there until config_read_key returns non-zero. A section that is not found gives an empty
        // list.
        if (config_find_section(file, section) == 0) {
            const char* key = nullptr;
            const char* value = nullptr;
            while (config_read_key(file, &key, &value) == 0)
                keys.emplace_back(key, value);
        }
        std::fclose(file);
        return keys;
    }
};

using Keys = std::vector<std::pair<std::string, std::string>>;

TEST_F(Config, LineSyntax)
{
    struct Row {
        std::string text;
        Keys keys;
    };
    // A line is a comment only when '#' is its first character: " #x=2" gives the key "#x". The
    // first '=' splits the line, blanks around key and value are dropped, and a line without '='
    // is passed over. Only the first section of a name is read. The NUL row needs its length spelt
    // out, 11 + 6 + 7 = 24 bytes, since a plain literal would end at the NUL.
    const Row rows[] = {
        {"[internet]\nport = 3000\n", {{"port", "3000"}}},
        {"[internet]\r\nport=3000\r\nforceport=1\r\n", {{"port", "3000"}, {"forceport", "1"}}},
        {"[internet]\nport=3000", {{"port", "3000"}}},  // last line without a line feed
        {"[internet] \nport=3000\n", {}},               // header with a trailing space
        {"port=1\n[internet]", {}},                     // header on the last line, no line feed
        {"[internet]\n#port=1\n #x=2\n\nnothing\n[other]\nport=3\n", {{"#x", "2"}}},
        {"[internet]\n\tport\t=\t 7 \v\n", {{"port", "7"}}},
        {"[internet]\nport=1\n[internet]\nport=2\n", {{"port", "1"}}},
        {"[internet]\na=b=c\n=\n", {{"a", "b=c"}, {"", ""}}},
        {std::string("[internet]\nx\0y=1\nport=2\n", 24),
         {{"port", "2"}}},  // a NUL byte cuts its line
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(keys_of(row.text, "internet"), row.keys);
    }
}

TEST_F(Config, OverlongLinesAreSkippedWhole)
{
    // 3005 characters before the line feed. If only the first part were skipped, the rest would be
    // read as lines of their own; the single key and single report show that this does not happen.
    const std::string overlong = "port=" + std::string(3000, '9') + "\n";
    {
        const Config_reports reports;
        EXPECT_EQ(keys_of("[internet]\n" + overlong + "forceport=1\n", "internet"),
                  (Keys{{"forceport", "1"}}));
        ASSERT_EQ(reports.lines().size(), 1u);
        EXPECT_NE(reports.lines()[0].find("is longer than 1023 characters"), std::string::npos);
    }
    // A line of exactly 1022 characters and its line feed is an ordinary line.
    const std::string full = "k=" + std::string(1020, 'v') + "\n";
    // Both k and forceport are found, so the line was neither dropped nor joined to the next.
    EXPECT_EQ(keys_of("[internet]\n" + full + "forceport=1\n", "internet").size(), 2u);
}

TEST_F(Config, NumbersAndFlags)
{
    struct Row {
        const char* value;
        int32_t number;
        bool flag;
    };
    // A number may have a sign and is read up to the first character that is not a digit; one out
    // of range stops at the int32_t limit. A leading space gives 0. The flag is true for a number
    // other than 0 or for exactly "yes", so "Yes" is false.
    const Row rows[] = {
        {"3000", 3000, true},
        {"-12x", -12, true},
        {"+5", 5, true},
        {"yes", 0, true},
        {"2", 2, true},
        {"Yes", 0, false},
        {"no", 0, false},
        {"", 0, false},
        {"0", 0, false},
        {"99999999999", INT32_MAX, true},
        {"-99999999999", INT32_MIN, true},
        {" 4", 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(config_number(row.value), row.number);
        EXPECT_EQ(config_flag(row.value), row.flag);
    }
}

TEST_F(Config, QueueSizesAndResendRateStayWithinWhatWorks)
{
    struct Row {
        const char* lines;
        Conn_config expected;
        std::size_t told;  // values not used, told on the console
    };
    // Sizes are rounded up to a power of two: 17 becomes 32, 3 becomes 4 and 0 becomes 1. A
    // refused value leaves the default of 16, 16 or 500 and is told once. When a key is repeated,
    // the last value holds, so 200 then 250 gives 250.
    const Row rows[] = {
        {"conn_outqueue_size=17\nconn_inqueue_size=0\n", {32, 1, 500}, 0},
        {"conn_outqueue_size=1\n", {16, 16, 500}, 1},  // could never send
        {"conn_outqueue_size=2\nconn_inqueue_size=3\n", {2, 4, 500}, 0},
        {"conn_outqueue_size=-4\nconn_inqueue_size=1073741824\n", {16, 16, 500}, 2},
        {"conn_outqueue_size=99999999999\n", {16, 16, 500}, 1},
        {"conn_resend_rate=0\n", {16, 16, 500}, 1},
        {"conn_resend_rate=-1\n", {16, 16, 500}, 1},
        {"conn_resend_rate=200\nconn_resend_rate=250\n", {16, 16, 250}, 0},
        {"conn_resend_rate=\n", {16, 16, 500}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lines);
        // Made anew for each row, so the count below covers this load alone.
        const Config_reports reports;
        // Without this a row would start from the sizes the row before it had set, and the
        // defaults expected here would not show.
        delete local_host_driver.conn_config;
        local_host_driver.conn_config = nullptr;
        ASSERT_EQ(transport_config_load(write(std::string("[conns]\n") + row.lines).c_str()), 0);
        const Conn_config got = local_config();
        EXPECT_EQ(got.outqueue_size, row.expected.outqueue_size);
        EXPECT_EQ(got.inqueue_size, row.expected.inqueue_size);
        EXPECT_EQ(got.resend_rate, row.expected.resend_rate);
        EXPECT_EQ(reports.lines().size(), row.told);
    }
}

TEST_F(Config, DriverSectionsOverrideConns)
{
    // The override is key by key: "localhost" replaces the resend rate with 900 but says nothing
    // of the incoming queue, which keeps the 8 from "conns".
    ASSERT_EQ(transport_config_load(write("[conns]\nconn_resend_rate=200\nconn_inqueue_size=8\n"
                                          "[localhost]\nconn_resend_rate=900\n")
                                        .c_str()),
              0);
    EXPECT_EQ(local_config().resend_rate, 900);
    EXPECT_EQ(local_config().inqueue_size, 8);
    // A driver without its own section keeps what "conns" gave it.
    EXPECT_EQ(conn_config_of(&ipx_dos_driver).resend_rate, 200);
}

TEST_F(Config, ConnsOpenedAfterLoadingUseTheNewSizes)
{
    ASSERT_EQ(transport_config_load(write("[localhost]\nconn_outqueue_size=2\n").c_str()), 0);
    // The conn must be opened after the load, as the test is about the sizes a new conn takes.
    Raw_client raw;
    raw.open();
    // A failed ASSERT inside a helper only returns from that helper, so the test has to stop
    // itself before it uses raw.accepted.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(conn_send(raw.accepted, "a", 1), 0);
    // An outgoing queue of 2 holds one message that waits for its acknowledgement. The bare peer
    // never acknowledges "a", so "b" finds no room.
    EXPECT_EQ(conn_send(raw.accepted, "b", 1), -1);
}

TEST_F(Config, LocalHostDisableFlag)
{
    struct Row {
        const char* value;
        bool disabled;
    };
    // The flag is not cleared between rows, so "Yes" coming after "2" also shows that a load can
    // turn the driver on again.
    for (const Row& row : {Row{"yes", true}, Row{"2", true}, Row{"Yes", false}, Row{"no", false}}) {
        SCOPED_TRACE(row.value);
        ASSERT_EQ(transport_config_load(
                      write(std::string("[localhost]\ndisable=") + row.value + "\n").c_str()),
                  0);
        EXPECT_EQ(driver_detect(DRIVER_LOCAL_HOST), row.disabled ? 0 : 1);
    }
}

TEST_F(Config, FileLookup)
{
    write("[localhost]\ndisable=1\n");
    // A path that names nothing returns 1 and changes no setting; the default file missing from
    // the working directory returns 2, as seen below.
    EXPECT_EQ(transport_config_load((directory / "missing").c_str()), 1);
    EXPECT_EQ(local_disabled, 0);
    // Given a directory, the load looks for transport.cfg inside it.
    EXPECT_EQ(transport_config_load(directory.c_str()), 0);
    EXPECT_EQ(local_disabled, 1);
    // Cleared before the next load, so that the 1 expected afterwards can only come from that
    // load.
    local_disabled = 0;
    EXPECT_EQ(transport_config_load((directory / "transport.cfg").c_str()), 0);
    EXPECT_EQ(local_disabled, 1);
    // No path: the working directory.
    local_disabled = 0;
    // The working directory belongs to the whole process, so it is put back before TearDown
    // removes the one the test moved into.
    const fs::path before = fs::current_path();
    fs::current_path(directory);
    EXPECT_EQ(transport_config_load(nullptr), 0);
    fs::remove("transport.cfg");
    EXPECT_EQ(transport_config_load(nullptr), 2);
    fs::current_path(before);
    // Still 1 from the load that found the file: the one that returned 2 left the setting alone.
    EXPECT_EQ(local_disabled, 1);
}
}  // namespace
