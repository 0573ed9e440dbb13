#pragma once
// Dear ImGui on the window, drawing the debug panel's options.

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

} // namespace eng::imgui_host
