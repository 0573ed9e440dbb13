#pragma once
// JSON binding for plain records.
//
// A record lists its fields once; the same list serves reading and writing:
//
//   struct Offer {
//       int Count = 3;
//       std::string Name = "gift";
//       std::vector<int> Levels;
//       template <class V> void Fields(V& v) { v("Count", Count); v("Name", Name); v("Levels", Levels); }
//   };
//
// Field types: bool, integers (range-checked), float, double, std::string,
// enums, nested records, std::vector<T> and std::map<std::string, T> of any of
// these. Reading matches keys without regard to case, ignores unknown keys and
// leaves a field whose key is absent at the value the record already holds. A
// value of the wrong type leaves its field unchanged and is counted; a vector
// or map is replaced only by a read without such faults. JSON null leaves a
// string, record, vector or map as it is; for a number, bool or enum it counts
// as the wrong type.
//
// Enums read and write as numbers unless they have a name table:
//
//   template <> struct eng::JsonEnumNames<Shape> {
//       static constexpr std::pair<Shape, std::string_view> names[] = {{Shape::Box, "Box"}, ...};
//   };
//
// Named enums are written by name and read from a name (any case) or a number.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

using Json = nlohmann::ordered_json;

template <class E> struct JsonEnumNames {}; // specialise with `names` to read and write an enum by name

enum class JsonStatus { Ok, Null, Empty, Broken, NotAnObject };
const char* JsonStatusName(JsonStatus s);

struct JsonReadResult {
    JsonStatus status = JsonStatus::Ok;
    int wrongTypeFields = 0; // values that did not fit their field's type
    std::string error;       // the parser's message when Broken
    // The text was an object and was applied (possibly with wrong-typed fields).
    bool ok() const { return status == JsonStatus::Ok; }
    // Applied, and every value fit its field.
    bool clean() const { return ok() && wrongTypeFields == 0; }
};

namespace json_detail {

struct Probe {
    template <class F> void operator()(std::string_view, F&) {}
};

template <class T>
concept Record = std::is_class_v<T> && requires(T& t, Probe& p) {
    t.Fields(p);
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    JsonEnumNames<E>::names;
};

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsStringMap : std::false_type {};
template <class T, class C, class A> struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

bool EqualsNoCase(std::string_view a, std::string_view b);
// Best key for a field: an exact match, else the first match without regard to case.
const Json* FindKey(const Json& object, std::string_view key);
// A float written through double would show its binary tail (0.1f -> 0.10000000149...).
double ShortestFloat(float f);

template <class T> void Read(const Json& j, T& field, int& wrong);

struct Reader {
    const Json& object;
    int& wrong;
    template <class F> void operator()(std::string_view key, F& field) {
        if (const Json* v = FindKey(object, key)) Read(*v, field, wrong);
    }
};

template <class T> Json Write(const T& value);

struct Writer {
    Json& out;
    template <class F> void operator()(std::string_view key, F& field) {
        out[std::string(key)] = Write(field);
    }
};

template <class I> bool ReadInteger(const Json& j, I& out) {
    if (j.is_number_unsigned()) {
        uint64_t v = j.get<uint64_t>();
        if (v > uint64_t(std::numeric_limits<I>::max())) return false;
        out = I(v);
        return true;
    }
    if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        if constexpr (std::is_unsigned_v<I>) {
            if (v < 0 || uint64_t(v) > uint64_t(std::numeric_limits<I>::max())) return false;
        } else {
            if (v < int64_t(std::numeric_limits<I>::min()) || v > int64_t(std::numeric_limits<I>::max()))
                return false;
        }
        out = I(v);
        return true;
    }
    if (j.is_number_float()) {
        // 3.0 is a whole number; 3.5 is not one.
        double d = j.get<double>();
        if (!std::isfinite(d) || d != std::floor(d)) return false;
        // Both bounds are exact in a double: the minimum is 0 or -2^k, the bound above is max + 1.
        if (d < double(std::numeric_limits<I>::min()) || d >= std::ldexp(1.0, std::numeric_limits<I>::digits))
            return false;
        out = I(d);
        return true;
    }
    return false;
}

template <class T> void Read(const Json& j, T& field, int& wrong) {
    if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean())
            field = j.get<bool>();
        else
            ++wrong;
    } else if constexpr (std::is_integral_v<T>) {
        T v{};
        if (ReadInteger(j, v))
            field = v;
        else
            ++wrong;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) {
            ++wrong;
            return;
        }
        double d = j.get<double>();
        if constexpr (std::is_same_v<T, float>) {
            // Too big for a float is as wrong as a text.
            if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max())) {
                ++wrong;
                return;
            }
        }
        field = T(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_string())
            field = j.get<std::string>();
        else if (!j.is_null())
            ++wrong;
    } else if constexpr (NamedEnum<T>) {
        if (j.is_string()) {
            const std::string& s = j.get_ref<const std::string&>();
            for (const auto& [value, name] : JsonEnumNames<T>::names)
                if (EqualsNoCase(s, name)) {
                    field = value;
                    return;
                }
            ++wrong;
            return;
        }
        std::underlying_type_t<T> n{};
        if (ReadInteger(j, n))
            field = T(n);
        else
            ++wrong;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> n{};
        if (ReadInteger(j, n))
            field = T(n);
        else
            ++wrong;
    } else if constexpr (Record<T>) {
        if (j.is_object()) {
            Reader r{j, wrong};
            field.Fields(r);
        } else if (!j.is_null()) {
            ++wrong;
        }
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) {
            if (!j.is_null()) ++wrong;
            return;
        }
        T tmp;
        tmp.reserve(j.size());
        int local = 0;
        for (const Json& e : j) {
            typename T::value_type v{};
            Read(e, v, local);
            tmp.push_back(std::move(v));
        }
        wrong += local;
        if (local == 0) field = std::move(tmp);
    } else if constexpr (IsStringMap<T>::value) {
        if (!j.is_object()) {
            if (!j.is_null()) ++wrong;
            return;
        }
        T tmp;
        int local = 0;
        for (auto it = j.begin(); it != j.end(); ++it) {
            typename T::mapped_type v{};
            Read(it.value(), v, local);
            tmp[it.key()] = std::move(v);
        }
        wrong += local;
        if (local == 0) field = std::move(tmp);
    } else {
        static_assert(sizeof(T) == 0, "this field type has no JSON binding");
    }
}

template <class T> Json Write(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return Json(ShortestFloat(value));
    } else if constexpr (std::is_integral_v<T> || std::is_floating_point_v<T>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (NamedEnum<T>) {
        for (const auto& [v, name] : JsonEnumNames<T>::names)
            if (v == value) return Json(std::string(name));
        return Json(std::underlying_type_t<T>(value)); // a value outside the table stays readable
    } else if constexpr (std::is_enum_v<T>) {
        return Json(std::underlying_type_t<T>(value));
    } else if constexpr (Record<T>) {
        Json out = Json::object();
        Writer w{out};
        // Fields() only reads the record when handed a writer.
        const_cast<T&>(value).Fields(w);
        return out;
    } else if constexpr (IsVector<T>::value) {
        Json out = Json::array();
        for (const auto& e : value)
            out.push_back(Write(e));
        return out;
    } else if constexpr (IsStringMap<T>::value) {
        Json out = Json::object();
        for (const auto& [k, v] : value)
            out[k] = Write(v);
        return out;
    } else {
        static_assert(sizeof(T) == 0, "this field type has no JSON binding");
    }
}

// Parses text into a document, telling the failure kinds apart.
JsonReadResult Parse(std::string_view text, Json& doc);

} // namespace json_detail

template <class T>
concept JsonRecord = json_detail::Record<T>;

// Reads `text` into `record` (see the rules at the top). On any status but Ok
// the record is untouched.
template <JsonRecord T> JsonReadResult JsonRead(std::string_view text, T& record) {
    Json doc;
    JsonReadResult r = json_detail::Parse(text, doc);
    if (!r.ok()) return r;
    json_detail::Reader reader{doc, r.wrongTypeFields};
    record.Fields(reader);
    return r;
}

// Reads an already parsed value into any bound type; returns the wrong-typed count.
template <class T> int JsonReadValue(const Json& value, T& out) {
    int wrong = 0;
    json_detail::Read(value, out, wrong);
    return wrong;
}

template <class T> Json JsonToValue(const T& value) {
    return json_detail::Write(value);
}

// The record as JSON text with its declared key names, in declared order.
// indent < 0 writes one line. Non-finite numbers are written as null.
template <JsonRecord T> std::string JsonWrite(const T& record, int indent = -1) {
    return json_detail::Write(record).dump(indent, ' ', false, Json::error_handler_t::replace);
}

} // namespace eng
