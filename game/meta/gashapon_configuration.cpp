/*
 * Reads the capsule machine's settings from a JSON text asset and returns them by value.
 */
#include "game/meta/gashapon_configuration.h"

#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/json/json.h"

namespace game {

GashaponConfiguration GashaponConfiguration::Load(const std::string& address) {
    GashaponConfiguration c;
    auto asset = eng::Assets::Load<eng::TextAsset>(address);
    if (const eng::TextAsset* text = asset.asset()) {
        // Read into a second object, so that a read failing halfway cannot leave c with a mix of
        // defaults and loaded values.
        GashaponConfiguration read;
        eng::JsonReadResult r = eng::JsonRead(text->text, read);
        if (r.ok())
            c = read;
        else
            eng::Log::ErrorF("The capsule machine settings in '{0}' could not be read: {1}", address,
                             r.error);
    } else {
        eng::Log::Warning("No capsule machine settings at '" + address + "'; the built-in keys are used");
    }
    // text belongs to the asset, so the release waits until its last use.
    asset.Release();
    return c;
}

} // namespace game
