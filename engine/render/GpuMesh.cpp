/*
 * Copies a MeshData into GPU buffers once and draws from them afterwards. The constructor joins
 * the triangle and line indices into one index buffer and records the buffers and vertex layout in
 * one vertex array. A draw then binds that array and picks its range: triangles from the start,
 * lines right behind them. The MeshData isn't needed once the constructor returns.
 */
#include "engine/render/GpuMesh.h"

#include <cstddef>
#include <vector>

#include "engine/render/Gl.h"

namespace engine {
namespace {

const void* ByteOffset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

GpuMesh::GpuMesh(const MeshData& data)
    : _triangleIndexCount(static_cast<int32_t>(data.triangles.size())),
      _lineIndexCount(static_cast<int32_t>(data.lines.size())) {
  std::vector<uint32_t> indices = data.triangles;
  indices.insert(indices.end(), data.lines.begin(), data.lines.end());

  glGenVertexArrays(1, &_vertexArray);
  glBindVertexArray(_vertexArray);
  glGenBuffers(1, &_vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &_indexBuffer);
  // The vertex array records this binding, so it has to be bound before this call and stay bound
  // until the layout below is set.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  constexpr GLsizei kStride = sizeof(MeshVertex);
  // Attribute locations 0 to 3 carry position, normal, uv and paint; a shader drawing this mesh
  // must declare its inputs at the same numbers.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, ByteOffset(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, ByteOffset(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, ByteOffset(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kStride, ByteOffset(offsetof(MeshVertex, paint)));
  glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
  glDeleteBuffers(1, &_indexBuffer);
  glDeleteBuffers(1, &_vertexBuffer);
  glDeleteVertexArrays(1, &_vertexArray);
}

void GpuMesh::DrawTriangles() const {
  if (_triangleIndexCount == 0) return;
  glBindVertexArray(_vertexArray);
  glDrawElements(GL_TRIANGLES, _triangleIndexCount, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
}

void GpuMesh::DrawLines() const {
  if (_lineIndexCount == 0) return;
  glBindVertexArray(_vertexArray);
  // The offset counts bytes, not indices: behind 36 triangle indices the lines start at byte 144.
  glDrawElements(GL_LINES, _lineIndexCount, GL_UNSIGNED_INT, ByteOffset(size_t(_triangleIndexCount) * sizeof(uint32_t)));
  glBindVertexArray(0);
}

}  // namespace engine
