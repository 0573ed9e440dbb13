#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

void Usage(FILE* out) {
    std::fprintf(out,
                 "usage: tidyup [--headless] [--frames N]\n"
                 "  --headless   run without a window\n"
                 "  --frames N   run N frames, then exit\n");
}

bool ParseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    std::string tmp(s);
    long v = std::strtol(tmp.c_str(), &end, 10);
    if (*end != '\0' || v < 0 || v > 1000000000) return false;
    out = int(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    int frames = -1;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--headless") {
            headless = true;
        } else if (a == "--frames" && i + 1 < argc) {
            if (!ParseInt(argv[++i], frames)) {
                std::fprintf(stderr, "tidyup: --frames needs a whole number\n");
                Usage(stderr);
                return 2;
            }
        } else if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "tidyup: unknown option '%s'\n", argv[i]);
            Usage(stderr);
            return 2;
        }
    }
    (void)headless;
    eng::Engine engine;
    engine.RunFrames(frames < 0 ? 60 : frames, 1.0f / 60.0f);
    engine.Quit();
    return 0;
}
