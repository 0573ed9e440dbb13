// Keeps the game library non-empty while subsystems are added.
namespace game {
const char* GameVersion() { return "0.1.0"; }
}  // namespace game
