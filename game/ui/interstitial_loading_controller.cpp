/*
 * Chains two fades and an event: the fader's completion starts the prepare image's fade, whose
 * completion calls Prepared, which sends the event and fades both out. The two images are the
 * shared state, reset before a new run, and the request's type and context travel by value through
 * the callbacks.
 */
#include "game/ui/interstitial_loading_controller.h"

#include "platform/core/object.h"
#include "platform/ui/ui_tweens.h"

namespace game {

namespace {
void Hide(eng::ui::Image* image) {
    if (!image) return;
    // The tween is killed before the alpha is written, so a fade still running cannot overwrite
    // the zero set below.
    eng::tween::Kill(image);
    image->gameObject()->SetActive(false);
    eng::Color c = image->color();
    c.a = 0;
    image->SetColor(c);
}
} // namespace

void InterstitialLoadingController::OnCloned(const eng::CloneMap& map) {
    // Without remapping, the clone would fade the images of the object it was copied from.
    m_PopupFader = map.Remap(m_PopupFader);
    m_InterPrapereImage = map.Remap(m_InterPrapereImage);
}

void InterstitialLoadingController::ResetImages() {
    Hide(m_PopupFader.get());
    Hide(m_InterPrapereImage.get());
}

void InterstitialLoadingController::OnEnable() {
    ResetImages();
    handlers_ += EventManager::RegisterHandler(this, &InterstitialLoadingController::OnPreLoad);
}

void InterstitialLoadingController::OnPreLoad(const InterstitialPreLoadPanelEvent& e) {
    ResetImages();
    eng::ui::Image* fader = m_PopupFader.get();
    eng::ui::Image* prepare = m_InterPrapereImage.get();
    if (!fader || !prepare) {
        // Nothing to fade: go straight on, so the request is not lost.
        Prepared(e.interstitialPlenorAdType, e.AdContext);
        return;
    }
    fader->gameObject()->SetActive(true);
    prepare->gameObject()->SetActive(true);
    // Copied out of the event because the callbacks run after this handler has returned.
    const InterstitialAdType type = e.interstitialPlenorAdType;
    const std::string context = e.AdContext;
    eng::Handle<InterstitialLoadingController> self(this);
    // The alpha is edited on a 0 to 255 scale: the default 180 gives 180 / 255, about 0.71.
    eng::tween::Fade(fader, m_PopupFaderAlphaValue / 255.0f, m_PopupAnimationDuration)
        .SetEase(m_PopupOpenAnimationEase)
        .OnComplete(
            [self, type, context] {
                InterstitialLoadingController* c = self.get();
                if (!c || !c->m_InterPrapereImage) return;
                eng::tween::Fade(c->m_InterPrapereImage.get(), 1.0f, c->m_PopupAnimationDuration)
                    .SetEase(c->m_PopupOpenAnimationEase)
                    .OnComplete(
                        [self, type, context] {
                            if (InterstitialLoadingController* c2 = self.get()) c2->Prepared(type, context);
                        },
                        c);
            },
            this);
}

void InterstitialLoadingController::Prepared(InterstitialAdType type, const std::string& context) {
    EventManager::Send(InterstitialDefinitelyABEvent::Create(type, context));
    for (eng::ui::Image* image : {m_PopupFader.get(), m_InterPrapereImage.get()}) {
        // Prepared is also called when an image is missing, so null is expected here.
        if (!image) continue;
        eng::Handle<eng::ui::Image> held(image);
        eng::tween::Fade(image, 0.0f, kFadeOutSeconds)
            .OnComplete(
                [held] {
                    if (eng::ui::Image* i = held.get()) i->gameObject()->SetActive(false);
                },
                image);
    }
}

} // namespace game
