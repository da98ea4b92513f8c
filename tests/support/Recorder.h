/*
 * Writes component callbacks as text lines of the form "id.Event" into a Journal that the test
 * owns, so the order of calls across several objects can be compared as one list. The overrides
 * pass a fixed word to the private Add, which puts the id in front and appends the line.
 */
#pragma once
// A component that writes the order of its callbacks into a shared journal.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace fizz::test {

struct Journal {
    std::vector<std::string> lines;
    void Add(std::string s) { lines.push_back(std::move(s)); }
    void Clear() { lines.clear(); }
    // Counts whole-line matches, since the comparison yields 1 or 0: "r.Update" does not count
    // "r2.Update".
    int Count(const std::string& s) const {
        int n = 0;
        for (auto& l : lines) n += l == s;
        return n;
    }
};

class Recorder : public engine::Component {
public:
    // Not owned, so the journal must outlive the component. While null, callbacks are dropped.
    Journal* journal = nullptr;
    std::string id = "r";
    bool recordFrameCalls = true;

    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void Update() override {
        if (recordFrameCalls) Add("Update");
    }
    void LateUpdate() override {
        if (recordFrameCalls) Add("LateUpdate");
    }
    void FixedUpdate() override {
        if (recordFrameCalls) Add("FixedUpdate");
    }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
    void OnApplicationPause(bool p) override { Add(p ? "Pause" : "Resume"); }

private:
    void Add(const std::string& what) {
        if (journal) journal->Add(id + "." + what);
    }
};

// Journal set before Awake runs: create the object inactive, add, then activate.
inline Recorder* AddRecorder(engine::SceneObject* o, Journal& j, std::string id) {
    // Put back at the end, so an object handed in inactive stays inactive.
    bool was = o->ActiveSelf();
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    r->journal = &j;
    r->id = std::move(id);
    o->SetActive(was);
    return r;
}

}  // namespace fizz::test
