#pragma once
// Scripted play for tests and for people checking levels: a script of one command a line
// ("#" starts a comment) plays the running game through the same pointer events a finger
// would give, queued in eng::Input for the frames to come. Commands:
//
//     level N              jump to level number N (as the debug panel does), run until loaded
//     frames N             run N frames
//     wait SECONDS         run frames until that much unscaled time has passed
//     pick I               tap basket id I where the camera shows it (its tile with "basket_ui" on)
//     open B               tap box id B, run until it is ready or refused
//     touch R C            down and up on row R, column C of the open box, at its lowest free floor
//     drag R1 C1 R2 C2     down on the first cell, across the cells between, up on the second
//     close                tap the box-return button
//     undo                 tap the undo toggle
//     button NAME          tap the interface element (or scene object) of that name
//     tap X Y              tap the screen pixel (origin bottom-left)
//     key NAME             press and release a key (A to Z, 0 to 9, Escape, Return, Space, ...)
//     debug CATEGORY NAME [VALUE]
//                          what the debug panel does with that option: press a button, or
//                          enter the value (true or false, a number); quote names with spaces
//     state                print one JSON line of the game's state, once the saves asked
//                          for so far are on disk (so it is what a restart finds)
//     reach                check every box of the level the way a finger meets it (below)
//     slide WHERE DX DY S  press on WHERE (an object's name or a pixel X,Y), move by DX, DY
//                          pixels over S seconds, lift
//     network off|on       make the network unreachable, or reachable again
//     showcase FIRST COUNT object types FIRST .. FIRST + COUNT - 1 on a board of their own
//                          over the game (0 0 takes it down; script_driver_looks.h)
//
// `reach`: while the room's door is closed, a tap on any box must meet the door; the door
// is then opened. Each box in turn: closed, its tap point must show in the game view, clear
// of the interface, and meet the box first; a tap must open it (or its lock answers). Open
// and ready, every cell of its lowest free floor must be reachable the same way (meeting
// that cell of that box first), and every basket of the strip too, slid into view as
// `pick` does. The box is closed again. Each fault is one failed command naming the
// level, the box and the cell or basket.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace eng {
class Engine;
class Camera;
} // namespace eng

namespace game {

enum class DriveOp {
    Level,
    Frames,
    Wait,
    Pick,
    Open,
    Touch,
    Drag,
    Close,
    Undo,
    Button,
    Tap,
    State,
    Key,
    Debug,
    Reach,
    Divider,
    Wipe,
    Slot,
    Hold,
    Slide,
    Network,
    Swipe,
    Showcase
};

struct DriveCommand {
    DriveOp op = DriveOp::State;
    int line = 0;                   // 1-based line of the script
    std::vector<int> ints;          // level, frames, pick, open, touch and drag arguments
    std::vector<float> reals;       // wait, tap and slide arguments
    std::string name;               // button, key; where a slide starts
    std::vector<std::string> words; // debug: category, option name and, when given, the value
};

struct DriveScript {
    std::vector<DriveCommand> commands;
    int errorLine = 0; // 0: the script is well formed
    std::string error;
    bool ok() const { return errorLine == 0; }
};

// Reads a whole script; stops at the first malformed line.
DriveScript ParseDriveScript(std::string_view text);

class ScriptDriver {
public:
    // Names the in-level buttons carry, tapped by `close` and `undo`.
    static constexpr const char* kCloseButtonName = "BoxReturnButton";
    static constexpr const char* kUndoButtonName = "UndoButton";
    // Upper bounds of the waits for a load, a box and the game's first level.
    static constexpr int kLoadFrameLimit = 900;
    static constexpr int kBoxFrameLimit = 240;
    // Buttons slide in: a tap waits this long for its target to come into view.
    static constexpr int kButtonFrameLimit = 90;
    // Frames run after a load so the level's delayed set-up (pre-fill, the strip) is done.
    static constexpr int kSettleFrames = 30;
    // `pick` slides the strip (at most this often) until the basket is this share of the
    // screen's width away from both edges, clear of the HUD's corner buttons.
    static constexpr int kStripSlides = 6;
    static constexpr float kStripMargin = 0.2f;
    // `wipe` strokes the floor for at most this many frames.
    static constexpr int kWipeFrameLimit = 900;

    // `step` runs one frame and is false once the app quits; `out` takes the state lines
    // and `err` the commands that could not be carried out (with their line numbers).
    ScriptDriver(eng::Engine& engine, std::function<bool()> step, std::ostream& out, std::ostream& err);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    // Runs frames until the session's first level has loaded. False when it never did.
    bool WaitForFirstLevel();
    // Runs the commands in order; false when the app quit before the end.
    bool Run(const std::vector<DriveCommand>& commands);
    // One command; false when it could not be carried out (said on `err`).
    bool Execute(const DriveCommand& command);

    // The state line's object, without a line break.
    std::string StateJson() const;

    // ---- screen points of the things a script touches (none when absent or off screen) ----
    std::optional<eng::Vec2> BasketPoint(int basketId) const;
    std::optional<eng::Vec2> BoxPoint(int boxId) const;
    std::optional<eng::Vec2> CellPoint(int row, int column) const;
    std::optional<eng::Vec2> NamedPoint(std::string_view name) const;
    // How far (screen pixels, x) a basket stands from the middle when it is too near an
    // edge to tap, with its y; none when it can be tapped where it is or is absent.
    std::optional<eng::Vec2> StripOffset(int basketId) const;

    // Commands that could not be carried out so far.
    int failures() const { return failures_; }

private:
    struct Listener;

    bool Frames(int n);
    bool Tap(eng::Vec2 p);
    // One finger down on the first point, moved to each next one a frame apart, up on the
    // last, then `settleFrames`. `pressed`, when set, runs after the press; false ends there.
    bool Stroke(const std::vector<eng::Vec2>& points, int settleFrames,
                const std::function<bool()>& pressed = nullptr);
    // `from` and `steps` evenly spaced points after it, the last one `to`.
    static std::vector<eng::Vec2> Line(eng::Vec2 from, eng::Vec2 to, int steps);
    // One finger drag along the strip's row, moving it by about -offset.x.
    bool SlideStrip(eng::Vec2 offset);
    bool Fail(const DriveCommand& c, const std::string& why);
    bool PressKey(const DriveCommand& c);
    bool UseDebugOption(const DriveCommand& c);
    std::optional<eng::Vec2> WaitForNamed(std::string_view name);
    bool WaitLevelLoaded(int limit);
    // The `slide` command and where it starts (script_driver_baskets.cpp).
    bool Slide(const DriveCommand& c);
    std::optional<eng::Vec2> SlideStart(const std::string& where) const;
    bool SlideFrom(eng::Vec2 from, eng::Vec2 by, float seconds);
    // The `reach` command (script_driver_reach.cpp).
    bool Reach(const DriveCommand& c);
    // Opens or slides aside a room door that meets the box's tap; `openedBox` when a lid opened it.
    bool MakeWayToBox(const DriveCommand& c, int boxId, const std::string& box, bool& openedBox);
    // The box kinds' commands (script_driver_kinds.cpp): `divider`, `wipe`, `slot`, `hold`.
    bool DragDivider(const DriveCommand& c);
    bool WipeFloor(const DriveCommand& c);
    bool TapSlot(const DriveCommand& c);
    bool TapHold(const DriveCommand& c);
    // `swipe` (script_driver_skins.cpp).
    bool Swipe(const DriveCommand& c);
    // Taps a box; true once it is ready, false when it refused or never opened (`refused` says which).
    bool OpenAndWait(eng::Vec2 p, bool& refused);
    // Taps the box-return button at `p`; true once the open box has closed.
    bool CloseAndWait(eng::Vec2 p);
    eng::Camera* MainCamera() const;

    eng::Engine& engine_;
    std::function<bool()> step_;
    std::ostream& out_;
    std::ostream& err_;
    Listener* listener_ = nullptr;
    int failures_ = 0;
    bool quit_ = false;
};

// A script is a few thousand lines at most; this keeps a device or a huge file from
// filling memory.
inline constexpr size_t kMaxScriptBytes = size_t(8) << 20;

// Reads the script at `path` ("-" for standard input) into `text`: a regular file (or the
// input) of at most kMaxScriptBytes. False with a reason.
bool ReadDriveFile(const std::string& path, std::string& text, std::string* error);

} // namespace game
