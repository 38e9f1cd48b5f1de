#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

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
    EXPECT_EQ(driver_list_count(registered_drivers), 12);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Driver* driver = driver_find(row.number);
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
