#pragma once
// Crash-safe file writes off the calling thread. One writer thread takes the writes in the
// order they were queued and does each with WriteFileAtomic (temporary file, flush to disk,
// rename). A write still waiting when a newer one for the same file arrives is dropped for
// the newer one, so a burst of saves costs one write and the file always ends on the last.
//
// The writer does not log (the log belongs to the main thread): each write leaves an
// outcome that the thread which queued it collects with TakeOutcomes and reports.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {

class FileWriter {
public:
    struct Outcome {
        bool ok = false;
        std::string error; // why the write failed
    };

    // The process-wide writer, started on first use.
    static FileWriter& Shared();

    FileWriter();
    // Finishes the queued writes, then stops the thread.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Queues `bytes` for `path`, replacing a write to it that has not started yet.
    void WriteSoon(const std::filesystem::path& path, std::string bytes);
    // Waits until every write queued so far has been done.
    void Flush();
    // The outcomes of the finished writes to `path` since the last call, oldest first.
    std::vector<Outcome> TakeOutcomes(const std::filesystem::path& path);
    // Writes done so far (dropped ones not counted).
    uint64_t writesDone() const;

private:
    struct Job {
        std::filesystem::path path;
        std::string bytes;
    };
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    std::map<std::filesystem::path, std::vector<Outcome>> outcomes_;
    uint64_t queued_ = 0;  // writes ever queued, dropped ones included
    uint64_t settled_ = 0; // writes done or dropped
    uint64_t done_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace eng
