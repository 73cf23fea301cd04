/*
 * Builds the GLSL vertex and fragment sources of one generated program from a GLProgramKey, and
 * validates composed vertex-shader descriptions. CanonicalizeKey is meant to run before
 * generation: the fragment generator stops at the first stage whose colorOp is TOP_DISABLE and
 * relies on unread arguments being zeroed, so equivalent states produce identical keys and share
 * one cached program. DialectOf picks GLSL 1.20 or 1.30 from the flat and clip flags, and every
 * source is written with its keywords. GenerateVertexSource branches into the fixed-function path
 * or GenerateShaderVertexSource, and both end in ClipOutput unless vertices are pre-transformed.
 * The fragment source chains the stage combiners through cur, then applies specular add, fog and
 * the alpha test in that order.
 */
#include "platform/gfx/glshader.h"

#include <initializer_list>

namespace platform::gfx {
namespace {

// Marks a textured stage whose coordinate set is not in the vertex format; the fragment source
// then samples that stage at vec2(0.0).
constexpr uint8_t kNoTexCoord = 0xFF;

// MULTIPLYADD and LERP are the only operations that read arg0; CanonOp zeroes arg0 for every other
// operation.
bool IsTernary(uint8_t op) { return op == TOP_MULTIPLYADD || op == TOP_LERP; }

// The alpha flag rejects the four mixed operations, because OpExpr builds a vec3 for them, which
// cannot fill the float alpha result.
bool Supported(uint8_t op, bool alpha) {
  switch (op) {
    case TOP_SELECTARG1: case TOP_SELECTARG2: case TOP_MODULATE: case TOP_MODULATE2X:
    case TOP_MODULATE4X: case TOP_ADD: case TOP_ADDSIGNED: case TOP_ADDSIGNED2X:
    case TOP_SUBTRACT: case TOP_ADDSMOOTH: case TOP_BLENDDIFFUSEALPHA:
    case TOP_BLENDTEXTUREALPHA: case TOP_BLENDFACTORALPHA: case TOP_BLENDTEXTUREALPHAPM:
    case TOP_BLENDCURRENTALPHA: case TOP_DOTPRODUCT3: case TOP_MULTIPLYADD: case TOP_LERP:
      return true;
    case TOP_MODULATEALPHA_ADDCOLOR: case TOP_MODULATECOLOR_ADDALPHA:
    case TOP_MODULATEINVALPHA_ADDCOLOR: case TOP_MODULATEINVCOLOR_ADDALPHA:
      return !alpha;  // colour-only operations
    default:
      return false;
  }
}

// Rewrites one combiner in place so that settings with equal results compare equal in the key.
// Unsupported operations become SELECTARG1 before the argument pruning below, so they keep only
// arg1.
void CanonOp(uint8_t* op, uint8_t* a0, uint8_t* a1, uint8_t* a2, bool alpha) {
  // Operations we do not emulate (bump mapping, premodulate) pass arg1.
  if (!Supported(*op, alpha)) *op = TOP_SELECTARG1;
  // SELECTARG1 reads only arg1 and SELECTARG2 only arg2, so the unread argument is cleared.
  if (*op == TOP_SELECTARG1) *a2 = 0;
  if (*op == TOP_SELECTARG2) *a1 = 0;
  if (!IsTernary(*op)) *a0 = 0;
  // Bits above the selector and the two modifiers mean nothing here.
  *a0 &= TA_SELECTMASK | TA_COMPLEMENT | TA_ALPHAREPLICATE;
  *a1 &= TA_SELECTMASK | TA_COMPLEMENT | TA_ALPHAREPLICATE;
  *a2 &= TA_SELECTMASK | TA_COMPLEMENT | TA_ALPHAREPLICATE;
}

// Compares the selector bits only, so a complemented or alpha-replicated texture argument still
// counts as a texture read.
bool ArgIsTexture(uint8_t arg) { return (arg & TA_SELECTMASK) == TA_TEXTURE; }

bool StageReadsTexture(const GLStageKey& s) {
  auto reads = [](uint8_t op, uint8_t a0, uint8_t a1, uint8_t a2) {
    if (op == TOP_BLENDTEXTUREALPHA || op == TOP_BLENDTEXTUREALPHAPM) return true;
    if (ArgIsTexture(a1) && op != TOP_SELECTARG2) return true;
    if (ArgIsTexture(a2) && op != TOP_SELECTARG1) return true;
    return IsTernary(op) && ArgIsTexture(a0);
  };
  return reads(s.colorOp, s.colorArg0, s.colorArg1, s.colorArg2) ||
         reads(s.alphaOp, s.alphaArg0, s.alphaArg1, s.alphaArg2);
}

std::string Num(int i) { return std::to_string(i); }

// The vec4 an argument reads at a stage.
std::string ArgExpr(uint8_t arg, int stage) {
  std::string base;
  // The complement is applied before the alpha replicate. For example, TA_TEXTURE with
  // TA_COMPLEMENT at stage 1 gives "((vec4(1.0) - t1))", and adding TA_ALPHAREPLICATE appends
  // ".aaaa" inside the outer parentheses.
  switch (arg & TA_SELECTMASK) {
    case TA_DIFFUSE: base = "dif"; break;
    case TA_CURRENT: base = "cur"; break;  // stage 0: cur starts as the diffuse colour
    case TA_TEXTURE: base = "t" + Num(stage); break;
    case TA_TFACTOR: base = "uTFactor"; break;
    case TA_SPECULAR: base = "spc"; break;
    default: base = "vec4(0.0)"; break;  // TEMP is not kept
  }
  if (arg & TA_COMPLEMENT) base = "(vec4(1.0) - " + base + ")";
  if (arg & TA_ALPHAREPLICATE) base = base + ".aaaa";
  return "(" + base + ")";
}

// Expression of one combiner: sw is "rgb" or "a".
std::string OpExpr(uint8_t op, uint8_t a0, uint8_t a1, uint8_t a2, int stage, const char* sw) {
  // Each argument gets the combiner's swizzle, for example "(t0).rgb" for colour. The mixed
  // operations below use A1 and A2 directly, since they combine rgb with alpha.
  const std::string s = std::string(".") + sw;
  const std::string A0 = ArgExpr(a0, stage), A1 = ArgExpr(a1, stage), A2 = ArgExpr(a2, stage);
  const std::string x0 = A0 + s, x1 = A1 + s, x2 = A2 + s;
  // Names the stage's texel. The texture-alpha blends use it directly, and it exists because
  // StageReadsTexture reports those operations as reads.
  const std::string t = "t" + Num(stage);
  switch (op) {
    case TOP_SELECTARG1: return x1;
    case TOP_SELECTARG2: return x2;
    case TOP_MODULATE: return x1 + " * " + x2;
    case TOP_MODULATE2X: return x1 + " * " + x2 + " * 2.0";
    case TOP_MODULATE4X: return x1 + " * " + x2 + " * 4.0";
    case TOP_ADD: return x1 + " + " + x2;
    case TOP_ADDSIGNED: return x1 + " + " + x2 + " - 0.5";
    case TOP_ADDSIGNED2X: return "(" + x1 + " + " + x2 + " - 0.5) * 2.0";
    case TOP_SUBTRACT: return x1 + " - " + x2;
    case TOP_ADDSMOOTH: return x1 + " + " + x2 + " - " + x1 + " * " + x2;
    // mix(x2, x1, f) gives x1 * f + x2 * (1 - f), so the alpha factor weights arg1.
    case TOP_BLENDDIFFUSEALPHA: return "mix(" + x2 + ", " + x1 + ", dif.a)";
    case TOP_BLENDTEXTUREALPHA: return "mix(" + x2 + ", " + x1 + ", " + t + ".a)";
    case TOP_BLENDFACTORALPHA: return "mix(" + x2 + ", " + x1 + ", uTFactor.a)";
    case TOP_BLENDCURRENTALPHA: return "mix(" + x2 + ", " + x1 + ", cur.a)";
    case TOP_BLENDTEXTUREALPHAPM: return x1 + " + " + x2 + " * (1.0 - " + t + ".a)";
    case TOP_MODULATEALPHA_ADDCOLOR: return A1 + ".rgb + " + A1 + ".a * " + A2 + ".rgb";
    case TOP_MODULATECOLOR_ADDALPHA: return A1 + ".rgb * " + A2 + ".rgb + " + A1 + ".a";
    case TOP_MODULATEINVALPHA_ADDCOLOR: return "(1.0 - " + A1 + ".a) * " + A2 + ".rgb + " + A1 + ".rgb";
    case TOP_MODULATEINVCOLOR_ADDALPHA: return "(vec3(1.0) - " + A1 + ".rgb) * " + A2 + ".rgb + " + A1 + ".a";
    case TOP_DOTPRODUCT3: {
      // Both arguments are biased by -0.5 and the dot product is scaled by 4. For example, two (1,
      // 0.5, 0.5) colours give 0.5 * 0.5 * 4 = 1.0. The scalar result is used as is for alpha and
      // splatted to a vec3 for colour.
      std::string d = "clamp(4.0 * dot(" + A1 + ".rgb - 0.5, " + A2 + ".rgb - 0.5), 0.0, 1.0)";
      return sw[0] == 'a' ? d : "vec3(" + d + ")";
    }
    case TOP_MULTIPLYADD: return x0 + " + " + x1 + " * " + x2;
    case TOP_LERP: return "mix(" + x2 + ", " + x1 + ", " + x0 + ")";
    default: return x1;
  }
}

// Compares the rounded alpha a8 (0..255) against uAlphaRef on the same scale. Unknown functions,
// CMP_ALWAYS among them, pass every fragment, but CanonicalizeKey turns ALWAYS into 0, which
// removes the test entirely.
const char* CmpExpr(uint8_t func) {
  switch (func) {
    case CMP_NEVER: return "false";
    case CMP_LESS: return "a8 < uAlphaRef";
    case CMP_EQUAL: return "a8 == uAlphaRef";
    case CMP_LESSEQUAL: return "a8 <= uAlphaRef";
    case CMP_GREATER: return "a8 > uAlphaRef";
    case CMP_NOTEQUAL: return "a8 != uAlphaRef";
    case CMP_GREATEREQUAL: return "a8 >= uAlphaRef";
    default: return "true";
  }
}

// Holds the keywords that differ between GLSL 1.20 and 1.30, so one generator writes both
// dialects.
struct Dialect {
  const char* version;
  const char* attr;   // vertex inputs
  const char* vout;   // vertex outputs
  const char* fin;    // fragment inputs
  const char* colorQ;  // qualifier on the two colours
};

Dialect DialectOf(const GLProgramKey& k) {
  // Flat shading needs the "flat" qualifier and user clipping needs
  // gl_ClipDistance of GLSL 1.30; everything else stays at GLSL 1.20 so a
  // 2.1 context is enough.
  if (k.flat || k.clip) return {"#version 130\n", "in", "out", "in", k.flat ? "flat " : ""};
  return {"#version 120\n", "attribute", "varying", "varying", ""};
}


// Direct3D clip space (r1) to GL's: half-pixel shift, y flipped (rows are
// stored top first), z 0..w to -w..w; user planes are tested on r1 itself.
std::string ClipOutput(const GLProgramKey& k, const char* pos) {
  std::string s;
  if (k.clip)
    for (int i = 0; i < static_cast<int>(kMaxClipPlanes); ++i)
      s += "  gl_ClipDistance[" + Num(i) + "] = dot(uClip[" + Num(i) + "], " + pos + ");\n";
  // uViewport.z is 1/width, and one pixel spans 2/width in NDC, so adding w/width moves x half a
  // pixel. For example, with width 640 and w 1, x moves by 1/640. Y is negated and then shifted by
  // w/height the same way. Z * 2 - w maps 0 to -w and w to w.
  s += std::string("  gl_Position = vec4(") + pos + ".x + " + pos + ".w * uViewport.z, -" + pos + ".y + " + pos +
       ".w * uViewport.w, " + pos + ".z * 2.0 - " + pos + ".w, " + pos + ".w);\n";
  return s;
}

// Linear search over a short literal list, used for the selection enums.
bool OneOf(uint32_t v, std::initializer_list<uint32_t> set) {
  for (uint32_t x : set)
    if (v == x) return true;
  return false;
}

// The skinning of the composed shaders: three bones of the palette at
// c26 + 3i, their register offsets delivered as colour bytes (byte / 255 *
// 765.01, rounded down as the address register does). The third weight is
// 1 - w0 - w1: the slot after the two weights holds the index bytes.
std::string SkinText(const char* p, const char* n) {
  // r3 scales the three index bytes into register offsets, and r0 and r2 start at zero so that
  // each bone's weighted contribution is summed in.
  std::string s =
      "  vec3 bw = vec3(v4.x, v4.y, 1.0 - v4.x - v4.y);\n"
      "  vec4 r3 = v5.zyxw * c[0].w;\n"
      "  r0 = vec4(0.0);\n  r2 = vec4(0.0);\n";
  for (int j = 0; j < 3; ++j) {
    const std::string a = "a" + Num(j), w = "bw[" + Num(j) + "]";
    // floor() plays the role of rounding down in the address register. The clamp to 0..67 plus 26
    // keeps a, a + 1 and a + 2 inside the 96 registers: the largest offset, 67 + 26 = 93, reaches
    // c[95].
    s += "  int " + a + " = clamp(int(floor(r3[" + Num(j) + "])), 0, 67) + 26;\n";
    // Each bone is three rows dotted with the position. The normal dots only xyz, so the fourth
    // column of each row never reaches it.
    s += std::string("  r0.xyz += vec3(dot(") + p + ", c[" + a + "]), dot(" + p + ", c[" + a + " + 1]), dot(" + p +
         ", c[" + a + " + 2])) * " + w + ";\n";
    s += std::string("  r2.xyz += vec3(dot(") + n + ".xyz, c[" + a + "].xyz), dot(" + n + ".xyz, c[" + a +
         " + 1].xyz), dot(" + n + ".xyz, c[" + a + " + 2].xyz)) * " + w + ";\n";
  }
  // The summed results get their w from c[0].z, the same constant the morph path writes into r0.w.
  s += "  r0.w = c[0].z;\n  r2.w = c[0].z;\n";
  return s;
}

// Vertex program of a vertex shader: the registers of the Direct3D
// shader text become locals (r0 object position, r2 object normal, r1 clip
// position), the constant registers the uniform array c.
std::string GenerateShaderVertexSource(const GLProgramKey& k) {
  const Dialect d = DialectOf(k);
  const GLShaderKey& sh = k.shader;
  std::string s = d.version;
  // Only inputs present in the layout become attributes. Absent ones are declared in main as (0,
  // 0, 0, 1), so shader text may read any v register.
  for (uint32_t i = 0; i < kVertexShaderInputs; ++i)
    if (sh.inputType[i] != VIN_NONE) s += std::string(d.attr) + " vec4 aV" + Num(static_cast<int>(i)) + ";\n";
  s += "uniform vec4 c[" + Num(static_cast<int>(kVertexShaderConstants)) + "];\nuniform vec4 uViewport;\n";
  if (k.clip) s += "uniform vec4 uClip[" + Num(static_cast<int>(kMaxClipPlanes)) + "];\n";
  s += std::string(d.colorQ) + d.vout + " vec4 vDif;\n";
  s += std::string(d.colorQ) + d.vout + " vec4 vSpc;\n";
  // Varyings exist only for the format's coordinate sets. The shader's oT0 and oT1 stay locals,
  // and only the first texCount of them are copied out below.
  for (int i = 0; i < k.texCount; ++i) s += std::string(d.vout) + " vec2 vTex" + Num(i) + ";\n";
  s += std::string(d.vout) + " float vFog;\n";
  s += "void main() {\n";
  for (uint32_t i = 0; i < kVertexShaderInputs; ++i) {
    const std::string v = "v" + Num(static_cast<int>(i)), a = "aV" + Num(static_cast<int>(i));
    switch (sh.inputType[i]) {
      case VIN_NONE: s += "  vec4 " + v + " = vec4(0.0, 0.0, 0.0, 1.0);\n"; break;
      case VIN_COLOR: s += "  vec4 " + v + " = " + a + ".zyxw;\n"; break;  // stored B, G, R, A
      default: s += "  vec4 " + v + " = " + a + ";\n"; break;
    }
  }
  // The defaults matter: an effect that fills no coordinate for a stage leaves oT at (0, 0), and
  // an unset colour stays white.
  s += "  vec4 r0 = v0;\n  vec4 r1;\n  vec4 r2 = v1;\n  vec4 oD0 = vec4(1.0);\n"
       "  vec2 oT0 = vec2(0.0);\n  vec2 oT1 = vec2(0.0);\n  float oFog = 1.0;\n";
  // The scene kind skips the composed pipeline: c[0]..c[3] are the clip rows, c[4] modulates the
  // vertex colour and v2 carries the coordinates.
  if (sh.kind == VSKIND_SCENE) {
    s += "  r1 = vec4(dot(v0, c[0]), dot(v0, c[1]), dot(v0, c[2]), dot(v0, c[3]));\n"
         "  oD0 = v1 * c[4];\n  oT0 = v2.xy;\n";
  } else {
    // ---- transform
    switch (sh.transform) {
      case VS_TRANSFORM_MORPH:
        // Morphing blends position v0 toward v2 and normal v1 toward v3 by c[12].z. The normal's w
        // is 0 so later xyz dots are unaffected.
        s += "  r0 = vec4(v0.xyz + (v2.xyz - v0.xyz) * c[12].z, c[0].z);\n"
             "  r2 = vec4(v1.xyz + (v3.xyz - v1.xyz) * c[12].z, 0.0);\n";
        break;
      case VS_TRANSFORM_SKIN:
        s += SkinText("v0", "v1");
        break;
      case VS_TRANSFORM_SKINMORPH:
        s += "  vec4 r6 = vec4(v0.xyz + (v2.xyz - v0.xyz) * c[12].z, c[0].z);\n"
             "  vec4 r7 = vec4(v1.xyz + (v3.xyz - v1.xyz) * c[12].z, 0.0);\n";
        s += SkinText("r6", "r7");
        break;
      default:  // plain
        break;
    }
    // Every composed variant pushes the position along the normal by c[12].y before transforming
    // it by the rows c[20]..c[23] into r1.
    s += "  r0.xyz = r2.xyz * c[12].y + r0.xyz;\n"
         "  r1 = vec4(dot(r0, c[20]), dot(r0, c[21]), dot(r0, c[22]), dot(r0, c[23]));\n";
    // ---- lighting
    switch (sh.lighting) {
      case VS_LIGHT_NONE: s += "  oD0 = vec4(c[0].z);\n"; break;
      case VS_LIGHT_VERTEX: s += "  oD0 = v6;\n"; break;
      case VS_LIGHT_MATERIAL: s += "  oD0 = c[11];\n"; break;
      case VS_LIGHT_DIRECTIONAL:
        // Four lights: each light's normal dot product plus the c[2].w bias weights one of the
        // colours c[7]..c[10]. The sum has its alpha set, is multiplied by the material c[11], and
        // each channel is capped at c[0].z.
        s += "  vec4 ls = vec4(dot(r2.xyz, c[3].xyz), dot(r2.xyz, c[4].xyz), dot(r2.xyz, c[5].xyz),"
             " dot(r2.xyz, c[6].xyz)) + c[2].w;\n"
             "  vec4 lc = ls.x * c[7] + ls.y * c[8] + ls.z * c[9] + ls.w * c[10];\n"
             "  lc.w = c[0].z;\n"
             "  oD0 = min(lc * c[11], vec4(c[0].z));\n";
        break;
      case VS_LIGHT_HEMISPHERE:
        // Hemisphere lighting takes the light term from c[3] and c[7], and a blend factor lt from
        // the normal against c[4]. That factor mixes c[8] toward c[7], and the product is capped
        // before the material c[11] is applied.
        s += "  vec4 lc = (dot(r2.xyz, c[3].xyz) + c[2].w) * c[7];\n"
             "  float lt = dot(r2.xyz, c[4].xyz) * c[0].x + c[0].x;\n"
             "  vec4 lh = (c[7] - c[8]) * lt + c[8];\n"
             "  lc = min(lc * lh, vec4(c[0].z));\n  lc.w = c[0].z;\n"
             "  oD0 = lc * c[11];\n";
        break;
      // The colour becomes a grey of the post-divide clip depth r1.z / r1.w.
      case VS_LIGHT_DEPTH: s += "  oD0 = vec4(vec3(r1.z / r1.w), c[0].z);\n"; break;
      default: break;
    }
    // ---- texture coordinates
    const uint32_t e = sh.effect;
    const char* base = "v7.xy + c[1].xy";
    const char* toon = "vec2((dot(r2.xyz, c[3].xyz) + c[0].z) * c[0].x)";
    const char* stealth =
        "(r1.xy / r1.w * c[0].xy + c[0].x + vec2(dot(r2.xyz, c[16].xyz), dot(r2.xyz, c[17].xyz)) * c[12].x)";
    // reflectT and shadowT are declared only for the effects whose switch case below reads them,
    // so no program refers to an undeclared name.
    const bool needReflect = OneOf(e, {VS_EFFECT_REFLECT0, VS_EFFECT_REFLECT1, VS_EFFECT_TOON_REFLECT,
                                       VS_EFFECT_REFLECT_TOON});
    if (needReflect)
      s += "  vec3 wp = vec3(dot(r0, c[16]), dot(r0, c[17]), dot(r0, c[18]));\n"
           "  vec3 wn = vec3(dot(r2.xyz, c[16].xyz), dot(r2.xyz, c[17].xyz), dot(r2.xyz, c[18].xyz));\n"
           "  vec3 we = c[2].xyz - wp;\n  we = we * inversesqrt(dot(we, we));\n"
           "  vec3 wr = 2.0 * dot(we, wn) * wn - we;\n"
           "  vec2 reflectT = wr.xy * c[0].xy + c[0].x;\n";
    if (OneOf(e, {VS_EFFECT_SHADOW0, VS_EFFECT_SHADOW1}))
      s += "  vec4 sq = vec4(dot(r0, c[16]), dot(r0, c[17]), 0.0, dot(r0, c[19]));\n"
           "  vec2 shadowT = sq.xy / sq.w * c[0].xy + c[0].x;\n";
    auto set = [&s](int stage, const std::string& value) { s += "  oT" + Num(stage) + " = " + value + ";\n"; };
    // Each effect fills one or both of oT0 and oT1; any other value leaves both at (0, 0).
    switch (e) {
      case VS_EFFECT_TEXTURE: set(0, base); break;
      case VS_EFFECT_TOON0: set(0, toon); set(1, base); break;
      case VS_EFFECT_TOON1: set(0, base); set(1, toon); break;
      case VS_EFFECT_STEALTH0: set(0, stealth); set(1, base); break;
      case VS_EFFECT_STEALTH1: set(0, base); set(1, stealth); break;
      case VS_EFFECT_REFLECT0: set(0, "reflectT"); set(1, base); break;
      case VS_EFFECT_REFLECT1: set(0, base); set(1, "reflectT"); break;
      case VS_EFFECT_SHADOW0: set(0, "shadowT"); set(1, base); break;
      case VS_EFFECT_SHADOW1: set(0, base); set(1, "shadowT"); break;
      case VS_EFFECT_TOON_REFLECT: set(0, toon); set(1, "reflectT"); break;
      case VS_EFFECT_REFLECT_TOON: set(0, "reflectT"); set(1, toon); break;
      default: break;
    }
    // ---- fog
    if (sh.fog == VS_FOG_LINEAR) {
      // Linear fog scales and biases one view row (c[15]) by c[1].z and c[1].w. Radial fog uses
      // the squared length of the c[13]..c[15] position instead.
      s += "  oFog = dot(r0, c[15]) * c[1].z + c[1].w;\n";
    } else if (sh.fog == VS_FOG_RADIAL) {
      s += "  vec3 fp = vec3(dot(r0, c[13]), dot(r0, c[14]), dot(r0, c[15]));\n"
           "  oFog = dot(fp, fp) * c[1].z + c[1].w;\n";
    }
  }
  // Colour and fog outputs are saturated per vertex, as Direct3D does.
  s += "  vDif = clamp(oD0, 0.0, 1.0);\n  vSpc = vec4(0.0);\n";
  // Copies only the coordinate sets declared as varyings, matching the declarations above.
  if (k.texCount > 0) s += "  vTex0 = oT0;\n";
  if (k.texCount > 1) s += "  vTex1 = oT1;\n";
  s += "  vFog = clamp(oFog, 0.0, 1.0);\n";
  s += ClipOutput(k, "r1");
  s += "}\n";
  return s;
}

}  // namespace

// The desc is rejected unless every present input fits its offset and every selection value is
// known, so generation never meets an unhandled case.
bool ValidShaderDesc(const VertexShaderDesc& desc) {
  if (desc.kind != VSKIND_COMPOSED && desc.kind != VSKIND_SCENE) return false;
  if (desc.stride == 0 || desc.inputType[0] == VIN_NONE) return false;
  for (uint32_t i = 0; i < kVertexShaderInputs; ++i) {
    const uint8_t t = desc.inputType[i];
    uint32_t size = 0;
    switch (t) {
      case VIN_NONE: continue;
      case VIN_FLOAT2: size = 8; break;
      case VIN_FLOAT3: size = 12; break;
      case VIN_COLOR: size = 4; break;
      default: return false;
    }
    // Testing offset > stride first keeps stride - offset from wrapping. For example, stride 24,
    // offset 16 and FLOAT3 (12 bytes) fail because 12 > 8.
    if (desc.inputOffset[i] > desc.stride || size > desc.stride - desc.inputOffset[i]) return false;
  }
  // Scene shaders ignore the selection fields, which CanonicalizeKey zeroes.
  if (desc.kind == VSKIND_SCENE) return true;
  return OneOf(desc.transform, {VS_TRANSFORM_PLAIN, VS_TRANSFORM_MORPH, VS_TRANSFORM_SKIN, VS_TRANSFORM_SKINMORPH}) &&
         OneOf(desc.lighting, {VS_LIGHT_NONE, VS_LIGHT_VERTEX, VS_LIGHT_MATERIAL, VS_LIGHT_DIRECTIONAL,
                               VS_LIGHT_HEMISPHERE, VS_LIGHT_DEPTH}) &&
         OneOf(desc.effect, {VS_EFFECT_TEXTURE, VS_EFFECT_TOON0, VS_EFFECT_TOON1, VS_EFFECT_STEALTH0,
                             VS_EFFECT_STEALTH1, VS_EFFECT_REFLECT0, VS_EFFECT_REFLECT1, VS_EFFECT_SHADOW0,
                             VS_EFFECT_SHADOW1, VS_EFFECT_TOON_REFLECT, VS_EFFECT_REFLECT_TOON}) &&
         OneOf(desc.fog, {VS_FOG_NONE, VS_FOG_LINEAR, VS_FOG_RADIAL});
}

void CanonicalizeKey(GLProgramKey* key) {
  bool disabled = false;
  for (int i = 0; i < kMaxTextureStages; ++i) {
    GLStageKey& s = key->stages[i];
    // An op of 0 means the stage was never set. This stage and every later one are reset to a
    // default key with only TOP_DISABLE, which is where the fragment loop stops.
    if (disabled || s.colorOp == TOP_DISABLE || s.colorOp == 0) {
      s = GLStageKey{};
      s.colorOp = TOP_DISABLE;
      disabled = true;
      continue;
    }
    // A stage with colour but no alpha operation passes cur's alpha through unchanged.
    if (s.alphaOp == TOP_DISABLE || s.alphaOp == 0) {
      // Alpha cannot be switched off alone: the stage passes it on.
      s.alphaOp = TOP_SELECTARG1;
      s.alphaArg1 = TA_CURRENT;
    }
    CanonOp(&s.colorOp, &s.colorArg0, &s.colorArg1, &s.colorArg2, false);
    CanonOp(&s.alphaOp, &s.alphaArg0, &s.alphaArg1, &s.alphaArg2, true);
    // A later stage that reads a texture while none is set ends the cascade:
    // it adds nothing to what the stages before it made. (Stage 0 reads
    // opaque white instead, so untextured 2D draws show their colour.)
    if (i > 0 && !s.hasTexture && StageReadsTexture(s)) {
      s = GLStageKey{};
      s.colorOp = TOP_DISABLE;
      disabled = true;
      continue;
    }
    // A stage that never samples drops its texture fields. Bound but unread textures then share
    // one program, and no sampler is declared for them.
    if (!StageReadsTexture(s)) {
      s.hasTexture = 0;
      s.texCoord = 0;
    } else if (!s.hasTexture || s.texCoord >= key->texCount) {
      s.texCoord = s.hasTexture ? kNoTexCoord : 0;
    }
  }
  // Without a specular attribute, neither specular add nor specular-alpha fog can be built,
  // because aSpecular is not declared.
  if (!key->specular) {
    key->specularAdd = 0;
    if (key->fog == kFogSpecularAlpha) key->fog = kFogOff;
  }
  // ALWAYS is folded into 0 (test off), so no a8 or discard is emitted for it.
  if (key->alphaFunc == CMP_ALWAYS) key->alphaFunc = 0;
  if (key->rhw) key->clip = 0;  // pre-transformed vertices are not clipped by user planes
  // A disabled shader key is cleared, so fields left over from an earlier shader do not split the
  // program cache.
  if (!key->shader.on) {
    key->shader = GLShaderKey{};
  } else if (key->shader.kind == VSKIND_SCENE) {
    key->shader.transform = key->shader.lighting = key->shader.effect = key->shader.fog = 0;
  }
}

// Builds the fixed-function vertex source, or hands shader keys to GenerateShaderVertexSource.
std::string GenerateVertexSource(const GLProgramKey& k) {
  if (k.shader.on) return GenerateShaderVertexSource(k);
  const Dialect d = DialectOf(k);
  std::string s = d.version;
  // aPos is a vec4 so the pre-transformed path can read its rhw in w.
  s += std::string(d.attr) + " vec4 aPos;\n";
  if (k.diffuse) s += std::string(d.attr) + " vec4 aDiffuse;\n";
  if (k.specular) s += std::string(d.attr) + " vec4 aSpecular;\n";
  for (int i = 0; i < k.texCount; ++i) s += std::string(d.attr) + " vec2 aTex" + Num(i) + ";\n";
  s += "uniform vec4 uViewport;\nuniform vec2 uDepth;\nuniform mat4 uWVP;\nuniform mat4 uWV;\nuniform vec2 uFogParams;\n";
  if (k.clip) s += "uniform vec4 uClip[" + Num(static_cast<int>(kMaxClipPlanes)) + "];\n";
  s += std::string(d.colorQ) + d.vout + " vec4 vDif;\n";
  s += std::string(d.colorQ) + d.vout + " vec4 vSpc;\n";
  for (int i = 0; i < k.texCount; ++i) s += std::string(d.vout) + " vec2 vTex" + Num(i) + ";\n";
  s += std::string(d.vout) + " float vFog;\n";
  s += "void main() {\n";
  // Example: with a viewport at x 0 and width 640, pixel 0 maps to 0.5 / 640 * 2 - 1, about
  // -0.9984, the first pixel's centre. Multiplying ndc and z by w = 1/rhw makes interpolation
  // perspective-correct; an rhw of 0 counts as 1.
  if (k.rhw) {
    // Screen pixels (Direct3D centres on integers) to clip space; the
    // target's rows are stored top first, so y needs no flip.
    s += "  float w = aPos.w != 0.0 ? 1.0 / aPos.w : 1.0;\n"
         "  vec2 ndc = (aPos.xy + 0.5 - uViewport.xy) * uViewport.zw * 2.0 - 1.0;\n"
         "  float z = (aPos.z - uDepth.x) * uDepth.y * 2.0 - 1.0;\n"
         "  gl_Position = vec4(ndc * w, z * w, w);\n";
  } else {
    // Row vectors times row-major matrices: uploading them untransposed
    // gives the same product with GLSL's column vectors.
    s += "  vec4 c = uWVP * vec4(aPos.xyz, 1.0);\n";
    s += ClipOutput(k, "c");
  }
  // Colours are stored B, G, R, A in memory.
  s += k.diffuse ? "  vDif = aDiffuse.zyxw;\n" : "  vDif = vec4(1.0);\n";
  s += k.specular ? "  vSpc = aSpecular.zyxw;\n" : "  vSpc = vec4(0.0);\n";
  for (int i = 0; i < k.texCount; ++i) s += "  vTex" + Num(i) + " = aTex" + Num(i) + ";\n";
  // Linear fog is (end - depth) / (end - start), so 1 (no fog) at start and 0 at end. Depth is
  // view-space z, or screen z for rhw vertices. Other kinds write 1.0.
  if (k.fog == kFogSpecularAlpha) {
    s += "  vFog = aSpecular.w;\n";
  } else if (k.fog == kFogLinearDepth) {
    s += k.rhw ? "  float depth = aPos.z;\n" : "  float depth = (uWV * vec4(aPos.xyz, 1.0)).z;\n";
    s += "  vFog = (uFogParams.x - depth) * uFogParams.y;\n";
  } else {
    s += "  vFog = 1.0;\n";
  }
  s += "}\n";
  return s;
}

// Builds the fragment source: the stage cascade, then specular add, fog and the alpha test.
std::string GenerateFragmentSource(const GLProgramKey& k) {
  const Dialect d = DialectOf(k);
  std::string s = d.version;
  // Samplers are declared only for stages that CanonicalizeKey left textured.
  for (int i = 0; i < kMaxTextureStages; ++i)
    if (k.stages[i].hasTexture) s += "uniform sampler2D uTex" + Num(i) + ";\n";
  s += "uniform vec4 uTFactor;\nuniform vec3 uFogColor;\nuniform float uAlphaRef;\n";
  s += std::string(d.colorQ) + d.fin + " vec4 vDif;\n";
  s += std::string(d.colorQ) + d.fin + " vec4 vSpc;\n";
  for (int i = 0; i < k.texCount; ++i) s += std::string(d.fin) + " vec2 vTex" + Num(i) + ";\n";
  s += std::string(d.fin) + " float vFog;\n";
  // cur starts as the diffuse colour, so CURRENT at stage 0 reads diffuse.
  s += "void main() {\n  vec4 dif = vDif;\n  vec4 spc = vSpc;\n  vec4 cur = dif;\n";
  for (int i = 0; i < kMaxTextureStages; ++i) {
    const GLStageKey& st = k.stages[i];
    // Relies on CanonicalizeKey: a stage left with colorOp 0 would not end the loop here.
    if (st.colorOp == TOP_DISABLE) break;
    const std::string t = "t" + Num(i);
    // tN is declared only when read, matching the references OpExpr makes.
    if (StageReadsTexture(st)) {
      if (st.hasTexture) {
        std::string uv = st.texCoord == kNoTexCoord ? std::string("vec2(0.0)") : "vTex" + Num(st.texCoord);
        s += "  vec4 " + t + " = texture2D(uTex" + Num(i) + ", " + uv + ");\n";
      } else {
        s += "  vec4 " + t + " = vec4(1.0);\n";  // no texture: opaque white
      }
    }
    s += "  {\n    vec3 c = " + OpExpr(st.colorOp, st.colorArg0, st.colorArg1, st.colorArg2, i, "rgb") + ";\n";
    s += "    float a = " + OpExpr(st.alphaOp, st.alphaArg0, st.alphaArg1, st.alphaArg2, i, "a") + ";\n";
    // Each stage's result is clamped to 0..1 before the next stage reads cur.
    s += "    cur = clamp(vec4(c, a), 0.0, 1.0);\n  }\n";
  }
  s += "  vec4 col = cur;\n";
  if (k.specularAdd) s += "  col.rgb = min(col.rgb + spc.rgb, vec3(1.0));\n";
  // A vFog of 1 keeps the colour and 0 gives the full fog colour.
  if (k.fog != kFogOff) s += "  col.rgb = mix(uFogColor, col.rgb, clamp(vFog, 0.0, 1.0));\n";
  if (k.alphaFunc) {
    // Alpha is rounded to 0..255 before the compare; for example, 0.5 becomes floor(128.0) = 128.
    // A fragment that fails the compare is discarded.
    s += "  float a8 = floor(col.a * 255.0 + 0.5);\n";
    s += std::string("  if (!(") + CmpExpr(k.alphaFunc) + ")) discard;\n";
  }
  s += "  gl_FragColor = col;\n}\n";
  return s;
}

}  // namespace platform::gfx
