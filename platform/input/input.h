#pragma once
// Pointer, touch, mouse and key input.
//
// The back end (window or test) queues raw events at any time; they are
// applied at the start of the next frame by an EarlyUpdate hook of order
// Input::kHookOrder (0), before anything that reads input that frame.
//
// Frame rule: each pointer and each key changes its pressed state at most
// once per frame. Events are applied in queue order; moves of a pointer are
// merged into its position and delta, and the first down, up or cancel of a
// pointer (or the first press or release of a key) is the last of its events
// applied that frame: whatever follows it waits for the next frame. A down and
// an up queued in one frame thus give Began in one frame and Ended in the next.
//
// Every pointer is a touch (fingerId = pointer id). Pointer 0 is also the
// mouse: mouse button 0 follows its pressed state, mousePosition follows its
// position, and moves of pointer 0 while up only move the mouse (hover).
// Ended and Canceled touches are listed for one frame and then dropped.

#include <vector>

#include "platform/core/math.h"

namespace eng {

class Engine;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;      // pixels, origin bottom-left
    Vec2 deltaPosition; // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

enum class PointerEventType { Down, Move, Up, Cancel };

struct PointerEvent {
    PointerEventType type = PointerEventType::Down;
    int pointerId = 0;
    Vec2 position; // pixels, origin bottom-left
};

enum class Key {
    None,
    Escape, // the phone's back button
    Return,
    Space,
    Backspace,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    // clang-format on
    Count
};

class Input {
public:
    static constexpr int kHookOrder = 0;

    // ---- feeding (back end, tests) ----
    static void Queue(const PointerEvent& e);
    static void QueueKey(Key key, bool down);
    // Forgets all pointers, keys and queued events.
    static void Reset();

    // ---- touches ----
    static int touchCount();
    // Out of range gives a default Touch and logs an error.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // ---- mouse (pointer 0); buttons other than 0 never press ----
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition();

    // ---- keys ----
    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);
    static bool anyKeyDown();

    // The pointer events applied this frame, in order (for the UI event system).
    static const std::vector<PointerEvent>& frameEvents();
};

} // namespace eng
