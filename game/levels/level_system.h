#pragma once
// The level system: which level is played. It orders the level assets by the remote id
// list "level_ids3" (the seasonal event's list "halloween_level_ids" while that mode runs),
// keeps the level numbers, loops past the end of the list to the level after
// "level_loop_index", skips levels of room setups that are switched off, advances the
// numbers on a win, hands the chosen level to the controller its asset names and
// announces the level's lifecycle (level_events.h).
//
// Level numbers are 1-based: position 0 of a level list is an empty slot. Bonus numbers
// too start at 1 and wrap back to 1, so position 0 of a bonus list is never played; the
// bonus lists read from the shipped level lists get an empty slot there.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/framework/event_manager.h"
#include "game/framework/save_system.h"
#include "game/framework/tovan.h"
#include "game/framework/window_loading.h"
#include "game/levels/level_controller_seam.h"
#include "game/levels/level_data.h"
#include "game/levels/level_number_rules.h"
#include "game/levels/seasonal_mode.h"
#include "platform/core/handle.h"
#include "platform/routine/routine.h"

namespace game {

struct GameWonEvent;
struct HalloweenEntered;
struct HalloweenExited;
struct LevelContent;

// Room-setup switches kept in the save store under their own keys (true while absent).
// The new room-setup offer writes the first five.
struct NewRewardedOfferLevelConstants {
    static constexpr std::string_view kMakeup1 = "isMakeup1Active";
    static constexpr std::string_view kMakeup2 = "isMakeup2Active";
    static constexpr std::string_view kBathroom1 = "IsBathroom1Active";
    static constexpr std::string_view kBathroom2 = "IsBathroom2Active";
    static constexpr std::string_view kCloset = "IsClosetActive";
    static constexpr std::string_view kNewOfferInitialized = "IsNewOfferInitialized";

    static bool Get(std::string_view key);
    static void Set(std::string_view key, bool value);

    static bool IsMakeup1Active() { return Get(kMakeup1); }
    static bool IsMakeup2Active() { return Get(kMakeup2); }
    static bool IsBathroom1Active() { return Get(kBathroom1); }
    static bool IsBathroom2Active() { return Get(kBathroom2); }
    static bool IsClosetActive() { return Get(kCloset); }
    static bool IsNewOfferInitialized() { return Get(kNewOfferInitialized); }
};

// Level controllers (level_controller.h) are components on the system's object or its
// children; the one whose ControllerTypeName() a level names in `levelControllerType`
// builds it, and reports back through ILevelLifecycle.
class LevelSystem : public BaseSystem<LevelSystem>, public ILevelLifecycle {
public:
    // The preference copy of the highest level number, for readers that start before the
    // systems (push notifications).
    static constexpr const char* kHighestLevelPreferenceKey = "Tovan.Level.HighestLevelNumber.Copy";
    static constexpr const char* kHalloweenLevelNumberKey = "halloween_level_number";

    // Level numbers run from 1 to this; a saved number outside is put back inside on load,
    // and the numbers stop growing there rather than wrap round.
    static constexpr int kMaxLevelNumber = game::kMaxLevelNumber;

    LevelSystem();
    int GetPriority() override { return 97; }

    // ---- editor values: level collections. Filled from the shipped level lists when the
    // level assets are read from the assets folder and the collection is still empty.
    AllLevels bonusLevels;
    AllLevels moneyBonusLevels; // the bonus levels that are played, from position 1
    AllLevels bathroomLevels;
    AllLevels closetLevels;
    AllLevels m_WeightChallengeLevels;
    // Setups in which the skin shop is not offered.
    std::vector<SetupType> shopExcludedConcepts;

    // ---- saved numbers
    int currentLevelNumber = 1; // position in the main list of the level to play
    int highestLevelNumber = 1; // main levels won plus one; never loops; the number shown
    int bonusCurrentLevelNumber = 1;
    int bonusHighestLevelNumber = 1;
    int moneyBonusCurrentLevelNumber = 1;
    int moneyBonusHighestLevelNumber = 1;
    int makeUpLevelPlayed = 0;
    int bathroomLevelsPlayed = 0;
    int latestBonusShownHighestLevelNumber = 1;
    bool resetLevelNumbers = false;

    // The level being played; none before the first choice.
    std::shared_ptr<ILevel> currentLevel;
    // Whether the last level ended by filling (not by the level-end button or the
    // move-count success step).
    bool IsLevelEndedFully = false;
    int HalloweenIncreaseAmount = 1;
    // Closet levels take part in the active setups (remote "closet_levels").
    bool isClosetLevelsActive = true;
    bool isLevelIndexArrayAssigned = false;
    bool isBathroomLevelsActive = false;
    bool isNewFridgeLevelsActive = true;

    // ---- level assets: the "Levels" folder, in its order. Read from the assets folder
    // on first use unless given.
    void SetLevelAssets(std::vector<std::shared_ptr<BaseLevel>> levels);
    const std::vector<std::shared_ptr<BaseLevel>>& LevelAssets();
    // The content read from the assets folder (templates included); null when the assets
    // were given.
    const LevelContent* Content() const { return content_.get(); }

    // ---- level lists (built once per run)
    // The main list, or the seasonal event's list while that mode runs.
    const std::vector<std::shared_ptr<BaseLevel>>& RemoteLevels();
    const std::vector<std::shared_ptr<BaseLevel>>& MainLevels();
    const std::vector<std::shared_ptr<BaseLevel>>& HalloweenLevels();
    // Slot 0 empty, then the first asset of each id of `idText` (comma-separated whole
    // numbers). Ids without an asset are logged and dropped. A text with a piece that is
    // not a whole number, or one that names no level at all, gives way to `fallbackText`
    // with one warning; the ids of that list without a level are told in one line.
    std::vector<std::shared_ptr<BaseLevel>> GetLevels(std::string_view idText, std::string_view fallbackText,
                                                      std::string_view keyName);

    // ---- numbers
    // The list position of the current number, looped past the end to the level after
    // "level_loop_index". Always a level's position (1 or more) while the list holds a
    // level; 0 only when it holds none.
    int GetLevelIndex();
    void IncreaseLevel();
    // The debug level jump: current and highest number and the preference copy.
    void SetLevelIndex(int levelIndex);
    void SetCurrentLevelNumberViaID(const std::string&) {}
    void SetBonusLevelIndex(int index) { moneyBonusCurrentLevelNumber = index; }
    void SetHighestBonus() { latestBonusShownHighestLevelNumber = highestLevelNumber; }
    int HalloweenLevelNumber() const;
    void SetHalloweenLevelNumber(int number);
    int HighestLevelPreference() const;

    // ---- loading
    // Chooses the level to play (skipping switched-off setups), then has it loaded.
    void ConfigureAndLoadLevel();
    // The session's first level (the scene system calls it once).
    void OpenSessionFirstLevel() { ConfigureAndLoadLevel(); }
    void ConfigureAndLoadBonusLevel();
    void ConfigureAndLoadBonusLevelEditor();
    void ConfigureAndLoadWeightChallengeLevel(int levelID);
    // Makes the level at the current number `currentLevel`, skipping levels of switched-off
    // setups as a win would. False, with an error and the numbers as they were, when there
    // is no level or every reachable level belongs to a switched-off setup.
    virtual bool SetLevel();
    static bool IsLevelSetupPlayable(const ILevel& level);

    // Called by the level controllers: LevelLoadedEvent with the highest level number, and
    // LevelUnloadedEvent.
    void LevelLoaded(std::shared_ptr<ILevel> level, LoadingType loadingType) override;
    void LevelUnLoaded() override;

    // ---- questions
    // The level being played (bonus, seasonal and weight-challenge levels included); before
    // the first choice, the level the numbers point at. Null when there is none.
    std::shared_ptr<LevelData> GetCurrentBaseLevelData();
    SetupType CurrentSetupType();
    SetupType NextSetupType();
    SetupType PreviousSetupType();
    SetupType NextLevelSegmentSetupType() { return GetNextSegmentSetupType(); }
    SetupType GetNextSegmentSetupType();
    std::shared_ptr<BaseLevel> GetHighestLevelData();
    std::shared_ptr<BaseLevel> GetHighestHalloweenLevelData();
    std::shared_ptr<BaseLevel> GetHighestBonusLevel();
    // The last weight-challenge level with the id; null when none.
    std::shared_ptr<BaseLevel> GetHighestWeightChallengeLevel(int levelID) const;
    bool IsShopExcludedConcept();
    std::vector<int> GetActiveSetupTypesIntegerList() const;
    bool IsClosetLevelActive() const { return isClosetLevelsActive; }
    int PlayedMakeUpLevelCount() const { return makeUpLevelPlayed; }
    int LatestBonusShownHighestLevelNumber() const { return latestBonusShownHighestLevelNumber; }
    bool IsNewFridgeLevelsActive() const { return isNewFridgeLevelsActive; }
    const AllLevels& BonusLevels() const { return moneyBonusLevels; }
    bool IsCurrentLevelBonus() const {
        return dynamic_cast<const BonusLevelData*>(currentLevel.get()) != nullptr;
    }

    // ---- controllers
    ILevelController* CurrentLevelController() const;
    ILevelController* PreviousLevelController() const;

    // ---- setters without a running caller
    void SetAllLevels(bool newFridges) {
        isNewFridgeLevelsActive = newFridges;
        isLevelIndexArrayAssigned = true;
    }
    void SetMBathroomLevels(bool active) { isBathroomLevelsActive = active; }
    void SetClosetLevels(bool active) {
        isClosetLevelsActive = active;
        isLevelIndexArrayAssigned = true;
    }

    void SetDefaults() override;
    void SavedFields(SavedFieldVisitor& v) override;
    void PostLoad() override;

protected:
    void Initialize() override;
    void DeInitialize() override;

private:
    // Builds nothing: announces the level in the order a real controller would. Serves
    // levels whose controller class is not among the system's controllers while it has none.
    class EventOnlyController final : public ILevelController {
    public:
        explicit EventOnlyController(LevelSystem& system) : system_(system) {}
        std::string_view ControllerTypeName() const override { return {}; }
        bool IsLoading() const override { return false; }
        void LoadLevel(std::shared_ptr<ILevel> level, ILevelController* previous) override;
        eng::Routine LoadLevelAssetsAndConfiguration() override;
        eng::Routine UnLoadLevelAssetsAndConfiguration() override;

    private:
        LevelSystem& system_;
        bool sessionFirstOpen_ = true;
    };

    // A controller: a component, or the event-only stand-in.
    struct ControllerRef {
        eng::Handle<eng::Component> component;
        bool standIn = false;
    };

    void OnGameWon(const GameWonEvent& e);
    void OnHalloweenEntered(const HalloweenEntered& e);
    void OnHalloweenExited(const HalloweenExited& e);
    void InitializeNewRewardedOffer();
    void WireSeams();
    void WriteHighestLevelPreference(int value);
    const std::vector<eng::Handle<eng::Component>>& LevelControllers();
    ILevelController* Resolve(const ControllerRef& ref) const;
    void SetLevelContoller();
    void LoadLevel();
    void SendLevelDataLoaded();
    std::shared_ptr<BaseLevel> LevelAt(const std::vector<std::shared_ptr<BaseLevel>>& list, int index) const;

    std::shared_ptr<LevelContent> content_;
    std::vector<std::shared_ptr<BaseLevel>> levelAssets_;
    bool levelAssetsRead_ = false;
    std::vector<std::shared_ptr<BaseLevel>> _remoteLevels;
    std::vector<std::shared_ptr<BaseLevel>> _remoteHalloweenLevels;
    bool mainListBuilt_ = false;
    bool halloweenListBuilt_ = false;

    std::vector<eng::Handle<eng::Component>> _levelControllers;
    std::unique_ptr<EventOnlyController> eventOnlyController_;
    ControllerRef currentLevelController_;
    ControllerRef previousLevelController_;

    // The loop index last warned about, so a bad value is told once, not on every look-up.
    int warnedLoopIndex_ = -1;
    bool loopWarned_ = false;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
