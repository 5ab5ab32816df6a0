/*
 * Creates OpenGL objects and hands their names to owning handles: buffers, vertex arrays,
 * textures, linked programs, and framebuffers for colour or shadow depth. All of it needs a
 * current GL context. The two Ensure methods rebuild their storage only when the request differs
 * from what they hold, and record the new size only once the framebuffer is complete. Their Bind
 * methods then use that recorded size for the viewport, so Ensure has to succeed first. Functions
 * that bind a framebuffer for their own work leave binding 0 behind, not the caller's earlier one.
 */
#include "engine/render/GlResources.h"

#include <epoxy/gl.h>

#include <vector>

namespace engine {

namespace gl_detail {
// The plural GL calls take a count and an array, so the address of the by-value parameter serves
// as an array of one.
void DeleteBuffer(unsigned id) { glDeleteBuffers(1, &id); }
void DeleteVertexArray(unsigned id) { glDeleteVertexArrays(1, &id); }
void DeleteTexture(unsigned id) { glDeleteTextures(1, &id); }
void DeleteFramebuffer(unsigned id) { glDeleteFramebuffers(1, &id); }
void DeleteRenderbuffer(unsigned id) { glDeleteRenderbuffers(1, &id); }
void DeleteProgram(unsigned id) { glDeleteProgram(id); }
}  // namespace gl_detail

GlBuffer MakeBuffer() {
  GLuint id = 0;
  glGenBuffers(1, &id);
  return GlBuffer(id);
}

// Records into the bound vertex array and reads from whatever is bound to GL_ARRAY_BUFFER at this
// moment, so bind both first. Stride and offset are in bytes: size 2, stride 20, offset 12 reads
// the floats at bytes 12 and 16 of each vertex.
void FloatAttribute(unsigned index, int size, std::size_t stride, std::size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                        reinterpret_cast<const void*>(offset));
}

GlVertexArray MakeVertexArray() {
  GLuint id = 0;
  glGenVertexArrays(1, &id);
  return GlVertexArray(id);
}

GlTexture MakeTexture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  return GlTexture(id);
}

namespace {
std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // GL's length counts the terminator and is 0 when there is no log. Keeping at least one zero
  // byte makes the buffer a valid, empty string in that case.
  std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  if (isProgram) {
    glGetProgramInfoLog(object, length, nullptr, log.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, log.data());
  }
  return std::string(log.data());
}

GLuint Compile(GLenum stage, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The log belongs to the shader object, so it is fetched before the delete.
    error = InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}
}  // namespace

// program_ is replaced only after a successful link, so a failed build leaves the earlier program
// in use.
bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource,
                      std::string& error) {
  std::string stageError;
  const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, stageError);
  if (!vertex) {
    error = std::string(name) + " vertex shader: " + stageError;
    return false;
  }
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, stageError);
  if (!fragment) {
    glDeleteShader(vertex);
    error = std::string(name) + " fragment shader: " + stageError;
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // A shader still attached is only marked for deletion; GL frees it when the program goes.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = std::string(name) + " program: " + InfoLog(program, true);
    glDeleteProgram(program);
    return false;
  }
  program_.Reset(program);
  return true;
}

// Gives -1 when the linked program has no active uniform of that name, and the glUniform calls
// silently ignore that location.
int GlProgram::Uniform(const char* name) const { return glGetUniformLocation(id(), name); }

// With samples above 0 the colour goes to a multisampled renderbuffer, which shaders cannot
// sample; otherwise it goes to a texture. Sizes below 1 become 1, since an attachment with no area
// is incomplete.
bool RenderTarget::Ensure(int width, int height, int samples, bool withDepth) {
  width = width > 0 ? width : 1;
  height = height > 0 ? height : 1;
  if (valid() && width == width_ && height == height_ && samples == samples_ &&
      withDepth == withDepth_)
    return true;

  // Each setup fills only some of these handles, so a switch of sample mode or depth would
  // otherwise keep the unused storage alive.
  colorTexture_.Reset();
  colorBuffer_.Reset();
  depthBuffer_.Reset();
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  framebuffer_.Reset(fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);

  if (samples > 0) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    colorBuffer_.Reset(rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
  } else {
    colorTexture_ = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, colorTexture_.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps; with only level 0 present the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_.id(),
                           0);
  }
  if (withDepth) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    depthBuffer_.Reset(rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    // Colour and depth must have the same sample count, or the framebuffer is incomplete.
    if (samples > 0) {
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width,
                                       height);
    } else {
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb);
  }
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    framebuffer_.Reset();
    colorTexture_.Reset();
    colorBuffer_.Reset();
    depthBuffer_.Reset();
    // A request is at least 1 by 1, so size 0 cannot match and the next Ensure tries again.
    width_ = height_ = 0;
    samples_ = -1;
    return false;
  }
  width_ = width;
  height_ = height;
  samples_ = samples;
  withDepth_ = withDepth;
  return true;
}

void RenderTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
  // The viewport is not part of the framebuffer, so without this the previous target's size would
  // carry over.
  glViewport(0, 0, width_, height_);
}

// Source and destination rectangles are equal, as GL demands when the source is multisampled; the
// blit then resolves the samples.
void CopyColor(unsigned from, unsigned to, int width, int height) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool FramebufferHasDepth(unsigned framebuffer) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  // Stays GL_NONE if the query fails, which reads as no depth.
  GLint type = GL_NONE;
  // The window's buffers are named by what they hold, a framebuffer object's by attachment.
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER,
                                        framebuffer == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return type != GL_NONE;
}

bool ShadowMap::Ensure(int size) {
  size = size > 0 ? size : 1;
  if (valid() && size == size_) return true;
  depthTexture_ = MakeTexture();
  glBindTexture(GL_TEXTURE_2D, depthTexture_.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  // Linear filtering of a compared depth blends the test over four texels: softer edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Lookups outside the map get the border depth 1.0, so a reference of 0.7 passes the test there
  // and counts as unshadowed.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float farthest[] = {1.0f, 1.0f, 1.0f, 1.0f};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
  // Sampling now returns the test result instead of the depth: against a stored 0.55, a reference
  // of 0.40 gives 1 and 0.60 gives 0.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  framebuffer_.Reset(fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture_.id(), 0);
  // There is no colour attachment to draw to or read from. This setting is stored in the
  // framebuffer, so it must be made while it is bound.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    framebuffer_.Reset();
    depthTexture_.Reset();
    size_ = 0;
    return false;
  }
  size_ = size;
  // The new texture holds no slices yet, so counting restarts; the early return above keeps the
  // count.
  slicesUsed_ = 0;
  return true;
}

// Hands out 0 to slices - 1 in turn: with 3 it gives 0, 1, 2, 0. If slices shrinks below the count
// already used, it starts again at 0.
int ShadowMap::NextSlice(int slices) {
  if (slicesUsed_ >= slices) slicesUsed_ = 0;
  return slicesUsed_++;
}

void ShadowMap::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
  glViewport(0, 0, size_, size_);
}

}  // namespace engine
