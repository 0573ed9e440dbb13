/*
 * Routes log messages to a sink and expands the numbered placeholders in message patterns. A write
 * first passes the enabled switch, then goes to the calling thread's sink, else to the shared
 * sink, else to stderr. LogCapture swaps itself in as the shared sink for its lifetime, so it does
 * not see messages from a thread that has a sink of its own.
 */
#include "platform/core/log.h"

#include <atomic>
#include <cstdio>

namespace eng {

namespace {
Log::Sink g_sink;
thread_local Log::Sink t_sink;
LogLevel g_minLevel = LogLevel::Info;
std::atomic<bool> g_enabled{true}; // read by threads that log

void DefaultSink(LogLevel level, const std::string& m) {
    if (level < g_minLevel) return;
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), m.c_str());
}
} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

// Scans once from left to right, and argument text is copied without being scanned again, so
// braces inside an argument stay literal. With the argument "a", "{{{0}}}" becomes "{a}".
std::string detail::FormatIndexed(std::string_view p, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(p.size() + 16);
    for (size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        if (c == '{' && i + 1 < p.size() && p[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < p.size() && p[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c == '{') {
            size_t close = p.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view inner = p.substr(i + 1, close - i - 1);
                size_t idx = 0;
                bool digits = !inner.empty();
                for (char d : inner) {
                    if (d < '0' || d > '9') {
                        digits = false;
                        break;
                    }
                    idx = idx * 10 + size_t(d - '0');
                }
                // A placeholder that is not a plain number, or whose index has no argument, falls
                // through and is copied as text: "{2}" with two arguments stays "{2}".
                if (digits && idx < args.size()) {
                    out += args[idx];
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

void Log::Write(LogLevel level, const std::string& message) {
    if (!g_enabled) return;
    if (t_sink)
        t_sink(level, message);
    else if (g_sink)
        g_sink(level, message);
    else
        DefaultSink(level, message);
}

Log::Sink Log::SetSink(Sink sink) {
    Sink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

void Log::SetThreadSink(Sink sink) {
    t_sink = std::move(sink);
}

void Log::SetMinimumLevel(LogLevel level) {
    g_minLevel = level;
}

void Log::SetEnabled(bool enabled) {
    g_enabled = enabled;
}

bool Log::enabled() {
    return g_enabled;
}

LogCapture::LogCapture(bool forward) : forward_(forward) {
    // The sink holds this object's address, so the object must stay where it is while installed.
    // It reads previous_ at call time, after SetSink has returned it.
    previous_ = Log::SetSink([this](LogLevel l, const std::string& m) {
        entries_.push_back({l, m});
        if (forward_) {
            if (previous_)
                previous_(l, m);
            else
                DefaultSink(l, m);
        }
    });
}

// Puts back the sink that was active at construction, so nested captures must end in reverse
// order.
LogCapture::~LogCapture() {
    Log::SetSink(std::move(previous_));
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (auto& e : entries_)
        if (e.level == level && e.message.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& e : entries_)
        n += e.level == level;
    return n;
}

} // namespace eng
