/*
 * Draws the debug panel's options as ImGui widgets over the current GL frame and passes edits back
 * to DebugPanel. Init must succeed first; until then the other calls do nothing or report false.
 * Events go in through ProcessEvent, and each DrawPanel call then runs a whole ImGui frame,
 * reading values from the options' getters and writing changes by option id. It also records where
 * each widget landed, for LastDrawnOptions.
 */
#include "platform/sdl/imgui_host.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <string>

#include "platform/core/debug_panel.h"

namespace eng::imgui_host {

namespace {
bool g_ready = false;
std::vector<DrawnOption> g_drawn;

void Remember(int id) {
    // ImGui reports the rectangle of the last submitted item, so this has to run right after
    // DrawOption, before another widget is added.
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    g_drawn.push_back({id, a.x, a.y, b.x, b.y});
}

// One option's widget; a number is taken when the tester presses Enter, so a half-typed
// value never reaches the game.
void DrawOption(const DebugPanel::Option& o) {
    // Read-only options become plain text, except buttons, which have no value to show and stay
    // pressable.
    if (o.readOnly() && o.kind != DebugPanel::Kind::Button) {
        ImGui::Text("%s: %s", o.name.c_str(), o.ValueText().c_str());
        return;
    }
    constexpr ImGuiInputTextFlags kOnEnter = ImGuiInputTextFlags_EnterReturnsTrue;
    switch (o.kind) {
    case DebugPanel::Kind::Button:
        if (ImGui::Button(o.name.c_str())) DebugPanel::Press(o.id);
        break;
    case DebugPanel::Kind::Toggle: {
        bool v = o.getBool ? o.getBool() : false;
        if (ImGui::Checkbox(o.name.c_str(), &v)) DebugPanel::SetToggle(o.id, v);
        break;
    }
    case DebugPanel::Kind::Number: {
        float v = o.getNumber ? o.getNumber() : 0.0f;
        // Unlike the two typed inputs below, the slider reports every change, so the game receives
        // values while it is being dragged.
        if (ImGui::SliderFloat(o.name.c_str(), &v, o.min, o.max)) DebugPanel::SetNumber(o.id, v);
        break;
    }
    case DebugPanel::Kind::Int: {
        int v = o.getInt ? o.getInt() : 0;
        if (ImGui::InputInt(o.name.c_str(), &v, 1, 10, kOnEnter)) DebugPanel::SetInt(o.id, v);
        break;
    }
    case DebugPanel::Kind::Double: {
        double v = o.getDouble ? o.getDouble() : 0.0;
        if (ImGui::InputDouble(o.name.c_str(), &v, 0.0, 0.0, "%.2f", kOnEnter))
            DebugPanel::SetDouble(o.id, v);
        break;
    }
    }
}
} // namespace

bool Init(SDL_Window* window, void* glContext) {
    if (g_ready) return true;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    io.FontGlobalScale = 1.5f; // readable on a phone-sized window
    ImGui::StyleColorsDark();
    // This multiplies the style's sizes in place, so repeating it on one context would compound:
    // 1.5 twice gives 2.25.
    ImGui::GetStyle().ScaleAllSizes(1.5f);
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) || !ImGui_ImplOpenGL3_Init("#version 300 es")) {
        ImGui::DestroyContext();
        return false;
    }
    g_ready = true;
    return true;
}

void Shutdown() {
    if (!g_ready) return;
    // The backends go before the context because their shutdown still uses it.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    g_ready = false;
    g_drawn.clear();
}

bool ProcessEvent(const SDL_Event& e) {
    if (!g_ready) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    bool pointer = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                   e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEWHEEL;
    bool keys = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
    // ImGui sees every event; true only means that it claims this pointer or key event. Other
    // types, such as window events, return false.
    return (pointer && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

const std::vector<DrawnOption>& LastDrawnOptions() {
    return g_drawn;
}

bool WantsPointer() {
    return g_ready && ImGui::GetIO().WantCaptureMouse;
}

void DrawPanel() {
    if (!g_ready) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + 10, vp->WorkPos.y + 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(vp->WorkSize.x - 20, vp->WorkSize.y * 0.6f), ImGuiCond_FirstUseEver);
    bool open = true;
    // Rebuilt on each draw, so a collapsed window or closed category leaves no stale rectangles.
    g_drawn.clear();
    if (ImGui::Begin("Debug", &open)) {
        if (DebugPanel::options().empty()) ImGui::TextUnformatted("No options registered");
        for (const std::string& cat : DebugPanel::categories()) {
            if (!ImGui::CollapsingHeader(cat.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
            // Copies: an option's callback may add or remove options.
            for (const auto& o : DebugPanel::InCategory(cat)) {
                // The id scope keeps options with the same name apart.
                ImGui::PushID(o.id);
                DrawOption(o);
                Remember(o.id);
                ImGui::PopID();
            }
        }
    }
    // ImGui requires End even when Begin returned false.
    ImGui::End();
    if (!open) DebugPanel::SetOpen(false);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace eng::imgui_host
