/*
 * Pairs two lookup tables, from sprite type and emoji type to sprite name, with the feedback
 * classes that read them. The setters store a value and return the object so calls can be chained;
 * the stored value reaches the image or text in OnPreAppear. CantFitFeedback differs from
 * TextFeedback only in its defaults.
 */
#pragma once
// The kinds of floating feedback: a praise or warning sprite (the one the game shows), an
// emoji, and two text kinds.

#include <memory>
#include <string>
#include <vector>

#include "game/framework/feedback_base.h"
#include "platform/ui/graphic.h"

namespace game {

// The praise and warning sprites.
enum class SpriteType { Awesome = 0, Good, Great, Magnificent, Nice, Perfect, Terrific, CantFit };
// Must be the last enumerator plus one (CantFit is 7, so 8). It sizes the name list and bounds the
// loop that builds the shipped table.
inline constexpr int kSpriteTypeCount = 8;

enum class EmojiType {
    None = 0,
    Shy,
    LipOutFace,
    HeartEyes,
    GlassFace,
    SphereEyeLaugh,
    SlitEye,
    CrySmiling,
    ElipticalEye,
    SlitEye2,
    SweatingFace,
    LoudCrying,
    OneEyeSlit,
    Muck,
    RollCrySmiling,
    SimpleSmile,
    Sad,
};
// Follows the enum in the same way: Sad is 16, so 17 with None counted.
inline constexpr int kEmojiTypeCount = 17;

// Sprite names by type; the first entry of a type wins, none gives an empty name.
struct SpriteDetail {
    std::string CustomSprite;
    SpriteType type = SpriteType::Awesome;
};
struct CustomFeedbackSpriteData {
    std::vector<SpriteDetail> spriteDetails;
    std::string GetSprite(SpriteType type) const;
    // "Feedback/<type name>" for every type.
    static std::shared_ptr<const CustomFeedbackSpriteData> Shipped();
};

struct EmojiDetail {
    std::string emojiSprite;
    EmojiType type = EmojiType::None;
};
struct EmojiSpriteData {
    std::vector<EmojiDetail> emojiDetails;
    std::string GetSprite(EmojiType type) const;
    // "Emoji/<type name>" for the types other than None.
    static std::shared_ptr<const EmojiSpriteData> Shipped();
};

class CustomFeedback : public BaseFeedback {
public:
    ENG_CLONEABLE(CustomFeedback)
    void OnCloned(const eng::CloneMap& map) override;

    eng::Handle<eng::ui::Image> image;
    // Shared, read-only table; when null, the image is given an empty sprite name.
    std::shared_ptr<const CustomFeedbackSpriteData> emojiSpriteDataData;
    // Holds a SpriteType, not an EmojiType, despite its name.
    SpriteType emojiType = SpriteType::Awesome;

    CustomFeedback* SetEmojiType(SpriteType type) {
        emojiType = type;
        return this;
    }
    // Any praise sprite, never the can't-fit one.
    CustomFeedback* RandomEmoji();

protected:
    void OnPreAppear() override;
};

class EmojiFeedback : public BaseFeedback {
public:
    ENG_CLONEABLE(EmojiFeedback)
    void OnCloned(const eng::CloneMap& map) override;

    eng::Handle<eng::ui::Image> image;
    std::shared_ptr<const EmojiSpriteData> emojiSpriteData;
    // None has no entry in the shipped table, so a feedback whose type was not set asks for an
    // empty sprite name.
    EmojiType emojiType = EmojiType::None;

    EmojiFeedback* SetEmojiType(EmojiType type) {
        emojiType = type;
        return this;
    }

protected:
    void OnPreAppear() override;
};

class TextFeedback : public BaseFeedback {
public:
    ENG_CLONEABLE(TextFeedback)
    void OnCloned(const eng::CloneMap& map) override;

    eng::Handle<eng::ui::Text> textMesh;
    std::string Text = "Feedback";
    // The spacing the text moves to once it has appeared; it returns to 0 afterwards.
    float CharacterSpacing = 0;
    eng::Color Color = eng::Color::Black();

    // Does not touch the text component, so a text already on screen keeps its words until the
    // next OnPreAppear.
    TextFeedback* SetText(const std::string& text) {
        Text = text;
        return this;
    }

protected:
    void SetDefaults() override;
    void OnPreAppear() override;
    void OnAppearingComplete() override;
};

class CantFitFeedback : public TextFeedback {
public:
    ENG_CLONEABLE(CantFitFeedback)
    static constexpr const char* kText = "Can't fit!";

protected:
    void SetDefaults() override;
};

} // namespace game
