#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace engine {

// Owners of OpenGL objects. Each deletes its object when it goes, so it must go while the context
// that made it is still current. Moving hands the object over; copying is not allowed.
template <void (*Delete)(unsigned)>
class GlHandle {
 public:
  GlHandle() = default;
  explicit GlHandle(unsigned id) : id_(id) {}
  GlHandle(GlHandle&& other) noexcept : id_(std::exchange(other.id_, 0u)) {}
  GlHandle& operator=(GlHandle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.id_, 0u));
    return *this;
  }
  GlHandle(const GlHandle&) = delete;
  GlHandle& operator=(const GlHandle&) = delete;
  ~GlHandle() { Reset(); }

  unsigned id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void Reset(unsigned id = 0) {
    if (id_) Delete(id_);
    id_ = id;
  }

 private:
  unsigned id_ = 0;
};

namespace gl_detail {
void DeleteBuffer(unsigned id);
void DeleteVertexArray(unsigned id);
void DeleteTexture(unsigned id);
void DeleteFramebuffer(unsigned id);
void DeleteRenderbuffer(unsigned id);
void DeleteProgram(unsigned id);
}  // namespace gl_detail

using GlBuffer = GlHandle<gl_detail::DeleteBuffer>;
using GlVertexArray = GlHandle<gl_detail::DeleteVertexArray>;
using GlTexture = GlHandle<gl_detail::DeleteTexture>;
using GlFramebuffer = GlHandle<gl_detail::DeleteFramebuffer>;
using GlRenderbuffer = GlHandle<gl_detail::DeleteRenderbuffer>;

GlBuffer MakeBuffer();
GlVertexArray MakeVertexArray();
GlTexture MakeTexture();

// Enables vertex attribute `index` of the bound vertex array as `size` floats at `offset` bytes
// into each `stride`-byte vertex of the bound buffer.
void FloatAttribute(unsigned index, int size, std::size_t stride, std::size_t offset);

// A linked shader program.
class GlProgram {
 public:
  // Compiles and links; on failure the program stays empty and `error` says why.
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource,
             std::string& error);
  unsigned id() const { return program_.id(); }
  // -1 for a uniform the program does not use.
  int Uniform(const char* name) const;

 private:
  GlHandle<gl_detail::DeleteProgram> program_;
};

// Whether a framebuffer (0: the window's) has a depth buffer; needs a current context.
bool FramebufferHasDepth(unsigned framebuffer);

// Copies the colour of one framebuffer into another of the same size (0: the window's),
// resolving samples. Between buffers of one format this is a plain memory copy even on a
// software rasteriser, far cheaper than drawing a textured triangle over the picture.
void CopyColor(unsigned from, unsigned to, int width, int height);

// A framebuffer to draw into: a colour texture (or, multisampled, a colour renderbuffer) and an
// optional depth buffer, of one size.
class RenderTarget {
 public:
  // (Re)creates the buffers when the size, sample count or depth need changed. `samples` 0 gives
  // a sampleable colour texture; more gives multisampled renderbuffers to resolve with
  // ResolveInto. False when the driver refuses the combination.
  bool Ensure(int width, int height, int samples, bool withDepth);
  void Bind() const;
  // Copies (resolving samples) the colour into another target of the same size.
  void ResolveInto(const RenderTarget& target) const {
    CopyColor(framebuffer(), target.framebuffer(), width_, height_);
  }

  int width() const { return width_; }
  int height() const { return height_; }
  unsigned colorTexture() const { return colorTexture_.id(); }
  unsigned framebuffer() const { return framebuffer_.id(); }
  bool valid() const { return static_cast<bool>(framebuffer_); }

 private:
  GlFramebuffer framebuffer_;
  GlTexture colorTexture_;
  GlRenderbuffer colorBuffer_;
  GlRenderbuffer depthBuffer_;
  int width_ = 0;
  int height_ = 0;
  int samples_ = -1;
  bool withDepth_ = false;
};

// A depth-only framebuffer whose depth is a texture read back as a shadow test: sampled at
// (x, y, depth) it gives 1 where nothing nearer the light stood, 0 where something did, blended
// over the neighbouring texels; outside the map nothing casts.
class ShadowMap {
 public:
  // (Re)creates the map at `size` texels on a side; false when the driver refuses.
  bool Ensure(int size);
  void Bind() const;
  int size() const { return size_; }
  unsigned depthTexture() const { return depthTexture_.id(); }
  bool valid() const { return static_cast<bool>(framebuffer_); }
  // Which of `slices` parts of the depth range this frame's depths go into, counting from the far
  // end (see ViewMath::ShadowDepthSlice). 0 comes after every part has been used and for a new
  // map: then the map is to be cleared first.
  int NextSlice(int slices);

 private:
  GlFramebuffer framebuffer_;
  GlTexture depthTexture_;
  int size_ = 0;
  int slicesUsed_ = 0;
};

}  // namespace engine
