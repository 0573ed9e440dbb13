/*
 * Turns analytics calls into JSON lines, kept in memory and, when the file is enabled, appended to
 * a log on disk. The public calls gather their extra fields and pass them to Record, which numbers
 * and stamps the line and hands it to Append. VerifyPurchase and IsIapBanned also answer through a
 * delayed callback, with values set beforehand rather than a real check. Count, Last and
 * EventNames read the records in memory, not the file.
 */
#include "platform/services/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/services/purchases.h"

namespace eng::services {

namespace {

detail::InstanceSlot<AnalyticsService>& Slot() {
    static detail::InstanceSlot<AnalyticsService> slot;
    return slot;
}

std::shared_ptr<AnalyticsService> MakeDefault() {
    auto analytics = std::make_shared<LocalAnalyticsService>();
    // The store settings carry the barring answer for in-app purchases.
    analytics->SetIapBanned(LocalStoreSettingsFromEnvironment().barred);
    return analytics;
}

nlohmann::ordered_json ValueJson(const AnalyticsParams::Value& v) {
    return std::visit([](const auto& x) { return nlohmann::ordered_json(x); }, v);
}

// Writes all of `data` with O_APPEND; one write() in practice, so the line lands whole.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            // A signal interrupted the call before it wrote a byte, so the same range is tried
            // again.
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- params

AnalyticsParams& AnalyticsParams::Put(std::string key, Value value) {
    // Keys stay unique: a repeated key gets the new value but keeps its place. Putting a, b and
    // then a again leaves the order a, b, which is also the order in the JSON.
    for (auto& e : entries_) {
        if (e.key == key) {
            e.value = std::move(value);
            return *this;
        }
    }
    entries_.push_back({std::move(key), std::move(value)});
    return *this;
}

const AnalyticsParams::Value* AnalyticsParams::Find(std::string_view key) const {
    for (auto& e : entries_)
        if (e.key == key) return &e.value;
    return nullptr;
}

std::string AnalyticsParams::Text(std::string_view key) const {
    const Value* v = Find(key);
    if (!v) return {};
    // Strings are returned as they are, since dump() would put quotes around them. A missing key
    // and an empty string both give empty text.
    if (auto* s = std::get_if<std::string>(v)) return *s;
    return ValueJson(*v).dump();
}

nlohmann::ordered_json AnalyticsParams::ToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (auto& e : entries_)
        out[e.key] = ValueJson(e.value);
    return out;
}

// ---------------------------------------------------------------- service

AnalyticsService& AnalyticsService::GetInstance() {
    return Slot().Get(MakeDefault);
}
std::shared_ptr<AnalyticsService> AnalyticsService::Shared() {
    return Slot().Shared(MakeDefault);
}
std::shared_ptr<AnalyticsService> AnalyticsService::SetInstance(std::shared_ptr<AnalyticsService> service) {
    return Slot().Set(std::move(service));
}

void LocalAnalyticsService::Event(const std::string& name, int level, const AnalyticsParams& params) {
    Record("event", name, level, params, {});
}

void LocalAnalyticsService::LevelStarted(int level, const std::string& levelId,
                                         const AnalyticsParams& params) {
    Record("level_started", levelId, level, params, {{"level_id", levelId}});
}

void LocalAnalyticsService::LevelCompleted(int level, const std::string& levelId,
                                           const AnalyticsParams& params, std::optional<int> score) {
    // A missing score leaves the key out altogether instead of writing null.
    nlohmann::ordered_json extra = {{"level_id", levelId}};
    if (score) extra["score"] = *score;
    Record("level_completed", levelId, level, params, std::move(extra));
}

void LocalAnalyticsService::LevelFailed(int level, const std::string& levelId, const AnalyticsParams& params,
                                        std::optional<int> score) {
    nlohmann::ordered_json extra = {{"level_id", levelId}};
    if (score) extra["score"] = *score;
    Record("level_failed", levelId, level, params, std::move(extra));
}

void LocalAnalyticsService::Transaction(const std::string& currency, int level, int64_t amount,
                                        int64_t balance, const std::string& source) {
    Record("transaction", currency, level, {},
           {{"currency", currency}, {"amount", amount}, {"balance", balance}, {"source", source}});
}

void LocalAnalyticsService::VerifyPurchase(const PurchaseVerification& p,
                                           std::function<void(const VerificationResult&)> done,
                                           const Object* owner) {
    // The level 0 passed here reaches only the record in memory; Record writes no level into the
    // line for this call.
    Record("verify_purchase", p.productId, 0, {},
           {{"product_id", p.productId},
            {"receipt", p.receipt},
            {"local_price", p.localPrice},
            {"local_currency", p.localCurrency},
            {"price", p.price},
            {"source", p.source}});
    Callback<const VerificationResult&> cb(std::move(done), owner);
    // The result is copied at the time of the call, so changing verification_ before the answer
    // arrives does not alter it.
    DeliverLater([cb, result = verification_] { cb(result); }, 1, this);
}

void LocalAnalyticsService::IsIapBanned(std::function<void(bool, const std::string&)> done,
                                        const Object* owner) {
    Record("iap_banned_query", "", 0, {}, {});
    Callback<bool, const std::string&> cb(std::move(done), owner);
    DeliverLater([cb, banned = banned_, message = bannedMessage_] { cb(banned, message); }, 1, this);
}

void LocalAnalyticsService::ShowPrivacySettings() {
    ++privacyViews_;
    Record("privacy_settings", "", 0, {}, {});
}

void LocalAnalyticsService::SetIapBanned(bool banned, std::string message) {
    banned_ = banned;
    bannedMessage_ = std::move(message);
}

std::filesystem::path LocalAnalyticsService::filePath() const {
    return file_.empty() ? PersistentDataPath() / kFileName : file_;
}

// Counts plain events only; a level call or transaction whose name happens to match is left out.
int LocalAnalyticsService::Count(std::string_view eventName) const {
    int n = 0;
    for (auto& r : records_)
        n += (r.call == "event" && r.name == eventName) ? 1 : 0;
    return n;
}

// Unlike Count, this matches records of any call, so a level id finds the latest level call and a
// currency its latest transaction. The pointer leads into records_, so use it before recording
// anything more.
const AnalyticsRecord* LocalAnalyticsService::Last(std::string_view name) const {
    for (auto it = records_.rbegin(); it != records_.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

std::vector<std::string> LocalAnalyticsService::EventNames() const {
    std::vector<std::string> out;
    for (auto& r : records_)
        if (r.call == "event") out.push_back(r.name);
    return out;
}

// Builds the line in the order its keys are added. LevelCompleted(3, "L3") with score 120 gives
// seq, time, call, level 3, level_id "L3", score 120 and then params if there are some. The name
// key is written for events only; other calls carry that value in their extra fields, where they
// have one.
void LocalAnalyticsService::Record(std::string call, std::string name, int level,
                                   const AnalyticsParams& params, nlohmann::ordered_json extra) {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["seq"] = ++seq_;
    line["time"] = DateTime::UtcNow().ToIso();
    line["call"] = call;
    if (call == "event") line["name"] = name;
    if (call == "event" || call.starts_with("level_") || call == "transaction") line["level"] = level;
    // Callers with no extra fields pass {}, which becomes a JSON null rather than an object.
    if (extra.is_object())
        for (auto& [k, v] : extra.items())
            line[k] = v;
    if (!params.empty()) line["params"] = params.ToJson();

    // An indent of -1 puts the whole record on one line, and line breaks inside strings are
    // escaped, so one line is one record.
    if (fileEnabled_) {
        // Text from players or the network may hold broken UTF-8: replace it, never throw.
        Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
    }
    // This comes last because it moves the line away. The record is kept even if the file is
    // disabled or the write failed.
    records_.push_back({std::move(call), std::move(name), level, params, std::move(line)});
}

void LocalAnalyticsService::Append(const std::string& line) {
    const std::filesystem::path path = filePath();
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (!warnedWrite_)
            Log::Warning(
                Format("Analytics file {0} cannot be opened: {1}", path.string(), std::strerror(errno)));
        warnedWrite_ = true;
        return;
    }
    std::string out;
    // Checked once per path, before the first write to it. If the file ends in half a record, a
    // newline goes in front of the new line, so the torn piece stays alone on its own line.
    if (tailChecked_ != path) {
        // A line torn by an earlier crash must not swallow the next one.
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            // The main descriptor is write-only, so reading the last byte needs a second one. If
            // that fails, the tail is taken as complete.
            int rd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            char last = '\n';
            if (rd >= 0) {
                if (::pread(rd, &last, 1, st.st_size - 1) != 1) last = '\n';
                ::close(rd);
            }
            if (last != '\n') out.push_back('\n');
        }
        tailChecked_ = path;
    }
    out += line;
    bool ok = WriteAll(fd, out);
    // Saved before close(), which may overwrite errno.
    int err = errno;
    ::close(fd);
    if (ok) {
        // A success rearms the warning, so a run of failures logs one message and a later run logs
        // another.
        warnedWrite_ = false;
    } else if (!warnedWrite_) {
        Log::Warning(Format("Analytics line not written to {0}: {1}", path.string(), std::strerror(err)));
        warnedWrite_ = true;
    }
}

} // namespace eng::services
