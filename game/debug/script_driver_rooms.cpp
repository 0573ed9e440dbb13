/*
 * Reads settings, room and basket tiles from the live game for the state line, and sets the
 * network reachability that the game sees. AddRoomsState looks its sources up anew on each call
 * and writes a default or null where one is absent. The exceptions are `toggles` and `dog`, whose
 * keys appear only with a visible settings pop-up or a dog in the scene.
 */
#include "game/debug/script_driver_rooms.h"

#include <cstdio>

#include "game/boxes/ui_basket.h"
#include "game/config/remote_configuration_system.h"
#include "game/framework/music_system.h"
#include "game/framework/popup_system.h"
#include "game/framework/sound_system.h"
#include "game/framework/tovan.h"
#include "game/framework/vibration_system.h"
#include "game/levels/room_environment.h"
#include "game/ui/settings_popup.h"
#include "platform/core/engine.h"
#include "platform/net/device.h"
#include "platform/render/light.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// Clamps each channel to 0..1 and rounds to the nearest byte: 0.5 becomes 128, written 80. Alpha
// is left out.
std::string Hex(const eng::Color& c) {
    auto byte = [](float v) { return static_cast<int>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5f); };
    // Room for the hash, six digits and the terminator; the clamp is what keeps each channel to
    // two digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return text;
}

// A toggle that is not there gives null, which keeps it apart from one that is switched off.
Json Toggles(const SettingsPopUp& popUp) {
    auto on = [](const eng::Handle<eng::ui::Toggle>& t) { return t ? Json(t->isOn()) : Json(nullptr); };
    return Json{{"sound", on(popUp.soundToggle)},
                {"music", on(popUp.musicToggle)},
                {"vibration", on(popUp.vibrationToggle)}};
}

} // namespace

// An empty result stands both for tiles not being in use and for no tile carrying this id; the
// caller cannot tell the two apart.
DriveTile DriveTileOf(eng::Engine& engine, int basketId) {
    const UIBasketController* ui = engine.FindObjectOfType<UIBasketController>();
    if (!ui || !ui->useUIBaskets() || ui->isBonusLevel() || !ui->gridController()) return {};
    for (const auto& h : ui->gridController()->tiles)
        if (const Tile* t = h.get(); t && t->objectID == basketId)
            return {t->gameObject()->name(), t->isSelected};
    return {};
}

// The words must match exactly; any other leaves the reachability as it was.
bool SetDriveNetwork(const std::string& word) {
    if (word == "off")
        eng::Device::SetInternetReachability(eng::NetworkReachability::NotReachable);
    else if (word == "on")
        eng::Device::SetInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    else
        return false;
    return true;
}

void AddRoomsState(Json& j, eng::Engine& engine) {
    Json settings = Json::object();
    const auto* sound = Tovan::FindRegistered<SoundSystem>();
    const auto* music = Tovan::FindRegistered<MusicSystem>();
    const auto* vibration = Tovan::FindRegistered<VibrationSystem>();
    // A system that is not registered is reported as switched on, here and in the two lines below.
    settings["sound"] = sound ? sound->IsSoundEnabled() : true;
    settings["music"] = music ? music->IsMusicEnabled() : true;
    settings["vibration"] = vibration ? vibration->IsVibrationEnabled() : true;
    if (auto* popUps = Tovan::FindRegistered<PopUpSystem>())
        if (const SettingsPopUp* open = popUps->Get<SettingsPopUp>(); open && open->IsVisible())
            settings["toggles"] = Toggles(*open);
    j["settings"] = settings;

    Json room = Json::object();
    const LevelArtController* art = nullptr;
    // If several art controllers are active, the last one found is reported.
    for (const LevelArtController* a : engine.FindObjectsOfType<LevelArtController>())
        if (a->gameObject()->activeInHierarchy()) art = a;
    room["backdrop"] = art && art->backdrop() ? Json(art->backdrop()->name()) : Json(nullptr);
    room["wall"] = art ? Json(art->wallName()) : Json(nullptr);
    const LightController* light = engine.FindObjectOfType<LightController>();
    room["light"] = light && light->mainLight ? Json(Hex(light->mainLight->color())) : Json(nullptr);
    const PetroomDog* dog = engine.FindObjectOfType<PetroomDog>();
    // A dog that has had no trigger yet is reported as "Sleep".
    if (dog) room["dog"] = dog->lastTrigger().empty() ? std::string("Sleep") : dog->lastTrigger();
    j["room"] = room;

    const auto* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
    const UIBasketController* ui = engine.FindObjectOfType<UIBasketController>();
    // True only when the remote switch is on and the basket canvas is really up; the switch alone
    // is not enough.
    j["basketUI"] = remote && remote->UIImage && ui && ui->canvasActive();
    j["timeScale"] = engine.time().timeScale;
}

} // namespace game
