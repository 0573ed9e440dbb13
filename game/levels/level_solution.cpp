/*
 * Checks that each stored layout of a level solves it, and turns the first layout into touches
 * that play it. Boxes with cells get an array of cell owners, which CheckPiece fills object by
 * object; bowls and slot boxes are handled slot by slot instead. CheckSolution then compares
 * whole-level sums: basket counts, keys and the challenge weight. PlanTouchPlay replays the pieces
 * on a CellGrid, so a layout whose cells add up but which no finger can produce is still reported.
 * Layout boxes pair with BoxDatas by running position, and both paths stop where that pairing
 * breaks. PlanTouchPlay drops the faults CheckPiece finds, so a full verdict needs CheckSolution
 * as well.
 */
#include "game/levels/level_solution.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "game/placement/footprint_rules.h"
#include "game/placement/input_rules.h"
#include "platform/core/log.h"
#include "platform/core/saturate.h"

namespace game {

namespace {

// Owners of 0 and up are indices into BoxCells::pieces, so both marks must stay negative and
// differ from each other.
constexpr int kEmpty = -1;
constexpr int kSeparator = -2;

// One object of a layout, resolved.
struct Piece {
    int basket = 0;
    const ObjectTypeTemplate* type = nullptr;
    // Both ends belong to the piece: c0 = 2 and c1 = 4 make L() 3.
    int r0 = 0, r1 = 0, c0 = 0, c1 = 0, f0 = 0, f1 = 0; // inclusive cell ranges
    std::string path;
    bool prefilled = false; // put there by the box's own fill, not by a touch

    int W() const { return r1 - r0 + 1; }
    int L() const { return c1 - c0 + 1; }
    int H() const { return f1 - f0 + 1; }
    // Compares with a piece of size d standing on floor 0, the one floor a box's own fill reaches.
    bool SameCells(int rows0, int cols0, const ObjectData& d) const {
        return r0 == rows0 && c0 == cols0 && f0 == 0 && W() == d.Width && L() == d.Length && H() == d.Height;
    }
};

// A box of a layout with its cells: who occupies each.
struct BoxCells {
    const BoxTemplate* t = nullptr;
    // info and data point into the level's own vectors, so a BoxCells must not outlive the level
    // or see those vectors change.
    const CreateBox::BoxInfo* info = nullptr;
    const BoxData* data = nullptr;
    std::string path;
    size_t floorIndex = 0, indexInFloor = 0;
    // All three stay 0 for a bottle box, which makes Volume() 0 and leaves owner empty; no cell
    // may be read then.
    int R = 0, C = 0, Z = 0;
    // Per cell the index of its piece, or kEmpty or kSeparator.
    std::vector<int> owner;
    std::vector<Piece> pieces;

    // Floors run fastest, then columns, then rows: in a 2 x 3 x 4 box the cell (1, 2, 3) lies at
    // (1 * 3 + 2) * 4 + 3 = 23, the last of 24. Nothing checks the range, so callers must do so
    // first; a column too high would land in the next row.
    size_t Index(int r, int c, int f) const {
        return (size_t(r) * size_t(C) + size_t(c)) * size_t(Z) + size_t(f);
    }
    size_t Volume() const { return size_t(R) * size_t(C) * size_t(Z); }
    int& At(int r, int c, int f) { return owner[Index(r, c, f)]; }
    int At(int r, int c, int f) const { return owner[Index(r, c, f)]; }
};

// The rows a separator blocks at the start: its first row, over its columns and floors.
void BlockSeparator(BoxCells& box) {
    // The level must ask for a separator and the template must have one; either alone blocks
    // nothing.
    if (!box.data->haveSeparator || !box.t->separator) return;
    std::optional<std::vector<int>> rows = ParseSeparatorPoints(box.data->separatorPointList);
    // Unusable rows are passed over without a message, as CheckLevel covers separator rows.
    if (!rows || rows->empty() || (*rows)[0] < 0 || (*rows)[0] >= box.R) return;
    int r = (*rows)[0];
    // The limits keep a separator that is wider or taller than the box from marking cells outside
    // it.
    for (int c = 0; c < std::min(box.t->separator->z, box.C); ++c)
        for (int f = 0; f < std::min(box.t->separator->y, box.Z); ++f)
            box.At(r, c, f) = kSeparator;
}

// A run of consecutive indices: its first and last, or nothing.
std::optional<std::pair<int, int>> Run(std::vector<int> v) {
    if (v.empty()) return std::nullopt;
    // The order of the list does not matter but duplicates do: {3, 1, 2} gives 1 to 3, while {1,
    // 1, 2} and {1, 3} give nothing.
    std::sort(v.begin(), v.end());
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i] != v[i - 1] + 1) return std::nullopt;
    return std::make_pair(v.front(), v.back());
}

// Such a box lies outside the required solution: CheckPiece faults objects put into it, and its
// empty cells and slots are not held against the layout. The lock alone does not decide, as the
// template can exempt the box.
bool IsRewardedBox(const BoxCells& box) {
    return box.data->lockState == LockState::RwLock && !box.t->IsNonRewarded();
}

// The copies a pre-filled box puts on its floor 0 by itself: for every floor i
// of the first layout whose first box is pre-filled, BasketObjects[i]'s object
// tiled column block by column block, row block by row block, while its count lasts.
struct Tile {
    // Index into BasketObjects, comparable with Piece::basket.
    int basket;
    int row, column;
    const ObjectTypeTemplate* type;
};
// For R = 4, C = 4, a 2 x 2 object and a count of 3, the tiles start at row 0 column 0, row 2
// column 0 and row 0 column 2. The level must have at least one layout, and the object's Width and
// Length must not be 0, since both are divisors.
std::vector<Tile> PrefillTiles(const LevelData& level, const LevelTemplates& templates, int R, int C) {
    std::vector<Tile> tiles;
    const auto& floors = level.floorList[0].floors;
    for (size_t i = 0; i < floors.size(); ++i) {
        if (floors[i].floorBoxes.empty() || !floors[i].floorBoxes[0].isFilledBox) continue;
        // The floor index doubles as the basket index, so floors beyond the last basket supply
        // nothing.
        if (i >= level.BasketObjects.size()) continue;
        const BasketData& basket = level.BasketObjects[i];
        const ObjectTypeTemplate* type = templates.FindObject(basket.BasketObject);
        if (!type) continue;
        const ObjectData& d = type->objectData;
        int n = basket.CorrespondingObjectLevelCount;
        // The whole-number division drops a block that would stick out: 5 columns hold two blocks
        // of Length 2. Copies left over when the blocks run out are not tiled.
        for (int j = 0; n > 0 && j < C / d.Length; ++j)
            for (int k = 0; n > 0 && k < R / d.Width; ++k, --n)
                tiles.push_back({int(i), k * d.Width, j * d.Length, type});
    }
    return tiles;
}

// The object type of a layout entry, once its basket exists and supplies that object;
// null (reported, unless the type itself is missing: that is the basket's fault) otherwise.
const ObjectTypeTemplate* EntryType(const LevelData& level, const LevelTemplates& templates,
                                    const CreateBox::BasketObjectInfo& info, const std::string& path,
                                    LevelProblems& out) {
    // Must come before the look-up below; the callers also index BasketObjects and `used` with
    // this id once a type comes back.
    if (info.id < 0 || size_t(info.id) >= level.BasketObjects.size()) {
        out.push_back({path + ".id", eng::Format("{0} names no basket (the level has {1})", info.id,
                                                 level.BasketObjects.size())});
        return nullptr;
    }
    const BasketData& basket = level.BasketObjects[size_t(info.id)];
    // A layout entry names its object twice, by basket index and by name. They must agree, because
    // copies are counted per basket while the size comes from the type found by name.
    if (info.basketObject != basket.BasketObject) {
        out.push_back({path + ".basketObject", Quoted(info.basketObject) + " is not the object of " +
                                                   FieldIndex("BasketObjects", size_t(info.id)) + " (" +
                                                   Quoted(basket.BasketObject) + ")"});
        return nullptr;
    }
    return templates.FindObject(info.basketObject);
}

// Resolves one layout entry into a Piece and enters it into the box's cells. Faults in the cells
// themselves (no run, wrong size, outside, occupied) end the check, and the piece is not kept.
// Broken placing rules, such as a wrong label group, are only added to `out`: the piece still
// takes its cells, so the later sums do not report the same fault again as empty cells or missing
// copies.
void CheckPiece(const LevelData& level, const LevelTemplates& templates, BoxCells& box,
                const CreateBox::BasketObjectInfo& info, const std::string& path, LevelProblems& out) {
    const ObjectTypeTemplate* type = EntryType(level, templates, info, path, out);
    if (!type) return;
    const BasketData& basket = level.BasketObjects[size_t(info.id)];
    const ObjectData& d = type->objectData;
    // In a layout entry x lists rows, y columns and z floors.
    auto rows = Run(info.x), cols = Run(info.y), floors = Run(info.z);
    // Picks the first axis that is no run; further bad axes show only once this one is mended.
    const char* axis = !rows ? "x" : !cols ? "y" : !floors ? "z" : nullptr;
    if (axis) {
        out.push_back({path + "." + axis, "must list a run of consecutive cell indices"});
        return;
    }
    Piece p{info.id,      type,          rows->first,    rows->second, cols->first,
            cols->second, floors->first, floors->second, path};
    // Sizes are compared axis by axis, so a turned object does not pass: one of 2 x 1 x 1 laid
    // over one row and two columns is reported.
    if (p.W() != d.Width || p.L() != d.Length || p.H() != d.Height) {
        out.push_back({path, eng::Format("covers {0} x {1} x {2} cells; {3} is {4} x {5} x {6}", p.W(), p.L(),
                                         p.H(), Quoted(type->name), d.Width, d.Length, d.Height)});
        return;
    }
    // Has to precede the marking loops, because At() does not check its indices.
    if (p.r0 < 0 || p.r1 >= box.R || p.c0 < 0 || p.c1 >= box.C || p.f0 < 0 || p.f1 >= box.Z) {
        out.push_back({path, eng::Format("leaves the box's {0} x {1} x {2} cells", box.R, box.C, box.Z)});
        return;
    }
    const BoxTemplate& t = *box.t;
    // Works in both directions: a hanger object elsewhere is as wrong as another object in a
    // hanger box.
    if ((type->objectBoxType == ObjectBoxType::Hanger) != t.IsHanger())
        out.push_back({path, t.IsHanger() ? "only hanger objects go into a hanger box"
                                          : "a hanger object goes only into a hanger box"});
    // A box of group None takes objects of every group.
    if (box.data->itemGroup != ItemGroup::None && type->itemGroup != box.data->itemGroup)
        out.push_back({path, Quoted(type->name) + " is not of the box's label group"});
    if (type->isCustomBoxObject)
        out.push_back({path, Quoted(type->name) + " goes only into a box filled slot by slot"});
    if (t.boxType == BoxType::SingleEgg && d.gridCount() != 1)
        out.push_back({path, "a single-egg box takes 1 x 1 x 1 objects only"});
    // The reverse of the rule above, but it depends on the room: only some setup types keep
    // one-cell objects out of ordinary boxes.
    if (t.boxType != BoxType::SingleEgg && d.gridCount() == 1 &&
        SingleCellObjectsNeedEggCups(level.setupType))
        out.push_back({path, "in this room a one-cell object goes only into a single-egg box"});
    if (IsRewardedBox(box)) out.push_back({path, "the box opens only after a rewarded video"});
    if (basket.IsRewarded) out.push_back({path, "its basket opens only after a rewarded video"});
    // Keys are not tied to particular boxes here, so a key basket's object is refused in every
    // key-locked box.
    if (basket.hasKey && box.data->lockState == LockState::FindKey)
        out.push_back({path, "a key basket's object cannot wait in the box its key opens"});
    if (level.gameLevelType == GameLevelType::CHALLENGE && box.data->boxLevelType != GameLevelType::CHALLENGE)
        out.push_back({path, "only the challenge box stays in a weight-challenge level"});

    // The position that push_back gives the piece after the loops.
    int self = int(box.pieces.size());
    for (int r = p.r0; r <= p.r1; ++r)
        for (int c = p.c0; c <= p.c1; ++c)
            for (int f = p.f0; f <= p.f1; ++f) {
                int& cell = box.At(r, c, f);
                if (cell == kSeparator) {
                    out.push_back({path, eng::Format("covers the separator at row {0}, column {1}, floor {2}",
                                                     r, c, f)});
                    return;
                }
                if (cell != kEmpty) {
                    out.push_back({path, eng::Format("overlaps {0} at row {1}, column {2}, floor {3}",
                                                     box.pieces[size_t(cell)].path, r, c, f)});
                    return;
                }
                cell = self;
            }
    box.pieces.push_back(p);
}

// A bowl or a slot box: every object names its slot (`customShapeIndex`), one object a
// slot; a bowl's slot takes an object of the bowl's own size, a slot box's a slot object
// of the slot's footprint. Returns the basket of each object placed.
void CheckSlots(const LevelData& level, const LevelTemplates& templates, const BoxCells& box,
                std::vector<int>& used, LevelProblems& out) {
    const BoxTemplate& t = *box.t;
    const int slots = t.SlotCount();
    // Holds the path of the object in each slot, which the message about a second object quotes.
    // An empty string means a free slot.
    std::vector<std::string> taken(static_cast<size_t>(slots));
    const auto& objects = box.info->objectsInBox;
    for (size_t o = 0; o < objects.size(); ++o) {
        const CreateBox::BasketObjectInfo& info = objects[o];
        const std::string path = box.path + "." + FieldIndex("objectsInBox", o);
        const ObjectTypeTemplate* type = EntryType(level, templates, info, path, out);
        if (!type) continue;
        const int slot = info.customShapeIndex;
        // Guards both `taken` and the template's slot list, which are indexed with this value
        // below.
        if (slot < 0 || slot >= slots) {
            out.push_back({path + ".customShapeIndex",
                           eng::Format("{0} names no slot (the box has {1})", slot, slots)});
            continue;
        }
        if (!taken[size_t(slot)].empty()) {
            out.push_back({path + ".customShapeIndex",
                           eng::Format("slot {0} already holds {1}", slot, taken[size_t(slot)])});
            continue;
        }
        const ObjectData& d = type->objectData;
        // All slots of a bowl share one size, the template's own rows, columns and floors; the
        // slots of a slot box each bring their own shape.
        if (t.IsBowl()) {
            if (d.Width != t.rows || d.Length != t.columns || d.Height != t.floors) {
                out.push_back(
                    {path, eng::Format("{0} is {1} x {2} x {3}; the bowl's slots take {4} x {5} x {6}",
                                       Quoted(type->name), d.Width, d.Length, d.Height, t.rows, t.columns,
                                       t.floors)});
                continue;
            }
        } else {
            const SlotTemplate& shape = t.slots[size_t(slot)];
            if (!type->isCustomBoxObject) {
                out.push_back({path, Quoted(type->name) + " is no slot object"});
                continue;
            }
            if (d.Width != shape.rows || d.Length != shape.columns || d.Height != shape.floors) {
                out.push_back({path, eng::Format("{0} is {1} x {2} x {3}; slot {4} is {5} x {6} x {7}",
                                                 Quoted(type->name), d.Width, d.Length, d.Height, slot,
                                                 shape.rows, shape.columns, shape.floors)});
                continue;
            }
        }
        // A wrong group is reported but the object still takes its slot, so the slot is not also
        // counted as empty.
        if (box.data->itemGroup != ItemGroup::None && type->itemGroup != box.data->itemGroup)
            out.push_back({path, Quoted(type->name) + " is not of the box's label group"});
        // Reached only by objects that fit. One rejected above leaves its slot free and its basket
        // one copy short, so a single bad entry can lead to further problems in the sums.
        taken[size_t(slot)] = path;
        ++used[size_t(info.id)];
    }
    // Rewarded boxes and challenge levels may leave slots empty.
    if (IsRewardedBox(box) || level.gameLevelType == GameLevelType::CHALLENGE) return;
    const auto empty = size_t(std::count(taken.begin(), taken.end(), std::string()));
    if (empty > 0) out.push_back({box.path, eng::Format("{0} of its {1} slots stay empty", empty, slots)});
}

// Works in three passes: pair the layout's boxes with BoxDatas and size their cells, place the
// objects box by box, then compare the level's sums with what was placed. The sums have to wait
// for the last box, since one basket may supply several boxes.
void CheckLayout(const LevelData& level, const LevelTemplates& templates, size_t n, LevelProblems& out) {
    const FloorList& layout = level.floorList[n];
    std::string layoutPath = FieldIndex("floorList", n);
    std::vector<const BoxTemplate*> resolved = ResolveBoxTemplates(level, templates);
    bool challenge = level.gameLevelType == GameLevelType::CHALLENGE;

    std::vector<BoxCells> boxes;
    for (size_t f = 0; f < layout.floors.size(); ++f)
        for (size_t b = 0; b < layout.floors[f].floorBoxes.size(); ++b) {
            // The running number over all floors is the index into BoxDatas: if floor 0 has two
            // boxes, the first box of floor 1 is BoxDatas[2].
            size_t k = boxes.size();
            if (k >= level.BoxDatas.size() || !resolved[k]) return; // CheckLevel reports these
            BoxCells box;
            box.t = resolved[k];
            box.info = &layout.floors[f].floorBoxes[b];
            box.data = &level.BoxDatas[k];
            box.path = FieldIndex(FieldIndex(layoutPath + ".floors", f) + ".floorBoxes", b);
            box.floorIndex = f;
            box.indexInFloor = b;
            bool cells = box.t->boxType != BoxType::Bottle;
            box.R = cells ? box.t->rows : 0;
            box.C = cells ? box.t->columns : 0;
            box.Z = cells ? box.t->floors : 0;
            box.owner.assign(box.Volume(), kEmpty);
            boxes.push_back(std::move(box));
        }
    // The opposite mismatch, fewer layout boxes than BoxDatas. Going on would only produce
    // misleading sums.
    if (boxes.size() != level.BoxDatas.size()) return;

    // Copies placed per basket, added up over all boxes of this layout and compared with the
    // baskets' supply at the end.
    std::vector<int> used(level.BasketObjects.size(), 0);
    float challengeWeight = 0;
    for (BoxCells& box : boxes) {
        // These boxes have no cells to own. CheckSlots does their counting and emptiness test, so
        // the cell checks below are skipped.
        if (box.t->SlotCount() > 0) {
            CheckSlots(level, templates, box, used, out);
            continue;
        }
        // The box's own fill would land on the dirt before any wipe.
        if (box.t->isDirtyBox && box.data->isFilledBox)
            out.push_back({box.path + ".isFilledBox", "a dirty box is wiped before it is filled"});
        // Has to run before the pieces go in: CheckPiece detects a collision with the separator by
        // its mark, and marking later would overwrite the pieces' cells.
        BlockSeparator(box);
        const auto& objects = box.info->objectsInBox;
        for (size_t o = 0; o < objects.size(); ++o) {
            std::string path = box.path + "." + FieldIndex("objectsInBox", o);
            // An object listed in a bottle is not counted as placed, so its basket comes out short
            // as well.
            if (box.R == 0) {
                out.push_back({path, "a bottle box has no cells"});
                continue;
            }
            CheckPiece(level, templates, box, objects[o], path, out);
        }
        // A loop of its own, after all pieces are entered, because a layout may list an upper
        // object before the one that carries it.
        for (const Piece& p : box.pieces) {
            ++used[size_t(p.basket)];
            // Only what lies in the challenge box itself is weighed.
            if (challenge && box.data->boxLevelType == GameLevelType::CHALLENGE)
                challengeWeight += p.type->weightAmountValue;
            // Pieces on floor 0 stand on the box. Higher up, each cell under the piece must be
            // taken; a separator cell counts as support, since only kEmpty fails the test.
            if (p.f0 == 0) continue;
            for (int r = p.r0; r <= p.r1; ++r)
                for (int c = p.c0; c <= p.c1; ++c)
                    if (box.At(r, c, p.f0 - 1) == kEmpty) {
                        out.push_back(
                            {p.path, eng::Format("does not stand on filled cells: row {0}, column {1}, "
                                                 "floor {2} below it is empty",
                                                 r, c, p.f0 - 1)});
                        // Pushes r past its limit so that the outer loop ends too, giving one
                        // message per piece rather than one per hollow cell.
                        r = p.r1 + 1;
                        break;
                    }
        }
        // Gaps are allowed in rewarded boxes and throughout a challenge level, where the weight is
        // the goal.
        bool counted = !IsRewardedBox(box) && !challenge;
        if (counted) {
            // The post-increment in the test stores only the first gap's position while still
            // counting the rest. Separator cells are not gaps, and a bottle, having no cells,
            // never reports any.
            int empty = 0;
            std::string first;
            for (int r = 0; r < box.R; ++r)
                for (int c = 0; c < box.C; ++c)
                    for (int f = 0; f < box.Z; ++f)
                        if (box.At(r, c, f) == kEmpty && empty++ == 0)
                            first = eng::Format("row {0}, column {1}, floor {2}", r, c, f);
            if (empty > 0)
                out.push_back(
                    {box.path, eng::Format("{0} of its cells stay empty (first: {1})", empty, first)});
        }
        // Limited to the first layout because PrefillTiles derives the tiles from floorList[0].
        if (box.data->isFilledBox && n == 0) {
            std::vector<Tile> tiles = PrefillTiles(level, templates, box.R, box.C);
            if (tiles.empty())
                out.push_back({box.path + ".isFilledBox", "the box's own fill places nothing"});
            for (const Tile& tile : tiles) {
                // Basket and exact cells must both match; the same object elsewhere in the box
                // does not satisfy the tile.
                bool found = false;
                for (Piece& p : box.pieces)
                    if (!found && p.basket == tile.basket &&
                        p.SameCells(tile.row, tile.column, tile.type->objectData))
                        found = p.prefilled = true;
                if (!found)
                    out.push_back(
                        {box.path + ".objectsInBox",
                         eng::Format("the box fills itself with {0} at row {1}, column {2}, floor 0; the "
                                     "layout must hold it there",
                                     Quoted(tile.type->name), tile.row, tile.column)});
            }
        }
    }

    // Built-in boxes the level does not list still count their cells.
    if (const PlatformTemplate* platform = templates.FindPlatform(level.LevelPrefab)) {
        // Relies on the level's default boxes standing for the platform's built-in ones from the
        // first on: two default entries on a platform with three built-in boxes leave index 2 to
        // report.
        size_t defaults = size_t(std::count_if(level.BoxDatas.begin(), level.BoxDatas.end(),
                                               [](const BoxData& b) { return b.isDefaultBox; }));
        for (size_t i = defaults; i < platform->defaultBoxes.size(); ++i)
            out.push_back(
                {"BoxDatas", eng::Format("built-in box {0} of platform {1} is not among the level's boxes: "
                                         "its cells count, but nothing fills them",
                                         i, Quoted(platform->name))});
    }

    for (size_t i = 0; i < level.BasketObjects.size(); ++i) {
        const BasketData& basket = level.BasketObjects[i];
        if (basket.IsRewarded) continue; // its objects are extras, reported where placed
        // Too many copies are as wrong as too few, and each layout has to use up the baskets on
        // its own.
        if (used[i] != basket.CorrespondingObjectLevelCount)
            out.push_back({FieldIndex("BasketObjects", i) + ".CorrespondingObjectLevelCount",
                           eng::Format("supplies {0} but {1} places {2}",
                                       basket.CorrespondingObjectLevelCount, layoutPath, used[i])});
    }

    // Rewarded baskets and baskets without objects do not count as key sources, so they cannot
    // make up for a missing key. Spare keys are accepted; two locked boxes with one key basket are
    // not.
    int lockedBoxes = 0, keyBaskets = 0;
    for (const BoxData& box : level.BoxDatas)
        lockedBoxes += box.lockState == LockState::FindKey ? 1 : 0;
    for (const BasketData& basket : level.BasketObjects)
        keyBaskets += basket.hasKey && !basket.IsRewarded && basket.CorrespondingObjectLevelCount > 0 ? 1 : 0;
    if (lockedBoxes > keyBaskets)
        out.push_back(
            {"BoxDatas", eng::Format("{0} key-locked boxes but {1} key baskets: one key opens one box",
                                     lockedBoxes, keyBaskets)});

    if (challenge) {
        // The scale reads two decimals.
        long got = eng::SaturatingCast<long>(std::round(double(challengeWeight) * 100.0));
        // Comparing whole hundredths absorbs the rounding of the float sum: weights of 0.1 and 0.2
        // against a required 0.3 come to 30 on both sides, though the raw values need not be
        // equal.
        long want = eng::SaturatingCast<long>(std::round(double(level.weightChallengeRequiredKG) * 100.0));
        if (got != want)
            out.push_back({"weightChallengeRequiredKG",
                           eng::Format("{0} puts {1} kg into the challenge box, not {2} kg", layoutPath,
                                       double(got) / 100.0, double(want) / 100.0)});
    }
}

// One box played by touches under the real fit rules and placement steps, with the
// default input switches: a touch aims where a finger meets the column (its lowest free
// floor) and must put the piece exactly on its cells.
class TouchBox {
public:
    // Keeps a reference to the box, which must outlive this object. The grid begins with nothing
    // but the separator filled; even the box's own fill has to be entered through Put.
    explicit TouchBox(const BoxCells& box)
        : box_(box), R_(box.R), C_(box.C),
          grid_(box.R, box.C, box.Z,
                CellLayout{box.t->gridSize, box.t->sideOffset, box.t->yOffset, box.t->zOffset},
                box.t->boxType) {
        for (int r = 0; r < R_; ++r)
            for (int c = 0; c < C_; ++c)
                for (int f = 0; f < box.Z; ++f)
                    if (box.At(r, c, f) == kSeparator) grid_.at(r, c, f).isFilled = true;
    }

    // Enters a piece without asking the rules, so the caller must either have found a touch for it
    // or know that the box places it by itself. `piece` is an index into the box's pieces.
    void Put(int piece) {
        const Piece& p = box_.pieces[size_t(piece)];
        auto o = std::make_unique<ObjectGridDataContainer>();
        o->ObjectData = p.type->objectData;
        for (int r = p.r0; r <= p.r1; ++r)
            o->widthCoordinates.push_back(r);
        for (int c = p.c0; c <= p.c1; ++c)
            o->lengthCoordinates.push_back(c);
        for (int f = p.f0; f <= p.f1; ++f)
            o->heightCoordinates.push_back(f);
        for (int r = p.r0; r <= p.r1; ++r)
            for (int c = p.c0; c <= p.c1; ++c)
                for (int f = p.f0; f <= p.f1; ++f)
                    grid_.at(r, c, f).isFilled = true;
        // The grid is handed a plain pointer. Moving the unique_ptr into objects_ keeps the
        // container at the same address and alive as long as this TouchBox.
        grid_.Record(o.get());
        objects_.push_back(std::move(o));
    }

    // A cell whose touch places the piece exactly on its cells now: of the piece's own,
    // the one nearest the front and the middle (the easiest to see), else any of the box.
    std::optional<std::pair<int, int>> Touch(const Piece& p) const {
        // A touch counts only if the answer names the piece's lowest floor and exactly its rows
        // and columns; landing one cell aside fails. The lists are sorted first, so their order
        // does not matter.
        auto fits = [&](int r, int c) {
            std::optional<InputIndexData> where = Answer(r, c, p.type->objectData);
            return where && where->z == p.f0 && Sorted(where->xIndexList) == Span(p.r0, p.r1) &&
                   Sorted(where->yIndexList) == Span(p.c0, p.c1);
        };
        std::vector<std::pair<int, int>> own;
        for (int r = p.r0; r <= p.r1; ++r)
            for (int c = p.c0; c <= p.c1; ++c)
                own.emplace_back(r, c);
        // Rows count from the front. The middle of four columns is 1.5, so columns 1 and 2 tie and
        // the stable sort keeps column 1 first.
        std::stable_sort(own.begin(), own.end(), [&](auto a, auto b) {
            return a.first != b.first ? a.first < b.first : Outward(a.second) < Outward(b.second);
        });
        for (auto [r, c] : own)
            if (fits(r, c)) return std::make_pair(r, c);
        // The rules may answer a touch with cells beside the touched one, so a cell outside the
        // piece can still put it in place.
        for (int r = 0; r < R_; ++r)
            for (int c = 0; c < C_; ++c)
                if (fits(r, c)) return std::make_pair(r, c);
        // Means only that no touch works now; the same piece may succeed once others stand under
        // it.
        return std::nullopt;
    }

private:
    // Includes both ends: Span(2, 4) is {2, 3, 4}.
    static std::vector<int> Span(int a, int b) {
        std::vector<int> s;
        for (int i = a; i <= b; ++i)
            s.push_back(i);
        return s;
    }
    static std::vector<int> Sorted(std::vector<int> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    // How far a column lies from the middle of the box, which the camera faces.
    double Outward(int c) const { return std::abs(c - (C_ - 1) / 2.0); }

    // Works out what the game would do with a touch on this column: find the floor the finger
    // meets, ask InputRules for a fit, and let PlacementFootprint turn fit and cell into the cells
    // taken. The query carries the cell even when no fit was found. The grid itself is not
    // changed.
    std::optional<InputIndexData> Answer(int r, int c, const ObjectData& size) const {
        int floor = 0;
        // Stops at the top floor even if that is filled: with three floors, both a column filled
        // to floor 1 and a full one give floor 2. Refusing a full column is thus left to the
        // placement rules.
        while (floor + 1 < grid_.floors() && grid_.IsFilled(r, c, floor))
            ++floor;
        const GridIndex touched{r, c};
        InputRules rules(grid_, size, grid_.at(r, c, floor).localGridPosition, touched);
        std::optional<InputIndexData> data;
        GridIndex cell = touched;
        PlacementQuery query;
        if (rules.TryGetInput(data, cell)) query.fit = data;
        query.cell = cell;
        return PlacementFootprint(grid_, size, query);
    }

    const BoxCells& box_;
    int R_, C_;
    CellGrid grid_;
    // Owns the containers whose pointers were given to grid_.
    std::vector<std::unique_ptr<ObjectGridDataContainer>> objects_;
};

} // namespace

LevelProblems CheckSolution(const LevelData& level, const LevelTemplates& templates) {
    LevelProblems out;
    if (level.floorList.empty()) {
        out.push_back({"floorList", "a level needs its layout (the solution it is checked against)"});
        return out;
    }
    // Layouts are checked independently, each against the full baskets, and their problems
    // gathered in one list; a fault in one does not stop the next.
    for (size_t n = 0; n < level.floorList.size(); ++n)
        CheckLayout(level, templates, n, out);
    return out;
}

// Plans the first layout only. A missing layout or a box that cannot be paired ends the planning
// without a problem, and the plan then holds just the boxes finished so far, so run CheckSolution
// first to learn whether the level is sound.
TouchPlan PlanTouchPlay(const LevelData& level, const LevelTemplates& templates) {
    TouchPlan plan;
    LevelProblems& out = plan.problems;
    if (level.floorList.empty()) return plan;
    // Rebuild the boxes of the first layout the way CheckSolution does.
    LevelProblems ignored;
    std::vector<const BoxTemplate*> resolved = ResolveBoxTemplates(level, templates);
    const FloorList& layout = level.floorList[0];
    size_t k = 0;
    // k advances in the loop header so that the `continue` for bottles and slot boxes cannot shift
    // the pairing with BoxDatas.
    for (size_t f = 0; f < layout.floors.size(); ++f)
        for (size_t b = 0; b < layout.floors[f].floorBoxes.size(); ++b, ++k) {
            if (k >= level.BoxDatas.size() || !resolved[k]) return plan;
            BoxCells box;
            box.t = resolved[k];
            box.info = &layout.floors[f].floorBoxes[b];
            box.data = &level.BoxDatas[k];
            box.path = FieldIndex(FieldIndex("floorList[0].floors", f) + ".floorBoxes", b);
            if (box.t->boxType == BoxType::Bottle) continue;
            if (box.t->SlotCount() > 0) {
                // Each slot is touched with its own object's basket: a slot box's back rows
                // first (a filled front slot would stand in the way), then in slot order.
                PlannedBox planned{k, {}};
                std::vector<const CreateBox::BasketObjectInfo*> order;
                for (const auto& o : box.info->objectsInBox)
                    order.push_back(&o);
                const BoxTemplate& t = *box.t;
                // Only slot boxes have rows to order by. Bowls, and slot numbers outside the list,
                // get row 0 and are sorted by slot number alone.
                auto row = [&t](const CreateBox::BasketObjectInfo* o) {
                    const int i = o->customShapeIndex;
                    return t.IsSlotBox() && i >= 0 && i < int(t.slots.size()) ? t.slots[size_t(i)].row : 0;
                };
                // If slot 0 is in row 0 and slots 1 and 2 are in row 1, the order becomes 1, 2, 0.
                std::stable_sort(order.begin(), order.end(), [&](auto* a, auto* b2) {
                    if (row(a) != row(b2)) return row(a) > row(b2);
                    return a->customShapeIndex < b2->customShapeIndex;
                });
                // Row and column stay 0 here; the slot number in the last field says where to
                // touch.
                for (const auto* o : order)
                    planned.touches.push_back({o->id, 0, 0, o->customShapeIndex});
                if (!planned.touches.empty()) plan.boxes.push_back(std::move(planned));
                continue;
            }
            box.R = box.t->rows;
            box.C = box.t->columns;
            box.Z = box.t->floors;
            box.owner.assign(box.Volume(), kEmpty);
            BlockSeparator(box);
            // Faults go to `ignored` because CheckSolution reports them. An entry whose cells are
            // refused never becomes a piece and is missing from the plan.
            for (size_t o = 0; o < box.info->objectsInBox.size(); ++o)
                CheckPiece(level, templates, box, box.info->objectsInBox[o],
                           box.path + "." + FieldIndex("objectsInBox", o), ignored);
            // Each tile claims one matching piece not yet claimed. A tile without a match is
            // passed over here; CheckLayout reports it.
            if (box.data->isFilledBox)
                for (const Tile& tile : PrefillTiles(level, templates, box.R, box.C))
                    for (Piece& p : box.pieces)
                        if (!p.prefilled && p.basket == tile.basket &&
                            p.SameCells(tile.row, tile.column, tile.type->objectData)) {
                            p.prefilled = true;
                            break;
                        }

            TouchBox touch(box);
            PlannedBox planned{k, {}};
            planned.wipe = box.t->isDirtyBox;
            std::vector<int> waiting;
            // The box's own pieces stand from the start and need no touch, but they must be in the
            // grid before the first Touch, as they carry and block others.
            for (int i = 0; i < int(box.pieces.size()); ++i)
                if (box.pieces[size_t(i)].prefilled)
                    touch.Put(i);
                else
                    waiting.push_back(i);
            // The far cells before the near ones, whose objects would stand in the way of a
            // finger reaching past them: back rows first, in a row the outer columns first
            // (the camera faces the middle), each column from the bottom up. Whatever cannot
            // stand yet waits for what holds it up.
            auto outward = [&](const Piece& p) {
                return std::max(std::abs(p.c0 - (box.C - 1) / 2.0), std::abs(p.c1 - (box.C - 1) / 2.0));
            };
            std::stable_sort(waiting.begin(), waiting.end(), [&](int a, int b2) {
                const Piece &pa = box.pieces[size_t(a)], &pb = box.pieces[size_t(b2)];
                if (pa.r1 != pb.r1) return pa.r1 > pb.r1;
                if (outward(pa) != outward(pb)) return outward(pa) > outward(pb);
                return pa.f0 < pb.f0;
            });
            // Every round searches from the front of the order again, so a piece that had to wait
            // is retried as soon as another one stands. Each round places one piece or breaks off,
            // so the loop ends.
            while (!waiting.empty()) {
                std::optional<std::pair<int, int>> cell;
                // The test also stores its result in `cell`, so after a hit `cell` belongs to the
                // piece found. On a miss the branch below leaves before it is read.
                auto next = std::find_if(waiting.begin(), waiting.end(), [&](int i) {
                    return bool(cell = touch.Touch(box.pieces[size_t(i)]));
                });
                // One problem per box, naming the first piece still waiting. The touches found up
                // to here stay in the plan, which is therefore incomplete whenever there are
                // problems.
                if (next == waiting.end()) {
                    const Piece& p = box.pieces[size_t(waiting.front())];
                    out.push_back(
                        {p.path, eng::Format("no touch places {0} on its cells once the objects placeable "
                                             "before it stand ({1} objects of the box wait)",
                                             Quoted(p.type->name), waiting.size())});
                    break;
                }
                // The touch is recorded and the piece entered before the erase, which makes `next`
                // invalid.
                planned.touches.push_back({box.pieces[size_t(*next)].basket, cell->first, cell->second});
                touch.Put(*next);
                waiting.erase(next);
            }
            // A box that fills itself completely, or has no usable objects, gets no entry, so the
            // planned boxes may be fewer than the level's.
            if (!planned.touches.empty()) plan.boxes.push_back(std::move(planned));
        }
    return plan;
}

// An empty list shows only that the pieces accepted by CheckPiece can be touched into place;
// refused entries are not mentioned here.
LevelProblems CheckTouchPlay(const LevelData& level, const LevelTemplates& templates) {
    return PlanTouchPlay(level, templates).problems;
}

} // namespace game
