/*
 * Builds the state line's fields for the capsule machine, trophies, trophy room, bonus offer and
 * weight challenge. AddCapsuleState finds the machine once and passes it to both CapsuleState and
 * TrophyState, while the other helpers look up their own objects from the engine. All six keys are
 * written on each call: a missing object shows as null, an empty object or a false flag, so a
 * reader need not test whether a key exists.
 */
#include "game/debug/script_driver_capsule.h"

#include <map>
#include <string>

#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/meta/bonus_level_window.h"
#include "game/meta/gashapon_controller.h"
#include "game/meta/trophy_gift.h"
#include "game/meta/trophy_room.h"
#include "game/meta/weight_challenge.h"
#include "platform/core/engine.h"

namespace game {

namespace {

nlohmann::ordered_json CapsuleState(GashaponController* machine) {
    if (!machine) return nullptr;
    nlohmann::ordered_json c;
    c["open"] = machine->isOpen();
    c["tokens"] = machine->Tokens();
    c["cost"] = machine->SpinCost();
    const GashaponReward* reward = machine->LastReward();
    // Both arms are wrapped in the JSON type because the conditional operator needs a common type
    // for a key and a null.
    c["reward"] = reward ? nlohmann::ordered_json(reward->RewardKey()) : nlohmann::ordered_json(nullptr);
    c["rewardedSpins"] = machine->RewardedSpinCounter();
    return c;
}

// Placed and total trophies per collection, from the won marks.
nlohmann::ordered_json TrophyState(GashaponController* machine) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (!machine) return out;
    // A std::map sorts by name, so collections come out alphabetically whatever the order of the
    // reward groups; the ordered JSON object then keeps that order.
    std::map<std::string, std::pair<int, int>> counts;
    for (const GashaponRewardGroup& g : machine->m_AllGashaponRewards)
        for (const auto& r : g.rewardsList) {
            const GashaponReward* reward = r.get();
            if (!reward || reward->Kind() != GashaponRewardKind::Trophy) continue;
            // The first access creates the pair as 0 and 0, so a collection with no trophy won is
            // still listed. Three trophies with one unlocked give placed 1 and total 3.
            auto& [placed, total] = counts[std::string(SetupTypeName(reward->GetSetupType()))];
            ++total;
            if (!reward->IsRewardLocked()) ++placed;
        }
    for (const auto& [name, n] : counts)
        out[name] = {{"placed", n.first}, {"total", n.second}};
    return out;
}

// The room in view, its collection, whether it takes swipes, and where the gift stands.
nlohmann::ordered_json TrophyRoomState(eng::Engine& engine) {
    auto* room = engine.FindObjectOfType<LockerRoomController>();
    auto* locker = engine.FindObjectOfType<LockerController>(true);
    auto* gift = engine.FindObjectOfType<GashaponTrophyGiftSystem>();
    // The room and the locker are both required, but the gift is optional and falls back to "none"
    // and an empty bar text below.
    if (!room || !locker) return nullptr;
    // Indexed directly by the gift's stage value, so the names must stay in the order of that
    // enum, and a new stage needs its name added at the matching position.
    static constexpr const char* kStages[] = {"none", "box", "opening", "rewards"};
    nlohmann::ordered_json r;
    r["shown"] = room->inRoom();
    r["collection"] = locker->CurrentConcept();
    r["swipes"] = locker->swipesOn();
    r["gift"] = gift ? kStages[int(gift->stage())] : "none";
    r["bar"] = gift ? gift->shownCount() : std::string();
    return r;
}

nlohmann::ordered_json ChallengeState(eng::Engine& engine) {
    auto* scale = engine.FindObjectOfType<WeightChallengeEnvironmentController>();
    auto* screens = engine.FindObjectOfType<WeightChallengeUIController>();
    // Finding the scale is not enough: its environment object must also be switched on, otherwise
    // the whole field is null.
    if (!scale || !scale->m_WeightChallengeEnvironment || !scale->m_WeightChallengeEnvironment->activeSelf())
        return nullptr;
    nlohmann::ordered_json c;
    c["weight"] = ChallengeReading(scale->GetCurrentWeightAmount());
    c["target"] = ChallengeReading(scale->RequiredWeight());
    // The screens are optional. Without them the weights are still reported, with a timer of 0 and
    // an empty result.
    c["timer"] = screens ? screens->timer() : 0.0f;
    c["result"] = screens ? screens->result() : std::string();
    return c;
}

nlohmann::ordered_json CardState(eng::Engine& engine) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    auto* list = engine.FindObjectOfType<WeightChallengeContentController>(true);
    if (!list) return out;
    for (const auto& card : list->Cards()) {
        if (!card) continue;
        const int id = card->Data().levelID;
        // Keyed by level id as text, since JSON object keys are strings; two cards with the same
        // id would leave only the later one.
        out[std::to_string(id)] = {{"state", card->m_WeightChallengeConfiguration.State(id)},
                                   {"locked", card->View().locked}};
    }
    return out;
}

} // namespace

void AddCapsuleState(nlohmann::ordered_json& state, eng::Engine& engine) {
    GashaponController* machine = engine.FindObjectOfType<GashaponController>(true);
    // Only this field needs the machine to be active. TrophyState below gets the unfiltered
    // pointer, so trophies are still counted while the machine is hidden and `capsule` is null.
    state["capsule"] =
        CapsuleState(machine && machine->gameObject()->activeInHierarchy() ? machine : nullptr);
    state["trophies"] = TrophyState(machine);
    state["trophyRoom"] = TrophyRoomState(engine);
    WindowSystem* windows = Tovan::FindRegistered<WindowSystem>();
    BonusLevelWindow* offer = windows ? windows->Get<BonusLevelWindow>() : nullptr;
    state["bonusOffer"] = {{"shown", offer && offer->IsVisible()}};
    state["challenge"] = ChallengeState(engine);
    state["challengeCards"] = CardState(engine);
}

} // namespace game
