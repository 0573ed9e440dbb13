/*
 * Checks JsonRead and JsonWrite through a record whose Fields template hands its members to a
 * visitor, so one list drives both directions. A read test fills a record from text, then checks
 * the returned status, the count of wrong-typed fields and the members that had to stay put. The
 * writer doubles as a comparison tool, which reaches just the members Fields lists. The round trip
 * reads written text back and writes it once more.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/json/json.h"

using namespace eng;

namespace {

// The values skip from 1 to 5, so Shelf, third in the name table, cannot be found by using its
// number as an index.
enum class Shape { Box = 0, Bowl = 1, Shelf = 5 };
// Has no name table, so it is read and written as a number: B travels as 7.
enum class Plain { A = 0, B = 7 };

} // namespace

// A specialisation must stand in a namespace enclosing the template and come before its first use,
// so the unnamed namespace is closed above and reopened below.
template <> struct eng::JsonEnumNames<Shape> {
    static constexpr std::pair<Shape, std::string_view> names[] = {
        {Shape::Box, "Box"}, {Shape::Bowl, "Bowl"}, {Shape::Shelf, "Shelf"}};
};

namespace {

struct Sub {
    int Level = 5;
    bool Active = true;
    template <class V> void Fields(V& v) {
        v("Level", Level);
        v("Active", Active);
    }
    bool operator==(const Sub&) const = default;
};

struct Offer {
    int Count = 3;
    int64_t Big = 0;
    float Ratio = 0.5f;
    double Price = 3.99;
    std::string Name = "gift";
    Shape Kind = Shape::Box;
    Plain Code = Plain::A;
    std::vector<int> Items{60, 80, 100};
    std::vector<Sub> Subs;
    std::map<std::string, int> Prices;
    Sub Inner;
    // The order of the calls is the order of keys in the written text. A member left out here
    // would be neither read nor written, and comparisons by JsonWrite would not notice.
    template <class V> void Fields(V& v) {
        v("Count", Count);
        v("Big", Big);
        v("Ratio", Ratio);
        v("Price", Price);
        v("Name", Name);
        v("Kind", Kind);
        v("Code", Code);
        v("Items", Items);
        v("Subs", Subs);
        v("Prices", Prices);
        v("Inner", Inner);
    }
};

TEST(JsonRead, StatusOfEachKindOfText) {
    struct Case {
        const char* text;
        JsonStatus status;
        int wrong;
    };
    // A number past the range of double, such as 1e999, breaks the whole text, while a string
    // given for an int is Ok with one wrong field. A bare null has its own status, apart from
    // other roots that are no object.
    const Case cases[] = {
        {"", JsonStatus::Empty, 0},
        {" \n\t ", JsonStatus::Empty, 0},
        {"{\"Count\": 4", JsonStatus::Broken, 0},
        {"not json", JsonStatus::Broken, 0},
        {"{\"Count\": 1e999}", JsonStatus::Broken, 0},
        {"null", JsonStatus::Null, 0},
        {"  null ", JsonStatus::Null, 0},
        {"[1, 2]", JsonStatus::NotAnObject, 0},
        {"42", JsonStatus::NotAnObject, 0},
        {"\"text\"", JsonStatus::NotAnObject, 0},
        {"{}", JsonStatus::Ok, 0},
        {"{\"Count\": \"four\"}", JsonStatus::Ok, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Offer o;
        // Differs from the default 3, so a read that reset the record would show as well.
        o.Count = 11;
        JsonReadResult r = JsonRead(c.text, o);
        EXPECT_EQ(r.status, c.status) << JsonStatusName(r.status);
        EXPECT_EQ(r.wrongTypeFields, c.wrong);
        EXPECT_EQ(o.Count, 11) << "no value may land on a failed or wrong-typed read";
        EXPECT_EQ(r.error.empty(), c.status != JsonStatus::Broken);
    }
}

TEST(JsonRead, KeysMatchAnyCaseMissingKeepUnknownIgnored) {
    Offer o;
    JsonReadResult r = JsonRead(R"({"count": 7, "NAME": "coins", "iTeMs": [1, 2], "Unknown": {"x": 1},
                                    "inner": {"level": 9}})",
                                o);
    ASSERT_TRUE(r.clean());
    EXPECT_EQ(o.Count, 7);
    EXPECT_EQ(o.Name, "coins");
    EXPECT_EQ(o.Items, (std::vector<int>{1, 2}));
    EXPECT_EQ(o.Inner.Level, 9);
    EXPECT_TRUE(o.Inner.Active) << "absent nested key keeps the record's value";
    EXPECT_DOUBLE_EQ(o.Price, 3.99);
    EXPECT_FLOAT_EQ(o.Ratio, 0.5f);

    // An exact-case key wins over a looser one, wherever it stands.
    Offer e;
    ASSERT_TRUE(JsonRead(R"({"count": 1, "Count": 2})", e).clean());
    EXPECT_EQ(e.Count, 2);
}

TEST(JsonRead, WrongTypedValuesLeaveFieldsAndAreCounted) {
    struct Case {
        const char* text;
        int wrong;
    };
    // A container counts once however it fails, but a nested record counts by member: a bad Level
    // and a bad Active make 2, while 4 in place of the whole record makes 1.
    const Case cases[] = {
        {R"({"Count": 2.5})", 1},        // a fraction is no int
        {R"({"Count": 3000000000})", 1}, // out of int range
        {R"({"Count": true})", 1},
        {R"({"Count": null})", 1},
        {R"({"Name": 12})", 1},
        {R"({"Ratio": "fast"})", 1},
        {R"({"Ratio": 1e300})", 1},       // too big for a float
        {R"({"Kind": "Sphere"})", 1},     // not in the name table
        {R"({"Code": "B"})", 1},          // unnamed enum takes numbers only
        {R"({"Items": [1, "x", 3]})", 1}, // a container is replaced only when clean
        {R"({"Items": {"a": 1}})", 1},
        {R"({"Prices": {"a": 1, "b": "c"}})", 1},
        {R"({"Inner": 4})", 1},
        {R"({"Inner": {"Level": "x", "Active": 0}})", 2},
        {R"({"Count": "1", "Name": 1, "Items": 1})", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Offer o;
        JsonReadResult r = JsonRead(c.text, o);
        ASSERT_TRUE(r.ok());
        EXPECT_FALSE(r.clean());
        EXPECT_EQ(r.wrongTypeFields, c.wrong);
        Offer fresh;
        EXPECT_EQ(JsonWrite(o), JsonWrite(fresh)) << "the record must be untouched";
    }
}

TEST(JsonRead, NumbersEnumsAndNullContainers) {
    Offer o;
    // Big is 2^53 + 1, which a double would round to 9007199254740992. Null for Name and Items
    // counts as no error, unlike null for Count in the test above.
    ASSERT_TRUE(JsonRead(R"({"Ratio": 2, "Price": 10, "Count": 4.0, "Big": 9007199254740993,
                            "Kind": "shelf", "Code": 7, "Name": null, "Items": null})",
                         o)
                    .clean());
    EXPECT_FLOAT_EQ(o.Ratio, 2.0f) << "integers read into floats";
    EXPECT_DOUBLE_EQ(o.Price, 10.0);
    EXPECT_EQ(o.Count, 4) << "a whole number written with a point is still whole";
    EXPECT_EQ(o.Big, 9007199254740993LL) << "int64 keeps every digit";
    EXPECT_EQ(o.Kind, Shape::Shelf) << "names match without regard to case";
    EXPECT_EQ(o.Code, Plain::B);
    EXPECT_EQ(o.Name, "gift") << "null leaves a text as it was";
    EXPECT_EQ(o.Items, (std::vector<int>{60, 80, 100}));

    Offer n;
    ASSERT_TRUE(JsonRead(R"({"Kind": 1})", n).clean());
    EXPECT_EQ(n.Kind, Shape::Bowl) << "a named enum also takes its number";
}

TEST(JsonWrite, RoundTripKeepsDeclaredNamesAndOrder) {
    Offer o;
    o.Count = -2;
    o.Big = 1LL << 40;
    o.Ratio = 0.1f;
    o.Name = "Ünïcode \"quoted\"";
    o.Kind = Shape::Shelf;
    o.Code = Plain::B;
    o.Subs = {{1, false}, {2, true}};
    o.Prices = {{"apple", 10}, {"milk", 20}};
    std::string text = JsonWrite(o);
    EXPECT_EQ(text.find("\"Count\""), 1u) << text;
    EXPECT_LT(text.find("\"Count\""), text.find("\"Inner\""));
    // The comma matters: 0.1f widened to double would print as 0.10000000149, which also starts
    // with 0.1.
    EXPECT_NE(text.find("\"Ratio\":0.1,"), std::string::npos) << "floats are written short: " << text;
    EXPECT_NE(text.find("\"Kind\":\"Shelf\""), std::string::npos);
    EXPECT_NE(text.find("\"Code\":7"), std::string::npos);

    Offer back;
    // Items in the source still holds the defaults, so without this the comparison would pass even
    // if the list were never read.
    back.Items.clear();
    ASSERT_TRUE(JsonRead(text, back).clean());
    EXPECT_EQ(back.Count, -2);
    EXPECT_EQ(back.Big, 1LL << 40);
    EXPECT_FLOAT_EQ(back.Ratio, 0.1f);
    EXPECT_EQ(back.Name, o.Name);
    EXPECT_EQ(back.Kind, Shape::Shelf);
    EXPECT_EQ(back.Code, Plain::B);
    EXPECT_EQ(back.Items, o.Items);
    EXPECT_EQ(back.Subs, o.Subs);
    EXPECT_EQ(back.Prices, o.Prices);
    // Also covers Price and Inner, which are not compared above.
    EXPECT_EQ(JsonWrite(back), text);
}

TEST(JsonRead, DeepNestingIsRefusedWithoutCrashing) {
    // Remote texts are outside input: a pathological nesting must not take the stack down.
    std::string deep(100000, '[');
    Offer o;
    JsonReadResult r = JsonRead(deep, o);
    EXPECT_EQ(r.status, JsonStatus::Broken);
    // Here the brackets balance, so the text is valid JSON and the read is Ok. Items cannot take
    // nested lists, which counts as one wrong field, not one per level.
    std::string closed = "{\"Items\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    r = JsonRead(closed, o);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.wrongTypeFields, 1);
}

} // namespace
