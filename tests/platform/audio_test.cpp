/*
 * Tests the WAV reader and the mixer without a sound device. WAV files are put together field by
 * field from a layout that can be bent in chosen places, then read back as float samples. The
 * playback tests start voices on sources in an Engine, and these move on either with engine frames
 * or with the buffers pulled through Mix. Output and listener are shared by the whole process, so
 * the fixture resets them around each test, while a recorder notes the play and stop calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

using namespace eng;

namespace {

// WAV numbers are little-endian, so the low byte goes first on any host: 0xFFFE is written as FE
// FF.
void Put16(std::string& s, uint16_t v) {
    s += char(v & 0xff);
    s += char(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += char((v >> (8 * i)) & 0xff);
}

// The defaults describe a plain 16-bit mono file; a test fills in the data and changes the fields
// it is about.
struct WavLayout {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    std::string data; // raw sample bytes
    bool extensible = false;
    std::string extraChunk; // odd-sized chunk before the data, when set
    bool withFormat = true;
    bool withData = true;
    // Zero writes the true size. Any other value replaces the size field alone and leaves the data
    // as it is.
    uint32_t dataSizeOverride = 0;
};

std::string Wav(const WavLayout& w) {
    std::string body = "WAVE";
    if (w.withFormat) {
        body += "fmt ";
        // The plain format chunk has 16 bytes. The extensible one adds a 2-byte length and 22 more
        // bytes, which makes 40.
        Put32(body, w.extensible ? 40 : 16);
        Put16(body, w.extensible ? 0xFFFE : w.format);
        Put16(body, w.channels);
        Put32(body, w.rate);
        // Bytes per second, multiplied before dividing: 44100 * 2 * 16 / 8 = 176400.
        Put32(body, w.rate * w.channels * w.bits / 8);
        Put16(body, uint16_t(w.channels * w.bits / 8));
        Put16(body, w.bits);
        if (w.extensible) {
            // The 22 bytes are 2 for the valid bits, 4 for the speaker mask and 16 for the
            // sub-format id.
            Put16(body, 22);
            Put16(body, w.bits);
            Put32(body, 0);
            // The outer tag only says "extensible"; the real sample format sits in the first two
            // bytes of the sub-format id. The other 14 are filler, so the reader must not depend
            // on them.
            Put16(body, w.format);
            body += std::string(14, '\x01');
        }
    }
    if (!w.extraChunk.empty()) {
        body += "LIST";
        Put32(body, uint32_t(w.extraChunk.size()));
        body += w.extraChunk;
        // RIFF chunks start at even offsets, and the padding byte is not counted in the size. For
        // "odd" the size says 3 and 4 bytes follow; a reader that skips 3 would miss the data
        // chunk by one byte.
        if (w.extraChunk.size() & 1) body += '\0';
    }
    if (w.withData) {
        body += "data";
        Put32(body, w.dataSizeOverride ? w.dataSizeOverride : uint32_t(w.data.size()));
        body += w.data;
    }
    std::string file = "RIFF";
    // Counts everything after this field, the WAVE tag included.
    Put32(file, uint32_t(body.size()));
    return file + body;
}

std::string Pcm16(const std::vector<int16_t>& v) {
    std::string s;
    for (int16_t x : v)
        Put16(s, uint16_t(x));
    return s;
}

TEST(WavTest, ReadsPcmVariants) {
    struct Case {
        const char* name;
        WavLayout layout;
        int channels;
        std::vector<float> samples;
    };
    WavLayout mono8;
    mono8.bits = 8;
    // The length is passed because the literal contains a zero byte. 8-bit samples are unsigned
    // with 128 as silence: 0x80 gives 0, 0xff gives 127/128, 0 gives -1 and 0x40 gives -0.5.
    mono8.data = std::string("\x80\xff\x00\x40", 4);
    WavLayout stereo16;
    stereo16.channels = 2;
    stereo16.rate = 44100;
    // Nine bytes at four per frame make two whole frames, and the ninth is dropped without an
    // error. Samples are divided by 32768, so 16384 gives 0.5 and only the negative end reaches a
    // full 1.
    stereo16.data = Pcm16({16384, -16384, 32767, -32768}) + "\x01"; // a stray byte: partial frame
    WavLayout padded = stereo16;
    padded.extraChunk = "odd"; // padded to even size
    WavLayout ext = stereo16;
    ext.extensible = true;
    const Case cases[] = {
        {"8-bit mono", mono8, 1, {0.0f, 127 / 128.0f, -1.0f, -0.5f}},
        {"16-bit stereo", stereo16, 2, {0.5f, -0.5f, 32767 / 32768.0f, -1.0f}},
        {"odd chunk before data", padded, 2, {0.5f, -0.5f, 32767 / 32768.0f, -1.0f}},
        {"extensible header", ext, 2, {0.5f, -0.5f, 32767 / 32768.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string err;
        AudioClipPtr clip = AudioClip::FromWav(Wav(c.layout), "clip", &err);
        ASSERT_NE(clip, nullptr) << err;
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), int(c.layout.rate));
        EXPECT_EQ(clip->samples(), c.samples);
        EXPECT_EQ(clip->frames(), int64_t(c.samples.size()) / c.channels);
        EXPECT_FLOAT_EQ(clip->length(), float(clip->frames()) / c.layout.rate);
    }
}

TEST(WavTest, BrokenFilesLogAnErrorAndGiveNoClip) {
    WavLayout ok;
    ok.data = Pcm16({1, 2, 3, 4});
    auto with = [&](auto change) {
        WavLayout w = ok;
        change(w);
        return Wav(w);
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Cutting 3 of the 8 data bytes leaves the header promising more than is there, which is an
    // error and not a shorter clip. The oversized length sits close to the top of 32 bits, so
    // adding an offset in 32 bits would wrap: 0xFFFFFFF0 + 44 gives 28, which looks as if it fits.
    const Case cases[] = {
        {"empty", ""},
        {"not riff", "RIFX" + Wav(ok).substr(4)},
        {"cut inside the data", Wav(ok).substr(0, Wav(ok).size() - 3)},
        {"data size beyond the file", with([](WavLayout& w) { w.dataSizeOverride = 0xFFFFFFF0u; })},
        {"no format chunk", with([](WavLayout& w) { w.withFormat = false; })},
        {"no data chunk", with([](WavLayout& w) { w.withData = false; })},
        {"float samples", with([](WavLayout& w) {
             // Format 3 is floating point. The eight data bytes still make two whole 32-bit
             // samples, so the format is the only thing wrong.
             w.format = 3;
             w.bits = 32;
         })},
        {"24-bit", with([](WavLayout& w) {
             // Six bytes are two whole 24-bit samples, so the refusal is about the width and not
             // the length.
             w.bits = 24;
             w.data = std::string(6, '\0');
         })},
        {"three channels", with([](WavLayout& w) {
             // Three samples fill exactly one frame of three channels.
             w.channels = 3;
             w.data = Pcm16({1, 2, 3});
         })},
        {"rate zero", with([](WavLayout& w) { w.rate = 0; })},
        {"compressed inside extensible", with([](WavLayout& w) {
             // Format 2 is ADPCM, and here it shows only in the sub-format, so the reader has to
             // check there as well.
             w.extensible = true;
             w.format = 2;
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        std::string err;
        EXPECT_EQ(AudioClip::FromWav(c.bytes, "broken", &err), nullptr);
        EXPECT_FALSE(err.empty());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "broken"));
    }
}

TEST(WavTest, LoadsFromFileNamedAfterIt) {
    auto dir = std::filesystem::temp_directory_path() / "tidyup_look_wav";
    std::filesystem::create_directories(dir);
    WavLayout w;
    w.data = Pcm16({0, 100});
    {
        // The block closes the stream before the clip is loaded; otherwise the bytes could still
        // be in its buffer.
        std::ofstream f(dir / "click.wav", std::ios::binary);
        f << Wav(w);
    }
    AudioClipPtr clip = AudioClip::LoadWav(dir / "click.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "click");
    LogCapture log;
    EXPECT_EQ(AudioClip::LoadWav(dir / "missing.wav"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    std::filesystem::remove_all(dir);
}

// At the default rate of 100 one frame lasts 10 ms, so 0.05 seconds are 5 frames and the expected
// mixes can be counted by hand.
AudioClipPtr Constant(float value, float seconds, int rate = 100, int channels = 1) {
    return std::make_shared<AudioClip>("const", channels, rate,
                                       std::vector<float>(size_t(seconds * rate) * channels, value));
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Device drive has to be switched off again too: left on, it would keep engine frames from
    // moving the voices of the next test.
    static void Reset() {
        AudioOutput::Get().StopAll();
        AudioOutput::Get().SetDeviceDriven(false);
        AudioListener::SetVolume(1);
        AudioListener::SetPause(false);
    }
    AudioSource* Source(const std::string& name = "sfx") {
        auto* s = engine.CreateGameObject(name)->AddComponent<AudioSource>();
        // Keeps voices from starting by themselves, so voice counts and recorder entries come from
        // the calls a test makes.
        s->SetPlayOnAwake(false);
        return s;
    }
    // The output is interleaved stereo: frame i has its left sample at 2 * i and its right one at
    // 2 * i + 1. The default rate matches that of Constant, so at pitch 1 one output frame uses up
    // one clip frame.
    std::vector<float> Mix(int frames, int rate = 100) {
        std::vector<float> out(size_t(frames) * 2, 0.0f);
        AudioOutput::Get().Mix(out.data(), frames, rate);
        return out;
    }
    Engine engine;
    AudioRecorder rec;
};

TEST_F(AudioTest, OneShotsOverlapWhilePlayRestarts) {
    AudioSource* s = Source();
    AudioClipPtr music = Constant(0.1f, 2.0f), click = Constant(0.2f, 0.5f);
    s->SetClip(music);
    s->Play();
    engine.RunSeconds(0.5, 0.05f);
    // Time moves in steps of 0.05, so the tolerance allows for being one step off.
    EXPECT_NEAR(s->time(), 0.5f, 0.06f);
    s->PlayOneShot(click, 0.5f);
    s->PlayOneShot(click, 0.5f);
    EXPECT_EQ(AudioOutput::Get().voiceCount(), 3);
    s->Play(); // restarts the clip, one-shots go on
    EXPECT_EQ(AudioOutput::Get().voiceCount(), 3);
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    // Longer than the 0.5 second clicks but shorter than the 2 second music, which began again at
    // zero.
    engine.RunSeconds(0.6, 0.05f);
    EXPECT_EQ(AudioOutput::Get().voiceCount(), 1); // one-shots ended
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    // Play, two one-shots, Play, Stop. The one-shots that ran out by themselves add no entry.
    ASSERT_EQ(rec.entries().size(), 5u);
    EXPECT_EQ(rec.Count(AudioPlayKind::Play), 2);
    EXPECT_EQ(rec.Count(AudioPlayKind::OneShot), 2);
    EXPECT_EQ(rec.entries()[1].volume, 0.5f);
    EXPECT_EQ(rec.entries()[1].source, "sfx");
    EXPECT_EQ(rec.entries()[4].kind, AudioPlayKind::Stop);
}

TEST_F(AudioTest, IsPlayingCountsOneShotsAndTurnsFalseWhenClipsEnd) {
    AudioSource* s = Source();
    s->PlayOneShot(Constant(1, 0.3f));
    EXPECT_TRUE(s->isPlaying());
    engine.RunSeconds(0.4, 0.05f);
    EXPECT_FALSE(s->isPlaying());

    s->SetClip(Constant(1, 0.3f));
    s->SetLoop(true);
    s->Play();
    engine.RunSeconds(1.0, 0.05f);
    EXPECT_TRUE(s->isPlaying());
    // A second of looping wraps the 0.3 second clip several times, so the position stays inside
    // the clip.
    EXPECT_LT(s->time(), 0.3f);
    s->SetLoop(false); // reaches the device at once
    // Longer than the whole clip, so the end is reached from any position the loop was in.
    engine.RunSeconds(0.35, 0.05f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioTest, SettingsAreClampedAndBadValuesIgnored) {
    AudioSource* s = Source();
    struct Case {
        float in, volume;
    };
    // The order of the rows matters: NaN is ignored rather than clamped, so the last row expects
    // the 0.4 set by the row before it.
    for (Case c : {Case{6, 1}, Case{-1, 0}, Case{0.4f, 0.4f}, Case{NAN, 0.4f}}) {
        s->SetVolume(c.in);
        EXPECT_FLOAT_EQ(s->volume(), c.volume) << c.in;
    }
    s->SetPitch(10);
    EXPECT_FLOAT_EQ(s->pitch(), 3);
    // Negative pitch stops at 0, so there is no playing backwards.
    s->SetPitch(-2);
    EXPECT_FLOAT_EQ(s->pitch(), 0);
    AudioMixerGroup g("Sound");
    g.SetVolume(2);
    EXPECT_FLOAT_EQ(g.volume(), 1);
    AudioListener::SetVolume(-3);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
}

TEST_F(AudioTest, MixerOutputAppliesVolumePitchPanAndRate) {
    const float v = 0.5f;
    AudioSource* s = Source();
    s->SetVolume(v);

    // A constant clip at half volume.
    s->SetClip(Constant(0.5f, 1));
    s->Play();
    for (float x : Mix(10))
        EXPECT_FLOAT_EQ(x, 0.25f);
    s->Stop();

    // A sine at the output rate comes through sample for sample; pitch 2 skips every other one.
    std::vector<float> sine(100);
    // Five cycles in 100 samples. At pitch 2 output frame i reads sample 2 * i, so 20 frames get
    // as far as sample 38, well inside the clip.
    for (int i = 0; i < 100; ++i)
        sine[i] = std::sin(2 * kPi * 5 * i / 100.0f);
    s->SetClip(std::make_shared<AudioClip>("sine", 1, 100, sine));
    for (float pitch : {1.0f, 2.0f}) {
        SCOPED_TRACE(pitch);
        s->SetPitch(pitch);
        s->Play();
        auto out = Mix(20);
        for (int i = 0; i < 20; ++i) {
            EXPECT_NEAR(out[2 * i], sine[size_t(i * pitch)] * v, 1e-5f);
            // A mono clip goes to both sides at the same level, and the centre position takes
            // nothing off.
            EXPECT_NEAR(out[2 * i + 1], out[2 * i], 1e-6f);
        }
        s->Stop();
    }
    s->SetPitch(1);

    // A ramp at half the output rate is interpolated between its samples.
    s->SetClip(std::make_shared<AudioClip>("ramp", 1, 50, std::vector<float>{0, 0.2f, 0.4f, 0.6f}));
    // Each output frame moves half a clip sample: positions 0, 0.5 and 1 give 0, 0.1 and 0.2, then
    // halved by the volume. Six frames end at position 2.5, before the last sample.
    s->Play();
    auto ramp = Mix(6);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(ramp[2 * i], 0.1f * i * v, 1e-5f) << i;
    s->Stop();

    // Stereo keeps its sides; pan to the left silences the right.
    s->SetClip(std::make_shared<AudioClip>("st", 2, 100, std::vector<float>{0.2f, -0.4f, 0.2f, -0.4f}));
    s->Play();
    auto st = Mix(2);
    EXPECT_FLOAT_EQ(st[0], 0.1f);
    EXPECT_FLOAT_EQ(st[1], -0.2f);
    // The left side keeps its own 0.2 * 0.5 = 0.1: it is neither raised nor given the right side's
    // sound.
    s->SetPanStereo(-1);
    s->Play();
    st = Mix(1);
    EXPECT_FLOAT_EQ(st[0], 0.1f);
    EXPECT_FLOAT_EQ(st[1], 0.0f);
}

TEST_F(AudioTest, VoicesAddUpAndEndInsideABuffer) {
    AudioSource* a = Source("a");
    AudioSource* b = Source("b");
    a->SetClip(Constant(0.25f, 0.05f)); // 5 frames
    a->Play();
    b->PlayOneShot(Constant(0.5f, 1), 0.5f);
    auto out = Mix(8);
    // While both run, 0.25 + 0.5 * 0.5 = 0.5. After five frames clip a ends in mid-buffer and b's
    // 0.25 is left.
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(out[2 * i], i < 5 ? 0.5f : 0.25f) << i;
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
}

TEST_F(AudioTest, MutedGroupSilencesItsSourcesOnly) {
    auto master = std::make_shared<AudioMixerGroup>("Master");
    auto sound = std::make_shared<AudioMixerGroup>("Sound", master);
    auto music = std::make_shared<AudioMixerGroup>("Music", master);
    AudioSource* fx = Source("fx");
    AudioSource* bg = Source("bg");
    fx->SetOutputAudioMixerGroup(sound);
    bg->SetOutputAudioMixerGroup(music);
    fx->SetClip(Constant(0.5f, 1));
    bg->SetClip(Constant(0.25f, 1));
    fx->Play();
    bg->Play();

    struct Case {
        bool soundMute, masterMute, sourceMute;
        float expect;
    };
    // Unmuted, the sources add up to 0.5 + 0.25. Muting the sound group or its source leaves the
    // music's 0.25; muting the master takes both, since both groups feed it.
    const Case cases[] = {{false, false, false, 0.75f},
                          {true, false, false, 0.25f},
                          {false, true, false, 0.0f},
                          {false, false, true, 0.25f}};
    for (const Case& c : cases) {
        // All three switches are set for every row, so no mute carries over from the row before.
        sound->SetMute(c.soundMute);
        master->SetMute(c.masterMute);
        fx->SetMute(c.sourceMute);
        EXPECT_FLOAT_EQ(Mix(1)[0], c.expect) << c.soundMute << c.masterMute << c.sourceMute;
    }
    fx->SetMute(false);
    // The group's volume scales its own source alone: 0.5 * 0.5 + 0.25 = 0.5.
    sound->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(Mix(1)[0], 0.5f);
    EXPECT_TRUE(fx->isPlaying()); // muted voices still run
    sound->SetMute(true);
    // A one-shot into a muted group is still recorded, with the mute of the group marked on the
    // entry.
    fx->PlayOneShot(Constant(1, 1));
    EXPECT_TRUE(rec.entries().back().muted);
    EXPECT_EQ(rec.entries().back().group, "Sound");
}

TEST_F(AudioTest, PauseKeepsThePlaceAndListenerPauseHoldsEverything) {
    AudioSource* s = Source();
    s->SetClip(Constant(0.5f, 2));
    s->Play();
    engine.RunSeconds(0.5, 0.05f);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    float at = s->time();
    engine.RunSeconds(1.0, 0.05f);
    EXPECT_FLOAT_EQ(s->time(), at);
    EXPECT_FLOAT_EQ(Mix(1)[0], 0.0f);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());

    // The source itself counts as playing again, yet its position holds and the mix is silent
    // until the listener resumes.
    AudioListener::SetPause(true);
    engine.RunSeconds(1.0, 0.05f);
    EXPECT_FLOAT_EQ(s->time(), at);
    EXPECT_FLOAT_EQ(Mix(1)[0], 0.0f);
    AudioListener::SetPause(false);
    AudioListener::SetVolume(0.5f);
    EXPECT_FLOAT_EQ(Mix(1)[0], 0.25f);
}

TEST_F(AudioTest, DeviceDrivenVoicesIgnoreEngineFrames) {
    AudioOutput::Get().SetDeviceDriven(true);
    AudioSource* s = Source();
    s->SetClip(Constant(0.5f, 0.1f));
    s->Play();
    // Ten times the length of the clip, yet the voice goes on, because now only mixed buffers move
    // it. The ten frames mixed below are the whole clip.
    engine.RunSeconds(1.0, 0.05f);
    EXPECT_TRUE(s->isPlaying());
    Mix(10);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, DisablingOrDestroyingTheSourceSilencesIt) {
    AudioSource* s = Source();
    s->SetClip(Constant(0.5f, 1));
    s->SetPlayOnAwake(true);
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true); // plays on enable
    EXPECT_TRUE(s->isPlaying());
    s->PlayOneShot(Constant(1, 1));
    // Disabling ends the clip and the one-shot alike, and enabling alone must not bring either
    // back once a new clip is set.
    s->SetEnabled(false);
    EXPECT_EQ(AudioOutput::Get().voiceCount(), 0);
    s->SetEnabled(true);
    s->SetClip(Constant(0.1f, 1)); // another clip stops the old one
    EXPECT_EQ(AudioOutput::Get().voiceCount(), 0);
    s->Play();
    s->PlayOneShot(Constant(1, 1));
    engine.DestroyImmediate(s->gameObject());
    EXPECT_EQ(AudioOutput::Get().voiceCount(), 0);
}

TEST_F(AudioTest, TimeSetWhileStoppedIsWhereTheNextPlayStarts) {
    AudioSource* s = Source();
    s->SetClip(Constant(0.5f, 2));
    s->SetTime(1.5f);
    s->Play();
    EXPECT_FLOAT_EQ(s->time(), 1.5f);
    // A time past the end is clamped to the clip's 2 seconds. Stop then forgets the position, so
    // the next Play starts at zero.
    s->SetTime(99);
    EXPECT_FLOAT_EQ(s->time(), 2.0f);
    s->Stop();
    s->Play();
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

// Looks for crashes and hangs, not for sound: one thread mixes without pause while the other swaps
// clips, plays, stops and changes the volume 2000 times.
TEST_F(AudioTest, DeviceThreadMixesWhileTheGameChangesSources) {
    AudioOutput::Get().SetDeviceDriven(true);
    std::atomic<bool> done{false};
    std::atomic<int> buffers{0};
    std::thread device([&] {
        std::vector<float> out(256 * 2);
        while (!done.load()) {
            std::fill(out.begin(), out.end(), 0.0f);
            AudioOutput::Get().Mix(out.data(), 256, 48000);
            buffers.fetch_add(1);
        }
    });
    AudioSource* s = Source();
    for (int i = 0; i < 2000; ++i) {
        s->SetClip(Constant(0.1f, 0.01f * (i % 7 + 1), 8000));  // the old clip is released here
        s->Play();
        s->PlayOneShot(Constant(0.2f, 0.005f, 8000), 0.5f);
        s->SetVolume(float(i % 10) / 10);
        if (i % 3 == 0) s->Stop();
    }
    while (buffers.load() < 10) std::this_thread::yield();
    done.store(true);
    // The thread uses done and buffers from this stack frame, so it must finish before they go;
    // destroying a std::thread that is still joinable would end the program.
    device.join();
    s->Stop();
    EXPECT_EQ(AudioOutput::Get().voiceCount(), 0);
}

TEST_F(AudioTest, NullOneShotIsAnError) {
    LogCapture log;
    Source()->PlayOneShot(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(AudioOutput::Get().voiceCount(), 0);
}

} // namespace
