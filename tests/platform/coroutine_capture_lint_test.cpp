// g++ 12 destroys a lambda temporary twice when it is made inside a co_await
// operand, so a lambda that copies a shared_ptr or a Handle there releases it
// once too often. Build the wait first (auto w = eng::WaitUntil(...);
// co_await std::move(w);). This test keeps the pattern out of the tree.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/source_tree.h"

namespace {

// True when a capture list copies something: anything but this, & and &name.
bool CopiesSomething(const std::string& captures) {
    std::stringstream ss(captures);
    std::string item;
    while (std::getline(ss, item, ',')) {
        item.erase(0, item.find_first_not_of(" \t\n"));
        item.erase(item.find_last_not_of(" \t\n") + 1);
        if (item.empty() || item == "this" || item[0] == '&') continue;
        return true;
    }
    return false;
}

// Comments may talk about co_await; only code counts.
std::string StripComments(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in.compare(i, 2, "//") == 0) {
            while (i < in.size() && in[i] != '\n')
                ++i;
            out += '\n';
        } else if (in.compare(i, 2, "/*") == 0) {
            size_t e = in.find("*/", i + 2);
            i = e == std::string::npos ? in.size() : e + 1;
        } else {
            out += in[i];
        }
    }
    return out;
}

std::vector<std::string> Offences(const std::string& source) {
    std::vector<std::string> out;
    const std::string text = StripComments(source);
    static const std::regex lambda(R"(\[([^\[\]]*)\]\s*(\(|\{|mutable))");
    for (size_t at = text.find("co_await"); at != std::string::npos; at = text.find("co_await", at + 8)) {
        size_t end = text.find(';', at);
        std::string stmt = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        for (std::sregex_iterator it(stmt.begin(), stmt.end(), lambda), e; it != e; ++it)
            if (CopiesSomething((*it)[1].str())) out.push_back(stmt.substr(0, stmt.find('\n')));
    }
    return out;
}

TEST(CoroutineCaptureLint, DetectsTheFormItGuardsAgainst) {
    EXPECT_FALSE(Offences("co_await eng::WaitUntil([sp] { return *sp > 0; });").empty());
    EXPECT_FALSE(Offences("co_await Wait([a, &b]() { return a; });").empty());
    EXPECT_TRUE(Offences("co_await eng::WaitUntil([this] { return done_; });").empty());
    EXPECT_TRUE(Offences("co_await eng::WaitUntil([&] { return done; });").empty());
    EXPECT_TRUE(Offences("auto w = eng::WaitUntil([sp] { return *sp; });\nco_await std::move(w);").empty());
    EXPECT_TRUE(Offences("// co_await with [sp] { } is unsafe;\nint x;").empty());
}

TEST(CoroutineCaptureLint, NoCopyingLambdaInsideACoAwait) {
    std::vector<std::string> found;
    tidyup_test::ForEachSource({"platform", "game", "app", "tools"},
                               [&](const std::string& path, const std::string& text) {
                                   for (auto& o : Offences(text))
                                       found.push_back(path + ": " + o);
                               });
    std::string all;
    for (auto& f : found)
        all += "\n  " + f;
    EXPECT_TRUE(found.empty()) << "lambdas that copy captures inside co_await:" << all;
}

} // namespace
