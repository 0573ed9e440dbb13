#pragma once
// A fresh engine, framework state and service stand-ins per test, with a remote-value
// reader that records every read (key, typed read, default) before answering from a
// local overrides store.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/config/remote_configuration_system.h"
#include "game/config/remote_keys.h"
#include "game/framework/tovan.h"
#include "game/publishing/framework_system.h"
#include "platform/services/services.h"

class RecordingRemoteStore : public eng::services::RemoteValueStore {
public:
    struct Read {
        std::string key;
        game::RemoteReadType type;
        game::RemoteValue def;
        std::string context; // what `context` said at the read
    };

    eng::services::LocalRemoteValueStore values; // the overrides; empty: every default is in force
    std::vector<Read> reads;
    std::function<std::string()> context;

    std::string Get(const std::string& key, const std::string& def) override {
        reads.push_back({key, game::RemoteReadType::Text, def, context ? context() : std::string()});
        return values.Get(key, def);
    }
    int GetInt(const std::string& key, int def) override {
        reads.push_back({key, game::RemoteReadType::Int, def, context ? context() : std::string()});
        return values.GetInt(key, def);
    }
    int64_t GetLong(const std::string& key, int64_t def) override {
        reads.push_back({key, game::RemoteReadType::Int, int(def), context ? context() : std::string()});
        return values.GetLong(key, def);
    }
    bool GetBool(const std::string& key, bool def) override {
        reads.push_back({key, game::RemoteReadType::Bool, def, context ? context() : std::string()});
        return values.GetBool(key, def);
    }
    float GetFloat(const std::string& key, float def) override {
        reads.push_back({key, game::RemoteReadType::Float, def, context ? context() : std::string()});
        return values.GetFloat(key, def);
    }
    double GetDouble(const std::string& key, double def) override {
        reads.push_back({key, game::RemoteReadType::Double, def, context ? context() : std::string()});
        return values.GetDouble(key, def);
    }

    int CountReads(const std::string& key) const {
        int n = 0;
        for (const auto& r : reads)
            n += r.key == key ? 1 : 0;
        return n;
    }
};

class ConfigTest : public FrameworkTest {
protected:
    ConfigTest() {
        eng::services::ResetToLocalStandIns();
        remote_ = std::make_shared<RecordingRemoteStore>();
        eng::services::RemoteValueStore::SetInstance(remote_);
    }
    ~ConfigTest() override { eng::services::ResetToLocalStandIns(); }

    RecordingRemoteStore& remote() { return *remote_; }
    eng::services::LocalRemoteValueStore& values() { return remote_->values; }

    // The locator's object as the first scene makes it: Tovan, the frame and the store,
    // every component in place before any wakes. Waking runs the warm-up and the starts.
    game::FrameworkSystem* StartFrame() {
        eng::GameObject* go = engine().CreateGameObject("Framework");
        go->SetActive(false);
        go->AddComponent<game::Tovan>();
        auto* frame = go->AddComponent<game::FrameworkSystem>();
        go->AddComponent<game::RemoteConfigurationSystem>();
        go->SetActive(true);
        return frame;
    }

    static game::RemoteConfigurationSystem& Store() {
        return *game::Tovan::GetSystem<game::RemoteConfigurationSystem>();
    }

    // The rows of one group of the key list, in order.
    static std::vector<game::RemoteKeyInfo> Rows(game::RemoteKeyGroup group) {
        std::vector<game::RemoteKeyInfo> out;
        for (const auto& row : game::RemoteKeyList())
            if (row.group == group) out.push_back(row);
        return out;
    }

private:
    std::shared_ptr<RecordingRemoteStore> remote_;
};
