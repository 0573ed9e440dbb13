/*
 * Keeps settings, device facts, low-memory listeners and unload requests in one AppState, and
 * every Application call works on the one State() picks: the current engine's own, or a
 * process-wide fallback when there is no engine. Numeric setters pull bad values into range before
 * storing them. Calls take effect at once, except that an unload request made under an engine
 * waits in a queue until an end-of-frame hook marks it done.
 */
#include "platform/core/application.h"

#include <algorithm>
#include <cstdlib>
#include <locale>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/core/engine_local.h"

namespace eng {

namespace {

// The numeric locale named by the environment, as the C library would choose it.
char LocaleDecimalSeparator() {
    // The first variable that is set and not empty decides, so LC_ALL overrides LC_NUMERIC, which
    // overrides LANG.
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* name = std::getenv(var);
        if (!name || !*name) continue;
        // std::locale throws for a name the system does not know; the search then ends with '.'
        // instead of trying the next variable.
        try {
            return std::use_facet<std::numpunct<char>>(std::locale(name)).decimal_point();
        } catch (const std::exception&) {
            return '.'; // not installed here
        }
    }
    return '.';
}

int HostMemoryMB() {
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long size = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 4096;
    // Multiplied as long long and capped at 1 << 30 so the result fits an int; 2097152 pages of
    // 4096 bytes give 8192.
    return int(std::min<long long>((long long)pages * size / (1024 * 1024), 1 << 30));
}

struct LowMemoryListener {
    int id;
    std::function<void()> fn;
    Handle<Object> owner;
    bool hasOwner;
    // An empty handle alone cannot tell a listener that never had an owner from one whose owner is
    // gone; hasOwner separates them, so ownerless listeners stay until removed.
    bool gone() const { return hasOwner && !owner; }
};

struct PendingUnload {
    std::shared_ptr<AsyncOperation> op;
    int64_t frame;
};

struct AppState {
    AppState() = default;
    explicit AppState(Engine& engine) : engine_(&engine) {
        // The state outlives none of the engine's hooks, so the raw pointer holds.
        engine.AddHook(Phase::EndOfFrame, 0, [this] { FinishUnloads(); });
    }

    void FinishUnloads() {
        if (!engine_ || pending.empty()) return;
        int64_t now = engine_->time().frameCount;
        std::erase_if(pending, [now](PendingUnload& p) {
            // A request made in frame 10 stays queued at the end of frame 10 (10 >= 10) and is
            // finished at the end of frame 11.
            if (p.frame >= now) return false;
            p.op->isDone = true;
            return true;
        });
    }

    Engine* engine_ = nullptr;
    int targetFrameRate = -1;
    int qualityLevel = 2;
    bool neverSleep = false;
    bool touchesAsMouse = true;
    int processors = std::max(1, int(std::thread::hardware_concurrency()));
    int memoryMB = HostMemoryMB();
    char decimalSeparator = LocaleDecimalSeparator();
    std::vector<LowMemoryListener> listeners;
    int nextId = 1;
    int collections = 0;
    int unloads = 0;
    std::vector<PendingUnload> pending;
};

AppState& State() {
    if (Engine::HasCurrent()) return EngineLocal<AppState>(Engine::Current());
    static AppState fallback;
    return fallback;
}

} // namespace

int Application::targetFrameRate() {
    return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps <= 0 ? -1 : fps;
}
int Application::qualityLevel() {
    return State().qualityLevel;
}
void Application::SetQualityLevel(int level) {
    State().qualityLevel = std::max(0, level);
}
bool Application::screenNeverSleeps() {
    return State().neverSleep;
}
void Application::SetScreenNeverSleeps(bool never) {
    State().neverSleep = never;
}
bool Application::touchesAsMouse() {
    return State().touchesAsMouse;
}
void Application::SetTouchesAsMouse(bool on) {
    State().touchesAsMouse = on;
}

int Application::processorCount() {
    return State().processors;
}
void Application::SetProcessorCount(int count) {
    State().processors = std::max(1, count);
}
int Application::systemMemoryMB() {
    return State().memoryMB;
}
void Application::SetSystemMemoryMB(int megabytes) {
    State().memoryMB = std::max(0, megabytes);
}

int Application::AddLowMemoryListener(std::function<void()> fn, Handle<Object> owner) {
    AppState& s = State();
    // Read before owner is moved into the list.
    bool hasOwner = bool(owner);
    s.listeners.push_back({s.nextId, std::move(fn), std::move(owner), hasOwner});
    return s.nextId++;
}

void Application::RemoveLowMemoryListener(int id) {
    std::erase_if(State().listeners, [id](const LowMemoryListener& l) { return l.id == id; });
}

void Application::SendLowMemory() {
    AppState& s = State();
    std::erase_if(s.listeners, [](const LowMemoryListener& l) { return l.gone(); });
    // Copy: a listener may add or remove listeners.
    auto listeners = s.listeners;
    // Ownership is checked again here because an earlier callback in this pass may have destroyed
    // a later listener's owner.
    for (auto& l : listeners)
        if (l.fn && !l.gone()) l.fn();
}

void Application::CollectGarbage() {
    ++State().collections;
}
int Application::garbageCollections() {
    return State().collections;
}

std::shared_ptr<const AsyncOperation> Application::UnloadUnusedAssets() {
    AppState& s = State();
    ++s.unloads;
    auto op = std::make_shared<AsyncOperation>();
    // Without an engine no end-of-frame hook will come, so the operation is returned already done.
    if (!s.engine_)
        op->isDone = true;
    else
        s.pending.push_back({op, s.engine_->time().frameCount});
    // The queue and the caller share the operation, so the caller sees isDone change through its
    // read-only pointer.
    return op;
}

int Application::unusedAssetUnloads() {
    return State().unloads;
}

char Application::decimalSeparator() {
    return State().decimalSeparator;
}
void Application::SetDecimalSeparator(char separator) {
    State().decimalSeparator = separator;
}

} // namespace eng
