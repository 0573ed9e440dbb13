#pragma once
// Loads assets by address through the engine's asynchronous loader, one routine per load:
// the first look at the load is in the frame of the request (an asset the loader already
// holds is delivered at once), then once per frame the progress callback runs until the
// load is done, when the completion gets the asset (none for a missing one, with a
// warning) and the handle goes into its type's holder. Releases give handles back, all of
// a type or one asset, and ask for one unload of unused assets at the end of the frame,
// shared by every release of that frame.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "game/framework/tovan.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/routine/routine.h"

namespace game {

class IReleaseableAsyncOperationHandleHolder {
public:
    virtual ~IReleaseableAsyncOperationHandleHolder() = default;
    virtual void ReleaseAll() = 0;
    virtual size_t Count() const = 0;
};

// The load handles of one asset type, in the order their loads completed.
template <class T> class AsyncOperationHandleHolder : public IReleaseableAsyncOperationHandleHolder {
public:
    void AddNewOperationHandle(eng::AssetHandle<T> handle) { handles_.push_back(std::move(handle)); }
    // Every handle still valid is released, in order; the list is emptied either way.
    void ReleaseAll() override {
        for (auto& h : handles_)
            if (h.valid()) h.Release();
        handles_.clear();
    }
    // The first handle that produced `asset`; nothing when none did.
    void ReleaseTargetAsset(const T* asset) {
        for (auto it = handles_.begin(); it != handles_.end(); ++it) {
            if (asset && it->asset() == asset) {
                if (it->valid()) it->Release();
                handles_.erase(it);
                return;
            }
        }
    }
    size_t Count() const override { return handles_.size(); }
    std::vector<eng::AssetHandle<T>>& handles() { return handles_; }

private:
    std::vector<eng::AssetHandle<T>> handles_;
};

class AssetLoadingSystem : public BaseSystem<AssetLoadingSystem> {
public:
    ENG_CLONEABLE(AssetLoadingSystem)
    AssetLoadingSystem() = default;
    // A copy starts with no loads of its own.
    AssetLoadingSystem(const AssetLoadingSystem& o)
        : BaseSystem<AssetLoadingSystem>(o), unloadUnusedAssets(o.unloadUnusedAssets) {}

    template <class T>
    void LoadAssetAsync(const std::string& assetReference, std::function<void(T*)> onCompletedAction,
                        std::function<void(float)> percentageAction = nullptr) {
        eng::RoutineScheduler::Main().Start(this, LoadRoutine<T>(Begin<T>(assetReference),
                                                                 std::move(onCompletedAction),
                                                                 std::move(percentageAction)));
    }
    // A copy of the template at the address, placed in its own space with no parent.
    void InstantiateAssetAsync(const std::string& assetReference,
                               std::function<void(eng::GameObject*)> onCompletedAction,
                               std::function<void(float)> percentageAction = nullptr);

    void ReleaseAllLoadedAssets();
    template <class T> void ReleaseLoadedTargetAsset(const T* asset) {
        if (auto* holder = FindHolder<T>()) holder->ReleaseTargetAsset(asset);
        UnloadUnusedAssetsWithDelay();
    }
    void ReleaseAllInstantiatedObjects();
    void ReleaseTargetInstance(eng::GameObject* instance);
    void UnloadUnusedAssetsWithDelay();

    template <class T> AsyncOperationHandleHolder<T>* FindHolder() {
        for (auto& [type, holder] : holders_)
            if (type == typeid(T)) return static_cast<AsyncOperationHandleHolder<T>*>(holder.get());
        return nullptr;
    }
    bool unloadPending() const { return unloadRoutine_.IsRunning(); }
    int unloadCount() const { return unloadCount_; }
    size_t instantiatedCount() const;

    // What releasing does once the frame ends; by default the app's unload of unused assets.
    std::function<void()> unloadUnusedAssets;

protected:
    void DeInitialize() override;

private:
    // Addresses are paths under the assets folder: a parent step or an absolute path is refused.
    static bool IsSafeAddress(const std::string& address);

    template <class T> eng::AssetHandle<T> Begin(const std::string& address) {
        if (!IsSafeAddress(address)) {
            eng::Log::WarningF("Asset address '{0}' refused: it leaves the assets folder", address);
            return eng::AssetHandle<T>();
        }
        // A held asset is there now: take it in this frame rather than a later one.
        if (eng::Assets::ReferenceCount<T>(address) > 0) return eng::Assets::Load<T>(address);
        return eng::Assets::LoadAsync<T>(address);
    }

    template <class T> AsyncOperationHandleHolder<T>& HolderOf() {
        if (auto* h = FindHolder<T>()) return *h;
        holders_.emplace_back(std::type_index(typeid(T)), std::make_unique<AsyncOperationHandleHolder<T>>());
        return *static_cast<AsyncOperationHandleHolder<T>*>(holders_.back().second.get());
    }

    template <class T>
    eng::Routine LoadRoutine(eng::AssetHandle<T> handle, std::function<void(T*)> done,
                             std::function<void(float)> percentage) {
        while (handle.valid() && !handle.IsDone()) {
            if (percentage) percentage(handle.PercentComplete());
            co_await eng::EndOfFrame();
        }
        T* asset = handle.asset();
        if (!asset) eng::Log::WarningF("Asset '{0}' could not be loaded", handle.address());
        if (done) done(asset);
        if (handle.valid()) HolderOf<T>().AddNewOperationHandle(std::move(handle));
    }
    eng::Routine InstantiateRoutine(eng::AssetHandle<eng::GameObject> handle,
                                    std::function<void(eng::GameObject*)> done,
                                    std::function<void(float)> percentage);
    eng::Routine UnloadRoutine();

    std::vector<std::pair<std::type_index, std::unique_ptr<IReleaseableAsyncOperationHandleHolder>>> holders_;
    // Instantiated copies with the load that made each.
    struct Instance {
        eng::Handle<eng::GameObject> copy;
        eng::AssetHandle<eng::GameObject> load;
    };
    std::vector<Instance> instances_;
    eng::RoutineHandle unloadRoutine_;
    int unloadCount_ = 0;
};

} // namespace game
