#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/core/RuntimeModule.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RaycastHit.h"

class b2World;
class b2Body;
class b2Contact;
struct b2Vec2;

namespace engine {

class Body;
class Collider;
class Component;
class Runtime;

// A line of the debug view, in world space.
struct DebugLine {
    Vector2 from, to;
    Color color;
};

// The runtime's 2-D physics world, over Box2D, installed by the application as the module of the
// physics phase. Each fixed step, after FixedUpdate:
//   1. bodies and colliders enabled since the last step join the simulation;
//   2. with automatic syncing on, moved transforms reach their bodies (see Physics::SyncTransforms);
//   3. authored changes of bodies and colliders are applied;
//   4. Box2D steps; contacts and trigger overlaps that begin or end are recorded, not delivered;
//   5. bodies write their poses back to their transforms, parents before children;
//   6. the recorded contacts are delivered, in the order Box2D found them, to the enabled
//      components of both colliders' objects (and of their bodies' objects): OnTriggerEnter/Exit
//      when either is a trigger, else OnCollisionEnter/Exit. A callback may create, destroy,
//      switch off or detach anything: the world is not stepping then, and contacts of colliders
//      switched off meanwhile are dropped;
//   7. bodies beyond the world bounds are switched off, with one log line each.
// Nothing here keeps a list of components: the runtime's registry has them.
class PhysicsWorld : public RuntimeModule {
public:
    static constexpr Phase kPhase = Phase::Physics;

    // Settings from the content root's project.json.
    PhysicsWorld();
    explicit PhysicsWorld(const PhysicsSettings& settings);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current runtime's world, or nullptr when none is installed.
    static PhysicsWorld* Current();

    // One fixed step (Time::DeltaTime() long).
    void Run(Runtime& runtime) override;

    Vector2 Gravity() const;
    void SetGravity(Vector2 gravity);
    bool autoSyncTransforms = true;
    bool queriesHitTriggers = true;
    void SyncTransforms();
    const PhysicsSettings& Settings() const { return settings_; }
    // Changes the layer matrix; contacts already made between the two layers end at the next step.
    void SetLayersCollide(int layer1, int layer2, bool collide);
    void SetWorldBounds(Vector2 min, Vector2 max);
    // Box2D's solver passes per step.
    int velocityIterations = 8;
    int positionIterations = 3;

    bool Raycast(Vector2 origin, Vector2 direction, float maxDistance, std::uint32_t layerMask,
                 RaycastHit& hit);
    bool GetRayIntersection(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                            RaycastHit& hit);
    Collider* OverlapPoint(Vector2 point, std::uint32_t layerMask);
    std::vector<Collider*> OverlapBox(Vector2 center, Vector2 size, float angle, std::uint32_t layerMask);

    // Outlines of the colliders (static, kinematic, dynamic awake and asleep, triggers in their own
    // colours) and the touching contacts (points and normals).
    void AppendDebugLines(std::vector<DebugLine>& out) const;
    static constexpr Color kStaticColor{0.5f, 0.9f, 0.5f, 1}, kKinematicColor{0.5f, 0.6f, 1, 1},
        kDynamicColor{1, 0.85f, 0.3f, 1}, kSleepingColor{0.6f, 0.6f, 0.6f, 1}, kTriggerColor{1, 0.3f, 1, 1},
        kContactColor{1, 0.2f, 0.2f, 1};

    // Counters for tests and the debug view.
    std::int64_t StepCount() const { return steps_; }
    std::size_t BodyCount() const;
    // Bodies switched off because they left the world's bounds, since the world was made.
    std::int64_t LeftTheWorld() const { return leftTheWorld_; }

    // Called by the components.
    void Enlist(Body& body);
    void Enlist(Collider& collider);
    void Withdraw(Body& body);
    void Withdraw(Collider& collider);

private:
    struct Listener;
    struct Filter;
    struct Event;

    void Flush();
    void CreateBody(Body& body);
    void Adopt(Body& body);
    void Attach(Collider& collider);
    void BuildFixtures(Collider& collider);
    void DestroyFixtures(Collider& collider);
    void Rebuild(Collider& collider);
    void Sync();
    void SyncBody(Body& body);
    void SyncCollider(Collider& collider);
    void Place(b2Body* body, b2Vec2 position, float angle);
    void Travel(Body& body, b2Vec2 target, float targetAngle, bool carry);
    void ApplyBodyChanges(Body& body);
    void ApplyColliderChanges(Collider& collider);
    void ApplyMass(Body& body);
    void FinishMotion(Body& body);
    void WriteBack();
    void Write(Body& body);
    void Deliver();
    void Tell(Collider& self, Collider& other, const Event& event, bool sideA);
    void CheckBounds();
    void Record(b2Contact* contact, bool begin);
    Body* NearestBody(const Collider& collider) const;
    Runtime* Owner() const;

    PhysicsSettings settings_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::unique_ptr<Filter> filter_;
    std::vector<Event> events_;
    std::vector<std::pair<int, Body*>> moved_;  // scratch of WriteBack
    std::vector<Ref<Component>> receivers_;     // scratch of Tell
    Collision collision_;                       // scratch of Tell
    Runtime* runtime_ = nullptr;
    std::uint64_t nextSerial_ = 0;
    std::int64_t steps_ = 0;
    std::int64_t leftTheWorld_ = 0;
    bool dirty_ = false;  // bodies or colliders wait to join
    bool stepping_ = false;
    bool delivering_ = false;
};

}  // namespace engine
