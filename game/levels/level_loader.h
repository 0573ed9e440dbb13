#pragma once
// Reading level files. Each file of the "Levels" folder is one level; a file
// that is broken (not JSON, a missing or ill-typed field, an unknown name, a
// template that does not exist, a layout that does not solve the level ...) is
// logged as an error naming the file and the field, and skipped. Nothing in a
// level file stops the loading of the others.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/level_data.h"
#include "game/levels/level_problem.h"
#include "game/levels/level_templates.h"
#include "platform/services/remote_values.h"

namespace game {

// What the spawners take on trust: at least one box, known templates, basket
// sizes equal to their objects', a fixture with a Platform on non-bonus levels,
// a pre-filled box with its basket objects, a layout matching the boxes, well
// formed separator rows, counts of at least 0.
LevelProblems CheckLevel(const LevelData& level, const LevelTemplates& templates);

class LevelLoader {
public:
    inline static const char* const kFolder = "Levels";

    explicit LevelLoader(const LevelTemplates& templates) : templates_(templates) {}

    // Reads the JSON text of a level file without checking it against the
    // templates. "class" picks the asset class: "LevelData" (the default) or
    // "BonusLevelData". Null when the text does not read cleanly.
    static std::shared_ptr<BaseLevel> Parse(std::string_view text, LevelProblems& problems);
    // The level as level-file text.
    static std::string Write(const BaseLevel& level, int indent = 2);

    // Parse, CheckLevel and CheckSolution. Null when anything is wrong; each
    // problem is logged as an error naming `fileName` and the field.
    std::shared_ptr<BaseLevel> Load(std::string_view fileName, std::string_view text,
                                    LevelProblems* problems = nullptr) const;

    struct FolderResult {
        std::vector<std::shared_ptr<BaseLevel>> levels; // in file-name order
        std::vector<std::string> skippedFiles;
    };
    // Every "*.json" file of `folder`, in file-name order; `threads` share the files (each a
    // run of them), the log still in file order.
    FolderResult LoadFolder(const std::filesystem::path& folder, int threads = 1) const;

private:
    const LevelTemplates& templates_;
};

// The game's level content: the templates and every level that loaded.
struct LevelContent {
    LevelTemplates templates;
    std::vector<std::shared_ptr<BaseLevel>> levels;
    std::vector<std::string> skippedFiles;

    // Reads "Templates" and "Levels" under `assetsRoot`; takes over a preload of that folder.
    static LevelContent Load(const std::filesystem::path& assetsRoot);
    // Starts reading them on a thread of its own (the game's start does, while its systems
    // start); the next Load of the folder takes the result, waiting if need be.
    static void Preload(const std::filesystem::path& assetsRoot);

    // The first level with the id, as the level list resolves ids; null when none.
    std::shared_ptr<BaseLevel> Find(int id) const;
    // The levels of the ids in order; ids without a level are left out.
    AllLevels Collect(const std::vector<int>& ids) const;
};

// The remote-value overrides the game starts with: the level order, loop
// index and seasonal list of the shipped levels (the built-in defaults of those
// keys name levels that are not shipped).
inline constexpr const char* kDefaultRemoteFile = "remote/default_remote.json";

// Adds the values of `assetsRoot`/kDefaultRemoteFile to `store` for every key
// the store does not hold yet, so overrides given at start win over them.
// False, with a warning, when the file is missing or not a JSON object.
bool LoadDefaultRemoteValues(eng::services::LocalRemoteValueStore& store,
                             const std::filesystem::path& assetsRoot);

} // namespace game
