/*
 * Loads assets into a cache that counts references and is kept per engine. A request becomes an Op
 * shared with the caller's handle; async ones wait in a pending list that an engine hook works
 * through once per frame, while immediate ones resolve on the spot. Both go through Resolve, which
 * shares a cached Entry or fills a new one, and Take, which counts the reference. Releasing the Op
 * leads to Drop, which frees the Entry at zero. The root folder and template builders are
 * process-wide and guarded by a mutex, whereas entries and pending loads end with their engine.
 */
#include "platform/assets/assets.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/file_io.h"
#include "platform/core/log.h"

namespace eng {

namespace assets_detail {

namespace {

std::mutex g_configMutex;
std::filesystem::path g_root = TIDYUP_DEFAULT_ASSETS_DIR;
int g_loadFrames = 2;

// Built on first call, so a registration made during static initialisation still finds a
// constructed map. Callers hold g_configMutex while they use it.
std::map<std::string, Assets::TemplateBuilder>& Builders() {
    static std::map<std::string, Assets::TemplateBuilder> builders;
    return builders;
}

const char* KindName(Kind k) {
    switch (k) {
    case Kind::Text:
        return "text";
    case Kind::Json:
        return "JSON";
    case Kind::Texture:
        return "texture";
    case Kind::Template:
        return "template";
    }
    return "asset";
}

// The kind is part of the key, so one file loaded as text and as JSON gives two entries:
// "0:Feed/Captions" and "1:Feed/Captions". The address is used as written, so "Feed/Captions.txt"
// is a further entry of its own.
std::string Key(Kind k, const std::string& address) {
    return std::to_string(int(k)) + ":" + address;
}

// Addresses come from data, some of it remote: keep them inside the root.
bool SafeRelative(const std::string& address) {
    if (address.empty()) return false;
    std::filesystem::path p(address);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Whole path parts are compared, so "a/../b" is refused even though it would stay inside,
    // while a name such as "..b" passes.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

} // namespace

struct Entry {
    Kind kind = Kind::Text;
    std::string address;
    // Number of ops holding this entry. Take and Drop are the places that change it, so op.entry
    // should not be assigned without them while the loader lives.
    int refs = 0;
    std::shared_ptr<void> owned;     // text, JSON, texture
    Handle<GameObject> templateRoot; // templates belong to the engine
    // Null for a template whose object has been destroyed, which is how Resolve notices a dead
    // cache entry.
    void* get() const {
        return kind == Kind::Template ? static_cast<void*>(templateRoot.get()) : owned.get();
    }
};

// Per-engine loader state, owned by the loader component.
class LoaderState : public std::enable_shared_from_this<LoaderState> {
public:
    explicit LoaderState(Engine& e) : engine(e) {}

    struct Pending {
        std::shared_ptr<Op> op;
        ErasedDone done;
        std::function<void(float)> progress;
        Handle<Object> owner;
        // Kept apart from `owner` because a null handle alone cannot tell "no owner was given"
        // from "the owner has since been destroyed".
        bool hasOwner = false;
        int64_t requestFrame = 0;
        // Frames spent on this load so far; 0 means it has not been resolved yet.
        int stepsDone = 0;
        bool finished = false;
    };

    Engine& engine;
    std::unordered_map<std::string, std::shared_ptr<Entry>> entries;
    std::vector<std::shared_ptr<Pending>> pending;

    std::shared_ptr<Op> NewOp(Kind kind, const std::string& address) {
        auto op = std::make_shared<Op>();
        op->kind = kind;
        op->address = address;
        // A weak link, so a handle kept by a caller does not keep the loader state alive after its
        // engine.
        op->loader = weak_from_this();
        return op;
    }

    // Finds the asset in the cache or loads it; on success the op holds a reference.
    // `cached` tells whether it was already there.
    bool Resolve(Op& op, bool& cached) {
        std::string key = Key(op.kind, op.address);
        auto it = entries.find(key);
        if (it != entries.end() && it->second->get()) {
            cached = true;
            Take(op, it->second);
            return true;
        }
        cached = false;
        // Handles to the dead template still hold the old entry and its count; the new entry
        // starts from zero under the same key.
        if (it != entries.end()) entries.erase(it); // a template destroyed behind our back
        auto entry = std::make_shared<Entry>();
        entry->kind = op.kind;
        entry->address = op.address;
        // A failed load is not cached, so the next request for the address tries the disk or the
        // builder again.
        if (!LoadInto(*entry)) return false;
        entries[key] = entry;
        Take(op, entry);
        return true;
    }

    void Take(Op& op, const std::shared_ptr<Entry>& e) {
        ++e->refs;
        op.entry = e;
    }

    // Gives back the op's reference and, when it was the last, frees the asset. The entry leaves
    // the map before a template is destroyed, so code run by that destruction cannot find the
    // dying entry.
    void Drop(Op& op) {
        std::shared_ptr<Entry> e = std::move(op.entry);
        op.entry.reset();
        if (!e || --e->refs > 0) return;
        auto it = entries.find(Key(e->kind, e->address));
        // The key may by now belong to a newer entry that replaced a destroyed template, and that
        // one must stay.
        if (it != entries.end() && it->second == e) entries.erase(it);
        e->owned.reset();
        if (GameObject* t = e->templateRoot.get()) engine.DestroyImmediate(t);
    }

    // Tries the extensions in the order given. The lists start with "", so a file matching the
    // address exactly wins over one with an added extension.
    std::optional<std::filesystem::path> FindFile(const std::string& address,
                                                  std::initializer_list<const char*> exts) {
        std::filesystem::path root = Assets::Root();
        std::error_code ec;
        for (const char* ext : exts) {
            std::filesystem::path p = root / (address + ext);
            if (std::filesystem::is_regular_file(p, ec)) return p;
        }
        return std::nullopt;
    }

    // Fills the entry with one asset: `templateRoot` for a template, `owned` for the other kinds.
    // On false an error has been logged and the caller discards the entry.
    bool LoadInto(Entry& e) {
        if (e.kind == Kind::Template) {
            Assets::TemplateBuilder builder;
            {
                // The builder is copied out under the lock and run after it is let go. It may
                // itself load assets or register templates, which take this same non-recursive
                // mutex and would deadlock.
                std::lock_guard<std::mutex> lock(g_configMutex);
                auto it = Builders().find(e.address);
                if (it != Builders().end()) builder = it->second;
            }
            if (!builder) {
                Log::Error(Format("Asset not found: no template registered at '{0}'", e.address));
                return false;
            }
            // "Feed/Card" gives "Card". An address ending in a slash has no last part, so the
            // whole address serves as the name.
            std::string name = std::filesystem::path(e.address).filename().string();
            GameObject* root = engine.CreateTemplate(name.empty() ? e.address : name);
            // Taken before the builder runs, since the raw pointer could not show afterwards that
            // the object was destroyed.
            Handle<GameObject> h(root);
            builder(*root);
            if (!h) {
                Log::Error(Format("Template '{0}' was destroyed by its own builder", e.address));
                return false;
            }
            e.templateRoot = h;
            return true;
        }
        if (!SafeRelative(e.address)) {
            Log::Error(Format("Asset address '{0}' is not a path inside the assets folder", e.address));
            return false;
        }
        std::optional<std::filesystem::path> file;
        switch (e.kind) {
        case Kind::Text:
            file = FindFile(e.address, {"", ".txt", ".json", ".bytes", ".csv"});
            break;
        case Kind::Json:
            file = FindFile(e.address, {"", ".json"});
            break;
        // Textures come here; templates have already returned above.
        default:
            file = FindFile(e.address, {"", ".png", ".jpg", ".jpeg"});
            break;
        }
        // A file that was not found and one that could not be read both end as an empty optional
        // and share the error below.
        std::optional<std::string> bytes = file ? ReadFile(*file) : std::nullopt;
        if (!bytes) {
            Log::Error(Format("Asset not found: {0} '{1}' under {2}", KindName(e.kind), e.address,
                              Assets::Root().string()));
            return false;
        }
        if (e.kind == Kind::Text) {
            e.owned = std::make_shared<TextAsset>(TextAsset{std::move(*bytes)});
        } else if (e.kind == Kind::Json) {
            // With exceptions off, a syntax error yields a discarded value, which is tested next,
            // instead of a throw.
            auto doc = std::make_shared<Json>(Json::parse(*bytes, nullptr, /*allow_exceptions=*/false));
            if (doc->is_discarded()) {
                Log::Error(Format("Asset '{0}' is not valid JSON", e.address));
                return false;
            }
            e.owned = doc;
        } else {
            auto tex = std::make_shared<Texture2D>();
            std::string why;
            if (!tex->LoadImage(*bytes, &why)) {
                Log::Error(Format("Asset '{0}' is not a usable image: {1}", e.address, why));
                return false;
            }
            e.owned = tex;
        }
        return true;
    }

    // Ends a load. Status and progress are set before the callback, so the handle passed to it
    // already gives the asset. Failed loads run the callback too.
    void Finish(Pending& p, AssetStatus status) {
        p.finished = true;
        p.op->status = status;
        if (status == AssetStatus::Succeeded) p.op->progress = 1;
        if (p.hasOwner && !p.owner) {
            // Nobody is left to use or release it.
            if (p.op->entry) Drop(*p.op);
            p.op->released = true;
            return;
        }
        if (p.done) p.done(p.op);
    }

    // One frame of every load requested before this frame.
    void Step() {
        // If a callback destroys the loader component, its pointer to this state goes; `self`
        // keeps the members valid until the loop is over.
        auto self = shared_from_this(); // a callback may tear the engine's objects down
        int64_t frame = engine.time().frameCount;
        int frames = std::max(1, g_loadFrames);
        // Callbacks may start new loads, which append to `pending` and would invalidate iterators,
        // so the loop walks a copy.
        std::vector<std::shared_ptr<Pending>> batch = pending;
        for (auto& p : batch) {
            // A load waits for a later frame than its request, even if it was requested earlier in
            // this same frame, which keeps callbacks out of the load call.
            if (p->finished || p->requestFrame >= frame) continue;
            if (p->op->released) {
                p->finished = true; // cancelled
                continue;
            }
            // The real work happens in the first step, and the remaining frames just delay
            // completion. With 2 frames, a request in frame 10 loads in frame 11 and reports 0.5,
            // then completes in frame 12. A cached or failed one completes in frame 11 with no
            // progress call.
            if (p->stepsDone == 0) {
                bool cached = false;
                if (!Resolve(*p->op, cached)) {
                    Finish(*p, AssetStatus::Failed);
                    continue;
                }
                if (cached) {
                    Finish(*p, AssetStatus::Succeeded);
                    continue;
                }
            }
            ++p->stepsDone;
            if (p->stepsDone >= frames) {
                Finish(*p, AssetStatus::Succeeded);
            } else {
                p->op->progress = float(p->stepsDone) / float(frames);
                // An owned load whose owner is gone stays silent here; its reference goes back
                // when Finish runs.
                if (p->progress && !(p->hasOwner && !p->owner)) p->progress(p->op->progress);
            }
        }
        // Removal waits until after the loop; loads added by callbacks are unfinished and stay.
        pending.erase(std::remove_if(pending.begin(), pending.end(), [](auto& p) { return p->finished; }),
                      pending.end());
    }
};

namespace {

// Lives on a persistent object so the loader's state ends with its engine.
class AssetLoader : public Component {
public:
    // Returns the current engine's loader state, creating the loader object when there is none or
    // when the remembered one belongs to another engine. It relies on Awake having run inside
    // AddComponent, as that is where `state_` is made.
    static LoaderState& Current() {
        Engine& engine = Engine::Current();
        AssetLoader* l = instance_.get();
        if (!l || &l->gameObject()->engine() != &engine) {
            GameObject* go = engine.CreateGameObject("[Assets]");
            engine.DontDestroyOnLoad(go);
            l = go->AddComponent<AssetLoader>();
            instance_.Reset(l);
        }
        return *l->state_;
    }
    // Like Current but creates nothing, so asking for a count does not add an object to the
    // engine.
    static LoaderState* IfAny() {
        AssetLoader* l = instance_.get();
        if (!l || !Engine::HasCurrent() || &l->gameObject()->engine() != &Engine::Current()) return nullptr;
        return l->state_.get();
    }

    AssetLoader() = default;
    void Awake() override {
        Engine& engine = gameObject()->engine();
        state_ = std::make_shared<LoaderState>(engine);
        std::weak_ptr<LoaderState> weak = state_;
        // The hook holds a weak pointer, so it does not prolong the state's life and does nothing
        // once the state is gone.
        hook_ = engine.AddHook(Phase::Update, 100, [weak] {
            if (auto s = weak.lock()) s->Step();
        });
    }
    void OnDestroy() override {
        if (hook_) gameObject()->engine().RemoveHook(hook_);
        hook_ = 0;
        // Pending loads end here without callbacks: their engine is going away.
        state_.reset();
    }

private:
    static inline Handle<AssetLoader> instance_;
    std::shared_ptr<LoaderState> state_;
    int hook_ = 0;
};

} // namespace

// An async load holds its entry from its first step, but the asset stays hidden until the status
// is Succeeded. A template destroyed by other code gives null even after success.
void* AssetOf(const Op& op) {
    if (op.released || op.status != AssetStatus::Succeeded || !op.entry) return nullptr;
    return op.entry->get();
}

void ReleaseOp(const std::shared_ptr<Op>& op) {
    if (!op) {
        Log::Warning("Asset release of an empty handle");
        return;
    }
    if (op->released) {
        Log::Warning(Format("Asset '{0}' was already released", op->address));
        return;
    }
    // Set before Drop, because destroying a template can run code that releases the same handle
    // again; that then gets the warning above. A load still waiting has no entry, and Step
    // discards it on seeing this flag.
    op->released = true;
    if (auto state = op->loader.lock()) {
        if (op->entry) state->Drop(*op);
    } else {
        // With the loader gone there is no cache to update. File data is freed with the last op
        // that shares the entry, while templates are left to their engine.
        op->entry.reset();
    }
}

// Only queues the load. Even a bad address is reported in a later frame, through the status and
// the completion.
std::shared_ptr<Op> StartAsync(Kind kind, const std::string& address, ErasedDone done,
                               std::function<void(float)> progress, Handle<Object> owner, bool hasOwner) {
    LoaderState& state = AssetLoader::Current();
    auto p = std::make_shared<LoaderState::Pending>();
    p->op = state.NewOp(kind, address);
    p->done = std::move(done);
    p->progress = std::move(progress);
    p->owner = owner;
    p->hasOwner = hasOwner;
    p->requestFrame = state.engine.time().frameCount;
    state.pending.push_back(p);
    return p->op;
}

// Bypasses the pending list, so neither the frame delay nor any callback applies. The asset is
// shared with async loads of the same kind and address.
std::shared_ptr<Op> LoadNow(Kind kind, const std::string& address) {
    LoaderState& state = AssetLoader::Current();
    auto op = state.NewOp(kind, address);
    bool cached = false;
    op->status = state.Resolve(*op, cached) ? AssetStatus::Succeeded : AssetStatus::Failed;
    if (op->status == AssetStatus::Succeeded) op->progress = 1;
    return op;
}

// Includes async loads that have taken their entry but not completed yet.
int ReferenceCount(Kind kind, const std::string& address) {
    LoaderState* state = AssetLoader::IfAny();
    if (!state) return 0;
    auto it = state->entries.find(Key(kind, address));
    return it == state->entries.end() || !it->second->get() ? 0 : it->second->refs;
}

} // namespace assets_detail

void Assets::SetRoot(const std::filesystem::path& root) {
    std::lock_guard<std::mutex> lock(assets_detail::g_configMutex);
    // Cache keys do not include the root, so an asset already loaded stays shared after a change
    // until its last reference goes.
    assets_detail::g_root = root.empty() ? std::filesystem::path(TIDYUP_DEFAULT_ASSETS_DIR) : root;
}

std::filesystem::path Assets::Root() {
    std::lock_guard<std::mutex> lock(assets_detail::g_configMutex);
    return assets_detail::g_root;
}

// An empty builder removes the registration. A template already built stays cached, and a new
// builder is used the next time the address has to be built.
void Assets::RegisterTemplate(const std::string& address, TemplateBuilder builder) {
    std::lock_guard<std::mutex> lock(assets_detail::g_configMutex);
    if (builder)
        assets_detail::Builders()[address] = std::move(builder);
    else
        assets_detail::Builders().erase(address);
}

bool Assets::HasTemplate(const std::string& address) {
    std::lock_guard<std::mutex> lock(assets_detail::g_configMutex);
    return assets_detail::Builders().count(address) != 0;
}

void Assets::SetLoadFrames(int frames) {
    // Step reads this each frame, so a change also affects loads under way: one that has done 2
    // steps of 5 completes at its next step if this becomes 3.
    assets_detail::g_loadFrames = std::max(1, frames);
}

// Cancelled loads stay in the list until the next Step, so they are left out of the count here.
int Assets::PendingCount() {
    assets_detail::LoaderState* state = assets_detail::AssetLoader::IfAny();
    if (!state) return 0;
    return int(std::count_if(state->pending.begin(), state->pending.end(),
                             [](auto& p) { return !p->finished && !p->op->released; }));
}

} // namespace eng
