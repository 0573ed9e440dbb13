/*
 * Keeps the device settings in one process-wide State that the static methods reach through S().
 * The string getters return references into it, so the text behind a held reference changes with
 * the next set or Reset. OpenURL also keeps a record of links, which grows until ClearOpenedUrls
 * or Reset.
 */
#include "platform/net/device.h"

#include "platform/core/log.h"

namespace eng {

namespace {
struct State {
    NetworkReachability reach = NetworkReachability::ReachableViaLocalAreaNetwork;
    Device::UrlHook hook;
    std::vector<std::string> urls;
    std::string model = "Desktop";
    std::string os = "Linux";
    std::string id = "tidyup-desktop";
    std::string language = "English";
};
State& S() {
    static State s;
    return s;
}
} // namespace

NetworkReachability Device::internetReachability() {
    return S().reach;
}
void Device::SetInternetReachability(NetworkReachability r) {
    S().reach = r;
}

void Device::OpenURL(const std::string& url) {
    if (url.empty()) {
        Log::Warning("OpenURL: empty link ignored");
        return;
    }
    // Recorded before the hook runs, so the hook already finds the link in openedUrls().
    S().urls.push_back(url);
    if (S().hook) {
        // Called through a copy, since the hook may itself call SetOpenUrlHook or Reset and so
        // destroy the stored function while it runs.
        UrlHook hook = S().hook;
        hook(url);
    }
}

void Device::SetOpenUrlHook(UrlHook hook) {
    S().hook = std::move(hook);
}
const std::vector<std::string>& Device::openedUrls() {
    return S().urls;
}
void Device::ClearOpenedUrls() {
    S().urls.clear();
}

const std::string& Device::deviceModel() {
    return S().model;
}
void Device::SetDeviceModel(std::string m) {
    S().model = std::move(m);
}
const std::string& Device::operatingSystem() {
    return S().os;
}
void Device::SetOperatingSystem(std::string os) {
    S().os = std::move(os);
}
const std::string& Device::deviceUniqueIdentifier() {
    return S().id;
}
void Device::SetDeviceUniqueIdentifier(std::string id) {
    S().id = std::move(id);
}
const std::string& Device::systemLanguage() {
    return S().language;
}
void Device::SetSystemLanguage(std::string lang) {
    S().language = std::move(lang);
}

void Device::Reset() {
    S() = State{};
}

} // namespace eng
