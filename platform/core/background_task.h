#pragma once
// Work run on a thread of its own while frames go on, for loads that would hold a frame up.
//
// The work starts when the task is made and must touch nothing the main thread uses; what
// it logs is kept and written on the main thread, in order, when the result is taken.
// Take waits for the work if it is not done yet; a task dropped untaken waits for it too and
// its messages still reach the log. BackgroundTasksRunning() counts the tasks whose work has
// not ended.

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"

namespace eng {

namespace detail {
std::atomic<int>& RunningBackgroundTasks();
} // namespace detail

inline int BackgroundTasksRunning() {
    return detail::RunningBackgroundTasks();
}

template <class T> class BackgroundTask {
public:
    BackgroundTask() = default;
    explicit BackgroundTask(std::function<T()> work) : state_(std::make_shared<State>()) {
        ++detail::RunningBackgroundTasks();
        std::shared_ptr<State> s = state_;
        thread_ = std::thread([s, work = std::move(work)] {
            Log::SetThreadSink([s](LogLevel l, const std::string& m) { s->log.push_back({l, m}); });
            try {
                s->result = work();
            } catch (...) {
                s->error = std::current_exception();
            }
            Log::SetThreadSink(nullptr);
            s->done = true;
            --detail::RunningBackgroundTasks();
        });
    }
    BackgroundTask(BackgroundTask&&) = default;
    BackgroundTask& operator=(BackgroundTask&& o) {
        Drop();
        state_ = std::move(o.state_);
        thread_ = std::move(o.thread_);
        return *this;
    }
    ~BackgroundTask() { Drop(); }

    bool valid() const { return state_ != nullptr; }
    // The work has ended; taking the result will not wait.
    bool ready() const { return state_ && state_->done; }
    // The work's result (it must be valid); its failure, if it threw, is thrown here.
    T Take() {
        Finish();
        std::shared_ptr<State> s = std::move(state_);
        if (s->error) std::rethrow_exception(s->error);
        return std::move(*s->result);
    }

private:
    struct Entry {
        LogLevel level;
        std::string message;
    };
    struct State {
        std::atomic<bool> done{false};
        std::optional<T> result;
        std::exception_ptr error;
        std::vector<Entry> log;
    };

    void Finish() {
        if (thread_.joinable()) thread_.join();
        if (!state_) return;
        for (const Entry& e : state_->log)
            Log::Write(e.level, e.message);
        state_->log.clear();
    }
    void Drop() {
        Finish();
        state_.reset();
    }

    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace eng
