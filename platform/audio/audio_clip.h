#pragma once
// Decoded sound: interleaved float samples in [-1, 1] at the clip's own rate.
// WAV files (PCM, 8 or 16 bits, mono or stereo, any rate) are read here; a
// broken file logs an error and gives no clip.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AudioClip {
public:
    // `samples` interleaved by channel; a trailing partial frame is dropped.
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames (one value per channel each).
    int64_t frames() const { return channels_ > 0 ? int64_t(samples_.size()) / channels_ : 0; }
    float length() const { return frequency_ > 0 ? float(double(frames()) / frequency_) : 0.0f; }
    const std::vector<float>& samples() const { return samples_; }
    float Sample(int64_t frame, int channel) const { return samples_[size_t(frame * channels_ + channel)]; }

    // Parses a WAV image. On failure: logs an error naming the clip, fills
    // `error` and returns null.
    static std::shared_ptr<const AudioClip> FromWav(std::string_view bytes, std::string name,
                                                    std::string* error = nullptr);
    // Reads and parses a WAV file; the clip is named after the file's stem.
    static std::shared_ptr<const AudioClip> LoadWav(const std::filesystem::path& path,
                                                    std::string* error = nullptr);

private:
    std::string name_;
    int channels_;
    int frequency_;
    std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace eng
