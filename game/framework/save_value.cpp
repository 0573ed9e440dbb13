/*
 * Turns the save store into tagged JSON text and back, keeping the type of each value.
 * EncodeSaveData walks the dictionary and Encode maps each value to JSON, wrapping dates,
 * non-finite doubles and records in an object with a single tag key. Decode undoes this
 * recursively and refuses whatever does not fit. Its refusals travel as exceptions from Fail up to
 * DecodeSaveData, which turns them into false and a reason, so a text is taken whole or not at
 * all.
 */
#include "game/framework/save_value.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// Tags for what plain JSON can't tell apart or can't hold.
constexpr const char* kDateTag = "$date";     // 100-ns ticks
constexpr const char* kDoubleTag = "$double"; // "NaN", "Infinity", "-Infinity"
constexpr const char* kRecordTag = "$record";

// SaveValue::Kind lists its names in the order of the variant's alternatives, so after the switch
// each as<>() is known to be non-null. Changing one order without the other would dereference null
// here.
Json Encode(const SaveValue& v) {
    switch (v.kind()) {
    case SaveValue::Kind::Null:
        return nullptr;
    case SaveValue::Kind::Bool:
        return *v.as<bool>();
    case SaveValue::Kind::Int:
        return *v.as<int32_t>();
    case SaveValue::Kind::Double: {
        double d = *v.as<double>();
        // JSON has no NaN or infinity and the library would write null for them, losing the type.
        // Finite doubles need no tag: 300.0 is written with its fraction and parses as a float,
        // while the int 300 does not.
        if (std::isfinite(d)) return d;
        return Json{{kDoubleTag, std::isnan(d) ? "NaN" : (d > 0 ? "Infinity" : "-Infinity")}};
    }
    case SaveValue::Kind::DateTime:
        return Json{{kDateTag, v.as<eng::DateTime>()->ticks}};
    case SaveValue::Kind::Text:
        return *v.as<std::string>();
    case SaveValue::Kind::List: {
        Json a = Json::array();
        for (const auto& item : *v.as<SaveList>())
            a.push_back(Encode(item));
        return a;
    }
    case SaveValue::Kind::Record: {
        Json fields = Json::object();
        for (const auto& [name, item] : *v.as<SaveRecord>())
            fields[name] = Encode(item);
        // The wrapper keeps field names apart from tags: a record with best = 3 becomes
        // {"$record":{"best":3}}, so even a field called "$date" is read as a field.
        return Json{{kRecordTag, std::move(fields)}};
    }
    case SaveValue::Kind::Object: {
        // The live object is converted only now, which is how changes made since it was stored
        // reach the file. It is written as a plain record and so decodes as Kind::Record, not
        // Kind::Object.
        const SavedObject& o = *v.as<SavedObject>();
        return Encode(o.toValue(o.ptr.get()));
    }
    }
    return nullptr;
}

[[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error(why);
}

// Saves nest a few levels (records of lists of records); far deeper is a damaged file, and
// decoding it would run out of stack.
constexpr int kMaxDepth = 64;

SaveValue Decode(const Json& j, int depth) {
    // Top-level values start at depth 1 and each list or record adds one, so a value at depth 64
    // is read and one at 65 fails.
    if (depth > kMaxDepth) Fail("values nest deeper than " + std::to_string(kMaxDepth) + " levels");
    switch (j.type()) {
    case Json::value_t::null:
        return SaveValue();
    case Json::value_t::boolean:
        return SaveValue(j.get<bool>());
    case Json::value_t::number_integer: {
        int64_t i = j.get<int64_t>();
        // Out-of-range numbers are refused rather than cut down: 2147483648 would otherwise turn
        // into a negative int. The parser gives negative numbers this type and the others
        // number_unsigned, hence the two cases.
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
            Fail("integer out of range");
        return SaveValue(int32_t(i));
    }
    case Json::value_t::number_unsigned: {
        uint64_t u = j.get<uint64_t>();
        if (u > uint64_t(std::numeric_limits<int32_t>::max())) Fail("integer out of range");
        return SaveValue(int32_t(u));
    }
    case Json::value_t::number_float:
        return SaveValue(j.get<double>());
    case Json::value_t::string:
        return SaveValue(j.get<std::string>());
    case Json::value_t::array: {
        SaveList list;
        list.reserve(j.size());
        for (const auto& item : j)
            list.push_back(Decode(item, depth + 1));
        return SaveValue(std::move(list));
    }
    case Json::value_t::object: {
        // Encode writes no bare objects: inside a value, an object is a wrapper with exactly one
        // tag key.
        if (j.size() != 1) Fail("untagged object");
        auto it = j.begin();
        const std::string& tag = it.key();
        const Json& body = it.value();
        // Ticks are taken directly as 64 bits. Passing the body through Decode would fail, as
        // present-day tick counts are far beyond the int32 range.
        if (tag == kDateTag && body.is_number_integer()) return SaveValue(eng::DateTime{body.get<int64_t>()});
        if (tag == kDoubleTag && body.is_string()) {
            const std::string& s = body.get_ref<const std::string&>();
            // Any other text falls through to the failure at the end of this case.
            if (s == "NaN") return SaveValue(std::numeric_limits<double>::quiet_NaN());
            if (s == "Infinity") return SaveValue(std::numeric_limits<double>::infinity());
            if (s == "-Infinity") return SaveValue(-std::numeric_limits<double>::infinity());
        }
        if (tag == kRecordTag && body.is_object()) {
            SaveRecord r;
            r.reserve(body.size());
            for (auto f = body.begin(); f != body.end(); ++f)
                r.emplace_back(f.key(), Decode(f.value(), depth + 1));
            return SaveValue(std::move(r));
        }
        Fail("unknown tagged value '" + tag + "'");
    }
    default:
        Fail("unexpected value");
    }
}

} // namespace

std::string EncodeSaveData(const SaveData& data) {
    // The keys are unique already: write the outer object by hand rather than look each one up.
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : data) {
        if (!first) out += ',';
        first = false;
        // Dumping the key as a JSON string adds the quotes and escapes it. An empty store gives
        // "{}", which decodes to an empty store again.
        out += Json(key).dump();
        out += ':';
        out += Encode(value).dump();
    }
    out += '}';
    return out;
}

// Parse errors and Fail both arrive as std::exception and end in the one handler. The values are
// collected in a local store and moved out last, so `out` is unchanged when this returns false.
bool DecodeSaveData(std::string_view text, SaveData& out, std::string* error) {
    try {
        Json root = Json::parse(text.begin(), text.end());
        if (!root.is_object()) Fail("the save data is not a dictionary");
        SaveData read;
        // The outer dictionary carries no tag, so it is unpacked here; Decode would reject it as
        // an untagged object.
        for (auto it = root.begin(); it != root.end(); ++it)
            read[it.key()] = Decode(it.value(), 1);
        out = std::move(read);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

} // namespace game
