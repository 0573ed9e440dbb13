// Checks the shipped level content: every file loads, every layout solves its
// level and can be played by touches, every room door row reads and fits a
// platform, and the default remote lists name levels that exist.
//
//   levelcheck [ASSETS_DIR]                 the checks
//   levelcheck --script N [ASSETS_DIR]      prints the driver script that wins level
//                                           number N through the screen (tidyup --drive)

#include <cstdio>
#include <filesystem>
#include <string>

#include "game/debug/level_script.h"
#include "game/flow/room_door_fitting.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_solution.h"
#include "platform/core/file_io.h"
#include "platform/core/log.h"

namespace {

int problems = 0;

void Print(const std::string& where, const std::string& field, const std::string& message) {
    std::printf("%s: %s: %s\n", where.c_str(), field.empty() ? "(file)" : field.c_str(), message.c_str());
    ++problems;
}

// Every id of a comma-separated remote list must name a loaded level.
void CheckIds(const game::LevelContent& content, const eng::Json& remote, const char* key) {
    const eng::Json* value = eng::json_detail::FindKey(remote, key);
    if (!value || !value->is_string()) {
        Print(game::kDefaultRemoteFile, key, "missing, or not a text");
        return;
    }
    std::string text = value->get<std::string>();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t used = 0;
        int id = 0;
        try {
            id = std::stoi(piece, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != piece.size())
            Print(game::kDefaultRemoteFile, key, "\"" + piece + "\" is not a whole number");
        else if (!content.Find(id))
            Print(game::kDefaultRemoteFile, key, "names level " + piece + ", which is not shipped");
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

} // namespace

// Writes the script of one level number; 2 when there is none.
int PrintScript(const char* numberText, const std::filesystem::path& root) {
    int number = 0;
    try {
        number = std::stoi(numberText);
    } catch (const std::exception&) {
        number = 0;
    }
    game::ShippedLevelScripts scripts = game::ShippedLevelScripts::Load(root);
    game::LevelScript script = scripts.Script(number);
    for (const game::LevelProblem& p : script.problems)
        std::fprintf(stderr, "level %s: %s: %s\n", numberText, p.field.empty() ? "(level)" : p.field.c_str(),
                     p.message.c_str());
    if (script.text.empty()) return 2;
    std::fputs(script.text.c_str(), stdout);
    return script.problems.empty() ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--script")
        return PrintScript(argv[2], argc > 3 ? argv[3] : TIDYUP_DEFAULT_ASSETS_DIR);
    std::filesystem::path root = argc > 1 ? argv[1] : TIDYUP_DEFAULT_ASSETS_DIR;
    eng::Log::SetSink([](eng::LogLevel level, const std::string& message) {
        if (level != eng::LogLevel::Info) std::printf("%s\n", message.c_str());
        if (level == eng::LogLevel::Error) ++problems;
    });
    game::LevelContent content = game::LevelContent::Load(root);
    for (const auto& level : content.levels) {
        auto* data = dynamic_cast<const game::LevelData*>(level.get());
        if (!data) continue;
        for (const game::LevelProblem& p : game::CheckTouchPlay(*data, content.templates))
            Print("level " + std::to_string(level->ID()), p.field, p.message);
    }
    // The rooms' doors: every row reads (the log counts what does not) and fits a platform.
    game::RoomDoorTemplates doors;
    doors.LoadFolder(root / game::LevelTemplates::kFolder);
    for (const auto& [platform, row] : doors.Rows())
        if (!content.templates.FindPlatform(platform))
            Print("room doors", platform, "no such platform template");
    if (std::optional<std::string> text = eng::ReadFile(root / game::kDefaultRemoteFile)) {
        eng::Json remote;
        if (!eng::json_detail::Parse(*text, remote).ok()) {
            Print(game::kDefaultRemoteFile, "", "not a JSON object");
        } else {
            CheckIds(content, remote, "level_ids3");
            CheckIds(content, remote, "halloween_level_ids");
        }
    } else {
        Print(game::kDefaultRemoteFile, "", "cannot be read");
    }
    std::printf("%zu levels loaded, %zu skipped, %d problems\n", content.levels.size(),
                content.skippedFiles.size(), problems);
    return problems == 0 ? 0 : 1;
}
