#pragma once
// Device services: network reachability, opening links, device strings. All
// are settings here; the window back end may hand links to the desktop.

#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalAreaNetwork };

class Device {
public:
    // Reachable by default, as a desktop on a network is.
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability r);
    static bool isInternetReachable() { return internetReachability() != NetworkReachability::NotReachable; }

    // Recorded, then passed to the hook when one is set; nothing is opened otherwise.
    // Empty links are ignored.
    static void OpenURL(const std::string& url);
    using UrlHook = std::function<void(const std::string&)>;
    static void SetOpenUrlHook(UrlHook hook);
    static const std::vector<std::string>& openedUrls();
    static void ClearOpenedUrls();

    static const std::string& deviceModel();
    static void SetDeviceModel(std::string m);
    static const std::string& operatingSystem();
    static void SetOperatingSystem(std::string os);
    static const std::string& deviceUniqueIdentifier();
    static void SetDeviceUniqueIdentifier(std::string id);
    static const std::string& systemLanguage();
    static void SetSystemLanguage(std::string lang);

    // All settings back to their defaults, the hook and record cleared (tests).
    static void Reset();
};

} // namespace eng
