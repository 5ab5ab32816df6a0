#include "engine/physics/PhysicsBodies.h"

#include <BulletCollision/CollisionShapes/btCollisionMargin.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/MeshTreeCache.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::physics_detail {

namespace {

// Degenerate (zero) sizes upset the collision algorithms; a tenth of a millimetre is as small as
// any shape gets.
constexpr float kMinimumExtent = 1.0e-4f;

Vector3 Abs(Vector3 v) { return Vector3{std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

Vector3 AtLeastMinimum(Vector3 v) {
  return Vector3{std::max(v.x, kMinimumExtent), std::max(v.y, kMinimumExtent),
                 std::max(v.z, kMinimumExtent)};
}

btVector3 BoxHalfExtents(const ColliderShape& outline, Vector3 scale) {
  return ToBullet(AtLeastMinimum(Abs(Vector3::Scale(outline.size, scale)) * 0.5f));
}

float SphereRadius(const ColliderShape& outline, Vector3 scale) {
  const float largest = std::max({scale.x, scale.y, scale.z});
  return std::max(std::fabs(outline.radius) * largest, kMinimumExtent);
}

// Resizes a box in place. Bullet keeps a margin inside the box's faces; like the constructor,
// this uses the standard margin unless the box is too thin for it.
void ResizeBox(btBoxShape& box, const btVector3& halfExtents) {
  box.setMargin(CONVEX_DISTANCE_MARGIN);
  box.setSafeMargin(halfExtents);
  const btScalar margin = box.getMargin();
  box.setImplicitShapeDimensions(halfExtents - btVector3(margin, margin, margin));
}

// Why a mesh cannot be simulated, or empty when it can.
std::string MeshProblem(const MeshData& mesh) {
  if (mesh.indices.empty() || mesh.indices.size() % 3 != 0)
    return "needs three indices per triangle, has " + std::to_string(mesh.indices.size());
  const int vertexCount = static_cast<int>(mesh.vertices.size());
  for (int index : mesh.indices) {
    if (index < 0 || index >= vertexCount)
      return "has index " + std::to_string(index) + " outside its " + std::to_string(vertexCount) +
             " vertices";
  }
  return {};
}

// One placement step down a hierarchy, the same composition Transform uses for world values.
ShapePose Compose(const ShapePose& parent, const Transform& child) {
  return ShapePose{
      parent.position + parent.rotation * Vector3::Scale(parent.scale, child.localPosition()),
      parent.rotation * child.localRotation(), Vector3::Scale(parent.scale, child.localScale())};
}

ShapePose PoseDownTo(const Transform& transform, const Transform& ancestor) {
  const ShapePose start{Vector3::zero, Quaternion::identity(), ancestor.lossyScale()};
  if (&transform == &ancestor) return start;
  // Only asked for descendants of `ancestor`, so the walk up always meets it.
  const Transform* parent = transform.parent();
  return Compose(parent ? PoseDownTo(*parent, ancestor) : start, transform);
}

bool LayerInMask(const Collider& collider, int layerMask) {
  return ((static_cast<unsigned>(layerMask) >> collider.gameObject().layer()) & 1u) != 0;
}

ShapePose WithCentre(ShapePose pose, const Collider& collider) {
  pose.position += pose.rotation * Vector3::Scale(pose.scale, collider.center);
  pose.scale = Abs(pose.scale);
  return pose;
}

}  // namespace

ShapePose WorldPose(const Collider& collider) {
  const Transform& transform = collider.transform();
  return WithCentre(ShapePose{transform.position(), transform.rotation(), transform.lossyScale()},
                    collider);
}

ShapePose PoseRelativeTo(const Collider& collider, const Transform& ancestor) {
  return WithCentre(PoseDownTo(collider.transform(), ancestor), collider);
}

bool ShapeGeometry::Build(const ColliderShape& outline, std::shared_ptr<const MeshData> mesh,
                          Vector3 scale, std::string& error) {
  Clear();
  outline_ = outline;
  scale_ = scale;
  switch (outline.kind) {
    case ColliderShape::Kind::Box:
      shape_ = std::make_unique<btBoxShape>(BoxHalfExtents(outline, scale));
      break;
    case ColliderShape::Kind::Sphere:
      shape_ = std::make_unique<btSphereShape>(SphereRadius(outline, scale));
      break;
    case ColliderShape::Kind::Mesh: {
      if (!mesh) return false;
      error = MeshProblem(*mesh);
      if (!error.empty()) return false;
      // A mesh met before (the same track in the next race) reuses the tree built for it.
      meshTree_ = MeshTreeCache::Shared().Get(mesh);
      // The tree is built once for the unscaled mesh; the scaled wrapper rescales it for free.
      shape_ = std::make_unique<btScaledBvhTriangleMeshShape>(&MeshTreeCache::ShapeOf(*meshTree_),
                                                              ToBullet(AtLeastMinimum(scale)));
      break;
    }
  }
  return true;
}

bool ShapeGeometry::Adapt(const ColliderShape& outline, Vector3 scale) {
  if (outline == outline_ && scale == scale_) return false;
  outline_ = outline;
  scale_ = scale;
  if (!shape_) return false;
  switch (outline.kind) {
    case ColliderShape::Kind::Box:
      ResizeBox(static_cast<btBoxShape&>(*shape_), BoxHalfExtents(outline, scale));
      break;
    case ColliderShape::Kind::Sphere:
      static_cast<btSphereShape&>(*shape_).setUnscaledRadius(SphereRadius(outline, scale));
      break;
    case ColliderShape::Kind::Mesh:
      shape_->setLocalScaling(ToBullet(AtLeastMinimum(scale)));
      break;
  }
  return true;
}

void ShapeGeometry::Clear() {
  shape_.reset();
  meshTree_.reset();
}

ColliderBody* ColliderBodyOf(const btCollisionObject& object, int part) {
  if (object.getUserIndex() == kColliderObject)
    return static_cast<ColliderBody*>(object.getUserPointer());
  if (object.getUserIndex() != kBodyObject) return nullptr;
  const auto& state = *static_cast<const BodyState*>(object.getUserPointer());
  if (!state.compound || part < 0 || part >= state.compound->getNumChildShapes()) return nullptr;
  return static_cast<ColliderBody*>(state.compound->getChildShape(part)->getUserPointer());
}

Rigidbody* RigidbodyOf(const btCollisionObject& object) {
  if (object.getUserIndex() == kColliderObject)
    return static_cast<const ColliderBody*>(object.getUserPointer())->rigidbody;
  if (object.getUserIndex() == kBodyObject)
    return static_cast<const BodyState*>(object.getUserPointer())->rigidbody;
  return nullptr;
}

namespace {

// The layer an object collides as: a collider's own object, or a dynamic body's object.
int LayerOf(const btCollisionObject& object) {
  if (object.getUserIndex() == kColliderObject) {
    const auto& body = *static_cast<const ColliderBody*>(object.getUserPointer());
    return body.collider->gameObject().layer();
  }
  if (object.getUserIndex() == kBodyObject)
    return static_cast<const BodyState*>(object.getUserPointer())->rigidbody->gameObject().layer();
  return 0;
}

}  // namespace

bool MayInteract(const btCollisionObject& a, const btCollisionObject& b,
                 const LayerMatrix& ignored) {
  const Rigidbody* first = RigidbodyOf(a);
  const Rigidbody* second = RigidbodyOf(b);
  if (!(first || second) || first == second) return false;
  const int la = LayerOf(a) & 31;
  const int lb = LayerOf(b) & 31;
  return (ignored[static_cast<std::size_t>(la)] & (1u << lb)) == 0;
}

PairDispatcher::PairDispatcher(btCollisionConfiguration* configuration, const LayerMatrix* ignored)
    : btCollisionDispatcher(configuration), ignored_(ignored) {
  setNearCallback(&PairDispatcher::NearCallback);
}

bool PairDispatcher::Unplaced(const btCollisionObject& object) const {
  return object.getUserIndex() == kColliderObject &&
         static_cast<const ColliderBody*>(object.getUserPointer())->placedInStep < step_;
}

void PairDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                  const btDispatcherInfo& info) {
  const auto& self = static_cast<const PairDispatcher&>(dispatcher);
  // A pair without an algorithm has never been tested, or its contacts were dropped.
  if (pair.m_algorithm &&
      self.Unplaced(*static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject)) &&
      self.Unplaced(*static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject)))
    return;
  defaultNearCallback(pair, dispatcher, info);
}

bool PairDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  // A body asleep against the static world keeps its contacts as they were; testing the pair
  // again would find the same. Kinematic objects never sleep, so they are always tested.
  if (!a->isActive() && !b->isActive()) return false;
  return MayInteract(*a, *b, *ignored_) && a->checkCollideWith(b) && b->checkCollideWith(a);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  return MayInteract(*static_cast<const btCollisionObject*>(a->m_clientObject),
                     *static_cast<const btCollisionObject*>(b->m_clientObject), *ignored_);
}

LayerRayCallback::LayerRayCallback(const btVector3& from, const btVector3& to, int layerMask)
    : ClosestRayResultCallback(from, to) {
  m_collisionFilterMask = layerMask;
}

btScalar LayerRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& result,
                                           bool normalInWorldSpace) {
  const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
  const ColliderBody* body = ColliderBodyOf(*result.m_collisionObject, part);
  if (!body || body->trigger || !LayerInMask(*body->collider, m_collisionFilterMask))
    return m_closestHitFraction;
  collider = body->collider;
  // Bullet casts against a scaled mesh in the mesh's unscaled space and hands back the normal of
  // the unscaled triangle; a normal scales by the inverse of the scale.
  const btCollisionShape& shape = *result.m_collisionObject->getCollisionShape();
  if (shape.getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) {
    const btMatrix3x3& basis = result.m_collisionObject->getWorldTransform().getBasis();
    btVector3 local =
        normalInWorldSpace ? basis.transpose() * result.m_hitNormalLocal : result.m_hitNormalLocal;
    local = (local / shape.getLocalScaling()).normalized();
    result.m_hitNormalLocal = normalInWorldSpace ? basis * local : local;
  }
  return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
}

}  // namespace engine::physics_detail
