/*
 * Copies CPU geometry into GL buffers and draws it instanced. The constructor records the whole
 * attribute layout in one vertex array, so a draw has only that to bind. Triangle and line indices
 * share one index buffer, and the two stored counts tell the draws where each part lies.
 * SetInstances refills the instance buffer without touching the layout, and has to run before a
 * draw of that many copies.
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
  // Lines go behind the triangles: after 36 triangle indices the first line index sits at byte 36
  // × 4 = 144, the offset DrawLines passes.
  indices.insert(indices.end(), data.lines.begin(), data.lines.end());

  glGenVertexArrays(1, &_vertexArray);
  glBindVertexArray(_vertexArray);
  glGenBuffers(1, &_vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &_indexBuffer);
  // The vertex array remembers this binding, so it must already be bound here; the draws then need
  // not bind the index buffer again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  constexpr GLsizei kStride = sizeof(MeshVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, ByteOffset(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, ByteOffset(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, ByteOffset(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kStride, ByteOffset(offsetof(MeshVertex, paint)));

  glGenBuffers(1, &_instanceBuffer);
  // glVertexAttribPointer takes its source from the buffer bound at that moment, so this bind must
  // follow attributes 0-3 and precede 4-11.
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  constexpr GLsizei kInstanceStride = sizeof(Instance);
  auto instanceAttribute = [](GLuint location, GLint size, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, kInstanceStride, ByteOffset(offset));
    glVertexAttribDivisor(location, 1);
  };
  // A matrix attribute takes one location per column: model column 2 is location 6, at byte 2 × 16
  // = 32.
  for (GLuint column = 0; column < 4; ++column) {
    instanceAttribute(4 + column, 4, offsetof(Instance, model) + column * 4 * sizeof(float));
  }
  for (GLuint column = 0; column < 3; ++column) {
    instanceAttribute(8 + column, 3, offsetof(Instance, normal) + column * 3 * sizeof(float));
  }
  instanceAttribute(11, 4, offsetof(Instance, color));
  glBindVertexArray(0);
  // Draws of one copy (overlays) read the first instance: there always is one.
  SetInstances({Instance{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 1, 1, 1}}});
}

void GpuMesh::SetInstances(const std::vector<Instance>& instances) {
  // An empty list keeps the previous contents, so instance 0 stays in place for draws of one copy.
  if (instances.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  // A new store each time: the driver need not wait for draws still reading the old one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

GpuMesh::~GpuMesh() {
  glDeleteBuffers(1, &_instanceBuffer);
  glDeleteBuffers(1, &_indexBuffer);
  glDeleteBuffers(1, &_vertexBuffer);
  glDeleteVertexArrays(1, &_vertexArray);
}

void GpuMesh::DrawTriangles(int instances) const {
  if (_triangleIndexCount == 0) return;
  glBindVertexArray(_vertexArray);
  glDrawElementsInstanced(GL_TRIANGLES, _triangleIndexCount, GL_UNSIGNED_INT, nullptr, instances);
  glBindVertexArray(0);
}

void GpuMesh::DrawLines(int instances) const {
  if (_lineIndexCount == 0) return;
  glBindVertexArray(_vertexArray);
  glDrawElementsInstanced(GL_LINES, _lineIndexCount, GL_UNSIGNED_INT,
                          ByteOffset(size_t(_triangleIndexCount) * sizeof(uint32_t)), instances);
  glBindVertexArray(0);
}

}  // namespace engine
