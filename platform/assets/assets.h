#pragma once
// Assets loaded by address from the assets folder (or, for templates, from C++
// builders registered by address), delivered asynchronously and shared with
// reference counts.
//
//   auto h = Assets::LoadAsync<Texture2D>("Feed/Photo3", [](AssetHandle<Texture2D> h) {
//       if (Texture2D* t = h.asset()) Show(*t);
//   });
//   ...
//   h.Release();  // the texture is freed when its last reference goes
//
// Callbacks never run inside the load call: progress comes once per frame while
// the load runs, then the completion, from an engine hook in later frames. A
// missing or unreadable asset logs an error and still completes, with no asset,
// so a caller never waits for ever. A load given an owner skips its completion
// (and gives its reference back) once the owner is destroyed.
//
// Addresses are paths under the root, with or without the file extension
// ("Feed/Captions" finds "Feed/Captions.txt"); text tries .txt .json .bytes .csv,
// JSON .json, textures .png .jpg .jpeg. Paths leaving the root are refused.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/image/texture.h"
#include "platform/json/json.h"

namespace eng {

// Text or raw bytes of a file.
struct TextAsset {
    std::string text;
    std::string_view bytes() const { return text; }
};

enum class AssetStatus { Loading, Succeeded, Failed };

namespace assets_detail {

enum class Kind { Text, Json, Texture, Template };

template <class T> struct KindOf;
template <> struct KindOf<TextAsset> { static constexpr Kind value = Kind::Text; };
template <> struct KindOf<Json> { static constexpr Kind value = Kind::Json; };
template <> struct KindOf<Texture2D> { static constexpr Kind value = Kind::Texture; };
template <> struct KindOf<GameObject> { static constexpr Kind value = Kind::Template; };

struct Entry;
class LoaderState;

// One load: shared by every copy of its handle.
struct Op {
    std::string address;
    Kind kind = Kind::Text;
    AssetStatus status = AssetStatus::Loading;
    float progress = 0;
    bool released = false;
    std::shared_ptr<Entry> entry; // holds one reference while set
    std::weak_ptr<LoaderState> loader;
};

void* AssetOf(const Op& op);
void ReleaseOp(const std::shared_ptr<Op>& op);

using ErasedDone = std::function<void(const std::shared_ptr<Op>&)>;
std::shared_ptr<Op> StartAsync(Kind kind, const std::string& address, ErasedDone done,
                               std::function<void(float)> progress, Handle<Object> owner, bool hasOwner);
std::shared_ptr<Op> LoadNow(Kind kind, const std::string& address);
int ReferenceCount(Kind kind, const std::string& address);

} // namespace assets_detail

template <class T> class AssetHandle {
public:
    AssetHandle() = default;
    explicit AssetHandle(std::shared_ptr<assets_detail::Op> op) : op_(std::move(op)) {}

    // A load was started through this handle and has not been released.
    bool valid() const { return op_ && !op_->released; }
    AssetStatus status() const { return op_ ? op_->status : AssetStatus::Failed; }
    bool IsDone() const { return op_ && op_->status != AssetStatus::Loading; }
    float PercentComplete() const { return op_ ? op_->progress : 0.0f; }
    const std::string& address() const {
        static const std::string none;
        return op_ ? op_->address : none;
    }
    // The asset once loaded; null while loading, after a failure or a release.
    T* asset() const { return op_ ? static_cast<T*>(assets_detail::AssetOf(*op_)) : nullptr; }

    // Gives this load's reference back (a pending load is cancelled: its
    // completion will not run). Releasing again only warns.
    void Release() { assets_detail::ReleaseOp(op_); }

    bool operator==(const AssetHandle& o) const { return op_ == o.op_; }

private:
    std::shared_ptr<assets_detail::Op> op_;
};

class Assets {
public:
    // Root folder of file assets; the build's assets folder unless set.
    static void SetRoot(const std::filesystem::path& root);
    static std::filesystem::path Root();

    // Builds a template's contents under `root`, a fresh engine template named
    // after the address's last part. Registering an address again replaces its builder.
    using TemplateBuilder = std::function<void(GameObject& root)>;
    static void RegisterTemplate(const std::string& address, TemplateBuilder builder);
    static bool HasTemplate(const std::string& address);

    // T is TextAsset, Json, Texture2D or GameObject (a template).
    template <class T>
    static AssetHandle<T>
    LoadAsync(const std::string& address, std::function<void(AssetHandle<T>)> done = nullptr,
              std::function<void(float)> progress = nullptr, Handle<Object> owner = {}) {
        bool hasOwner = bool(owner);
        assets_detail::ErasedDone erased;
        if (done)
            erased = [done = std::move(done)](const std::shared_ptr<assets_detail::Op>& op) {
                done(AssetHandle<T>(op));
            };
        return AssetHandle<T>(assets_detail::StartAsync(assets_detail::KindOf<T>::value, address,
                                                        std::move(erased), std::move(progress), owner,
                                                        hasOwner));
    }

    // Loads at once; the handle is done when this returns.
    template <class T> static AssetHandle<T> Load(const std::string& address) {
        return AssetHandle<T>(assets_detail::LoadNow(assets_detail::KindOf<T>::value, address));
    }

    // Live references to a loaded asset (0 when it is not loaded).
    template <class T> static int ReferenceCount(const std::string& address) {
        return assets_detail::ReferenceCount(assets_detail::KindOf<T>::value, address);
    }

    // Frames an uncached load takes before it completes (at least 1; 2 unless set).
    static void SetLoadFrames(int frames);
    // Loads still running in the current engine.
    static int PendingCount();
};

} // namespace eng
