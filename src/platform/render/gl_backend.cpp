// OpenGL 3.3 core (desktop) and WebGL 2 (browser) back end. Needs a current context (created
// by the window). Shader bodies are written in the common subset of GLSL 3.30 core and GLSL ES
// 3.00; Compile() puts the version and precision line in front of every one.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
// Must be defined before the header is included, or it declares only function pointer types and
// not the functions called here.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/log/log.h"
#include "platform/render/backend.h"

namespace sr {
namespace {

// The mesh shader comes in variants (LIT, SHADOWED, TEXTURED, VERTEX_COLOR defined or not): each
// draw takes the smallest its material needs, because a software renderer runs both sides of a
// branch and interpolates every input. Meshes take their colour from the material; lines,
// particles and text (batches) from their vertices.
// Light is worked out per vertex (exact on the flat faces of boxes, smooth enough on round
// parts); only the shadow map is read per pixel.
const char* kMeshVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_mvp;
uniform mat4 u_shadowMvp;  // object -> shadow map (0..1)
uniform mat3 u_normalMat;
uniform vec4 u_texST;  // scale xy, offset zw
uniform vec3 u_lightDir;
uniform vec3 u_sky;
uniform vec3 u_ground;
out vec2 v_uv;
#ifdef VERTEX_COLOR
out vec4 v_color;
#endif
out vec3 v_shadow;  // z: depth less the bias against acne
out vec3 v_ambient;
out float v_diffuse;
void main() {
  gl_Position = u_mvp * vec4(a_pos, 1.0);
#ifdef VERTEX_COLOR
  v_color = a_color;
#endif
#ifdef LIT
  vec3 n = normalize(u_normalMat * a_normal);
  v_diffuse = max(dot(n, -u_lightDir), 0.0);
  v_ambient = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
#else
  v_diffuse = 0.0;
  v_ambient = vec3(1.0);
#endif
#ifdef SHADOWED
  v_shadow = (u_shadowMvp * vec4(a_pos, 1.0)).xyz;
  // Faces turned from the light need a larger bias.
  v_shadow.z -= 0.0008 + 0.0025 * (1.0 - abs(dot(n, u_lightDir)));
#else
  v_shadow = vec3(0.0);
#endif
#ifdef TEXTURED
  v_uv = a_uv * u_texST.xy + u_texST.zw;
#else
  v_uv = vec2(0.0);
#endif
}
)";

// Colour is built in a fixed order: material, vertex colour, texture, light, then grey, so the
// grey conversion sees the finished colour. A point outside the shadow map counts as fully lit. A
// strength of 0.6 leaves 0.4 of the key light in full shadow, and the ambient part is not dimmed.
const char* kMeshFs = R"(
in vec2 v_uv;
#ifdef VERTEX_COLOR
in vec4 v_color;
#endif
in vec3 v_shadow;
in vec3 v_ambient;
in float v_diffuse;
uniform sampler2D u_tex;
uniform highp sampler2DShadow u_shadowMap;
uniform float u_flipV;
uniform vec4 u_color;
uniform vec4 u_lightTint;
uniform vec3 u_lightColor;
uniform float u_shadowStrength;
uniform int u_grey;
out vec4 o_color;
#ifdef SHADOWED
// Share of the key light reaching this point: one filtered tap of the shadow map (the filter
// blends four texels, so the edge is soft).
float KeyLight() {
  vec3 s = v_shadow;
  if (s.x <= 0.0 || s.y <= 0.0 || s.x >= 1.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  return 1.0 - u_shadowStrength * (1.0 - texture(u_shadowMap, s));
}
#endif
void main() {
#ifdef VERTEX_COLOR
  vec4 c = u_color * v_color;
#else
  vec4 c = u_color;
#endif
#ifdef TEXTURED
  c *= texture(u_tex, vec2(v_uv.x, mix(v_uv.y, 1.0 - v_uv.y, u_flipV)));
#endif
#ifdef LIT
  float d = v_diffuse;
#ifdef SHADOWED
  d *= KeyLight();
#endif
  c.rgb *= v_ambient + u_lightColor * u_lightTint.rgb * d;
#endif
  if (u_grey != 0) c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));
  o_color = c;
}
)";

// Only depth, from the light.
const char* kDepthVs = R"(
layout(location = 0) in vec3 a_pos;
uniform mat4 u_mvp;
void main() {
  gl_Position = u_mvp * vec4(a_pos, 1.0);
}
)";

// The colour goes nowhere, because the shadow framebuffer has no colour buffer; only the depth is
// kept.
const char* kDepthFs = R"(
out vec4 o_color;
void main() {
  o_color = vec4(1.0);
}
)";

// The outline: the mesh's back faces pushed out along its welded normals by a width in pixels.
const char* kOutlineVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 4) in vec3 a_weldedNormal;
uniform mat4 u_mvp;
uniform vec2 u_viewport;  // pixels
uniform float u_width;    // pixels
void main() {
  vec4 p = u_mvp * vec4(a_pos, 1.0);
  vec2 d = (u_mvp * vec4(a_weldedNormal, 0.0)).xy * u_viewport;
  float len = length(d);
  if (len > 1e-6) p.xy += d / len * (2.0 * u_width / u_viewport) * p.w;
  gl_Position = p;
}
)";

// Uses the same grey weights as the mesh shader, so outlines match the meshes on a greyscale
// camera.
const char* kOutlineFs = R"(
uniform vec4 u_color;
uniform int u_grey;
out vec4 o_color;
void main() {
  vec4 c = u_color;
  if (u_grey != 0) c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));
  o_color = c;
}
)";

// Maps screen units with a bottom-left origin to clip space: on a screen 540 wide, x = 270 lands
// at 0. The attribute locations are those of GpuVertex, whose third position float is not read
// here.
const char* k2dVs = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
  v_uv = a_uv;
  v_color = a_color;
}
)";

// An untextured quad samples the single white texel, which leaves just its own colour.
const char* k2dFs = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
uniform float u_flipV;
out vec4 o_color;
void main() {
  vec2 uv = vec2(v_uv.x, mix(v_uv.y, 1.0 - v_uv.y, u_flipV));
  o_color = texture(u_tex, uv) * v_color;
}
)";

// The one place that says which GLSL the shaders are compiled as.
#ifdef __EMSCRIPTEN__
constexpr const char* kGlslPrefix =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n#line 1\n";
#else
// The version line has to come first in a shader. The #line after it makes error messages count
// from the defines and the body instead of from this prefix.
constexpr const char* kGlslPrefix = "#version 330 core\n#line 1\n";
#endif

// The driver joins the three strings in order, so the defines take effect throughout the body. A
// failure is only logged here and the shader is still returned; linking with it then fails, and
// Link reports that as 0.
GLuint Compile(GLenum type, const char* body, const char* defines = "") {
  GLuint s = glCreateShader(type);
  const char* parts[3] = {kGlslPrefix, defines, body};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    LogError("Renderer: shader does not compile: {}", log);
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, const char* defines = "") {
  GLuint p = glCreateProgram();
  GLuint a = Compile(GL_VERTEX_SHADER, vs, defines), b = Compile(GL_FRAGMENT_SHADER, fs, defines);
  glAttachShader(p, a);
  glAttachShader(p, b);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion and go away together with the program.
  glDeleteShader(a);
  glDeleteShader(b);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    LogError("Renderer: shader does not link: {}", log);
    return 0;
  }
  return p;
}

// One compiled variant and its uniform locations. A uniform that the variant's defines leave
// unused has location -1, which the glUniform calls ignore, so shared setup code can set them all
// without asking which variant it has.
struct MeshProgram {
  GLuint id = 0;
  GLint mvp, shadowMvp, normalMat, texST, tex, shadowMap, flipV, color, lightTint, lightDir,
      lightColor, sky, ground, shadowStrength, grey;
};

// Bits of a mesh shader variant.
constexpr int kLitBit = 1, kShadowBit = 2, kTexturedBit = 4, kVertexColorBit = 8,
              kMeshVariants = 16;

// The bits are independent: 7 gives LIT, SHADOWED and TEXTURED, 12 gives TEXTURED and
// VERTEX_COLOR. Each define needs its own line end, since the shader body follows directly.
std::string VariantDefines(int v) {
  std::string d;
  if (v & kLitBit) d += "#define LIT 1\n";
  if (v & kShadowBit) d += "#define SHADOWED 1\n";
  if (v & kTexturedBit) d += "#define TEXTURED 1\n";
  if (v & kVertexColorBit) d += "#define VERTEX_COLOR 1\n";
  return d;
}

struct OutlineProgram {
  GLuint id = 0;
  GLint mvp, viewport, width, color, grey;
};

// Side of the square map in texels. The same number goes to FitShadowMap, so the fit's texel size
// belongs to the texture that is really drawn.
constexpr int kShadowMapSize = 768;

// GPU copy of one mesh. The two versions are compared with the mesh's own to decide on a new
// upload; the welded normals have a separate one because they are made only for meshes that get an
// outline. count is the number of indices that passed the range check, and lastUsed is the frame
// number that eviction goes by.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLuint weldedVbo = 0;  // normals averaged over vertices at one place, for the outline
  uint64_t weldedVersion = 0;
  GLsizei count = 0;
  uint64_t version = 0;
  int lastUsed = 0;
};

// Uploaded images have no fbo or depth buffer. A nonzero fbo marks a texture that a camera can
// draw into, and Render tests for it.
struct GpuTexture {
  GLuint tex = 0, fbo = 0, depth = 0;
  int width = 0, height = 0;
  bool flipV = true;  // uploaded top row first
};

// The vertex layout of uploaded meshes and of the stream buffer alike: 12 floats, 48 bytes.
// SetupAttributes takes its offsets from here, and the shader locations have to agree with it.
struct GpuVertex {
  float pos[3];
  float normal[3];
  float uv[2];
  float color[4];
};

// ShaderKind::Transparent is in this group and in IsLit too: it blends and is sorted, yet still
// receives light and shadow.
bool IsTransparent(ShaderKind k) {
  return k == ShaderKind::Transparent || k == ShaderKind::UnlitTransparent ||
         k == ShaderKind::Additive;
}
bool IsLit(ShaderKind k) {
  return k == ShaderKind::Lit || k == ShaderKind::Transparent;
}

class GLBackend final : public RenderBackend {
 public:
  // Compiles all programs and creates the shared buffers; a context must be current. On false the
  // object is only partly built, and the destructor copes with that because handles not yet
  // created are still 0.
  bool Init() {
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version) {
      LogError("Renderer: no current OpenGL context");
      return false;
    }
    LogInfo("Renderer: OpenGL {} on {}", reinterpret_cast<const char*>(version),
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    ui_ = Link(k2dVs, k2dFs);
    if (!ui_) return false;
    for (int v = 0; v < kMeshVariants; ++v) {
      // Shadows fall only on lit surfaces; batches are never lit.
      if ((v & kShadowBit) && !(v & kLitBit)) continue;
      // With this rule and the one above, 8 of the 16 combinations are built: 0, 1, 3, 4, 5, 7, 8
      // and 12. The others keep id 0, which the loops over programs_ test before use.
      if ((v & kVertexColorBit) && (v & kLitBit)) continue;
      MeshProgram& m = programs_[v];
      m.id = Link(kMeshVs, kMeshFs, VariantDefines(v).c_str());
      if (!m.id) return false;
      auto u = [&](const char* n) { return glGetUniformLocation(m.id, n); };
      m.mvp = u("u_mvp");
      m.shadowMvp = u("u_shadowMvp");
      m.normalMat = u("u_normalMat");
      m.texST = u("u_texST");
      m.tex = u("u_tex");
      m.shadowMap = u("u_shadowMap");
      m.flipV = u("u_flipV");
      m.color = u("u_color");
      m.lightTint = u("u_lightTint");
      m.lightDir = u("u_lightDir");
      m.lightColor = u("u_lightColor");
      m.sky = u("u_sky");
      m.ground = u("u_ground");
      m.shadowStrength = u("u_shadowStrength");
      m.grey = u("u_grey");
    }
    depth_ = Link(kDepthVs, kDepthFs);
    depthMvp_ = glGetUniformLocation(depth_, "u_mvp");
    outline_.id = Link(kOutlineVs, kOutlineFs);
    if (!depth_ || !outline_.id) return false;
    auto uo = [&](const char* n) { return glGetUniformLocation(outline_.id, n); };
    outline_.mvp = uo("u_mvp");
    outline_.viewport = uo("u_viewport");
    outline_.width = uo("u_width");
    outline_.color = uo("u_color");
    outline_.grey = uo("u_grey");
    if (!CreateShadowMap()) return false;
    uiScreen_ = glGetUniformLocation(ui_, "u_screen");
    uiTex_ = glGetUniformLocation(ui_, "u_tex");
    uiFlip_ = glGetUniformLocation(ui_, "u_flipV");

    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    // The vertex array records the buffer bound at this moment, so both binds have to come first.
    SetupAttributes();
    glBindVertexArray(0);

    // Stands in where there is no texture: multiplying by white changes nothing, so one shader
    // serves textured and plain quads.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minification filter expects mipmaps; without this the texture would be
    // incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
  }

  // Deletes GL objects, so the context has to be current still. The checks on zero cover an Init
  // that stopped halfway.
  ~GLBackend() override {
    for (auto& [id, m] : meshes_) FreeMesh(m);
    for (auto& [id, t] : textures_) FreeTexture(t);
    if (streamVbo_) glDeleteBuffers(1, &streamVbo_);
    if (streamVao_) glDeleteVertexArrays(1, &streamVao_);
    if (white_) glDeleteTextures(1, &white_);
    for (MeshProgram& m : programs_)
      if (m.id) glDeleteProgram(m.id);
    if (ui_) glDeleteProgram(ui_);
    if (depth_) glDeleteProgram(depth_);
    if (outline_.id) glDeleteProgram(outline_.id);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  }

  bool Headless() const override { return false; }

  void CreateTexture(uint32_t id, int w, int h, const uint8_t* rgba,
                     TextureFilter filter) override {
    GpuTexture t;
    t.width = w;
    t.height = h;
    glGenTextures(1, &t.tex);
    glBindTexture(GL_TEXTURE_2D, t.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // No mipmaps are made, so the same plain filter serves for shrinking and enlarging.
    GLint f = filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    textures_[id] = t;
  }

  void UpdateTexture(uint32_t id, int x, int y, int w, int h, const uint8_t* rgba) override {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    glBindTexture(GL_TEXTURE_2D, it->second.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are stored top first, so the GL row index is the image row index.
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  }

  // Creates a texture that cameras draw into and materials sample through the same id. GL fills it
  // bottom row first, unlike an uploaded image, so flipV is off. Depth is never sampled and can
  // live in a renderbuffer.
  void CreateRenderTexture(uint32_t id, int w, int h) override {
    GpuTexture t;
    t.width = w;
    t.height = h;
    t.flipV = false;
    glGenTextures(1, &t.tex);
    glBindTexture(GL_TEXTURE_2D, t.tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      LogError("Renderer: render texture {}x{} is incomplete", w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    textures_[id] = t;
  }

  void DestroyTexture(uint32_t id) override {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    FreeTexture(it->second);
    textures_.erase(it);
  }

  // Only stores the rectangle; the next Render or ReadPixels uses it.
  void SetOutput(int x, int y, int w, int h, int dw, int dh) override {
    outX_ = x;
    outY_ = y;
    outW_ = w;
    outH_ = h;
    drawW_ = dw;
    drawH_ = dh;
  }

  // The order matters: the shadow map comes first because the cameras sample it, cameras draw in
  // list order, and the 2D quads go on top of them all. Eviction runs last, when no pointer into
  // the mesh table is in use any more.
  void Render(const RenderFrame& frame, const std::vector<Quad2D>& quads, int screenW,
              int screenH) override {
    ++frameNo_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Clearing obeys the scissor rectangle, so it must be off for the bars to be cleared as well.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawW_, drawH_);
    glClearColor(0, 0, 0, 1);  // bars around the game area
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Output pixels per screen unit. A 540 wide screen shown 1080 pixels wide gives 2, so a camera
    // rectangle at x = 10 starts 20 pixels into the game area. The lower bound of 1 avoids
    // dividing by zero.
    float sx = outW_ / static_cast<float>(std::max(1, screenW));
    float sy = outH_ / static_cast<float>(std::max(1, screenH));
    DrawShadowMap(frame);
    for (const CameraDraw& cam : frame.cameras) {
      int vx, vy, vw, vh;
      if (cam.target) {
        auto it = textures_.find(cam.target.value);
        // A camera is skipped when its target was destroyed or is a plain image. For a valid
        // target the rectangle is already in the texture's own pixels and is not scaled.
        if (it == textures_.end() || !it->second.fbo) continue;
        glBindFramebuffer(GL_FRAMEBUFFER, it->second.fbo);
        vx = static_cast<int>(cam.view.pixelRect.x);
        vy = static_cast<int>(cam.view.pixelRect.y);
        vw = static_cast<int>(cam.view.pixelRect.width);
        vh = static_cast<int>(cam.view.pixelRect.height);
      } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        vx = outX_ + static_cast<int>(cam.view.pixelRect.x * sx);
        vy = outY_ + static_cast<int>(cam.view.pixelRect.y * sy);
        vw = static_cast<int>(cam.view.pixelRect.width * sx);
        vh = static_cast<int>(cam.view.pixelRect.height * sy);
      }
      DrawCamera(frame, cam, vx, vy, vw, vh);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    DrawQuads(quads, screenW, screenH, sx, sy);
    glFlush();
    EvictMeshes();
  }

  // Returns w * h pixels whatever the size of the output, picking the nearest source pixel. It
  // reads the back buffer, so it belongs after Render and before the window swaps, when those
  // contents become undefined.
  std::vector<uint8_t> ReadPixels(int w, int h) override {
    if (outW_ <= 0 || outH_ <= 0 || w <= 0 || h <= 0)  // a minimised window shows nothing
      return std::vector<uint8_t>(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0) * 4, 0);
    std::vector<uint8_t> px(static_cast<size_t>(outW_) * outH_ * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(outX_, outY_, outW_, outH_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows are bottom first; the picture is top first, resampled to the screen size.
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      // Flips and scales in one step. With 4 output rows and h = 2, y = 0 reads GL row 3, the top
      // one, and y = 1 reads row 1.
      int srcY = outH_ - 1 - std::min(outH_ - 1, y * outH_ / std::max(1, h));
      for (int x = 0; x < w; ++x) {
        int srcX = std::min(outW_ - 1, x * outW_ / std::max(1, w));
        std::copy_n(&px[(static_cast<size_t>(srcY) * outW_ + srcX) * 4], 4,
                    &out[(static_cast<size_t>(y) * w + x) * 4]);
      }
      // Blending leaves varying alpha in the framebuffer; the picture is returned opaque.
      for (int x = 0; x < w; ++x) out[(static_cast<size_t>(y) * w + x) * 4 + 3] = 255;
    }
    return out;
  }

 private:
  bool CreateShadowMap() {
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup return the result of comparing depths instead of the depth itself, as
    // sampler2DShadow requires. With linear filtering the comparisons are blended, which softens
    // the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // There is no colour attachment, so drawing and reading of colour are switched off; desktop GL
    // may otherwise call the framebuffer incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) LogError("Renderer: the shadow map's framebuffer is incomplete");
    return ok;
  }

  static bool CastsShadow(const MeshDraw& d) {
    return d.mesh && d.material && d.material->shader == ShaderKind::Lit;
  }
  // Eyes, brows and mouths: too small for a shadow or an outline of their own, and each one
  // would cost a draw.
  static bool Tiny(const Bounds& world) {
    // Extents are half sizes, so this means less than 0.14 units along the longest side.
    const Vec3& e = world.extents;
    return std::max({e.x, e.y, e.z}) < 0.07f;
  }
  // A mesh drawn with the mesh it is drawn from: the outline follows the same one.
  struct Drawn {
    // Points into the frame's mesh list and is good only while that frame is being drawn.
    const MeshDraw* draw;
    const Mesh* mesh;
  };
  // How many pixels a box spans on a camera's screen, at its centre's depth.
  static float PixelsAcross(const Bounds& world, const CameraView& view, int viewportHeight) {
    const Vec3 forward = view.rotation * Vec3::Forward();
    // A centre nearer than the near plane, or behind the camera, counts as lying on it, which
    // keeps the divisor positive.
    const float depth = std::max(Vec3::Dot(world.center - view.position, forward), view.nearClip);
    const float halfHeight = depth * std::tan(view.fieldOfView * 0.5f * kPi / 180.0f);
    const Vec3& e = world.extents;
    // Half the size over half the view height equals the whole over the whole. A half size of 0.5
    // at depth 10 with a 90 degree view covers 0.5 / 10 of 960 pixels, which is 48.
    return std::max({e.x, e.y, e.z}) / halfHeight * static_cast<float>(viewportHeight);
  }
  // Round parts less than ~40 pixels across draw from a coarse copy of their primitive: the
  // facets stay under a pixel and they cost a quarter of the triangles.
  static const Mesh* Detail(const MeshDraw& d, float pixels) {
    // The shadow pass hands in shadow map texels instead of screen pixels. A mesh without a coarse
    // copy is drawn as it is.
    if (pixels < 40)
      if (const Mesh* coarse = CoarsePrimitive(d.mesh)) return coarse;
    return d.mesh;
  }
  // Windows, stripes and towels lie flat on something that casts already.
  static bool Flat(const Bounds& world) {
    const Vec3& e = world.extents;
    // The thinnest side of the world box is under 0.05 units. The box is aligned to the axes, so a
    // thin plate standing at an angle does not count as flat.
    return std::min({e.x, e.y, e.z}) < 0.025f;
  }

  // The key light's depth over the main camera's view: people, objects and buildings (every
  // lit opaque mesh) cast onto whatever lies behind them.
  void DrawShadowMap(const RenderFrame& frame) {
    // shadowOn_ tells this frame's materials whether to use the shadowed variants; shadowValid_
    // tells whether the map has been drawn at all. An early return on a missing light, strength or
    // main camera leaves shadows off for the frame.
    shadowOn_ = false;
    if (!frame.hasLight || frame.shadowStrength <= 0) return;
    const CameraDraw* main = nullptr;
    // There is no break, so the last main camera that draws to the screen is taken.
    for (const CameraDraw& c : frame.cameras)
      if (c.main && !c.target) main = &c;
    if (!main) return;
    // Every other frame: the fit and the map stay together, so the lookups stay right while the
    // camera travels; only moving casters' shadows are a frame late.
    if (shadowValid_ && frameNo_ % 2 == 1) {
      shadowOn_ = true;
      return;
    }
    shadow_ = FitShadowMap(main->view, frame.light.direction, kShadowMapSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDisable(GL_SCISSOR_TEST);
    // Clearing depth obeys the depth mask, so writes have to be on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Back faces into the map: lit faces then never shadow themselves.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glUseProgram(depth_);
    for (const MeshDraw& d : frame.meshes) {
      // The main camera's mask decides who casts, for the other cameras too. The & 31 keeps the
      // shift within the 32 bits of the mask.
      if (!CastsShadow(d) || !(main->cullingMask & (1u << (d.layer & 31)))) continue;
      const Bounds world = TransformBounds(d.mesh->bounds(), d.model);
      if (Tiny(world) || Flat(world) || !InShadowBox(world)) continue;
      // The longest side measured in map texels: a half size of 0.3 with texels of 0.02 gives 30,
      // which is below the limit in Detail, so the coarse copy is drawn.
      const float texels = 2 * std::max({world.extents.x, world.extents.y, world.extents.z}) /
                           std::max(shadow_.texelWorld, 1e-6f);
      GpuMesh* g = Upload(*Detail(d, texels));
      if (!g->count) continue;
      Mat4 mvp = shadow_.clip * d.model;
      glFrontFace(Mirrored(d.model) ? GL_CW : GL_CCW);
      glUniformMatrix4fv(depthMvp_, 1, GL_FALSE, &mvp.m[0][0]);
      glBindVertexArray(g->vao);
      glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowOn_ = shadowValid_ = true;
  }

  // Takes all eight corners into map space and tests the box around them against 0..1 on each
  // axis. That box can be larger than the object, so a caster just outside may be drawn, but one
  // that reaches into the map is not lost.
  bool InShadowBox(const Bounds& b) const {
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
      // The three bits of i choose the corner: i = 5 takes max x, min y and max z.
      Vec3 c{i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y,
             i & 4 ? b.max().z : b.min().z};
      Vec3 p = shadow_.toMap.MultiplyPoint(c);
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return hi.x >= 0 && lo.x <= 1 && hi.y >= 0 && lo.y <= 1 && hi.z >= 0 && lo.z <= 1;
  }

  // The sign of the upper 3x3 determinant tells whether the triangle winding flips. A scale of
  // (-1, 1, 1) gives -1 and flips it; two negative axes give +1 and amount to a rotation.
  static bool Mirrored(const Mat4& model) {
    const float(*m)[4] = model.m;
    float det = m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) -
                m[1][0] * (m[0][1] * m[2][2] - m[2][1] * m[0][2]) +
                m[2][0] * (m[0][1] * m[1][2] - m[1][1] * m[0][2]);
    return det < 0;
  }

  // Normals averaged over the vertices that share a place: a hull pushed out along them stays
  // closed at a box's corners.
  void UploadWelded(const Mesh& mesh, GpuMesh& g) {
    // Call this after Upload, which creates the vertex array that the welded normals are attached
    // to.
    if (g.weldedVbo && g.weldedVersion == mesh.version()) return;
    std::vector<Vec3> welded(mesh.vertices.size());
    std::unordered_map<uint64_t, Vec3> sums;
    // Packs a position, rounded to 1/10000 unit, into 21 bits per axis, so vertices that differ by
    // rounding noise usually share a key. 0.5 becomes 5000. The mask wraps about every 209.7
    // units, so a mesh has to stay smaller than that along an axis for its places to remain
    // distinct.
    auto key = [](const Vec3& p) {
      auto q = [](float v) {
        return static_cast<uint64_t>(static_cast<int64_t>(std::lround(v * 1e4f)) & 0x1fffff);
      };
      return q(p.x) | q(p.y) << 21 | q(p.z) << 42;
    };
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3::Up();
      sums[key(mesh.vertices[i])] += n;
    }
    // At a box corner the normals (1,0,0), (0,1,0) and (0,0,1) add up and normalise to about 0.577
    // on each axis, so the three faces' vertices move together.
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
      welded[i] = sums[key(mesh.vertices[i])].Normalized();
    glBindVertexArray(g.vao);
    if (!g.weldedVbo) glGenBuffers(1, &g.weldedVbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.weldedVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(welded.size() * sizeof(Vec3)),
                 welded.data(), GL_STATIC_DRAW);
    // Kept in the mesh's own vertex array as location 4. The other programs declare no such input
    // and ignore it.
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    g.weldedVersion = mesh.version();
  }

  // Outlines go after the opaque meshes: the hull's far side shows only around the silhouette.
  // Ink against a day sky; against a night sky the same line turns into a pale, moonlit rim of
  // its hue, so it still separates what can be caught from the dark behind it.
  void DrawOutlines(const std::vector<Drawn>& outlined, const Mat4& vp, int vw, int vh, bool grey,
                    Color sky) {
    if (outlined.empty()) return;
    glUseProgram(outline_.id);
    glUniform2f(outline_.viewport, static_cast<float>(vw), static_cast<float>(vh));
    glUniform1i(outline_.grey, grey ? 1 : 0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Only the faces turned away are drawn. The front of the pushed-out hull would cover the mesh
    // itself.
    glCullFace(GL_FRONT);
    // Outline widths are meant for a view 540 pixels wide; at 1080 they double and keep their
    // share of the picture.
    const float pxScale = static_cast<float>(vw) / 540.0f;
    // Brightness of the background colour. A sky of (0.1, 0.15, 0.3) gives about 0.15 and counts
    // as night.
    const bool night = 0.299f * sky.r + 0.587f * sky.g + 0.114f * sky.b < 0.25f;
    for (const auto& [d, mesh] : outlined) {
      GpuMesh* g = Upload(*mesh);
      if (!g->count) continue;
      UploadWelded(*mesh, *g);
      Mat4 mvp = vp * d->model;
      glFrontFace(Mirrored(d->model) ? GL_CW : GL_CCW);
      glUniformMatrix4fv(outline_.mvp, 1, GL_FALSE, &mvp.m[0][0]);
      glUniform1f(outline_.width, d->outlineWidth * pxScale);
      Color c = d->outline;
      // Lifts each channel from a pale blue base: an ink of 0.1 in all three becomes (0.64, 0.66,
      // 0.81).
      if (night) c = {0.55f + c.r * 0.9f, 0.6f + c.g * 0.6f, 0.78f + c.b * 0.3f, 1};
      glUniform4f(outline_.color, c.r, c.g, c.b, 1);
      glBindVertexArray(g->vao);
      glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    // The outline program is the one in use now. Without this reset UseVariant could take the old
    // variant for current, skip the switch, and the next material's uniforms would go to the wrong
    // program.
    cur_ = nullptr;
  }

  // Writes into whichever vertex array and array buffer are bound, so the caller binds both first.
  static void SetupAttributes() {
    auto off = [](size_t o) { return reinterpret_cast<const void*>(o); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          off(offsetof(GpuVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          off(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          off(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          off(offsetof(GpuVertex, color)));
  }

  // Deletes only the GL objects; the caller removes the table entry or is tearing the table down.
  void FreeMesh(GpuMesh& m) {
    if (m.weldedVbo) glDeleteBuffers(1, &m.weldedVbo);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
  }
  void FreeTexture(GpuTexture& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    glDeleteTextures(1, &t.tex);
  }

  // Meshes not drawn for a while (their owners are gone) give their buffers back.
  void EvictMeshes() {
    // Looks once every 60 frames and drops what has been idle for more than 120, so a mesh goes
    // 121 to 180 frames after its last use. If it is drawn again later, Upload builds it anew.
    if (frameNo_ % 60) return;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
      if (frameNo_ - it->second.lastUsed > 120) {
        FreeMesh(it->second);
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Returns the GPU copy, uploading only for a new mesh or a changed version. The pointer survives
  // later uploads, since an unordered_map does not move its elements, and stays good until
  // eviction at the end of Render. Both the shadow pass and the cameras call this, and either one
  // counts as use.
  GpuMesh* Upload(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.id()];
    g.lastUsed = frameNo_;
    if (g.vao && g.version == mesh.version()) return &g;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
      SetupAttributes();
    } else {
      // The vertex array remembers its index buffer but not the current array buffer, so that one
      // has to be bound again for the upload below.
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    std::vector<GpuVertex> verts(mesh.vertices.size());
    for (size_t i = 0; i < verts.size(); ++i) {
      const Vec3& p = mesh.vertices[i];
      // A mesh with too few normals or texture coordinates gets an upward normal and zero
      // coordinates instead of a read past the end.
      Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3::Up();
      Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
      verts[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {1, 1, 1, 1}};
    }
    std::vector<uint32_t> idx;
    idx.reserve(mesh.indices.size());
    for (uint32_t i : mesh.indices)
      if (i < verts.size()) idx.push_back(i);  // a bad index never reaches the GPU
    // Drops an incomplete triangle at the end: 8 indices become 6.
    idx.resize(idx.size() / 3 * 3);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex)),
                 verts.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                 GL_STATIC_DRAW);
    g.count = static_cast<GLsizei>(idx.size());
    g.version = mesh.version();
    return &g;
  }

  // Sets a uniform too, so the program that owns flipLoc must be in use. A missing or unknown id
  // falls back to the white texel with no flip.
  void BindTexture(TextureId id, GLint flipLoc) {
    glActiveTexture(GL_TEXTURE0);
    auto it = id ? textures_.find(id.value) : textures_.end();
    if (it == textures_.end()) {
      glBindTexture(GL_TEXTURE_2D, white_);
      glUniform1f(flipLoc, 0);
    } else {
      glBindTexture(GL_TEXTURE_2D, it->second.tex);
      glUniform1f(flipLoc, it->second.flipV ? 1.0f : 0.0f);
    }
  }

  // Picks the variant for a material (a batch: unlit, coloured by its vertices) and sets the
  // material's uniforms on it.
  void SetMaterial(const Material& m, TextureId override, bool batch = false) {
    const TextureId tex = override ? override : m.mainTexture();
    // An id that has no texture here selects the untextured variant, so the material still draws
    // in its plain colour.
    const bool textured = tex && textures_.count(tex.value);
    int v = textured ? kTexturedBit : 0;
    // A batch stays unlit whatever its material says. The shadow bit is added only along with the
    // lit bit, because no variant exists with shadow alone.
    if (batch)
      v |= kVertexColorBit;
    else if (IsLit(m.shader))
      v |= kLitBit | (shadowOn_ ? kShadowBit : 0);
    // Has to come before the uniforms: glUniform writes to the program in use, and cur_ supplies
    // its locations.
    UseVariant(v);
    Color c = m.ShaderColor();
    glUniform4f(cur_->color, c.r, c.g, c.b, c.a);
    if (v & kLitBit) {
      Color t = m.LightTint();
      glUniform4f(cur_->lightTint, t.r, t.g, t.b, t.a);
    }
    if (v & kTexturedBit) {
      Vec2 s = m.GetTextureScale("_MainTex"), o = m.GetTextureOffset("_MainTex");
      glUniform4f(cur_->texST, s.x, s.y, o.x, o.y);
      BindTexture(tex, cur_->flipV);
    }
    switch (m.shader) {
      case ShaderKind::Additive:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        // See-through surfaces still test depth but do not write it, so they don't cut holes into
        // others drawn later behind them.
        glDepthMask(GL_FALSE);
        break;
      case ShaderKind::Transparent:
      case ShaderKind::UnlitTransparent:
        glEnable(GL_BLEND);
        // Alpha gets its own factors so that an opaque target stays opaque. A source alpha of 0.5
        // over 1 gives 0.5 + 0.5 = 1; with the colour factors it would be 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        break;
      // Blend state outlasts a draw, so opaque materials have to undo what the one before them
      // set.
      default:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
  }

  // Draws one view in the order opaque meshes, outlines, sorted transparent meshes, batches.
  // Whatever blends comes after whatever writes depth, so it is hidden correctly by solid objects
  // and shows them through itself.
  void DrawCamera(const RenderFrame& frame, const CameraDraw& cam, int vx, int vy, int vw, int vh) {
    glViewport(vx, vy, vw, vh);
    // The viewport does not limit a clear; the scissor does, and keeps this camera from wiping the
    // area of another.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glDepthMask(GL_TRUE);
    if (cam.clear == ClearFlags::SolidColor) {
      Color b = cam.background;
      if (cam.greyscale) {
        // The background does not pass through a shader, so the grey conversion is done here with
        // the same weights.
        float l = 0.299f * b.r + 0.587f * b.g + 0.114f * b.b;
        b = {l, l, l, b.a};
      }
      glClearColor(b.r, b.g, b.b, b.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clear == ClearFlags::DepthOnly) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);

    Vec3 ld = frame.light.direction.Normalized();
    // Without a light the key colour is black, which leaves lit surfaces with the ambient part
    // only.
    Color lc = frame.hasLight ? frame.light.color * frame.light.intensity : Color::Black();
    // Uniforms belong to a program, so the values shared by the whole camera are set once on each
    // built variant and not again for each draw.
    for (MeshProgram& m : programs_) {
      if (!m.id) continue;
      glUseProgram(m.id);
      glUniform1i(m.tex, 0);
      glUniform1i(m.grey, cam.greyscale ? 1 : 0);
      glUniform3f(m.lightDir, ld.x, ld.y, ld.z);
      glUniform3f(m.lightColor, lc.r, lc.g, lc.b);
      glUniform3f(m.sky, frame.skyAmbient.r, frame.skyAmbient.g, frame.skyAmbient.b);
      glUniform3f(m.ground, frame.groundAmbient.r, frame.groundAmbient.g, frame.groundAmbient.b);
      // The two samplers have different types and must not point to the same texture unit, even
      // when the shadow map is not read.
      glUniform1i(m.shadowMap, 1);
      glUniform1f(m.shadowStrength, frame.shadowStrength);
    }
    // The loop left some variant in use, so the first material has to select its own.
    cur_ = nullptr;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);

    Mat4 vp = cam.view.ViewProjection();
    transparent_.clear();
    outlined_.clear();
    for (const MeshDraw& d : frame.meshes) {
      if (!d.mesh || !d.material) continue;
      if (!(cam.cullingMask & (1u << (d.layer & 31)))) continue;
      const Bounds world = TransformBounds(d.mesh->bounds(), d.model);
      if (!cam.view.IsVisible(world)) continue;
      if (IsTransparent(d.material->shader)) {
        // Squared distance from the camera to the object's origin; the root is not needed, as only
        // the order counts.
        float dist = (d.model.MultiplyPoint({0, 0, 0}) - cam.view.position).SqrLength();
        transparent_.push_back({&d, dist});
        continue;
      }
      const Mesh* mesh = Detail(d, PixelsAcross(world, cam.view, vh));
      DrawMesh(d, vp, *mesh);
      // Remembers the mesh really drawn, so that the outline hull fits a coarse copy as well.
      if (d.outline.a > 0 && d.outlineWidth > 0 && !Tiny(world)) outlined_.push_back({&d, mesh});
    }
    DrawOutlines(outlined_, vp, vw, vh, cam.greyscale, cam.background);
    // Render queue first, then far to near, so nearer surfaces blend over farther ones. The stable
    // sort keeps the frame's order for equals, which would otherwise be free to swap.
    std::stable_sort(transparent_.begin(), transparent_.end(), [](const auto& a, const auto& b) {
      if (a.first->material->renderQueue != b.first->material->renderQueue)
        return a.first->material->renderQueue < b.first->material->renderQueue;
      return a.second > b.second;
    });
    for (const auto& [d, dist] : transparent_) DrawMesh(*d, vp, *d->mesh);

    // Lines, trails, particles, text: already in world space, drawn after the meshes.
    glDisable(GL_CULL_FACE);
    std::vector<const TriangleBatch*> batches;
    for (const TriangleBatch& b : frame.batches)
      if (b.material && !b.vertices.empty()) batches.push_back(&b);
    std::stable_sort(batches.begin(), batches.end(),
                     [](const auto* a, const auto* b) { return a->sortOrder < b->sortOrder; });
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    for (const TriangleBatch* b : batches) {
      SetMaterial(*b->material, b->texture, true);
      // The vertices are already in world space, so the view-projection is the whole transform.
      glUniformMatrix4fv(cur_->mvp, 1, GL_FALSE, &vp.m[0][0]);
      stream_.resize(b->vertices.size());
      for (size_t i = 0; i < stream_.size(); ++i) {
        const Vertex3D& v = b->vertices[i];
        stream_[i] = {{v.pos.x, v.pos.y, v.pos.z},
                      {0, 0, -1},
                      {v.uv.x, v.uv.y},
                      {v.color.r, v.color.g, v.color.b, v.color.a}};
      }
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream_.size() * sizeof(GpuVertex)),
                   stream_.data(), GL_STREAM_DRAW);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(stream_.size()));
    }
    glBindVertexArray(0);
    // Restored because the next clear of the depth buffer would have no effect with writes off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
  }

  void DrawMesh(const MeshDraw& d, const Mat4& vp, const Mesh& mesh) {
    GpuMesh* g = Upload(mesh);
    if (!g->count) return;
    Mat4 mvp = vp * d.model;
    // Normals: inverse transpose of the model's upper 3x3 (handles non-uniform scale).
    Mat4 inv = d.model.Inverse();
    float nm[9];
    // Column c of the normal matrix is row c of the inverse, which does the transpose. A model
    // scaled by (2, 1, 1) halves the x part of its normals, and they stay perpendicular to the
    // stretched surface.
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) nm[c * 3 + r] = inv.m[r][c];
    // A mirrored object (odd number of negative scales) turns its triangles inside out.
    glFrontFace(Mirrored(d.model) ? GL_CW : GL_CCW);
    SetMaterial(*d.material, {});
    glUniformMatrix4fv(cur_->mvp, 1, GL_FALSE, &mvp.m[0][0]);
    // Only shadowed variants have this uniform. shadow_ is the fit the map was drawn with, so it
    // is right on frames that reuse the map too.
    if (cur_->shadowMvp >= 0) {
      Mat4 smvp = shadow_.toMap * d.model;
      glUniformMatrix4fv(cur_->shadowMvp, 1, GL_FALSE, &smvp.m[0][0]);
    }
    if (cur_->normalMat >= 0) glUniformMatrix3fv(cur_->normalMat, 1, GL_FALSE, nm);
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
  }

  void DrawQuads(const std::vector<Quad2D>& quads, int screenW, int screenH, float sx, float sy) {
    if (quads.empty()) return;
    // The last camera may have left a smaller viewport; the quads cover the whole game area.
    glViewport(outX_, outY_, outW_, outH_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui_);
    glUniform2f(uiScreen_, static_cast<float>(screenW), static_cast<float>(screenH));
    glUniform1i(uiTex_, 0);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glVertexAttrib3f(1, 0, 0, -1);
    // Runs of quads with the same texture and clip go in one draw.
    size_t i = 0;
    // Only neighbours are merged and nothing is reordered, because later quads must land on top of
    // earlier ones.
    while (i < quads.size()) {
      size_t j = i + 1;
      auto sameRun = [&](const Quad2D& a, const Quad2D& b) {
        if (a.texture != b.texture || a.clipped != b.clipped) return false;
        // The clip rectangle matters only when clipping is on; leftover values in unclipped quads
        // don't split a run.
        return !a.clipped || (a.clip.x == b.clip.x && a.clip.y == b.clip.y &&
                              a.clip.width == b.clip.width && a.clip.height == b.clip.height);
      };
      while (j < quads.size() && sameRun(quads[i], quads[j])) ++j;
      const Quad2D& first = quads[i];
      if (first.clipped) {
        glEnable(GL_SCISSOR_TEST);
        // Rounds outwards so that a partly covered pixel stays visible. A clip from 10.2 with
        // width 5 at scale 1.5 runs from 15.3 to 22.8 and becomes 15 to 23. The width and height
        // are held at zero or more, as glScissor rejects negative ones.
        int x0 = outX_ + static_cast<int>(std::floor(first.clip.x * sx));
        int y0 = outY_ + static_cast<int>(std::floor(first.clip.y * sy));
        int x1 = outX_ + static_cast<int>(std::ceil((first.clip.x + first.clip.width) * sx));
        int y1 = outY_ + static_cast<int>(std::ceil((first.clip.y + first.clip.height) * sy));
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      BindTexture(first.texture, uiFlip_);
      stream_.clear();
      // Splits the quad's four corners into two triangles along the diagonal 0-2.
      static constexpr int kCorners[6] = {0, 1, 2, 0, 2, 3};
      for (size_t q = i; q < j; ++q) {
        const Quad2D& quad = quads[q];
        for (int c : kCorners) {
          stream_.push_back({{quad.pos[c].x, quad.pos[c].y, 0},
                             {0, 0, -1},
                             {quad.uv[c].x, quad.uv[c].y},
                             {quad.color.r, quad.color.g, quad.color.b, quad.color.a}});
        }
      }
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream_.size() * sizeof(GpuVertex)),
                   stream_.data(), GL_STREAM_DRAW);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(stream_.size()));
      i = j;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
  }

  // Skips the switch when the variant is already in use. That holds only while cur_ is true to GL,
  // so code that selects another program before further mesh draws sets cur_ to null.
  void UseVariant(int v) {
    MeshProgram* p = &programs_[v];
    if (p == cur_) return;
    glUseProgram(p->id);
    cur_ = p;
  }

  // Indexed by the variant bits.
  MeshProgram programs_[kMeshVariants];
  MeshProgram* cur_ = nullptr;
  OutlineProgram outline_;
  GLuint depth_ = 0;
  GLint depthMvp_ = -1;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  // Belongs to the contents of shadowTex_: both are replaced in the same pass and must not get out
  // of step.
  ShadowFit shadow_;
  bool shadowOn_ = false, shadowValid_ = false;
  std::vector<Drawn> outlined_;
  GLuint ui_ = 0;
  GLint uiScreen_ = -1, uiTex_ = -1, uiFlip_ = -1;
  GLuint streamVao_ = 0, streamVbo_ = 0, white_ = 0;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<uint32_t, GpuTexture> textures_;
  // Scratch space for batches and quads, kept between draws so that its memory is reused.
  std::vector<GpuVertex> stream_;
  std::vector<std::pair<const MeshDraw*, float>> transparent_;
  int outX_ = 0, outY_ = 0, outW_ = 540, outH_ = 960, drawW_ = 540, drawH_ = 960;
  int frameNo_ = 0;
};

}  // namespace

// When Init fails the half-built object is destroyed here, which frees what it had created, and
// the caller gets null.
std::unique_ptr<RenderBackend> MakeGLBackend() {
  auto b = std::make_unique<GLBackend>();
  if (!b->Init()) return nullptr;
  return b;
}

}  // namespace sr
