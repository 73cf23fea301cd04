#include "platform/gfx/glshader.h"

namespace platform::gfx {
namespace {

constexpr uint8_t kNoTexCoord = 0xFF;

bool IsTernary(uint8_t op) { return op == TOP_MULTIPLYADD || op == TOP_LERP; }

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

void CanonOp(uint8_t* op, uint8_t* a0, uint8_t* a1, uint8_t* a2, bool alpha) {
  // Operations we do not emulate (bump mapping, premodulate) pass arg1.
  if (!Supported(*op, alpha)) *op = TOP_SELECTARG1;
  if (*op == TOP_SELECTARG1) *a2 = 0;
  if (*op == TOP_SELECTARG2) *a1 = 0;
  if (!IsTernary(*op)) *a0 = 0;
  // Bits above the selector and the two modifiers mean nothing here.
  *a0 &= TA_SELECTMASK | TA_COMPLEMENT | TA_ALPHAREPLICATE;
  *a1 &= TA_SELECTMASK | TA_COMPLEMENT | TA_ALPHAREPLICATE;
  *a2 &= TA_SELECTMASK | TA_COMPLEMENT | TA_ALPHAREPLICATE;
}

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
  const std::string s = std::string(".") + sw;
  const std::string A0 = ArgExpr(a0, stage), A1 = ArgExpr(a1, stage), A2 = ArgExpr(a2, stage);
  const std::string x0 = A0 + s, x1 = A1 + s, x2 = A2 + s;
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
      std::string d = "clamp(4.0 * dot(" + A1 + ".rgb - 0.5, " + A2 + ".rgb - 0.5), 0.0, 1.0)";
      return sw[0] == 'a' ? d : "vec3(" + d + ")";
    }
    case TOP_MULTIPLYADD: return x0 + " + " + x1 + " * " + x2;
    case TOP_LERP: return "mix(" + x2 + ", " + x1 + ", " + x0 + ")";
    default: return x1;
  }
}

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

struct Dialect {
  const char* version;
  const char* attr;   // vertex inputs
  const char* vout;   // vertex outputs
  const char* fin;    // fragment inputs
  const char* colorQ;  // qualifier on the two colours
};

Dialect DialectOf(const GLProgramKey& k) {
  // Flat shading needs the "flat" qualifier of GLSL 1.30; everything else
  // stays at GLSL 1.20 so a 2.1 context is enough.
  if (k.flat) return {"#version 130\n", "in", "out", "in", "flat "};
  return {"#version 120\n", "attribute", "varying", "varying", ""};
}

}  // namespace

void CanonicalizeKey(GLProgramKey* key) {
  bool disabled = false;
  for (int i = 0; i < kMaxTextureStages; ++i) {
    GLStageKey& s = key->stages[i];
    if (disabled || s.colorOp == TOP_DISABLE || s.colorOp == 0) {
      s = GLStageKey{};
      s.colorOp = TOP_DISABLE;
      disabled = true;
      continue;
    }
    if (s.alphaOp == TOP_DISABLE || s.alphaOp == 0) {
      // Alpha cannot be switched off alone: the stage passes it on.
      s.alphaOp = TOP_SELECTARG1;
      s.alphaArg1 = TA_CURRENT;
    }
    CanonOp(&s.colorOp, &s.colorArg0, &s.colorArg1, &s.colorArg2, false);
    CanonOp(&s.alphaOp, &s.alphaArg0, &s.alphaArg1, &s.alphaArg2, true);
    if (!StageReadsTexture(s)) {
      s.hasTexture = 0;
      s.texCoord = 0;
    } else if (!s.hasTexture || s.texCoord >= key->texCount) {
      s.texCoord = s.hasTexture ? kNoTexCoord : 0;
    }
  }
  if (!key->specular) {
    key->specularAdd = 0;
    if (key->fog == kFogSpecularAlpha) key->fog = kFogOff;
  }
  if (key->alphaFunc == CMP_ALWAYS) key->alphaFunc = 0;
}

std::string GenerateVertexSource(const GLProgramKey& k) {
  const Dialect d = DialectOf(k);
  std::string s = d.version;
  s += std::string(d.attr) + " vec4 aPos;\n";
  if (k.diffuse) s += std::string(d.attr) + " vec4 aDiffuse;\n";
  if (k.specular) s += std::string(d.attr) + " vec4 aSpecular;\n";
  for (int i = 0; i < k.texCount; ++i) s += std::string(d.attr) + " vec2 aTex" + Num(i) + ";\n";
  s += "uniform vec4 uViewport;\nuniform vec2 uDepth;\nuniform mat4 uWVP;\nuniform mat4 uWV;\nuniform vec2 uFogParams;\n";
  s += std::string(d.colorQ) + d.vout + " vec4 vDif;\n";
  s += std::string(d.colorQ) + d.vout + " vec4 vSpc;\n";
  for (int i = 0; i < k.texCount; ++i) s += std::string(d.vout) + " vec2 vTex" + Num(i) + ";\n";
  s += std::string(d.vout) + " float vFog;\n";
  s += "void main() {\n";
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
    s += "  vec4 c = uWVP * vec4(aPos.xyz, 1.0);\n"
         "  c.x = c.x + c.w * uViewport.z;\n"
         "  c.y = -c.y + c.w * uViewport.w;\n"
         "  c.z = c.z * 2.0 - c.w;\n"
         "  gl_Position = c;\n";
  }
  // Colours are stored B, G, R, A in memory.
  s += k.diffuse ? "  vDif = aDiffuse.zyxw;\n" : "  vDif = vec4(1.0);\n";
  s += k.specular ? "  vSpc = aSpecular.zyxw;\n" : "  vSpc = vec4(0.0);\n";
  for (int i = 0; i < k.texCount; ++i) s += "  vTex" + Num(i) + " = aTex" + Num(i) + ";\n";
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

std::string GenerateFragmentSource(const GLProgramKey& k) {
  const Dialect d = DialectOf(k);
  std::string s = d.version;
  for (int i = 0; i < kMaxTextureStages; ++i)
    if (k.stages[i].hasTexture) s += "uniform sampler2D uTex" + Num(i) + ";\n";
  s += "uniform vec4 uTFactor;\nuniform vec3 uFogColor;\nuniform float uAlphaRef;\n";
  s += std::string(d.colorQ) + d.fin + " vec4 vDif;\n";
  s += std::string(d.colorQ) + d.fin + " vec4 vSpc;\n";
  for (int i = 0; i < k.texCount; ++i) s += std::string(d.fin) + " vec2 vTex" + Num(i) + ";\n";
  s += std::string(d.fin) + " float vFog;\n";
  s += "void main() {\n  vec4 dif = vDif;\n  vec4 spc = vSpc;\n  vec4 cur = dif;\n";
  for (int i = 0; i < kMaxTextureStages; ++i) {
    const GLStageKey& st = k.stages[i];
    if (st.colorOp == TOP_DISABLE) break;
    const std::string t = "t" + Num(i);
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
    s += "    cur = clamp(vec4(c, a), 0.0, 1.0);\n  }\n";
  }
  s += "  vec4 col = cur;\n";
  if (k.specularAdd) s += "  col.rgb = min(col.rgb + spc.rgb, vec3(1.0));\n";
  if (k.fog != kFogOff) s += "  col.rgb = mix(uFogColor, col.rgb, clamp(vFog, 0.0, 1.0));\n";
  if (k.alphaFunc) {
    s += "  float a8 = floor(col.a * 255.0 + 0.5);\n";
    s += std::string("  if (!(") + CmpExpr(k.alphaFunc) + ")) discard;\n";
  }
  s += "  gl_FragColor = col;\n}\n";
  return s;
}

}  // namespace platform::gfx
