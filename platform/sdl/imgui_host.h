#pragma once
// Dear ImGui on the window, drawing the debug panel's options. Each drawn option's
// rectangle is kept until the next frame, so a test can click one.

#include <vector>

struct SDL_Window;
union SDL_Event;

namespace eng::imgui_host {

bool Init(SDL_Window* window, void* glContext);
void Shutdown();
// True when the panel took the event (pointer over it, or typing into it).
bool ProcessEvent(const SDL_Event& e);
// Draws the panel of registered options on top of the frame.
void DrawPanel();
// Whether the pointer is over the panel, so game input should not see it.
bool WantsPointer();

// Where the last frame drew an option: window points, origin top-left.
struct DrawnOption {
    int id = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
const std::vector<DrawnOption>& LastDrawnOptions();

} // namespace eng::imgui_host
