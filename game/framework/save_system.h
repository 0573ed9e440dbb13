#pragma once
// The game's one persistent store: a dictionary of typed values kept in memory,
// written whole to "Save.dat" (atomically) with a Base64 copy in the preferences.
// Systems list their saved fields in SavedFields; the store gives them defaults,
// loads them at start and copies them back before every write. The disk is written
// every 90 s of game time, when the app is paused, and on request: after a win and
// every currency change the store writes at the end of that frame, so a killed app
// loses at most the move in hand. The writes themselves run on the file writer's
// thread (eng::FileWriter); only the pause waits for them.
//
// Reading trusts nothing: a file that is not a regular file, is larger than
// kMaxFileBytes, does not decode, or whose progress (level numbers, currencies) has
// the wrong type is damaged. It is kept aside as "Save.dat.bad" and the backup is
// tried, then a first run; a damaged save is never loaded, so it never reaches the
// backup either. Temporary files of killed writes are removed when the store reads.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/framework/event_manager.h"
#include "game/framework/save_keys.h"
#include "game/framework/save_value.h"
#include "game/framework/tovan.h"
#include "platform/routine/routine.h"

namespace game {

class SaveSystem;
struct GameWonEvent;

// Hands each saved field of a system to the store, in the direction of `mode`.
class SavedFieldVisitor {
public:
    enum class Mode { Defaults, Load, Save };
    SavedFieldVisitor(SaveSystem& store, Mode mode) : store_(store), mode_(mode) {}
    template <SaveConvertible F> void operator()(std::string_view key, F& field);
    Mode mode() const { return mode_; }

private:
    SaveSystem& store_;
    Mode mode_;
};

class SaveSystem : public BaseSystem<SaveSystem> {
public:
    static constexpr const char* kFileName = "Save.dat";
    static constexpr const char* kDamagedSuffix = ".bad";
    static constexpr double kSavePeriodSeconds = 90.0;
    // A save holds a few kilobytes; anything near this is not one.
    static constexpr size_t kMaxFileBytes = size_t(4) << 20;

    // The product name the backup preference is named after.
    static std::string& ProductName();
    static std::string FullPath();  // persistent data folder / "Save.dat"
    static std::string BackupKey(); // product name + "_BACKUP"

    // ---- typed access to the in-memory store (read from disk first if it never was)
    template <SaveConvertible T> T Get(std::string_view key, const T& defaultValue = T{});
    std::string Get(std::string_view key, const char* defaultValue) {
        return Get<std::string>(key, defaultValue);
    }
    template <SaveConvertible T> void Set(std::string_view key, const T& value);
    void Set(std::string_view key, const char* value) { Set<std::string>(key, value); }
    // The stored value converted to T, or T's default, silently. Ints also come from
    // bools, doubles (rounded half to even) and number texts.
    template <SaveConvertible T> T TryGet(std::string_view key);
    template <SaveConvertible T> void SetDefault(std::string_view key, const T& value) {
        if (!HasKey(key)) Set(key, value);
    }
    bool HasKey(std::string_view key);

    // ---- persistence
    void Read();
    // Writes the store and waits until the file is on disk.
    void Write();
    // SaveAll, Write and the preferences, waiting for the disk (the app is going away).
    void PersistAllSavedData();
    // The same at the end of this frame, without waiting for the disk; requests made in
    // one frame share one write.
    void PersistSoon();
    void SaveAll();
    void LoadAll();
    using BaseSystem<SaveSystem>::Load;
    using BaseSystem<SaveSystem>::Save;
    void SaveDefaults(ISavable* source, const std::string& typeName);
    void Load(ISavable* target, const std::string& typeName);
    void Save(ISavable* source, const std::string& typeName);
    bool HasSave() const;
    bool HasBackup() const;
    void DeleteSave();
    void DeleteBackup();

    bool isFirstRun() const { return isFirstRun_; }
    // Why a save text cannot be loaded: it does not decode, or a progress key holds the
    // wrong type. Empty when `out` holds the decoded store.
    static std::string CheckSaveText(std::string_view text, SaveData& out);
    // Periodic saving; set before the store starts.
    bool hibritSave = true;
    // None until the first read.
    const SaveData* saveData() const { return data_ ? &*data_ : nullptr; }

    // Every savable met so far, in the order met (destroyed ones are gone).
    static size_t SavableCount();
    static void ResetSavables();

protected:
    void Initialize() override;
    void DeInitialize() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    SaveData& Data();
    const SaveValue* Find(std::string_view key);
    bool CheckKey(std::string_view key, bool forRead);
    void WarnType(std::string_view key);
    eng::Routine PeriodicSave();
    void RestartPeriodicSave();
    void StopPeriodicSave();
    eng::Routine PersistAtEndOfFrame();
    // Encodes the store, queues the file write and sets the backup preference.
    void QueueWrite();
    // Logs the writer's outcomes for the save file.
    void ReportWrites();
    // The file's store, or none (kept aside when damaged).
    std::optional<SaveData> ReadFileStore(const std::string& path);
    void OnGameWon(const GameWonEvent& e);
    static void Remember(ISavable* s);

    std::optional<SaveData> data_;
    bool isFirstRun_ = false;
    eng::RoutineHandle periodicRoutine_;
    eng::RoutineHandle persistRoutine_;
    bool persistPending_ = false;
    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

// ---------------------------------------------------------------- inline

namespace detail {
std::optional<int32_t> ConvertToInt(const SaveValue& v);
std::optional<std::string> ConvertToText(const SaveValue& v);
} // namespace detail

template <SaveConvertible T> T SaveSystem::Get(std::string_view key, const T& defaultValue) {
    if (!CheckKey(key, true)) return defaultValue;
    auto& data = Data();
    auto it = data.find(key);
    if (it == data.end()) return defaultValue;
    T out{};
    if (it->second.isNull() && !std::is_constructible_v<T, std::nullptr_t>) return defaultValue;
    if (!SaveTraits<T>::From(it->second, out)) {
        WarnType(key);
        return defaultValue;
    }
    // A record read from disk becomes the live object handed out, so later changes to it
    // reach the next write.
    if constexpr (requires { typename T::element_type; }) {
        if (out && it->second.kind() != SaveValue::Kind::Object) it->second = SaveTraits<T>::To(out);
    }
    return out;
}

template <SaveConvertible T> void SaveSystem::Set(std::string_view key, const T& value) {
    if (!CheckKey(key, false)) return;
    if constexpr (requires { typename T::element_type; }) {
        if (!value) {
            eng::Log::Warning("Value is null");
            return;
        }
    }
    auto& data = Data();
    auto it = data.find(key);
    if (it == data.end())
        data.emplace(std::string(key), SaveTraits<T>::To(value));
    else
        it->second = SaveTraits<T>::To(value);
}

template <SaveConvertible T> T SaveSystem::TryGet(std::string_view key) {
    if (!CheckKey(key, true)) return T{};
    const SaveValue* v = Find(key);
    if (!v) return T{};
    if constexpr (std::is_same_v<T, int32_t>) {
        return detail::ConvertToInt(*v).value_or(0);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return detail::ConvertToText(*v).value_or(std::string());
    } else {
        T out{};
        if (!SaveTraits<T>::From(*v, out)) return T{};
        return out;
    }
}

template <SaveConvertible F> void SavedFieldVisitor::operator()(std::string_view key, F& field) {
    switch (mode_) {
    case Mode::Defaults:
        store_.SetDefault(key, field);
        break;
    case Mode::Load:
        if (store_.HasKey(key)) field = store_.Get(key, field);
        break;
    case Mode::Save:
        store_.Set(key, field);
        break;
    }
}

} // namespace game
