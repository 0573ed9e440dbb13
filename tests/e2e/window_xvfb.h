#pragma once
// A private X server for one window test: started on a free display, stopped
// (by its own pid) when the test ends.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tidyup_test {

inline std::string FindXvfb() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/Xvfb";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

class Xvfb {
public:
    Xvfb() = default;
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    ~Xvfb() { Stop(); }

    // Starts the server and points DISPLAY at it. False with a reason when it cannot.
    bool Start(std::string* why, const char* screen = "1024x1280x24") {
        std::string exe = FindXvfb();
        if (exe.empty()) {
            *why = "Xvfb is not installed (Debian package xvfb)";
            return false;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            *why = "pipe failed";
            return false;
        }
        pid_ = fork();
        if (pid_ == 0) {
            // The server picks a free display itself and writes its number once it accepts connections.
            close(fds[0]);
            int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            std::string fd = std::to_string(fds[1]);
            execl(exe.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                  "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            *why = "fork failed";
            return false;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        for (int waited = 0; waited < 15000;) {
            int r = poll(&p, 1, 100);
            waited += 100;
            if (r > 0) {
                char buf[16];
                ssize_t n = read(fds[0], buf, sizeof buf);
                if (n <= 0) break;
                number.append(buf, size_t(n));
                if (number.find('\n') != std::string::npos) break;
            }
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == '\r'))
            number.pop_back();
        if (number.empty()) {
            *why = "Xvfb did not start";
            Stop();
            return false;
        }
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        return true;
    }

    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace tidyup_test

// Starts a private X server for the current test, or skips the test when Xvfb is missing.
#define TIDYUP_START_XVFB(server)                                                                            \
    do {                                                                                                     \
        std::string why_;                                                                                    \
        if (tidyup_test::FindXvfb().empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";  \
        ASSERT_TRUE((server).Start(&why_)) << why_;                                                          \
    } while (0)
