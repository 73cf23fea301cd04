/*
 * Builds the model and text-table files that datagen writes into the data folder. WriteModel reads
 * a ModelFile's params (kind, r, g, b, tex, glow), builds one frame "Root" holding one mesh "Body"
 * with a single material, adds boxes chosen by kind through AddBox, and hands the result to
 * kiva::WriteXFile. WriteTextTable encodes a TextTable as CP932 with CR LF endings, either keyed
 * "< KEY > < TEXT >" lines closed by a DUMMY row or bare lines, then "[EOF]". Both create missing
 * parent folders before writing and return false on failure.
 */
#include "tools/datagen/models.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/model/xwriter.h"
#include "platform/textcode.h"

namespace datagen {

namespace {

// A key that is present wins even when its value is not a number; strtod then reads 0 for it.
std::string Param(const ModelFile& m, const char* key, const char* dflt) {
  const auto it = m.params.find(key);
  return it == m.params.end() ? dflt : it->second;
}

// Adds an axis-aligned box (centre x, z on the ground at y0, size w, h, d)
// with outward normals and texture coordinates repeating per face.
void AddBox(kiva::XMeshDesc* mesh, float cx, float y0, float cz, float w, float h, float d) {
  // y0 is the bottom and y1 the top; only x and z are centred.
  const float x0 = cx - w / 2, x1 = cx + w / 2, z0 = cz - d / 2, z1 = cz + d / 2, y1 = y0 + h;
  struct Face {
    float n[3];
    float v[4][3];
  };
  const Face faces[6] = {
      {{0, 0, -1}, {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}},
      {{0, 0, 1}, {{x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}}},
      {{-1, 0, 0}, {{x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}}},
      {{1, 0, 0}, {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}},
      {{0, 1, 0}, {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}},
      {{0, -1, 0}, {{x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}}},
  };
  static const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  for (const Face& f : faces) {
    // Positions hold three floats per vertex, so this is the index of the face's first vertex; its
    // four corners become triangles (0,1,2) and (0,2,3).
    const uint32_t base = static_cast<uint32_t>(mesh->positions.size() / 3);
    for (int k = 0; k < 4; ++k) {
      mesh->positions.insert(mesh->positions.end(), f.v[k], f.v[k] + 3);
      mesh->normals.insert(mesh->normals.end(), f.n, f.n + 3);
      mesh->uvs.push_back(uv[k][0]);
      // Side faces stretch v by height over the larger footprint side: w=100, d=150, h=300 gives v
      // up to 2, so the texture repeats twice up the wall. Top and bottom keep 0..1.
      mesh->uvs.push_back(uv[k][1] * (f.n[1] == 0 ? h / std::max(w, d) : 1.0f));
    }
    mesh->faces.push_back({base, base + 1, base + 2});
    mesh->faces.push_back({base, base + 2, base + 3});
  }
}

}  // namespace

bool WriteModel(const std::string& folder, const ModelFile& model, std::string* error) {
  const std::string kind = Param(model, "kind", "block");
  kiva::XFileDesc file;
  kiva::XFrameDesc frame;
  frame.name = "Root";
  kiva::XMeshDesc mesh;
  mesh.name = "Body";
  kiva::XMaterialDesc mat;
  mat.color[0] = static_cast<float>(std::strtod(Param(model, "r", "0.8").c_str(), nullptr));
  mat.color[1] = static_cast<float>(std::strtod(Param(model, "g", "0.8").c_str(), nullptr));
  mat.color[2] = static_cast<float>(std::strtod(Param(model, "b", "0.8").c_str(), nullptr));
  mat.texture = Param(model, "tex", "");
  const std::string emissive = Param(model, "glow", "0");
  mat.emissive[0] = mat.emissive[1] = mat.emissive[2] = static_cast<float>(std::strtod(emissive.c_str(), nullptr));
  mesh.materials.push_back(mat);
  // A fixed seed and the integer step below give the same city on every run.
  uint32_t seed = 12345;
  auto rnd = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    // Bits 8..23 of the state over 65536 give a value in [0, 1).
    return static_cast<float>((seed >> 8) & 0xffff) / 65536.0f;
  };
  if (kind == "city") {
    // a grid of blocks of varied height around an open middle
    for (int i = -6; i <= 6; ++i) {
      for (int j = -6; j <= 6; ++j) {
        // Skips the 5 x 5 middle: 169 cells less 25 leaves 144 blocks, spaced 180 apart with 30 to
        // 60 between them.
        if (std::abs(i) <= 2 && std::abs(j) <= 2) continue;
        // One draw per statement, in this order (height, depth, width), so
        // every compiler builds the same city.
        const float h = 60 + rnd() * 340;
        const float d = 120 + rnd() * 30;
        const float w = 120 + rnd() * 30;
        AddBox(&mesh, i * 180.0f, -600, j * 180.0f, w, h, d);
      }
    }
  } else if (kind == "tower") {
    // Each box starts where the one below ends: -600+900=300, then 300+300=600.
    AddBox(&mesh, 0, -600, 0, 160, 900, 160);
    AddBox(&mesh, 0, 300, 0, 100, 300, 100);
    AddBox(&mesh, 0, 600, 0, 20, 200, 20);
  } else if (kind == "bridge") {
    // The deck spans -420..-390; piers rise from -900 by 480 to touch its underside, and rails sit
    // on its top at z=±125.
    AddBox(&mesh, 0, -420, 0, 4000, 30, 260);
    for (int k = -4; k <= 4; ++k) AddBox(&mesh, k * 450.0f, -900, 0, 60, 480, 200);
    AddBox(&mesh, 0, -390, 125, 4000, 40, 10);
    AddBox(&mesh, 0, -390, -125, 4000, 40, 10);
  } else {
    AddBox(&mesh, 0, -50, 0, 100, 100, 100);
  }
  // Every triangle uses material 0, the only one added.
  mesh.faceMaterials.assign(mesh.faces.size(), 0);
  frame.meshes.push_back(std::move(mesh));
  file.frames.push_back(std::move(frame));
  const std::filesystem::path path = std::filesystem::path(folder) / model.path;
  std::filesystem::create_directories(path.parent_path());
  return kiva::WriteXFile(path.string(), file, error);
}

bool WriteTextTable(const std::string& folder, const TextTable& table, std::string* error) {
  std::string bytes;
  auto add = [&](const std::string& key, const std::string& text) {
    bytes += "< " + platform::Utf8ToCp932(key) + " > < " + platform::Utf8ToCp932(text) + " >\r\n";
  };
  if (table.lineForm) {
    // Scripts and the face table: each text is one line as it stands. A text
    // that CP932 cannot hold would be stored with '?' in its place, and a line
    // break inside one would shift every following line of an act.
    for (const auto& [key, text] : table.lines) {
      const std::string cp932 = platform::Utf8ToCp932(text);
      // Converting back and comparing catches characters the CP932 conversion replaced.
      if (text.find_first_of("\r\n") != std::string::npos || platform::Cp932ToUtf8(cp932) != text) {
        *error = "line \"" + text + "\" holds a line break or a character CP932 cannot hold";
        return false;
      }
      bytes += cp932 + "\r\n";
    }
  } else {
    for (const auto& [key, text] : table.lines) {
      for (char c : text) {
        // Only the text is checked; keys pass through unchecked.
        if (c == ' ' || c == '\t') {
          *error = "text of " + key + " holds an ASCII blank (use a full-width space)";
          return false;
        }
      }
      add(key, text);
    }
    add("DUMMY", "DUMMY");
  }
  bytes += "[EOF]\r\n";
  const std::filesystem::path path = std::filesystem::path(folder) / table.path;
  std::filesystem::create_directories(path.parent_path());
  // Binary mode keeps the CR LF bytes exactly as built.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    if (f != nullptr) std::fclose(f);
    *error = "cannot write " + path.string();
    return false;
  }
  // A failing fclose returns false without setting *error.
  return std::fclose(f) == 0;
}

}  // namespace datagen
