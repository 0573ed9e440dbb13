/*
 * Checks Device, whose settings, link record and hook are static, so tests share them and the
 * fixture resets around each one.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/net/device.h"

using namespace eng;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Device::Reset(); }
    void TearDown() override { Device::Reset(); }
};

TEST_F(DeviceTest, ReachabilityIsASetting) {
    struct Case {
        NetworkReachability r;
        bool reachable;
    };
    for (Case c : {Case{NetworkReachability::NotReachable, false},
                   Case{NetworkReachability::ReachableViaCarrier, true},
                   Case{NetworkReachability::ReachableViaLocalAreaNetwork, true}}) {
        Device::SetInternetReachability(c.r);
        EXPECT_EQ(Device::internetReachability(), c.r);
        EXPECT_EQ(Device::isInternetReachable(), c.reachable);
    }
}

TEST_F(DeviceTest, OpenedLinksAreRecordedAndHandedToTheHook) {
    std::vector<std::string> opened;
    Device::OpenURL("https://example.org/privacy");
    // Set after the first link, so the hook hears just the second, though both are recorded. It
    // refers to a local vector and must not be called once this test ends.
    Device::SetOpenUrlHook([&](const std::string& u) { opened.push_back(u); });
    Device::OpenURL("market://details?id=x");
    LogCapture log;
    // An empty link is neither recorded nor passed on; it just logs a warning.
    Device::OpenURL("");
    EXPECT_EQ(Device::openedUrls(),
              (std::vector<std::string>{"https://example.org/privacy", "market://details?id=x"}));
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=x"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

} // namespace
