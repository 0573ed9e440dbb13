// Loads by address through the system: when the asset arrives, how progress is told, and
// how releases share one unload at the end of the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework_fixture.h"
#include "game/framework/asset_loading_system.h"
#include "platform/core/file_io.h"

namespace {

using game::AssetLoadingSystem;

// Gives each test two small text assets in its own data folder, a load spread over several frames
// and a counter in place of the real unload.
class AssetLoadingTest : public FrameworkTest {
protected:
    AssetLoadingTest() {
        root_ = dataDir() / "assets";
        eng::WriteFileAtomic(root_ / "Feed" / "Caption.txt", "Fresh milk!");
        eng::WriteFileAtomic(root_ / "Feed" / "Likes.txt", "12");
        eng::Assets::SetRoot(root_);
        // A load of three frames leaves room to watch progress between the request and its
        // completion.
        eng::Assets::SetLoadFrames(3);
        system_ = game::Tovan::GetSystem<AssetLoadingSystem>();
        // Counting here shows how many releases were folded into one unload.
        system_->unloadUnusedAssets = [this] { ++unloads_; };
    }
    // Root and load frames are static settings, so they are put back for the tests that follow.
    ~AssetLoadingTest() override {
        eng::Assets::SetRoot({});
        eng::Assets::SetLoadFrames(2);
    }
    void Frame() { engine().Tick(0.02f); }

    std::filesystem::path root_;
    AssetLoadingSystem* system_ = nullptr;
    int unloads_ = 0;
};

TEST_F(AssetLoadingTest, ProgressEachFrameUntilDoneThenAHeldAssetComesInTheSameFrame) {
    std::vector<float> progress;
    std::vector<std::string> done;
    system_->LoadAssetAsync<eng::TextAsset>(
        "Feed/Caption", [&](eng::TextAsset* t) { done.push_back(t ? t->text : "<none>"); },
        [&](float p) { progress.push_back(p); });
    EXPECT_EQ(progress.size(), 1u) << "the first look is in the frame of the request";
    // Running totals after each frame; the difference of two neighbours is the number of progress
    // calls made in that frame.
    std::vector<size_t> perFrame;
    // Six frames are twice the configured load time, enough for the load to finish.
    for (int i = 0; i < 6; ++i) {
        Frame();
        perFrame.push_back(progress.size());
    }
    ASSERT_EQ(done, std::vector<std::string>{"Fresh milk!"});
    // One call a frame while loading, none once it completed.
    EXPECT_EQ(perFrame.back(), progress.size());
    for (size_t i = 1; i < perFrame.size(); ++i)
        EXPECT_LE(perFrame[i] - perFrame[i - 1], 1u);
    for (float p : progress)
        EXPECT_TRUE(p >= 0 && p <= 1);
    ASSERT_EQ(system_->FindHolder<eng::TextAsset>()->Count(), 1u);

    // The loader holds it now: delivered inside the call, no progress.
    int calls = 0;
    system_->LoadAssetAsync<eng::TextAsset>(
        "Feed/Caption", [&](eng::TextAsset* t) { done.push_back(t ? t->text : "<none>"); },
        [&](float) { ++calls; });
    EXPECT_EQ(done.size(), 2u);
    EXPECT_EQ(calls, 0);
    // Each request adds a handle of its own, even for an address that is already held.
    EXPECT_EQ(system_->FindHolder<eng::TextAsset>()->Count(), 2u);
}

TEST_F(AssetLoadingTest, BadAddressesCompleteWithNone) {
    eng::LogCapture log;
    std::vector<bool> got;
    // The first address names no file. The other three point outside the root: a parent step, an
    // absolute path, and Feed/../../x, which goes down one folder and up two. The requests still
    // complete, each with null, so a caller waiting for its callback is not left hanging.
    for (const char* address : {"Feed/Nowhere", "../outside", "/etc/hostname", "Feed/../../x"})
        system_->LoadAssetAsync<eng::TextAsset>(address,
                                                [&](eng::TextAsset* t) { got.push_back(t != nullptr); });
    for (int i = 0; i < 6; ++i)
        Frame();
    EXPECT_EQ(got, std::vector<bool>(4, false));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "refused"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "could not be loaded"));
}

TEST_F(AssetLoadingTest, ReleasesInOneFrameShareOneUnloadAndSkipReleasedHandles) {
    eng::TextAsset* caption = nullptr;
    system_->LoadAssetAsync<eng::TextAsset>("Feed/Caption", [&](eng::TextAsset* t) { caption = t; });
    system_->LoadAssetAsync<eng::TextAsset>("Feed/Likes", [](eng::TextAsset*) {});
    for (int i = 0; i < 6; ++i)
        Frame();
    // One holder serves both addresses, since it is looked up by asset type.
    auto* holder = system_->FindHolder<eng::TextAsset>();
    ASSERT_EQ(holder->Count(), 2u);
    ASSERT_NE(caption, nullptr);

    // A release drops the handle at once but only marks the unload as pending; the unload itself
    // waits for the frame.
    system_->ReleaseLoadedTargetAsset<eng::TextAsset>(caption);
    system_->ReleaseLoadedTargetAsset<eng::TextAsset>(caption); // no handle left for it: nothing
    EXPECT_EQ(holder->Count(), 1u);
    EXPECT_TRUE(system_->unloadPending());
    Frame();
    EXPECT_EQ(unloads_, 1) << "two releases in a frame, one unload";
    EXPECT_EQ(eng::Assets::ReferenceCount<eng::TextAsset>("Feed/Caption"), 0);

    // A handle released elsewhere is skipped, and the list still empties.
    holder->handles().front().Release();
    // The capture begins after the release by hand, so it sees only what releasing the whole list
    // would log.
    eng::LogCapture log;
    system_->ReleaseAllLoadedAssets();
    EXPECT_EQ(holder->Count(), 0u);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0);
    Frame();
    // Emptying the list also asks for a single unload, one more than before.
    EXPECT_EQ(unloads_, 2);
}

TEST_F(AssetLoadingTest, InstantiatesATemplateAndReleasesTheCopy) {
    // The template is built by code under this address, so the asset root needs no file for it.
    eng::Assets::RegisterTemplate("Props/Plant", [](eng::GameObject& root) { root.SetName("Plant"); });
    eng::GameObject* made = nullptr;
    system_->InstantiateAssetAsync("Props/Plant", [&](eng::GameObject* go) { made = go; });
    for (int i = 0; i < 6; ++i)
        Frame();
    ASSERT_NE(made, nullptr);
    // The request names no parent, so the copy sits at the top of the scene.
    EXPECT_EQ(made->transform()->parent(), nullptr);
    EXPECT_EQ(system_->instantiatedCount(), 1u);
    // The handle turns false once the object is destroyed, whereas the raw pointer would dangle
    // and could not be asked.
    eng::Handle<eng::GameObject> copy(made);
    system_->ReleaseTargetInstance(made);
    Frame();
    EXPECT_FALSE(copy);
    EXPECT_EQ(system_->instantiatedCount(), 0u);
    // Releasing an instance leads to an unload in the same way as releasing an asset.
    EXPECT_EQ(unloads_, 1);
}

} // namespace
