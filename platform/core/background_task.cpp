/*
 * Holds one process-wide count, shared by BackgroundTask instantiations of every result type.
 */
#include "platform/core/background_task.h"

namespace eng {

std::atomic<int>& detail::RunningBackgroundTasks() {
    static std::atomic<int> running{0};
    return running;
}

} // namespace eng
