// Writes models in the text X format ("xof 0303txt 0032"): frames with
// transforms, meshes with normals, texture coordinates, materials and skin
// weights, and one animation set. Used by the data tools and the tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kiva {

struct XMaterialDesc {
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float power = 0.0f;
  float specular[3] = {0.0f, 0.0f, 0.0f};
  float emissive[3] = {0.0f, 0.0f, 0.0f};
  std::string texture;  // empty: none
};

struct XSkinDesc {
  std::string bone;
  std::vector<uint32_t> vertices;
  std::vector<float> weights;
  float offset[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct XMeshDesc {
  std::string name;
  std::vector<float> positions;  // x, y, z per vertex
  std::vector<std::vector<uint32_t>> faces;
  std::vector<float> normals;    // per vertex (faces reuse the position indices); empty: none
  std::vector<float> uvs;        // u, v per vertex; empty: none
  std::vector<uint32_t> faceMaterials;  // one per face; empty with materials: all 0
  std::vector<XMaterialDesc> materials;
  std::vector<XSkinDesc> skin;
};

struct XFrameDesc {
  std::string name;
  bool hasMatrix = false;
  float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::vector<XFrameDesc> children;
  std::vector<XMeshDesc> meshes;
};

struct XKeyDesc {
  int32_t time;
  std::vector<float> values;  // rotation w, x, y, z; scale / position x, y, z; matrix 16
};

struct XKeyBlockDesc {
  uint32_t type;  // 0 rotation, 1 scale, 2 position, 4 matrix
  std::vector<XKeyDesc> keys;
};

struct XAnimationDesc {
  std::string frame;  // the referenced frame's name
  std::vector<XKeyBlockDesc> blocks;
};

struct XFileDesc {
  std::vector<XFrameDesc> frames;
  std::vector<XMeshDesc> meshes;  // top-level meshes
  std::string animationSet = "AnimationSet0";
  std::vector<XAnimationDesc> animations;
};

std::string WriteXText(const XFileDesc& file);
// false (with a reason) when the file cannot be written.
bool WriteXFile(const std::string& path, const XFileDesc& file, std::string* error);

}  // namespace kiva
