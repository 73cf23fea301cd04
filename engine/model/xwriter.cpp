// Text X-file writer (see xwriter.h).
#include "engine/model/xwriter.h"

#include <cstdio>

namespace kiva {

namespace {

// Each nesting level adds one space; the writer passes depth d, d + 1 and so on for every block it
// opens.
void Indent(std::string* out, int depth) { out->append(static_cast<size_t>(depth) * 1, ' '); }

// Always six decimals through %.6f, so 0.5f becomes "0.500000" and very small values print as
// zero.
std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(v));
  return buf;
}

// Writes n values as lines of `group` values, each value ended by ';', lines separated by ',' and
// the last one closed by ';'. Two positions give "1.000000;0.000000;0.000000;," and then "...;;".
// Callers round n down to a multiple of group, because the inner loop reads a full group for the
// last line; n of zero writes nothing.
void WriteFloats(std::string* out, const float* v, size_t n, size_t group, int depth) {
  for (size_t i = 0; i < n; i += group) {
    Indent(out, depth);
    for (size_t k = 0; k < group; ++k) *out += Num(v[i + k]) + ";";
    *out += i + group < n ? ",\n" : ";\n";
  }
}

void WriteMesh(std::string* out, const XMeshDesc& m, int d) {
  Indent(out, d);
  *out += "Mesh " + m.name + " {\n";
  // One or two trailing floats that do not make a whole vertex are left out of both the count and
  // the list.
  const size_t nv = m.positions.size() / 3;
  Indent(out, d + 1);
  *out += std::to_string(nv) + ";\n";
  WriteFloats(out, m.positions.data(), nv * 3, 3, d + 1);
  // Writes the face list, used for the mesh and again inside MeshNormals, where normals are
  // indexed by the same position indices. A triangle 0,1,2 prints as "3;0,1,2;," unless it is the
  // last face, which ends in ";;".
  auto faces = [out, &m](int depth) {
    Indent(out, depth);
    *out += std::to_string(m.faces.size()) + ";\n";
    for (size_t f = 0; f < m.faces.size(); ++f) {
      Indent(out, depth);
      *out += std::to_string(m.faces[f].size()) + ";";
      for (size_t i = 0; i < m.faces[f].size(); ++i) *out += (i ? "," : "") + std::to_string(m.faces[f][i]);
      *out += f + 1 < m.faces.size() ? ";,\n" : ";;\n";
    }
  };
  faces(d + 1);
  if (!m.normals.empty()) {
    Indent(out, d + 1);
    *out += "MeshNormals {\n";
    Indent(out, d + 2);
    *out += std::to_string(m.normals.size() / 3) + ";\n";
    WriteFloats(out, m.normals.data(), m.normals.size() / 3 * 3, 3, d + 2);
    faces(d + 2);
    Indent(out, d + 1);
    *out += "}\n";
  }
  if (!m.uvs.empty()) {
    Indent(out, d + 1);
    *out += "MeshTextureCoords {\n";
    Indent(out, d + 2);
    *out += std::to_string(m.uvs.size() / 2) + ";\n";
    WriteFloats(out, m.uvs.data(), m.uvs.size() / 2 * 2, 2, d + 2);
    Indent(out, d + 1);
    *out += "}\n";
  }
  // The material list gives the material count, the face count and then one material index per
  // face; faces beyond faceMaterials get index 0.
  if (!m.materials.empty()) {
    Indent(out, d + 1);
    *out += "MeshMaterialList {\n";
    Indent(out, d + 2);
    *out += std::to_string(m.materials.size()) + ";\n";
    Indent(out, d + 2);
    *out += std::to_string(m.faces.size()) + ";\n";
    Indent(out, d + 2);
    for (size_t f = 0; f < m.faces.size(); ++f)
      *out += (f ? "," : "") + std::to_string(f < m.faceMaterials.size() ? m.faceMaterials[f] : 0u);
    *out += ";;\n";
    for (const XMaterialDesc& mat : m.materials) {
      Indent(out, d + 2);
      *out += "Material {\n";
      Indent(out, d + 3);
      *out += Num(mat.color[0]) + ";" + Num(mat.color[1]) + ";" + Num(mat.color[2]) + ";" + Num(mat.color[3]) + ";;\n";
      Indent(out, d + 3);
      *out += Num(mat.power) + ";\n";
      Indent(out, d + 3);
      *out += Num(mat.specular[0]) + ";" + Num(mat.specular[1]) + ";" + Num(mat.specular[2]) + ";;\n";
      Indent(out, d + 3);
      *out += Num(mat.emissive[0]) + ";" + Num(mat.emissive[1]) + ";" + Num(mat.emissive[2]) + ";;\n";
      if (!mat.texture.empty()) {
        std::string t;
        for (char c : mat.texture) t += c == '\\' ? std::string("\\\\") : std::string(1, c);
        Indent(out, d + 3);
        *out += "TextureFilename { \"" + mat.texture + "\"; }\n";
      }
      Indent(out, d + 2);
      *out += "}\n";
    }
    Indent(out, d + 1);
    *out += "}\n";
  }
  // A header whose third value is the number of SkinWeights blocks, then one block per bone with
  // its vertex indices, weights and 16-float offset matrix.
  if (!m.skin.empty()) {
    Indent(out, d + 1);
    *out += "XSkinMeshHeader {\n";
    Indent(out, d + 2);
    *out += "3;\n";
    Indent(out, d + 2);
    *out += "3;\n";
    Indent(out, d + 2);
    *out += std::to_string(m.skin.size()) + ";\n";
    Indent(out, d + 1);
    *out += "}\n";
    for (const XSkinDesc& s : m.skin) {
      Indent(out, d + 1);
      *out += "SkinWeights {\n";
      Indent(out, d + 2);
      *out += "\"" + s.bone + "\";\n";
      Indent(out, d + 2);
      *out += std::to_string(s.vertices.size()) + ";\n";
      Indent(out, d + 2);
      for (size_t i = 0; i < s.vertices.size(); ++i) *out += (i ? "," : "") + std::to_string(s.vertices[i]);
      *out += ";\n";
      Indent(out, d + 2);
      for (size_t i = 0; i < s.weights.size(); ++i) *out += (i ? "," : "") + Num(s.weights[i]);
      *out += ";\n";
      Indent(out, d + 2);
      for (int i = 0; i < 16; ++i) *out += (i ? "," : "") + Num(s.offset[i]);
      *out += ";;\n";
      Indent(out, d + 1);
      *out += "}\n";
    }
  }
  Indent(out, d);
  *out += "}\n";
}

// Frames nest recursively: the transform first when present, then the frame's meshes, then its
// child frames, each one level deeper.
void WriteFrame(std::string* out, const XFrameDesc& f, int d) {
  Indent(out, d);
  *out += "Frame " + f.name + " {\n";
  if (f.hasMatrix) {
    Indent(out, d + 1);
    *out += "FrameTransformMatrix {\n";
    Indent(out, d + 2);
    for (int i = 0; i < 16; ++i) *out += (i ? "," : "") + Num(f.matrix[i]);
    *out += ";;\n";
    Indent(out, d + 1);
    *out += "}\n";
  }
  for (const XMeshDesc& m : f.meshes) WriteMesh(out, m, d + 1);
  for (const XFrameDesc& c : f.children) WriteFrame(out, c, d + 1);
  Indent(out, d);
  *out += "}\n";
}

}  // namespace

// Output order: the format header line, all root frames, the top-level meshes, and a single
// AnimationSet only when there are animations.
std::string WriteXText(const XFileDesc& file) {
  std::string out = "xof 0303txt 0032\n";
  for (const XFrameDesc& f : file.frames) WriteFrame(&out, f, 0);
  for (const XMeshDesc& m : file.meshes) WriteMesh(&out, m, 0);
  if (!file.animations.empty()) {
    out += "AnimationSet " + file.animationSet + " {\n";
    for (const XAnimationDesc& a : file.animations) {
      // The animated frame is named by a reference in braces, not nested.
      out += " Animation {\n  { " + a.frame + " }\n";
      for (const XKeyBlockDesc& b : a.blocks) {
        out += "  AnimationKey {\n   " + std::to_string(b.type) + ";\n   " + std::to_string(b.keys.size()) + ";\n";
        for (size_t k = 0; k < b.keys.size(); ++k) {
          const XKeyDesc& key = b.keys[k];
          // Each key is time;count;values followed by terminators: a last rotation key at time 0
          // with values 1,0,0,0 prints as "0;4;1.000000,0.000000,0.000000,0.000000;;;".
          out += "   " + std::to_string(key.time) + ";" + std::to_string(key.values.size()) + ";";
          for (size_t i = 0; i < key.values.size(); ++i) out += (i ? "," : "") + Num(key.values[i]);
          out += k + 1 < b.keys.size() ? ";;,\n" : ";;;\n";
        }
        out += "  }\n";
      }
      out += " }\n";
    }
    out += "}\n";
  }
  return out;
}

// Binary mode writes the text's \n unchanged. error is optional and is set only on failure.
bool WriteXFile(const std::string& path, const XFileDesc& file, std::string* error) {
  const std::string text = WriteXText(file);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose is checked as well as fwrite, because buffered bytes that fail to flush are reported
  // only when the file is closed.
  if (std::fclose(f) != 0 || !ok) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace kiva
