/*
 * Compares the helpers for money text, time, number parsing, lists, layers, colours and remote
 * settings with fixed expected values. Several tests walk a table whose rows sit on both sides of
 * a limit, such as 999.4 and 999.5, so a change in rounding or range shows there first. Pool and
 * layer tests create game objects and therefore use the framework fixture; the others call the
 * helpers without an engine.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/framework/constants.h"
#include "game/framework/extensions.h"
#include "game/framework/serialized_dictionary.h"

using namespace game;

namespace {

struct AbbreviationCase {
    double amount;
    const char* text;
};
// Lets GoogleTest name a failed case by its amount.
void PrintTo(const AbbreviationCase& c, std::ostream* os) {
    *os << c.amount;
}

class AbbreviationTest : public ::testing::TestWithParam<AbbreviationCase> {};

TEST_P(AbbreviationTest, ShortMoneyText) {
    EXPECT_EQ(DoubleExtentions::AbbrivateNum(GetParam().amount), GetParam().text) << GetParam().amount;
}

INSTANTIATE_TEST_SUITE_P(
    AroundEachPowerOf1000, AbbreviationTest,
    ::testing::Values(
        AbbreviationCase{0, "0"}, AbbreviationCase{999, "999"}, AbbreviationCase{999.4, "999"},
        AbbreviationCase{999.5, "1,000"}, AbbreviationCase{-5000, "-5,000"}, AbbreviationCase{1000, "1.00k"},
        AbbreviationCase{1125, "1.13k"}, AbbreviationCase{1234, "1.23k"}, AbbreviationCase{12345, "12.3k"},
        AbbreviationCase{100000, "100k"}, AbbreviationCase{123456, "123k"}, AbbreviationCase{999999, "1000k"},
        AbbreviationCase{1e6, "1.00m"}, AbbreviationCase{1.5e6, "1.50m"},
        AbbreviationCase{999999999, "1000m"}, AbbreviationCase{1e9, "1.00b"}, AbbreviationCase{1e12, "1.00t"},
        AbbreviationCase{1e15, "1.00q"}, AbbreviationCase{1e18, "1.00aa"}, AbbreviationCase{2.5e20, "250aa"},
        AbbreviationCase{1e21, "1.00ab"}, AbbreviationCase{2e99, "2.00bb"},
        // The largest finite amount reaches suffix 101, "ds".
        AbbreviationCase{DBL_MAX, "179ds"},
        // No power of 1000 exists: never an integer conversion.
        AbbreviationCase{std::numeric_limits<double>::infinity(), "Infinity"},
        AbbreviationCase{std::numeric_limits<double>::quiet_NaN(), "NaN"}));

TEST(ExtentionHelpersTest, SuffixTableHasEveryLetterPairAfterTheFirstFive) {
    const auto& t = ExtentionHelpers::CURRENCY_ABBREVATIONS();
    // 681 is 5 single letters plus 26 times 26 pairs. With letters counted from 0, a pair sits at
    // 5 + 26 * first + second: ba is 5 + 26 + 0 = 31 and zz is 5 + 650 + 25 = 680.
    ASSERT_EQ(t.size(), 681u);
    EXPECT_EQ(t[0], "k");
    EXPECT_EQ(t[4], "q");
    EXPECT_EQ(t[5], "aa");
    EXPECT_EQ(t[30], "az");
    EXPECT_EQ(t[31], "ba");
    EXPECT_EQ(t[680], "zz");
    // A set drops repeats, so the same size means that no suffix stands for two magnitudes.
    EXPECT_EQ(std::set<std::string>(t.begin(), t.end()).size(), 681u);
}

TEST(UtilsTest, FormatTimeKeepsHours) {
    // The hour field appears from 3600 seconds on and does not wrap at a day: 90061 is 25 hours, 1
    // minute and 1 second. The first field is not padded, the later ones have two digits, and a
    // negative time is the positive text with a minus in front.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0:00"},       {59, "0:59"},      {61, "1:01"},        {3599, "59:59"},
        {3600, "1:00:00"}, {3700, "1:01:40"}, {90061, "25:01:01"}, {-65, "-1:05"}};
    for (auto [secs, text] : cases)
        EXPECT_EQ(Utils::FormatTime(secs), text) << secs;
}

TEST(UtilsTest, NumberParsingTakesAnyStyleAndZeroesOnFailure) {
    // Accepted are outer spaces, thousands separators, brackets or a trailing minus for negatives,
    // an exponent, and decimals as long as they are zero.
    const std::pair<const char*, int> ints[] = {{"42", 42}, {" 42 ", 42},  {"1,000", 1000}, {"(5)", -5},
                                                {"5-", -5}, {"1e3", 1000}, {"12.0", 12}};
    for (auto [text, value] : ints) {
        int i = -1;
        EXPECT_TRUE(Utils::TryIntParse(text, i)) << text;
        EXPECT_EQ(i, value) << text;
    }
    // 2.5 has a real fraction and 99999999999 is beyond the range of int; the others are
    // malformed. Starting from -1 shows that a failed parse writes 0 instead of leaving the old
    // value.
    for (const char* bad : {"12a", "", "2.5", "1,,0", ",1", "99999999999", "--5"}) {
        int i = -1;
        EXPECT_FALSE(Utils::TryIntParse(bad, i)) << bad;
        EXPECT_EQ(i, 0) << bad;
    }
    float f = -1;
    EXPECT_TRUE(Utils::TryFloatParse("1,234.5", f));
    EXPECT_EQ(f, 1234.5f);
    // f still holds 1234.5 here, so the 0 below comes from the failed parse.
    EXPECT_FALSE(Utils::TryFloatParse("1.2.3", f));
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(Utils::FormatNumber(-1234567), "-1,234,567");
}

TEST(ListExtentionsTest, GetRandomGivesNothingWhenNoElementIsOpen) {
    const std::vector<int> empty;
    const std::vector<int> list{10, 20, 30};
    EXPECT_FALSE(ListExtentions::GetRandom(empty).has_value());
    // The second argument lists indices to leave out, not values. With 0, 1 and 2 excluded nothing
    // remains, and with 0 and 2 excluded only 20 can come.
    EXPECT_FALSE(ListExtentions::GetRandom(list, {0, 1, 2}).has_value());
    EXPECT_FALSE(ListExtentions::GetRandom(empty, {}).has_value());
    std::set<int> seen;
    // At even odds, 200 draws would miss one of 10 and 30 with a chance of 2 in 2^200, so the
    // random check is stable in practice.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(ListExtentions::GetRandom(list, {0, 2}), 20);
        seen.insert(*ListExtentions::GetRandom(list, {1}));
    }
    EXPECT_EQ(seen, (std::set<int>{10, 30}));
}

TEST(ListExtentionsTest, ShuffleKeepsTheElements) {
    std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8};
    ListExtentions::Shuffle(v);
    // A multiset ignores order but keeps repeats, so this holds for whatever order the shuffle
    // gives, even the original one.
    EXPECT_EQ(std::multiset<int>(v.begin(), v.end()), (std::multiset<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

class ObjectHelpersTest : public FrameworkTest {};

TEST_F(ObjectHelpersTest, DespawnCachedListParksEveryLiveCopyAndEmptiesTheList) {
    eng::GameObject* original = engine().CreateTemplate("Thing");
    auto& pools = eng::PoolManager::Instance();
    std::vector<eng::GameObject*> raw{pools.Spawn(original), pools.Spawn(original)};
    std::vector<eng::Handle<eng::GameObject>> handles{pools.Spawn(original), pools.Spawn(original)};
    // One of the four copies is destroyed while its handle stays in the list. The handle then
    // reads null and must be skipped, which leaves two raw copies and one from the handles: 3
    // parked.
    engine().DestroyImmediate(handles[0].get());
    ListExtentions::DespawnCachedList(raw);
    ListExtentions::DespawnCachedList(handles);
    EXPECT_TRUE(raw.empty());
    EXPECT_TRUE(handles.empty());
    EXPECT_EQ(pools.SpawnedCount(original), 0);
    EXPECT_EQ(pools.ParkedCount(original), 3);
}

TEST_F(ObjectHelpersTest, MoveToLayerRestoresEveryTransformToItsOwnLayer) {
    // root(0) -> a(1) [a1(4), a2(6)], b(3), ignored(2) [inside(5)]
    auto make = [&](const char* name, int layer, eng::GameObject* parent) {
        eng::GameObject* g = engine().CreateGameObject(name, parent ? parent->transform() : nullptr);
        g->SetLayer(layer);
        return g;
    };
    eng::GameObject* root = make("root", 0, nullptr);
    eng::GameObject* a = make("a", 1, root);
    eng::GameObject* a1 = make("a1", 4, a);
    eng::GameObject* a2 = make("a2", 6, a);
    eng::GameObject* b = make("b", 3, root);
    eng::GameObject* ignored = make("ignored", 2, root);
    eng::GameObject* inside = make("inside", 5, ignored);
    const std::vector<eng::GameObject*> all{root, a, a1, a2, b, ignored, inside};
    // No two objects share a layer, so a value restored to the wrong object would show.
    const std::vector<int> before{0, 1, 4, 6, 3, 2, 5};

    std::vector<int> saved = TransformExtentions::MoveToLayer(root->transform(), 8);
    // The branch under "ignored" is left alone, so five of the seven objects move and five old
    // layers come back.
    EXPECT_EQ(saved.size(), 5u);
    std::vector<int> moved;
    for (auto* g : all)
        moved.push_back(g->layer());
    EXPECT_EQ(moved, (std::vector<int>{8, 8, 8, 8, 8, 2, 5}));

    // The saved list holds bare layer numbers, matched to objects only by their place in the walk.
    // The hierarchy must therefore stay the same between saving and restoring.
    TransformExtentions::MoveToLayer(root->transform(), saved);
    std::vector<int> after;
    for (auto* g : all)
        after.push_back(g->layer());
    EXPECT_EQ(after, before);

    // A short list restores what it covers and stops there.
    TransformExtentions::MoveToLayer(root->transform(), 8);
    // The vector type selects the overload that restores; a plain number would mean a layer to
    // move to.
    TransformExtentions::MoveToLayer(root->transform(), std::vector<int>{0});
    EXPECT_EQ(root->layer(), 0);
}

TEST(ConstantsTest, ParseHtmlString) {
    // Short forms double each digit, so #F008 gives FF, 00, 00 with alpha 88, and alpha comes
    // last. A missing #, five digits or a letter outside hex gives all zeroes, which differs from
    // black only in its alpha.
    const std::pair<const char*, eng::Color> cases[] = {
        {"#46DEB5", eng::Color::FromBytes(0x46, 0xDE, 0xB5)},
        {"#fff", eng::Color::White()},
        {"#00000080", eng::Color::FromBytes(0, 0, 0, 0x80)},
        {"#F008", eng::Color::FromBytes(0xFF, 0, 0, 0x88)},
        {"46DEB5", eng::Color(0, 0, 0, 0)},
        {"#12345", eng::Color(0, 0, 0, 0)},
        {"#GG0000", eng::Color(0, 0, 0, 0)},
    };
    for (auto [html, color] : cases)
        EXPECT_EQ(Constants::ParseHtmlString(html), color) << html;
    // The table needs one colour for each item group, so a new group needs a new entry as well.
    EXPECT_EQ(Constants::ItemGroupColors().size(), size_t(kItemGroupCount));
}

TEST(ConstantsTest, CameraTransformReadsItsRemoteJson) {
    // Rotation names only x; the absent y and z read as 0.
    auto cam = CameraTransform::FromJson(R"({"Position":{"x":1,"y":2.5,"z":-3},"Rotation":{"x":30}})");
    ASSERT_TRUE(cam.has_value());
    EXPECT_EQ(cam->Position, eng::Vec3(1, 2.5f, -3));
    EXPECT_EQ(cam->Rotation, eng::Vec3(30, 0, 0));
    auto back = CameraTransform::FromJson(cam->ToJson());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Position, cam->Position);
    EXPECT_EQ(back->Rotation, cam->Rotation);
    // JSON that breaks off gives no value at all, not a half-filled transform.
    EXPECT_FALSE(CameraTransform::FromJson("{\"Position\":").has_value());
}

TEST(SerializedDictionaryTest, ListsRoundTripAndALaterDuplicateWins) {
    SerializedDictionary<int, std::string> d;
    d[1] = "one";
    d[2] = "two";
    // Copies the map into two parallel lists, the form in which it is stored.
    d.OnBeforeSerialize();
    EXPECT_EQ(d.m_Keys, (std::vector<int>{1, 2}));
    d.clear();
    // Key 1 stands at positions 0 and 2. Pairs go into the map in list order, so "later" replaces
    // "first".
    d.m_Keys = {1, 2, 1};
    d.m_Values = {"first", "two", "later"};
    d.OnAfterDeserialize();
    EXPECT_EQ(d.at(1), "later");
    EXPECT_EQ(d.at(2), "two");
    // The lists only carry the data and are emptied once the map has been rebuilt.
    EXPECT_TRUE(d.m_Keys.empty());
}

} // namespace
