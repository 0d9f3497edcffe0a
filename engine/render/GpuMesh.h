#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/MeshData.h"

namespace engine {

// A mesh uploaded to the GPU: one vertex array, triangles then lines, and a
// buffer of instances (the lit shader's per-object data) so that every copy
// of it in a frame goes in one draw. Needs a current GL context for its whole life.
class GpuMesh {
 public:
  // Attributes 4-7 (model matrix), 8-10 (normal matrix) and 11 (colour).
  struct Instance {
    float model[16];
    float normal[9];
    float color[4];
  };

  explicit GpuMesh(const MeshData& data);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  void Draw() const {
    DrawTriangles();
    DrawLines();
  }
  // The instances the next draws of `instances` copies read (one is always there).
  void SetInstances(const std::vector<Instance>& instances);
  void DrawTriangles(int instances = 1) const;
  void DrawLines(int instances = 1) const;

 private:
  uint32_t _vertexArray = 0;
  uint32_t _vertexBuffer = 0;
  uint32_t _indexBuffer = 0;
  uint32_t _instanceBuffer = 0;
  int32_t _triangleIndexCount = 0;
  int32_t _lineIndexCount = 0;
};

}  // namespace engine
