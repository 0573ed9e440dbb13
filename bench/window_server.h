#pragma once
// The private X server the window benchmarks draw on: one for the whole run, started on
// first use with room for a 1080 x 1920 window, sound sent nowhere. Null with a reason
// when there is none.

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "tests/e2e/window_xvfb.h"

namespace bench_window {

inline tidyup_test::Xvfb* Server(std::string* why) {
    static std::unique_ptr<tidyup_test::Xvfb> server;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        server = std::make_unique<tidyup_test::Xvfb>();
        if (!server->Start(&failure, "1200x2000x24")) server.reset();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        eng::Log::SetMinimumLevel(eng::LogLevel::Warning);
    }
    *why = failure;
    return server.get();
}

} // namespace bench_window
