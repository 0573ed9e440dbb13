/*
 * Runs the choice of asset folder against a made-up disk: every table row gives the inputs and the
 * set of folders that hold assets, and the probe handed to the chooser looks paths up in that set.
 * Rows start from one full set of inputs and blank out those that outrank the place under test.
 * The second test turns to the real probe and the folder in TIDYUP_ASSETS_DIR.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/assets/asset_root.h"

namespace {

using Path = std::filesystem::path;

TEST(AssetRoot, TheOptionThenTheVariableThenBesideTheExecutableThenInstalledThenTheBuildTree) {
    struct Case {
        const char* name;
        eng::AssetRootInputs in;
        std::set<std::string> roots; // the folders that hold assets
        const char* root;            // the choice, empty for none
        const char* error;           // part of the reason when none
    };
    // The installed place is relative to the executable's folder: /app/bin with
    // ../share/tidyup/assets must reach the probe as /app/share/tidyup/assets, dots resolved,
    // because the sets hold plain strings.
    const eng::AssetRootInputs all{"/opt/mine", "/env/assets", "/app/bin", "../share/tidyup/assets",
                                   "/src/assets"};
    auto without = [&](auto change) {
        eng::AssetRootInputs in = all;
        change(in);
        return in;
    };
    // An option or variable that is set but holds no assets ends the search with an error, even
    // where later places in the row would do. The places after them are passed over quietly.
    const Case cases[] = {
        {"option first",
         all,
         {"/opt/mine", "/env/assets", "/app/bin/assets", "/app/share/tidyup/assets", "/src/assets"},
         "/opt/mine",
         ""},
        {"a bad option is an error",
         all,
         {"/env/assets", "/src/assets"},
         "",
         "--assets /opt/mine holds no game assets"},
        {"then the variable",
         without([](auto& in) { in.option.clear(); }),
         {"/env/assets", "/src/assets"},
         "/env/assets",
         ""},
        {"a bad variable is an error",
         without([](auto& in) { in.option.clear(); }),
         {"/src/assets"},
         "",
         "TIDYUP_ASSETS=/env/assets holds no game assets"},
        {"beside a copied executable",
         without([](auto& in) { in.option.clear(), in.environment.clear(); }),
         {"/app/bin/assets", "/app/share/tidyup/assets", "/src/assets"},
         "/app/bin/assets",
         ""},
        {"installed",
         without([](auto& in) { in.option.clear(), in.environment.clear(); }),
         {"/app/share/tidyup/assets", "/src/assets"},
         "/app/share/tidyup/assets",
         ""},
        {"the build's tree last",
         without([](auto& in) { in.option.clear(), in.environment.clear(); }),
         {"/src/assets"},
         "/src/assets",
         ""},
        {"nothing anywhere",
         without([](auto& in) { in.option.clear(), in.environment.clear(); }),
         {},
         "",
         "use --assets DIR"},
        {"no executable folder known",
         without([](auto& in) { in.option.clear(), in.environment.clear(), in.executableDir.clear(); }),
         {"/app/bin/assets", "/src/assets"},
         "/src/assets",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const eng::AssetRootChoice got =
            eng::ChooseAssetRoot(c.in, [&](const Path& p) { return c.roots.count(p.string()) > 0; });
        EXPECT_EQ(got.root, Path(c.root));
        EXPECT_NE(got.error.find(c.error), std::string::npos) << got.error;
        // Either a folder or a reason comes back, not both and not neither.
        EXPECT_EQ(got.root.empty(), !got.error.empty());
    }
}

TEST(AssetRoot, TheShippedAssetsCountAndAnEmptyFolderDoesNot) {
    EXPECT_TRUE(eng::IsAssetRoot(TIDYUP_ASSETS_DIR));
    EXPECT_FALSE(eng::IsAssetRoot(Path(TIDYUP_ASSETS_DIR) / "Levels"));
    EXPECT_FALSE(eng::IsAssetRoot(""));
}

} // namespace
