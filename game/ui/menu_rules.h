/*
 * Maps a room's setup type to a fixed line of text, with a general line for a type that has no
 * case of its own.
 */
#pragma once
// The main menu's line under the title: the job of the room the next level is set in.

#include <string_view>

#include "game/levels/level_data.h"

namespace game {

// The returned views point at string literals, so they stay valid for the whole run and callers
// may keep them.
constexpr std::string_view RoomJobLine(SetupType setup) {
    switch (setup) {
    case SetupType::Fridge:
        return "Fill every fridge box";
    case SetupType::MakeUp:
        return "Tidy the make-up table";
    case SetupType::Bathroom:
        return "Stock the bathroom cabinet";
    case SetupType::Closet:
        return "Hang and fold the closet full";
    case SetupType::MoneyBonus:
        return "Pack the bonus fridge for coins";
    case SetupType::HalloweenFridge:
        return "Fill the spooky fridge";
    case SetupType::ToolBox:
        return "Sort the tool box";
    case SetupType::Laundry:
        return "Stack the laundry shelves";
    case SetupType::Petroom:
        return "Stock the pet corner";
    case SetupType::Pantry:
        return "Fill the pantry shelves";
    case SetupType::Toyroom:
        return "Put the toys away";
    case SetupType::New_Bathroom:
        return "Stock the new bathroom";
    case SetupType::Summer_House:
        return "Pack the summer house";
    case SetupType::New_MakeUp:
        return "Tidy the new vanity";
    }
    // Reached by a value without a case. The switch has no default label, which lets compilers
    // warn about an enumerator left out.
    return "Fill every box";
}

} // namespace game
