#pragma once
// Spawns floating feedback from its templates, pooled, on top of the interface canvas.

#include <string>
#include <vector>

#include "game/framework/feedback_kinds.h"
#include "game/framework/tovan.h"
#include "platform/assets/assets.h"
#include "platform/ui/canvas.h"

namespace game {

class FeedbackSystem : public BaseSystem<FeedbackSystem> {
public:
    static constexpr const char* kMissingPrefab = "Feedback prefab can not be found on feedbackPrefabs List. "
                                                  "Please add prefab to list on FeedbackService!";
    // Addresses of the shipped templates, one per kind.
    static const std::vector<std::string>& TemplateAddresses();

    // Editor value: the templates, each an engine template whose root carries a feedback.
    std::vector<eng::Handle<BaseFeedback>> feedbackPrefabs;

    // The interface canvas feedback is shown on: the main canvas's, looked up on first use.
    eng::ui::Canvas* Canvas();
    void SetCanvas(eng::ui::Canvas* canvas) { canvas_.Reset(canvas); }

    // A feedback of kind T from `prefab`, or from the first template of kind T, as the top
    // child of `canvas` (null: Canvas()). None, with an error, when there is no template.
    template <class T> T* Create(eng::ui::Canvas* canvas = nullptr, const T* prefab = nullptr) {
        const BaseFeedback* from = prefab;
        if (!from)
            for (const auto& p : feedbackPrefabs)
                if (dynamic_cast<const T*>(p.get())) {
                    from = p.get();
                    break;
                }
        BaseFeedback* made = Spawn(from, canvas);
        return made ? dynamic_cast<T*>(made) : nullptr;
    }

protected:
    // Fills an empty template list with the shipped templates.
    void Initialize() override;

private:
    BaseFeedback* Spawn(const BaseFeedback* prefab, eng::ui::Canvas* canvas);

    eng::Handle<eng::ui::Canvas> canvas_;
    std::vector<eng::AssetHandle<eng::GameObject>> loaded_;
};

} // namespace game
