/*
 * Checks what the game plays by reading a recorder: a test triggers playback through the sound
 * system, the music system, a component or a gameplay event, then filters the entries by source
 * name and compares clip, kind, volume, pitch or mute state. Two asset tests come first and work
 * without the fixture; one ties the shipped clips to the synthesiser, the other feeds the loader a
 * broken list. The remaining tests share the fixture's recorder, whose entries pile up until
 * cleared, so tests with several cases clear it before each one. Systems are looked up through the
 * locator at each use, which matters where a test restarts the framework.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/flow/in_game_sound_manager.h"
#include "game/framework/music_system.h"
#include "game/framework/save_system.h"
#include "game/framework/sound_component.h"
#include "game/framework/sound_system.h"
#include "game/levels/level_data.h"
#include "game/levels/level_system.h"
#include "platform/assets/assets.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "tools/soundgen/synth.h"

using namespace game;
using eng::AudioPlayKind;
using eng::AudioRecorder;

namespace {

// One channel at 1000 samples per second, so the default 0.2 s makes 200 samples. The constant
// level of 0.5 is enough, since the tests look at playback and not at the waveform.
eng::AudioClipPtr Tone(const std::string& name, float seconds = 0.2f) {
    return std::make_shared<eng::AudioClip>(name, 1, 1000, std::vector<float>(size_t(seconds * 1000), 0.5f));
}

// Sound entries (not silence) recorded on one source.
std::vector<AudioRecorder::Entry> Starts(const AudioRecorder& rec, const std::string& source) {
    // Entries keep their recording order, so the tests can read index 0 as the first start, index
    // 1 as the second, and so on.
    std::vector<AudioRecorder::Entry> out;
    for (const auto& e : rec.entries())
        if (e.source == source && (e.kind == AudioPlayKind::Play || e.kind == AudioPlayKind::OneShot))
            out.push_back(e);
    return out;
}

std::vector<std::string> Clips(const std::vector<AudioRecorder::Entry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.clip);
    return out;
}

class SoundTest : public FrameworkTest {
protected:
    // These must equal the names the sources are recorded under. With a wrong name `Starts` finds
    // nothing, and the checks that expect silence would pass without testing anything.
    static constexpr const char* kUiSource = "SoundAudioSource";
    static constexpr const char* kMusicSource = "MusicAudioSource";
    static constexpr const char* kInGame = "InGameSoundManager";

    // Looked up on each call rather than kept in a field, because a pointer taken before `Restart`
    // would not refer to the system running afterwards.
    SoundSystem* sound() { return Tovan::GetSystem<SoundSystem>(); }
    MusicSystem* music() { return Tovan::GetSystem<MusicSystem>(); }

    // A sound component on its own object, with its editor values set before it wakes.
    SoundComponent* MakeComponent(std::vector<SoundPtr> sounds,
                                  std::shared_ptr<const AudioableData> data = {}) {
        eng::GameObject* go = engine().CreateGameObject("Speaker");
        // The component reads its sound list when it wakes, and removes itself if the list is
        // empty, so the fields have to be set while the object is inactive.
        go->SetActive(false);
        auto* c = go->AddComponent<SoundComponent>();
        c->sounds = std::move(sounds);
        c->audioableData = std::move(data);
        go->SetActive(true);
        return c;
    }

    // Installs a bare level that carries just its type. That is all the in-level sound rules
    // tested here need in order to tell a challenge level from a standard one.
    void SetLevelType(GameLevelType type) {
        auto level = std::make_shared<LevelData>();
        level->gameLevelType = type;
        Tovan::GetSystem<LevelSystem>()->currentLevel = level;
    }

    // Records from before the test body starts until the fixture goes away, across different
    // sources, which is why results are filtered by source name.
    AudioRecorder rec;
};

// ---------------------------------------------------------------- shipped clips

TEST(SoundAssets, EveryKindTheGamePlaysHasAShortClipThatTheSynthesiserStillWrites) {
    eng::Engine engine;
    const SoundLibrary lib = SoundLibrary::Load(eng::Assets::Root() / "Sounds");
    std::vector<SoundType> kinds;
    for (const auto* list : {&lib.uiSounds, &lib.inGameSounds})
        for (const auto& s : *list) {
            // Kinds from both lists go into one vector, so the count below also catches a kind
            // that appears once in each list.
            kinds.push_back(s->Type());
            const eng::AudioClip& clip = *s->Clip();
            EXPECT_EQ(clip.channels(), 1) << s->Name();
            EXPECT_EQ(clip.frequency(), 22050) << s->Name();
            EXPECT_LT(clip.length(), 1.0f) << s->Name();
            EXPECT_FLOAT_EQ(s->Volume(), 0.75f);
            // A silent file would pass the format checks and the end checks; the peak, taken over
            // absolute values, is what rules it out.
            float peak = 0;
            for (float v : clip.samples())
                peak = std::max(peak, std::abs(v));
            EXPECT_GT(peak, 0.3f) << s->Name();
            // No click at either end.
            EXPECT_LT(std::abs(clip.samples().front()), 0.01f) << s->Name();
            EXPECT_LT(std::abs(clip.samples().back()), 0.01f) << s->Name();
        }
    // Starts at 1, leaving out value 0. A count of exactly 1 fails both for a kind without a clip
    // and for a kind listed twice.
    for (int k = 1; k < kSoundTypeCount; ++k)
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), SoundType(k)), 1) << SoundTypeName(SoundType(k));

    ASSERT_EQ(lib.music.size(), 1u);
    EXPECT_EQ(lib.music[0]->Name(), "BackgroundMusic");
    EXPECT_EQ(lib.music[0]->Type(), MusicType::Music1);
    EXPECT_TRUE(lib.music[0]->Loop());
    EXPECT_LE(lib.music[0]->Clip()->length(), 5.0f);

    // Makes each clip again and compares it with the shipped file, so a change to the synthesiser
    // without rewritten files fails here and names the stale clip.
    for (const soundgen::Clip& c : soundgen::kClips) {
        // Binary mode keeps the bytes as they are on platforms that would otherwise translate line
        // endings.
        std::ifstream in(eng::Assets::Root() / "Sounds" / (std::string(c.name) + ".wav"), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration. A file that cannot be opened gives an empty string.
        const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(soundgen::SameClip(kept, soundgen::Wav(c.make())))
            << c.name << ".wav is stale: run the `sounds` target";
    }
}

TEST(SoundAssets, BrokenListOrMissingClipIsLoggedAndLeftOut) {
    eng::Engine engine;
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("tidyup_sounds_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // closed before `Load` reads it. Opening also truncates, so the second call replaces the first
    // text.
    auto write = [&](const std::string& text) { std::ofstream(dir / "sounds.json") << text; };
    {
        eng::LogCapture log;
        write("{not json");
        EXPECT_TRUE(SoundLibrary::Load(dir).uiSounds.empty());
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "sounds.json"));
    }
    {
        // A fresh capture for this block, so the error from the unparsable list is not part of the
        // count below.
        eng::LogCapture log;
        std::filesystem::copy_file(eng::Assets::Root() / "Sounds" / "ButtonClick.wav",
                                   dir / "ButtonClick.wav",
                                   std::filesystem::copy_options::overwrite_existing);
        // Just the first entry can be kept. The others fail in different ways: "b" names a clip
        // with no file, "c" has an unknown type, and "d" uses a path that leads out of the folder.
        write(R"({"ui": [{"type": "ButtonClick", "name": "a", "clip": "ButtonClick"},
                         {"type": "ButtonClick", "name": "b", "clip": "Missing"},
                         {"type": "Squeak", "name": "c", "clip": "ButtonClick"},
                         {"type": "ButtonClick", "name": "d", "clip": "../Sounds/ButtonClick"}]})");
        const SoundLibrary lib = SoundLibrary::Load(dir);
        // Asserted rather than expected, because the next line reads element 0.
        ASSERT_EQ(lib.uiSounds.size(), 1u);
        EXPECT_EQ(lib.uiSounds[0]->Name(), "a");
        // One error each for "b", "c" and "d" gives 3, and the reader's own report about the
        // missing file of "b" makes 4.
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 3 + 1); // the missing file is reported by the reader too
    }
    std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------- sound system

TEST_F(SoundTest, InterfaceSoundsAreFoundByNameOrByTypeForABlankName) {
    // A name that is empty or just whitespace counts as blank and falls back to the type. Any
    // other name must match by itself: "Nope" finds nothing even though its type, ButtonClick,
    // exists.
    struct Case {
        const char* name;
        SoundType type;
        const char* expected; // null: nothing found
    } cases[] = {
        {"", SoundType::CurrencyUpdate, "CurrencyUpdate"},
        {"  \t", SoundType::ButtonClick, "ButtonClick"},
        {"ToggleButtonEnabled", SoundType::ButtonClick, "ToggleButtonEnabled"}, // the name wins
        {"Nope", SoundType::ButtonClick, nullptr},
        {"", SoundType::FridgeOpen, nullptr}, // an in-level kind is not an interface sound
    };
    for (const auto& c : cases) {
        // Without this, the starts of earlier cases would still be counted, and the check for
        // exactly one start would fail from the second successful case on.
        rec.Clear();
        // The lookup and the playback get the same arguments, so the test shows that `PlayUI`
        // plays what `GetSoundData` returns and stays silent when that is null.
        const ISoundData* found = sound()->GetSoundData(c.name, c.type);
        sound()->PlayUI(nullptr, c.name, c.type);
        if (!c.expected) {
            EXPECT_EQ(found, nullptr) << c.name;
            EXPECT_TRUE(Starts(rec, kUiSource).empty()) << c.name;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(found->Name(), c.expected);
        const auto played = Starts(rec, kUiSource);
        ASSERT_EQ(played.size(), 1u) << c.name;
        EXPECT_EQ(played[0].kind, AudioPlayKind::OneShot);
        EXPECT_EQ(played[0].clip, c.expected);
        EXPECT_FLOAT_EQ(played[0].volume, 0.75f);
        // The group matters beyond this check: switching sound off is tested through the entries
        // of this same group.
        EXPECT_EQ(played[0].group, "Sound");
    }
}

TEST_F(SoundTest, ComponentSoundStartsAnIdleSourceOnItsClipAndLayersEverythingElse) {
    auto first = std::make_shared<Sound>(SoundType::BoxOpen, "open", Tone("open"), 0.5f);
    auto second = std::make_shared<Sound>(SoundType::BoxClosed, "close", Tone("close"), 0.25f);
    SoundComponent* c = MakeComponent({first, second});
    ASSERT_NE(c->AudioSource(), nullptr);
    // On waking, the component gives its source the clip of the first sound in the list. That is
    // why "open" can be played by the source itself and "close" cannot.
    EXPECT_EQ(c->AudioSource()->clip(), first->Clip());
    EXPECT_EQ(c->AudioSource()->outputAudioMixerGroup(), sound()->AudioMixerGroup());

    c->Play(SoundType::BoxOpen);   // idle, on its clip: the source itself plays at its own volume
    c->Play(SoundType::BoxOpen);   // now busy: a one-shot on top
    c->Play(SoundType::BoxClosed); // another clip: a one-shot at the sound's volume
    c->Play(SoundType::PhotoShot); // not in the list
    const auto played = Starts(rec, "Speaker");
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].kind, AudioPlayKind::Play);
    // The start on the source reports the source's own volume of 1, not the sound's 0.5; the
    // sound's volume applies when it is layered as a one-shot, as in the next entry.
    EXPECT_FLOAT_EQ(played[0].volume, 1.0f);
    EXPECT_EQ(played[1].kind, AudioPlayKind::OneShot);
    EXPECT_FLOAT_EQ(played[1].volume, 0.5f);
    EXPECT_EQ(played[2].kind, AudioPlayKind::OneShot);
    EXPECT_EQ(played[2].clip, "close");
    EXPECT_FLOAT_EQ(played[2].volume, 0.25f);
    // No frame has run since the calls, so none has ended: the source's own voice plus two
    // one-shots.
    EXPECT_EQ(eng::AudioOutput::Get().voiceCount(), 3);
}

TEST_F(SoundTest, ComponentCopiesItsPlaybackSettingsOrRemovesItselfWithoutSounds) {
    // The values differ from one another, so two settings copied into each other's place would be
    // noticed.
    auto data = std::make_shared<AudioableData>();
    data->priority = 64;
    data->volume = 0.4f;
    data->pitch = 1.2f;
    data->stereoPan = -0.5f;
    data->spatialBlend = 0.8f;
    data->reverbZoneMix = 0.3f;
    data->threeDSoundSettings.dopplerLevel = 0.5f;
    data->threeDSoundSettings.spread = 90;
    data->threeDSoundSettings.distanceMin = 2;
    data->threeDSoundSettings.distanceMax = 40;
    eng::AudioSource* s =
        MakeComponent({std::make_shared<Sound>(SoundType::BoxOpen, "open", Tone("open"))}, data)
            ->AudioSource();
    EXPECT_EQ(s->priority, 64);
    EXPECT_FLOAT_EQ(s->volume(), 0.4f);
    EXPECT_FLOAT_EQ(s->pitch(), 1.2f);
    EXPECT_FLOAT_EQ(s->panStereo(), -0.5f);
    EXPECT_FLOAT_EQ(s->spatialBlend, 0.8f);
    EXPECT_FLOAT_EQ(s->reverbZoneMix, 0.3f);
    EXPECT_FLOAT_EQ(s->dopplerLevel, 0.5f);
    EXPECT_FLOAT_EQ(s->spread, 90);
    EXPECT_FLOAT_EQ(s->minDistance, 2);
    EXPECT_FLOAT_EQ(s->maxDistance, 40);
    // Neither the mode nor the curve is set in `data` above, so this is what a component gets
    // without asking: a custom rolloff that falls from 1 at 0 to 0 at 1.
    EXPECT_EQ(s->rolloffMode, eng::AudioRolloffMode::Custom);
    EXPECT_EQ(s->customRolloffCurve, (std::vector<eng::Vec2>{{0, 1}, {1, 0}}));

    eng::LogCapture log;
    SoundComponent* empty = MakeComponent({});
    eng::GameObject* go = empty->gameObject();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Speaker has no sound"));
    EXPECT_EQ(go->GetComponent<SoundComponent>(), nullptr);
    EXPECT_EQ(go->GetComponent<eng::AudioSource>(), nullptr);
}

TEST_F(SoundTest, InterfaceElementClickPlaysItsSoundOrWarnsWithoutOne) {
    eng::GameObject* button = engine().CreateGameObject("PlayButton");
    auto* ui = button->AddComponent<UiSoundComponent>();
    eng::ui::PointerEventData click;
    {
        eng::LogCapture log;
        // The recorder is not cleared after this click, so the single start counted at the end
        // also proves that a click without a sound plays nothing.
        ui->OnPointerClick(click);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Sound has not been assigned to the PlayButton"));
    }
    // Neither the type nor the name belongs to the library's interface sounds, so hearing "pling"
    // at 0.6 shows that the element plays its own sound object and does not look one up.
    ui->sound = std::make_shared<Sound>(SoundType::None, "pling", Tone("pling"), 0.6f);
    ui->OnPointerClick(click);
    const auto played = Starts(rec, kUiSource);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "pling");
    EXPECT_FLOAT_EQ(played[0].volume, 0.6f);
}

TEST_F(SoundTest, SoundOffSilencesInterfaceComponentAndInLevelSoundsWhileMusicKeepsItsOwnFlag) {
    // Needed so that the gameplay events below have a listener; without it the check that no
    // in-level sound started would prove nothing.
    InGameSoundManager::Create();
    SoundComponent* speaker =
        MakeComponent({std::make_shared<Sound>(SoundType::BoxOpen, "open", Tone("open"))});
    std::vector<bool> told;
    // Registered on the speaker, which is switched off and on further down; the second entry
    // expected in `told` shows that the handler still works after that.
    EventManager::RegisterHandler<SoundStatusChangedEvent>(
        speaker, [&](const SoundStatusChangedEvent& e) { told.push_back(e.SoundStatus); });

    // The call flips the flag and returns the new state, so a system that starts with sound on
    // gives false.
    EXPECT_FALSE(sound()->ChangeSoundStatus());
    EXPECT_FALSE(sound()->IsSoundEnabled());
    EXPECT_EQ(told, std::vector<bool>{false});
    EXPECT_TRUE(music()->IsMusicEnabled());

    sound()->PlayUI(nullptr, "", SoundType::ButtonClick);
    speaker->Play(SoundType::BoxOpen);
    // Both events start a sound while sound is on, so silence here comes from the flag.
    EventManager::Send(SpawnObjectPoolableEvent::Create());
    EventManager::Send(FridgeControlInputEvent::Create());
    // A component source also starts by itself whenever its object is enabled: muted.
    speaker->gameObject()->SetActive(false);
    speaker->gameObject()->SetActive(true);
    ASSERT_EQ(Starts(rec, "Speaker").size(), 1u); // only the start on enabling, and that one muted
    // Looks at each entry in the group, whichever source made it, since a start that bypasses the
    // system's own check has to be silenced by the mute.
    for (const auto& e : rec.entries()) {
        if (e.group == "Sound") {
            EXPECT_TRUE(e.muted) << e.source << " " << e.clip;
        }
    }
    EXPECT_TRUE(Starts(rec, kUiSource).empty());
    EXPECT_TRUE(Starts(rec, kInGame).empty());

    // Music: on by default but silent until switched; off then on starts the background music.
    EXPECT_FALSE(music()->ChangeMusicStatus());
    EXPECT_TRUE(music()->ChangeMusicStatus());
    const auto tune = Starts(rec, kMusicSource);
    ASSERT_EQ(tune.size(), 1u);
    EXPECT_EQ(tune[0].clip, "BackgroundMusic");
    // Sound is still off at this point, so an unmuted tune shows that music does not depend on the
    // sound flag.
    EXPECT_FALSE(tune[0].muted);
    EXPECT_TRUE(music()->AudioSource()->loop());

    // Cleared before sound comes back on, so the one interface start below can only be from the
    // click that follows.
    rec.Clear();
    EXPECT_TRUE(sound()->ChangeSoundStatus());
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
    sound()->PlayUI(nullptr, "", SoundType::ButtonClick);
    ASSERT_EQ(Starts(rec, kUiSource).size(), 1u);
    EXPECT_FALSE(Starts(rec, kUiSource)[0].muted);
}

TEST_F(SoundTest, MusicStartsOnTheFirstSwitchOnPausesWhenOffAndResumesWhereItStopped) {
    std::vector<bool> told;
    eng::GameObject* listener = engine().CreateGameObject("Listener");
    EventManager::RegisterHandler<MusicStatusChangedEvent>(
        listener, [&](const MusicStatusChangedEvent& e) { told.push_back(e.MusicStatus); });
    music()->SetIsMusicEnabled(false); // as saved by a player who never switched it on
    // Ten frames of 0.1 s make one second in which an automatic start would show up.
    engine().RunFrames(10, 0.1f);
    EXPECT_TRUE(Starts(rec, kMusicSource).empty()); // nothing starts the music by itself

    eng::AudioSource* source = music()->AudioSource();
    EXPECT_TRUE(music()->ChangeMusicStatus());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip()->name(), "BackgroundMusic");
    EXPECT_TRUE(source->loop());
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);
    engine().RunFrames(10, 0.1f);
    const float stoppedAt = source->time();
    // Ten frames of 0.1 s should reach 1.0 s; the tolerance allows for being one frame early or
    // late.
    EXPECT_NEAR(stoppedAt, 1.0f, 0.11f);

    EXPECT_FALSE(music()->ChangeMusicStatus());
    EXPECT_TRUE(source->isPaused());
    engine().RunFrames(10, 0.1f);
    // Another second has passed while paused and the position has not moved, which separates
    // pausing from playing on muted.
    EXPECT_FLOAT_EQ(source->time(), stoppedAt);

    EXPECT_TRUE(music()->ChangeMusicStatus());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), stoppedAt);
    EXPECT_EQ(Starts(rec, kMusicSource).size(), 1u); // resumed, not restarted
    // Three entries for the three switches: the direct `SetIsMusicEnabled(false)` at the start
    // does not appear among them.
    EXPECT_EQ(told, (std::vector<bool>{true, false, true}));

    // Playing what already plays changes nothing; an unknown name plays nothing.
    music()->Play("BackgroundMusic", MusicType::Music1);
    // An unknown name with no type must also leave the running tune alone; the count of 1 below
    // covers both calls.
    music()->Play("Nope", MusicType::None);
    EXPECT_EQ(Starts(rec, kMusicSource).size(), 1u);
    music()->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SoundTest, HiddenSourcesSurviveALevelChangeAndKeepPlaying) {
    // The first level owns the main camera and the second level is empty, so the change takes the
    // camera away. Sound sources tied to the camera or to the level would disappear with it.
    engine().RegisterScene("Level1", [](eng::Engine& e, eng::Scene&) {
        eng::GameObject* cam = e.CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<eng::Camera>();
    });
    engine().RegisterScene("Level2", [](eng::Engine&, eng::Scene&) {});
    engine().LoadScene("Level1");
    ASSERT_NE(eng::Camera::main(), nullptr);
    // The systems sit on the framework's object, which outlives the levels.
    eng::GameObject* framework = engine().CreateGameObject("Framework");
    engine().DontDestroyOnLoad(framework);
    framework->SetActive(false);
    framework->AddComponent<Tovan>();
    framework->AddComponent<SoundSystem>();
    framework->AddComponent<MusicSystem>();
    framework->SetActive(true);
    // Music is on by default but silent, so one switch turns it off and the second turns it on and
    // starts the tune.
    music()->ChangeMusicStatus();
    music()->ChangeMusicStatus();
    eng::AudioSource* tune = music()->AudioSource();
    eng::AudioSource* ui = sound()->AudioSource();
    ASSERT_TRUE(tune->isPlaying());
    // The handles become false if their source is destroyed, whereas the raw pointers would give
    // no sign of it. They are asserted after the level change, before `tune` is used again.
    eng::Handle<eng::AudioSource> tuneHandle(tune), uiHandle(ui);

    engine().LoadScene("Level2");
    engine().RunFrames(5, 0.1f);
    ASSERT_TRUE(tuneHandle);
    ASSERT_TRUE(uiHandle);
    EXPECT_EQ(music()->AudioSource(), tune);
    EXPECT_TRUE(tune->isPlaying());
    // Five frames of 0.1 s make 0.5 s, give or take a frame. A position near that value means the
    // tune was not restarted late or stopped by the change.
    EXPECT_NEAR(tune->time(), 0.5f, 0.11f);
    sound()->PlayUI(nullptr, "", SoundType::ButtonClick);
    EXPECT_EQ(Starts(rec, kUiSource).size(), 1u);

    // A source destroyed from outside is made again on next use.
    engine().DestroyImmediate(ui->gameObject());
    sound()->PlayUI(nullptr, "", SoundType::ButtonClick);
    EXPECT_EQ(Starts(rec, kUiSource).size(), 2u);
}

TEST_F(SoundTest, SavedFlagsSurviveARestartUnderTheirKeys) {
    EXPECT_TRUE(sound()->IsSoundEnabled()); // first start: the constructor values
    EXPECT_FALSE(sound()->IsRemoteSoundSet());
    sound()->ChangeSoundStatus();
    // Passing false still marks the remote value as set, so the expected `IsRemoteSoundSet` after
    // the restart is true.
    sound()->SetRemoteSound(false);
    music()->ChangeMusicStatus();
    // The flags have to be written out before the restart, because the new systems start from what
    // was saved.
    Tovan::GetSystem<SaveSystem>()->PersistAllSavedData();
    Restart();

    auto* save = Tovan::GetSystem<SaveSystem>();
    // Each default is the opposite of the expected value, so a key that was not saved fails the
    // check instead of passing by way of its default.
    EXPECT_FALSE(save->Get<bool>(SaveKeys::Sound::IsSoundEnabled, true));
    EXPECT_TRUE(save->Get<bool>(SaveKeys::Sound::IsRemoteSoundSet, false));
    EXPECT_FALSE(save->Get<bool>(SaveKeys::Music::IsMusicEnabled, true));
    EXPECT_FALSE(sound()->IsSoundEnabled());
    EXPECT_TRUE(sound()->IsRemoteSoundSet());
    EXPECT_FALSE(music()->IsMusicEnabled());
    // The loaded setting holds for sounds that start by themselves too.
    EXPECT_TRUE(sound()->AudioMixerGroup()->mute());
}

// ---------------------------------------------------------------- in-level sounds

TEST_F(SoundTest, PlacementPitchRisesATenthPerCellPassedAndStaysWithinOneToTwo) {
    InGameSoundManager* manager = InGameSoundManager::Create();
    // The pitch is 1 + 0.1 per cell, held between 1 and 2. With 14 cells 2.4 becomes 2.0, and with
    // -3 cells 0.7 becomes 1.0; 10 cells land exactly on the upper limit.
    struct Case {
        int cellsPassed;
        float pitch;
    } cases[] = {{0, 1.0f}, {1, 1.1f}, {4, 1.4f}, {9, 1.9f}, {10, 2.0f}, {14, 2.0f}, {-3, 1.0f}};
    for (const auto& c : cases) {
        rec.Clear();
        auto e = SpawnObjectPoolableEvent::Create();
        e.PitchConstant = c.cellsPassed;
        EventManager::Send(e);
        const auto played = Starts(rec, kInGame);
        ASSERT_EQ(played.size(), 1u) << c.cellsPassed;
        EXPECT_EQ(played[0].clip, "ObjectDespawn");
        EXPECT_NEAR(played[0].pitch, c.pitch, 1e-5f) << c.cellsPassed;
        // The manager plays through a sound component, so an idle source on the right clip starts
        // itself at volume 1, while a busy one gets a one-shot at the sound's 0.75.
        EXPECT_FLOAT_EQ(played[0].volume, played[0].kind == AudioPlayKind::Play ? 1.0f : 0.75f);
        // The stored value is not clamped: 14 cells leave 2.4 here although the sound played at
        // 2.0.
        EXPECT_NEAR(manager->pitchCons, 1 + 0.1f * float(c.cellsPassed), 1e-5f);
    }
}

TEST_F(SoundTest, TakeBackPlaysAtOneAndAHalfAndPreFilledObjectsOnlySetThePitch) {
    InGameSoundManager* manager = InGameSoundManager::Create();
    eng::AudioSource* source = manager->soundComponent->AudioSource();

    auto prefilled = SpawnObjectPoolableEvent::Create();
    // 12 cells give 1 + 1.2 = 2.2, which is past the limit: the source gets 2.0 while the stored
    // value stays at 2.2.
    prefilled.PitchConstant = 12;
    prefilled.isFilledObj = true;
    EventManager::Send(prefilled);
    EXPECT_TRUE(Starts(rec, kInGame).empty());
    EXPECT_FLOAT_EQ(source->pitch(), 2.0f);

    // Plays at a fixed 1.5, which also stays on the source afterwards. The ice box then has to set
    // the pitch again from the stored 2.2, and the fridge simply inherits the resulting 2.0.
    EventManager::Send(DespawnObjectPoolableEvent::Create());
    EXPECT_NEAR(manager->pitchCons, 2.2f, 1e-5f); // a take-back keeps the placement's pitch
    // The ice box takes the last placement's pitch, clamped; the fridge keeps what is on the source.
    EventManager::Send(IceBoxClicked::Create());
    EventManager::Send(FridgeControlInputEvent::Create());
    const auto played = Starts(rec, kInGame);
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(Clips(played), (std::vector<std::string>{"ObjectDespawn", "IceBoxClick", "FridgeOpen"}));
    EXPECT_FLOAT_EQ(played[0].pitch, 1.5f);
    EXPECT_FLOAT_EQ(played[1].pitch, 2.0f);
    EXPECT_FLOAT_EQ(played[2].pitch, 2.0f);
    // A blend of 0 makes the sound purely two-dimensional, so its loudness does not depend on
    // where the source stands.
    EXPECT_FLOAT_EQ(source->spatialBlend, 0.0f);
}

TEST_F(SoundTest, GameplayEventsPlayTheirKindsAndBoxOpeningIsSilentOnChallengeLevels) {
    InGameSoundManager* manager = InGameSoundManager::Create();
    // The sending order is the order of the expected clips in the cases below. The camera flash
    // comes last, after the box events, so a skipped box sound shows as a gap and not as a cut-off
    // list.
    auto sendAll = [] {
        EventManager::Send(FridgeControlInputEvent::Create());
        EventManager::Send(CloseFridgeDoorEvent::Create());
        EventManager::Send(BoxControlInputEvent::Create());
        EventManager::Send(BoxControlResetEvent::Create());
        EventManager::Send(CameraPanelPhotoShotFlashEvent::Create());
    };
    struct Case {
        GameLevelType level;
        std::vector<std::string> clips;
    } cases[] = {
        {GameLevelType::STANDARD, {"FridgeOpen", "FridgeClose", "BoxOpen", "BoxClosed", "PhotoShot"}},
        {GameLevelType::CHALLENGE, {"FridgeOpen", "FridgeClose", "BoxClosed", "PhotoShot"}},
    };
    for (const auto& c : cases) {
        rec.Clear();
        // The manager was created before the level is set, so a different result per case shows
        // that it looks at the level type when the event arrives and not when it is made.
        SetLevelType(c.level);
        sendAll();
        EXPECT_EQ(Clips(Starts(rec, kInGame)), c.clips);
    }

    // Disabled, it hears nothing.
    rec.Clear();
    // Sends the same events plus a placement, which the two cases above did not cover, so silence
    // is checked for that handler too.
    manager->SetEnabled(false);
    sendAll();
    EventManager::Send(SpawnObjectPoolableEvent::Create());
    EXPECT_TRUE(Starts(rec, kInGame).empty());
}

} // namespace
