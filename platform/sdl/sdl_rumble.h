#pragma once
// Haptics in the real window: presets count as supported, so they are recorded as on a
// phone, and each is played as a rumble on the first controller (or haptic device) that
// offers one. Without such a device they are only recorded.

namespace eng {

// Opens the rumble device and installs the haptics rumble hook; true when a device rumbles.
bool OpenRumble();
// Removes the hook, closes the device and puts the haptics support back as it was.
void CloseRumble();

} // namespace eng
