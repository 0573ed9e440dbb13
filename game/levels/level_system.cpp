/*
 * Chooses the level to play, keeps the player's level numbers and hands the chosen level to a
 * level controller. Level assets are read on first use and resolved into main, seasonal and bonus
 * lists whose slot 0 is empty, so that a level number is also a list index. Loading goes from the
 * choice of a level to the choice of its controller and then to that controller's load, because
 * the later steps read currentLevel and the controller refs. A won game moves the numbers without
 * loading anything, while entering or leaving the Halloween season chooses and loads again. Main
 * and bonus numbers are saved fields; the Halloween number and a copy of the highest level number
 * live in the preferences.
 */
#include "game/levels/level_system.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "game/config/config_vars.h"
#include "game/framework/framework_state.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_state_system.h"
#include "game/framework/game_wide.h"
#include "game/framework/level_progress_seam.h"
#include "game/framework/scene_system.h"
#include "game/levels/level_events.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_number_rules.h"
#include "game/levels/room_table.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/prefs/preferences.h"

namespace game {

namespace {

// The whole piece must be a whole number: no blanks, no sign but '-'.
bool ParseWholeNumber(std::string_view piece, int& out) {
    // from_chars stops at the first character it cannot use, so "12a" leaves ptr short of end and
    // is refused. A number too large for int is refused through ec.
    const char* end = piece.data() + piece.size();
    auto [ptr, ec] = std::from_chars(piece.data(), end, out);
    return ec == std::errc() && ptr == end && !piece.empty();
}

// Splits at commas and stops at the first bad piece, which badPiece then shows as a view into
// text. "3,7" gives 3 and 7, while "3,,7", "3,7," and an empty text all fail on an empty piece.
// After a failure ids still holds the numbers read before the bad piece.
bool ParseIds(std::string_view text, std::vector<int>& ids, std::string_view& badPiece) {
    ids.clear();
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        std::string_view piece =
            text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        int id = 0;
        if (!ParseWholeNumber(piece, id)) {
            badPiece = piece;
            return false;
        }
        ids.push_back(id);
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
    }
}

// Every number the level choice may move, so a failed choice can put them back.
struct NumberSnapshot {
    // The preference copy of the highest level is kept apart from the field, since the two are
    // stored in different places and may differ.
    int current, highest, bonusCurrent, bonusHighest, halloween, preference;
    std::shared_ptr<ILevel> level;
};

} // namespace

// ---------------------------------------------------------------- setup switches

bool NewRewardedOfferLevelConstants::Get(std::string_view key) {
    // Without a save system a switch reads as on, the same default that is passed for the stored
    // value.
    SaveSystem* store = Tovan::GetSystem<SaveSystem>();
    return store ? store->Get<bool>(key, true) : true;
}

// Without a save system the value is dropped.
void NewRewardedOfferLevelConstants::Set(std::string_view key, bool value) {
    if (SaveSystem* store = Tovan::GetSystem<SaveSystem>()) store->Set<bool>(key, value);
}

// ---------------------------------------------------------------- event-only controller

void LevelSystem::EventOnlyController::LoadLevel(std::shared_ptr<ILevel> level, ILevelController* previous) {
    // The first load through this controller in a session gets no loading transition type; later
    // ones get InOnly. The flag is cleared here, so the type has to be picked first.
    LoadingType type = sessionFirstOpen_ ? LoadingType::None : LoadingType::InOnly;
    sessionFirstOpen_ = false;
    // The unload event goes out before the new level's load event, so listeners can let go of the
    // old level first. With no previous controller there is nothing to unload and no event is
    // sent.
    if (previous) system_.LevelUnLoaded();
    system_.LevelLoaded(std::move(level), type);
    EventManager::Send(OnLevelLoaded::Create());
}

// This controller has nothing to fetch or release, so both routines finish at once; co_return is
// what makes their bodies coroutines.
eng::Routine LevelSystem::EventOnlyController::LoadLevelAssetsAndConfiguration() {
    co_return;
}
eng::Routine LevelSystem::EventOnlyController::UnLoadLevelAssetsAndConfiguration() {
    co_return;
}

// ---------------------------------------------------------------- life

LevelSystem::LevelSystem()
    : shopExcludedConcepts{SetupType::ToolBox,      SetupType::Laundry,   SetupType::Petroom,
                           SetupType::Pantry,       SetupType::Toyroom,   SetupType::New_Bathroom,
                           SetupType::Summer_House, SetupType::New_MakeUp},
      eventOnlyController_(std::make_unique<EventOnlyController>(*this)) {}

// The highest level number is reset in both its places, the field and the preference, so that they
// agree from the start.
void LevelSystem::SetDefaults() {
    currentLevelNumber = 1;
    highestLevelNumber = 1;
    WriteHighestLevelPreference(1);
    makeUpLevelPlayed = 0;
    bathroomLevelsPlayed = 0;
    bonusCurrentLevelNumber = 1;
    bonusHighestLevelNumber = 1;
    moneyBonusCurrentLevelNumber = 1;
    moneyBonusHighestLevelNumber = 1;
    latestBonusShownHighestLevelNumber = 1;
}

// The Halloween level number is not among these fields: it is read from and written to the
// preferences directly.
void LevelSystem::SavedFields(SavedFieldVisitor& v) {
    v(SaveKeys::Level::CurrentLevelNumber, currentLevelNumber);
    v(SaveKeys::Level::HighestLevelNumber, highestLevelNumber);
    v(SaveKeys::Level::BonusCurrentLevelNumber, bonusCurrentLevelNumber);
    v(SaveKeys::Level::BonusHighestLevelNumber, bonusHighestLevelNumber);
    v(SaveKeys::Level::MoneyBonusCurrentLevelNumber, moneyBonusCurrentLevelNumber);
    v(SaveKeys::Level::MoneyBonusHighestLevelNumber, moneyBonusHighestLevelNumber);
    v(SaveKeys::Level::MakeUpLevelsPlayed, makeUpLevelPlayed);
    v(SaveKeys::Level::BathroomLevelsPlayed, bathroomLevelsPlayed);
    v(SaveKeys::Level::LatestBonusShownHighestLevelNumber, latestBonusShownHighestLevelNumber);
    v(SaveKeys::Level::LevelNumbersReset, resetLevelNumbers);
}

// Brings saved numbers back into range before they are used as list indices. Level numbers start
// at 1 because slot 0 of the lists is empty, while the two played counters may be 0. A saved
// current level of -4 becomes 1 with a warning; a number already in range is left as it is without
// a log line.
void LevelSystem::PostLoad() {
    auto keep = [](std::string_view key, int& number, int low) {
        const int kept = std::clamp(number, low, kMaxLevelNumber);
        if (kept == number) return;
        eng::Log::WarningF("Saved '{0}' of {1} is outside {2} to {3}; {4} is used", key, number, low,
                           kMaxLevelNumber, kept);
        number = kept;
    };
    keep(SaveKeys::Level::CurrentLevelNumber, currentLevelNumber, 1);
    keep(SaveKeys::Level::HighestLevelNumber, highestLevelNumber, 1);
    keep(SaveKeys::Level::BonusCurrentLevelNumber, bonusCurrentLevelNumber, 1);
    keep(SaveKeys::Level::BonusHighestLevelNumber, bonusHighestLevelNumber, 1);
    keep(SaveKeys::Level::MoneyBonusCurrentLevelNumber, moneyBonusCurrentLevelNumber, 1);
    keep(SaveKeys::Level::MoneyBonusHighestLevelNumber, moneyBonusHighestLevelNumber, 1);
    keep(SaveKeys::Level::MakeUpLevelsPlayed, makeUpLevelPlayed, 0);
    keep(SaveKeys::Level::BathroomLevelsPlayed, bathroomLevelsPlayed, 0);
    keep(SaveKeys::Level::LatestBonusShownHighestLevelNumber, latestBonusShownHighestLevelNumber, 1);
}

// The offer setup reads highestLevelNumber, so the saved numbers must be in place before this
// runs.
void LevelSystem::Initialize() {
    InitializeNewRewardedOffer();
    handlers_ += EventManager::RegisterHandler(this, &LevelSystem::OnGameWon);
    handlers_ += EventManager::RegisterHandler(this, &LevelSystem::OnHalloweenEntered);
    handlers_ += EventManager::RegisterHandler(this, &LevelSystem::OnHalloweenExited);
    WireSeams();
}

void LevelSystem::DeInitialize() {
    handlers_.Clear();
    eng::StopAllRoutines(this);
}

namespace {
// The level system as the framework reaches it: this system while it lives.
class LevelProgressSeam : public ILevelProgress {
public:
    explicit LevelProgressSeam(LevelSystem* levels) : levels_(levels) {}
    void OpenSessionFirstLevel() override {
        // The handle is asked on each call, so once the system is gone this does nothing and the
        // bonus question below answers false.
        if (LevelSystem* s = levels_.get()) s->OpenSessionFirstLevel();
    }
    bool IsCurrentLevelBonus() const override {
        LevelSystem* s = levels_.get();
        return s && s->IsCurrentLevelBonus();
    }

private:
    eng::Handle<LevelSystem> levels_;
};
} // namespace

// The scene system opens the first level and the state machine asks about bonus levels
// through the levels' seam.
void LevelSystem::WireSeams() {
    Seams::Provide<ILevelProgress>(std::make_unique<LevelProgressSeam>(this));
}

// Does its work once per save: the initialized flag is tested first and set straight away. A
// highest level of 6 or more also stores the Makeup1 switch as on; at 5 or below that switch is
// not written.
void LevelSystem::InitializeNewRewardedOffer() {
    using C = NewRewardedOfferLevelConstants;
    if (C::IsNewOfferInitialized()) return;
    C::Set(C::kNewOfferInitialized, true);
    if (highestLevelNumber > 5) C::Set(C::kMakeup1, true);
    eng::Log::Info(eng::Format("Highest level number: {0}\nMakeup1: {1}\nMakeup2: {2}\nBathroom1: {3}\n"
                               "Bathroom2: {4}\nCloset: {5}",
                               highestLevelNumber, C::IsMakeup1Active(), C::IsMakeup2Active(),
                               C::IsBathroom1Active(), C::IsBathroom2Active(), C::IsClosetActive()));
}

// A win moves the numbers but loads nothing; the next level is loaded when one of the
// ConfigureAndLoad methods is called.
void LevelSystem::OnGameWon(const GameWonEvent&) {
    IncreaseLevel();
}
// The season decides which list and which number the choice uses, so a level has to be chosen
// again both on entering and on leaving it.
void LevelSystem::OnHalloweenEntered(const HalloweenEntered&) {
    ConfigureAndLoadLevel();
}
void LevelSystem::OnHalloweenExited(const HalloweenExited&) {
    ConfigureAndLoadLevel();
}

// ---------------------------------------------------------------- assets and lists

void LevelSystem::SetLevelAssets(std::vector<std::shared_ptr<BaseLevel>> levels) {
    levelAssets_ = std::move(levels);
    // Marks the given assets as already read, so LevelAssets will not replace them with the
    // shipped content. It also means the bonus, bathroom, closet and weight-challenge collections
    // are not filled from that content.
    levelAssetsRead_ = true;
    content_.reset();
    // These lists were resolved from the earlier assets; clearing them together with their flags
    // makes the next use resolve the ids again.
    _remoteLevels.clear();
    _remoteHalloweenLevels.clear();
    mainListBuilt_ = halloweenListBuilt_ = false;
}

// Reads the shipped content once. Filling the bonus, bathroom, closet and weight-challenge
// collections is a side effect of that first read, so code that depends on these fills needs this
// call to have happened.
const std::vector<std::shared_ptr<BaseLevel>>& LevelSystem::LevelAssets() {
    if (levelAssetsRead_) return levelAssets_;
    levelAssetsRead_ = true;
    content_ = std::make_shared<LevelContent>(LevelContent::Load(eng::Assets::Root()));
    levelAssets_ = content_->levels;
    const LevelLists& lists = content_->templates.Lists();
    // A collection that already holds something is kept as it is. With emptySlot a null goes in
    // front: levels 40 and 41 become null, 40, 41, so bonus number 1 finds level 40. An empty
    // result still gets the null, which is why a size of 1 means no bonus level.
    auto fill = [this](AllLevels& collection, const std::vector<int>& ids, bool emptySlot) {
        if (!collection.Levels.empty()) return;
        collection = content_->Collect(ids);
        if (emptySlot) collection.Levels.insert(collection.Levels.begin(), nullptr);
    };
    // Bonus numbers are 1-based like the main ones.
    fill(bonusLevels, lists.bonusLevels, true);
    fill(moneyBonusLevels, lists.moneyBonusLevels, true);
    fill(bathroomLevels, lists.bathroomLevels, false);
    fill(closetLevels, lists.closetLevels, false);
    fill(m_WeightChallengeLevels, lists.weightChallengeLevels, false);
    return levelAssets_;
}

// Resolves idText and falls back to fallbackText when a piece is not a number or when no id has a
// level. One bad piece rejects the whole text, but an id without a level is just left out and the
// ones behind it move up. If 99 has no level, "10,99,12" gives null, 10, 12, so level number 2 is
// id 12. The result has at least the empty slot 0, and callers must treat a size of 1 as no
// levels.
std::vector<std::shared_ptr<BaseLevel>>
LevelSystem::GetLevels(std::string_view idText, std::string_view fallbackText, std::string_view keyName) {
    std::unordered_map<int, std::shared_ptr<BaseLevel>> byId;
    for (const auto& level : LevelAssets())
        if (level) byId.emplace(level->ID(), level); // the first asset of an id wins

    // Slot 0, then the asset of each id that has one; `missing` gets (position, id) of the rest.
    auto resolve = [&](const std::vector<int>& ids, std::vector<std::pair<size_t, int>>& missing) {
        std::vector<std::shared_ptr<BaseLevel>> result{nullptr};
        result.reserve(ids.size() + 1);
        for (int id : ids) {
            auto it = byId.find(id);
            // The result already has slot 0, so its size less one is the count of ids kept so far.
            // In "10,99,12" the missing 99 is reported at position 1.
            if (it == byId.end())
                missing.emplace_back(result.size() - 1, id); // positions count the kept ids
            else
                result.push_back(it->second);
        }
        return result;
    };

    std::vector<int> ids;
    std::string_view bad;
    std::vector<std::pair<size_t, int>> missing;
    if (!ParseIds(idText, ids, bad)) {
        eng::Log::WarningF("The level id list \"{0}\" has \"{1}\", which is not a whole number; the built-in "
                           "list is used",
                           keyName, bad);
    } else if (std::vector<std::shared_ptr<BaseLevel>> result = resolve(ids, missing); result.size() > 1) {
        for (const auto& [position, id] : missing)
            eng::Log::Error("LEVEL ID " + std::to_string(id) +
                            " NOT EXIST/WRONG INDEX IS: " + std::to_string(position));
        return result;
    } else {
        eng::Log::WarningF("The level id list \"{0}\" names no level that ships with the game; the built-in "
                           "list is used",
                           keyName);
    }

    // The built-in list is the whole game's; a build may ship fewer levels, so its gaps are
    // told in one line.
    if (!ParseIds(fallbackText, ids, bad)) {
        eng::Log::ErrorF("The built-in level id list of \"{0}\" has \"{1}\", which is not a whole number",
                         keyName, bad);
        // ParseIds leaves the numbers it read before the bad piece; dropping them avoids playing a
        // truncated list. What remains is slot 0 alone.
        ids.clear();
    }
    // The first attempt may have noted its own missing ids here, and they must not be counted
    // against the built-in list.
    missing.clear();
    std::vector<std::shared_ptr<BaseLevel>> result = resolve(ids, missing);
    if (!missing.empty()) {
        std::string some;
        // At most ten ids are named, and the message ends in dots when there are more.
        for (size_t i = 0; i < missing.size() && i < 10; ++i)
            some += (i ? ", " : "") + std::to_string(missing[i].second);
        eng::Log::WarningF("The built-in level id list of \"{0}\" names {1} ids without a level ({2}{3}); "
                           "they are left out",
                           keyName, missing.size(), some, missing.size() > 10 ? ", ..." : "");
    }
    return result;
}

// The id list from the configuration is read when the list is first needed. A later change to it
// has no effect until the built flag is cleared, as SetLevelAssets does.
const std::vector<std::shared_ptr<BaseLevel>>& LevelSystem::MainLevels() {
    if (!mainListBuilt_) {
        mainListBuilt_ = true;
        _remoteLevels =
            GetLevels(ConfigVars::Instance().LevelIDs(), ConfigVars::LevelIDsDefault, "level_ids3");
    }
    return _remoteLevels;
}

const std::vector<std::shared_ptr<BaseLevel>>& LevelSystem::HalloweenLevels() {
    if (!halloweenListBuilt_) {
        halloweenListBuilt_ = true;
        _remoteHalloweenLevels = GetLevels(ConfigVars::Instance().HalloweenLevelIDs(),
                                           ConfigVars::HalloweenLevelIDsDefault, "halloween_level_ids");
    }
    return _remoteHalloweenLevels;
}

// Returns a reference to one of two cached lists, so it must not be held across SetLevelAssets,
// which clears both.
const std::vector<std::shared_ptr<BaseLevel>>& LevelSystem::RemoteLevels() {
    return Features::IsInHalloween() ? HalloweenLevels() : MainLevels();
}

// Gives null for an index outside the list and also for the empty slot 0, so callers check the
// result once for both cases.
std::shared_ptr<BaseLevel> LevelSystem::LevelAt(const std::vector<std::shared_ptr<BaseLevel>>& list,
                                                int index) const {
    if (index < 0 || size_t(index) >= list.size()) return nullptr;
    return list[size_t(index)];
}

// ---------------------------------------------------------------- numbers

int LevelSystem::GetLevelIndex() {
    // The count includes slot 0: with a count of 4 the levels are 1 to 3, and number 4 is the
    // first that needs the configured loop index. Below that the configuration is not asked and 0
    // is passed.
    const int count = int(RemoteLevels().size());
    const int loopIndex =
        count > 1 && currentLevelNumber >= count ? ConfigVars::Instance().levelLoopFromIndex() : 0;
    const LoopedIndex at = LoopedLevelIndex(currentLevelNumber, count, loopIndex);
    if (at.raisedToFirst) {
        eng::Log::WarningF("The current level number {0} is below 1; level 1 is played", currentLevelNumber);
        // The correction is written back, so asking for the index can change the current level
        // number.
        currentLevelNumber = 1;
    }
    // This method may be called often, so the warning is given once for a loop index and again
    // only when that index has changed.
    if (at.wholeListLoops && (!loopWarned_ || warnedLoopIndex_ != loopIndex)) {
        eng::Log::WarningF(
            "\"level_loop_index\" {0} leaves no level to loop in a list of {1}; the levels loop "
            "from the first",
            loopIndex, count - 1);
        loopWarned_ = true;
        warnedLoopIndex_ = loopIndex;
    }
    return at.index;
}

// Moves the numbers on by one win, and is also used by SetLevel to step past a level that cannot
// be played. A bonus level counts as a bonus win even during the season. AdvanceOnWin works out
// the new main and bonus numbers; the Halloween number is moved separately because it is not part
// of LevelNumbers.
void LevelSystem::IncreaseLevel() {
    const bool bonus = IsCurrentLevelBonus();
    if (!bonus) eng::Log::Info("Increase Level");
    const WinKind kind = bonus                       ? WinKind::Bonus
                         : Features::IsInHalloween() ? WinKind::Seasonal
                                                     : WinKind::Normal;
    const LevelNumbers next = AdvanceOnWin(
        {currentLevelNumber, highestLevelNumber, bonusCurrentLevelNumber, bonusHighestLevelNumber}, kind,
        kind == WinKind::Normal ? int(RemoteLevels().size()) : 0, int(moneyBonusLevels.Levels.size()));
    currentLevelNumber = next.current;
    highestLevelNumber = next.highest;
    bonusCurrentLevelNumber = next.bonusCurrent;
    bonusHighestLevelNumber = next.bonusHighest;
    // No upper limit is applied here; GetHighestHalloweenLevelData brings a number past the end
    // back to the last level.
    if (kind == WinKind::Seasonal) SetHalloweenLevelNumber(HalloweenLevelNumber() + HalloweenIncreaseAmount);
    if (kind == WinKind::Normal) WriteHighestLevelPreference(highestLevelNumber);
}

// Sets the current and the highest number together, so a jump to a lower level lowers the highest
// one too. An index of 0 becomes 1. Nothing is loaded.
void LevelSystem::SetLevelIndex(int levelIndex) {
    levelIndex = std::clamp(levelIndex, 1, kMaxLevelNumber);
    currentLevelNumber = levelIndex;
    highestLevelNumber = levelIndex;
    WriteHighestLevelPreference(levelIndex);
}

void LevelSystem::WriteHighestLevelPreference(int value) {
    eng::Preferences& prefs = eng::Preferences::Instance();
    prefs.SetInt(kHighestLevelPreferenceKey, value);
    // Off the frame: a win must not wait on the disk.
    prefs.SaveSoon();
}

int LevelSystem::HighestLevelPreference() const {
    return eng::Preferences::Instance().GetInt(kHighestLevelPreferenceKey, 1);
}

int LevelSystem::HalloweenLevelNumber() const {
    return eng::Preferences::Instance().GetInt(kHalloweenLevelNumberKey, 1);
}

void LevelSystem::SetHalloweenLevelNumber(int number) {
    eng::Preferences::Instance().SetInt(kHalloweenLevelNumberKey, number);
}

// ---------------------------------------------------------------- choosing

std::shared_ptr<BaseLevel> LevelSystem::GetHighestLevelData() {
    // A current number from 1 to count - 1 is used as it is. Anything else goes through
    // GetLevelIndex, and the index found becomes the new current number, so play goes on from that
    // place in the list while the highest number keeps its value. A list with slot 0 alone gives
    // null.
    const auto& levels = RemoteLevels();
    const int count = int(levels.size());
    if (count <= 1) return nullptr;
    if (currentLevelNumber > 0 && currentLevelNumber < count) return levels[size_t(currentLevelNumber)];
    eng::Log::InfoF("CurrentLevel number is out of index of RemoteLevels. CurrentLevelNumber: {0}  "
                    "RemoteLevels.Count: {1}",
                    currentLevelNumber, count);
    currentLevelNumber = GetLevelIndex();
    return levels[size_t(currentLevelNumber)];
}

// A number outside the list is set to the last level and stored, so the season stays on its last
// level once it is finished. With a count of 4, number 9 becomes 3.
std::shared_ptr<BaseLevel> LevelSystem::GetHighestHalloweenLevelData() {
    const auto& levels = HalloweenLevels();
    const int count = int(levels.size());
    if (count <= 1) return nullptr;
    const int h = HalloweenLevelNumber();
    // Slot 0 is the empty slot, not a level.
    if (h > 0 && h < count) return levels[size_t(h)];
    eng::Log::ErrorF("CurrentLevel number is out of index of RemoteLevels. CurrentLevelNumber: {0}  "
                     "RemoteLevels.Count: {1}",
                     currentLevelNumber, count);
    SetHalloweenLevelNumber(count - 1);
    return levels[size_t(count - 1)];
}

// Unlike the seasonal choice, a bonus number outside the list goes back to the first bonus level,
// and the corrected number is kept.
std::shared_ptr<BaseLevel> LevelSystem::GetHighestBonusLevel() {
    const auto& levels = moneyBonusLevels.Levels;
    const int count = int(levels.size());
    // Bonus numbers start at 1 and wrap back to 1, so position 0 is never a bonus level to play.
    if (count < 2) {
        eng::Log::Error("There is no bonus level to play");
        return nullptr;
    }
    if (bonusCurrentLevelNumber >= 1 && bonusCurrentLevelNumber < count)
        return levels[size_t(bonusCurrentLevelNumber)];
    eng::Log::Error("BonusCurrentLevel number is out of index of AllLevels.");
    bonusCurrentLevelNumber = 1;
    return levels[1];
}

// The search runs on after a match, so the last level with this id wins. An unknown id gives null.
std::shared_ptr<BaseLevel> LevelSystem::GetHighestWeightChallengeLevel(int levelID) const {
    std::shared_ptr<BaseLevel> found;
    for (const auto& level : m_WeightChallengeLevels.Levels)
        if (level && level->ID() == levelID) found = level;
    return found;
}

// A level is held back only by the switch of the offer its room belongs to; rooms without an offer
// can be played regardless of the switches.
bool LevelSystem::IsLevelSetupPlayable(const ILevel& level) {
    using C = NewRewardedOfferLevelConstants;
    switch (RoomOf(level.GetLevelType()).offer) {
    case SetupOffer::Makeup1:
        return C::IsMakeup1Active();
    case SetupOffer::Makeup2:
        return C::IsMakeup2Active();
    case SetupOffer::Bathroom1:
        return C::IsBathroom1Active();
    case SetupOffer::Bathroom2:
        return C::IsBathroom2Active();
    case SetupOffer::Closet:
        return C::IsClosetActive();
    case SetupOffer::None:
        break;
    }
    return true;
}

// Chooses the level at the current number, stepping on as after a win while the level's room setup
// is switched off. On success the numbers stay where the walk ended. On failure the numbers, the
// preferences and currentLevel go back to what they were, and the caller must not load.
bool LevelSystem::SetLevel() {
    const NumberSnapshot before{currentLevelNumber,
                                highestLevelNumber,
                                bonusCurrentLevelNumber,
                                bonusHighestLevelNumber,
                                HalloweenLevelNumber(),
                                HighestLevelPreference(),
                                currentLevel};
    auto restore = [&] {
        currentLevelNumber = before.current;
        highestLevelNumber = before.highest;
        bonusCurrentLevelNumber = before.bonusCurrent;
        bonusHighestLevelNumber = before.bonusHighest;
        SetHalloweenLevelNumber(before.halloween);
        WriteHighestLevelPreference(before.preference);
        currentLevel = before.level;
    };

    // Positions already skipped: meeting one again means the walk has come round.
    std::vector<char> skipped;
    for (;;) {
        const bool seasonal = Features::IsInHalloween();
        std::shared_ptr<BaseLevel> candidate =
            seasonal ? GetHighestHalloweenLevelData() : GetHighestLevelData();
        if (!candidate) {
            eng::Log::Error(seasonal ? "The seasonal level list holds no level to play"
                                     : "The level list holds no level to play");
            restore();
            return false;
        }
        currentLevel = candidate;
        if (IsLevelSetupPlayable(*candidate)) break;

        // Read after the candidate is fetched, because fetching may correct the number. When the
        // last seasonal level is switched off, the step takes the number past the end, the next
        // fetch brings it back to the same position, and the mark found there ends the walk.
        const int position = seasonal ? HalloweenLevelNumber() : currentLevelNumber;
        // Growing the vector keeps the marks already made and adds unmarked positions. Each
        // further pass must mark a new position, which bounds the loop by the list's size.
        skipped.resize(std::max(skipped.size(), RemoteLevels().size()), 0);
        if (position < 0 || size_t(position) >= skipped.size() || skipped[size_t(position)]) {
            eng::Log::Error("Every level that can be reached belongs to a room setup that is switched off; "
                            "no level is played");
            restore();
            return false;
        }
        skipped[size_t(position)] = 1;
        IncreaseLevel();
    }
    // Counted when the level is chosen, not when it is won, so choosing the same level again
    // counts again.
    if (currentLevel->GetSetupType() == SetupType::MakeUp) ++makeUpLevelPlayed;
    return true;
}

// ---------------------------------------------------------------- loading

void LevelSystem::SendLevelDataLoaded() {
    EventManager::Send(LevelDataLoadedEvent::Create());
}

// When no level can be chosen nothing is announced or unloaded, and the level already running
// stays. SetLevelContoller reads currentLevel, so it must come after the choice and before
// LoadLevel.
void LevelSystem::ConfigureAndLoadLevel() {
    if (!SetLevel()) return;
    SendLevelDataLoaded();
    SetLevelContoller();
    LoadLevel();
}

// Takes the bonus level directly, without the room setup check or the stepping of SetLevel, so the
// main level numbers do not move.
void LevelSystem::ConfigureAndLoadBonusLevel() {
    std::shared_ptr<BaseLevel> level = GetHighestBonusLevel();
    if (!level) return;
    currentLevel = level;
    SendLevelDataLoaded();
    SetLevelContoller();
    LoadLevel();
}

// The same steps as the bonus load above, but without sending LevelDataLoadedEvent.
void LevelSystem::ConfigureAndLoadBonusLevelEditor() {
    std::shared_ptr<BaseLevel> level = GetHighestBonusLevel();
    if (!level) return;
    currentLevel = level;
    SetLevelContoller();
    LoadLevel();
}

// Plays one level by its id instead of by a player number. An unknown id is logged and leaves
// currentLevel and the controllers as they were.
void LevelSystem::ConfigureAndLoadWeightChallengeLevel(int levelID) {
    std::shared_ptr<BaseLevel> level = GetHighestWeightChallengeLevel(levelID);
    if (!level) {
        eng::Log::Error(
            std::to_string(levelID) +
            " NOT EXIST IN 'weight_challenge_all_content' REMOTE or NOT ADDED ALL WEIGHT CHALLENGE "
            "LEVEL LIST");
        return;
    }
    currentLevel = level;
    SendLevelDataLoaded();
    SetLevelContoller();
    LoadLevel();
}

// Once some controllers are found the result is kept, and controllers attached after that are not
// picked up. The cache holds handles, so a user must check that each still leads to a component.
const std::vector<eng::Handle<eng::Component>>& LevelSystem::LevelControllers() {
    // Looked for until some are found: controllers may be attached after the system started.
    if (_levelControllers.empty())
        for (eng::Component* c : gameObject()->GetComponentsInChildren<eng::Component>())
            if (dynamic_cast<ILevelController*>(c)) _levelControllers.emplace_back(c);
    return _levelControllers;
}

// The event-only controller is not a component and has no handle, hence the separate flag. A ref
// with neither flag nor component gives null, as dynamic_cast does for a null pointer.
ILevelController* LevelSystem::Resolve(const ControllerRef& ref) const {
    if (ref.standIn) return eventOnlyController_.get();
    return dynamic_cast<ILevelController*>(ref.component.get());
}

ILevelController* LevelSystem::CurrentLevelController() const {
    return Resolve(currentLevelController_);
}
ILevelController* LevelSystem::PreviousLevelController() const {
    return Resolve(previousLevelController_);
}

// The controller in use becomes the previous one, so that the new controller can be told whom it
// follows; two levels of the same type in a row give the same controller in both roles. The match
// is by class name. The event-only controller steps in only when there are no controllers at all;
// if there are some but none matches, the current ref stays empty and LoadLevel does nothing.
void LevelSystem::SetLevelContoller() {
    previousLevelController_ = currentLevelController_;
    currentLevelController_ = {};
    if (!currentLevel) return;
    const std::string& wanted = currentLevel->LevelControllerType();
    const auto& controllers = LevelControllers();
    for (const auto& handle : controllers)
        if (auto* c = dynamic_cast<ILevelController*>(handle.get()); c && c->ControllerTypeName() == wanted) {
            currentLevelController_.component = handle;
            return;
        }
    if (controllers.empty()) {
        currentLevelController_.standIn = true;
        return;
    }
    eng::Log::ErrorF("No level controller of class {0} for level {1}; the level is not loaded", wanted,
                     currentLevel->ID());
}

void LevelSystem::LoadLevel() {
    if (ILevelController* controller = CurrentLevelController())
        controller->LoadLevel(currentLevel, PreviousLevelController());
}

// The level travels as a pointer to const, so listeners can read but not change it through the
// event. The highest number is the one held at the moment of sending.
void LevelSystem::LevelLoaded(std::shared_ptr<ILevel> level, LoadingType loadingType) {
    EventManager::Send(LevelLoadedEvent::Create(std::shared_ptr<const ILevel>(std::move(level)), loadingType,
                                                highestLevelNumber));
}

void LevelSystem::LevelUnLoaded() {
    EventManager::Send(LevelUnloadedEvent::Create());
}

// ---------------------------------------------------------------- questions

std::shared_ptr<LevelData> LevelSystem::GetCurrentBaseLevelData() {
    // A chosen level comes first. Before any choice the level is looked up by number without being
    // made current, and the answer is null when there is none at that number or it is not a
    // LevelData.
    if (currentLevel) return std::dynamic_pointer_cast<LevelData>(currentLevel);
    if (Features::IsInHalloween())
        return std::dynamic_pointer_cast<LevelData>(LevelAt(HalloweenLevels(), HalloweenLevelNumber()));
    return std::dynamic_pointer_cast<LevelData>(LevelAt(RemoteLevels(), GetLevelIndex()));
}

// Fridge is the answer while there is no level to ask.
SetupType LevelSystem::CurrentSetupType() {
    std::shared_ptr<LevelData> level = GetCurrentBaseLevelData();
    return level ? level->GetSetupType() : SetupType::Fridge;
}

// Gives the setup of the level at the current number, which is the next one to play once a win has
// moved that number. It uses the same lookups as SetLevel, so it may correct the stored number,
// but it does not step past rooms that are switched off.
SetupType LevelSystem::NextSetupType() {
    std::shared_ptr<BaseLevel> level =
        Features::IsInHalloween() ? GetHighestHalloweenLevelData() : GetHighestLevelData();
    return level ? level->GetSetupType() : CurrentSetupType();
}

SetupType LevelSystem::PreviousSetupType() {
    // Level 1 has no predecessor and stands for itself: number 5 looks at 4, number 1 at 1.
    const int position = currentLevelNumber - 1 > 0 ? currentLevelNumber - 1 : currentLevelNumber;
    std::shared_ptr<BaseLevel> level = LevelAt(RemoteLevels(), position);
    return level ? level->GetSetupType() : CurrentSetupType();
}

// Looks ahead for the first level whose setup differs from the current one. With Fridge, Fridge,
// Pantry as levels 1 to 3 and the current number 1, the answer is Pantry, found at i = 2. If no
// such level is met, NextSetupType answers.
SetupType LevelSystem::GetNextSegmentSetupType() {
    const auto& levels = RemoteLevels();
    const int count = int(levels.size());
    const SetupType current = CurrentSetupType();
    // A number outside the list starts the walk at slot 0, which is empty and is passed over
    // below.
    int start = currentLevelNumber > 0 && currentLevelNumber < count ? currentLevelNumber : 0;
    for (int i = 0; i < count; ++i) {
        if (start + i >= count) {
            const int loop = ConfigVars::Instance().levelLoopFromIndex();
            start = loop >= 0 && loop < count - 1 ? loop : 0;
        }
        std::shared_ptr<BaseLevel> level = LevelAt(levels, start + i);
        if (!level) {
            // Null has two meanings here: past the end of the list the search stops, while an
            // empty slot inside it is skipped.
            if (start + i >= count) break;
            continue;
        }
        if (level->GetSetupType() != current) return level->GetSetupType();
    }
    return NextSetupType();
}

// With no level the setup reads as Fridge, which is not in the list the constructor sets, so the
// shop is then not excluded.
bool LevelSystem::IsShopExcludedConcept() {
    const SetupType setup = CurrentSetupType();
    return std::find(shopExcludedConcepts.begin(), shopExcludedConcepts.end(), setup) !=
           shopExcludedConcepts.end();
}

// Lists the setup types as integers in ascending order, counting from 0 to kSetupTypeCount - 1, so
// the enum values must run without gaps. Closet is left out unless its levels are active.
std::vector<int> LevelSystem::GetActiveSetupTypesIntegerList() const {
    std::vector<int> out;
    for (int i = 0; i < kSetupTypeCount; ++i)
        if (i != int(SetupType::Closet) || isClosetLevelsActive) out.push_back(i);
    return out;
}

} // namespace game
