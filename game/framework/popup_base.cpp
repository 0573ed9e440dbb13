/*
 * Looks up the pop-up's parts on first use and runs its closing: a background tap starts the
 * disappearance, whose completion starts a routine that destroys the object at the frame's end.
 */
#include "game/framework/popup_base.h"

namespace game {

eng::ui::RectTransform* BasePopUp::contentsRectTransform() {
    // The flag also remembers a lookup that found nothing, so a child added after the first call
    // is not picked up.
    if (!contentsFetched_) {
        contentsFetched_ = true;
        eng::Transform* t = transform();
        if (t->childCount() > 0) contents_.Reset(eng::ui::AsRect(t->GetChild(0)));
    }
    return contents_.get();
}

eng::ui::Graphic* BasePopUp::backgroundGraphic() {
    if (!backgroundFetched_) {
        backgroundFetched_ = true;
        background_.Reset(GetComponent<eng::ui::Graphic>());
    }
    return background_.get();
}

eng::ui::Button* BasePopUp::backgroundButton() {
    if (!buttonFetched_) {
        buttonFetched_ = true;
        button_.Reset(GetComponentInChildren<eng::ui::Button>(true));
    }
    return button_.get();
}

void BasePopUp::Initialize() {
    BaseWindow::Initialize();
    if (eng::ui::Button* b = backgroundButton()) b->onClick.AddListener(this, [this] { OnBackgroundTap(); });
}

void BasePopUp::OnBackgroundTap() {
    Disappear({}, {}, false);
}

void BasePopUp::OnDisappearingComplete() {
    // A second completion in the same frame must not start another destroy routine.
    if (destroyRoutine_) return;
    destroyRoutine_ = eng::StartRoutine(this, DestroyAtEndOfFrame());
}

eng::Routine BasePopUp::DestroyAtEndOfFrame() {
    co_await eng::EndOfFrame();
    destroyRoutine_ = {};
    if (eng::GameObject* go = gameObject()) go->engine().Destroy(go);
}

} // namespace game
