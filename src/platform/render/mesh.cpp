// Primitive meshes and mesh helpers.
#include <array>
#include <atomic>
#include <mutex>

#include "platform/render/render.h"

namespace sr {

namespace {
// Starts at 1 and is only ever incremented, so each constructed mesh takes a different id. Being
// atomic, it stays unique when meshes are constructed on several threads.
std::atomic<uint64_t> g_nextMeshId{1};
}

Mesh::Mesh() : id_(g_nextMeshId++) {}

// A copy takes a fresh id and starts again at version 1, so a cache keyed on the id cannot mistake
// it for the source, even though the geometry is equal.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices(o.vertices),
      normals(o.normals),
      uvs(o.uvs),
      indices(o.indices),
      bounds_(o.bounds_),
      id_(g_nextMeshId++) {}

// Assignment keeps this mesh's own id and raises its version instead, so whoever cached the old
// geometry under that id can see that it is stale.
Mesh& Mesh::operator=(const Mesh& o) {
  name = o.name;
  vertices = o.vertices;
  normals = o.normals;
  uvs = o.uvs;
  indices = o.indices;
  bounds_ = o.bounds_;
  ++version_;
  return *this;
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
  } else {
    // Seeded from the first vertex rather than zero, so a mesh lying away from the origin does not
    // get the origin pulled into its box.
    Vec3 mn = vertices[0], mx = vertices[0];
    for (const Vec3& v : vertices) {
      mn = Vec3::Min(mn, v);
      mx = Vec3::Max(mx, v);
    }
    bounds_ = Bounds::FromMinMax(mn, mx);
  }
  ++version_;
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3{});
  // Written as i + 2 < size, so one or two leftover indices are ignored and an empty list cannot
  // underflow the unsigned size.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // Counter-clockwise seen from outside in a left-handed world: the cross product points in.
    Vec3 n = -Vec3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    // The cross product's length is twice the triangle's area, and it is added unnormalized, so
    // large faces weigh more in a shared vertex's normal. Vertices duplicated at a seam are not
    // merged and keep separate normals.
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) n = n.Normalized();
  ++version_;
}

namespace {

class Builder {
 public:
  explicit Builder(const char* name) { mesh_->name = name; }
  uint32_t Add(Vec3 p, Vec3 n, Vec2 uv) {
    mesh_->vertices.push_back(p);
    mesh_->normals.push_back(n.Normalized());
    mesh_->uvs.push_back(uv);
    return static_cast<uint32_t>(mesh_->vertices.size() - 1);
  }
  // Orders every triangle so that it is front-facing from the side its normals point to.
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    const auto& v = mesh_->vertices;
    const auto& n = mesh_->normals;
    Vec3 face = -Vec3::Cross(v[b] - v[a], v[c] - v[a]);
    // Example: the box's top face passes a = (-.5, .5, -.5), b = (-.5, .5, .5), c = (.5, .5, .5).
    // The face vector is (0, -1, 0), its dot product with the summed normals (0, 3, 0) is -3, and
    // b and c are swapped. Callers may therefore pass either winding, but the normals must be set
    // first.
    if (Vec3::Dot(face, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
    mesh_->indices.insert(mesh_->indices.end(), {a, b, c});
  }
  // The corners must run around the outline in either direction, because the quad is split along
  // the diagonal a-c.
  void QuadIdx(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  MeshPtr Done() {
    mesh_->RecalculateBounds();
    return mesh_;
  }

 private:
  MeshPtr mesh_ = std::make_shared<Mesh>();
};

MeshPtr BuildBox() {
  Builder b("Box");
  const Vec3 axes[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      // Each face adds its own four vertices, 24 in all, so normals are not shared across edges
      // and the edges stay hard.
      Vec3 n = axes[axis] * sign;
      Vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
      uint32_t i0 = b.Add(n * 0.5f - u * 0.5f - v * 0.5f, n, {0, 0});
      uint32_t i1 = b.Add(n * 0.5f + u * 0.5f - v * 0.5f, n, {1, 0});
      uint32_t i2 = b.Add(n * 0.5f + u * 0.5f + v * 0.5f, n, {1, 1});
      uint32_t i3 = b.Add(n * 0.5f - u * 0.5f + v * 0.5f, n, {0, 1});
      b.QuadIdx(i0, i1, i2, i3);
    }
  }
  return b.Done();
}

// A surface of revolution around y: `ring(t)` gives (radius, y, normal) for t in 0..1 bottom to
// top.
struct RingPoint {
  float radius, y;
  Vec2 normal;  // (radial, y)
};

template <typename F>
void Revolve(Builder& b, int segments, int rings, F ring) {
  std::vector<uint32_t> prev, cur;
  for (int r = 0; r <= rings; ++r) {
    float t = static_cast<float>(r) / rings;
    RingPoint p = ring(t);
    cur.clear();
    // Runs to s == segments inclusive: the last vertex repeats the first one's position but has u
    // = 1 instead of 0, so the texture does not run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      float ca = std::cos(a), sa = std::sin(a);
      Vec3 pos{ca * p.radius, p.y, sa * p.radius};
      Vec3 n{ca * p.normal.x, p.normal.y, sa * p.normal.x};
      cur.push_back(b.Add(pos, n, {static_cast<float>(s) / segments, t}));
    }
    if (r > 0) {
      for (int s = 0; s < segments; ++s) {
        // A ring of zero radius is a pole, where all its vertices coincide. A quad there would
        // include a triangle without area, so one triangle per segment is added instead.
        if (std::fabs(ring(static_cast<float>(r - 1) / rings).radius) < kEpsilon)
          b.Tri(prev[s], cur[s + 1], cur[s]);
        else if (std::fabs(p.radius) < kEpsilon)
          b.Tri(prev[s], prev[s + 1], cur[s]);
        else
          b.QuadIdx(prev[s], prev[s + 1], cur[s + 1], cur[s]);
      }
    }
    // This ring becomes the lower one of the next band; the older list is cleared and refilled on
    // the next pass.
    std::swap(prev, cur);
  }
}

// The rim gets its own vertices with the flat normal (0, dir, 0) instead of reusing those of the
// side, which keeps the edge between them sharp.
void Cap(Builder& b, int segments, float y, float radius, float dir) {
  Vec3 n{0, dir, 0};
  uint32_t centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
  std::vector<uint32_t> rim;
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * s / segments;
    rim.push_back(b.Add({std::cos(a) * radius, y, std::sin(a) * radius}, n,
                        {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f}));
  }
  for (int s = 0; s < segments; ++s) b.Tri(centre, rim[s], rim[s + 1]);
}

// Full detail, and the coarse copies drawn where a round part covers a few pixels.
constexpr int kSegments = 20, kCoarseSegments = 10;

MeshPtr BuildSphere(int segments = kSegments, int rings = 12) {
  Builder b("Sphere");
  Revolve(b, segments, rings, [](float t) {
    // Maps t to latitude, from -90 degrees at the bottom pole to +90 at the top. On a sphere the
    // normal is the same cosine and sine without the radius.
    float phi = -kPi / 2 + kPi * t;
    return RingPoint{0.5f * std::cos(phi), 0.5f * std::sin(phi), {std::cos(phi), std::sin(phi)}};
  });
  return b.Done();
}

MeshPtr BuildCapsule(int segments = kSegments, int half = 6) {
  Builder b("Capsule");
  Revolve(b, segments, 2 * half + 1, [half](float t) {
    // Rings 0..half: lower hemisphere; half+1..: upper hemisphere.
    int r = static_cast<int>(std::round(t * (2 * half + 1)));
    bool upper = r > half;
    int k = upper ? r - 1 : r;  // 0..2*half
    // The equator occurs twice. With half = 6, ring 6 and ring 7 both give k = 6 and phi = 0, but
    // y = -0.5 and +0.5, and the band between them is the straight wall. Rings 0 and 13 end at y =
    // -1 and +1.
    float phi = -kPi / 2 + kPi * k / (2 * half);
    float y = 0.5f * std::sin(phi) + (upper ? 0.5f : -0.5f);
    return RingPoint{0.5f * std::cos(phi), y, {std::cos(phi), std::sin(phi)}};
  });
  return b.Done();
}

MeshPtr BuildCylinder(int segments = kSegments) {
  Builder b("Cylinder");
  Revolve(b, segments, 1, [](float t) { return RingPoint{0.5f, -1.0f + 2.0f * t, {1, 0}}; });
  Cap(b, segments, 1, 0.5f, 1);
  Cap(b, segments, -1, 0.5f, -1);
  return b.Done();
}

MeshPtr BuildPlane() {
  // A 10 x 10 grid, so that deformers have vertices to move.
  Builder b("Plane");
  constexpr int kCells = 10;
  Vec3 n = Vec3::Up();
  std::vector<uint32_t> idx;
  for (int z = 0; z <= kCells; ++z)
    for (int x = 0; x <= kCells; ++x)
      idx.push_back(b.Add({-5.0f + x, 0, -5.0f + z}, n,
                          {static_cast<float>(x) / kCells, static_cast<float>(z) / kCells}));
  for (int z = 0; z < kCells; ++z)
    for (int x = 0; x < kCells; ++x) {
      // Rows hold kCells + 1 = 11 vertices, so at(3, 2) is entry 2 * 11 + 3 = 25, the vertex at x
      // = -2, z = -3.
      auto at = [&](int xx, int zz) { return idx[static_cast<size_t>(zz * (kCells + 1) + xx)]; };
      b.QuadIdx(at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1));
    }
  return b.Done();
}

MeshPtr BuildQuad() {
  Builder b("Quad");
  Vec3 n = Vec3::Back();
  uint32_t a = b.Add({-0.5f, -0.5f, 0}, n, {0, 0}), c = b.Add({0.5f, -0.5f, 0}, n, {1, 0}),
           d = b.Add({0.5f, 0.5f, 0}, n, {1, 1}), e = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
  b.QuadIdx(a, c, d, e);
  return b.Done();
}

// Must stay in the order of PrimitiveType: parsing and naming both convert between enum value and
// array position.
constexpr std::array<const char*, 6> kNames = {"Box",      "Sphere", "Capsule",
                                               "Cylinder", "Plane",  "Quad"};

}  // namespace

// The match is exact, including case. On failure *out is left untouched.
bool ParsePrimitiveType(std::string_view name, PrimitiveType* out) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (name == kNames[i]) {
      *out = static_cast<PrimitiveType>(i);
      return true;
    }
  }
  return false;
}

const char* PrimitiveTypeName(PrimitiveType type) {
  return kNames[static_cast<size_t>(type)];
}

MeshPtr PrimitiveMesh(PrimitiveType type) {
  // Immutable shared geometry, built once for the whole run.
  static std::once_flag once;
  static std::array<MeshPtr, 6> meshes;
  std::call_once(once, [] {
    // Listed in PrimitiveType order, since the return below indexes by enum value. Threads
    // arriving during the first call wait until all six are built.
    meshes = {BuildBox(),      BuildSphere(), BuildCapsule(),
              BuildCylinder(), BuildPlane(),  BuildQuad()};
  });
  return meshes[static_cast<size_t>(type)];
}

// Recognises a primitive by address, so a copied or custom mesh yields null, as do the box, plane
// and quad, which have no round parts to thin out. The static array owns the coarse meshes, which
// keeps the returned raw pointer valid.
const Mesh* CoarsePrimitive(const Mesh* mesh) {
  static std::once_flag once;
  static std::array<std::pair<const Mesh*, MeshPtr>, 3> coarse;
  std::call_once(once, [] {
    coarse = {{{PrimitiveMesh(PrimitiveType::Sphere).get(), BuildSphere(kCoarseSegments, 6)},
               {PrimitiveMesh(PrimitiveType::Capsule).get(), BuildCapsule(kCoarseSegments, 3)},
               {PrimitiveMesh(PrimitiveType::Cylinder).get(), BuildCylinder(kCoarseSegments)}}};
  });
  for (const auto& [full, low] : coarse)
    if (full == mesh) return low.get();
  return nullptr;
}

Bounds TransformBounds(const Bounds& local, const Mat4& m) {
  Vec3 centre = m.MultiplyPoint(local.center);
  // Extents of the rotated, scaled box: sum of absolute matrix columns times the extents.
  Vec3 e;
  for (int row = 0; row < 3; ++row) {
    // m.m is indexed column first. Example: a unit box turned 45 degrees about y gets e.x = 0.707
    // * 0.5 + 0.707 * 0.5 = 0.707. Translation affects only the centre.
    e[row] = std::fabs(m.m[0][row]) * local.extents.x + std::fabs(m.m[1][row]) * local.extents.y +
             std::fabs(m.m[2][row]) * local.extents.z;
  }
  return {centre, e};
}

}  // namespace sr
