#pragma once

#include <cstdint>

#include "engine/render/MeshData.h"

namespace engine {

// A mesh uploaded to the GPU: one vertex array, triangles then lines.
// Needs a current GL context for its whole life.
class GpuMesh {
 public:
  explicit GpuMesh(const MeshData& data);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  void Draw() const {
    DrawTriangles();
    DrawLines();
  }
  void DrawTriangles() const;
  void DrawLines() const;

 private:
  uint32_t _vertexArray = 0;
  uint32_t _vertexBuffer = 0;
  uint32_t _indexBuffer = 0;
  int32_t _triangleIndexCount = 0;
  int32_t _lineIndexCount = 0;
};

}  // namespace engine
