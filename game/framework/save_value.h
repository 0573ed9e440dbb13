#pragma once
// Values of the save store. Each value keeps its type (bool, 32-bit int, double,
// date-time, text, list, record, or a live record held by reference), so whatever
// was written reads back as the same type; an int never comes back as a double.
//
// SaveTraits<T> converts a game type to and from a value. Supported: bool, int, float
// (kept as a double), double, eng::DateTime, std::string, enums (as ints), std::vector,
// std::stack, std::map with text keys, records, and std::shared_ptr to records. A record
// lists its fields in one member template:
//     struct SavedScores { int best = 0; std::vector<int> last;
//                          template <class V> void Fields(V& v) { v("best", best); v("last", last); } };
// A record held through std::shared_ptr is kept by reference: later changes to the object
// are what the next write stores.

#include <cstdint>
#include <map>
#include <memory>
#include <stack>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/clock.h"

namespace game {

class SaveValue;
using SaveList = std::vector<SaveValue>;
using SaveRecord = std::vector<std::pair<std::string, SaveValue>>;

// A live object in the store, written out through `toValue`.
struct SavedObject {
    std::shared_ptr<void> ptr;
    const std::type_info* type = nullptr;
    SaveValue (*toValue)(const void*) = nullptr;
    bool operator==(const SavedObject& o) const { return ptr == o.ptr; }
};

class SaveValue {
public:
    enum class Kind { Null, Bool, Int, Double, DateTime, Text, List, Record, Object };
    using Storage = std::variant<std::monostate, bool, int32_t, double, eng::DateTime, std::string, SaveList,
                                 SaveRecord, SavedObject>;

    SaveValue() = default;
    template <class V>
    requires std::is_constructible_v<Storage, V&&> &&
        (!std::is_same_v<std::decay_t<V>, SaveValue>)explicit SaveValue(V&& v)
        : v_(std::forward<V>(v)) {}

    Kind kind() const { return Kind(v_.index()); }
    bool isNull() const { return v_.index() == 0; }
    template <class V> const V* as() const { return std::get_if<V>(&v_); }
    bool operator==(const SaveValue& o) const { return v_ == o.v_; }

private:
    Storage v_;
};

using SaveData = std::map<std::string, SaveValue, std::less<>>;

// The file form: JSON text with type tags where JSON alone would lose the type.
std::string EncodeSaveData(const SaveData& data);
// False (with a reason) when the text is not a save dictionary.
bool DecodeSaveData(std::string_view text, SaveData& out, std::string* error);

template <class T, class = void> struct SaveTraits; // no conversion for this type

template <class T>
concept SaveConvertible = requires(const T& t, const SaveValue& v, T& out) {
    { SaveTraits<T>::To(t) } -> std::same_as<SaveValue>;
    { SaveTraits<T>::From(v, out) } -> std::same_as<bool>;
};

// Builds a record's value from its Fields.
class RecordWriter {
public:
    template <class F> void operator()(std::string_view name, const F& field) {
        fields.emplace_back(std::string(name), SaveTraits<F>::To(field));
    }
    SaveRecord fields;
};

// Reads a record's Fields back; a missing or mistyped field keeps its current value.
class RecordReader {
public:
    explicit RecordReader(const SaveRecord& r) : record(r) {}
    template <class F> void operator()(std::string_view name, F& field) {
        for (const auto& [key, value] : record)
            if (key == name) {
                F read = field;
                if (SaveTraits<F>::From(value, read)) field = std::move(read);
                return;
            }
    }
    const SaveRecord& record;
};

template <class R>
concept SaveRecordType = std::is_class_v<R> && std::is_default_constructible_v<R> &&
    requires(R& r, RecordWriter& w) {
    r.Fields(w);
};

namespace detail {
template <class V> struct PlainSaveTraits {
    static SaveValue To(const V& v) { return SaveValue(v); }
    static bool From(const SaveValue& s, V& out) {
        if (const V* p = s.as<V>()) {
            out = *p;
            return true;
        }
        return false;
    }
};
} // namespace detail

template <> struct SaveTraits<bool> : detail::PlainSaveTraits<bool> {};
template <> struct SaveTraits<int32_t> : detail::PlainSaveTraits<int32_t> {};
// A whole number where a double belongs (a file edited by hand, "300" for 300.0) reads as it.
template <> struct SaveTraits<double> {
    static SaveValue To(double v) { return SaveValue(v); }
    static bool From(const SaveValue& s, double& out) {
        if (const double* d = s.as<double>()) {
            out = *d;
            return true;
        }
        if (const int32_t* i = s.as<int32_t>()) {
            out = double(*i);
            return true;
        }
        return false;
    }
};
template <> struct SaveTraits<eng::DateTime> : detail::PlainSaveTraits<eng::DateTime> {};
template <> struct SaveTraits<std::string> : detail::PlainSaveTraits<std::string> {};

template <> struct SaveTraits<float> {
    static SaveValue To(float v) { return SaveValue(double(v)); }
    static bool From(const SaveValue& s, float& out) {
        double d;
        if (!SaveTraits<double>::From(s, d)) return false;
        out = float(d);
        return true;
    }
};

template <class E> struct SaveTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static SaveValue To(E v) { return SaveValue(int32_t(v)); }
    static bool From(const SaveValue& s, E& out) {
        int32_t i;
        if (!SaveTraits<int32_t>::From(s, i)) return false;
        out = E(i);
        return true;
    }
};

template <class E> struct SaveTraits<std::vector<E>> {
    static SaveValue To(const std::vector<E>& v) {
        SaveList list;
        list.reserve(v.size());
        for (const auto& e : v)
            list.push_back(SaveTraits<E>::To(e));
        return SaveValue(std::move(list));
    }
    static bool From(const SaveValue& s, std::vector<E>& out) {
        const SaveList* list = s.as<SaveList>();
        if (!list) return false;
        std::vector<E> read;
        read.reserve(list->size());
        for (const auto& item : *list) {
            E e{};
            if (!SaveTraits<E>::From(item, e)) return false;
            read.push_back(std::move(e));
        }
        out = std::move(read);
        return true;
    }
};

// Kept as a list from the bottom to the top.
template <class E> struct SaveTraits<std::stack<E>> {
    static SaveValue To(std::stack<E> v) {
        std::vector<E> items;
        for (; !v.empty(); v.pop())
            items.push_back(v.top());
        return SaveTraits<std::vector<E>>::To(std::vector<E>(items.rbegin(), items.rend()));
    }
    static bool From(const SaveValue& s, std::stack<E>& out) {
        std::vector<E> items;
        if (!SaveTraits<std::vector<E>>::From(s, items)) return false;
        std::stack<E> read;
        for (auto& e : items)
            read.push(std::move(e));
        out = std::move(read);
        return true;
    }
};

template <class V> struct SaveTraits<std::map<std::string, V>> {
    static SaveValue To(const std::map<std::string, V>& m) {
        SaveRecord r;
        r.reserve(m.size());
        for (const auto& [k, v] : m)
            r.emplace_back(k, SaveTraits<V>::To(v));
        return SaveValue(std::move(r));
    }
    static bool From(const SaveValue& s, std::map<std::string, V>& out) {
        const SaveRecord* r = s.as<SaveRecord>();
        if (!r) return false;
        std::map<std::string, V> read;
        for (const auto& [k, item] : *r) {
            V v{};
            if (!SaveTraits<V>::From(item, v)) return false;
            read[k] = std::move(v);
        }
        out = std::move(read);
        return true;
    }
};

template <SaveRecordType R> struct SaveTraits<R, void> {
    static SaveValue To(const R& r) {
        RecordWriter w;
        const_cast<R&>(r).Fields(w); // the writer only reads
        return SaveValue(std::move(w.fields));
    }
    static bool From(const SaveValue& s, R& out) {
        if (const SavedObject* o = s.as<SavedObject>()) {
            if (*o->type != typeid(R)) return false;
            out = *static_cast<const R*>(o->ptr.get());
            return true;
        }
        const SaveRecord* r = s.as<SaveRecord>();
        if (!r) return false;
        R read{};
        RecordReader reader(*r);
        read.Fields(reader);
        out = std::move(read);
        return true;
    }
};

template <SaveRecordType R> struct SaveTraits<std::shared_ptr<R>> {
    static SaveValue To(const std::shared_ptr<R>& p) {
        if (!p) return SaveValue();
        SavedObject o;
        o.ptr = p;
        o.type = &typeid(R);
        o.toValue = [](const void* raw) { return SaveTraits<R>::To(*static_cast<const R*>(raw)); };
        return SaveValue(std::move(o));
    }
    static bool From(const SaveValue& s, std::shared_ptr<R>& out) {
        if (s.isNull()) {
            out = nullptr;
            return true;
        }
        if (const SavedObject* o = s.as<SavedObject>()) {
            if (*o->type != typeid(R)) return false;
            out = std::static_pointer_cast<R>(o->ptr);
            return true;
        }
        auto read = std::make_shared<R>();
        if (!SaveTraits<R>::From(s, *read)) return false;
        out = std::move(read);
        return true;
    }
};

} // namespace game
