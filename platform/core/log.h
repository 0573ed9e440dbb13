#pragma once
// Engine log with three levels, "{0}"-style message formatting, a switch that
// silences it, and a capture sink for tests.

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };
const char* LogLevelName(LogLevel level);

namespace detail {
template <class T> std::string ToText(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "True" : "False";
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        return std::string(std::string_view(v));
    } else {
        std::ostringstream os;
        os << v;
        return os.str();
    }
}
std::string FormatIndexed(std::string_view pattern, const std::vector<std::string>& args);
} // namespace detail

// Replaces {0}, {1}, ... with the arguments; "{{" and "}}" are literal braces.
template <class... Args> std::string Format(std::string_view pattern, const Args&... args) {
    return detail::FormatIndexed(pattern, {detail::ToText(args)...});
}

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;
    static void Write(LogLevel level, const std::string& message);
    static void Info(const std::string& m) { Write(LogLevel::Info, m); }
    static void Warning(const std::string& m) { Write(LogLevel::Warning, m); }
    static void Error(const std::string& m) { Write(LogLevel::Error, m); }
    template <class... A> static void InfoF(std::string_view p, const A&... a) { Info(Format(p, a...)); }
    template <class... A> static void WarningF(std::string_view p, const A&... a) {
        Warning(Format(p, a...));
    }
    template <class... A> static void ErrorF(std::string_view p, const A&... a) { Error(Format(p, a...)); }
    // Replaces the sink; returns the previous one. An empty sink restores stderr.
    static Sink SetSink(Sink sink);
    // Messages of the calling thread go to `sink` instead of the shared one (work off the main
    // thread keeps its own); an empty sink ends that.
    static void SetThreadSink(Sink sink);
    // Messages below this level are dropped by the default sink (not by captures).
    static void SetMinimumLevel(LogLevel level);
    // Off drops every message before any sink sees it (the debug panel's switch); on at start.
    static void SetEnabled(bool enabled);
    static bool enabled();
};

// Collects every message while alive (and still forwards to the previous sink
// when `forward` is set). For tests.
class LogCapture {
public:
    struct Entry {
        LogLevel level;
        std::string message;
    };
    explicit LogCapture(bool forward = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
    Log::Sink previous_;
    bool forward_;
};

} // namespace eng
