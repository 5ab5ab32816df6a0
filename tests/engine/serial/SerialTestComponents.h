#pragma once

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

#include <gtest/gtest.h>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"

// Components with every kind of reflected field, for the scene file tests.
namespace engine::serial_test {

enum class Drive { Manual = 0, Auto = 1, Remote = 5 };
inline constexpr EnumEntry kDrives[] = {{"Manual", 0}, {"Auto", 1}, {"Remote", 5}};
inline std::span<const EnumEntry> EnumEntries(Drive) { return kDrives; }

struct Waypoint {
  Vector3 point;
  float wait = 0;
  Ref<Transform> marker;
  void Reflect(FieldVisitor& v) {
    v.Field("point", point);
    v.Field("wait", wait);
    v.Field("marker", marker);
  }
};

class Mover : public Component {
  TOBOGGAN_COMPONENT(Mover)

 public:
  float speed = 0;
  Ref<Transform> target;
  int pings = 0;
  void Reflect(FieldVisitor& v) override {
    v.Field("speed", speed);
    v.Field("target", target);
  }
  const MethodTable* Methods() const override {
    static const MethodTable table =
        MethodTable().Add("Ping", &Mover::Ping).Add("PingBy", &Mover::PingBy);
    return &table;
  }
  void Ping() { ++pings; }
  void PingBy(int n) { pings += n; }
};

// Like a camera that looks at a car: references to a transform and to an object.
class Follower : public Component {
  TOBOGGAN_COMPONENT(Follower)

 public:
  Ref<Transform> lookAt;
  Ref<GameObject> car;
  void Reflect(FieldVisitor& v) override {
    v.Field("lookAt", lookAt);
    v.Field("car", car);
  }
};

class Everything : public Component {
  TOBOGGAN_COMPONENT(Everything)

 public:
  bool flag = false;
  int count = 0;
  int lanes = 1;  // bounded: 1 to 8
  float speed = 1;
  double precise = 0;
  std::string label;
  Vector2 size;
  Vector3 offset;
  Vector4 weights;
  Quaternion turn;
  Color tint = Color::white;
  Drive drive = Drive::Manual;
  Ref<GameObject> other;
  Ref<Transform> anchor;
  Ref<Mover> mover;
  Ref<GameObject> prefab;
  std::vector<float> numbers;
  std::array<int, 2> pair{};
  std::vector<std::vector<int>> grid;
  std::vector<Waypoint> route;
  Waypoint home;
  EventBinding onDone;

  void Reflect(FieldVisitor& v) override {
    v.Field("flag", flag);
    v.Field("count", count);
    v.Field("lanes", lanes, 1, 8);
    v.Field("speed", speed);
    v.Field("precise", precise);
    v.Field("label", label);
    v.Field("size", size);
    v.Field("offset", offset);
    v.Field("weights", weights);
    v.Field("turn", turn);
    v.Field("tint", tint);
    v.Field("drive", drive);
    v.Field("other", other);
    v.Field("anchor", anchor);
    v.Field("mover", mover);
    v.Field("prefab", prefab);
    v.Field("numbers", numbers);
    v.Field("pair", pair);
    v.Field("grid", grid);
    v.Field("route", route);
    v.Field("home", home);
    v.Field("onDone", onDone);
  }
};

// Counts the Awake calls of every instance, to show what woke.
class Waker : public Component {
  TOBOGGAN_COMPONENT(Waker)

 public:
  static inline int awakes = 0;
  void Awake() override { ++awakes; }
};

inline void RegisterTestComponents(ComponentRegistry& registry) {
  registry.Register<Mover>();
  registry.Register<Follower>();
  registry.Register<Everything>();
  registry.Register<Waker>();
}

// A fresh directory for the files of one test, removed afterwards.
class FileTree {
 public:
  FileTree() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // Unique to this run: the same test may be running in another build tree at the same time.
    std::string pattern =
        (std::filesystem::path(::testing::TempDir()) / ("toboggan_serial_" + name + "_XXXXXX"))
            .string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary directory at " << pattern;
    root_ = pattern;
  }
  ~FileTree() { std::filesystem::remove_all(root_); }
  FileTree(const FileTree&) = delete;
  FileTree& operator=(const FileTree&) = delete;

  // Writes `text` at `relative` and returns the file's path as the tests name it.
  std::string Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }
  std::string Name(const std::string& relative) const { return (root_ / relative).string(); }

 private:
  std::filesystem::path root_;
};

}  // namespace engine::serial_test
