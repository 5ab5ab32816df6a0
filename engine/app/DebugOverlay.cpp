/*
 * Draws the developer panels with Dear ImGui and lets them change the running world. Draw runs a
 * whole ImGui frame: it first drops a selection that no longer exists, then draws the statistics,
 * the scene tree and the inspector. The tree sets selected_ and the inspector reads it later in
 * the same frame, so a click shows at once. The inspector hands each component an
 * InspectorVisitor, whose overloads turn reflected fields into widgets. ProcessEvent feeds input
 * to ImGui between frames, and RecordFrame fills the ring of frame times that the statistics plot.
 * Without TOBOGGAN_HAS_IMGUI, empty versions of the same methods are built instead.
 */
#include "engine/app/DebugOverlay.h"

#include "engine/app/GameWindow.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#ifdef TOBOGGAN_HAS_IMGUI
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>
#endif

namespace engine {

#ifdef TOBOGGAN_HAS_IMGUI

namespace {

// Draws one widget per reflected field; edits go straight into the component.
class InspectorVisitor final : public FieldVisitor {
 public:
  void Visit(std::string_view name, bool& value) override { ImGui::Checkbox(Label(name), &value); }
  void Visit(std::string_view name, int& value) override { ImGui::DragInt(Label(name), &value); }
  void Visit(std::string_view name, float& value) override {
    ImGui::DragFloat(Label(name), &value, 0.01f);
  }
  void Visit(std::string_view name, double& value) override {
    ImGui::InputDouble(Label(name), &value);
  }
  void Visit(std::string_view name, std::string& value) override {
    ImGui::InputText(Label(name), &value);
  }
  // ImGui gets the address of the first component and reads on from there, so x and y must lie
  // next to each other as floats. The overloads for Vector3, Vector4 and Color rely on the same
  // layout.
  void Visit(std::string_view name, Vector2& value) override {
    ImGui::DragFloat2(Label(name), &value.x, 0.01f);
  }
  void Visit(std::string_view name, Vector3& value) override {
    ImGui::DragFloat3(Label(name), &value.x, 0.01f);
  }
  void Visit(std::string_view name, Vector4& value) override {
    ImGui::DragFloat4(Label(name), &value.x, 0.01f);
  }
  void Visit(std::string_view name, Quaternion& value) override {
    Vector3 euler = value.eulerAngles();
    // Written back only after an edit: converting to Euler angles and back on every frame could
    // alter a rotation that is merely being looked at.
    if (ImGui::DragFloat3(Label(name), &euler.x, 0.5f)) value = Quaternion::Euler(euler);
  }
  void Visit(std::string_view name, Color& value) override {
    ImGui::ColorEdit4(Label(name), &value.r);
  }
  void VisitEnum(std::string_view name, int& value, std::span<const EnumEntry> entries) override {
    // Stays "?" when the value matches no entry; the value itself is kept until the user picks
    // one.
    const char* current = "?";
    for (const EnumEntry& e : entries) {
      if (e.value == value) current = e.name;
    }
    if (ImGui::BeginCombo(Label(name), current)) {
      for (const EnumEntry& e : entries) {
        if (ImGui::Selectable(e.name, e.value == value)) value = e.value;
      }
      ImGui::EndCombo();
    }
  }
  void VisitRef(std::string_view name, RefSlot& slot) override {
    // A null target fails both casts and is shown as "None". References are only displayed here,
    // not edited.
    const Object* target = slot.Get();
    std::string shown = "None";
    if (const auto* object = dynamic_cast<const GameObject*>(target)) {
      shown = object->name();
    } else if (const auto* component = dynamic_cast<const Component*>(target)) {
      shown = component->gameObject().name() + " (" + component->TypeName() + ")";
    }
    ImGui::LabelText(Label(name), "%s", shown.c_str());
  }
  void VisitList(std::string_view name, ListSlot& list) override {
    // The label serves as the node's ID, apart from the text with the count, so the node stays
    // open when the list changes size. Both Label calls write the same text to the shared buffer,
    // so either pointer reads correctly.
    if (ImGui::TreeNode(Label(name), "%s [%zu]", Label(name), list.Size())) {
      for (std::size_t i = 0; i < list.Size(); ++i)
        list.VisitElement(i, *this);
      ImGui::TreePop();
    }
  }
  void VisitRecord(std::string_view name, RecordSlot& record) override {
    if (ImGui::TreeNode(Label(name))) {
      record.VisitFields(*this);
      ImGui::TreePop();
    }
  }
  void VisitEvent(std::string_view name, EventBinding& event) override {
    if (ImGui::TreeNode(Label(name), "%s (%zu calls)", Label(name), event.calls.size())) {
      for (const MethodCall& call : event.calls) {
        const GameObject* target = call.target.get();
        ImGui::BulletText("%s.%s", target ? target->name().c_str() : "(missing)",
                          call.method.c_str());
      }
      ImGui::TreePop();
    }
  }

 private:
  // Copies the name because ImGui needs a terminated string, which a string_view does not promise.
  // The pointer holds only until the next Label call, so two different names cannot be used in one
  // ImGui call.
  const char* Label(std::string_view name) {
    label_.assign(name);
    return label_.c_str();
  }
  std::string label_;
};

}  // namespace

DebugOverlay::DebugOverlay(GameWindow& window) : window_(window) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  // Keeps ImGui from reading or writing a layout file, so the FirstUseEver positions below apply
  // on every run.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsDark();
  ready_ = ImGui_ImplSDL2_InitForOpenGL(window_.sdl(), window_.glContext()) &&
           ImGui_ImplOpenGL3_Init("#version 330 core");
}

DebugOverlay::~DebugOverlay() {
  // The backends keep their data in the ImGui context, so they have to shut down before it is
  // destroyed.
  if (ready_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
  }
  ImGui::DestroyContext();
}

bool DebugOverlay::ProcessEvent(const SDL_Event& event) {
  if (!ready_) return false;
  // ImGui sees events even while the overlay is hidden, which keeps its view of keys and buttons
  // current; the false below then leaves the event to the game.
  ImGui_ImplSDL2_ProcessEvent(&event);
  if (!visible_) return false;
  const ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return io.WantCaptureKeyboard;
    default:
      return false;
  }
}

void DebugOverlay::RecordFrame(float seconds) {
  // nextFrame_ is the slot to write next and, once the ring is full, also the oldest sample. A
  // frame of 0.016 s is stored as 16 ms, and after slot 179 writing goes on at slot 0.
  frameTimes_[static_cast<std::size_t>(nextFrame_)] = seconds * 1000.0f;
  nextFrame_ = (nextFrame_ + 1) % static_cast<int>(frameTimes_.size());
}

void DebugOverlay::Draw(World& world) {
  if (!ready_ || !visible_) return;
  // The selection may have been destroyed since the last frame.
  const auto& objects = world.objects();
  // Compares addresses only, so a selected_ that points at a destroyed object is not dereferenced.
  if (selected_ && std::none_of(objects.begin(), objects.end(),
                                [this](const auto& o) { return o.get() == selected_; }))
    selected_ = nullptr;

  // The two backends must prepare their frame before ImGui::NewFrame, and Render must close it
  // before the draw data is fetched.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  DrawStats(world);
  DrawTree(world);
  DrawInspector(world);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DebugOverlay::DrawStats(World& world) {
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(300, 150), ImGuiCond_FirstUseEver);
  ImGui::Begin("Frame");
  // The newest sample lies one slot before nextFrame_. Adding the size first keeps the index from
  // going negative: with nextFrame_ at 0 it is (0 + 180 - 1) % 180 = 179.
  const float latest =
      frameTimes_[static_cast<std::size_t>((nextFrame_ + static_cast<int>(frameTimes_.size()) - 1) %
                                           static_cast<int>(frameTimes_.size()))];
  ImGui::Text("%.2f ms  (%.0f fps)", latest, latest > 0.0f ? 1000.0f / latest : 0.0f);
  // Passing nextFrame_ as the offset starts the plot at the oldest sample and puts the newest at
  // the right edge.
  ImGui::PlotLines("##frames", frameTimes_.data(), static_cast<int>(frameTimes_.size()), nextFrame_,
                   "frame time (ms)", 0.0f, 50.0f, ImVec2(-1, 50));
  float scale = world.time().timeScale();
  if (ImGui::SliderFloat("time scale", &scale, 0.0f, 4.0f)) world.time().SetTimeScale(scale);
  ImGui::Text("frame %lld, %zu objects", static_cast<long long>(world.time().frameCount()),
              world.objects().size());
  ImGui::End();
}

// Draws an object and, if its node is open, its children by recursion. The object's address is the
// node's ID, so siblings with equal names open and close separately.
void DebugOverlay::DrawNode(GameObject& object) {
  const Transform& t = object.transform();
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (t.childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
  if (&object == selected_) flags |= ImGuiTreeNodeFlags_Selected;
  if (!object.activeInHierarchy())
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
  const bool open =
      ImGui::TreeNodeEx(static_cast<void*>(&object), flags, "%s", object.name().c_str());
  if (!object.activeInHierarchy()) ImGui::PopStyleColor();
  // Refers to the item drawn last, so it has to stay before the loop that draws the children.
  if (ImGui::IsItemClicked()) selected_ = &object;
  if (open) {
    for (Transform* child : t.children())
      DrawNode(child->gameObject());
    ImGui::TreePop();
  }
}

void DebugOverlay::DrawTree(World& world) {
  ImGui::SetNextWindowPos(ImVec2(8, 166), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(300, 320), ImGuiCond_FirstUseEver);
  ImGui::Begin("Scene");
  for (GameObject* root : world.RootObjects())
    DrawNode(*root);
  ImGui::End();
}

void DebugOverlay::DrawInspector(World&) {
  if (!selected_) return;
  ImGui::SetNextWindowPos(ImVec2(8, 494), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(360, 380), ImGuiCond_FirstUseEver);
  ImGui::Begin("Inspector");
  GameObject& object = *selected_;
  bool active = object.activeSelf();
  // Widgets work on a local copy, and the setter runs only when one reports a change. The
  // transform's values below follow the same pattern.
  if (ImGui::Checkbox(object.name().c_str(), &active)) object.SetActive(active);
  Transform& t = object.transform();
  Vector3 position = t.localPosition();
  if (ImGui::DragFloat3("position", &position.x, 0.05f)) t.SetLocalPosition(position);
  Vector3 euler = t.localEulerAngles();
  if (ImGui::DragFloat3("rotation", &euler.x, 0.5f)) t.SetLocalEulerAngles(euler);
  Vector3 scale = t.localScale();
  if (ImGui::DragFloat3("scale", &scale.x, 0.01f)) t.SetLocalScale(scale);
  InspectorVisitor visitor;
  for (const auto& component : object.components()) {
    // The transform already has its own widgets above.
    if (component.get() == &t) continue;
    // Two components of one type would otherwise share the IDs of their header, "enabled" box and
    // fields, and ImGui could not tell them apart.
    ImGui::PushID(component.get());
    if (ImGui::CollapsingHeader(component->TypeName(), ImGuiTreeNodeFlags_DefaultOpen)) {
      bool enabled = component->enabled();
      if (ImGui::Checkbox("enabled", &enabled)) component->SetEnabled(enabled);
      component->Reflect(visitor);
    }
    ImGui::PopID();
  }
  ImGui::End();
}

#else  // built without Dear ImGui

// ready_ keeps its default of false here, so Toggle cannot make the overlay visible.
DebugOverlay::DebugOverlay(GameWindow& window) : window_(window) {}
DebugOverlay::~DebugOverlay() = default;
bool DebugOverlay::ProcessEvent(const SDL_Event&) { return false; }
void DebugOverlay::RecordFrame(float) {}
void DebugOverlay::Draw(World&) {}
void DebugOverlay::DrawStats(World&) {}
void DebugOverlay::DrawTree(World&) {}
void DebugOverlay::DrawNode(GameObject&) {}
void DebugOverlay::DrawInspector(World&) {}

#endif

}  // namespace engine
