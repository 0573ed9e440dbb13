/*
 * Loads level files and the templates they refer to, and lets through the levels that pass every
 * check. The text of a file goes through Parse into a record, then CheckLevel compares the record
 * with the templates, and CheckSolution runs once that finds nothing. A file with a problem is
 * logged and skipped, so the rest of the folder still loads. LevelContent bundles templates and
 * levels; its Preload starts the reading in the background and a later Load for the same folder
 * collects the result. The default remote values are read separately at the end.
 */
#include "game/levels/level_loader.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <map>
#include <optional>
#include <thread>

#include "game/framework/game_wide.h"
#include "game/levels/level_json.h"
#include "game/levels/level_solution.h"
#include "game/meta/weight_challenge_rules.h"
#include "platform/core/background_task.h"
#include "platform/core/file_io.h"
#include "platform/core/log.h"

namespace game {

namespace {

std::string SizeText(const Vec3Int& v) {
    return eng::Format("({0}, {1}, {2})", v.x, v.y, v.z);
}

// The field of a layout box that differs from its BoxDatas entry, or empty.
std::string LayoutMismatch(const CreateBox::BoxInfo& info, const BoxData& box,
                           const BoxTemplate* boxTemplate) {
    // A box that is not a default box is known by its Prefab, while a default box takes its name
    // from the platform's built-in template. With a null template the name test is skipped for a
    // default box, as there is nothing to compare with.
    if (!box.isDefaultBox && info.box != box.Prefab) return "box";
    if (box.isDefaultBox && boxTemplate && info.box != boxTemplate->name) return "box";
    if (info.isDefaultBox != box.isDefaultBox) return "isDefaultBox";
    if (info.lockState != box.lockState) return "lockState";
    if (info.itemGroup != box.itemGroup) return "itemGroup";
    if (info.isIceBox != box.isIceBox) return "isIceBox";
    if (info.haveSeparator != box.haveSeparator) return "haveSeparator";
    if (info.isFilledBox != box.isFilledBox) return "isFilledBox";
    if (info.separatorPointList != box.separatorPointList) return "separatorPointList";
    if (info.boxLevelType != box.boxLevelType) return "boxLevelType";
    return {};
}

void CheckBoxes(const LevelData& level, const LevelTemplates& templates, LevelProblems& out) {
    if (level.BoxDatas.empty()) {
        out.push_back({"BoxDatas", "a level needs at least one box"});
        return;
    }
    // Null when the platform is unknown; CheckLevel has already reported that.
    const PlatformTemplate* platform = templates.FindPlatform(level.LevelPrefab);
    // Runs parallel to BoxDatas: entry i is the template of box i, or null where none was found.
    std::vector<const BoxTemplate*> resolved = ResolveBoxTemplates(level, templates);
    size_t defaults = 0;
    for (size_t i = 0; i < level.BoxDatas.size(); ++i) {
        const BoxData& box = level.BoxDatas[i];
        std::string path = FieldIndex("BoxDatas", i);
        if (box.isDefaultBox) {
            // Default boxes take the platform's built-in boxes in order, and the count goes up
            // before the checks so a faulty box still uses its place. With two built-in boxes, the
            // third default box gets builtIn 2, and 2 >= 2 is reported.
            size_t builtIn = defaults++;
            if (!platform) continue; // reported with LevelPrefab
            if (builtIn >= platform->defaultBoxes.size()) {
                out.push_back(
                    {path + ".isDefaultBox", eng::Format("platform \"{0}\" has only {1} built-in boxes",
                                                         platform->name, platform->defaultBoxes.size())});
                continue;
            }
            if (!resolved[i])
                out.push_back(
                    {path + ".isDefaultBox",
                     eng::Format("built-in box {0} of platform \"{1}\" names unknown box template \"{2}\"",
                                 builtIn, platform->name, platform->defaultBoxes[builtIn].box)});
        } else if (box.Prefab.empty()) {
            out.push_back(
                {path + ".Prefab", "missing: a box that is not a default box needs a box template"});
        } else if (!resolved[i]) {
            out.push_back({path + ".Prefab", "unknown box template " + Quoted(box.Prefab)});
        }
        // May still be null here, after an unknown template was reported above; the separator
        // checks then have nothing to test against.
        const BoxTemplate* t = resolved[i];
        if (box.haveSeparator && t) {
            if (!t->separator) {
                out.push_back(
                    {path + ".haveSeparator", "box template " + Quoted(t->name) + " has no separator"});
            } else {
                // Rows count from zero, so a box of 4 rows accepts 0 to 3 and row 4 is reported.
                std::optional<std::vector<int>> rows = ParseSeparatorPoints(box.separatorPointList);
                if (!rows) {
                    out.push_back({path + ".separatorPointList",
                                   Quoted(box.separatorPointList) + " is not a '*'-separated list of rows"});
                } else {
                    for (int row : *rows)
                        if (row < 0 || row >= t->rows) {
                            out.push_back(
                                {path + ".separatorPointList",
                                 eng::Format("row {0} is outside the box's {1} rows", row, t->rows)});
                            // One bad row is enough to report the list, so later ones are not
                            // named.
                            break;
                        }
                }
            }
        }
    }
}

void CheckBaskets(const LevelData& level, const LevelTemplates& templates, LevelProblems& out) {
    for (size_t i = 0; i < level.BasketObjects.size(); ++i) {
        const BasketData& basket = level.BasketObjects[i];
        std::string path = FieldIndex("BasketObjects", i);
        if (!templates.FindBasket(basket.BasketPrefab))
            out.push_back({path + ".BasketPrefab", "unknown basket template " + Quoted(basket.BasketPrefab)});
        // Zero passes here; CheckPrefill is stricter and wants a count above zero for the basket
        // that fills a box.
        if (basket.CorrespondingObjectLevelCount < 0)
            out.push_back({path + ".CorrespondingObjectLevelCount",
                           eng::Format("{0} is negative", basket.CorrespondingObjectLevelCount)});
        // The basket repeats the grid size of its object type, and the two must agree exactly. The
        // comparison needs a known type, hence the order of the branches.
        const ObjectTypeTemplate* object = templates.FindObject(basket.BasketObject);
        if (!object) {
            out.push_back({path + ".BasketObject", "unknown object type " + Quoted(basket.BasketObject)});
        } else if (basket.GridSize != object->objectData.gridSize()) {
            out.push_back({path + ".GridSize", SizeText(basket.GridSize) + " differs from the size " +
                                                   SizeText(object->objectData.gridSize()) + " of " +
                                                   Quoted(object->name)});
        }
    }
}

// Holds every layout in floorList against BoxDatas. A layout names its boxes floor by floor, and
// they must match the level's boxes in number, order and settings.
void CheckLayout(const LevelData& level, const LevelTemplates& templates, LevelProblems& out) {
    if (level.floorList.empty()) {
        out.push_back({"floorList", "a level needs its layout (the solution it is checked against)"});
        return;
    }
    std::vector<const BoxTemplate*> resolved = ResolveBoxTemplates(level, templates);
    for (size_t n = 0; n < level.floorList.size(); ++n) {
        const FloorList& layout = level.floorList[n];
        // Counts boxes across the floors of one layout and starts again for the next layout. If
        // floor 0 has two boxes, the first box of floor 1 is k = 2 and is compared with
        // BoxDatas[2].
        size_t k = 0;
        for (size_t f = 0; f < layout.floors.size(); ++f) {
            const auto& boxes = layout.floors[f].floorBoxes;
            for (size_t b = 0; b < boxes.size(); ++b, ++k) {
                std::string path =
                    FieldIndex(FieldIndex("floorList", n) + ".floors", f) + "." + FieldIndex("floorBoxes", b);
                // Surplus boxes have no entry to compare with, but k keeps counting them so that
                // the total reported below is right.
                if (k >= level.BoxDatas.size()) continue;
                // Gives the first field that differs, so a box adds at most one problem per layout
                // even if more settings disagree.
                std::string field = LayoutMismatch(boxes[b], level.BoxDatas[k], resolved[k]);
                if (!field.empty())
                    out.push_back({path + "." + field, "differs from " + FieldIndex("BoxDatas", k) + "." +
                                                           (field == "box" ? "Prefab" : field)});
            }
        }
        if (k != level.BoxDatas.size())
            out.push_back({FieldIndex("floorList", n),
                           eng::Format("lays out {0} boxes; the level has {1}", k, level.BoxDatas.size())});
    }
}

// A pre-filled box fills itself from BasketObjects[i] for every floor i of the
// first layout whose first box is pre-filled.
void CheckPrefill(const LevelData& level, LevelProblems& out) {
    // CheckLayout has already reported a level without a layout.
    if (level.floorList.empty()) return;
    int filledBoxes = 0;
    for (const BoxData& box : level.BoxDatas)
        filledBoxes += box.isFilledBox ? 1 : 0;
    if (filledBoxes == 0) return;
    // With several pre-filled boxes the per-floor checks below would say little, so the count
    // itself is the problem and the check ends here.
    if (filledBoxes > 1) {
        out.push_back(
            {"BoxDatas", eng::Format("{0} pre-filled boxes: each would fill itself with the objects of "
                                     "every pre-filled floor",
                                     filledBoxes)});
        return;
    }
    const auto& floors = level.floorList[0].floors;
    for (size_t f = 0; f < floors.size(); ++f) {
        for (size_t b = 0; b < floors[f].floorBoxes.size(); ++b) {
            if (!floors[f].floorBoxes[b].isFilledBox) continue;
            std::string path = FieldIndex(FieldIndex("floorList[0].floors", f) + ".floorBoxes", b);
            // Filling looks at the first box of a floor, so a pre-filled box at b = 1 or later
            // would stay empty.
            if (b != 0) {
                out.push_back({path + ".isFilledBox",
                               "a pre-filled box must be the first box of its floor, or nothing fills it"});
                continue;
            }
            // The floor number is also the basket index: a pre-filled box on floor 2 needs
            // BasketObjects[2] to exist with a count above zero. Two baskets are too few for it,
            // since 2 >= 2.
            if (f >= level.BasketObjects.size() || level.BasketObjects[f].CorrespondingObjectLevelCount <= 0)
                out.push_back(
                    {path + ".isFilledBox",
                     eng::Format("the pre-filled box on floor {0} has no basket objects: it fills from "
                                 "BasketObjects[{0}]",
                                 f)});
        }
    }
}

// Applies to challenge levels; the others may leave the target, the time and the box type as they
// are.
void CheckChallenge(const LevelData& level, LevelProblems& out) {
    if (level.gameLevelType != GameLevelType::CHALLENGE) return;
    // Written as !(x > 0) so that NaN fails as well, because a comparison with NaN is false;
    // isfinite then rules out infinity. The precision test comes second and therefore sees a
    // positive, finite number.
    if (!(level.weightChallengeRequiredKG > 0) || !std::isfinite(level.weightChallengeRequiredKG))
        out.push_back({"weightChallengeRequiredKG", "a weight-challenge level needs a target above 0"});
    else if (!ChallengeTargetValid(level.weightChallengeRequiredKG))
        out.push_back({"weightChallengeRequiredKG",
                       "a weight-challenge target has at most two decimals: the scale reads no more"});
    if (!(level.weightChallengeCompleteTime > 0) || !std::isfinite(level.weightChallengeCompleteTime))
        out.push_back({"weightChallengeCompleteTime", "a weight-challenge level needs a time above 0"});
    // One box of the CHALLENGE type is enough; the level's own type does not stand in for it.
    bool challengeBox = false;
    for (const BoxData& box : level.BoxDatas)
        challengeBox = challengeBox || box.boxLevelType == GameLevelType::CHALLENGE;
    if (!challengeBox)
        out.push_back({"BoxDatas", "a weight-challenge level needs a box of boxLevelType CHALLENGE"});
}

void ReportProblems(std::string_view fileName, const LevelProblems& problems) {
    for (const LevelProblem& p : problems)
        eng::Log::Error(eng::Format("Level file \"{0}\" skipped: {1}: {2}", fileName,
                                    p.field.empty() ? std::string("(file)") : p.field, p.message));
}

} // namespace

// Collects problems instead of stopping at the first, so one load names as many faults of the file
// as possible. The checks after an unknown template therefore have to cope with null lookups. An
// empty result means the level fits its templates.
LevelProblems CheckLevel(const LevelData& level, const LevelTemplates& templates) {
    LevelProblems out;
    // A bonus level may go without a fixture, and a fixture it does name need not carry a
    // Platform. The other checks treat both kinds alike.
    bool bonus = dynamic_cast<const BonusLevelData*>(&level) != nullptr;
    if (level.levelControllerType != kDefaultLevelController &&
        level.levelControllerType != kBonusLevelController)
        out.push_back(
            {"levelControllerType", "unknown level controller " + Quoted(level.levelControllerType)});
    if (!templates.FindPlatform(level.LevelPrefab))
        out.push_back({"LevelPrefab", "unknown platform template " + Quoted(level.LevelPrefab)});
    // An empty Background is allowed; a name that is given must exist.
    if (!level.Background.empty() && !templates.FindBackground(level.Background))
        out.push_back({"Background", "unknown background template " + Quoted(level.Background)});
    if (level.drawerData.empty()) {
        if (!bonus)
            out.push_back({"drawerData", "missing: a level that is not a bonus level needs a fixture"});
    } else if (const FixtureTemplate* fixture = templates.FindFixture(level.drawerData)) {
        if (!bonus && !fixture->Platform)
            out.push_back({"drawerData", "fixture " + Quoted(fixture->name) + " carries no Platform"});
    } else {
        out.push_back({"drawerData", "unknown fixture template " + Quoted(level.drawerData)});
    }
    CheckBoxes(level, templates, out);
    CheckBaskets(level, templates, out);
    for (size_t i = 0; i < level.fridgeFloorsData.size(); ++i)
        if (!templates.FindFloor(level.fridgeFloorsData[i].objName))
            out.push_back({FieldIndex("fridgeFloorsData", i) + ".objName",
                           "unknown fridge floor template " + Quoted(level.fridgeFloorsData[i].objName)});
    CheckLayout(level, templates, out);
    CheckPrefill(level, out);
    CheckChallenge(level, out);
    return out;
}

// Builds a record from text without looking at templates. The result is null if reading added a
// problem, so a partly filled record does not leave this method.
std::shared_ptr<BaseLevel> LevelLoader::Parse(std::string_view text, LevelProblems& problems) {
    eng::Json doc;
    if (!level_json::ParseDocument(text, doc, problems)) return nullptr;
    // Used when the file has no "class" key. The key is found without regard to case, but its
    // value must match the class name exactly.
    std::string className = "LevelData";
    if (const eng::Json* c = eng::json_detail::FindKey(doc, "class")) {
        if (c->is_string()) {
            className = c->get<std::string>();
        } else {
            problems.push_back({"class", "expected a text"});
            return nullptr;
        }
    }
    // The caller's list may already hold entries, so success is judged by whether it grew and not
    // by whether it is empty.
    size_t before = problems.size();
    std::shared_ptr<BaseLevel> level;
    level_json::Reader reader(doc, "", problems);
    if (className == "LevelData") {
        auto data = std::make_shared<LevelData>();
        data->Fields(reader);
        level = data;
    } else if (className == "BonusLevelData") {
        auto data = std::make_shared<BonusLevelData>();
        data->Fields(reader);
        level = data;
    } else {
        problems.push_back({"class", "unknown level class " + Quoted(className)});
        return nullptr;
    }
    return problems.size() == before ? level : nullptr;
}

// Puts the class name beside the fields, which lets Parse choose the same class when the text is
// read back.
std::string LevelLoader::Write(const BaseLevel& level, int indent) {
    eng::Json out = eng::Json::object();
    out["class"] = level.ClassName();
    level_json::Writer writer(out);
    // The bonus class has to be tried first: a bonus level is also a LevelData, so the second cast
    // would match it and its own fields would be left out. The const_cast is needed because Fields
    // also serves reading; a writer does not change the record.
    if (auto* bonus = dynamic_cast<const BonusLevelData*>(&level))
        const_cast<BonusLevelData*>(bonus)->Fields(writer);
    else if (auto* data = dynamic_cast<const LevelData*>(&level))
        const_cast<LevelData*>(data)->Fields(writer);
    else
        const_cast<BaseLevel&>(level).Fields(writer);
    // Bytes that are not valid UTF-8 are replaced in the output; the strict handler would throw
    // instead.
    return out.dump(indent, ' ', false, eng::Json::error_handler_t::replace);
}

// Returns the level, or null together with at least one problem. The problems are logged here
// under fileName, and a caller that wants them as data passes problemsOut.
std::shared_ptr<BaseLevel> LevelLoader::Load(std::string_view fileName, std::string_view text,
                                             LevelProblems* problemsOut) const {
    LevelProblems problems;
    std::shared_ptr<BaseLevel> level = Parse(text, problems);
    // The cast gives null for a failed parse as well, so the problems from Parse are kept. When it
    // succeeds the list is still empty, and assigning to it loses nothing.
    if (auto* data = dynamic_cast<LevelData*>(level.get())) {
        problems = CheckLevel(*data, templates_);
        // The layout is only worth solving once it matches the level.
        if (problems.empty()) problems = CheckSolution(*data, templates_);
    }
    if (!problems.empty()) {
        ReportProblems(fileName, problems);
        level.reset();
    }
    // Moved out last, after the list has been reported. A successful load leaves an empty list
    // here, replacing what the caller had in it.
    if (problemsOut) *problemsOut = std::move(problems);
    return level;
}

// Splits the sorted-out file list into consecutive runs, reads them in parallel and joins the
// results in file order, so the outcome does not depend on which thread finishes first. Load is
// then active on several threads with the same templates_, so it must not modify the loader.
LevelLoader::FolderResult LevelLoader::LoadFolder(const std::filesystem::path& folder, int threads) const {
    std::string error;
    std::vector<std::filesystem::path> files = ListJsonFiles(folder, &error);
    if (!error.empty())
        eng::Log::Error(eng::Format("Level folder \"{0}\" cannot be read: {1}", folder.string(), error));
    // A run of files read on one thread; `names` pairs each loaded level with its file.
    struct Run {
        FolderResult result;
        // Grows together with result.levels, so index i means the same level in both.
        std::vector<std::string> names;
    };
    // Reads files begin up to, but not including, end. An unreadable file is reported and counted
    // as skipped, just like one that fails its checks.
    auto loadRun = [this, &files](size_t begin, size_t end) {
        Run run;
        for (size_t i = begin; i < end; ++i) {
            std::string name = files[i].filename().string();
            std::optional<std::string> text = eng::ReadFile(files[i]);
            std::shared_ptr<BaseLevel> level;
            if (!text)
                ReportProblems(name, {{"", "cannot be read"}});
            else
                level = Load(name, *text);
            if (level) {
                run.result.levels.push_back(std::move(level));
                run.names.push_back(name);
            } else {
                run.result.skippedFiles.push_back(name);
            }
        }
        return run;
    };
    // At least one run and no more runs than files: a thread count of 0 or less becomes 1, 8
    // threads for 3 files become 3, and an empty folder gets one empty run.
    const size_t runs =
        std::clamp<size_t>(size_t(std::max(threads, 1)), 1, std::max<size_t>(files.size(), 1));
    // Runs after the first go to threads of their own; the first is read here meanwhile.
    std::vector<eng::BackgroundTask<Run>> others;
    others.reserve(runs);
    for (size_t r = 1; r < runs; ++r)
        others.emplace_back([&loadRun, &files, r, runs] {
            return loadRun(files.size() * r / runs, files.size() * (r + 1) / runs);
        });
    Run all = loadRun(0, files.size() / runs);
    // Results are taken in the order the runs were started, which keeps levels, names and skipped
    // files in file order.
    for (auto& task : others) {
        Run part = task.Take();
        std::move(part.result.levels.begin(), part.result.levels.end(),
                  std::back_inserter(all.result.levels));
        std::move(part.result.skippedFiles.begin(), part.result.skippedFiles.end(),
                  std::back_inserter(all.result.skippedFiles));
        std::move(part.names.begin(), part.names.end(), std::back_inserter(all.names));
    }
    // The list names levels by id, and the first file of an id is the one played.
    std::map<int, std::string> fileOfId;
    for (size_t i = 0; i < all.result.levels.size(); ++i) {
        // emplace leaves an existing entry alone, so the first file of an id stays in the map. The
        // later level remains in the list too, but LevelContent::Find stops at the first match.
        auto [first, fresh] = fileOfId.emplace(all.result.levels[i]->ID(), all.names[i]);
        if (!fresh)
            eng::Log::Warning(
                eng::Format("Level files \"{0}\" and \"{1}\" both have id {2}; \"{0}\" is played",
                            first->second, all.names[i], all.result.levels[i]->ID()));
    }
    return all.result;
}

namespace {

struct PendingContent {
    // The folder the background read was started for; Load compares it before taking the result.
    std::filesystem::path root;
    eng::BackgroundTask<LevelContent> task;
};

// Held by the running engine, so a fresh engine never takes an earlier one's read.
PendingContent& Pending() {
    return GameWide<PendingContent>();
}

// Declared here because Preload and Load use it; the definition is in the later unnamed namespace,
// which is the same one within a source file.
LevelContent ReadContent(const std::filesystem::path& assetsRoot);

} // namespace

// Starts reading and returns without the content. The folder is copied into the task because the
// task can outlive this call and its argument. Calling it again replaces the pending read.
void LevelContent::Preload(const std::filesystem::path& assetsRoot) {
    Pending().root = assetsRoot;
    Pending().task = eng::BackgroundTask<LevelContent>([assetsRoot] { return ReadContent(assetsRoot); });
}

// Takes the preloaded content if it belongs to the same folder and otherwise reads on the calling
// thread, so Preload is optional and affects timing, not the result.
LevelContent LevelContent::Load(const std::filesystem::path& assetsRoot) {
    PendingContent& pending = Pending();
    if (pending.task.valid() && pending.root == assetsRoot) return pending.task.Take();
    return ReadContent(assetsRoot);
}

namespace {

// Templates come before levels, because checking a level looks its templates up.
LevelContent ReadContent(const std::filesystem::path& assetsRoot) {
    LevelContent content;
    content.templates.LoadFolder(assetsRoot / LevelTemplates::kFolder);
    LevelLoader loader(content.templates);
    // hardware_concurrency() may return 0 when the number is unknown, and the clamp turns that
    // into 1. Two cores give 2 threads, sixteen give 4.
    const int threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    LevelLoader::FolderResult levels = loader.LoadFolder(assetsRoot / LevelLoader::kFolder, threads);
    content.levels = std::move(levels.levels);
    content.skippedFiles = std::move(levels.skippedFiles);
    return content;
}

} // namespace

// Searches from the front, so of several levels with the same id the first is returned, in line
// with the warning in LoadFolder. Null if the id is absent.
std::shared_ptr<BaseLevel> LevelContent::Find(int id) const {
    for (const auto& level : levels)
        if (level->ID() == id) return level;
    return nullptr;
}

// Follows the order of ids and keeps repeats, but drops ids without a level. For {3, 9, 3} with no
// level 9 the result holds level 3 twice, so positions in it need not match positions in ids.
AllLevels LevelContent::Collect(const std::vector<int>& ids) const {
    AllLevels all;
    for (int id : ids)
        if (std::shared_ptr<BaseLevel> level = Find(id)) all.Levels.push_back(std::move(level));
    return all;
}

// Fills gaps in the store from the default file. False means the file gave no JSON object and the
// store was left as it was.
bool LoadDefaultRemoteValues(eng::services::LocalRemoteValueStore& store,
                             const std::filesystem::path& assetsRoot) {
    std::filesystem::path file = assetsRoot / kDefaultRemoteFile;
    std::optional<std::string> text = eng::ReadFile(file);
    // Starts as null, so an absent file and broken text both end in the is_object() test below and
    // share one warning.
    nlohmann::json values;
    if (text) {
        try {
            values = nlohmann::json::parse(*text);
        } catch (const std::exception&) {
            values = nullptr;
        }
    }
    if (!values.is_object()) {
        eng::Log::Warning(
            eng::Format("Default remote values \"{0}\" are missing or not a JSON object", file.string()));
        return false;
    }
    // A key the store already has keeps its value; the file supplies just the missing ones.
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!store.HasValue(it.key())) store.SetValue(it.key(), it.value());
    return true;
}

} // namespace game
