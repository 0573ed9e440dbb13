/*
 * Reads level templates from JSON text into maps keyed by name, checks them, and answers look-ups
 * on the result. LoadFolder takes the files in sorted order and passes their text to LoadText,
 * which hands the lists of the document to ReadList. An entry is stored after it has been read,
 * named and checked without a problem; a bad one is reported and the reading goes on. The maps are
 * shared between files, so the first entry with a name keeps it and file order matters.
 * ResolveBoxTemplates and ObjectsOfSetup return pointers to templates, not copies.
 */
#include "game/levels/level_templates.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "game/levels/level_json.h"
#include "platform/core/file_io.h"
#include "platform/core/log.h"

namespace game {

namespace {

void Report(std::string_view fileName, const LevelProblems& problems) {
    for (const LevelProblem& p : problems)
        eng::Log::Error(eng::Format("Template file \"{0}\": {1}: {2}", fileName,
                                    p.field.empty() ? std::string("(file)") : p.field, p.message));
}

// NaN and infinity fail as well as 0 and negative numbers; a plain comparison would let infinity
// through.
bool Positive(float v) {
    return std::isfinite(v) && v > 0;
}

// The size tests are a chain, so a box gets at most one size problem. The later tests run even
// when the size is bad, so one pass can tell several problems of the same box.
void CheckTemplate(const BoxTemplate& t, const std::string& path, LevelProblems& out) {
    if (t.rows < 1 || t.columns < 1 || t.floors < 1)
        out.push_back(
            {path, eng::Format("a box needs at least one row, column and floor (has {0} x {1} x {2})", t.rows,
                               t.columns, t.floors)});
    else if (t.rows > BoxTemplate::kMaxCells || t.columns > BoxTemplate::kMaxCells ||
             t.floors > BoxTemplate::kMaxCells)
        out.push_back(
            {path, eng::Format("a box has at most {0} rows, columns and floors (has {1} x {2} x {3})",
                               BoxTemplate::kMaxCells, t.rows, t.columns, t.floors)});
    if (!Positive(t.gridSize)) out.push_back({path + ".gridSize", "must be above 0"});
    for (size_t i = 0; i < t.slots.size(); ++i) {
        const SlotTemplate& s = t.slots[i];
        // Rows and columns are 0-based offsets plus a span. In a box of 3 rows, a slot at row 2
        // with 1 row ends at 3 and fits; with 2 rows it ends at 4 and is refused. Slots have no
        // floor offset, so their floors are compared with the box's directly.
        if (s.rows < 1 || s.columns < 1 || s.floors < 1 || s.row < 0 || s.column < 0 ||
            s.row + s.rows > t.rows || s.column + s.columns > t.columns || s.floors > t.floors)
            out.push_back({path + ".slots[" + std::to_string(i) + "]", "does not stand on the box's cells"});
    }
    for (size_t i = 0; i < t.bowlLayers.size(); ++i) {
        const BowlLayerTemplate& l = t.bowlLayers[i];
        const std::string at = path + ".bowlLayers[" + std::to_string(i) + "]";
        if (l.slots < 0 || l.slots > BoxTemplate::kMaxCells)
            out.push_back({at + ".slots", eng::Format("must be 0 to {0}", BoxTemplate::kMaxCells)});
        if (!std::isfinite(l.radius) || l.radius < 0 || !std::isfinite(l.height) || !Positive(l.animDuration))
            out.push_back({at, "radius and height must be numbers, the turn time above 0"});
    }
    if (t.separator) {
        const SeparatorSize& s = *t.separator;
        // The axes are not in the order of the box's fields: x is measured in rows, y in floors
        // and z in columns.
        if (s.x < 1 || s.x > t.rows || s.y < 1 || s.y > t.floors || s.z < 1 || s.z > t.columns)
            out.push_back(
                {path + ".separator", eng::Format("{0} x {1} x {2} does not fit the box", s.x, s.y, s.z)});
    }
}

void CheckTemplate(const ObjectTypeTemplate& t, const std::string& path, LevelProblems& out) {
    const ObjectData& d = t.objectData;
    if (d.Width < 1 || d.Length < 1 || d.Height < 1)
        out.push_back({path + ".ObjectData", eng::Format("sizes must be at least 1 (has {0} x {1} x {2})",
                                                         d.Width, d.Length, d.Height)});
    if (!std::isfinite(t.weightAmountValue) || t.weightAmountValue < 0)
        out.push_back({path + ".weightAmountValue", "must be 0 or more"});
}

// The name has to equal the name of a level type exactly; the search stops at the first match, and
// falling out of the loop means there was none.
void CheckTemplate(const OpenPoseTemplate& t, const std::string& path, LevelProblems& out) {
    for (int i = 0; i < kLevelTypeCount; ++i)
        if (LevelTypeName(LevelType(i)) == t.name) return;
    out.push_back({path + ".name", "\"" + t.name + "\" is no level type"});
}

// Accepts template kinds that have no rules of their own. Overload resolution prefers the
// non-template versions above, so a new check is added as another overload, declared before
// ReadList.
template <class T> void CheckTemplate(const T&, const std::string&, LevelProblems&) {}

template <class T>
void ReadList(const eng::Json& doc, std::string_view key, std::map<std::string, T, std::less<>>& into,
              LevelProblems& problems) {
    const eng::Json* list = eng::json_detail::FindKey(doc, key);
    // A missing key is no problem, so a file may hold just some of the lists.
    if (!list) return;
    if (!list->is_array()) {
        problems.push_back({std::string(key), "expected a list"});
        return;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        std::string path = std::string(key) + "[" + std::to_string(i) + "]";
        // Problems are gathered per entry, so an empty list here means this entry is good,
        // whatever went wrong with earlier ones.
        LevelProblems local;
        T item{};
        level_json::ReadValue((*list)[i], item, path, local);
        if (local.empty()) {
            if (item.name.empty())
                local.push_back({path + ".name", "must not be empty"});
            else if (into.count(item.name))
                local.push_back({path + ".name", "\"" + item.name + "\" is already taken"});
        }
        if (local.empty()) CheckTemplate(item, path, local);
        // The pair builds its key before its value, so the name is copied before the item is moved
        // from.
        if (local.empty())
            into.emplace(item.name, std::move(item));
        else
            problems.insert(problems.end(), local.begin(), local.end());
    }
}

} // namespace

// Returned problems do not mean that nothing was loaded: good entries stay stored beside refused
// ones. Text that does not parse adds nothing.
LevelProblems LevelTemplates::LoadText(std::string_view fileName, std::string_view text) {
    LevelProblems problems;
    eng::Json doc;
    if (level_json::ParseDocument(text, doc, problems)) {
        ReadList(doc, "platforms", platforms_, problems);
        ReadList(doc, "fixtures", fixtures_, problems);
        ReadList(doc, "boxes", boxes_, problems);
        ReadList(doc, "baskets", baskets_, problems);
        ReadList(doc, "objects", objects_, problems);
        ReadList(doc, "fridgeFloors", floors_, problems);
        ReadList(doc, "backgrounds", backgrounds_, problems);
        ReadList(doc, "openPoses", openPoses_, problems);
        if (const eng::Json* lists = eng::json_detail::FindKey(doc, "levelLists")) {
            LevelProblems local;
            // Reading goes into a copy, so a faulty "levelLists" leaves the present lists
            // untouched instead of half changed.
            LevelLists read = lists_;
            level_json::ReadValue(*lists, read, "levelLists", local);
            if (local.empty())
                lists_ = std::move(read);
            else
                problems.insert(problems.end(), local.begin(), local.end());
        }
    }
    Report(fileName, problems);
    return problems;
}

// The result has one element per box of the level, in the same order, so both can be walked with
// one index. An element is null where a default box has no counterpart on the platform.
std::vector<const BoxTemplate*> ResolveBoxTemplates(const LevelData& level, const LevelTemplates& templates) {
    std::vector<const BoxTemplate*> out;
    const PlatformTemplate* platform = templates.FindPlatform(level.LevelPrefab);
    size_t nextDefault = 0;
    for (const BoxData& box : level.BoxDatas) {
        if (!box.isDefaultBox) {
            out.push_back(templates.FindBox(box.Prefab));
            continue;
        }
        const BoxTemplate* builtIn = nullptr;
        if (platform && nextDefault < platform->defaultBoxes.size())
            builtIn = templates.FindBox(platform->defaultBoxes[nextDefault].box);
        // Counts default boxes alone, not positions in the level. For the boxes default, own,
        // default, the platform's entries 0 and 1 go to the first and third box.
        ++nextDefault;
        out.push_back(builtIn);
    }
    return out;
}

std::vector<std::filesystem::path> ListJsonFiles(const std::filesystem::path& folder, std::string* error) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code fileError;
        if (entry.is_regular_file(fileError) && entry.path().extension() == ".json")
            files.push_back(entry.path());
    }
    if (ec && error) *error = ec.message();
    // Directory order is unspecified; sorting makes the winner of a duplicate name the same on
    // every run.
    std::sort(files.begin(), files.end());
    return files;
}

LevelProblems LevelTemplates::LoadFolder(const std::filesystem::path& folder) {
    LevelProblems all;
    std::string error;
    std::vector<std::filesystem::path> files = ListJsonFiles(folder, &error);
    if (!error.empty()) {
        all.push_back({"", "cannot read the folder " + folder.string() + ": " + error});
        Report(folder.string(), all);
        return all;
    }
    for (const auto& file : files) {
        std::string name = file.filename().string();
        std::optional<std::string> text = eng::ReadFile(file);
        LevelProblems problems;
        if (!text) {
            problems.push_back({"", "cannot be read"});
            // Reported here because LoadText, which logs its own problems, is not reached for this
            // file.
            Report(name, problems);
        } else {
            problems = LoadText(name, *text);
        }
        for (LevelProblem& p : problems)
            all.push_back({name + (p.field.empty() ? "" : ": " + p.field), std::move(p.message)});
    }
    return all;
}

// The result follows the map's name order. The pointers lead into the map's own nodes, which stay
// in place when more objects are loaded, but they must not outlive this object.
std::vector<const ObjectTypeTemplate*> LevelTemplates::ObjectsOfSetup(SetupType setup) const {
    std::vector<const ObjectTypeTemplate*> out;
    for (const auto& [name, object] : objects_)
        if (std::find(object.setups.begin(), object.setups.end(), setup) != object.setups.end())
            out.push_back(&object);
    return out;
}

} // namespace game
