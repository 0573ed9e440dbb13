/*
 * Plays the game from a text script. ParseDriveScript turns the lines into checked commands, and
 * ScriptDriver carries them out by queuing input or calling the game's tools while it steps the
 * engine frame by frame. Targets are found by turning scene objects into screen points; waits
 * compare the counters that Listener's handlers raise with values noted before the tap. A command
 * that cannot be done is reported and counted and the run goes on; only a stop from the step
 * function ends it. StateJson gathers what a script can check into one line of JSON.
 */
#include "game/debug/script_driver.h"
#include "game/debug/script_driver_baskets.h"
#include "game/debug/script_driver_hud.h"
#include "game/debug/script_driver_kinds.h"
#include "game/debug/script_driver_looks.h"
#include "game/debug/script_driver_rooms.h"
#include "game/debug/script_driver_seasonal.h"
#include "game/debug/script_driver_skins.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include <nlohmann/json.hpp>

#include "game/boxes/base_box_grid.h"
#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_manager.h"
#include "game/boxes/box_controller.h"
#include "game/boxes/box_events.h"
#include "game/debug/debug_options.h"
#include "game/debug/script_driver_capsule.h"
#include "game/debug/script_driver_chest.h"
#include "game/economy/currency_system.h"
#include "game/economy/iap_system.h"
#include "game/framework/camera_system.h"
#include "game/framework/feedback_kinds.h"
#include "game/framework/game_state.h"
#include "game/framework/game_state_system.h"
#include "game/framework/popup_base.h"
#include "game/framework/popup_system.h"
#include "game/framework/window_system.h"
#include "game/levels/level_data.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/levels/level_templates.h"
#include "game/levels/star_system.h"
#include "game/meta/reward_roluette_panel.h"
#include "game/placement/cell_grid.h"
#include "game/placement/level_grid_manager.h"
#include "game/placement/object_data.h"
#include "game/placement/placement_events.h"
#include "game/ui/currency_panels.h"
#include "platform/camera/camera.h"
#include "platform/core/debug_panel.h"
#include "platform/core/engine.h"
#include "platform/core/file_io.h"
#include "platform/core/file_writer.h"
#include "platform/core/format.h"
#include "platform/core/saturate.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/services/ads.h"
#include "platform/services/review.h"
#include "platform/ui/rect_transform.h"

namespace game {

// ---------------------------------------------------------------- parsing

namespace {

// One row of the command table. The parser does not mix number kinds: when `ints` is above 0 every
// argument is read as a whole number, otherwise as a decimal. With `name` set neither count is
// looked at.
struct OpSpec {
    std::string_view word;
    DriveOp op;
    int ints;      // whole-number arguments
    int reals;     // decimal arguments
    bool name;     // the rest of the line is a name
    bool leadName; // the first argument is a name, the numbers follow
};

// A new command needs a row here, a case in ScriptDriver::Execute and, when its arguments have
// limits other than "not negative", a case in CheckRanges. The `slide` row is the one with a
// leading name: "slide Door 400 0 0.6" is a name and three decimals.
constexpr OpSpec kOps[] = {
    {"level", DriveOp::Level, 1, 0, false, false},
    {"frames", DriveOp::Frames, 1, 0, false, false},
    {"wait", DriveOp::Wait, 0, 1, false, false},
    {"pick", DriveOp::Pick, 1, 0, false, false},
    {"open", DriveOp::Open, 1, 0, false, false},
    {"touch", DriveOp::Touch, 2, 0, false, false},
    {"drag", DriveOp::Drag, 4, 0, false, false},
    {"close", DriveOp::Close, 0, 0, false, false},
    {"undo", DriveOp::Undo, 0, 0, false, false},
    {"button", DriveOp::Button, 0, 0, true, false},
    {"tap", DriveOp::Tap, 0, 2, false, false},
    {"state", DriveOp::State, 0, 0, false, false},
    {"key", DriveOp::Key, 0, 0, true, false},
    {"debug", DriveOp::Debug, 0, 0, true, false},
    {"reach", DriveOp::Reach, 0, 0, false, false},
    {"divider", DriveOp::Divider, 1, 0, false, false},
    {"wipe", DriveOp::Wipe, 0, 0, false, false},
    {"slot", DriveOp::Slot, 1, 0, false, false},
    {"hold", DriveOp::Hold, 0, 0, false, false},
    {"slide", DriveOp::Slide, 0, 3, false, true},
    {"network", DriveOp::Network, 0, 0, true, false},
    {"swipe", DriveOp::Swipe, 0, 0, true, false},
    {"showcase", DriveOp::Showcase, 2, 0, false, false},
};

// Longest wait and frame run one command may ask for: an hour of frames at 60 a second.
constexpr int kMaxFrames = 216000;
constexpr float kMaxWaitSeconds = 3600.0f;

// The carriage return is among the blanks, so scripts with Windows line ends parse like the
// others. A text of blanks alone gives an empty view.
std::string_view Trim(std::string_view s) {
    const char* ws = " \t\r\f\v";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// The pieces are views into the caller's text and hold only as long as that text does. Runs of
// blanks count as one gap, so no empty word comes out.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t')
            ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole word must be the number: "12x" stops before its end and is refused, and a value too
// large for an int is refused through the error code.
bool ParseWhole(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// strtof needs a terminated string, which a view does not promise, hence the copy. It also accepts
// "inf" and "nan" and turns "1e99" into infinity; the finite test refuses all three.
bool ParseReal(std::string_view s, float& out) {
    if (s.empty()) return false;
    std::string tmp(s);
    char* end = nullptr;
    out = std::strtof(tmp.c_str(), &end);
    return end == tmp.c_str() + tmp.size() && std::isfinite(out);
}

// The key a script names: a letter or digit, or a named key; case does not matter.
std::optional<eng::Key> KeyByName(std::string_view name) {
    std::string n;
    for (char ch : name)
        n += char(std::tolower(static_cast<unsigned char>(ch)));
    // Counts on the key codes of letters, and below of digits, lying in a row: "c" becomes the
    // code of A plus 2.
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return eng::Key(int(eng::Key::A) + (n[0] - 'a'));
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') return eng::Key(int(eng::Key::Alpha0) + (n[0] - '0'));
    static constexpr std::pair<std::string_view, eng::Key> kNamed[] = {
        {"escape", eng::Key::Escape},       {"return", eng::Key::Return}, {"space", eng::Key::Space},
        {"backspace", eng::Key::Backspace}, {"tab", eng::Key::Tab},       {"left", eng::Key::LeftArrow},
        {"right", eng::Key::RightArrow},    {"up", eng::Key::UpArrow},    {"down", eng::Key::DownArrow},
    };
    for (const auto& [word, key] : kNamed)
        if (n == word) return key;
    return std::nullopt;
}

// Words of a debug line; a word in double quotes may hold spaces. Empty when well formed.
std::string SplitDebugWords(DriveCommand& c) {
    // Takes the line apart from the front. The text "Set Level" "Pass To Level Index" 5, with its
    // quotes, gives three words: category, option and value.
    std::string_view rest = c.name;
    while (true) {
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
        if (rest.empty()) break;
        if (rest.front() == '"') {
            const size_t close = rest.find('"', 1);
            if (close == std::string_view::npos) return "a quoted name is not closed";
            c.words.emplace_back(rest.substr(1, close - 1));
            rest.remove_prefix(close + 1);
            if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t')
                return "a quoted name runs into the next word";
        } else {
            // A bare word ends at a quote as well as at a blank, so ab"c d" gives the two words ab
            // and c d. After a closing quote, by contrast, a blank or the end of the line must
            // follow.
            const size_t end = rest.find_first_of(" \t\"");
            c.words.emplace_back(rest.substr(0, end));
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
        }
    }
    if (c.words.size() < 2 || c.words.size() > 3)
        return "debug takes a category, an option and maybe a value";
    return {};
}

// Empty when the arguments suit the command.
std::string CheckRanges(const DriveCommand& c) {
    // Runs after the number of arguments was checked, so the fixed indices below stay inside
    // `ints` and `reals`.
    auto negative = [&] { return std::any_of(c.ints.begin(), c.ints.end(), [](int v) { return v < 0; }); };
    switch (c.op) {
    case DriveOp::Level:
        return c.ints[0] >= 1 ? "" : "level numbers start at 1";
    case DriveOp::Frames:
        return c.ints[0] >= 0 && c.ints[0] <= kMaxFrames ? "" : "frames must be 0 to 216000";
    case DriveOp::Wait:
        return c.reals[0] >= 0 && c.reals[0] <= kMaxWaitSeconds ? "" : "wait must be 0 to 3600 seconds";
    case DriveOp::Tap:
        return c.reals[0] >= 0 && c.reals[1] >= 0 ? "" : "screen points are not negative";
    case DriveOp::Button:
        return c.name.empty() ? "button needs a name" : "";
    case DriveOp::Slide:
        // Only the time is limited. The first two numbers may be negative, since a slide can go
        // either way.
        return c.reals[2] >= 0 && c.reals[2] <= kMaxWaitSeconds ? "" : "a slide takes 0 to 3600 seconds";
    case DriveOp::Swipe: {
        // Parsed here just for its error text, so a bad swipe stops the script before anything is
        // played; the arguments themselves are dropped.
        SwipeArgs args;
        return ParseSwipe(c.name, args);
    }
    case DriveOp::Key:
        return KeyByName(c.name) ? "" : "'" + c.name + "' is not a key";
    case DriveOp::Debug:
        return "";
    case DriveOp::Network:
        return c.name == "off" || c.name == "on" ? "" : "network is off or on";
    default:
        return negative() ? "ids, rows and columns are not negative" : "";
    }
}

} // namespace

DriveScript ParseDriveScript(std::string_view text) {
    // The first bad line clears the commands gathered so far and sets errorLine and error, so a
    // caller cannot play the first half of a broken script by mistake. Blank and comment lines
    // still count, which keeps the reported number equal to the one an editor shows.
    DriveScript script;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int lineNumber = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // The mark ends the line even inside quotes, so a script cannot name an object or option
        // that has a # in its name.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) {
            if (end == text.size()) break;
            continue;
        }
        auto fail = [&](std::string why) {
            script.commands.clear();
            script.errorLine = lineNumber;
            script.error = std::move(why);
            return script;
        };
        std::vector<std::string_view> words = Words(line);
        const OpSpec* spec = nullptr;
        for (const OpSpec& s : kOps)
            if (s.word == words[0]) spec = &s;
        if (!spec) return fail("unknown command '" + std::string(words[0]) + "'");
        DriveCommand c;
        c.op = spec->op;
        c.line = lineNumber;
        if (spec->name) {
            // Taken from the line and not from the split words, so spaces inside the name survive:
            // "button Buy Now" looks for "Buy Now".
            c.name = std::string(Trim(line.substr(words[0].size())));
        } else {
            // The leading name is a single word and is moved out before the numbers are counted.
            // In "slide 400 0 0.6" the 400 is taken as the name, two numbers remain, and the line
            // fails because three are wanted.
            if (spec->leadName && words.size() > 1) {
                c.name = std::string(words[1]);
                words.erase(words.begin() + 1);
            }
            const size_t wanted = size_t(spec->ints + spec->reals);
            if (words.size() - 1 != wanted)
                return fail(std::string(spec->word) + " takes " + std::to_string(wanted) + " argument" +
                            (wanted == 1 ? "" : "s"));
            for (size_t i = 1; i < words.size(); ++i) {
                if (spec->ints > 0) {
                    int v = 0;
                    if (!ParseWhole(words[i], v))
                        return fail("'" + std::string(words[i]) + "' is not a whole number");
                    c.ints.push_back(v);
                } else {
                    float v = 0;
                    if (!ParseReal(words[i], v))
                        return fail("'" + std::string(words[i]) + "' is not a number");
                    c.reals.push_back(v);
                }
            }
        }
        // The words have to be split before the range check, which accepts every debug line as it
        // is.
        if (c.op == DriveOp::Debug)
            if (std::string why = SplitDebugWords(c); !why.empty()) return fail(why);
        if (std::string why = CheckRanges(c); !why.empty()) return fail(why);
        script.commands.push_back(std::move(c));
        if (end == text.size()) break;
    }
    return script;
}

// A path of "-" reads standard input, anything else a regular file, both up to kMaxScriptBytes.
// `error` may be null. For a file, `text` is replaced only on success.
bool ReadDriveFile(const std::string& path, std::string& text, std::string* error) {
    const std::string tooLarge = "is larger than " + std::to_string(kMaxScriptBytes) + " bytes";
    if (path == "-") {
        text.clear();
        char buf[1 << 16];
        // A last block shorter than the buffer puts the stream into a failed state although bytes
        // arrived, so gcount keeps the loop going for them. The next read yields none and ends it.
        while (std::cin.read(buf, sizeof buf) || std::cin.gcount() > 0) {
            // Tested before the append, so an endless input is cut off and `text` never grows past
            // the limit.
            if (text.size() + size_t(std::cin.gcount()) > kMaxScriptBytes) {
                if (error) *error = "the script on standard input " + tooLarge;
                return false;
            }
            text.append(buf, size_t(std::cin.gcount()));
        }
        return true;
    }
    std::string why;
    std::optional<std::string> read = eng::ReadRegularFile(path, kMaxScriptBytes, &why);
    if (!read) {
        if (error) *error = "cannot read the script '" + path + "': " + why;
        return false;
    }
    text = std::move(*read);
    return true;
}

// ---------------------------------------------------------------- the runner

// What the driver hears of the game, kept on an object of its own so the handlers die with it.
struct ScriptDriver::Listener {
    eng::Handle<eng::GameObject> host;
    // The counters for loads and boxes only rise. A wait notes the value before it acts and looks
    // for a larger one, so nothing has to be reset between commands.
    int levelsLoaded = 0;
    int boxesReady = 0;
    int boxesUnready = 0;
    // Raised by three events: a key box without its key, an ice box that was clicked, and a video
    // box whose ad was not ready or not watched to the end.
    int boxesRefused = 0;
    // Starts again from 0 with each loaded level, unlike the other counters.
    int moves = 0;
};

ScriptDriver::ScriptDriver(eng::Engine& engine, std::function<bool()> step, std::ostream& out,
                           std::ostream& err)
    : engine_(engine), step_(std::move(step)), out_(out), err_(err), listener_(new Listener) {
    eng::GameObject* host = engine_.CreateGameObject("ScriptDriver");
    // The host has to outlive scene changes. If it went with a scene, its handlers would go too
    // and each later wait would run to its limit.
    engine_.DontDestroyOnLoad(host);
    listener_->host.Reset(host);
    // The handlers capture this pointer and not the driver, so the Listener has to live as long as
    // they are registered.
    Listener* l = listener_;
    EventManager::RegisterHandler<LevelLoadedEvent>(host, [l](const LevelLoadedEvent&) {
        ++l->levelsLoaded;
        l->moves = 0;
    });
    EventManager::RegisterHandler<BoxReadyEvent>(host, [l](const BoxReadyEvent&) { ++l->boxesReady; });
    EventManager::RegisterHandler<BoxUnreadyEvent>(host, [l](const BoxUnreadyEvent&) { ++l->boxesUnready; });
    EventManager::RegisterHandler<KeyNotFoundEvent>(host,
                                                    [l](const KeyNotFoundEvent&) { ++l->boxesRefused; });
    EventManager::RegisterHandler<OnIceBoxClickedEvent>(
        host, [l](const OnIceBoxClickedEvent&) { ++l->boxesRefused; });
    EventManager::RegisterHandler<RewardedBoxAdNotReadyOrNotFullyWatchedEvent>(
        host, [l](const RewardedBoxAdNotReadyOrNotFullyWatchedEvent&) { ++l->boxesRefused; });
    EventManager::RegisterHandler<MoveMade>(host, [l](const MoveMade&) { ++l->moves; });
}

ScriptDriver::~ScriptDriver() {
    // The host goes first and at once, because its handlers point into the Listener deleted below.
    // With no current engine there is nothing to destroy it through, and only the memory is freed.
    if (eng::GameObject* host = listener_->host.get(); host && eng::Engine::HasCurrent())
        engine_.DestroyImmediate(host);
    delete listener_;
}

// False means one thing to every caller: the step function asked to stop. From then on no frame is
// run, and even Frames(0) returns false.
bool ScriptDriver::Frames(int n) {
    for (int i = 0; i < n && !quit_; ++i)
        if (!step_()) quit_ = true;
    return !quit_;
}

bool ScriptDriver::Tap(eng::Vec2 p) {
    // Down and up are queued a frame apart, so the game sees the finger held for one step instead
    // of both events in the same one. The three frames after the release give the game time to
    // react before the next command.
    eng::Input::Queue({eng::PointerEventType::Down, 0, p});
    if (!Frames(1)) return false;
    eng::Input::Queue({eng::PointerEventType::Up, 0, p});
    return Frames(3);
}

bool ScriptDriver::OpenAndWait(eng::Vec2 p, bool& refused) {
    // Three results: true when the box became ready, false with `refused` set when the game turned
    // the tap down, and false without it when the run was stopped or kBoxFrameLimit frames passed.
    refused = false;
    // Noted before the tap, because Tap itself runs four frames and the answer may arrive within
    // them. Read afterwards, the counters would already include it and the loop would wait for a
    // second event.
    const int ready = listener_->boxesReady, refusals = listener_->boxesRefused;
    if (!Tap(p)) return false;
    for (int i = 0; i < kBoxFrameLimit; ++i) {
        if (listener_->boxesReady > ready) return true;
        if (listener_->boxesRefused > refusals) {
            refused = true;
            return false;
        }
        if (!Frames(1)) return false;
    }
    return false;
}

bool ScriptDriver::CloseAndWait(eng::Vec2 p) {
    // Same pattern as OpenAndWait: the count from before the tap is the mark, and false stands for
    // a stop or for running out of frames.
    const int unready = listener_->boxesUnready;
    if (!Tap(p)) return false;
    for (int i = 0; i < kBoxFrameLimit; ++i) {
        if (listener_->boxesUnready > unready) return true;
        if (!Frames(1)) return false;
    }
    return false;
}

// The result is false so that a caller can report and leave in one return statement. The run's own
// result does not show failures; they are kept in failures_.
bool ScriptDriver::Fail(const DriveCommand& c, const std::string& why) {
    ++failures_;
    err_ << "drive: line " << c.line << ": " << why << std::endl;
    return false;
}

eng::Camera* ScriptDriver::MainCamera() const {
    return CameraSystem::GameCamera();
}

bool ScriptDriver::WaitLevelLoaded(int limit) {
    // A level counts as loaded when a load event has come since this point and the controller, if
    // there is one, is no longer loading. The event alone would be too early while the controller
    // still works. Then kSettleFrames more are run.
    const int before = listener_->levelsLoaded;
    for (int i = 0; i < limit; ++i) {
        if (!Frames(1)) return false;
        // Looked up anew in each frame, since a step may register or replace the system.
        LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
        ILevelController* controller = levels ? levels->CurrentLevelController() : nullptr;
        if (listener_->levelsLoaded > before && !(controller && controller->IsLoading()))
            return Frames(kSettleFrames);
    }
    return false;
}

bool ScriptDriver::WaitForFirstLevel() {
    // A level that came up before this call is accepted here, because WaitLevelLoaded takes only a
    // load that happens after it starts.
    if (listener_->levelsLoaded > 0) return true;
    return WaitLevelLoaded(kLoadFrameLimit);
}

bool ScriptDriver::Run(const std::vector<DriveCommand>& commands) {
    for (const DriveCommand& c : commands) {
        if (quit_) return false;
        // The result is dropped on purpose of the loop: a failed command has been reported by Fail
        // and the ones after it still run. Run therefore returns true even when commands failed,
        // and false only when the game stopped.
        Execute(c);
    }
    return !quit_;
}

namespace {

bool OnScreen(eng::Vec2 p) {
    // The right and top limits are outside: on a screen 1080 wide, x 1079.5 is on it and 1080 is
    // not.
    return p.x >= 0 && p.y >= 0 && p.x < float(eng::Screen::width()) && p.y < float(eng::Screen::height());
}

std::optional<eng::Vec2> Project(eng::Camera* camera, const eng::Vec3& world) {
    if (!camera) return std::nullopt;
    eng::Vec3 p = camera->WorldToScreenPoint(world);
    // A point at or behind the camera can still come out with x and y that look valid, so the
    // depth is tested before the screen's edges.
    if (p.z <= 0 || !OnScreen({p.x, p.y})) return std::nullopt;
    return eng::Vec2{p.x, p.y};
}

BaseBoxGrid* FindBox(eng::Engine& engine, int boxId) {
    // Grids without a controller are passed over, so callers may use BoxController() of the result
    // without a null test, as BoxPoint does.
    for (BaseBoxGrid* g : engine.FindObjectsOfType<BaseBoxGrid>())
        if (g->BoxID() == boxId && g->BoxController()) return g;
    return nullptr;
}

BaseBoxGrid* OpenBox(eng::Engine& engine) {
    // Takes the first open grid found. An open box still in transition counts too, which is why
    // OpenAndWait waits for the ready event before cells are touched.
    for (BaseBoxGrid* g : engine.FindObjectsOfType<BaseBoxGrid>())
        if (g->isBoxOpen && g->BoxController()) return g;
    return nullptr;
}

std::string StateName(GameStateSystem* states) {
    BaseGameState* s = states ? states->CurrentGameState() : nullptr;
    if (!s) return "None";
    std::string name = s->KindName();
    // Strips the common parts of a state's name: "GameWinState" would become "Win". The length
    // test keeps a bare "State" from being cut down to nothing.
    if (name.rfind("Game", 0) == 0) name.erase(0, 4);
    if (name.size() > 5 && name.compare(name.size() - 5, 5, "State") == 0) name.erase(name.size() - 5);
    return name;
}

const char* LockName(const BoxConroller* box) {
    if (!box) return "None";
    // The video lock is tested first, so a box that answers yes to both questions is reported as
    // "RwLock".
    if (box->IsRewardedVideoBox()) return "RwLock";
    if (box->IsLockedBox()) return "FindKey";
    return "None";
}

double Rounded(double v) {
    // Four decimals, so 0.333333 prints as 0.3333 and a script can compare the value without the
    // noise of the last digits.
    return std::round(v * 10000.0) / 10000.0;
}

// The baskets of the strip the player touches.
std::vector<BasketController*> StripBaskets(eng::Engine& engine) {
    std::vector<BasketController*> out;
    // Without a strip in the scene the list is empty. Dead handles and inactive baskets are left
    // out, so a script cannot pick what the player does not see.
    if (BasketManager* strip = engine.FindObjectOfType<BasketManager>())
        for (const auto& h : strip->BasketControllers)
            if (BasketController* b = h.get(); b && b->gameObject()->activeInHierarchy()) out.push_back(b);
    return out;
}

// What the tester's tools show: review flows launched and the debug panel's options.
void AddToolState(nlohmann::ordered_json& j) {
    auto* review =
        dynamic_cast<eng::services::LocalReviewService*>(&eng::services::ReviewService::GetInstance());
    // Only the local review service counts its launches; with any other service the state shows 0.
    j["reviews"] = review ? review->launches() : 0;
    nlohmann::ordered_json options = nlohmann::ordered_json::array();
    for (const eng::DebugPanel::Option& o : eng::DebugPanel::options())
        options.push_back(o.category + "/" + o.name);
    j["debugOptions"] = options;
}

} // namespace

std::optional<eng::Vec2> ScriptDriver::BasketPoint(int basketId) const {
    for (BasketController* b : StripBaskets(engine_))
        if (b->GetObjectID() == basketId) return Project(MainCamera(), b->transform()->position());
    // None covers two cases, a basket that is not in the strip and one that is off the screen.
    // StripOffset is what tells Pick that sliding may help.
    return std::nullopt;
}

std::optional<eng::Vec2> ScriptDriver::StripOffset(int basketId) const {
    eng::Camera* camera = MainCamera();
    if (!camera) return std::nullopt;
    for (BasketController* b : StripBaskets(engine_)) {
        if (b->GetObjectID() != basketId) continue;
        const eng::Vec3 p = camera->WorldToScreenPoint(b->transform()->position());
        const float w = float(eng::Screen::width());
        // None here means "no slide needed" or "not possible". With a margin of 0.1, say, and a
        // screen 1000 wide, a basket at x 950 lies beyond 900 and gives the offset 450; one at 600
        // gives none.
        if (p.z <= 0 || (p.x >= w * kStripMargin && p.x <= w * (1 - kStripMargin))) return std::nullopt;
        return eng::Vec2{p.x - w * 0.5f, p.y};
    }
    return std::nullopt;
}

bool ScriptDriver::Stroke(const std::vector<eng::Vec2>& points, int settleFrames,
                          const std::function<bool()>& pressed) {
    // A path without points is no touch at all; only the settling frames run.
    if (points.empty()) return Frames(settleFrames);
    eng::Input::Queue({eng::PointerEventType::Down, 0, points.front()});
    if (!Frames(1)) return false;
    // `pressed` runs once, a frame after the finger goes down and before it moves, for work that
    // has to happen while it is held. False from it ends the stroke there.
    if (pressed && !pressed()) return false;
    for (size_t i = 1; i < points.size(); ++i) {
        // One move a frame, so the game sees each point of the path and not just the last.
        eng::Input::Queue({eng::PointerEventType::Move, 0, points[i]});
        if (!Frames(1)) return false;
    }
    eng::Input::Queue({eng::PointerEventType::Up, 0, points.back()});
    return Frames(settleFrames);
}

std::vector<eng::Vec2> ScriptDriver::Line(eng::Vec2 from, eng::Vec2 to, int steps) {
    // From x 0 to 400 in 4 steps gives 0, 100, 200, 300 and 400. The end is added as given instead
    // of being computed, so rounding cannot shift it; with 0 steps only the start remains.
    std::vector<eng::Vec2> points{from};
    for (int i = 1; i < steps; ++i)
        points.push_back(from + (to - from) * (float(i) / float(steps)));
    if (steps > 0) points.push_back(to);
    return points;
}

bool ScriptDriver::SlideStrip(eng::Vec2 offset) {
    // A finger on the strip's row in the middle of the screen, moved against the offset.
    const float w = float(eng::Screen::width());
    // The finger moves at most 0.4 of the width, centred on the middle, so it stays clear of the
    // edges. On a screen 1000 wide an offset of 450 gives a reach of -400: the stroke runs from x
    // 700 to 300. A basket farther out takes several slides, which Pick repeats.
    const float reach = std::clamp(-offset.x, -w * 0.4f, w * 0.4f);
    const eng::Vec2 from{w * 0.5f - reach * 0.5f, offset.y};
    return Stroke(Line(from, from + eng::Vec2{reach, 0}, 8), kSettleFrames);
}

std::optional<eng::Vec2> ScriptDriver::BoxPoint(int boxId) const {
    BaseBoxGrid* grid = FindBox(engine_, boxId);
    if (!grid) return std::nullopt;
    BoxConroller* box = grid->BoxController();
    // The collider that takes the tap gives the best aim. When it is missing or disabled, the
    // grid's own position stands in for it.
    if (eng::Collider* pick = box->pickCollider.get(); pick && pick->enabled())
        return Project(MainCamera(), pick->bounds().center);
    return Project(MainCamera(), grid->transform()->position());
}

std::optional<eng::Vec2> ScriptDriver::CellPoint(int row, int column) const {
    BaseBoxGrid* grid = OpenBox(engine_);
    // Only the upper limits are tested, because the parser has already refused negative rows and
    // columns.
    if (!grid || row >= grid->_sizeY || column >= grid->_sizeX) return std::nullopt;
    // Where a finger meets the column: its lowest free floor, on top of what stands there.
    const CellGrid& cells = grid->grids();
    // In a column of 3 floors with floors 0 and 1 filled, this ends at 2. A full column also ends
    // at 2, since the loop stops at the top floor and never leaves the grid.
    int floor = 0;
    while (floor + 1 < cells.floors() && cells.IsFilled(row, column, floor))
        ++floor;
    return Project(MainCamera(), grid->CellWorldPosition(row, column, floor));
}

std::optional<eng::Vec2> ScriptDriver::NamedPoint(std::string_view name) const {
    eng::GameObject* go = engine_.Find(std::string(name));
    if (!go) return std::nullopt;
    // Interface objects already live in screen pixels and need no camera. Scene objects are
    // projected, from the centre of their collider when they have one and from their position
    // otherwise.
    if (auto* rect = dynamic_cast<eng::ui::RectTransform*>(go->transform())) {
        // A button slid out of view cannot be tapped.
        const eng::Vec2 centre = rect->ScreenRect().center();
        if (!OnScreen(centre)) return std::nullopt;
        return centre;
    }
    if (auto* collider = go->GetComponent<eng::Collider>())
        return Project(MainCamera(), collider->bounds().center);
    return Project(MainCamera(), go->transform()->position());
}

std::optional<eng::Vec2> ScriptDriver::WaitForNamed(std::string_view name) {
    for (int i = 0; i < kButtonFrameLimit; ++i) {
        if (std::optional<eng::Vec2> p = NamedPoint(name)) return p;
        if (!Frames(1)) return std::nullopt;
    }
    // The loop looks before each step, so the frame run last still needs this look.
    return NamedPoint(name);
}

bool ScriptDriver::Execute(const DriveCommand& c) {
    // In the cases below, false means the command failed or the run stopped. Where both are
    // possible, quit_ is asked first, so a game that closes during a wait is not reported as a
    // failed command.
    switch (c.op) {
    case DriveOp::Level: {
        if (!Tovan::FindRegistered<LevelSystem>()) return Fail(c, "no level system is running");
        GameplayDebugOptions::JumpToLevel(c.ints[0]);
        if (!WaitLevelLoaded(kLoadFrameLimit))
            return quit_ ? false : Fail(c, "level " + std::to_string(c.ints[0]) + " did not load");
        return true;
    }
    case DriveOp::Frames:
        return Frames(c.ints[0]);
    case DriveOp::Wait: {
        // The wait ends at the clock or at the frame limit, whichever comes first. For 0.5 seconds
        // the limit is 501 frames.
        const double until = engine_.time().unscaledTime + c.reals[0];
        // A frame is at least a millisecond long, so this ends even if the clock stalls.
        const int limit = int(c.reals[0] * 1000.0f) + 1;
        for (int i = 0; i < limit && engine_.time().unscaledTime < until; ++i)
            if (!Frames(1)) return false;
        return true;
    }
    case DriveOp::Pick: {
        // When DriveTileOf names an object for this basket, that object is tapped and the strip is
        // left alone. A tile already selected is not tapped, so picking it twice keeps it
        // selected.
        if (const DriveTile tile = DriveTileOf(engine_, c.ints[0]); !tile.name.empty()) {
            if (tile.selected) return true;
            std::optional<eng::Vec2> at = WaitForNamed(tile.name);
            return at ? Tap(*at) : Fail(c, "no tile for basket " + std::to_string(c.ints[0]) + " on screen");
        }
        std::optional<eng::Vec2> p = BasketPoint(c.ints[0]);
        // A basket outside the middle of the screen is first brought in by sliding the strip.
        for (int slide = 0; slide < kStripSlides && StripOffset(c.ints[0]); ++slide)
            if (!SlideStrip(*StripOffset(c.ints[0]))) return false;
        // Asked again after the slides, because they moved the basket and a point from before
        // would miss it.
        p = BasketPoint(c.ints[0]);
        if (!p) return Fail(c, "no basket " + std::to_string(c.ints[0]) + " on screen");
        // A slide that ended on the basket may have picked it already; a second tap would put it down.
        for (BasketController* b : StripBaskets(engine_))
            if (b->GetObjectID() == c.ints[0] && b->isOn) return true;
        return Tap(*p);
    }
    case DriveOp::Open: {
        std::optional<eng::Vec2> p = BoxPoint(c.ints[0]);
        if (!p) return Fail(c, "no box " + std::to_string(c.ints[0]) + " on screen");
        bool refused = false;
        // A refusal is a proper outcome of this command, not a failure. The scripts written for
        // ice boxes rely on it: they repeat `open` until the ice is gone, and each tap before the
        // last is refused.
        if (OpenAndWait(*p, refused) || refused) return true;
        return quit_ ? false : Fail(c, "box " + std::to_string(c.ints[0]) + " neither opened nor refused");
    }
    case DriveOp::Touch: {
        std::optional<eng::Vec2> p = CellPoint(c.ints[0], c.ints[1]);
        if (!p) return Fail(c, "no open box with that cell on screen");
        // Success means the tap was made, not that an object was placed; a script sees that in the
        // state's moves and maps.
        return Tap(*p);
    }
    case DriveOp::Drag: {
        const int r1 = c.ints[0], c1 = c.ints[1], r2 = c.ints[2], c2 = c.ints[3];
        // The longer of the two distances, so no cell along that direction is jumped over. From
        // row 0, column 0 to row 2, column 4 there are 4 steps, and the rows visited are 0, 1, 1,
        // 2, 2.
        const int steps = std::max(std::abs(r2 - r1), std::abs(c2 - c1));
        // The whole path is worked out before the finger goes down, so a cell that is off the grid
        // or the screen fails the command without leaving a half-made drag.
        std::vector<eng::Vec2> path;
        for (int i = 0; i <= steps; ++i) {
            // A drag that ends where it starts has 0 steps; the test avoids dividing by them.
            const float t = steps == 0 ? 0.0f : float(i) / float(steps);
            const int r = int(std::lround(float(r1) + float(r2 - r1) * t));
            const int col = int(std::lround(float(c1) + float(c2 - c1) * t));
            std::optional<eng::Vec2> p = CellPoint(r, col);
            if (!p) return Fail(c, "no open box with cell " + std::to_string(r) + " " + std::to_string(col));
            // Half-way points first, so the drag starts before the finger reaches the next cell.
            if (!path.empty()) path.push_back((path.back() + *p) * 0.5f);
            path.push_back(*p);
        }
        return Stroke(path, 3);
    }
    case DriveOp::Close: {
        // The button may still be on its way in, so it is waited for, up to kButtonFrameLimit
        // frames. The command succeeds only once the box has reported that it is no longer ready.
        std::optional<eng::Vec2> p = WaitForNamed(kCloseButtonName);
        if (!p) return Fail(c, std::string("no ") + kCloseButtonName + " on screen");
        if (CloseAndWait(*p)) return true;
        return quit_ ? false : Fail(c, "the open box did not close");
    }
    case DriveOp::Undo: {
        std::optional<eng::Vec2> p = WaitForNamed(kUndoButtonName);
        if (!p) return Fail(c, std::string("no ") + kUndoButtonName + " on screen");
        return Tap(*p);
    }
    case DriveOp::Button: {
        // Waits for the object to appear, so a script needs no exact pause before a button that
        // slides in or is created late.
        std::optional<eng::Vec2> p = WaitForNamed(c.name);
        if (!p) return Fail(c, "no active object '" + c.name + "' on screen");
        return Tap(*p);
    }
    case DriveOp::Tap:
        return Tap({c.reals[0], c.reals[1]});
    case DriveOp::State:
        // What a restart would find: the saves asked for so far reach the disk first.
        eng::FileWriter::Shared().Flush();
        out_ << StateJson() << std::endl;
        return true;
    case DriveOp::Key:
        return PressKey(c);
    case DriveOp::Debug:
        return UseDebugOption(c);
    case DriveOp::Reach:
        return Reach(c);
    case DriveOp::Slide:
        return Slide(c);
    case DriveOp::Divider:
        return DragDivider(c);
    case DriveOp::Swipe:
        return Swipe(c);
    case DriveOp::Wipe:
        return WipeFloor(c);
    case DriveOp::Slot:
        return TapSlot(c);
    case DriveOp::Hold:
        return TapHold(c);
    case DriveOp::Network:
        return SetDriveNetwork(c.name);
    case DriveOp::Showcase:
        if (std::string why = ShowObjects(engine_, c.ints[0], c.ints[1]); !why.empty()) return Fail(c, why);
        return Frames(2);
    }
    return false;
}

bool ScriptDriver::PressKey(const DriveCommand& c) {
    const std::optional<eng::Key> key = KeyByName(c.name);
    // The parser has already checked the name; this covers a command that did not come through it.
    if (!key) return Fail(c, "'" + c.name + "' is not a key");
    // Press and release fall into different frames, as with Tap, so code that looks at the
    // keyboard once a frame sees the key go down. "key n" wins the level this way through
    // RuntimeHelpers.
    eng::Input::QueueKey(*key, true);
    if (!Frames(1)) return false;
    eng::Input::QueueKey(*key, false);
    return Frames(3);
}

// Through the registry calls the overlay makes, so a script tests what a tester's click does.
bool ScriptDriver::UseDebugOption(const DriveCommand& c) {
    using eng::DebugPanel;
    const std::string label = c.words[0] + "/" + c.words[1];
    const DebugPanel::Option* option = DebugPanel::Get(DebugPanel::Find(c.words[0], c.words[1]));
    if (!option) return Fail(c, "no debug option '" + label + "'");
    const int id = option->id;
    const bool hasValue = c.words.size() == 3;
    const std::string value = hasValue ? c.words[2] : std::string();
    // Buttons are dealt with first because they take no value. Read-only options come next, before
    // a value is asked for, so the message names the real reason.
    if (option->kind == DebugPanel::Kind::Button) {
        if (hasValue) return Fail(c, "'" + label + "' is a button and takes no value");
        DebugPanel::Press(id);
        return Frames(1);
    }
    if (option->readOnly()) return Fail(c, "'" + label + "' is read-only");
    if (!hasValue) return Fail(c, "'" + label + "' needs a value");
    // Stays false for a text that does not parse and for a value the panel turns down, so both end
    // in the same message.
    bool done = false;
    switch (option->kind) {
    case DebugPanel::Kind::Toggle:
        // Only these two spellings count; "1" or "True" is refused.
        if (value == "true" || value == "false") done = DebugPanel::SetToggle(id, value == "true");
        break;
    case DebugPanel::Kind::Int: {
        int v = 0;
        done = eng::TryParseInt(value, v) && DebugPanel::SetInt(id, v);
        break;
    }
    case DebugPanel::Kind::Double: {
        double v = 0;
        // Infinity and "not a number" would parse, so they are kept out before they reach the
        // option.
        done = eng::TryParseDouble(value, v) && std::isfinite(v) && DebugPanel::SetDouble(id, v);
        break;
    }
    case DebugPanel::Kind::Number: {
        float v = 0;
        done = eng::TryParseFloat(value, v) && std::isfinite(v) && DebugPanel::SetNumber(id, v);
        break;
    }
    case DebugPanel::Kind::Button:
        break;
    }
    if (!done) return Fail(c, "'" + value + "' is not a value for '" + label + "'");
    return Frames(1);
}

std::string ScriptDriver::StateJson() const {
    using Json = nlohmann::ordered_json;
    // The keys keep the order in which they are added. Each system is looked up here and may be
    // absent; its entries then show an empty value, so the state can be asked for at any time,
    // even before a level is loaded.
    Json j;
    j["state"] = StateName(Tovan::FindRegistered<GameStateSystem>());

    Json level = Json::object();
    if (LevelSystem* levels = Tovan::FindRegistered<LevelSystem>()) {
        level["number"] = levels->currentLevelNumber;
        // Between levels there may be a number but no data, so `id`, `setup` and `type` can be
        // missing from the object.
        if (std::shared_ptr<LevelData> data = levels->GetCurrentBaseLevelData()) {
            level["id"] = data->ID();
            level["setup"] = std::string(SetupTypeName(data->GetSetupType()));
            level["type"] = std::string(LevelTypeName(data->GetLevelType()));
        }
    }
    j["level"] = level;

    StarSystem* stars = Tovan::FindRegistered<StarSystem>();
    j["fill"] = stars ? Rounded(stars->CurrentProgressInLevel()) : 0.0;
    j["stars"] = stars ? stars->StarCountInCurrentLevel() : 0;
    LevelGridManager* grids = Tovan::FindRegistered<LevelGridManager>();
    // As the level-end button sees it: the first level has its own share.
    j["winnable"] = grids ? grids->IsNextLevelAppeared() : false;
    j["moves"] = listener_->moves;
    AddPlayState(j, engine_);

    CurrencySystem* currencies = Tovan::FindRegistered<CurrencySystem>();
    auto balance = [currencies](const char* key) {
        CurrencyData* d = currencies ? currencies->GetCurrency(key) : nullptr;
        // Whole coins only: a balance of 12.9 shows as 12. The saturating cast holds a value
        // beyond the integer range at its limit, where a plain cast would be undefined.
        return d ? eng::SaturatingCast<long long>(std::floor(d->Currency())) : 0LL;
    };
    j["coins"] = balance(CurrencySystem::Gold);
    j["keys"] = balance(CurrencySystem::Key);
    j["noAds"] = IAPSystem::IsNoAds();
    auto& adService = eng::services::AdService::GetInstance();
    j["banner"] = adService.IsBannerVisible();
    Json ads = Json::object();
    // Prints as null while no ad is up.
    Json showing = nullptr;
    int interstitials = 0;
    // Only the local ad service keeps a log and tells what it is showing. With another service the
    // count stays 0 and `showing` stays null.
    if (auto* local = dynamic_cast<eng::services::LocalAdService*>(&adService)) {
        interstitials = local->log().Count("ShowInterstitial");
        if (const auto& now = local->showing())
            showing =
                Json{{"kind", now->kind == eng::services::AdKind::Rewarded ? "rewarded" : "interstitial"},
                     {"placement", now->placement}};
    }
    ads["interstitials"] = interstitials;
    ads["showing"] = showing;
    j["ads"] = ads;
    // What the HUD's panels show, which lags the balance while a count or a flight runs.
    Json hud = Json::object();
    const CurrencyPanelHandler* coinPanel = engine_.FindObjectOfType<CurrencyPanelHandler>();
    const std::string& coinText = coinPanel ? coinPanel->shownText() : std::string();
    // Reads the number at the start of the shown text: "250" gives 250, and an empty text gives 0.
    hud["coins"] = coinPanel ? std::atoll(coinText.c_str()) : 0LL;
    const KeyPanelHandler* keyPanel = engine_.FindObjectOfType<KeyPanelHandler>();
    hud["keys"] = keyPanel ? keyPanel->ShownKeys() : 0;
    j["hud"] = hud;
    const RewardRoluettePanel* roulette = engine_.FindObjectOfType<RewardRoluettePanel>();
    // Null unless the panel is active, so a script can tell "no roulette" from any multiplier.
    j["roulette"] = roulette && roulette->gameObject()->activeInHierarchy()
                        ? Json{{"multiplier", roulette->currentMultiplier}}
                        : Json(nullptr);

    // Later matches replace earlier ones, so the last visible window in the system's list is
    // reported, or an empty text when none qualifies.
    std::string top;
    if (auto* windows = Tovan::FindRegistered<WindowSystem>())
        for (IWindow* w : windows->windows())
            // Floating feedback is a window too, but no screen of the game's.
            if (w && w->IsVisible() && !dynamic_cast<BaseFeedback*>(w) && !IsOverlayLayer(w))
                top = eng::ShortTypeName(typeid(*w));
    j["window"] = top;
    Json popups = Json::array();
    if (auto* system = Tovan::FindRegistered<PopUpSystem>())
        for (IPopUp* p : system->popUps())
            if (p && p->IsVisible()) popups.push_back(eng::ShortTypeName(typeid(*p)));
    j["popups"] = popups;
    // The praise over a filled row, column or box, while it floats on screen.
    int emoji = 0;
    for (CustomFeedback* f : engine_.FindObjectsOfType<CustomFeedback>())
        if (f->emojiType != SpriteType::CantFit) ++emoji;
    j["emoji"] = emoji;

    std::vector<BaseBoxGrid*> boxes;
    for (BaseBoxGrid* g : engine_.FindObjectsOfType<BaseBoxGrid>())
        if (g->BoxController()) boxes.push_back(g);
    // Sorted by id, so the list does not depend on the order in which the engine finds the objects
    // and two states can be compared line by line.
    std::sort(boxes.begin(), boxes.end(), [](auto* a, auto* b) { return a->BoxID() < b->BoxID(); });
    Json boxList = Json::array();
    for (BaseBoxGrid* g : boxes) {
        Json b;
        b["id"] = g->BoxID();
        b["rows"] = g->_sizeY;
        b["cols"] = g->_sizeX;
        b["floors"] = g->_sizeZ;
        b["cells"] = g->GridCount();
        b["filled"] = g->FilledGridCount();
        b["open"] = g->isBoxOpen;
        // An entry that is open but not ready is a box still in transition.
        b["ready"] = g->isBoxOpen && !g->isBoxInTransition;
        b["lock"] = LockName(g->BoxController());
        AddBoxKindState(b, *g);
        // One text a floor, bottom first: rows split by '/', '#' a filled cell.
        Json map = Json::array();
        // A floor of 2 rows and 3 columns with only its first cell filled reads "#../...".
        const CellGrid& cells = g->grids();
        for (int f = 0; f < cells.floors(); ++f) {
            std::string floor;
            for (int r = 0; r < cells.rows(); ++r) {
                if (r > 0) floor += '/';
                for (int c = 0; c < cells.columns(); ++c)
                    floor += cells.IsFilled(r, c, f) ? '#' : '.';
            }
            map.push_back(floor);
        }
        b["map"] = map;
        boxList.push_back(b);
    }
    j["boxes"] = boxList;

    std::vector<BasketController*> baskets = StripBaskets(engine_);
    // In id order for the same reason as the boxes, and not in the order of the strip.
    std::sort(baskets.begin(), baskets.end(),
              [](auto* a, auto* b) { return a->GetObjectID() < b->GetObjectID(); });
    Json basketList = Json::array();
    for (BasketController* k : baskets) {
        Json b;
        b["id"] = k->GetObjectID();
        const ObjectTypeTemplate* record = k->GetBasketObject();
        b["object"] = record ? record->name : std::string();
        // A basket without a record still gets an entry, with an empty name and the default size,
        // so the number of baskets stays right.
        const ObjectData size = record ? record->objectData : ObjectData{};
        b["size"] = Json::array({size.Width, size.Length, size.Height});
        b["remaining"] = k->RemainingObjectCount();
        b["picked"] = k->isOn;
        b["label"] = k->IsLabelOpen();
        b["key"] = k->isKeyBasket;
        AddBasketKindState(b, *k);
        basketList.push_back(b);
    }
    j["baskets"] = basketList;
    j["hints"] = HintsState(engine_);
    AddSkinState(j, engine_);
    j["missingSprites"] = MissingSpritesState();
    AddShowcaseState(j, engine_);
    AddCapsuleState(j, engine_);
    AddToolState(j);
    AddRoomsState(j, engine_);
    AddSeasonalState(j, engine_);
    AddChestState(j, engine_);
    AddHudTutorialState(j, engine_);
    // Printed without indentation, so one state is one line and a reader can take the output line
    // by line.
    return j.dump();
}

} // namespace game
