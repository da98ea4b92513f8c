/*
 * Turns each call into a JSON line, echoes it, then appends it to the text under one store key by
 * reading the whole value and writing it back longer. A line that would pass the size limit first
 * moves the old text aside.
 */
#include "engine/services/StoreReportSink.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"

namespace engine {

StoreReportSink::StoreReportSink(std::shared_ptr<KeyValueStore> store, std::string key, FileRotation rotation,
                                 Echo echo)
    : store_(std::move(store)), key_(std::move(key)), rotation_(rotation), echo_(std::move(echo)) {}

void StoreReportSink::Rotate() {
    // Oldest first, so that nothing is written over before it moved.
    for (int i = rotation_.keep; i >= 1; --i) {
        // With keep at 3, ".2" moves to ".3", ".1" to ".2", then the key itself to ".1".
        const std::string from = i == 1 ? key_ : key_ + "." + std::to_string(i - 1);
        const std::string to = key_ + "." + std::to_string(i);
        if (store_->HasKey(from))
            store_->SetString(to, store_->GetString(from));
        else
            store_->DeleteKey(to);
    }
    store_->DeleteKey(key_);
}

void StoreReportSink::Write(const ReportCall& call) {
    std::string line = ReportLine(call);
    if (echo_) echo_(line);
    if (!store_) return;
    line += '\n';
    try {
        std::string lines = store_->GetString(key_);
        // An empty value never rotates, so a single line longer than the limit is still stored.
        if (!lines.empty() && lines.size() + line.size() > rotation_.maxBytes) {
            if (rotation_.keep > 0)
                Rotate();
            else
                store_->DeleteKey(key_);
            lines.clear();
        }
        store_->SetString(key_, lines + line);
        // A success rearms the error, so each streak of failures logs once.
        warned_ = false;
    } catch (const std::exception& e) {
        if (!warned_) Log::Error("Reports: cannot keep the report " + key_ + ": " + e.what());
        warned_ = true;
    }
}

}  // namespace engine
