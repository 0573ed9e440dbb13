#pragma once
// Walks the tree's own sources for the lint tests: every .cpp and .h under the given
// top folders, with its path from the tree's root and its text.

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace tidyup_test {

template <class Fn> void ForEachSource(std::initializer_list<const char*> dirs, Fn&& fn) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(TIDYUP_ASSETS_DIR).parent_path();
    for (const char* dir : dirs) {
        if (!fs::exists(root / dir)) continue;
        for (auto& entry : fs::recursive_directory_iterator(root / dir)) {
            auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::stringstream ss;
            ss << in.rdbuf();
            fn(fs::relative(entry.path(), root).generic_string(), ss.str());
        }
    }
}

} // namespace tidyup_test
