/*
 * Decodes a WAV image in memory into normalised float samples, reading it from disk first when
 * given a path. The walk over the chunks only gathers the format fields and the place of the
 * sample data; the checks on them and the decoding follow, so the two chunks may come in either
 * order. Each failure goes through one helper that logs it, fills the optional error and yields
 * null.
 */
#include "platform/audio/audio_clip.h"

#include <cstdint>
#include <cstring>

#include "platform/core/file_io.h"
#include "platform/core/log.h"

namespace eng {

namespace {

// Assembles little-endian bytes one by one, so neither host byte order nor alignment matters. The
// caller must have checked that the bytes exist.
uint32_t U32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

std::shared_ptr<const AudioClip> Fail(const std::string& name, const std::string& why, std::string* error) {
    Log::ErrorF("Audio clip '{0}' could not be read: {1}", name, why);
    if (error) *error = why;
    return nullptr;
}

} // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels < 1 ? 1 : channels),
      frequency_(frequency < 1 ? 1 : frequency), samples_(std::move(samples)) {
    // Integer division drops a partial frame: 5 stereo samples become 5 / 2 * 2 = 4. The clamped
    // channel count is used, so the divisor is at least 1.
    samples_.resize(samples_.size() / size_t(channels_) * size_t(channels_));
}

std::shared_ptr<const AudioClip> AudioClip::FromWav(std::string_view bytes, std::string name,
                                                    std::string* error) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    // The size test must come first, because the comparisons read up to byte 12.
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return Fail(name, "not a RIFF WAVE file", error);

    bool haveFormat = false;
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    // The RIFF size field is often wrong in the wild; the chunks themselves are trusted.
    for (size_t at = 12; at + 8 <= size;) {
        const unsigned char* id = b + at;
        const size_t chunk = U32(b + at + 4);
        const size_t body = at + 8;
        // The loop condition guarantees body <= size, so the subtraction cannot wrap, while body +
        // chunk might where size_t is 32 bits.
        if (chunk > size - body)
            return Fail(name,
                        "chunk '" + std::string(reinterpret_cast<const char*>(id), 4) +
                            "' runs past the end of the file",
                        error);
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (chunk < 16) return Fail(name, "format chunk too short", error);
            format = U16(b + body);
            channels = U16(b + body + 2);
            rate = U32(b + body + 4);
            bits = U16(b + body + 14);
            if (format == kFormatExtensible) {
                if (chunk < 40) return Fail(name, "extensible format chunk too short", error);
                // The extensible code only says that the real one is here; replacing it lets the
                // PCM check below serve both layouts.
                format = U16(b + body + 24); // first two bytes of the sub-format id
            }
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            data = b + body;
            dataSize = chunk;
        }
        // A 5-byte chunk whose body starts at 20 puts the next header at 26, not 25. Going past
        // the end just stops the loop.
        at = body + chunk + (chunk & 1); // chunks are padded to even sizes
    }
    if (!haveFormat) return Fail(name, "no format chunk", error);
    if (!data) return Fail(name, "no data chunk", error);
    if (format != kFormatPcm)
        return Fail(name, "only PCM is supported (format " + std::to_string(format) + ")", error);
    if (channels < 1 || channels > 2)
        return Fail(name, std::to_string(channels) + " channels (mono or stereo only)", error);
    if (bits != 8 && bits != 16)
        return Fail(name, std::to_string(bits) + "-bit samples (8 or 16 only)", error);
    if (rate == 0 || rate > 768000) return Fail(name, "sample rate " + std::to_string(rate), error);

    const size_t bytesPerSample = bits / 8;
    // Rounds down to whole frames: 10 bytes of 16-bit stereo give 10 / 4 * 2 = 4 samples.
    const size_t count = dataSize / (bytesPerSample * channels) * channels;
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        // 8-bit samples are unsigned around 128, so 0 becomes -1 and 255 about 0.992. 16-bit ones
        // are signed, so -32768 becomes -1.
        if (bits == 8)
            samples[i] = (float(data[i]) - 128.0f) / 128.0f;
        else
            samples[i] = float(int16_t(U16(data + 2 * i))) / 32768.0f;
    }
    return std::make_shared<const AudioClip>(std::move(name), channels, int(rate), std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::LoadWav(const std::filesystem::path& path, std::string* error) {
    // Taken before reading so that a failed read can still name the clip.
    std::string name = path.stem().string();
    auto bytes = ReadFile(path);
    if (!bytes) return Fail(name, "cannot read " + path.string(), error);
    return FromWav(*bytes, std::move(name), error);
}

} // namespace eng
