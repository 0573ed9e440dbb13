/*
 * Splits setting lists into pairs and holds service answers back until a later frame. DeliverLater
 * puts each call into the current engine's DeliveryQueue, whose Update hook hands over what has
 * come due. Posting and counting both go through Engine::Current(), so a call has to be posted
 * while the engine meant to deliver it is current.
 */
#include "platform/services/service_base.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/engine_local.h"
#include "platform/core/log.h"

namespace eng::services {

namespace {
std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}
} // namespace

// Pairs reach `apply` one by one, so those before a bad one have already been applied when this
// returns false. "a=1,, b = x=y" gives a with "1" and b with "x=y": empty items are skipped and
// only the first '=' splits. An empty key or value is passed on for `apply` to judge.
bool ReadSettingList(
    std::string_view spec,
    const std::function<std::optional<std::string>(std::string_view key, std::string_view value)>& apply,
    std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    while (!spec.empty()) {
        const size_t comma = spec.find(',');
        const std::string_view item = TrimBlanks(spec.substr(0, comma));
        spec = comma == std::string_view::npos ? std::string_view() : spec.substr(comma + 1);
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        if (eq == std::string_view::npos) return fail("expected key=value, got '" + std::string(item) + "'");
        if (std::optional<std::string> why =
                apply(TrimBlanks(item.substr(0, eq)), TrimBlanks(item.substr(eq + 1))))
            return fail(std::move(*why));
    }
    return true;
}

namespace {

// One engine's waiting deliveries; lives exactly as long as that engine, so
// answers meant for a finished engine's objects die with it.
class DeliveryQueue {
public:
    explicit DeliveryQueue(Engine& engine) : engine_(engine) {
        engine.AddHook(Phase::Update, kDeliveryHookOrder, [this] { Run(); });
    }

    void Add(std::function<void()> fn, int frames, const Object* guard) {
        Item item;
        // Posted in frame 10 with frames 0 or 1, the call is due in frame 11. A call posted from
        // inside Run therefore waits for a later Run.
        item.due = engine_.time().frameCount + std::max(1, frames);
        item.fn = std::move(fn);
        item.guard = detail::GuardOf(guard);
        // An empty handle can't tell "no guard asked for" from "guard gone"; this flag does.
        item.guarded = guard != nullptr;
        items_.push_back(std::move(item));
    }
    size_t size() const { return items_.size(); }

private:
    struct Item {
        int64_t due = 0;
        std::function<void()> fn;
        Handle<Object> guard;
        bool guarded = false;
    };

    void Run() {
        const int64_t now = engine_.time().frameCount;
        // Deliveries may post more: take the due ones out first, in order.
        std::vector<Item> due;
        auto split =
            std::stable_partition(items_.begin(), items_.end(), [now](const Item& i) { return i.due > now; });
        // The due items must leave items_ before any runs, since a delivery that calls Add may
        // reallocate that vector.
        std::move(split, items_.end(), std::back_inserter(due));
        items_.erase(split, items_.end());
        for (auto& item : due) {
            if (item.guarded && !item.guard) continue;
            item.fn();
        }
    }

    Engine& engine_;
    std::vector<Item> items_;
};

} // namespace

void DeliverLater(std::function<void()> fn, int frames, const Object* guard) {
    if (!fn) return;
    if (!Engine::HasCurrent()) {
        Log::Error("A service answer was dropped: no engine is running to deliver it");
        return;
    }
    EngineLocal<DeliveryQueue>(Engine::Current()).Add(std::move(fn), frames, guard);
}

size_t PendingDeliveries() {
    if (!Engine::HasCurrent()) return 0;
    DeliveryQueue* q = FindEngineLocal<DeliveryQueue>(Engine::Current());
    return q ? q->size() : 0;
}

// An empty prefix counts every call, and a bare name also counts longer names that begin with it;
// end the prefix with "(" to match one name.
int CallLog::Count(std::string_view prefix) const {
    return int(std::count_if(calls_.begin(), calls_.end(), [prefix](const std::string& c) {
        return std::string_view(c).starts_with(prefix);
    }));
}

} // namespace eng::services
