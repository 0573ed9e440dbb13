// The folders of game/ are layers: a file includes the implementation headers of its
// own folder and of the folders below it, never of a folder above. Contract headers
// (events, records, seams, types, flags, pure rules and the plain level, object and
// cell data) may be included from anywhere and include only other contracts, the
// event bus, the constants and platform/. The platform never includes game/.
// ARCHITECTURE.md holds the same table; this test reads the tree against it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/source_tree.h"

namespace {

namespace fs = std::filesystem;

// Lowest first; a folder may include the implementation headers of those before it.
const std::vector<std::string> kLayers = {"framework", "config",     "economy", "levels",
                                          "boxes",     "placement",  "social",  "meta",
                                          "ui",        "publishing", "flow",    "debug"};

// Folders held to less than their rank: the configuration knows no feature.
bool OnlyFramework(const std::string& folder) {
    return folder == "config";
}

int Rank(const std::string& folder) {
    auto it = std::find(kLayers.begin(), kLayers.end(), folder);
    return it == kLayers.end() ? -1 : int(it - kLayers.begin());
}

bool IsContract(const std::string& header) {
    static const std::regex contract(
        R"((^|_)(events|records|seam|seams|types|type|flags|rules)\.h$|^(level_data|object_data|cell_grid)\.h$)");
    return std::regex_search(fs::path(header).filename().string(), contract);
}

// The framework headers a contract may lean on: the bus, the constants and the game-wide
// state holder (platform/ only).
bool ContractMayInclude(const std::string& folder, const std::string& header) {
    return folder == "framework" &&
           (header == "event_manager.h" || header == "constants.h" || header == "game_wide.h");
}

struct Include {
    int line;
    std::string folder; // "" for platform/ and the standard library
    std::string header; // path inside the folder
    bool platform;
};

std::vector<Include> Includes(const std::string& text) {
    std::vector<Include> out;
    static const std::regex include(R"(^\s*#\s*include\s*"(game|platform)/([^/"]+)/([^"]+)\")");
    std::stringstream ss(text);
    std::string line;
    for (int n = 1; std::getline(ss, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        if (m[1] == "platform")
            out.push_back({n, "", m[3].str(), true});
        else
            out.push_back({n, m[2].str(), m[3].str(), false});
    }
    return out;
}

// What is wrong with one file's includes; `path` is relative to the tree's root.
std::vector<std::string> Offences(const std::string& path, const std::string& text) {
    std::vector<std::string> out;
    const fs::path p(path);
    const std::string top = p.begin()->string();
    if (top == "platform") {
        for (const Include& inc : Includes(text))
            if (!inc.platform)
                out.push_back(path + ":" + std::to_string(inc.line) + ": the platform includes game/");
        return out;
    }
    if (top != "game" || std::distance(p.begin(), p.end()) < 3) return out;
    const std::string folder = std::next(p.begin())->string();
    const int rank = Rank(folder);
    const bool contract = p.extension() == ".h" && IsContract(p.filename().string());
    for (const Include& inc : Includes(text)) {
        if (inc.platform) continue;
        const std::string where = path + ":" + std::to_string(inc.line) + ": ";
        const std::string what = inc.folder + "/" + inc.header;
        if (Rank(inc.folder) < 0) {
            out.push_back(where + "includes " + what + " from a folder missing in the layer table");
        } else if (rank < 0) {
            out.push_back(where + "the folder " + folder + " is missing in the layer table");
        } else if (contract) {
            if (!IsContract(inc.header) && !ContractMayInclude(inc.folder, inc.header))
                out.push_back(where + "a contract header includes the implementation header " + what);
        } else if (OnlyFramework(folder) && inc.folder != folder && inc.folder != "framework") {
            out.push_back(where + folder + " includes " + what + ": it may include only the framework");
        } else if (!IsContract(inc.header) && Rank(inc.folder) > rank) {
            out.push_back(where + folder + " includes " + what + " from a layer above it");
        }
    }
    return out;
}

TEST(IncludeLayersLint, FindsEveryKindOfWrongInclude) {
    struct Case {
        const char* path;
        const char* text;
        bool wrong;
    };
    const Case cases[] = {
        // downward and same-folder includes, contracts from anywhere
        {"game/ui/level_hud.cpp", "#include \"game/levels/level_system.h\"\n", false},
        {"game/ui/level_hud.cpp", "#include \"game/ui/main_windows.h\"\n", false},
        {"game/levels/level_system.cpp", "#include \"game/placement/placement_events.h\"\n", false},
        {"game/framework/input_system.cpp", "#include \"game/placement/input_manager_flags.h\"\n", false},
        {"game/boxes/box_controller.h", "#include \"game/placement/cell_grid.h\"\n", false},
        // an upward include, named with its line
        {"game/levels/level_system.cpp", "// levels\n#include \"game/flow/level_controller.h\"\n", true},
        {"game/framework/game_state.cpp", "#include \"game/ui/main_windows.h\"\n", true},
        // a contract that leans on an implementation header, even a lower one
        {"game/levels/level_events.h", "#include \"game/framework/window_loading.h\"\n", true},
        {"game/levels/level_events.h", "#include \"game/framework/event_manager.h\"\n", false},
        {"game/boxes/box_events.h", "#include \"game/levels/level_data.h\"\n", false},
        // the configuration reaches no feature, not even its records
        {"game/config/remote_configuration_system.h", "#include \"game/meta/meta_records.h\"\n", true},
        {"game/config/config_vars.cpp", "#include \"game/framework/save_system.h\"\n", false},
        // a folder nobody placed in the table
        {"game/shop/shop_window.cpp", "#include \"game/framework/tovan.h\"\n", true},
        {"game/ui/level_hud.cpp", "#include \"game/shop/shop_window.h\"\n", true},
        // the platform stays free of the game
        {"platform/core/engine.cpp", "#include \"game/framework/tovan.h\"\n", true},
        {"platform/core/engine.cpp", "#include \"platform/core/log.h\"\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!Offences(c.path, c.text).empty(), c.wrong) << c.path << "\n" << c.text;

    auto found = Offences("game/levels/level_system.cpp", "\n\n#include \"game/flow/level_controller.h\"\n");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(
        found[0],
        "game/levels/level_system.cpp:3: levels includes flow/level_controller.h from a layer above it");
}

TEST(IncludeLayersLint, TheTreeKeepsItsLayers) {
    std::vector<std::string> found;
    tidyup_test::ForEachSource({"platform", "game"}, [&](const std::string& path, const std::string& text) {
        for (auto& o : Offences(path, text))
            found.push_back(o);
    });
    std::sort(found.begin(), found.end());
    std::string all;
    for (auto& f : found)
        all += "\n  " + f;
    EXPECT_TRUE(found.empty()) << "includes against the layers:" << all;
}

} // namespace
