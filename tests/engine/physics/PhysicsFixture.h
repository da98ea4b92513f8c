/*
 * Builds a fresh runtime with a physics world for each test and gives it helpers that create
 * objects, attach bodies and colliders, and advance time in frames of one fixed length. Contact
 * callbacks heard by a listening component become lines of text in a list the fixture owns. A test
 * sets up its scene, calls Listen on the objects it cares about, runs Steps and then checks Count,
 * the list or the poses.
 */
#pragma once
// A runtime with a physics world, objects with bodies and colliders built in code, and a component
// that writes down the contact callbacks it hears.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace fizz::test {

// Writes "enter Ball", "exit Ball", "hit Floor", "part Floor" (the other object's name).
class ContactLog : public engine::Component {
public:
    std::vector<std::string>* lines = nullptr;
    // Keeps a copy of each collision for tests that need more than the names; it fills even when
    // no list is set.
    std::vector<engine::Collision> hits;

    void OnTriggerEnter(engine::Collider& other) override { Add("enter " + other.sceneObject().Name()); }
    void OnTriggerExit(engine::Collider& other) override { Add("exit " + other.sceneObject().Name()); }
    void OnCollisionEnter(const engine::Collision& c) override {
        hits.push_back(c);
        Add("hit " + c.OtherObject()->Name());
    }
    void OnCollisionExit(const engine::Collision& c) override { Add("part " + c.OtherObject()->Name()); }

private:
    void Add(const std::string& s) {
        // The listener's own name comes first, as in "Ball: hit Floor", so several listeners can
        // share one list and still be told apart.
        if (lines) lines->push_back(sceneObject().Name() + ": " + s);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;  // one physics step per frame

    PhysicsTest() {
        engine::Log::SetConsoleEnabled(false);
        world = &runtime.Install<engine::PhysicsWorld>(engine::PhysicsSettings{});
    }
    ~PhysicsTest() override { engine::Log::SetConsoleEnabled(true); }

    engine::SceneObject* Object(const std::string& name, engine::Vector2 at,
                                engine::SceneObject* parent = nullptr) {
        // The position is set after parenting and is a world position: a child made at (1, -3)
        // under a parent at (0, -3) sits at local (1, 0).
        auto* o = engine::SceneObject::Create(name, parent);
        o->transform().SetPosition({at.x, at.y, 0});
        return o;
    }
    engine::Body* AddBody(engine::SceneObject* o, engine::BodyType type = engine::BodyType::Dynamic) {
        auto* b = o->AddComponent<engine::Body>();
        b->bodyType = type;
        return b;
    }
    engine::BoxCollider* AddBox(engine::SceneObject* o, engine::Vector2 size, bool trigger = false) {
        auto* c = o->AddComponent<engine::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    engine::CircleCollider* AddCircle(engine::SceneObject* o, float radius) {
        auto* c = o->AddComponent<engine::CircleCollider>();
        c->radius = radius;
        return c;
    }
    // A static floor whose top is at y = 0.
    engine::SceneObject* Floor(float width = 20) {
        // The box is 1 high and centred at -0.5, so it spans y from -1 to 0. It gets no body of
        // its own.
        auto* o = Object("Floor", {0, -0.5f});
        AddBox(o, {width, 1});
        return o;
    }
    engine::SceneObject* Ball(const std::string& name, engine::Vector2 at, float radius = 0.25f) {
        auto* o = Object(name, at);
        AddBody(o);
        AddCircle(o, radius);
        return o;
    }
    ContactLog* Listen(engine::SceneObject* o) {
        auto* log = o->AddComponent<ContactLog>();
        log->lines = &lines;
        return log;
    }
    void Steps(int n) { runtime.StepFrames(n, kFrame); }
    static engine::Vector2 XY(const engine::SceneObject* o) {
        const auto p = o->transform().Position();
        return {p.x, p.y};
    }
    int Count(const std::string& line) const {
        int n = 0;
        // A match adds 1. The whole line must be equal, the listener's name and colon included.
        for (const auto& l : lines) n += l == line;
        return n;
    }

    engine::Runtime runtime;
    engine::PhysicsWorld* world = nullptr;
    std::vector<std::string> lines;
};

}  // namespace fizz::test
