/*
 * Turns JSON objects into level and template records and back again. A record lists its fields
 * once, in Fields(visitor), and the visitor sets the direction: a Reader fills them, a Writer
 * copies them out. Reader passes a value it finds to ReadValue, which opens another Reader for a
 * nested record, so the two recurse down the document and lengthen the field path as they go.
 * Writer and WriteValue recurse the same way without a path. Reading carries on after a problem,
 * so a caller has to look at the shared problem list before using the record.
 */
#pragma once
// Reading and writing level and template records. Unlike the plain record
// reader, every value that does not fit its field, and every required key that
// is missing, is reported with the path of the field, so a broken level file
// can be named down to the field at fault.
//
// Keys match without regard to case and unknown keys are ignored, as in the
// plain record reader. Besides the types that reader takes, eng::Vec3
// ({x, y, z}), eng::Quat ({x, y, z, w}), Vec3Int ({x, y, z}), ObjectData
// ({Width, Height, Length}) and TransformData ({position, rotation, scale}) are
// bound here.

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/framework/constants.h"
#include "game/levels/level_data.h"
#include "game/levels/level_problem.h"
#include "platform/core/math.h"
#include "platform/json/json.h"

namespace game::level_json {

namespace detail {
// Offers the same two call forms as Reader and Writer, so a Fields method written for those
// accepts it too. It exists for the test in Record and does nothing when called.
struct AnyVisitor {
    template <class F> void operator()(std::string_view, F&) {}
    template <class F> void operator()(std::string_view, F&, RequiredTag) {}
};
// Having a Fields method is what makes a type a record. ReadValue and WriteValue test their
// specially bound types before this, so those keep their own handling whether or not they have
// such a method.
template <class T>
concept Record = std::is_class_v<T> && requires(T& t, AnyVisitor& v) {
    t.Fields(v);
};
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

// An empty path is the top of the document and adds no dot: "" with "BoxDatas" gives "BoxDatas",
// while "BoxDatas[2]" with "Prefab" gives "BoxDatas[2].Prefab".
inline std::string Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

template <class T> const char* Expected() {
    // bool is tested first because std::is_integral_v<bool> is true; the other way round, a bad
    // flag would be reported as needing a whole number.
    if constexpr (std::is_same_v<T, bool>)
        return "expected true or false";
    else if constexpr (std::is_integral_v<T>)
        return "expected a whole number";
    else if constexpr (std::is_floating_point_v<T>)
        return "expected a number";
    else if constexpr (std::is_same_v<T, std::string>)
        return "expected a text";
    else if constexpr (std::is_enum_v<T>)
        return "expected a name";
    else
        return "expected a value of another kind";
}
} // namespace detail

// Declared ahead because Reader calls it, while its definition further down needs the complete
// Reader.
template <class T>
void ReadValue(const eng::Json& j, T& field, const std::string& path, LevelProblems& problems);

// Keeps references to the JSON object and the problem list, so both must outlive it; the path is
// its own copy.
class Reader {
public:
    Reader(const eng::Json& object, std::string path, LevelProblems& problems)
        : object_(object), path_(std::move(path)), problems_(problems) {}

    template <class F> void operator()(std::string_view key, F& field) { Visit(key, field, false); }
    template <class F> void operator()(std::string_view key, F& field, RequiredTag) {
        Visit(key, field, true);
    }

private:
    // A key that is absent leaves the field untouched, so the record's initial value serves as the
    // default; a problem is added just when the field was marked Required.
    template <class F> void Visit(std::string_view key, F& field, bool required) {
        const eng::Json* value = eng::json_detail::FindKey(object_, key);
        std::string path = detail::Join(path_, key);
        if (!value) {
            if (required) problems_.push_back({path, "missing"});
            return;
        }
        ReadValue(*value, field, path, problems_);
    }

    const eng::Json& object_;
    std::string path_;
    LevelProblems& problems_;
};

// Picks the branch from the field's type at compile time. In the object and list branches a value
// of the wrong kind adds one problem and leaves the field as it was.
template <class T>
void ReadValue(const eng::Json& j, T& field, const std::string& path, LevelProblems& problems) {
    if constexpr (std::is_same_v<T, eng::Vec3> || std::is_same_v<T, eng::Quat> ||
                  std::is_same_v<T, Vec3Int>) {
        if (!j.is_object()) {
            problems.push_back({path, "expected an object of x, y, z"});
            return;
        }
        // The components are not Required: {"x": 2} sets x and keeps the y and z the field already
        // had.
        Reader r(j, path, problems);
        r("x", field.x);
        r("y", field.y);
        r("z", field.z);
        if constexpr (std::is_same_v<T, eng::Quat>) r("w", field.w);
    } else if constexpr (std::is_same_v<T, ObjectData>) {
        if (!j.is_object()) {
            problems.push_back({path, "expected an object of Width, Height, Length"});
            return;
        }
        Reader r(j, path, problems);
        // Unlike coordinates, a size has no usable default, so a missing dimension is a problem.
        r("Width", field.Width, Required);
        r("Height", field.Height, Required);
        r("Length", field.Length, Required);
    } else if constexpr (std::is_same_v<T, TransformData>) {
        if (!j.is_object()) {
            problems.push_back({path, "expected an object of position, rotation, scale"});
            return;
        }
        Reader r(j, path, problems);
        r("position", field.position);
        r("rotation", field.rotation);
        r("scale", field.scale);
    } else if constexpr (detail::Record<T>) {
        if (!j.is_object()) {
            problems.push_back({path, "expected an object"});
            return;
        }
        Reader r(j, path, problems);
        field.Fields(r);
    } else if constexpr (detail::IsOptional<T>::value) {
        // null clears it; anything else is read into a fresh value
        if (j.is_null()) {
            field.reset();
            return;
        }
        // Starting from a fresh item keeps old contents from showing through where keys are
        // absent. The item is stored even if reading it added problems.
        typename T::value_type item{};
        ReadValue(j, item, path, problems);
        field = std::move(item);
    } else if constexpr (detail::IsVector<T>::value) {
        if (!j.is_array()) {
            problems.push_back({path, "expected a list"});
            return;
        }
        // Elements are read in place into a new list that then replaces the old one, so nothing is
        // appended to defaults. A bad element is reported under its index, such as "BoxDatas[2]",
        // and the elements after it are still read.
        T items(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            ReadValue(j[i], items[i], path + "[" + std::to_string(i) + "]", problems);
        field = std::move(items);
    } else {
        // Zero means the value was read without a problem.
        if (eng::JsonReadValue(j, field) == 0) return;
        if constexpr (std::is_enum_v<T>) {
            // A string is the right kind of value for an enum, so the message quotes the name that
            // was not recognised instead of asking for a name.
            if (j.is_string()) {
                problems.push_back({path, "unknown name \"" + j.get<std::string>() + "\""});
                return;
            }
        }
        problems.push_back({path, detail::Expected<T>()});
    }
}

template <class T> eng::Json WriteValue(const T& value);

// Parses a level or template file; broken or non-object text is one problem of the whole file.
inline bool ParseDocument(std::string_view text, eng::Json& doc, LevelProblems& problems) {
    const eng::JsonReadResult parsed = eng::json_detail::Parse(text, doc);
    if (parsed.ok()) return true;
    // The empty path marks a problem of the document as a whole; ReportProblems prints it as
    // "(file)".
    problems.push_back(
        {"", parsed.status == eng::JsonStatus::Broken
                 ? "not valid JSON: " + parsed.error
                 : std::string("not a JSON object (") + eng::JsonStatusName(parsed.status) + ")"});
    return false;
}

// Adds keys to a JSON object owned by the caller, which must outlive the writer.
class Writer {
public:
    explicit Writer(eng::Json& out) : out_(out) {}
    template <class F> void operator()(std::string_view key, F& field) {
        if constexpr (detail::IsOptional<F>::value) {
            if (field) out_[std::string(key)] = WriteValue(*field); // an empty one is left out
        } else {
            out_[std::string(key)] = WriteValue(field);
        }
    }
    // Required matters for reading alone; here the tag is dropped and the field is written as
    // usual.
    template <class F> void operator()(std::string_view key, F& field, RequiredTag) { (*this)(key, field); }

private:
    eng::Json& out_;
};

template <class T> eng::Json WriteValue(const T& value) {
    if constexpr (std::is_same_v<T, eng::Vec3>) {
        return eng::Json{{"x", eng::JsonToValue(value.x)},
                         {"y", eng::JsonToValue(value.y)},
                         {"z", eng::JsonToValue(value.z)}};
    } else if constexpr (std::is_same_v<T, eng::Quat>) {
        return eng::Json{{"x", eng::JsonToValue(value.x)},
                         {"y", eng::JsonToValue(value.y)},
                         {"z", eng::JsonToValue(value.z)},
                         {"w", eng::JsonToValue(value.w)}};
    } else if constexpr (std::is_same_v<T, Vec3Int>) {
        return eng::Json{{"x", value.x}, {"y", value.y}, {"z", value.z}};
    } else if constexpr (std::is_same_v<T, ObjectData>) {
        return eng::Json{{"Width", value.Width}, {"Height", value.Height}, {"Length", value.Length}};
    } else if constexpr (std::is_same_v<T, TransformData>) {
        return eng::Json{{"position", WriteValue(value.position)},
                         {"rotation", WriteValue(value.rotation)},
                         {"scale", WriteValue(value.scale)}};
    } else if constexpr (detail::Record<T>) {
        // Begins as an object, not as null, so a record that writes no keys gives {} and can be
        // read back.
        eng::Json out = eng::Json::object();
        Writer w(out);
        // Fields() only reads the record when handed a writer.
        const_cast<T&>(value).Fields(w);
        return out;
    } else if constexpr (detail::IsVector<T>::value) {
        // An empty list must come out as [], because a null would be refused by ReadValue with
        // "expected a list".
        eng::Json out = eng::Json::array();
        for (const auto& item : value)
            out.push_back(WriteValue(item));
        return out;
    } else {
        return eng::JsonToValue(value);
    }
}

} // namespace game::level_json
