#include "game/framework/save_system.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "game/framework/base64.h"
#include "game/framework/event_manager.h"
#include "game/framework/game_state_events.h"
#include "platform/core/file_io.h"
#include "platform/core/file_writer.h"
#include "platform/core/format.h"
#include "platform/core/paths.h"
#include "platform/prefs/preferences.h"

namespace game {

namespace {

struct SavableEntry {
    ISavable* savable;
    eng::Handle<eng::Object> object; // null for savables that are not engine objects
    bool isObject;
    bool alive() const { return !isObject || object; }
};

std::vector<SavableEntry>& Savables() {
    static std::vector<SavableEntry> list;
    return list;
}

void DropDeadSavables() {
    auto& list = Savables();
    list.erase(std::remove_if(list.begin(), list.end(), [](const SavableEntry& e) { return !e.alive(); }),
               list.end());
}

std::string Upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

eng::Preferences& Prefs() {
    return eng::Preferences::Instance();
}

const char* KindName(SaveValue::Kind k) {
    switch (k) {
    case SaveValue::Kind::Null:
        return "nothing";
    case SaveValue::Kind::Bool:
        return "a bool";
    case SaveValue::Kind::Int:
        return "a whole number";
    case SaveValue::Kind::Double:
        return "a number";
    case SaveValue::Kind::DateTime:
        return "a date";
    case SaveValue::Kind::Text:
        return "a text";
    case SaveValue::Kind::List:
        return "a list";
    case SaveValue::Kind::Record:
    case SaveValue::Kind::Object:
        return "a record";
    }
    return "?";
}

// The progress a player would lose: level numbers are whole numbers, balances numbers.
// Other keys of the wrong type only fall back to their defaults when read.
std::string CheckProgressTypes(const SaveData& data) {
    for (const auto& [key, value] : data) {
        const SaveValue::Kind k = value.kind();
        if (key.starts_with("Tovan.Level.") && key != SaveKeys::Level::LevelNumbersReset &&
            k != SaveValue::Kind::Int)
            return "'" + key + "' holds " + KindName(k) + ", not a whole number";
        if (key.starts_with("Tovan.Currency.") && k != SaveValue::Kind::Int && k != SaveValue::Kind::Double)
            return "'" + key + "' holds " + KindName(k) + ", not a number";
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------- conversions

std::optional<int32_t> detail::ConvertToInt(const SaveValue& v) {
    if (const int32_t* i = v.as<int32_t>()) return *i;
    if (const bool* b = v.as<bool>()) return *b ? 1 : 0;
    if (const double* d = v.as<double>()) {
        // Out of range or not a number never reaches the integer conversion.
        if (!std::isfinite(*d)) return std::nullopt;
        double r = std::nearbyint(*d);
        if (r < double(std::numeric_limits<int32_t>::min()) ||
            r > double(std::numeric_limits<int32_t>::max()))
            return std::nullopt;
        return int32_t(r);
    }
    if (const std::string* s = v.as<std::string>()) {
        int out = 0;
        if (eng::TryParseInt(*s, out)) return out;
    }
    return std::nullopt;
}

std::optional<std::string> detail::ConvertToText(const SaveValue& v) {
    if (const std::string* s = v.as<std::string>()) return *s;
    if (const int32_t* i = v.as<int32_t>()) return std::to_string(*i);
    if (const bool* b = v.as<bool>()) return std::string(*b ? "True" : "False");
    return std::nullopt;
}

// ---------------------------------------------------------------- settings

std::string& SaveSystem::ProductName() {
    static std::string name = "tidyup";
    return name;
}

std::string SaveSystem::FullPath() {
    return (eng::PersistentDataPath() / kFileName).string();
}

std::string SaveSystem::BackupKey() {
    return ProductName() + "_BACKUP";
}

// ---------------------------------------------------------------- store access

SaveData& SaveSystem::Data() {
    if (!data_) Read();
    return *data_;
}

const SaveValue* SaveSystem::Find(std::string_view key) {
    auto& data = Data();
    auto it = data.find(key);
    return it == data.end() ? nullptr : &it->second;
}

bool SaveSystem::CheckKey(std::string_view key, bool forRead) {
    if (!key.empty()) return true;
    eng::Log::Warning(forRead ? "Key is null or empty. Returning default value for requested type."
                              : "Key is null or empty");
    return false;
}

void SaveSystem::WarnType(std::string_view key) {
    eng::Log::WarningF("Key '{0}' holds another type. Returning default value for requested type.", key);
}

bool SaveSystem::HasKey(std::string_view key) {
    return Find(key) != nullptr;
}

// ---------------------------------------------------------------- savables

void SaveSystem::Remember(ISavable* s) {
    DropDeadSavables();
    auto& list = Savables();
    for (const auto& e : list)
        if (e.savable == s) return;
    auto* obj = dynamic_cast<eng::Object*>(s);
    list.push_back({s, eng::Handle<eng::Object>(obj), obj != nullptr});
}

size_t SaveSystem::SavableCount() {
    DropDeadSavables();
    return Savables().size();
}

void SaveSystem::ResetSavables() {
    Savables().clear();
}

void detail::ForgetSavable(const ISavable& target) {
    auto& list = Savables();
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const SavableEntry& e) { return e.savable == &target; }),
        list.end());
}

void SaveSystem::SaveDefaults(ISavable* source, const std::string& typeName) {
    if (!source) {
        eng::Log::Warning("Saving defaults error: " + Upper(typeName) + " is null.");
        return;
    }
    Remember(source);
    if (!data_ || data_->empty()) Read();
    SavedFieldVisitor v(*this, SavedFieldVisitor::Mode::Defaults);
    source->SavedFields(v);
}

void SaveSystem::Load(ISavable* target, const std::string& typeName) {
    if (!target) {
        eng::Log::WarningF("Loading error: {0} is null.", typeName);
        return;
    }
    Remember(target);
    if (isFirstRun_) return;
    if (!data_ || data_->empty()) {
        if (target != this) eng::Log::Warning("Loading error: Save data is null, trying to read from disk.");
        Read();
        if (isFirstRun_) return;
    }
    if (data_->empty()) {
        eng::Log::Warning("Loading error: Save data is empty, nothing to load.");
        return;
    }
    SavedFieldVisitor v(*this, SavedFieldVisitor::Mode::Load);
    target->SavedFields(v);
    target->PostLoad();
}

void SaveSystem::Save(ISavable* source, const std::string& typeName) {
    if (!source) {
        eng::Log::Warning("Saving error: " + Upper(typeName) + " is null.");
        return;
    }
    Remember(source);
    source->PreSave();
    SavedFieldVisitor v(*this, SavedFieldVisitor::Mode::Save);
    source->SavedFields(v);
}

void SaveSystem::SaveAll() {
    DropDeadSavables();
    auto& list = Savables();
    // By index and up to the count at the start: a save may start systems that join the list.
    for (size_t i = 0, n = list.size(); i < n && i < list.size(); ++i) {
        SavableEntry e = list[i];
        if (e.alive()) Save(e.savable, eng::ShortTypeName(typeid(*e.savable)));
    }
}

void SaveSystem::LoadAll() {
    DropDeadSavables();
    auto& list = Savables();
    for (size_t i = 0, n = list.size(); i < n && i < list.size(); ++i) {
        SavableEntry e = list[i];
        if (e.alive()) Load(e.savable, eng::ShortTypeName(typeid(*e.savable)));
    }
}

void detail::SaveDefaultsOf(ISavable& target, const std::string& typeName) {
    if (SaveSystem* s = Tovan::GetSystem<SaveSystem>()) s->SaveDefaults(&target, typeName);
}

void detail::LoadOf(ISavable& target, const std::string& typeName) {
    if (SaveSystem* s = Tovan::GetSystem<SaveSystem>()) s->Load(&target, typeName);
}

void detail::SaveOf(ISavable& source, const std::string& typeName) {
    if (SaveSystem* s = Tovan::GetSystem<SaveSystem>()) s->Save(&source, typeName);
}

void detail::SaveToRegisteredStore(ISavable& source, const std::string& typeName) {
    if (SaveSystem* s = Tovan::FindRegistered<SaveSystem>()) s->Save(&source, typeName);
}

// ---------------------------------------------------------------- disk

std::string SaveSystem::CheckSaveText(std::string_view text, SaveData& out) {
    std::string error;
    SaveData read;
    if (!DecodeSaveData(text, read, &error)) return "it does not decode: " + error;
    if (std::string wrong = CheckProgressTypes(read); !wrong.empty()) return wrong;
    out = std::move(read);
    return {};
}

std::optional<SaveData> SaveSystem::ReadFileStore(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    std::string why;
    SaveData read;
    if (std::optional<std::string> bytes = eng::ReadRegularFile(path, kMaxFileBytes, &why)) {
        why = CheckSaveText(*bytes, read);
        if (why.empty()) {
            eng::Log::Info("Loading from local...");
            return read;
        }
    }
    // Out of the way, so the next write cannot bury it and the next start does not trip on it again.
    const std::string aside = path + kDamagedSuffix;
    std::filesystem::rename(path, aside, ec);
    eng::Log::Warning("Reading error: " + path + " is damaged (" + why + "); " +
                      (ec ? "it could not be kept aside: " + ec.message() : "kept as " + aside));
    return std::nullopt;
}

void SaveSystem::Read() {
    data_ = SaveData{};
    const std::string path = FullPath();
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (int stale = eng::RemoveStaleTempFiles(folder, kFileName); stale > 0)
        eng::Log::InfoF("Removed {0} temporary files a stopped run left beside {1}", stale, path);
    if (std::optional<SaveData> read = ReadFileStore(path)) data_ = std::move(*read);
    if (data_->empty() && HasBackup()) {
        // A broken backup must not stop the start: it ends in a first run instead.
        std::optional<std::string> bytes = Base64Decode(Prefs().GetString(BackupKey()));
        SaveData read;
        if (!bytes) {
            eng::Log::Warning("Reading error: the backup in the preferences is not valid Base64");
        } else if (std::string why = CheckSaveText(*bytes, read); !why.empty()) {
            eng::Log::Warning("Reading error: the backup in the preferences is damaged: " + why);
        } else {
            data_ = std::move(read);
            eng::Log::Warning("Save data was loaded from the preferences backup");
        }
    }
    if (data_->empty()) {
        isFirstRun_ = true;
        data_ = SaveData{};
        Set(SaveKeys::IsInitialUndo, true);
        eng::Log::Info("First run...");
    }
}

void SaveSystem::QueueWrite() {
    const std::string bytes = EncodeSaveData(Data());
    eng::FileWriter::Shared().WriteSoon(FullPath(), bytes);
    eng::Log::Info("Saving data to local...");
    Prefs().SetString(BackupKey(), Base64Encode(bytes));
}

void SaveSystem::ReportWrites() {
    for (const eng::FileWriter::Outcome& o : eng::FileWriter::Shared().TakeOutcomes(FullPath()))
        if (!o.ok) eng::Log::Warning("Writing error: " + o.error);
}

void SaveSystem::Write() {
    QueueWrite();
    eng::FileWriter::Shared().Flush();
    ReportWrites();
}

void SaveSystem::PersistAllSavedData() {
    SaveAll();
    QueueWrite();
    Prefs().Save(); // waits for the save file too: the writer keeps order
    ReportWrites();
}

void SaveSystem::PersistSoon() {
    // A store being torn down runs no routine; the pause before the end writes.
    if (persistPending_ || !isActiveAndEnabled()) return;
    persistPending_ = true;
    persistRoutine_ = eng::StartRoutine(this, PersistAtEndOfFrame());
}

eng::Routine SaveSystem::PersistAtEndOfFrame() {
    // After the frame's other handlers: the win has moved the level numbers on by then.
    co_await eng::EndOfFrame();
    persistPending_ = false;
    ReportWrites();
    SaveAll();
    QueueWrite();
    Prefs().SaveSoon();
}

bool SaveSystem::HasSave() const {
    std::error_code ec;
    return std::filesystem::exists(FullPath(), ec);
}

bool SaveSystem::HasBackup() const {
    return Prefs().HasKey(BackupKey());
}

void SaveSystem::DeleteSave() {
    const std::string path = FullPath();
    if (HasSave()) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        if (ec) eng::Log::Warning("Deleting error: " + path + " - " + ec.message());
    }
    if (!HasSave()) eng::Log::Warning("Save deleted successfully: " + path);
}

void SaveSystem::DeleteBackup() {
    if (!HasBackup()) return;
    Prefs().DeleteKey(BackupKey());
    Prefs().Save();
    if (!HasBackup()) eng::Log::Warning("Backup deleted: " + BackupKey());
}

// ---------------------------------------------------------------- lifecycle

void SaveSystem::Initialize() {
    handlers_ += EventManager::RegisterHandler(this, &SaveSystem::OnGameWon);
    if (hibritSave) RestartPeriodicSave();
}

void SaveSystem::DeInitialize() {
    handlers_.Clear();
}

void SaveSystem::OnGameWon(const GameWonEvent&) {
    PersistSoon();
}

void SaveSystem::OnApplicationPause(bool paused) {
    if (paused) {
        PersistAllSavedData();
        return;
    }
    Read();
    LoadAll();
    if (hibritSave) RestartPeriodicSave();
}

void SaveSystem::OnDestroy() {
    StopPeriodicSave();
    eng::StopRoutine(persistRoutine_);
    persistPending_ = false;
    // Queued writes land before whoever destroys the store removes or reuses the folder.
    eng::FileWriter::Shared().Flush();
    ReportWrites();
    BaseSystem<SaveSystem>::OnDestroy();
}

} // namespace game

// ---------------------------------------------------------------- periodic save

namespace game {

eng::Routine SaveSystem::PeriodicSave() {
    for (;;) {
        co_await eng::WaitSeconds(float(kSavePeriodSeconds));
        PersistSoon();
    }
}

void SaveSystem::RestartPeriodicSave() {
    StopPeriodicSave();
    periodicRoutine_ = eng::StartRoutine(this, PeriodicSave());
}

void SaveSystem::StopPeriodicSave() {
    eng::StopRoutine(periodicRoutine_);
}

} // namespace game
