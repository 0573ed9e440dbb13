#pragma once
// What the store tells the features that keep values derived from one of its records: the
// record under `key` was replaced. The flow provides the listener at boot (the star
// thresholds restart from a new pass-condition record); without it nobody hears.

#include <string_view>

namespace game {

class IRemoteRecordListener {
public:
    virtual ~IRemoteRecordListener() = default;
    virtual void RecordStored(std::string_view /*key*/) {}
};

} // namespace game
