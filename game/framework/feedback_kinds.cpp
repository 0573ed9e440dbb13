/*
 * Fills a feedback's image or text just before it appears. The two sprite kinds turn their type
 * into a sprite name through a shared table that Shipped builds once; the text kinds copy their
 * own fields to the text component. Setters and defaults therefore only take effect if they run
 * before OnPreAppear.
 */
#include "game/framework/feedback_kinds.h"

#include <array>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/random.h"

namespace game {

namespace {
// The position in this list is the enum value, so the order must match SpriteType: index 7,
// "CantFit", becomes SpriteType::CantFit. A name left out would still compile and leave an empty
// last entry.
constexpr std::array<std::string_view, kSpriteTypeCount> kSpriteNames = {
    "Awesome", "Good", "Great", "Magnificent", "Nice", "Perfect", "Terrific", "CantFit"};
constexpr std::array<std::string_view, kEmojiTypeCount> kEmojiNames = {
    "None",       "Shy",        "LipOutFace",     "HeartEyes",   "GlassFace",    "SphereEyeLaugh",
    "SlitEye",    "CrySmiling", "ElipticalEye",   "SlitEye2",    "SweatingFace", "LoudCrying",
    "OneEyeSlit", "Muck",       "RollCrySmiling", "SimpleSmile", "Sad"};
} // namespace

std::string CustomFeedbackSpriteData::GetSprite(SpriteType type) const {
    for (const auto& d : spriteDetails)
        if (d.type == type) return d.CustomSprite;
    return {};
}

std::shared_ptr<const CustomFeedbackSpriteData> CustomFeedbackSpriteData::Shipped() {
    // Built on the first call and then shared by later callers, so the table is handed out as
    // const.
    static const auto data = [] {
        auto d = std::make_shared<CustomFeedbackSpriteData>();
        for (int i = 0; i < kSpriteTypeCount; ++i)
            d->spriteDetails.push_back({"Feedback/" + std::string(kSpriteNames[size_t(i)]), SpriteType(i)});
        return d;
    }();
    return data;
}

std::string EmojiSpriteData::GetSprite(EmojiType type) const {
    for (const auto& d : emojiDetails)
        if (d.type == type) return d.emojiSprite;
    return {};
}

std::shared_ptr<const EmojiSpriteData> EmojiSpriteData::Shipped() {
    static const auto data = [] {
        auto d = std::make_shared<EmojiSpriteData>();
        // Starts at 1, so None gets no entry and GetSprite(None) returns an empty name. The list
        // runs from "Emoji/Shy" (1) to "Emoji/Sad" (16).
        for (int i = 1; i < kEmojiTypeCount; ++i)
            d->emojiDetails.push_back({"Emoji/" + std::string(kEmojiNames[size_t(i)]), EmojiType(i)});
        return d;
    }();
    return data;
}

// ---------------------------------------------------------------- sprite kinds

void CustomFeedback::OnCloned(const eng::CloneMap& map) {
    BaseFeedback::OnCloned(map);
    image = map.Remap(image);
}

CustomFeedback* CustomFeedback::RandomEmoji() {
    SpriteType t;
    // Drawing again on CantFit, rather than swapping in a fixed type, gives no praise sprite an
    // extra share.
    do {
        t = SpriteType(eng::Random::Global().Range(0, kSpriteTypeCount));
    } while (t == SpriteType::CantFit);
    emojiType = t;
    return this;
}

void CustomFeedback::OnPreAppear() {
    BaseFeedback::OnPreAppear();
    if (auto* img = image.get())
        img->SetSprite(emojiSpriteDataData ? emojiSpriteDataData->GetSprite(emojiType) : "");
}

void EmojiFeedback::OnCloned(const eng::CloneMap& map) {
    BaseFeedback::OnCloned(map);
    image = map.Remap(image);
}

void EmojiFeedback::OnPreAppear() {
    BaseFeedback::OnPreAppear();
    // The value is checked before it indexes the names; one outside 0 to 16 is logged as "?".
    const int i = int(emojiType);
    eng::Log::Info(std::string(i >= 0 && i < kEmojiTypeCount ? kEmojiNames[size_t(i)] : "?"));
    if (auto* img = image.get()) img->SetSprite(emojiSpriteData ? emojiSpriteData->GetSprite(emojiType) : "");
}

// ---------------------------------------------------------------- text kinds

void TextFeedback::OnCloned(const eng::CloneMap& map) {
    BaseFeedback::OnCloned(map);
    textMesh = map.Remap(textMesh);
}

void TextFeedback::SetDefaults() {
    CharacterSpacing = 0;
    Text = "Feedback";
    Color = eng::Color::Black();
    BaseFeedback::SetDefaults();
}

void TextFeedback::OnPreAppear() {
    BaseFeedback::OnPreAppear();
    if (auto* t = textMesh.get()) {
        t->SetText(Text);
        t->SetColor(Color);
    }
}

void TextFeedback::OnAppearingComplete() {
    if (eng::ui::Text* t = textMesh.get()) {
        // Runs the spacing from its present value to CharacterSpacing over duration, then puts it
        // back to 0. With the default of 0 the target equals the resting value.
        eng::tween::To<float>([t] { return t->characterSpacing(); },
                              [t](float s) { t->SetCharacterSpacing(s); }, CharacterSpacing, duration, t)
            .OnComplete([t] { t->SetCharacterSpacing(0); }, t);
    }
    BaseFeedback::OnAppearingComplete();
}

void CantFitFeedback::SetDefaults() {
    // The parent's defaults come first because they set Text to "Feedback", which would overwrite
    // kText.
    TextFeedback::SetDefaults();
    Text = kText;
    rotationAngle = 10;
    duration = 0.7f;
    disappearAncOffset = {0, 100};
}

} // namespace game
