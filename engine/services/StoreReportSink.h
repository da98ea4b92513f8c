#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/TextFile.h"
#include "engine/services/ReportSink.h"

namespace engine {

class KeyValueStore;

// Keeps one SDK's report lines in a key-value store, where a platform has no files to append to
// (the browser): the value under `key` is the lines so far, as a report file would hold them.
// Past rotation.maxBytes the lines move to "<key>.1" (and "<key>.1" to "<key>.2" ...), keeping
// rotation.keep old ones, as files are rotated. Each line may also go to `echo` (the browser's
// console). A store that refuses a write (full) logs one error and the calls are dropped:
// reporting must never stop the game.
class StoreReportSink : public ReportSink {
public:
    using Echo = std::function<void(std::string_view line)>;
    StoreReportSink(std::shared_ptr<KeyValueStore> store, std::string key, FileRotation rotation, Echo echo = {});

    const std::string& Key() const { return key_; }
    void Write(const ReportCall& call) override;

private:
    void Rotate();

    std::shared_ptr<KeyValueStore> store_;
    std::string key_;
    FileRotation rotation_;
    Echo echo_;
    bool warned_ = false;
};

}  // namespace engine
