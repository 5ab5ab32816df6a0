#pragma once

#include <cassert>
#include <cmath>
#include <limits>

// The game's vector maths. The world is left-handed: +x right, +y up, +z forward, and
// right = up x forward. Angles are in degrees everywhere in this API. Rotations follow the usual
// quaternion algebra, so a positive angle about up turns forward towards right, about right turns
// forward towards down, and about forward turns right towards up.
namespace engine {

struct Mathf {
  static constexpr float PI = 3.14159265358979323846f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  static constexpr float Epsilon = std::numeric_limits<float>::epsilon();
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

  // a + (b - a) * clamp(t, 0, 1).
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
  static float InverseLerp(float a, float b, float v);

  // Steps cur towards target by at most maxDelta and lands exactly on it. A negative maxDelta is
  // treated as 0: nothing here ever moves away from its target.
  static float MoveTowards(float cur, float target, float maxDelta);
  // t wrapped into [0, length); negative t wraps from the top. length <= 0 gives 0.
  static float Repeat(float t, float length);
  // t bounced back and forth between 0 and length.
  static float PingPong(float t, float length);

  // Shortest signed difference from cur to target, in (-180, 180].
  static float DeltaAngle(float cur, float target);
  // Lerp the shortest way round; the result is not wrapped (LerpAngle(350, 10, 0.5) is 360).
  static float LerpAngle(float a, float b, float t);
  // MoveTowards the shortest way round; returns target itself once within reach.
  static float MoveTowardsAngle(float cur, float target, float maxDelta);

  // Equal up to a relative 1e-6, or an absolute 8 * Epsilon near zero.
  static bool Approximately(float a, float b);
  // 1 for f >= 0 (zero included), -1 otherwise.
  static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
  // Hermite ease from `from` to `to` with t clamped to [0, 1].
  static float SmoothStep(float from, float to, float t);
};

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  static const Vector2 zero;
  static const Vector2 one;

  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Unit length; vectors shorter than 1e-5 become zero.
  Vector2 normalized() const;

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b);
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(Vector2 v) { return {-v.x, -v.y}; }
  friend constexpr Vector2 operator*(Vector2 v, float s) { return {v.x * s, v.y * s}; }
  friend constexpr Vector2 operator*(float s, Vector2 v) { return {v.x * s, v.y * s}; }
  friend constexpr Vector2 operator/(Vector2 v, float s) { return {v.x / s, v.y / s}; }
  friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
  friend constexpr bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  static const Vector3 zero;
  static const Vector3 one;
  static const Vector3 up;
  static const Vector3 down;
  static const Vector3 forward;
  static const Vector3 back;
  static const Vector3 right;
  static const Vector3 left;

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Unit length; vectors shorter than 1e-5 (zero included) become zero.
  Vector3 normalized() const;

  // 0 = x, 1 = y, 2 = z.
  float& operator[](int i) {
    assert(i >= 0 && i < 3);
    return i == 0 ? x : (i == 1 ? y : z);
  }
  float operator[](int i) const {
    assert(i >= 0 && i < 3);
    return i == 0 ? x : (i == 1 ? y : z);
  }

  Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  Vector3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The standard formula; with our axes Cross(up, forward) == right.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b);
  // a + (b - a) * clamp(t, 0, 1).
  static Vector3 Lerp(Vector3 a, Vector3 b, float t);
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
  // Spherical blend, t clamped to [0, 1]: the direction turns from a's towards b's by t of the
  // angle between them while the length goes linearly from |a| to |b|. With a zero vector at
  // either end it is Lerp.
  static Vector3 Slerp(Vector3 a, Vector3 b, float t);
  // Steps towards target by at most maxDelta and lands exactly on it; negative maxDelta is 0.
  static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta);
  // Componentwise product.
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Normalize(Vector3 v) { return v.normalized(); }
  // Unsigned angle between the directions, in [0, 180]; 0 if either is zero.
  static float Angle(Vector3 from, Vector3 to);
  // Angle(from, to), negative when Cross(from, to) points against axis.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  // v's component along onNormal (need not be unit); zero for a zero normal.
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  // v with its component along planeNormal removed.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  // v shortened to at most maxLength (zero for maxLength <= 0), direction kept.
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  static Vector3 Min(Vector3 a, Vector3 b);
  static Vector3 Max(Vector3 a, Vector3 b);

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
  }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
  }
  friend constexpr Vector3 operator-(Vector3 v) { return {-v.x, -v.y, -v.z}; }
  friend constexpr Vector3 operator*(Vector3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 v) { return {v.x * s, v.y * s, v.z * s}; }
  friend constexpr Vector3 operator/(Vector3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }
  friend constexpr bool operator==(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  }
  friend constexpr bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }
};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};

struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

  friend constexpr Vector4 operator+(Vector4 a, Vector4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
  }
  friend constexpr Vector4 operator-(Vector4 a, Vector4 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
  }
  friend constexpr Vector4 operator-(Vector4 v) { return {-v.x, -v.y, -v.z, -v.w}; }
  friend constexpr Vector4 operator*(Vector4 v, float s) {
    return {v.x * s, v.y * s, v.z * s, v.w * s};
  }
  friend constexpr Vector4 operator*(float s, Vector4 v) { return v * s; }
  friend constexpr Vector4 operator/(Vector4 v, float s) {
    return {v.x / s, v.y / s, v.z / s, v.w / s};
  }
  friend constexpr bool operator==(Vector4 a, Vector4 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }
  friend constexpr bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }
};

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  // Roll z about forward, then pitch x about right, then yaw y about up, all about the fixed
  // world axes: AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  // Rotation by degrees about axis (normalised here); a zero axis gives identity.
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // The rotation whose forward (+z) is `forward` and whose up lies in the plane of `up` and
  // `forward`. A zero forward gives identity. When forward is parallel to up, the world up is
  // tried instead, and when it is parallel to that too the rotation is a pure pitch (right stays
  // +x).
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up);
  // The smallest rotation taking direction `from` to direction `to`; identity for zero vectors.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  // Conjugate over squared norm; identity for a zero quaternion.
  static Quaternion Inverse(Quaternion q);
  // Spherical interpolation the shortest way, t clamped to [0, 1].
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  // Normalised linear interpolation the shortest way, t clamped to [0, 1].
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle of the rotation between a and b, in [0, 180].
  static float Angle(Quaternion a, Quaternion b);
  // Turns from towards to by at most maxDegreesDelta and lands exactly on to. A negative
  // maxDegreesDelta is treated as 0 (it never turns away).
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

  // The (x, y, z) that Euler() would take, each in [0, 360). The pitch read back lies in
  // [0, 90] or [270, 360); at a pitch of exactly +-90 the roll is folded into the yaw.
  Vector3 eulerAngles() const;
  // Unit length; a zero quaternion becomes identity.
  Quaternion normalized() const;

  // Applies b, then a.
  friend Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // Rotates v by the (unit) quaternion q.
  friend Vector3 operator*(Quaternion q, Vector3 v) {
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = 2.0f * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
  }
  friend constexpr bool operator==(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }
  friend constexpr bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }
};

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  static const Color white;
  static const Color black;
  static const Color clear;
  static const Color red;
  static const Color green;
  static const Color blue;
  static const Color yellow;
  static const Color gray;

  // Every channel, alpha included, lerped with t clamped to [0, 1].
  static Color Lerp(Color from, Color to, float t);

  friend constexpr Color operator+(Color p, Color q) {
    return {p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a};
  }
  friend constexpr Color operator*(Color c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
  }
  friend constexpr Color operator*(float s, Color c) { return c * s; }
  friend constexpr bool operator==(Color p, Color q) {
    return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
  }
  friend constexpr bool operator!=(Color p, Color q) { return !(p == q); }
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};

}  // namespace engine
