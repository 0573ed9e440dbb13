/*
 * Copies templates into the scene once their loads finish, and hands loads back on request.
 * InstantiateAssetAsync starts a routine that polls the load frame by frame, copies the template,
 * reports the copy and records it with its handle in instances_. The release methods work through
 * that list, or through holders_ for plain loads, and end in UnloadUnusedAssetsWithDelay, which
 * keeps one UnloadRoutine running at a time.
 */
#include "game/framework/asset_loading_system.h"

#include <filesystem>

#include "game/framework/app_system.h"

namespace game {

bool AssetLoadingSystem::IsSafeAddress(const std::string& address) {
    if (address.empty()) return false;
    const std::filesystem::path p(address);
    // On Windows "C:x" has a root name and "/x" a root directory, yet neither is absolute, so all
    // three tests are needed.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Whole path parts are compared, without normalizing: "a/../b" is refused though it stays
    // inside, while "a..b" passes.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

void AssetLoadingSystem::InstantiateAssetAsync(const std::string& assetReference,
                                               std::function<void(eng::GameObject*)> onCompletedAction,
                                               std::function<void(float)> percentageAction) {
    eng::RoutineScheduler::Main().Start(this, InstantiateRoutine(Begin<eng::GameObject>(assetReference),
                                                                 std::move(onCompletedAction),
                                                                 std::move(percentageAction)));
}

eng::Routine AssetLoadingSystem::InstantiateRoutine(eng::AssetHandle<eng::GameObject> handle,
                                                    std::function<void(eng::GameObject*)> done,
                                                    std::function<void(float)> percentage) {
    // An invalid handle, as a refused address gives, skips the wait and reaches done with null.
    while (handle.valid() && !handle.IsDone()) {
        if (percentage) percentage(handle.PercentComplete());
        co_await eng::EndOfFrame();
    }
    eng::GameObject* copy = nullptr;
    if (const eng::GameObject* original = handle.asset())
        copy = gameObject()->engine().Instantiate(original);
    else
        eng::Log::WarningF("Asset '{0}' could not be loaded", handle.address());
    if (done) done(copy);
    if (handle.valid()) instances_.push_back({eng::Handle<eng::GameObject>(copy), std::move(handle)});
}

void AssetLoadingSystem::ReleaseAllLoadedAssets() {
    for (auto& [type, holder] : holders_)
        holder->ReleaseAll();
    UnloadUnusedAssetsWithDelay();
}

void AssetLoadingSystem::ReleaseAllInstantiatedObjects() {
    for (Instance& i : instances_) {
        if (eng::GameObject* go = i.copy.get()) gameObject()->engine().Destroy(go);
        // The handle goes back even when the copy is already gone.
        if (i.load.valid()) i.load.Release();
    }
    instances_.clear();
    UnloadUnusedAssetsWithDelay();
}

void AssetLoadingSystem::ReleaseTargetInstance(eng::GameObject* instance) {
    for (auto it = instances_.begin(); it != instances_.end(); ++it) {
        // The null test matters because an entry whose copy is gone also yields null and would
        // otherwise match.
        if (instance && it->copy.get() == instance) {
            gameObject()->engine().Destroy(instance);
            if (it->load.valid()) it->load.Release();
            instances_.erase(it);
            // The erase invalidates the iterator, so the loop must stop here.
            break;
        }
    }
    UnloadUnusedAssetsWithDelay();
}

// Counts entries, including those whose copy has since been destroyed elsewhere.
size_t AssetLoadingSystem::instantiatedCount() const {
    return instances_.size();
}

void AssetLoadingSystem::UnloadUnusedAssetsWithDelay() {
    // Later requests join the routine already waiting.
    if (unloadRoutine_.IsRunning() || !isActiveAndEnabled()) return;
    unloadRoutine_ = eng::RoutineScheduler::Main().Start(this, UnloadRoutine());
}

eng::Routine AssetLoadingSystem::UnloadRoutine() {
    co_await eng::EndOfFrame();
    ++unloadCount_;
    if (unloadUnusedAssets)
        unloadUnusedAssets();
    else if (auto* app = Tovan::GetSystem<AppSystem>())
        app->UnloadUnusedAssets();
}

// Gives back both kinds of handle without requesting an unload.
void AssetLoadingSystem::DeInitialize() {
    for (auto& [type, holder] : holders_)
        holder->ReleaseAll();
    for (Instance& i : instances_)
        if (i.load.valid()) i.load.Release();
    instances_.clear();
}

} // namespace game
