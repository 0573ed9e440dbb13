/*
 * Turns the sound list and its WAV files into shared, read-only sound and music entries. The JSON
 * text is first read into plain structs; each entry then has its type name looked up and its clip
 * loaded, and becomes a Sound or Music only if both succeed. One bad entry costs just itself,
 * while an unreadable list gives an empty library. Shipped keeps the result for later callers.
 */
#include "game/framework/sound_data.h"

#include <map>
#include <optional>

#include "platform/assets/assets.h"
#include "platform/core/file_io.h"
#include "platform/core/log.h"
#include "platform/json/json.h"

namespace game {

namespace {

struct SoundEntry {
    std::string type;
    std::string name;
    std::string clip; // file stem under the folder
    float volume = 0.75f;
    float pitch = 1;
    // Passed on for music only; a Sound has no loop setting.
    bool loop = false;
    template <class V> void Fields(V& v) {
        v("type", type);
        v("name", name);
        v("clip", clip);
        v("volume", volume);
        v("pitch", pitch);
        v("loop", loop);
    }
};

struct SoundListFile {
    std::vector<SoundEntry> ui;
    std::vector<SoundEntry> inGame;
    std::vector<SoundEntry> music;
    template <class V> void Fields(V& v) {
        v("ui", ui);
        v("inGame", inGame);
        v("music", music);
    }
};

// Clips shared by every entry that names them.
eng::AudioClipPtr LoadClip(const std::filesystem::path& folder, const std::string& stem,
                           std::map<std::string, eng::AudioClipPtr>& cache) {
    // The key is the stem as written, and a hit may be a null clip from an earlier failure.
    if (auto it = cache.find(stem); it != cache.end()) return it->second;
    eng::AudioClipPtr clip;
    // A clip name that climbs out of the folder is refused.
    if (!stem.empty() && stem.find("..") == std::string::npos && stem.find('/') == std::string::npos &&
        stem.find('\\') == std::string::npos)
        clip = eng::AudioClip::LoadWav(folder / (stem + ".wav"));
    // Failures are stored too, so a missing file named by three entries is tried once, though each
    // entry still logs its own error.
    cache.emplace(stem, clip);
    return clip;
}

void AddSounds(const std::vector<SoundEntry>& entries, const std::filesystem::path& folder,
               std::map<std::string, eng::AudioClipPtr>& cache, std::vector<SoundPtr>& out) {
    for (const auto& e : entries) {
        auto type = SoundTypeFromName(e.type);
        // An unknown type name skips the load and leaves the clip null, so the one check below
        // covers both failures and also guarantees that type holds a value when it is
        // dereferenced.
        eng::AudioClipPtr clip = type ? LoadClip(folder, e.clip, cache) : nullptr;
        if (!clip) {
            eng::Log::ErrorF("Sound '{0}' ({1}) was left out: its clip '{2}' did not load", e.name, e.type,
                             e.clip);
            continue;
        }
        out.push_back(std::make_shared<Sound>(*type, e.name, clip, e.volume, e.pitch));
    }
}

} // namespace

SoundLibrary SoundLibrary::Load(const std::filesystem::path& folder) {
    SoundLibrary lib;
    const auto listPath = folder / "sounds.json";
    std::optional<std::string> text = eng::ReadFile(listPath);
    if (!text) {
        eng::Log::ErrorF("Sound list '{0}' could not be read", listPath.string());
        return lib;
    }
    SoundListFile file;
    // Nothing has been added to lib yet, so a list that fails to parse gives no partial library.
    if (auto r = eng::JsonRead(*text, file); !r.ok()) {
        eng::Log::ErrorF("Sound list '{0}' is not a valid list ({1})", listPath.string(),
                         eng::JsonStatusName(r.status));
        return lib;
    }
    // One cache serves all three lists, so an interface sound and a music entry naming the same
    // stem share one clip. It lasts for this call; afterwards the entries keep their clips alive.
    std::map<std::string, eng::AudioClipPtr> cache;
    AddSounds(file.ui, folder, cache, lib.uiSounds);
    AddSounds(file.inGame, folder, cache, lib.inGameSounds);
    for (const auto& e : file.music) {
        auto type = MusicTypeFromName(e.type);
        eng::AudioClipPtr clip = type ? LoadClip(folder, e.clip, cache) : nullptr;
        if (!clip) {
            eng::Log::ErrorF("Music '{0}' ({1}) was left out: its clip '{2}' did not load", e.name, e.type,
                             e.clip);
            continue;
        }
        lib.music.push_back(std::make_shared<Music>(*type, e.name, clip, e.loop, e.volume, e.pitch));
    }
    return lib;
}

const SoundLibrary& SoundLibrary::Shipped() {
    static std::map<std::filesystem::path, SoundLibrary> loaded;
    const auto folder = eng::Assets::Root() / "Sounds";
    auto it = loaded.find(folder);
    // An empty library from a failed load is kept as well, so the folder is not read again until
    // the program restarts. Map entries do not move when others are added, so references handed
    // out earlier stay valid after the asset root changes.
    if (it == loaded.end()) it = loaded.emplace(folder, Load(folder)).first;
    return it->second;
}

} // namespace game
