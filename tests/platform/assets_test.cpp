/*
 * Drives the asset loader over a small temporary folder of real files, with an Engine whose frames
 * are ticked by hand. An async load reports progress while it waits and completes in a later tick,
 * while a sync load returns a finished handle; both add to one reference count per type and
 * address. The loader's root and load length are static, so the fixture sets them before a test
 * and puts them back after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/assets/assets.h"
#include "platform/core/file_io.h"
#include "platform/core/log.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// googletest builds a new fixture object for each test, so the engine's frame count starts afresh;
// the checks for frames 1 and 2 rely on that.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for tests within one process.
        static int n = 0;
        root = fs::temp_directory_path() /
               ("tidyup_assets_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        fs::remove_all(root);
        ASSERT_TRUE(WriteFileAtomic(root / "Feed" / "Caption.txt", "Fresh milk!"));
        ASSERT_TRUE(
            WriteFileAtomic(root / "Config" / "Offer.json", R"({"Price": 3.99, "Items": ["a", "b"]})"));
        // Cut off after the key, so the file reads well and fails only in parsing.
        ASSERT_TRUE(WriteFileAtomic(root / "broken.json", "{\"Price\": "));
        // Width and height differ so that swapping them would show.
        ASSERT_TRUE(WriteFileAtomic(root / "Feed" / "Photo.png",
                                    Texture2D(3, 2, Color32(10, 20, 30, 255)).EncodeToPNG()));
        // Lies beside the root, so ../tidyup_outside.txt names a file that does exist; loading it
        // must fail because of the path, not for want of a file.
        ASSERT_TRUE(WriteFileAtomic(fs::temp_directory_path() / "tidyup_outside.txt", "secret"));
        Assets::SetRoot(root);
        // With two frames a load from disk reports 0.5 in the first tick and completes in the
        // second.
        Assets::SetLoadFrames(2);
    }
    void TearDown() override {
        Assets::SetRoot({});
        Assets::SetLoadFrames(2);
        fs::remove_all(root);
        fs::remove(fs::temp_directory_path() / "tidyup_outside.txt");
    }
    void Frame() { engine.Tick(0.02f); }
    Engine engine;
    fs::path root;
};

TEST_F(AssetsTest, CompletesInALaterFrameAfterProgress) {
    // Progress is ticks passed over load frames: 1/4, 2/4, 3/4. The fourth tick completes the load
    // instead of reporting 1. Quarters are exact in a float, so the vectors can be compared with
    // ==.
    Assets::SetLoadFrames(4);
    std::vector<float> progress;
    std::vector<std::string> done;
    auto h = Assets::LoadAsync<TextAsset>(
        "Feed/Caption",
        [&](AssetHandle<TextAsset> r) { done.push_back(r.asset() ? r.asset()->text : "<none>"); },
        [&](float p) { progress.push_back(p); });
    EXPECT_TRUE(progress.empty() && done.empty()) << "nothing runs inside the load call";
    EXPECT_FALSE(h.IsDone());
    EXPECT_EQ(h.asset(), nullptr);
    EXPECT_EQ(Assets::PendingCount(), 1);

    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(progress, (std::vector<float>{0.25f, 0.5f, 0.75f})) << "once per frame while loading";
    EXPECT_TRUE(done.empty());
    EXPECT_FLOAT_EQ(h.PercentComplete(), 0.75f);
    Frame();
    EXPECT_EQ(done, (std::vector<std::string>{"Fresh milk!"}));
    EXPECT_EQ(h.status(), AssetStatus::Succeeded);
    EXPECT_EQ(h.asset()->text, "Fresh milk!");
    EXPECT_EQ(h.PercentComplete(), 1.0f);
    Frame();
    EXPECT_EQ(progress.size(), 3u) << "no progress after completion";
    EXPECT_EQ(done.size(), 1u);
    EXPECT_EQ(Assets::PendingCount(), 0);
}

TEST_F(AssetsTest, CachedAssetArrivesNextFrameAndLoadsStartedInCallbacksWait) {
    // Puts the asset in the cache and holds a reference, so the async loads below find it ready.
    auto first = Assets::Load<TextAsset>("Feed/Caption.txt");
    ASSERT_TRUE(first.IsDone());
    int progressCalls = 0;
    bool chainedDone = false;
    int64_t chainedFrame = 0, firstFrame = 0;
    Assets::LoadAsync<TextAsset>(
        "Feed/Caption.txt",
        [&](AssetHandle<TextAsset> r) {
            EXPECT_EQ(r.asset(), first.asset()) << "the same shared asset";
            firstFrame = engine.time().frameCount;
            Assets::LoadAsync<TextAsset>("Feed/Caption.txt", [&](AssetHandle<TextAsset>) {
                chainedDone = true;
                chainedFrame = engine.time().frameCount;
            });
        },
        [&](float) { ++progressCalls; });
    Frame();
    EXPECT_EQ(firstFrame, 1) << "already loaded: next frame, no waiting";
    EXPECT_EQ(progressCalls, 0);
    EXPECT_FALSE(chainedDone) << "a load started in a callback still waits for a later frame";
    Frame();
    EXPECT_TRUE(chainedDone);
    EXPECT_EQ(chainedFrame, 2);
    // One sync and two async loads make three. The async handles went out of scope without
    // Release, which does not give their references back.
    EXPECT_EQ(Assets::ReferenceCount<TextAsset>("Feed/Caption.txt"), 3);
}

TEST_F(AssetsTest, EachKindLoadsByAddress) {
    auto json = Assets::Load<Json>("Config/Offer");
    ASSERT_NE(json.asset(), nullptr);
    EXPECT_DOUBLE_EQ((*json.asset())["Price"].get<double>(), 3.99);
    auto tex = Assets::Load<Texture2D>("Feed/Photo");
    ASSERT_NE(tex.asset(), nullptr);
    EXPECT_EQ(tex.asset()->width(), 3);
    EXPECT_EQ(tex.asset()->GetPixel32(2, 1), Color32(10, 20, 30, 255));
    // The requested type decides how a file is read: the address that gave parsed Json above gives
    // the raw bytes here.
    auto raw = Assets::Load<TextAsset>("Config/Offer");
    ASSERT_NE(raw.asset(), nullptr);
    EXPECT_EQ(raw.asset()->bytes().front(), '{') << "any file reads as text too";

    Assets::RegisterTemplate("Windows/MainMenu", [](GameObject& root) {
        root.engine().CreateGameObject("PlayButton", root.transform());
    });
    // A GameObject asset comes from its registered builder, not from a file, and is named after
    // the last part of the address. It is a template; Instantiate makes the live copy, children
    // included.
    auto menu = Assets::Load<GameObject>("Windows/MainMenu");
    ASSERT_NE(menu.asset(), nullptr);
    EXPECT_TRUE(menu.asset()->isTemplate());
    EXPECT_EQ(menu.asset()->name(), "MainMenu");
    GameObject* copy = engine.Instantiate(menu.asset());
    ASSERT_NE(copy->transform()->Find("PlayButton"), nullptr);
    EXPECT_TRUE(copy->activeInHierarchy());
}

TEST_F(AssetsTest, MissingOrBadAssetsLogAndStillComplete) {
    std::vector<std::pair<std::string, bool>> results; // address, had an asset
    auto record = [&](const std::string& a) {
        // The address is captured by value: the callback runs in a later Frame, when the strings
        // made for the calls below are gone. The results outlive it and go by reference.
        return [&results, a](auto h) { results.push_back({a, h.asset() != nullptr}); };
    };
    LogCapture log;
    const std::vector<std::string> texts = {"Feed/Nothing", "../tidyup_outside.txt", "/etc/hostname", ""};
    for (const auto& a : texts)
        Assets::LoadAsync<TextAsset>(a, record(a));
    Assets::LoadAsync<Json>("broken", record("broken"));
    // Caption exists only as a text file, so a texture load has no picture to read.
    Assets::LoadAsync<Texture2D>("Feed/Caption", record("Feed/Caption"));
    Assets::LoadAsync<GameObject>("Windows/Unregistered", record("Windows/Unregistered"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "found out in a later frame";
    // One tick is enough although loads take two frames here: a failure does not sit out the load
    // time.
    Frame();
    ASSERT_EQ(results.size(), 7u) << "every caller hears back";
    for (const auto& [address, had] : results)
        EXPECT_FALSE(had) << address;
    EXPECT_EQ(log.Count(LogLevel::Error), 7);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Feed/Nothing"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not a path inside"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not valid JSON"));

    auto sync = Assets::Load<TextAsset>("Feed/Nothing");
    EXPECT_TRUE(sync.IsDone());
    EXPECT_EQ(sync.status(), AssetStatus::Failed);
    EXPECT_EQ(sync.asset(), nullptr);
}

TEST_F(AssetsTest, ReferencesAreCountedAndTheLastReleaseFrees) {
    int builds = 0;
    Assets::RegisterTemplate("Fx/Confetti", [&](GameObject&) { ++builds; });
    auto a = Assets::Load<GameObject>("Fx/Confetti");
    auto b = Assets::Load<GameObject>("Fx/Confetti");
    ASSERT_EQ(a.asset(), b.asset());
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(Assets::ReferenceCount<GameObject>("Fx/Confetti"), 2);
    // Watches the template without counting as a reference, so it can tell when the object is
    // freed.
    Handle<GameObject> tmpl(a.asset());
    GameObject* copy = engine.Instantiate(a.asset());

    a.Release();
    EXPECT_EQ(a.asset(), nullptr);
    EXPECT_FALSE(a.valid());
    EXPECT_FALSE(tmpl.IsGone()) << "still referenced by b";
    EXPECT_EQ(Assets::ReferenceCount<GameObject>("Fx/Confetti"), 1);
    b.Release();
    EXPECT_TRUE(tmpl.IsGone()) << "freed with its last reference";
    EXPECT_EQ(Assets::ReferenceCount<GameObject>("Fx/Confetti"), 0);
    EXPECT_NE(copy->transform(), nullptr) << "copies made from it stay";

    LogCapture log;
    // Copied from a handle already released, so it has nothing to give back. This, the second
    // release of b and the empty handle each log a warning and leave the count at 0.
    AssetHandle<GameObject> copyOfB = b;
    b.Release();
    copyOfB.Release();
    AssetHandle<GameObject>().Release();
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_EQ(Assets::ReferenceCount<GameObject>("Fx/Confetti"), 0);

    auto again = Assets::Load<GameObject>("Fx/Confetti");
    EXPECT_NE(again.asset(), nullptr);
    EXPECT_EQ(builds, 2) << "built anew after being freed";
}

TEST_F(AssetsTest, DestroyedOwnerOrCancelledLoadGetsNoCallback) {
    GameObject* owner = engine.CreateGameObject("FeedPanel");
    int calls = 0;
    Assets::LoadAsync<Texture2D>(
        "Feed/Photo", [&](auto) { ++calls; }, [&](float) { ++calls; }, Handle<Object>(owner));
    auto cancelled = Assets::LoadAsync<TextAsset>("Feed/Caption", [&](auto) { ++calls; });
    // The first tick reports progress for the owned load; the other load was given no progress
    // callback, so the count is 1.
    Frame();
    EXPECT_EQ(calls, 1) << "progress of the owned load";
    // Both loads are still waiting here and would complete in the next tick. Destroying the owner
    // silences the first one's callbacks, and Release cancels the second.
    engine.DestroyImmediate(owner);
    cancelled.Release();
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(calls, 1);
    // The handle returned by this load was dropped and its callback is skipped, so no caller could
    // release the reference; the loader has to.
    EXPECT_EQ(Assets::ReferenceCount<Texture2D>("Feed/Photo"), 0)
        << "the skipped load gave its reference back";
    EXPECT_EQ(Assets::ReferenceCount<TextAsset>("Feed/Caption"), 0);
    EXPECT_EQ(Assets::PendingCount(), 0);
}

} // namespace
