// Synthesises the game's sound clips as small WAV files (mono, 16-bit, 22050 Hz).
//
//   soundgen OUTDIR           writes every clip into OUTDIR
//   soundgen --check OUTDIR   exits 1 when a clip in OUTDIR differs from what would be written
//
// Everything is computed from fixed seeds, so a run always writes the same clips.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "synth.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: soundgen [--check] OUTDIR\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::filesystem::path dir;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--check")
            check = true;
        else if (dir.empty() && !a.empty() && a[0] != '-')
            dir = a;
        else
            return Usage();
    }
    if (dir.empty()) return Usage();
    std::error_code ec;
    if (!check) std::filesystem::create_directories(dir, ec);

    int differing = 0;
    for (const soundgen::Clip& c : soundgen::kClips) {
        const std::string bytes = soundgen::Wav(c.make());
        const auto path = dir / (std::string(c.name) + ".wav");
        if (check) {
            std::ifstream in(path, std::ios::binary);
            std::string have((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!soundgen::SameClip(have, bytes)) {
                std::fprintf(stderr, "soundgen: %s differs from what soundgen writes\n", path.c_str());
                ++differing;
            }
            continue;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "soundgen: could not write %s\n", path.c_str());
            return 1;
        }
    }
    return differing ? 1 : 0;
}
