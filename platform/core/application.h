#pragma once
// Device settings and facts of the running app: target frame rate, quality level,
// screen sleep, touches as mouse events, processor count and memory size, the
// system's low-memory notice and the release of unused assets. Each engine has
// its own values (defaults below); with no engine running a process-wide set is used.

#include <functional>
#include <memory>

#include "platform/core/handle.h"

namespace eng {

// Reads done once the work behind it has finished.
struct AsyncOperation {
    bool isDone = false;
};

class Application {
public:
    // -1: the platform's own rate.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static int qualityLevel();
    static void SetQualityLevel(int level);
    static bool screenNeverSleeps();
    static void SetScreenNeverSleeps(bool never);
    static bool touchesAsMouse();
    static void SetTouchesAsMouse(bool on);

    // The device; the back end or a test may set them.
    static int processorCount();
    static void SetProcessorCount(int count);
    static int systemMemoryMB();
    static void SetSystemMemoryMB(int megabytes);
    // The decimal separator of the user's number format, from the locale the process was
    // started with (LC_ALL, LC_NUMERIC, LANG); '.' where that locale is unknown.
    static char decimalSeparator();
    static void SetDecimalSeparator(char separator);

    // Told when the system reports memory pressure (SendLowMemory stands in for it).
    // A listener with an owner is dropped once the owner is gone.
    static int AddLowMemoryListener(std::function<void()> fn, Handle<Object> owner = {});
    static void RemoveLowMemoryListener(int id);
    static void SendLowMemory();

    // Memory clean-up. Nothing is garbage-collected here; the calls are counted.
    static void CollectGarbage();
    static int garbageCollections();
    // Done at the end of the next frame.
    static std::shared_ptr<const AsyncOperation> UnloadUnusedAssets();
    static int unusedAssetUnloads();
};

} // namespace eng
