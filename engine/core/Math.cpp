#include "engine/core/Math.h"

namespace engine {

namespace {

// Shorter vectors than this have no usable direction.
constexpr float kMinNormalizeLength = 1e-5f;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegPerRad = 180.0 / kPi;

// Wraps degrees into [0, 360) as a float; values that round up to 360 (and -0) become 0.
float WrapDegrees(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  const float result = static_cast<float>(wrapped);
  return (result >= 360.0f || result == 0.0f) ? 0.0f : result;
}

// A quaternion in double precision, for read-backs that must survive near-degenerate cases.
struct QuatD {
  double x, y, z, w;
};

QuatD Multiply(QuatD a, QuatD b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
      a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotation by radians about one of the world axes (0 = x, 1 = y, 2 = z).
QuatD AboutAxis(int axis, double radians) {
  const double s = std::sin(radians * 0.5);
  QuatD q{0.0, 0.0, 0.0, std::cos(radians * 0.5)};
  (axis == 0 ? q.x : (axis == 1 ? q.y : q.z)) = s;
  return q;
}

// The rotation whose columns are the orthonormal axes right, up and forward.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
  const float m00 = right.x, m01 = up.x, m02 = forward.x;
  const float m10 = right.y, m11 = up.y, m12 = forward.y;
  const float m20 = right.z, m21 = up.z, m22 = forward.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // Divide by the largest of the four candidates so the result stays accurate for every rotation.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

// Some direction perpendicular to the unit vector v.
Vector3 AnyPerpendicular(Vector3 v) {
  const Vector3 candidate = Vector3::Cross(Vector3::up, v);
  if (candidate.sqrMagnitude() > 1e-6f) return candidate.normalized();
  return Vector3::Cross(Vector3::right, v).normalized();
}

}  // namespace

// ---- Mathf ----

float Mathf::InverseLerp(float a, float b, float v) {
  if (a == b) return 0.0f;
  return Clamp01((v - a) / (b - a));
}

float Mathf::MoveTowards(float cur, float target, float maxDelta) {
  if (maxDelta <= 0.0f) return cur;
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + Sign(target - cur) * maxDelta;
}

float Mathf::Repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  const float r = t - std::floor(t / length) * length;
  // Rounding can land exactly on length for tiny negative t; that is the start of the next lap.
  return (r >= length || r < 0.0f) ? 0.0f : r;
}

float Mathf::PingPong(float t, float length) {
  const float r = Repeat(t, length * 2.0f);
  return length - std::fabs(r - length);
}

float Mathf::DeltaAngle(float cur, float target) {
  float delta = Repeat(target - cur, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float Mathf::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Mathf::MoveTowardsAngle(float cur, float target, float maxDelta) {
  const float delta = DeltaAngle(cur, target);
  if (maxDelta > 0.0f && std::fabs(delta) <= maxDelta) return target;
  return MoveTowards(cur, cur + delta, maxDelta);
}

bool Mathf::Approximately(float a, float b) {
  const float scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) <= std::fmax(1e-6f * scale, Epsilon * 8.0f);
}

float Mathf::SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = t * t * (3.0f - 2.0f * t);
  return from + (to - from) * t;
}

// ---- Vector2 ----

Vector2 Vector2::normalized() const {
  const float length = magnitude();
  return length > kMinNormalizeLength ? *this / length : zero;
}

float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

// ---- Vector3 ----

Vector3 Vector3::normalized() const {
  const float length = magnitude();
  return length > kMinNormalizeLength ? *this / length : zero;
}

float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
  t = Mathf::Clamp01(t);
  const float lengthA = a.magnitude();
  const float lengthB = b.magnitude();
  if (lengthA < 1e-6f || lengthB < 1e-6f) return Lerp(a, b, t);
  const Vector3 from = a / lengthA;
  const Vector3 to = b / lengthB;
  const float cosine = Mathf::Clamp(Dot(from, to), -1.0f, 1.0f);
  // The unit vector perpendicular to `from` in the plane towards `to`; for opposite directions
  // any perpendicular will do.
  Vector3 side = to - from * cosine;
  if (side.sqrMagnitude() < 1e-12f) {
    if (cosine > 0.0f) return from * Mathf::LerpUnclamped(lengthA, lengthB, t);
    side = Cross(from, std::fabs(from.y) < 0.9f ? up : right);
  }
  side = side.normalized();
  const float angle = std::acos(cosine) * t;
  return (from * std::cos(angle) + side * std::sin(angle)) *
         Mathf::LerpUnclamped(lengthA, lengthB, t);
}

Vector3 Vector3::MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
  if (maxDelta <= 0.0f) return cur;
  const Vector3 toTarget = target - cur;
  const float distance = toTarget.magnitude();
  if (distance <= maxDelta) return target;
  return cur + toTarget * (maxDelta / distance);
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  if (from.sqrMagnitude() == 0.0f || to.sqrMagnitude() == 0.0f) return 0.0f;
  // atan2 of |cross| and dot keeps its precision for nearly equal and nearly opposite directions,
  // where acos of the dot would not.
  const double sine = Cross(from, to).magnitude();
  const double cosine = Dot(from, to);
  return static_cast<float>(std::atan2(sine, cosine) * kDegPerRad);
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  const float lengthSquared = onNormal.sqrMagnitude();
  if (lengthSquared < Mathf::Epsilon) return zero;
  return onNormal * (Dot(v, onNormal) / lengthSquared);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
  return v - Project(v, planeNormal);
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  if (maxLength <= 0.0f) return zero;
  const float lengthSquared = v.sqrMagnitude();
  if (lengthSquared <= maxLength * maxLength) return v;
  return v * (maxLength / std::sqrt(lengthSquared));
}

Vector3 Vector3::Min(Vector3 a, Vector3 b) {
  return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
}

Vector3 Vector3::Max(Vector3 a, Vector3 b) {
  return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
}

// ---- Quaternion ----

Quaternion Quaternion::Euler(float x, float y, float z) {
  // Composed in double so that, for example, Euler(90, 0, 0) is as exact as a float allows.
  const QuatD q =
      Multiply(Multiply(AboutAxis(1, y * (kPi / 180.0)), AboutAxis(0, x * (kPi / 180.0))),
               AboutAxis(2, z * (kPi / 180.0)));
  return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
          static_cast<float>(q.w)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  const float length = axis.magnitude();
  if (length == 0.0f || !std::isfinite(length)) return identity();
  const double half = degrees * (kPi / 360.0);
  const double s = std::sin(half) / length;
  return {static_cast<float>(axis.x * s), static_cast<float>(axis.y * s),
          static_cast<float>(axis.z * s), static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.normalized();
  if (f == Vector3::zero) return identity();
  Vector3 r = Vector3::Cross(up.normalized(), f);
  if (r.sqrMagnitude() < 1e-10f) r = Vector3::Cross(Vector3::up, f);
  // Looking straight up or down: keep right on +x, which makes the result a pure pitch.
  r = r.sqrMagnitude() < 1e-10f ? Vector3::right : r.normalized();
  const Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = from.normalized();
  const Vector3 b = to.normalized();
  if (a == Vector3::zero || b == Vector3::zero) return identity();
  const float cosine = Vector3::Dot(a, b);
  if (cosine < -1.0f + 1e-6f) {
    // Opposite directions: any half turn about a perpendicular axis will do.
    const Vector3 axis = AnyPerpendicular(a);
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  // (cross, 1 + cos) is the rotation by the full angle, before normalising: the half-angle
  // identities without any trigonometry.
  const Vector3 c = Vector3::Cross(a, b);
  return Quaternion{c.x, c.y, c.z, 1.0f + cosine}.normalized();
}

Quaternion Quaternion::Inverse(Quaternion q) {
  const float n = Dot(q, q);
  if (n == 0.0f) return identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  double cosine = Dot(a, b);
  // q and -q are the same rotation; pick the one that makes the way shorter.
  double sign = 1.0;
  if (cosine < 0.0) {
    cosine = -cosine;
    sign = -1.0;
  }
  double wa, wb;
  if (cosine > 0.9999) {
    // Nearly the same rotation: the arc is a straight line to within float precision.
    wa = 1.0 - t;
    wb = t;
  } else {
    const double angle = std::acos(cosine);
    const double sine = std::sin(angle);
    wa = std::sin((1.0 - t) * angle) / sine;
    wb = std::sin(t * angle) / sine;
  }
  wb *= sign;
  return Quaternion{
      static_cast<float>(a.x * wa + b.x * wb), static_cast<float>(a.y * wa + b.y * wb),
      static_cast<float>(a.z * wa + b.z * wb), static_cast<float>(a.w * wa + b.w * wb)}
      .normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  const float wb = Dot(a, b) < 0.0f ? -t : t;
  const float wa = 1.0f - t;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                    a.w * wa + b.w * wb}
      .normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The angle of the rotation taking a to b, from atan2 for precision at both ends.
  const Quaternion d = Inverse(a) * b;
  const double vector = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
  return static_cast<float>(2.0 * std::atan2(vector, std::fabs(double(d.w))) * kDegPerRad);
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle <= maxDegreesDelta || angle == 0.0f) return to;
  if (maxDegreesDelta <= 0.0f) return from;
  return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

Vector3 Quaternion::eulerAngles() const {
  const double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
  if (n == 0.0) return Vector3::zero;
  const QuatD q{x / n, y / n, z / n, w / n};

  // With R = Ry * Rx * Rz, the rotated forward is (sin y cos x, -sin x, cos y cos x): yaw and pitch
  // come from it alone, and the roll is whatever rotation about forward remains.
  const double fx = 2.0 * (q.x * q.z + q.w * q.y);
  const double fy = 2.0 * (q.y * q.z - q.w * q.x);
  const double fz = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);
  const double horizontal = std::sqrt(fx * fx + fz * fz);
  const double pitch = std::atan2(-fy, horizontal);
  double yaw;
  if (horizontal < 1e-6) {
    // Looking straight up or down the yaw and roll turn about the same axis; put it all in the
    // yaw, read from where the right axis (m00, m20) points.
    const double rx = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
    const double rz = 2.0 * (q.x * q.z - q.w * q.y);
    yaw = std::atan2(-rz, rx);
  } else {
    yaw = std::atan2(fx, fz);
  }
  // Undo yaw then pitch; what is left is a pure roll (0, 0, sin, cos) up to rounding. Computing
  // the roll this way keeps the three angles consistent even when yaw is poorly conditioned.
  const QuatD rest = Multiply(Multiply(AboutAxis(0, -pitch), AboutAxis(1, -yaw)), q);
  const double roll = 2.0 * std::atan2(rest.z, rest.w);
  return {WrapDegrees(pitch * kDegPerRad), WrapDegrees(yaw * kDegPerRad),
          WrapDegrees(roll * kDegPerRad)};
}

Quaternion Quaternion::normalized() const {
  const float n = std::sqrt(Dot(*this, *this));
  if (n == 0.0f || !std::isfinite(n)) return identity();
  return {x / n, y / n, z / n, w / n};
}

// ---- Color ----

Color Color::Lerp(Color from, Color to, float t) {
  t = Mathf::Clamp01(t);
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

}  // namespace engine
