// Kiva X-file models (see xfile.h).
#include "engine/model/xfile.h"
#include "platform/file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>

#include "engine/gfx/device.h"
#include "engine/gfx/texture.h"

namespace kiva {

namespace gfx = platform::gfx;

// ---------------------------------------------------------------- parser

namespace {

// Deepest object nesting accepted by ParseObjectAfterType: a top-level object is depth 1, so 64
// nested levels parse and the 65th fails instead of recursing further.
constexpr int kMaxDepth = 64;
// Cap on the file text, 64 MiB. The read loop stops once the text exceeds it, and CreateModelFromX
// then rejects the file.
constexpr size_t kMaxFileBytes = 64u * 1024u * 1024u;

// End comes at the end of the text or after an unterminated quote or angle bracket. Word covers
// both names and numbers. Other is any single character the lexer does not recognise.
enum class Tok { End, Open, Close, Word, String, Guid, Other };

// Keeps only a reference to the text, so the string must outlive the lexer. The cursor starts at
// the given offset.
class Lexer {
 public:
  explicit Lexer(const std::string& s, size_t start) : s_(s), p_(start) {}

  // Before each token, skips whitespace, '#' and '//' line comments, and every ';' and ','.
  // Separators therefore never reach the parser, and "1;2,3" reads as three Words. The text is
  // cleared first, so brace tokens come back with an empty string.
  Tok Next(std::string* text) {
    text->clear();
    for (;;) {
      while (p_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[p_]))) ++p_;
      if (p_ >= s_.size()) return Tok::End;
      if (s_[p_] == '#' || (s_[p_] == '/' && p_ + 1 < s_.size() && s_[p_ + 1] == '/')) {
        while (p_ < s_.size() && s_[p_] != '\n') ++p_;
        continue;
      }
      if (s_[p_] == ';' || s_[p_] == ',') {
        ++p_;
        continue;
      }
      break;
    }
    const char c = s_[p_];
    if (c == '{') { ++p_; return Tok::Open; }
    if (c == '}') { ++p_; return Tok::Close; }
    if (c == '"') {
      // Strings have no escapes and end at the next double quote. An unterminated one moves the
      // cursor to the end and sets bad_, so the parser sees End and ParseTop reports the error.
      const size_t end = s_.find('"', p_ + 1);
      if (end == std::string::npos) { p_ = s_.size(); bad_ = true; return Tok::End; }
      *text = s_.substr(p_ + 1, end - p_ - 1);
      p_ = end + 1;
      return Tok::String;
    }
    if (c == '<') {
      const size_t end = s_.find('>', p_ + 1);
      if (end == std::string::npos) { p_ = s_.size(); bad_ = true; return Tok::End; }
      *text = s_.substr(p_ + 1, end - p_ - 1);
      p_ = end + 1;
      return Tok::Guid;
    }
    // Letters, digits, '_', '-', '+' and '.' form one Word. So "-1.5e+3" and "Frame_01" are the
    // same token kind, and IsNumberWord tells them apart later.
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+' || c == '.') {
      const size_t b = p_;
      while (p_ < s_.size()) {
        const char d = s_[p_];
        if (std::isalnum(static_cast<unsigned char>(d)) || d == '_' || d == '-' || d == '+' || d == '.') ++p_;
        else break;
      }
      *text = s_.substr(b, p_ - b);
      return Tok::Word;
    }
    // Any other character becomes a one-character Other token. The parser rejects it both at top
    // level and inside an object.
    ++p_;
    *text = std::string(1, c);
    return Tok::Other;
  }

  // Looks ahead by running Next and restoring the cursor. An unterminated token met during the
  // look still sets bad_.
  Tok Peek(std::string* text) {
    const size_t save = p_;
    const Tok t = Next(text);
    p_ = save;
    return t;
  }

  bool bad() const { return bad_; }

 private:
  const std::string& s_;
  size_t p_;
  bool bad_ = false;
};

// A word counts as a number only if it starts with a digit, sign or dot and strtod consumes all of
// it. "1.5" and "-2" qualify; "+", "1.5f" and "x1" do not. A type name can therefore never be
// taken for a value.
bool IsNumberWord(const std::string& w) {
  if (w.empty()) return false;
  const char c = w[0];
  if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.')) return false;
  char* end = nullptr;
  std::strtod(w.c_str(), &end);
  return end && *end == '\0';
}

class Parser {
 public:
  explicit Parser(Lexer& lex) : lex_(lex) {}

  // Reads top-level items until End. A brace starts a reference, "template" blocks are skipped,
  // and any other Word is taken as an object's type.
  bool ParseTop(XObject* root) {
    std::string t;
    for (;;) {
      const Tok k = lex_.Next(&t);
      // End is success only when the lexer met no unterminated quote or GUID. Otherwise the error
      // is recorded and false returned.
      if (k == Tok::End) return !lex_.bad() || Fail("unterminated string or identifier");
      if (k == Tok::Open) {
        // A reference between the objects: kept, and passed over by the
        // loader, which walks the data objects only.
        XObject ref;
        if (!ParseReference(&ref)) return false;
        root->children.push_back(std::move(ref));
        continue;
      }
      if (k != Tok::Word) return Fail("unexpected token at top level");
      if (t == "template") {
        if (!SkipTemplate()) return false;
        continue;
      }
      XObject obj;
      obj.type = t;
      if (!ParseObjectAfterType(&obj, 1)) return false;
      root->children.push_back(std::move(obj));
    }
  }

  // The reason for the first failure. Fail keeps the earliest message, so failures returning up
  // through nested objects do not overwrite it.
  std::string error;

 private:
  bool Fail(const char* why) {
    if (error.empty()) error = why;
    return false;
  }

  // A template body is skipped by counting braces only. Its contents are not checked, and the
  // loader never uses templates.
  bool SkipTemplate() {
    std::string t;
    if (lex_.Next(&t) != Tok::Word) return Fail("template without a name");
    if (lex_.Next(&t) != Tok::Open) return Fail("template without a body");
    int depth = 1;
    while (depth > 0) {
      const Tok k = lex_.Next(&t);
      if (k == Tok::End) return Fail("unbalanced braces in a template");
      if (k == Tok::Open) ++depth;
      if (k == Tok::Close) --depth;
    }
    return true;
  }

  // After its '{': a reference, the referenced name and optionally its GUID,
  // then '}'.
  bool ParseReference(XObject* ref) {
    // Marked as a reference up front, so the flag is set even when parsing fails partway.
    ref->reference = true;
    for (;;) {
      std::string t;
      const Tok k = lex_.Next(&t);
      if (k == Tok::Close) return true;
      // The first Word is the referenced name; later Words and any GUID are accepted and dropped.
      // Anything else, End included, fails, so an unclosed reference ends the parse.
      if (k == Tok::Word && ref->name.empty()) ref->name = t;
      else if (k != Tok::Guid && k != Tok::Word) return Fail("malformed reference");
    }
  }

  // After the type word: [name] '{' body '}'.
  bool ParseObjectAfterType(XObject* obj, int depth) {
    // depth is this object's own level. Each nested child passes depth + 1.
    if (depth > kMaxDepth) return Fail("objects nested too deeply");
    std::string t;
    Tok k = lex_.Next(&t);
    // The name is optional: a Word right after the type becomes the name. Both "Mesh {" and "Mesh
    // body {" parse.
    if (k == Tok::Word) {
      obj->name = t;
      k = lex_.Next(&t);
    }
    if (k != Tok::Open) return Fail("object without a body");
    for (;;) {
      k = lex_.Next(&t);
      switch (k) {
        case Tok::End: return Fail("unbalanced braces: the file ends inside an object");
        case Tok::Close: return true;
        // GUIDs inside an object body are read and ignored.
        case Tok::Guid: break;
        // Strings and numbers go into values in file order, and children are kept separately.
        // Reader depends on this order.
        case Tok::String: obj->values.push_back(XValue{true, 0.0, t}); break;
        case Tok::Open: {
          XObject ref;
          if (!ParseReference(&ref)) return false;
          obj->children.push_back(std::move(ref));
          break;
        }
        case Tok::Word: {
          // A numeric Word is a value. Any other Word opens a nested child object of that type,
          // such as a Material inside a MeshMaterialList.
          if (IsNumberWord(t)) {
            obj->values.push_back(XValue{false, std::strtod(t.c_str(), nullptr), std::string()});
            break;
          }
          XObject child;
          child.type = t;
          if (!ParseObjectAfterType(&child, depth + 1)) return false;
          obj->children.push_back(std::move(child));
          break;
        }
        default: return Fail("unexpected character inside an object");
      }
    }
  }

  Lexer& lex_;
};

}  // namespace

// Accepts only the text format. The 16-byte header is "xof " at 0, an unchecked version at 4, the
// format at 8 and the float size at 12. Tokens are read from offset 16.
bool ParseXText(const std::string& text, XObject* root, std::string* error) {
  auto fail = [error](const char* why) {
    if (error) *error = why;
    return false;
  };
  // Error strings are written only when the caller passes an error pointer.
  if (!root) return fail("no output");
  root->children.clear();
  // The 16-character minimum keeps the substr calls at offsets 8 and 12 inside the text.
  if (text.size() < 16 || text.compare(0, 4, "xof ") != 0) return fail("not an X file (no \"xof \" header)");
  const std::string format = text.substr(8, 4);
  if (format == "bin ") return fail("binary X files are not supported");
  if (format == "tzip" || format == "bzip") return fail("compressed X files are not supported");
  if (format != "txt ") return fail("unknown X file format");
  const std::string floats = text.substr(12, 4);
  if (floats != "0032" && floats != "0064") return fail("unknown float size");
  Lexer lex(text, 16);
  Parser parser(lex);
  if (!parser.ParseTop(root)) {
    // A failed parse leaves the root empty, never holding the objects read before the error.
    root->children.clear();
    if (error) *error = parser.error;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- loading

namespace {

// The file being loaded: its named data objects (the first of each name in
// depth-first file order, for references) and the model's frames by name (in
// list order), so that every lookup during the load is one hash probe and
// loading stays linear in the size of the file.
std::unordered_map<std::string, const XObject*> g_named;
// Each name's frames are kept in the order IndexFrame saw them. The master frame is indexed first,
// then the file's frames as LoadFrame creates them.
std::unordered_map<std::string, std::vector<Frame*>> g_framesByName;

// Recurses through every object, so nested named objects can be referenced too. emplace keeps the
// first object of a name, and references are skipped so one cannot shadow its target.
void IndexNamed(const XObject& o) {
  for (const XObject& c : o.children) {
    if (!c.reference && !c.name.empty()) g_named.emplace(c.name, &c);
    IndexNamed(c);
  }
}

// Several frames may share a name. All are kept, and LoadAnimation gives its keys to every one of
// them.
void IndexFrame(Frame* f) { g_framesByName[f->GetName()].push_back(f); }

// Reads numbers from an object's values with bounds checks.
class Reader {
 public:
  explicit Reader(const XObject& o) : v_(o.values) {}
  // Fails without advancing when values run out or the next value is a string.
  bool Num(double* out) {
    if (i_ >= v_.size() || v_[i_].isString) return false;
    *out = v_[i_++].number;
    return true;
  }
  bool Float(float* out) {
    double d;
    if (!Num(&d)) return false;
    *out = static_cast<float>(d);
    return true;
  }
  // A count that must fit in what is left (each element at least per values).
  bool Count(uint32_t* out, size_t per) {
    double d;
    // A count must be whole and between 0 and 2^24. With per > 0, count × per must also fit in the
    // values left: with 10 left and per 3, at most 3. This rejects oversized counts before any
    // resize allocates for them.
    if (!Num(&d) || d < 0.0 || d > 16777216.0) return false;
    const auto n = static_cast<uint32_t>(d);
    if (static_cast<double>(n) != d) return false;
    if (per > 0 && static_cast<size_t>(n) * per > v_.size() - i_) return false;
    *out = n;
    return true;
  }
  bool Str(std::string* out) {
    if (i_ >= v_.size() || !v_[i_].isString) return false;
    *out = v_[i_++].text;
    return true;
  }
  size_t Left() const { return v_.size() - i_; }

 private:
  const std::vector<XValue>& v_;
  size_t i_ = 0;
};

// A child that is a data object, or a reference resolved through the file.
const XObject* Resolve(const XObject& c) {
  // Resolves references through g_named, which holds entries only while CreateModelFromX is
  // loading. An unknown name gives null, and callers skip it.
  if (!c.reference) return &c;
  const auto it = g_named.find(c.name);
  return it == g_named.end() ? nullptr : it->second;
}

// Layout: a face count, then for each face a corner count and that many position indices. Each
// index must lie in [0, vertexCount), so later lookups into positions need no check.
bool ReadFaces(Reader& r, uint32_t vertexCount, std::vector<std::vector<uint32_t>>* faces) {
  uint32_t n;
  if (!r.Count(&n, 1)) return false;
  faces->resize(n);
  for (uint32_t f = 0; f < n; ++f) {
    uint32_t k;
    if (!r.Count(&k, 1)) return false;
    (*faces)[f].resize(k);
    for (uint32_t i = 0; i < k; ++i) {
      double d;
      if (!r.Num(&d) || d < 0.0 || d >= static_cast<double>(vertexCount)) return false;
      (*faces)[f][i] = static_cast<uint32_t>(d);
    }
  }
  return true;
}

// Layout: a count, then x,y,z triples. Count with per 3 proves the values exist before the vector
// is resized.
bool ReadVectors(Reader& r, uint32_t* count, std::vector<Vector3>* out) {
  if (!r.Count(count, 3)) return false;
  out->resize(*count);
  for (Vector3& v : *out)
    if (!r.Float(&v.x) || !r.Float(&v.y) || !r.Float(&v.z)) return false;
  return true;
}

// Turns backslashes into forward slashes; a null pack gives an empty path.
std::string PackPathOf(const char* pack) {
  std::string p = pack ? pack : "";
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

// Reads up to 11 floats in order: diffuse RGBA, power, specular RGB, emissive RGB. Missing values
// keep the defaults in f: white diffuse, zeros elsewhere. The material is pushed before reading,
// so each listed material keeps its slot even when its data is short.
void LoadMaterial(Mesh* mesh, const XObject& m) {
  auto* mat = new Material();
  mesh->Materials().PushBack(mat);
  Reader r(m);
  MaterialRecord rec{};
  float f[11] = {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  for (float& x : f)
    if (!r.Float(&x)) break;
  rec.diffuse = ColorValue{f[0], f[1], f[2], f[3]};
  // Ambient copies diffuse, since the object gives no ambient colour of its own.
  rec.ambient = rec.diffuse;
  rec.power = f[4];
  rec.specular = ColorValue{f[5], f[6], f[7], 1.0f};
  rec.emissive = ColorValue{f[8], f[9], f[10], 1.0f};
  mat->SetMaterial(rec);
  // Only the first TextureFilename child with a non-empty string is used; the loop breaks after
  // it.
  for (const XObject& c0 : m.children) {
    const XObject* c = Resolve(c0);
    if (!c || c->type != "TextureFilename") continue;
    Reader tr(*c);
    std::string file;
    if (!tr.Str(&file) || file.empty()) continue;
    // Keeps only the part after the last backslash, so "tex\\body.bmp" becomes "body.bmp". Forward
    // slashes are not split.
    const size_t slash = file.find_last_of('\\');
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    LogPrintf("    ");
    // A bare file name: the texture loader looks it up in the program's
    // folder (not the X file's).
    Texture* tex = CreateTextureFromFile(name.c_str(), 0, 0, nullptr);
    if (!tex->IsValid()) {
      LogPrintf("    ");
      tex->Release();
      // For the pack lookup the extension is dropped: "body.bmp" becomes "body".
      const size_t dot = name.find_last_of('.');
      if (dot != std::string::npos) name = name.substr(0, dot);
      LogPrintf("    ");
      tex = CreateTextureFromPack(PackPathOf(GetModelTexturePack()).c_str(), name.c_str(), 1, nullptr);
    }
    if (tex->IsValid()) mat->SetTexture(tex, 0); else LogPrintf("    ");
    // The reference from creation is released whether or not the texture was set on the material.
    tex->Release();
    break;
  }
}

// One SkinWeights object: its bone name, (position index, weight) pairs and offset matrix.
struct SkinBone {
  std::string name;
  std::vector<std::pair<uint32_t, float>> weights;  // position index, weight
  Matrix4 offset;
};

}  // namespace

// Positions and faces are required. Optional children add normals, UVs, materials and skin
// weights. Corners become 16-bit-indexed vertices in fan triangles sorted by material. Any read
// failure logs and returns before a mesh is created, so nothing has to be undone.
void Model::LoadMesh(const XObject& data, Frame* frame, ProgressCallback progress) {
  // The name is cut to at most 255 characters.
  const std::string name = data.name.substr(0, 255);
  auto fail = [&name](const char* why) {
    LogPrintf("    Error : メッシュ [%s] の読み込みに失敗\n", name.c_str());
    LogPrintf("    (%s)\n", why);
  };
  Reader r(data);
  uint32_t nv = 0;
  std::vector<Vector3> positions;
  std::vector<std::vector<uint32_t>> faces;
  // fail returns void, so "return fail(...)" just logs and leaves LoadMesh.
  if (!ReadVectors(r, &nv, &positions) || !ReadFaces(r, nv, &faces)) return fail("counts do not match the data");
  // Optional parts.
  std::vector<Vector3> normals;
  std::vector<std::vector<uint32_t>> normalFaces;
  std::vector<float> uvs;
  std::vector<uint32_t> faceMaterial;
  std::vector<const XObject*> materialObjects;
  std::vector<SkinBone> bones;
  bool hasMaterialList = false;
  for (const XObject& c0 : data.children) {
    const XObject* c = Resolve(c0);
    if (!c) continue;
    if (c->type == "MeshNormals") {
      Reader nr(*c);
      uint32_t nn = 0;
      if (!ReadVectors(nr, &nn, &normals) || !ReadFaces(nr, nn, &normalFaces)) return fail("bad MeshNormals");
      // Normal faces must match the position faces corner for corner, so normalFaces[f][k] exists
      // for every corner read below.
      if (normalFaces.size() != faces.size()) return fail("MeshNormals face count differs");
      for (size_t f = 0; f < faces.size(); ++f)
        if (normalFaces[f].size() != faces[f].size()) return fail("MeshNormals face differs");
    } else if (c->type == "MeshTextureCoords") {
      Reader tr(*c);
      uint32_t nt = 0;
      if (!tr.Count(&nt, 2)) return fail("bad MeshTextureCoords");
      uvs.resize(static_cast<size_t>(nt) * 2);
      for (float& x : uvs)
        if (!tr.Float(&x)) return fail("bad MeshTextureCoords");
      // UVs are indexed by position index, so a count that differs from the position count drops
      // them all.
      if (nt != nv) uvs.clear();
    } else if (c->type == "MeshMaterialList") {
      Reader mr(*c);
      uint32_t nm = 0, nfi = 0;
      // The material count uses per 0 because materials are child objects, not values. Each face
      // index needs one value.
      if (!mr.Count(&nm, 0) || !mr.Count(&nfi, 1)) return fail("bad MeshMaterialList");
      faceMaterial.resize(nfi);
      for (uint32_t& m : faceMaterial) {
        double d;
        if (!mr.Num(&d) || d < 0.0 || d >= static_cast<double>(nm)) return fail("material index out of range");
        m = static_cast<uint32_t>(d);
      }
      for (const XObject& mc : c->children) {
        const XObject* m = Resolve(mc);
        if (m && m->type == "Material") materialObjects.push_back(m);
      }
      // Extra Material children beyond nm are cut off; fewer than nm fails.
      if (materialObjects.size() < nm) return fail("fewer materials than the list names");
      materialObjects.resize(nm);
      hasMaterialList = true;
    } else if (c->type == "SkinWeights") {
      Reader sr(*c);
      SkinBone b;
      uint32_t nw = 0;
      // Layout: name, count, count indices, count weights, then 16 matrix floats. Count with per 2
      // covers the indices and weights; each matrix Float checks itself.
      if (!sr.Str(&b.name) || !sr.Count(&nw, 2)) return fail("bad SkinWeights");
      b.weights.resize(nw);
      for (auto& w : b.weights) {
        double d;
        if (!sr.Num(&d) || d < 0.0 || d >= static_cast<double>(nv)) return fail("bad SkinWeights index");
        w.first = static_cast<uint32_t>(d);
      }
      for (auto& w : b.weights)
        if (!sr.Float(&w.second)) return fail("bad SkinWeights");
      float m[16];
      for (float& x : m)
        if (!sr.Float(&x)) return fail("bad SkinWeights matrix");
      b.offset.SetFloats(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13],
                         m[14], m[15]);
      bones.push_back(std::move(b));
    }
  }
  if (progress) progress(0);
  // Corners become vertices: one per distinct (position, normal) pair.
  struct Tri {
    uint32_t v[3];
    uint32_t material;
  };
  std::vector<Tri> tris;
  // Keyed by (position index, normal index). Without normals the key's second part is 0, so each
  // position makes one vertex. A cube with 8 positions and 6 face normals gives 24 vertices.
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> corner;
  std::vector<MeshVertex> verts;
  std::vector<uint32_t> vertexPosition;
  const bool haveNormals = !normals.empty();
  for (size_t f = 0; f < faces.size(); ++f) {
    const auto& fc = faces[f];
    // Points and lines, faces with fewer than 3 corners, are skipped.
    if (fc.size() < 3) continue;
    uint32_t mat = 0;
    // When the material list is shorter than the face list, later faces take its last entry. A
    // one-entry list colours every face.
    if (!faceMaterial.empty()) mat = faceMaterial[std::min(f, faceMaterial.size() - 1)];
    uint32_t ids[3];
    // Fan triangulation: face a,b,c,d becomes (a,b,c) and (a,c,d). k runs from 1 to size - 2.
    for (size_t k = 1; k + 1 < fc.size(); ++k) {
      const size_t at[3] = {0, k, k + 1};
      for (int c = 0; c < 3; ++c) {
        const uint32_t p = fc[at[c]];
        const uint32_t n = haveNormals ? normalFaces[f][at[c]] : 0u;
        auto it = corner.find({p, n});
        if (it == corner.end()) {
          MeshVertex v{};
          v.position = positions[p];
          v.normal = haveNormals ? normals[n] : Vector3{0.0f, 0.0f, 0.0f};
          v.position2 = v.position;
          v.normal2 = v.normal;
          v.diffuse = 0xFFFFFFFFu;
          if (!uvs.empty()) {
            v.u = uvs[p * 2];
            v.v = uvs[p * 2 + 1];
          }
          it = corner.emplace(std::make_pair(p, n), static_cast<uint32_t>(verts.size())).first;
          verts.push_back(v);
          vertexPosition.push_back(p);
        }
        ids[c] = it->second;
      }
      tris.push_back(Tri{{ids[0], ids[1], ids[2]}, mat});
    }
  }
  // Indices are 16-bit, so more than 65535 vertices fails, as does a mesh with no triangles.
  if (verts.size() > 65535 || tris.empty()) return fail(tris.empty() ? "no triangles" : "more than 65535 vertices");
  // The palette holds at least one matrix. Skinning needs every bone to fit in the palette and in
  // 255, since bone ids are stored in bytes.
  const size_t paletteLimit = std::max<uint32_t>(1, GetSkinningMatrixCount());
  const bool skinned = !bones.empty() && bones.size() <= std::min<size_t>(paletteLimit, 255);
  if (!bones.empty() && !skinned)
    LogPrintf("    SkinnedMesh [%d BONE] : too many bones for one palette, drawn unskinned\n",
              static_cast<int>(bones.size()));
  Mesh* mesh = nullptr;
  SkinnedMesh* skin = nullptr;
  if (skinned) {
    skin = new SkinnedMesh();
    mesh = skin;
    LogPrintf("    SkinnedMesh [%d BONE]\n", static_cast<int>(bones.size()));
  } else {
    mesh = new Mesh();
  }
  meshes_.PushBack(mesh);
  mesh->SetName(name.c_str());
  mesh->SetFrame(frame);
  // Without a material list there is one default material, and every triangle uses index 0.
  const uint32_t materialCount = hasMaterialList ? static_cast<uint32_t>(materialObjects.size()) : 1;
  if (hasMaterialList) {
    for (const XObject* m : materialObjects) LoadMaterial(mesh, *m);
  } else {
    mesh->Materials().PushBack(new Material());
  }
  if (progress) progress(0);
  // Attribute sort: triangles grouped by material, in material order.
  std::stable_sort(tris.begin(), tris.end(), [](const Tri& a, const Tri& b) { return a.material < b.material; });
  auto& idx = mesh->Indices();
  std::vector<int> first(materialCount, 0), count(materialCount, 0);
  for (size_t t = 0; t < tris.size(); ++t) {
    const uint32_t m = tris[t].material < materialCount ? tris[t].material : 0;
    // first is the index offset of the material's first triangle (3 per triangle); count counts
    // triangles. Materials 0,0,1 give first {0,6} and count {2,1}.
    if (count[m] == 0) first[m] = static_cast<int>(t) * 3;
    ++count[m];
    // The cast cannot truncate, since vertex ids were checked against 65535 above.
    for (uint32_t v : tris[t].v) idx.push_back(static_cast<uint16_t>(v));
  }
  for (uint32_t m = 0; m < materialCount; ++m) mesh->GetMaterial(static_cast<int>(m))->SetRange(first[m], count[m]);
  mesh->Vertices() = std::move(verts);
  // ComputeNormals takes 32-bit indices, so a widened copy is passed.
  if (!haveNormals) {
    std::vector<uint32_t> i32(idx.begin(), idx.end());
    mesh->ComputeNormals(i32.data(), static_cast<int>(i32.size()));
  }
  if (skin) {
    // Up to three strongest influences per vertex.
    std::vector<std::vector<std::pair<float, int>>> infl(nv);
    for (size_t b = 0; b < bones.size(); ++b)
      for (const auto& w : bones[b].weights) infl[w.first].push_back({w.second, static_cast<int>(b)});
    auto& mv = mesh->Vertices();
    for (size_t i = 0; i < mv.size(); ++i) {
      auto list = infl[vertexPosition[i]];
      // Strongest first, with ties keeping bone order. The top three are scaled to sum 1: 0.5,
      // 0.3, 0.1, 0.1 keeps the first three, sum 0.9, giving 0.556, 0.333, 0.111.
      std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.first > b.first; });
      if (list.size() > 3) list.resize(3);
      float sum = 0.0f;
      for (auto& w : list) sum += w.first;
      float w[3] = {0, 0, 0};
      uint8_t ids[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < list.size(); ++k) {
        w[k] = sum > 0.0f ? list[k].first / sum : 0.0f;
        ids[k] = static_cast<uint8_t>(list[k].second);
      }
      // A vertex with no influence gets full weight on bone 0.
      if (list.empty()) w[0] = 1.0f;
      // Only the first two weights are written, while up to three bone ids go into bones.
      mv[i].weight0 = w[0];
      mv[i].weight1 = w[1];
      std::memcpy(mv[i].bones, ids, 4);
    }
    for (const SkinBone& b : bones) {
      skin->boneNames.push_back(b.name.substr(0, 255));
      skin->offsets.push_back(b.offset);
    }
    // All bones share one palette, so each combination lists bones 0 to paletteSize - 1 and spans
    // every vertex.
    skin->paletteSize = static_cast<int>(bones.size());
    skin->boneMatrices.assign(bones.size(), nullptr);
    // One combination per material that has triangles. firstFace turns the index offset back into
    // a triangle number.
    for (uint32_t m = 0; m < materialCount; ++m) {
      if (count[m] == 0) continue;
      BoneCombination bc;
      bc.attribute = static_cast<int>(m);
      bc.firstFace = first[m] / 3;
      bc.faceCount = count[m];
      bc.firstVertex = 0;
      bc.vertexCount = static_cast<int>(mv.size());
      for (int b = 0; b < skin->paletteSize; ++b) bc.bones.push_back(b);
      skin->combinations.push_back(bc);
    }
    mesh->SetKind(2);
  } else {
    mesh->SetKind(0);
  }
  // Materials no triangle uses are dropped (combinations keep their ids).
  if (!skin)
    for (int m = static_cast<int>(materialCount) - 1; m >= 0; --m)
      if (count[static_cast<size_t>(m)] == 0) mesh->GetMaterial(m)->Release();
  if (progress) progress(0);
  mesh->Rebuild(progress);
  if (progress) progress(0);
  LogPrintf("\tMesh { Vertex %d, Index %d, (%8.3lf,%8.3lf,%8.3lf)-(%8.3lf,%8.3lf,%8.3lf), %.3lfKB}\n",
            mesh->GetVertexCount(), mesh->GetIndexCount(), static_cast<double>(mesh->BoxMin().x),
            static_cast<double>(mesh->BoxMin().y), static_cast<double>(mesh->BoxMin().z),
            static_cast<double>(mesh->BoxMax().x), static_cast<double>(mesh->BoxMax().y),
            static_cast<double>(mesh->BoxMax().z), mesh->GetMemorySize() / 1024.0);
}

// Needs 16 floats. If fewer are present, it logs and leaves the frame's fileMatrix unchanged.
void Model::LoadFrameTransform(const XObject& data, Frame* frame, ProgressCallback) {
  Reader r(data);
  float m[16];
  for (float& x : m)
    if (!r.Float(&x)) {
      LogPrintf("    Error : FrameTransformMatrix [%s] の値が不足しています\n", frame->GetName());
      return;
    }
  frame->fileMatrix.SetFloats(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12],
                              m[13], m[14], m[15]);
}

// The frame is pushed and indexed before its children, so a parent precedes its descendants in
// frames_ and in the name lists. Meshes found here attach to this frame.
void Model::LoadFrame(const XObject& data, Frame* parent, ProgressCallback) {
  auto* f = new Frame();
  frames_.PushBack(f);
  f->parent = parent;
  f->SetName(data.name.c_str());
  IndexFrame(f);
  for (const XObject& c : data.children) {
    if (c.reference) continue;
    if (c.type == "FrameTransformMatrix") LoadFrameTransform(c, f, nullptr);
    else if (c.type == "Frame") LoadFrame(c, f, nullptr);
    else if (c.type == "Mesh") LoadMesh(c, f, nullptr);
  }
}

// Only data Animation children load; references are skipped.
void Model::LoadAnimationSet(const XObject& data, ProgressCallback) {
  for (const XObject& c : data.children)
    if (!c.reference && c.type == "Animation") LoadAnimation(c, nullptr);
}

// Creates one AnimationKeys per Animation, even when no frame reference is found. A reference
// whose target is a Frame sets the keys' name and attaches the keys to every frame of that name.
void Model::LoadAnimation(const XObject& data, ProgressCallback) {
  auto* keys = new AnimationKeys();
  keySets_.PushBack(keys);
  for (const XObject& c : data.children) {
    if (c.reference) {
      const XObject* target = Resolve(c);
      if (!target || target->type != "Frame") continue;
      std::strncpy(keys->name, c.name.c_str(), sizeof keys->name - 1);
      const auto named = g_framesByName.find(keys->name);
      if (named != g_framesByName.end())
        for (Frame* f : named->second) f->SetKeys(keys);
      continue;
    }
    if (c.type != "AnimationKey") continue;
    Reader r(c);
    uint32_t type = 0, n = 0;
    double d;
    if (!r.Num(&d) || d < 0.0) continue;
    type = static_cast<uint32_t>(d);
    // Values per key by type: 0 takes 4, 1 and 2 take 3, 4 takes 16. Any other type is skipped.
    // Each key is time, value count, values, hence per 2 + want.
    const uint32_t want = type == 0 ? 4 : type == 1 || type == 2 ? 3 : type == 4 ? 16 : 0;
    if (want == 0) continue;
    if (!r.Count(&n, 2 + want)) {
      LogPrintf("    Error : アニメーションキーの数がデータと合いません [%s]\n", keys->name);
      continue;
    }
    std::vector<std::pair<int32_t, std::vector<float>>> read;
    bool ok = true;
    for (uint32_t k = 0; k < n && ok; ++k) {
      double t, count;
      // Each key must give exactly want values and a time that fits in int32.
      if (!r.Num(&t) || !r.Num(&count) || count != static_cast<double>(want) || t < -2147483648.0 ||
          t > 2147483647.0) {
        ok = false;
        break;
      }
      std::vector<float> v(want);
      for (float& x : v)
        if (!r.Float(&x)) ok = false;
      // Times must strictly increase: 0, 10, 10 rejects the whole key set.
      if (ok && !read.empty() && static_cast<int32_t>(t) <= read.back().first) {
        LogPrintf("    Error : アニメーションキーの時間が増加していません [%s]\n", keys->name);
        ok = false;
        break;
      }
      read.push_back({static_cast<int32_t>(t), std::move(v)});
    }
    if (!ok) {
      LogPrintf("    Error : アニメーションキーを読み飛ばしました [%s]\n", keys->name);
      continue;
    }
    switch (type) {
      case 0:
        // A later AnimationKey of the same type replaces the earlier keys.
        keys->rotations.clear();
        // The first file value moves to the last slot: file (a,b,c,d) is stored as (b,c,d,a).
        for (auto& k : read) keys->rotations.push_back({k.first, k.second[1], k.second[2], k.second[3], k.second[0]});
        break;
      case 1:
        keys->scales.clear();
        for (auto& k : read) keys->scales.push_back({k.first, k.second[0], k.second[1], k.second[2]});
        break;
      case 2:
        keys->positions.clear();
        for (auto& k : read) keys->positions.push_back({k.first, k.second[0], k.second[1], k.second[2]});
        break;
      default: {
        keys->matrices.clear();
        for (auto& k : read) {
          AnimationKeys::MatrixKey mk;
          mk.time = k.first;
          const float* m = k.second.data();
          mk.m.SetFloats(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13],
                         m[14], m[15]);
          keys->matrices.push_back(mk);
        }
        break;
      }
    }
  }
}

// Needs g_named and g_framesByName filled. Top-level frames and meshes attach to the master frame.
// Bones are bound after every frame exists.
void Model::LoadFromX(const XObject& root, ProgressCallback progress) {
  for (const XObject& o : root.children) {
    if (o.reference) continue;  // only data objects are walked
    if (progress) progress(0);
    if (o.type == "Frame") LoadFrame(o, master_, nullptr);
    else if (o.type == "Mesh") LoadMesh(o, master_, nullptr);
    else if (o.type == "AnimationSet") LoadAnimationSet(o, nullptr);
    if (progress) progress(0);
  }
  // Bones bind to the first frame of their name.
  for (RefObject* o = meshes_.Head(); o; o = o->Next()) {
    // Meshes that are not SkinnedMesh bind through the model's frame list.
    auto* skin = dynamic_cast<SkinnedMesh*>(static_cast<Mesh*>(o));
    if (skin == nullptr) {
      static_cast<Mesh*>(o)->BindBones(&frames_);
      continue;
    }
    skin->BindBonesWith(
        [](const char* name, void*) -> const Matrix4* {
          const auto it = g_framesByName.find(name);
          return it == g_framesByName.end() || it->second.empty() ? nullptr : it->second.front()->GetCombinedMatrix();
        },
        nullptr);
  }
  if (progress) progress(0);
  // Estimated memory: the model, its frames and each mesh's own size.
  double bytes = sizeof(Model) + static_cast<double>(frames_.Count()) * sizeof(Frame);
  for (RefObject* o = meshes_.Head(); o; o = o->Next()) bytes += static_cast<Mesh*>(o)->GetMemorySize();
  LogPrintf("} Frame %d / Mesh %d / %8.3lf KByteUse / Complete!\n", frames_.Count(), meshes_.Count(), bytes / 1024.0);
}

// The loader's steps, each followed by a progress call so that a loading
// picture redraws between them; the count is fixed (2N + 7 for N top-level
// objects). The reader and the standard and skinning templates count as three
// set-up steps, though our reader needs no set-up (it reads objects by their
// type names, skipping the templates a file declares): those steps only report
// progress.
Model* CreateModelFromX(const char* path, ProgressCallback progress) {
  // Each call counts as one progress step, for the fixed step count.
  auto step = [progress]() {
    if (progress) progress(0);
  };
  // The model is returned even when loading fails, holding only the master frame.
  Model* model = NewModel();
  auto* master = new Frame();
  master->SetName("MASTER_FRAME");
  model->Frames().PushBack(master);
  model->SetMasterFrame(master);
  step();  // the master frame
  step();  // the reader
  step();  // the standard templates
  step();  // the skinning templates
  std::string file = path ? path : "";
  for (char& c : file)
    if (c == '\\') c = '/';
  const std::string programFolder = GetModuleDirectory();
  // After backslashes are turned into slashes, a relative path is joined to the program folder:
  // "models\\a.x" becomes the folder plus "/models/a.x". A path starting with '/' is kept.
  if (!file.empty() && file[0] != '/' && !programFolder.empty()) file = programFolder + "/" + file;
  LogPrintf("%s {\n", path ? path : "");
  // No fallback: the program carries no resources and the game names every
  // model by its file, so a missing file is reported at once.
  std::string text;
  bool opened = false;
  if (FILE* f = platform::OpenFile(file.c_str(), "rb")) {
    opened = true;
    char buf[65536];
    size_t n;
    // Reads in 64 KiB chunks and stops once past the cap, so at most one chunk over it is held.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
      text.append(buf, n);
      if (text.size() > kMaxFileBytes) break;
    }
    std::fclose(f);
  }
  if (!opened) {
    LogPrintf("ERROR 列挙オブジェクトの作成に失敗\nファイルがないか無効な可能性があります [%s]\n",
              D3DErrorText(gfx::ERR_NOTFOUND));
    return model;
  }
  XObject root;
  std::string error;
  // The size check comes first, so an oversized file reports "file too large" and is never parsed.
  if (text.size() > kMaxFileBytes || !ParseXText(text, &root, &error)) {
    if (text.size() > kMaxFileBytes) error = "file too large";
    LogPrintf("ERROR 列挙オブジェクトの作成に失敗\nファイルがないか無効な可能性があります [%s]\n", error.c_str());
    return model;
  }
  // The master frame is indexed before the file's frames, so it leads its name's list.
  IndexNamed(root);
  IndexFrame(master);
  step();
  model->LoadFromX(root, progress);
  step();
  // The indexes point into root, which goes out of scope on return. Clearing them keeps the next
  // load from seeing stale entries.
  g_named.clear();
  g_framesByName.clear();
  return model;
}

}  // namespace kiva
