/*
 * Hands file writes from calling threads to one worker through a queue guarded by a single mutex.
 * WriteSoon adds or replaces a job, Run performs it with the lock released, and the outcome is
 * filed by path for TakeOutcomes. Flush compares the two counters queued_ and settled_.
 */
#include "platform/core/file_writer.h"

#include <utility>

#include "platform/core/file_io.h"

namespace eng {

namespace {
constexpr size_t kKeptOutcomes = 16;
} // namespace

FileWriter& FileWriter::Shared() {
    static FileWriter writer;
    return writer;
}

// thread_ is declared last, so the mutex, queue and counters exist before Run uses them.
FileWriter::FileWriter() : thread_([this] { Run(); }) {}

FileWriter::~FileWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void FileWriter::WriteSoon(const std::filesystem::path& path, std::string bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++queued_;
        bool replaced = false;
        for (Job& waiting : queue_)
            if (waiting.path == path) {
                waiting.bytes = std::move(bytes);
                // Without this, settled_ could never catch up with queued_ and Flush would hang.
                // Queue A, B, A before the worker wakes: queued_ is 3, and one drop plus two
                // writes settle 3.
                ++settled_; // the older write is dropped
                replaced = true;
                break;
            }
        if (!replaced) queue_.push_back({path, std::move(bytes)});
    }
    wake_.notify_one();
}

void FileWriter::Flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    const uint64_t target = queued_;
    idle_.wait(lock, [&] { return settled_ >= target; });
}

std::vector<FileWriter::Outcome> FileWriter::TakeOutcomes(const std::filesystem::path& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = outcomes_.find(path);
    if (it == outcomes_.end()) return {};
    std::vector<Outcome> out = std::move(it->second);
    outcomes_.erase(it);
    return out;
}

uint64_t FileWriter::writesDone() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
}

void FileWriter::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return; // stopping with nothing left to write
        // Once off the queue, a job can't be replaced; a newer write to the same path becomes a
        // job of its own.
        Job job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        Outcome outcome;
        outcome.ok = WriteFileAtomic(job.path, job.bytes, &outcome.error);
        lock.lock();
        std::vector<Outcome>& kept = outcomes_[job.path];
        // Nobody may ask for a while: the latest few are enough to report.
        if (kept.size() >= kKeptOutcomes) kept.erase(kept.begin());
        // Stored under the same lock that raises settled_, so a thread released by Flush finds the
        // outcome.
        kept.push_back(std::move(outcome));
        ++done_;
        ++settled_;
        idle_.notify_all();
    }
}

} // namespace eng
