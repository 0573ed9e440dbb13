/*
 * Checks that keys wrapped in Secret do not show up in places that end up as readable text.
 * Compile-time checks show that a Secret has no stream output. The test then initialises ads and
 * attribution with two keys, runs some ordinary calls, and searches the captured log, the ad
 * service's call records and the analytics file for the raw text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/services/services.h"

using namespace eng;
using namespace eng::services;

namespace {

// A secret cannot reach a stream, so Format and the log cannot print one.
template <class T>
concept Streamable = requires(std::ostream& os, const T& t) {
    os << t;
};
// The std::string check beside this one shows that the concept can be satisfied, so the negative
// result means something.
static_assert(!Streamable<Secret>);
static_assert(Streamable<std::string>);

TEST(Secrets, NeverReachTheLogTheAnalyticsFileOrTheCallRecords) {
    char pattern[] = "/tmp/tidyup_secrets_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::filesystem::path dir = pattern;
    SetPersistentDataPath(dir);

    const std::string appKey = "9f3c0a7e1";
    const std::string appToken = "zq81lk0s2p";
    {
        Engine engine;
        LogCapture log;
        // Comes after the data path is set, so the analytics events below go to the temporary
        // folder.
        ResetToLocalStandIns();
        // The call records belong to the local class, so the shared interface pointer has to be
        // cast down to reach them.
        auto ads = std::dynamic_pointer_cast<LocalAdService>(AdService::Shared());
        ASSERT_TRUE(ads);

        AdService::GetInstance().Initialize(Secret(appKey), true);
        AttributionService::GetInstance().Initialize(Secret(appToken));
        engine.RunFrames(2, 0.02f);
        AdService::GetInstance().ShowRewardedVideo(RewardedAdType::Booster, "Unlock_basket");
        AnalyticsService::GetInstance().Event("ad_tapped", 3, AnalyticsParams().Add("ad_type", "rewarded"));
        engine.RunFrames(2, 0.02f);

        EXPECT_EQ(Secret(appKey).Describe(), "<secret>");
        EXPECT_EQ(Secret().Describe(), "<none>");
        // The record tells whether a key was given, without its text.
        EXPECT_TRUE(ads->log().Contains("Initialize(key set, debug on)"));
        for (const std::string& secret : {appKey, appToken}) {
            for (const auto& e : log.entries())
                EXPECT_EQ(e.message.find(secret), std::string::npos) << e.message;
            for (const auto& c : ads->log().calls())
                EXPECT_EQ(c.find(secret), std::string::npos) << c;
        }
        ResetToLocalStandIns();
    }
    std::ifstream in(dir / LocalAnalyticsService::kFileName);
    std::string file((std::istreambuf_iterator<char>(in)), {});
    // Finding the event first proves that the file was written and read; searching an empty text
    // for the keys would pass for no reason.
    EXPECT_NE(file.find("ad_tapped"), std::string::npos);
    EXPECT_EQ(file.find(appKey), std::string::npos);
    EXPECT_EQ(file.find(appToken), std::string::npos);

    SetPersistentDataPath({});
    std::filesystem::remove_all(dir);
}

} // namespace
