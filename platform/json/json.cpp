/*
 * Non-template half of the JSON binding, called by the templates in the header. Parse sorts a text
 * into a status and fills the document; the reader then asks FindKey for the value of each field.
 * On the way out, floats pass through ShortestFloat before they enter the document.
 */
#include "platform/json/json.h"

#include <charconv>

namespace eng {

const char* JsonStatusName(JsonStatus s) {
    switch (s) {
    case JsonStatus::Ok:
        return "Ok";
    case JsonStatus::Null:
        return "Null";
    case JsonStatus::Empty:
        return "Empty";
    case JsonStatus::Broken:
        return "Broken";
    case JsonStatus::NotAnObject:
        return "NotAnObject";
    }
    return "?";
}

namespace json_detail {

namespace {
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}
} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// An exact match returns at once, even after a loose one was seen: with keys "count" and "Count",
// asking for "Count" gives the second.
const Json* FindKey(const Json& object, std::string_view key) {
    const Json* loose = nullptr;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& k = it.key();
        if (k == key) return &it.value();
        if (!loose && EqualsNoCase(k, key)) loose = &it.value();
    }
    return loose;
}

double ShortestFloat(float f) {
    if (!std::isfinite(f)) return double(f);
    char buf[32];
    // to_chars gives the shortest text that reads back as the same float; reading that text as a
    // double turns 0.1f into 0.1.
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    double d = double(f);
    std::from_chars(buf, res.ptr, d);
    return d;
}

JsonReadResult Parse(std::string_view text, Json& doc) {
    JsonReadResult r;
    bool blank = true;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            blank = false;
            break;
        }
    // The parser would throw on blank text, so it is caught first to report Empty rather than
    // Broken.
    if (blank) {
        r.status = JsonStatus::Empty;
        return r;
    }
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // Syntax errors, and numbers too large for any type ("1e999"), which throw out_of_range.
        r.status = JsonStatus::Broken;
        r.error = e.what();
        return r;
    }
    if (doc.is_null())
        r.status = JsonStatus::Null;
    else if (!doc.is_object())
        r.status = JsonStatus::NotAnObject;
    return r;
}

} // namespace json_detail
} // namespace eng
