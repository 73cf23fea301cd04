#include "tools/datagen/painter.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <cstdint>
#include <map>
#include <string_view>

namespace datagen {

namespace {

constexpr double kPi = 3.14159265358979323846;

FT_Library g_ft = nullptr;
FT_Face g_face = nullptr;
cairo_font_face_t* g_font = nullptr;

struct Rgba {
  double r = 1, g = 1, b = 1, a = 1;
};

// A fixed generator so every run draws the same speckles.
struct Lcg {
  uint32_t s;
  explicit Lcg(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
  uint32_t Next() {
    s = s * 1103515245u + 12345u;
    return (s >> 8) & 0xffffffu;
  }
  double Unit() { return Next() / 16777216.0; }
};

uint32_t HashText(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

class OpError {
 public:
  std::string text;
};

struct Args {
  const DrawOp* op;
  size_t Count() const { return op->words.size() - 1; }
  const std::string& Word(size_t i) const {
    if (i + 1 >= op->words.size()) throw OpError{"missing argument " + std::to_string(i + 1)};
    return op->words[i + 1];
  }
  double Num(size_t i) const {
    const std::string& w = Word(i);
    char* end = nullptr;
    const double v = std::strtod(w.c_str(), &end);
    if (end == w.c_str() || *end != '\0') throw OpError{"not a number: " + w};
    return v;
  }
  double NumOr(size_t i, double dflt) const { return i + 1 < op->words.size() ? Num(i) : dflt; }
  Rgba Colour(size_t i) const { return ParseColour(Word(i)); }
  static Rgba ParseColour(const std::string& w) {
    if (w.size() != 7 && w.size() != 9) throw OpError{"not a colour: " + w};
    if (w[0] != '#') throw OpError{"not a colour: " + w};
    const unsigned long v = std::strtoul(w.c_str() + 1, nullptr, 16);
    Rgba c;
    if (w.size() == 7) {
      c.r = ((v >> 16) & 255) / 255.0;
      c.g = ((v >> 8) & 255) / 255.0;
      c.b = (v & 255) / 255.0;
    } else {
      c.r = ((v >> 24) & 255) / 255.0;
      c.g = ((v >> 16) & 255) / 255.0;
      c.b = ((v >> 8) & 255) / 255.0;
      c.a = (v & 255) / 255.0;
    }
    return c;
  }
};

void Set(cairo_t* cr, const Rgba& c, double alphaScale = 1.0) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alphaScale);
}

Rgba Mix(const Rgba& a, const Rgba& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba Dark(const Rgba& c, double f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

void Glow(cairo_t* cr, double cx, double cy, double r, const Rgba& c) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(p, 0.0, 1, 1, 1, c.a);
  cairo_pattern_add_color_stop_rgba(p, 0.25, c.r, c.g, c.b, c.a * 0.9);
  cairo_pattern_add_color_stop_rgba(p, 1.0, c.r, c.g, c.b, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// A glow for pictures that are drawn additively (effects, blasts, beams,
// flashes): a small hot core, then a fast falloff of the alpha (about
// quadratic) to nothing at the rim. Copies stacked by additive blending and by
// the screen blur's feedback then add up toward the colour over a small area
// instead of turning a wide disc white (see ART.md).
void SoftGlow(cairo_t* cr, double cx, double cy, double r, const Rgba& c, double white = 0.5) {
  static constexpr double kStops[][2] = {{0.08, 0.8}, {0.25, 0.45}, {0.45, 0.2}, {0.7, 0.06}, {1.0, 0.0}};
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  const Rgba core = Mix(c, {1, 1, 1, c.a}, white);
  cairo_pattern_add_color_stop_rgba(p, 0.0, core.r, core.g, core.b, c.a);
  for (const auto& s : kStops) cairo_pattern_add_color_stop_rgba(p, s[0], c.r, c.g, c.b, c.a * s[1]);
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Sets a source that fades from `inner` at the centre to nothing at radius r,
// for filling rays and crescents of additive pictures.
void FadeOut(cairo_t* cr, double cx, double cy, double r, const Rgba& inner, const Rgba& c) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::max(r, 1.0));
  cairo_pattern_add_color_stop_rgba(p, 0.0, inner.r, inner.g, inner.b, inner.a);
  cairo_pattern_add_color_stop_rgba(p, 0.45, c.r, c.g, c.b, c.a * 0.45);
  cairo_pattern_add_color_stop_rgba(p, 1.0, c.r, c.g, c.b, 0);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double rad) {
  rad = std::min({rad, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - rad, y + rad, rad, -kPi / 2, 0);
  cairo_arc(cr, x + w - rad, y + h - rad, rad, 0, kPi / 2);
  cairo_arc(cr, x + rad, y + h - rad, rad, kPi / 2, kPi);
  cairo_arc(cr, x + rad, y + rad, rad, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// A backing plate for letters: a rounded panel in `back` with a lighter rim.
void Plate(cairo_t* cr, double x, double y, double w, double h, const Rgba& back) {
  RoundedRect(cr, x + 1, y + 1, w - 2, h - 2, std::min(h, w) * 0.3);
  Set(cr, back);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1);
  Set(cr, Mix(back, {1, 1, 1, back.a}, 0.4));
  cairo_stroke(cr);
}

// How the letters of a text, plaintext or cells step are set: their edge and
// what lies behind them.
enum class Edge {
  kNone,     // plain letters (on a backing painted in the same sheet)
  kOutline,  // a soft shadow and a solid edge, opposite in colour to the letters
  kInk,      // a thin dark edge only: letters the game tints (black in the
             // ranking) stay open where the tint makes edge and letter one colour
};
struct TextLook {
  Edge edge = Edge::kOutline;
  Rgba back{0, 0, 0, 0};  // back=C: a rounded plate over the whole box
  Rgba pill{0, 0, 0, 0};  // pill=C: a rounded plate around the words only
  bool bold = false;      // plain letters thickened by a stroke of their own colour
};

// The trailing words of a text step: back=C, pill=C, ink (thin edge) and
// bold, in any order; *count drops by the words taken.
TextLook ParseLook(const Args& a, size_t* count, Edge edge) {
  TextLook look;
  bool ink = false;
  while (*count > 0) {
    const std::string& w = a.Word(*count - 1);
    if (w.rfind("back=", 0) == 0) {
      look.back = Args::ParseColour(w.substr(5));
    } else if (w.rfind("pill=", 0) == 0) {
      look.pill = Args::ParseColour(w.substr(5));
    } else if (w == "ink") {
      ink = true;
    } else if (w == "bold") {
      look.bold = true;
    } else {
      break;
    }
    --*count;
  }
  // Letters on a pill are bold and need no edge.
  if (look.pill.a > 0) look.bold = true;
  look.edge = ink ? Edge::kInk : look.bold ? Edge::kNone : edge;
  return look;
}

// Text centred in a box, scaled down to fit, kept inside the box, its edge as
// `look` says (ART.md: letters over the game, letters the game tints black,
// menu items under a cursor); a backing or pill (alpha above 0) paints a
// rounded plate behind the letters first.
void TextBox(cairo_t* cr, double x, double y, double w, double h, const Rgba& c,
             const std::string& text, const TextLook& look = {}) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  if (look.back.a > 0) Plate(cr, x, y, w, h, look.back);
  if (text.empty()) {
    cairo_restore(cr);
    return;
  }
  cairo_set_font_face(cr, g_font);
  double size = h * 0.8;
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  const double pad = look.pill.a > 0 ? h * 0.8 : 0.0;
  const double room = std::max(1.0, w * (look.edge == Edge::kNone ? 0.94 : 0.9) - pad);
  if (ext.x_advance > room && ext.x_advance > 0) {
    size *= room / ext.x_advance;
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, text.c_str(), &ext);
  }
  if (look.pill.a > 0) {
    const double pw = std::min(w, ext.x_advance + pad);
    Plate(cr, x + (w - pw) / 2, y, pw, h, look.pill);
  }
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  const double tx = x + (w - ext.x_advance) / 2;
  const double ty = y + h / 2 + (fe.ascent - fe.descent) / 2;
  cairo_move_to(cr, tx, ty);
  cairo_text_path(cr, text.c_str());
  const double lum = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
  const Rgba edge = lum > 0.4 ? Rgba{0.02, 0.02, 0.05, c.a} : Rgba{0.95, 0.95, 1.0, c.a};
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (look.edge == Edge::kOutline) {
    const double lw = std::max(1.5, size / 7);
    cairo_set_line_width(cr, lw * 2.2);
    Set(cr, edge, 0.3);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, lw);
    Set(cr, edge);
    cairo_stroke_preserve(cr);
  } else if (look.edge == Edge::kInk) {
    // Half of the stroke lies under the letter: about a twenty-fourth of the
    // letter's size shows outside it, and the counters keep most of their room.
    cairo_set_line_width(cr, std::max(1.0, size / 12));
    Set(cr, edge);
    cairo_stroke_preserve(cr);
  } else if (look.bold) {
    // Thin strokes at small sizes are mostly soft edge: a stroke in the
    // letters' own colour gives them a solid core.
    cairo_set_line_width(cr, std::max(1.0, size / 9));
    Set(cr, c);
    cairo_stroke_preserve(cr);
  }
  Set(cr, c);
  cairo_fill(cr);
  cairo_restore(cr);
}

// ---- fighter figures ----

// Every fighter carries a rim (ART.md): a dark edge and, outside it, a light
// halo, in units of the figure's 100 x 100 box (about 2.3 and 5.4 pixels on
// a 128 x 128 pose).
constexpr double kRimDark = 1.8;
constexpr double kRimHalo = 4.2;

struct Pose {
  double lean = 0;         // torso tilt, degrees, positive leans forward (right)
  double armF = 200;       // front arm from straight up, clockwise, degrees
  double armB = 160;       // back arm
  double legF = 170;       // front leg
  double legB = 190;       // back leg
  double spin = 0;         // whole-figure rotation
  double bob = 0;          // vertical offset, fraction of height
  int prop = 0;            // 0 none, 1 rifle, 2 sword, 3 shield, 4 streaks, 5 aura, 6 stars,
                           // 7 hammer, 8 tambourine in hand, 9 aura with an orb overhead
  double propAngle = 0;    // sword arc / flash
  bool flash = false;
};

Pose PoseFor(const std::string& name, int frame, int count) {
  Pose p;
  const double t = count > 1 ? static_cast<double>(frame) / (count - 1) : 0.0;
  const double wave = std::sin(frame * 2.1);
  if (name == "std") {
    p.armF = 195 + 8 * wave;
    p.armB = 165 - 8 * wave;
    p.bob = 0.02 * wave;
  } else if (name == "fwd") {
    p.lean = 25;
    p.armF = 215;
    p.armB = 140;
    p.legF = 200;
    p.legB = 230;
    p.bob = 0.015 * wave;
  } else if (name == "bck") {
    p.lean = -20;
    p.armF = 150;
    p.armB = 200;
    p.legF = 140;
    p.legB = 160;
    p.bob = 0.015 * wave;
  } else if (name == "los" || name == "knk") {
    p.spin = -30 - 35 * frame;
    p.armF = 100 + 20 * wave;
    p.armB = 280 - 20 * wave;
    p.legF = 140;
    p.legB = 220;
    p.prop = 6;
  } else if (name == "sld") {
    p.lean = -5;
    p.armF = 120;
    p.armB = 110;
    p.prop = 3;
    p.propAngle = 0.5 + 0.5 * t;
  } else if (name == "dsh" || name == "dshB") {
    const bool back = name == "dshB" || frame >= 6;  // dshB: the dash away from the opponent
    p.lean = back ? -35 : 55;
    p.armF = back ? 120 : 240;
    p.armB = back ? 100 : 250;
    p.legF = back ? 140 : 230;
    p.legB = back ? 150 : 250;
    p.prop = 4;
    p.propAngle = frame;
  } else if (name == "rfl" || name == "gun" || name == "sht") {
    p.armF = 90 - 6 * t;
    p.armB = 120;
    p.prop = 1;
    p.flash = frame >= 2 && frame <= 3;
    p.lean = -5 * t;
  } else if (name == "swdA" || name == "swdB" || name == "swdC" || name == "swd" || name == "atk" ||
             name == "pch" || name == "knf") {
    const double from = name == "swdA" ? -20 : name == "swdB" ? 70 : name == "swdC" ? 190 : 0;
    const double to = name == "swdA" ? 200 : name == "swdB" ? 100 : name == "swdC" ? 10 : 180;
    p.armF = from + (to - from) * t;
    p.armB = 200;
    p.lean = name == "swdB" ? 20 : 10 * std::sin(t * kPi);
    p.prop = 2;
    p.propAngle = p.armF;
  } else if (name == "thrw") {  // an overarm throw with a tambourine in the hand
    p.armF = 320 - 230 * t;
    p.armB = 200 + 20 * t;
    p.lean = -12 + 30 * t;
    p.legF = 185 - 25 * t;
    p.prop = 8;
  } else if (name == "hammer") {  // an overhead smash
    p.armF = 340 - 210 * t;
    p.armB = 190;
    p.lean = -10 + 35 * t;
    p.prop = 7;
    p.propAngle = p.armF;
  } else if (name == "swing") {  // a level sweep
    p.armF = 40 + 180 * t;
    p.armB = 230 - 40 * t;
    p.lean = 15 * std::sin(t * kPi);
    p.legF = 200;
    p.prop = 7;
    p.propAngle = p.armF;
  } else if (name == "ball") {  // both hands up under a growing orb
    p.armF = 15 + 8 * wave;
    p.armB = 345 - 8 * wave;
    p.legF = 165;
    p.legB = 195;
    p.prop = 9;
    p.propAngle = t;
  } else if (name == "hyp" || name == "spc" || name == "win") {
    p.armF = 20 + 20 * wave;
    p.armB = 340 - 20 * wave;
    p.legF = 165;
    p.legB = 195;
    p.prop = 5;
    p.propAngle = t;
  } else {
    const uint32_t h = HashText(name);
    p.lean = static_cast<int>(h % 41) - 20;
    p.armF = 40 + (h >> 6) % 200 + 15 * wave;
    p.armB = 120 + (h >> 14) % 120;
    p.legF = 150 + (h >> 20) % 60;
    p.legB = 180 + (h >> 24) % 50;
    p.prop = static_cast<int>((h >> 28) % 3);
    p.propAngle = p.armF;
  }
  return p;
}

void Limb(cairo_t* cr, double x, double y, double angleDeg, double len, double width, const Rgba& c,
          double* ex = nullptr, double* ey = nullptr) {
  const double a = angleDeg * kPi / 180.0;
  const double x2 = x + std::sin(a) * len;
  const double y2 = y - std::cos(a) * len;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, width + 2.5 * width / 8);
  cairo_set_source_rgba(cr, 0.05, 0.05, 0.08, c.a);
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x2, y2);
  cairo_stroke(cr);
  cairo_set_line_width(cr, width);
  Set(cr, c);
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x2, y2);
  cairo_stroke(cr);
  if (ex) *ex = x2;
  if (ey) *ey = y2;
}

// A character's own silhouette: features joined by '+' in a body=SPEC word of
// the figure step (see the manifest's header). Every character picks its own
// set so that fighters tell apart at a glance, whatever the colour slot.
struct Body {
  double scale = 1.0;        // big 1.15, small 0.85
  double torsoW = 9;         // broad 13, slim 7
  bool mech = false;         // boxy torso and head
  bool skirt = false, robe = false;
  bool cape = false, wings = false, jets = false, tail = false;
  bool hat = false, horns = false, helm = false, crown = false, ears = false, hood = false;
  bool hairLong = false, twinTail = false, spiky = false;
};

bool ParseBody(const std::string& spec, Body* b, std::string* bad) {
  size_t i = 0;
  while (i <= spec.size()) {
    const size_t j = std::min(spec.find('+', i), spec.size());
    const std::string f = spec.substr(i, j - i);
    if (f == "big") b->scale = 1.15;
    else if (f == "small") b->scale = 0.85;
    else if (f == "broad") b->torsoW = 13;
    else if (f == "slim") b->torsoW = 7;
    else if (f == "mech") b->mech = true;
    else if (f == "skirt") b->skirt = true;
    else if (f == "robe") b->robe = true;
    else if (f == "cape") b->cape = true;
    else if (f == "wings") b->wings = true;
    else if (f == "jets") b->jets = true;
    else if (f == "tail") b->tail = true;
    else if (f == "hat") b->hat = true;
    else if (f == "horns") b->horns = true;
    else if (f == "helm") b->helm = true;
    else if (f == "crown") b->crown = true;
    else if (f == "ears") b->ears = true;
    else if (f == "hood") b->hood = true;
    else if (f == "hairlong") b->hairLong = true;
    else if (f == "twintail") b->twinTail = true;
    else if (f == "spiky") b->spiky = true;
    else if (!f.empty() && f != "plain") {
      *bad = f;
      return false;
    }
    i = j + 1;
  }
  return true;
}

void Outline(cairo_t* cr, const Rgba& fill, double alpha) {
  cairo_set_source_rgba(cr, 0.05, 0.05, 0.08, alpha);
  cairo_set_line_width(cr, 2);
  cairo_stroke_preserve(cr);
  Set(cr, fill);
  cairo_fill(cr);
}

// What hangs behind the body (drawn first): cape, wings, thrusters, tail.
void BodyBack(cairo_t* cr, const Body& b, const Rgba& c1, const Rgba& c2, int frame) {
  const double flap = std::sin(frame * 1.7) * 6;
  if (b.cape) {
    cairo_move_to(cr, -6, -20);
    cairo_curve_to(cr, -22, -4, -26 - flap, 20, -30 - flap, 40);
    cairo_line_to(cr, -4, 34);
    cairo_line_to(cr, 6, -20);
    cairo_close_path(cr);
    Outline(cr, Dark(c2, 0.8), c2.a);
  }
  if (b.wings) {
    for (int side = 0; side < 2; ++side) {
      const double dy = side == 0 ? 0 : 6;
      cairo_move_to(cr, -2, -16 + dy);
      cairo_curve_to(cr, -20, -44 + dy - flap, -40, -40 + dy - flap, -44, -30 + dy - flap);
      cairo_curve_to(cr, -34, -24 + dy, -30, -14 + dy, -24, -6 + dy);
      cairo_curve_to(cr, -16, -8 + dy, -8, -8 + dy, -2, -8 + dy);
      cairo_close_path(cr);
      Outline(cr, side == 0 ? Mix(c2, {1, 1, 1, 1}, 0.5) : Dark(c2, 0.7), c2.a);
    }
  }
  if (b.jets) {
    for (int k = 0; k < 2; ++k) {
      const double y = -20 + k * 12;
      cairo_rectangle(cr, -16, y, 8, 9);
      Outline(cr, Dark(c2, 0.8), c2.a);
      Glow(cr, -20, y + 4.5, 7 + (frame + k) % 3, {1.0, 0.7, 0.3, 0.9});
    }
  }
  if (b.tail) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 6);
    cairo_set_source_rgba(cr, 0.05, 0.05, 0.08, c1.a);
    cairo_move_to(cr, -4, 10);
    cairo_curve_to(cr, -22, 16, -30, 0 + flap, -38, -8 + flap);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 4);
    Set(cr, c2);
    cairo_stroke(cr);
  }
  if (b.hairLong) {
    cairo_move_to(cr, -6, -34);
    cairo_curve_to(cr, -16, -20, -14 - flap / 2, -6, -18 - flap / 2, 4);
    cairo_line_to(cr, -4, -4);
    cairo_line_to(cr, 4, -32);
    cairo_close_path(cr);
    Outline(cr, Dark(c2, 0.9), c2.a);
  }
  if (b.twinTail) {
    for (int k = -1; k <= 1; k += 2) {
      cairo_save(cr);
      cairo_translate(cr, k * 8 - 2, -34);
      cairo_rotate(cr, k * 0.5 + flap * 0.02);
      cairo_scale(cr, 4, 13);
      cairo_arc(cr, 0, 0.8, 1, 0, 2 * kPi);
      cairo_restore(cr);
      Outline(cr, Dark(c2, 0.9), c2.a);
    }
  }
}

// The skirt or robe over the hips (drawn after the back legs).
void BodySkirt(cairo_t* cr, const Body& b, const Rgba& c1, const Rgba& c2, double hipY) {
  if (!b.skirt && !b.robe) return;
  const double len = b.robe ? 26 : 12, spread = b.robe ? 16 : 14;
  cairo_move_to(cr, -b.torsoW + 1, hipY - 6);
  cairo_line_to(cr, b.torsoW - 1, hipY - 6);
  cairo_line_to(cr, spread, hipY + len);
  cairo_line_to(cr, -spread, hipY + len);
  cairo_close_path(cr);
  Outline(cr, b.robe ? c1 : c2, c1.a);
}

// What sits on the head (centre 0, -29, radius 8).
void BodyHead(cairo_t* cr, const Body& b, const Rgba& c1, const Rgba& c2) {
  if (b.hood) {
    cairo_arc(cr, -1, -30, 11, kPi * 0.75, kPi * 2.15);
    cairo_line_to(cr, -8, -18);
    cairo_close_path(cr);
    Outline(cr, Dark(c2, 0.85), c2.a);
  }
  if (b.hat) {
    cairo_move_to(cr, -14, -33);
    cairo_line_to(cr, 14, -33);
    cairo_line_to(cr, 6, -36);
    cairo_line_to(cr, -6, -56);
    cairo_line_to(cr, -4, -36);
    cairo_close_path(cr);
    Outline(cr, c2, c2.a);
  }
  if (b.horns) {
    for (int k = -1; k <= 1; k += 2) {
      cairo_move_to(cr, k * 4, -35);
      cairo_curve_to(cr, k * 8, -42, k * 12, -44, k * 14, -48);
      cairo_line_to(cr, k * 7, -34);
      cairo_close_path(cr);
      Outline(cr, {0.95, 0.92, 0.8, c1.a}, c1.a);
    }
  }
  if (b.helm) {
    cairo_move_to(cr, -9, -30);
    cairo_curve_to(cr, -9, -42, 9, -42, 9, -30);
    cairo_close_path(cr);
    Outline(cr, Dark(c1, 0.8), c1.a);
    cairo_move_to(cr, -2, -38);
    cairo_line_to(cr, -14, -50);
    cairo_line_to(cr, 2, -40);
    cairo_close_path(cr);
    Outline(cr, c2, c2.a);
  }
  if (b.crown) {
    cairo_move_to(cr, -7, -35);
    for (int k = 0; k <= 4; ++k) cairo_line_to(cr, -7 + k * 3.5, k % 2 == 0 ? -44 : -38);
    cairo_line_to(cr, 7, -35);
    cairo_close_path(cr);
    Outline(cr, {1.0, 0.85, 0.2, c1.a}, c1.a);
  }
  if (b.ears) {
    for (int k = -1; k <= 1; k += 2) {
      cairo_move_to(cr, k * 2, -36);
      cairo_line_to(cr, k * 8, -46);
      cairo_line_to(cr, k * 8, -33);
      cairo_close_path(cr);
      Outline(cr, c2, c2.a);
    }
  }
  if (b.spiky) {
    cairo_move_to(cr, -8, -30);
    for (int k = 0; k < 5; ++k) cairo_line_to(cr, -9 + k * 4, k % 2 == 0 ? -44 : -36);
    cairo_line_to(cr, 8, -32);
    cairo_close_path(cr);
    Outline(cr, Dark(c2, 0.9), c2.a);
  }
}

void Shape(cairo_t* cr, const std::string& kind, double x, double y, double w, double h, const Rgba& c, int frame);

// The figure's own frame: the box centre, turned to face left, spun, and
// scaled so that the figure's 100 x 100 box fills the picture.
void FigureFrame(cairo_t* cr, double W, double H, const Pose& p, double s) {
  cairo_translate(cr, W / 2, H / 2 + p.bob * 100 * s);
  // The game's sprite art faces left: the standing draw turns a pose half a
  // turn when the opponent is on the right, the aimed draws when facing right.
  cairo_scale(cr, -1.0, 1.0);
  cairo_rotate(cr, p.spin * kPi / 180.0);
  cairo_scale(cr, s, s);
}

// What glows behind the fighter: speed streaks and the aura of a hyper.
void FigureBehind(cairo_t* cr, const Pose& p, const Rgba& c2) {
  if (p.prop == 4) {  // speed streaks behind
    const double dir = p.lean >= 0 ? -1 : 1;
    for (int k = 0; k < 5; ++k) {
      const double y = -30 + k * 14 + ((static_cast<int>(p.propAngle) + k) % 3) * 2;
      cairo_set_line_width(cr, 2.5);
      Set(cr, c2, 0.7);
      cairo_move_to(cr, dir * 18, y);
      cairo_line_to(cr, dir * (38 + 6 * ((k + static_cast<int>(p.propAngle)) % 3)), y);
      cairo_stroke(cr);
    }
  }
  if (p.prop == 5 || p.prop == 9) Glow(cr, 0, 0, 40 + 8 * p.propAngle, {c2.r, c2.g, c2.b, 0.55});
  if (p.prop == 9) {  // the orb above the raised hands
    Glow(cr, 2, -56, 9 + 7 * p.propAngle, {1.0, 0.95, 0.7, 0.95});
    Glow(cr, 2, -56, 4 + 3 * p.propAngle, {1, 1, 1, 1});
  }
}

// The fighter itself, in its frame: body, limbs and what it holds. Returns
// the front hand's place in *hx, *hy.
void FigureBody(cairo_t* cr, const Pose& p, const Rgba& c1, const Rgba& c2, const Body& b, int frame, double* hx,
                double* hy) {
  cairo_rotate(cr, p.lean * kPi / 180.0);
  const double hipY = 8, shoulderY = -18;
  BodyBack(cr, b, c1, c2, frame);
  // back limbs, darker
  const Rgba back = Dark(c1, 0.6);
  Limb(cr, -2, hipY, p.legB, 26, 7, Dark(c2, 0.6));
  Limb(cr, -2, shoulderY, p.armB, 20, 6, back);
  // torso
  if (b.mech) {
    cairo_rectangle(cr, -b.torsoW, shoulderY - 4, 2 * b.torsoW, hipY - shoulderY + 6);
  } else {
    cairo_save(cr);
    cairo_translate(cr, 0, (hipY + shoulderY) / 2);
    cairo_scale(cr, b.torsoW, 16);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
  }
  Outline(cr, c1, c1.a);
  // chest mark in the second colour
  cairo_rectangle(cr, -4, -12, 8, 5);
  Set(cr, c2);
  cairo_fill(cr);
  BodySkirt(cr, b, c1, c2, hipY);
  // head with a visor toward the front
  if (b.mech) {
    cairo_rectangle(cr, -8, -37, 16, 15);
  } else {
    cairo_arc(cr, 0, -29, 8, 0, 2 * kPi);
  }
  Outline(cr, Mix(c1, {1, 1, 1, 1}, 0.35), c1.a);
  cairo_rectangle(cr, 1, -32, 7, 4);
  Set(cr, c2);
  cairo_fill(cr);
  BodyHead(cr, b, c1, c2);
  // front limbs
  if (!b.robe) Limb(cr, 2, hipY, p.legF, 26, 7, c2);
  Limb(cr, 2, shoulderY, p.armF, 20, 6, c1, hx, hy);
  if (p.prop == 1) {  // rifle along the arm
    const double a = p.armF * kPi / 180.0;
    const double dx = std::sin(a), dy = -std::cos(a);
    cairo_set_line_width(cr, 4);
    cairo_set_source_rgba(cr, 0.25, 0.25, 0.3, 1);
    cairo_move_to(cr, *hx - dx * 6, *hy - dy * 6);
    cairo_line_to(cr, *hx + dx * 26, *hy + dy * 26);
    cairo_stroke(cr);
  } else if (p.prop == 2) {  // sword from the hand, with a swing arc
    const double a = p.propAngle * kPi / 180.0;
    const double dx = std::sin(a), dy = -std::cos(a);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 0.85, 0.9, 1.0, 1);
    cairo_move_to(cr, *hx, *hy);
    cairo_line_to(cr, *hx + dx * 34, *hy + dy * 34);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 5);
    Set(cr, c2, 0.45);
    cairo_arc(cr, 2, shoulderY, 48, a - kPi / 2 - 0.9, a - kPi / 2);
    cairo_stroke(cr);
  } else if (p.prop == 7) {  // hammer: a short shaft with a block head across it
    const double a = p.propAngle * kPi / 180.0;
    const double dx = std::sin(a), dy = -std::cos(a);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 0.45, 0.3, 0.2, 1);
    cairo_move_to(cr, *hx, *hy);
    cairo_line_to(cr, *hx + dx * 22, *hy + dy * 22);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, *hx + dx * 24, *hy + dy * 24);
    cairo_rotate(cr, a);
    cairo_rectangle(cr, -10, -6, 20, 12);
    cairo_restore(cr);
    Outline(cr, Mix(c2, {1, 0.9, 0.5, 1}, 0.5), 1);
  } else if (p.prop == 8) {  // tambourine held at the hand
    Shape(cr, "tambourine", *hx - 11, *hy - 11, 22, 22, Mix(c2, {1, 1, 1, 1}, 0.3), frame);
  } else if (p.prop == 3) {  // shield bubble in front
    cairo_arc(cr, 18, -8, 16 + 14 * p.propAngle, -1.3, 1.3);
    cairo_set_line_width(cr, 4);
    Set(cr, {0.6, 0.9, 1.0, 0.9});
    cairo_stroke(cr);
  }
}

// What glows in front of the fighter: the rifle's muzzle flash, the stars
// around a hit head.
void FigureFront(cairo_t* cr, const Pose& p, int frame, double hx, double hy) {
  cairo_rotate(cr, p.lean * kPi / 180.0);
  if (p.prop == 1 && p.flash) {
    const double a = p.armF * kPi / 180.0;
    Glow(cr, hx + std::sin(a) * 30, hy - std::cos(a) * 30, 10, {1, 0.9, 0.3, 1});
  } else if (p.prop == 6) {
    for (int k = 0; k < 3; ++k) {
      const double a = k * 2.1 + frame * 0.7;
      Glow(cr, std::cos(a) * 14, -40 + std::sin(a) * 4, 5, {1, 1, 0.4, 1});
    }
  }
}

// Squared distance of every pixel to the nearest pixel of the set (f = 0 on
// the set, kFar elsewhere), exact, in two separable passes (the lower
// envelope of parabolas along each row and column).
constexpr double kFar = 1e10;

void DistanceTransform(std::vector<double>& f, int w, int h) {
  const size_t n = static_cast<size_t>(std::max(w, h));
  std::vector<double> line(n), out(n), z(n + 1);
  std::vector<size_t> v(n);
  auto pass = [&](size_t count) {
    size_t k = 0;
    v[0] = 0;
    z[0] = -kFar;
    z[1] = kFar;
    const auto cross = [&](size_t q, size_t r) {
      const double dq = static_cast<double>(q), dr = static_cast<double>(r);
      return ((line[q] + dq * dq) - (line[r] + dr * dr)) / (2.0 * dq - 2.0 * dr);
    };
    for (size_t q = 1; q < count; ++q) {
      double sep = cross(q, v[k]);
      while (sep <= z[k]) {
        --k;
        sep = cross(q, v[k]);
      }
      ++k;
      v[k] = q;
      z[k] = sep;
      z[k + 1] = kFar;
    }
    k = 0;
    for (size_t q = 0; q < count; ++q) {
      while (z[k + 1] < static_cast<double>(q)) ++k;
      const double d = static_cast<double>(q) - static_cast<double>(v[k]);
      out[q] = d * d + line[v[k]];
    }
  };
  const size_t W = static_cast<size_t>(w), H = static_cast<size_t>(h);
  for (size_t x = 0; x < W; ++x) {
    for (size_t y = 0; y < H; ++y) line[y] = f[y * W + x];
    pass(H);
    for (size_t y = 0; y < H; ++y) f[y * W + x] = out[y];
  }
  for (size_t y = 0; y < H; ++y) {
    for (size_t x = 0; x < W; ++x) line[x] = f[y * W + x];
    pass(W);
    for (size_t x = 0; x < W; ++x) f[y * W + x] = out[x];
  }
}

// Lays the fighter's rim under its picture (ARGB32, premultiplied): a dark
// edge `dark` pixels wide around the silhouette and a light halo out to
// `halo` pixels, so the figure has an edge on light and on dark stages alike.
// The silhouette is where the figure is at least half as opaque as its
// colour; glows and faint swing arcs get no rim.
void AddRim(cairo_surface_t* surf, double dark, double halo, double alpha) {
  cairo_surface_flush(surf);
  const int w = cairo_image_surface_get_width(surf), h = cairo_image_surface_get_height(surf);
  const int stride = cairo_image_surface_get_stride(surf);
  uint8_t* data = cairo_image_surface_get_data(surf);
  const double threshold = 255.0 * 0.5 * alpha;
  std::vector<double> dist(static_cast<size_t>(w) * h);
  bool any = false;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t px;
      std::memcpy(&px, data + static_cast<size_t>(y) * stride + x * 4, 4);
      const bool inside = (px >> 24) >= threshold && (px >> 24) > 0;
      any = any || inside;
      dist[static_cast<size_t>(y) * w + x] = inside ? 0.0 : kFar;
    }
  }
  if (!any) return;
  DistanceTransform(dist, w, h);
  constexpr double kDark[3] = {0.05, 0.05, 0.08};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double d = std::sqrt(dist[static_cast<size_t>(y) * w + x]);
      const double haloA = 0.55 * alpha * std::clamp(halo + 0.5 - d, 0.0, 1.0);
      const double darkA = 0.9 * alpha * std::clamp(dark + 0.5 - d, 0.0, 1.0);
      if (haloA <= 0.0) continue;
      // dark over the light halo, premultiplied
      double rim[4] = {haloA, haloA, haloA, haloA};
      for (int c = 0; c < 3; ++c) rim[c] = kDark[c] * darkA + rim[c] * (1.0 - darkA);
      rim[3] = darkA + haloA * (1.0 - darkA);
      uint8_t* p = data + static_cast<size_t>(y) * stride + x * 4;
      uint32_t px;
      std::memcpy(&px, p, 4);
      const double fa = (px >> 24) / 255.0;
      const double fig[4] = {((px >> 16) & 255) / 255.0, ((px >> 8) & 255) / 255.0, (px & 255) / 255.0, fa};
      // the figure over its rim
      uint32_t out = 0;
      const int shift[4] = {16, 8, 0, 24};
      for (int c = 0; c < 4; ++c) {
        const double v = fig[c] + rim[c] * (1.0 - fa);
        out |= static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)) << shift[c];
      }
      std::memcpy(p, &out, 4);
    }
  }
  cairo_surface_mark_dirty(surf);
}

void Figure(cairo_t* cr, double W, double H, const std::string& pose, int frame, int count,
            const Rgba& c1, const Rgba& c2, const Body& b = Body{}) {
  const Pose p = PoseFor(pose, frame, count);
  const double s = std::min(W, H) / 100.0 * b.scale;  // the figure lives in a 100 x 100 box
  cairo_save(cr);
  FigureFrame(cr, W, H, p, s);
  FigureBehind(cr, p, c2);
  cairo_restore(cr);
  // The fighter on a picture of its own, to lay its rim under it.
  const int iw = std::max(1, static_cast<int>(std::ceil(W))), ih = std::max(1, static_cast<int>(std::ceil(H)));
  cairo_surface_t* body = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iw, ih);
  cairo_t* bc = cairo_create(body);
  FigureFrame(bc, W, H, p, s);
  double hx = 0, hy = 0;
  FigureBody(bc, p, c1, c2, b, frame, &hx, &hy);
  cairo_destroy(bc);
  AddRim(body, kRimDark * s, kRimHalo * s, c1.a);
  cairo_set_source_surface(cr, body, 0, 0);
  cairo_paint(cr);
  cairo_surface_destroy(body);
  cairo_save(cr);
  FigureFrame(cr, W, H, p, s);
  FigureFront(cr, p, frame, hx, hy);
  cairo_restore(cr);
}

// ---- shots and effects ----

void Star(cairo_t* cr, double cx, double cy, double rOut, double rIn, int points, double rot) {
  for (int k = 0; k < points * 2; ++k) {
    const double a = rot + k * kPi / points;
    const double r = (k % 2 == 0) ? rOut : rIn;
    if (k == 0) {
      cairo_move_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
    } else {
      cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
    }
  }
  cairo_close_path(cr);
}

void Shape(cairo_t* cr, const std::string& kind, double x, double y, double w, double h,
           const Rgba& c, int frame) {
  const double cx = x + w / 2, cy = y + h / 2, r = std::min(w, h) / 2;
  const double ph = frame * 0.6;
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Shots and effects are drawn additively: glows fall off fast, rays and
  // bands fade toward their edges, and white is kept to small cores.
  if (kind == "round" || kind == "sphere" || kind == "ball") {
    SoftGlow(cr, cx, cy, r * (0.9 + 0.1 * std::sin(ph)), c);
    cairo_arc(cr, cx, cy, r * 0.22, 0, 2 * kPi);
    FadeOut(cr, cx, cy, r * 0.3, {1, 1, 1, c.a}, Mix(c, {1, 1, 1, c.a}, 0.5));
    cairo_fill(cr);
  } else if (kind == "glow" || kind == "field" || kind == "aura") {
    SoftGlow(cr, cx, cy, r, {c.r, c.g, c.b, c.a * 0.8});
  } else if (kind == "lance" || kind == "laser" || kind == "beam") {
    cairo_pattern_t* p = cairo_pattern_create_linear(x, cy - h / 2, x, cy + h / 2);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.25, c.r, c.g, c.b, c.a * 0.3);
    cairo_pattern_add_color_stop_rgba(p, 0.42, c.r, c.g, c.b, c.a);
    const Rgba core = Mix(c, {1, 1, 1, c.a}, 0.7);  // white for light colours, lighter for dark ones
    cairo_pattern_add_color_stop_rgba(p, 0.5, core.r, core.g, core.b, c.a);
    cairo_pattern_add_color_stop_rgba(p, 0.58, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(p, 0.75, c.r, c.g, c.b, c.a * 0.3);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    if (kind == "lance") {
      cairo_move_to(cr, x, cy);
      cairo_curve_to(cr, x + w * 0.3, y, x + w * 0.7, y, x + w, cy);
      cairo_curve_to(cr, x + w * 0.7, y + h, x + w * 0.3, y + h, x, cy);
    } else {
      cairo_rectangle(cr, x, y, w, h);
    }
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  } else if (kind == "missile" || kind == "rocket" || kind == "bomb" || kind == "grenade") {
    const double L = w * 0.8, T = h * 0.22;
    cairo_move_to(cr, cx - L / 2, cy - T / 2);
    cairo_line_to(cr, cx + L / 2 - T, cy - T / 2);
    cairo_line_to(cr, cx + L / 2, cy);
    cairo_line_to(cr, cx + L / 2 - T, cy + T / 2);
    cairo_line_to(cr, cx - L / 2, cy + T / 2);
    cairo_close_path(cr);
    Set(cr, c);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, c.a);
    cairo_set_line_width(cr, std::max(1.0, r / 16));
    cairo_stroke(cr);
    cairo_move_to(cr, cx - L / 2, cy - T * 1.2);
    cairo_line_to(cr, cx - L / 2 + T, cy);
    cairo_line_to(cr, cx - L / 2, cy + T * 1.2);
    cairo_close_path(cr);
    Set(cr, Dark(c, 0.6));
    cairo_fill(cr);
    if (kind == "bomb" || kind == "grenade") Glow(cr, cx, cy, T * (1 + 0.3 * std::sin(ph)), {1, 0.3, 0.2, 1});
  } else if (kind == "flame" || kind == "fire" || kind == "exhaust") {
    cairo_move_to(cr, x + w, cy);
    cairo_curve_to(cr, x + w * 0.6, y + h * (0.1 + 0.05 * std::sin(ph)), x, y + h * 0.3, x, cy);
    cairo_curve_to(cr, x, y + h * 0.7, x + w * 0.6, y + h * (0.9 - 0.05 * std::sin(ph)), x + w, cy);
    cairo_pattern_t* p = cairo_pattern_create_linear(x, cy, x + w, cy);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.6, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, c.a);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  } else if (kind == "flameup") {  // a flame rising: the flame above turned tip-up
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, kPi / 2);
    Shape(cr, "flame", -h / 2, -w / 2, h, w, c, frame);
  } else if (kind == "zigzag" || kind == "electric") {  // jagged bolts out of the middle
    Lcg rng(static_cast<uint32_t>(frame) * 7u + 31u);
    for (int pass = 0; pass < 2; ++pass) {
      Lcg bolt = rng;
      cairo_set_line_width(cr, pass == 0 ? std::max(2.0, r / 12) : std::max(1.0, r / 30));
      if (pass == 0) {
        Set(cr, c);
      } else {
        cairo_set_source_rgba(cr, 1, 1, 1, c.a);
      }
      for (int k = 0; k < 5; ++k) {
        const double a = (k + bolt.Unit() * 0.6) * 2 * kPi / 5;
        cairo_move_to(cr, cx, cy);
        for (int s = 1; s <= 4; ++s) {
          const double d = r * 0.9 * s / 4;
          const double jag = (bolt.Unit() - 0.5) * r * 0.35;
          cairo_line_to(cr, cx + std::cos(a) * d - std::sin(a) * jag, cy + std::sin(a) * d + std::cos(a) * jag);
        }
      }
      cairo_stroke(cr);
    }
  } else if (kind == "star" || kind == "spark") {
    Star(cr, cx, cy, r, r * (kind == "spark" ? 0.18 : 0.45), kind == "spark" ? 4 : 5, ph - kPi / 2);
    FadeOut(cr, cx, cy, r, Mix(c, {1, 1, 1, c.a}, 0.3), c);
    cairo_fill(cr);
    SoftGlow(cr, cx, cy, r * 0.4, c);
  } else if (kind == "burst" || kind == "explosion" || kind == "exp" || kind == "impact") {
    SoftGlow(cr, cx, cy, r, {c.r, c.g, c.b, c.a * 0.7});
    const double tips = r * (0.75 + 0.1 * frame);
    Star(cr, cx, cy, tips, r * 0.3, 9, ph);
    FadeOut(cr, cx, cy, tips, Mix(c, {1, 1, 1, c.a * 0.85}, 0.3), c);
    cairo_fill(cr);
    SoftGlow(cr, cx, cy, r * 0.3, Mix(c, {1, 1, 1, c.a}, 0.4));
  } else if (kind == "ring" || kind == "shock" || kind == "wave") {
    cairo_arc(cr, cx, cy, r * (0.55 + 0.1 * frame) - r * 0.08, 0, 2 * kPi);
    cairo_set_line_width(cr, r * 0.14);
    Set(cr, c);
    cairo_stroke(cr);
  } else if (kind == "slash" || kind == "crescent" || kind == "moon") {
    const double a0 = -2.2 + frame * 0.4;
    cairo_arc(cr, cx, cy, r * 0.9, a0, a0 + 2.4);
    cairo_arc_negative(cr, cx + r * 0.15, cy + r * 0.1, r * 0.7, a0 + 2.3, a0 + 0.1);
    cairo_close_path(cr);
    // bright along the cutting edge, fading toward the inside
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r * 0.55, cx, cy, r * 0.9);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.6, c.r, c.g, c.b, c.a * 0.15);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, c.a);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  } else if (kind == "blade" || kind == "knife" || kind == "pile" || kind == "icicle") {
    cairo_move_to(cr, x + w * 0.05, cy - h * 0.08);
    cairo_line_to(cr, x + w * 0.95, cy);
    cairo_line_to(cr, x + w * 0.05, cy + h * 0.08);
    cairo_close_path(cr);
    Set(cr, Mix(c, {1, 1, 1, c.a}, 0.4));
    cairo_fill_preserve(cr);
    Set(cr, Dark(c, 0.5));
    cairo_set_line_width(cr, std::max(1.0, r / 30));
    cairo_stroke(cr);
  } else if (kind == "cross") {
    cairo_set_line_width(cr, r * 0.3);
    Set(cr, c);
    cairo_move_to(cr, cx - r * 0.8, cy);
    cairo_line_to(cr, cx + r * 0.8, cy);
    cairo_move_to(cr, cx, cy - r * 0.8);
    cairo_line_to(cr, cx, cy + r * 0.8);
    cairo_stroke(cr);
  } else if (kind == "smoke" || kind == "cloud") {
    Lcg rng(static_cast<uint32_t>(frame) + 7u);
    for (int k = 0; k < 7; ++k) {
      const double a = rng.Unit() * 2 * kPi, d = rng.Unit() * r * 0.45, rr = r * (0.3 + 0.25 * rng.Unit());
      Glow(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, rr, {c.r, c.g, c.b, c.a * 0.6});
    }
  } else if (kind == "chain") {
    cairo_set_line_width(cr, std::max(1.5, h * 0.12));
    Set(cr, c);
    const int links = 4;
    for (int k = 0; k < links; ++k) {
      cairo_save(cr);
      cairo_translate(cr, x + w * (k + 0.5) / links, cy);
      cairo_scale(cr, w / links * 0.6, (k % 2 ? 0.15 : 0.3) * h);
      cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
      cairo_restore(cr);
      cairo_stroke(cr);
    }
  } else if (kind == "petal" || kind == "leaf") {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, ph);
    cairo_move_to(cr, -r * 0.9, 0);
    cairo_curve_to(cr, -r * 0.3, -r * 0.6, r * 0.3, -r * 0.6, r * 0.9, 0);
    cairo_curve_to(cr, r * 0.3, r * 0.6, -r * 0.3, r * 0.6, -r * 0.9, 0);
    cairo_restore(cr);
    Set(cr, c);
    cairo_fill(cr);
  } else if (kind == "tambourine" || kind == "tambourine-lit") {
    // A frame ring with a pale skin and gold jingles round it; lit, skin and
    // jingles in the frame's own colour (drawn added, it stays that colour).
    const bool lit = kind == "tambourine-lit";
    cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * kPi);
    if (lit) {
      cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * 0.35);
    } else {
      cairo_set_source_rgba(cr, 1, 0.97, 0.88, c.a * 0.85);
    }
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * kPi);
    cairo_set_line_width(cr, r * 0.22);
    Set(cr, c);
    cairo_stroke(cr);
    for (int k = 0; k < 5; ++k) {
      const double a = ph + k * 2 * kPi / 5;
      cairo_arc(cr, cx + std::cos(a) * r * 0.72, cy + std::sin(a) * r * 0.72, r * 0.16, 0, 2 * kPi);
      if (lit) {
        Set(cr, c);
      } else {
        cairo_set_source_rgba(cr, 1, 0.85, 0.25, c.a);
      }
      cairo_fill(cr);
    }
  } else if (kind == "bell") {  // a hand bell: crown, flared body, clapper
    cairo_move_to(cr, cx - r * 0.25, cy - r * 0.7);
    cairo_curve_to(cr, cx - r * 0.55, cy - r * 0.6, cx - r * 0.5, cy + r * 0.2, cx - r * 0.85, cy + r * 0.55);
    cairo_line_to(cr, cx + r * 0.85, cy + r * 0.55);
    cairo_curve_to(cr, cx + r * 0.5, cy + r * 0.2, cx + r * 0.55, cy - r * 0.6, cx + r * 0.25, cy - r * 0.7);
    cairo_close_path(cr);
    Set(cr, c);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.15, 0.1, 0.05, c.a);
    cairo_set_line_width(cr, std::max(1.0, r / 20));
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy - r * 0.8, r * 0.13, 0, 2 * kPi);
    Set(cr, c);
    cairo_fill(cr);
    cairo_arc(cr, cx + r * 0.1 * std::sin(ph), cy + r * 0.68, r * 0.14, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, c.a);
    cairo_fill(cr);
  } else if (kind == "square" || kind == "panel" || kind == "cube") {
    cairo_rectangle(cr, cx - r * 0.7, cy - r * 0.7, r * 1.4, r * 1.4);
    Set(cr, c, 0.8);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, r / 10));
    Set(cr, Mix(c, {1, 1, 1, 1}, 0.5));
    cairo_stroke(cr);
  } else {  // diamond, turned by the kind's name so different kinds differ
    const double rot = (HashText(kind) % 90) * kPi / 180.0 + ph * 0.2;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rot);
    cairo_move_to(cr, 0, -r * 0.9);
    cairo_line_to(cr, r * 0.55, 0);
    cairo_line_to(cr, 0, r * 0.9);
    cairo_line_to(cr, -r * 0.55, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
    Set(cr, c);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, c.a * 0.8);
    cairo_set_line_width(cr, std::max(1.0, r / 14));
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// A shape's coverage in its one colour: the lighter cores, white details and
// dark outlines of the shape take that colour too. For pictures added over a
// fighter that pile up (a core mixed toward white sums to white).
void PureShape(cairo_t* cr, const std::string& kind, double x, double y, double w, double h, const Rgba& c,
               int frame) {
  cairo_push_group(cr);
  Shape(cr, kind, x, y, w, h, c, frame);
  cairo_pattern_t* coverage = cairo_pop_group(cr);
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_mask(cr, coverage);
  cairo_pattern_destroy(coverage);
}

// Fades what is already painted in the box (premultiplied pixels) to nothing
// at the box's edges: full inside `margin` pixels from every edge, a smooth
// ramp toward them.
void EdgeFade(cairo_t* cr, double x, double y, double w, double h, double margin) {
  cairo_surface_t* surf = cairo_get_target(cr);
  cairo_surface_flush(surf);
  const int W = cairo_image_surface_get_width(surf), H = cairo_image_surface_get_height(surf);
  const int stride = cairo_image_surface_get_stride(surf);
  uint8_t* data = cairo_image_surface_get_data(surf);
  const auto ramp = [margin](double d) {
    if (margin <= 0) return 1.0;
    const double t = std::clamp(d / margin, 0.0, 1.0);
    return t * t * (3 - 2 * t);
  };
  const int x0 = std::max(0, static_cast<int>(x)), y0 = std::max(0, static_cast<int>(y));
  const int x1 = std::min(W, static_cast<int>(x + w)), y1 = std::min(H, static_cast<int>(y + h));
  for (int py = y0; py < y1; ++py) {
    const double fy = ramp(std::min(py + 0.5 - y, y + h - py - 0.5));
    for (int px = x0; px < x1; ++px) {
      const double f = fy * ramp(std::min(px + 0.5 - x, x + w - px - 0.5));
      uint8_t* p = data + static_cast<size_t>(py) * stride + px * 4;
      for (int c = 0; c < 4; ++c) p[c] = static_cast<uint8_t>(std::lround(p[c] * f));
    }
  }
  cairo_surface_mark_dirty(surf);
}

// Scattered steps (noise, clouds, dots, bumps) wrap around their box: a
// blob that crosses an edge is painted again across the opposite edge, and
// everything stays inside the box. A picture that a stage repeats (a tiled
// ground, a sky wrapped round a sphere) then meets itself without a seam.
// `paint` draws one blob at the given place; `reach` is how far it spreads.
void Wrapped(cairo_t* cr, double x, double y, double w, double h, double px, double py, double reach,
             const std::function<void(double, double)>& paint) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      const double qx = px + i * w, qy = py + j * h;
      if (qx + reach < x || qx - reach > x + w || qy + reach < y || qy - reach > y + h) continue;
      paint(qx, qy);
    }
  }
  cairo_restore(cr);
}

void RunOp(cairo_t* cr, const ImageEntry& e, const Args& a) {
  const std::string& op = a.op->words[0];
  const double W = e.width, H = e.height;
  if (op == "fill") {
    Set(cr, a.Colour(0));
    cairo_paint(cr);
  } else if (op == "vgrad" || op == "hgrad") {
    const double x = a.Num(0), y = a.Num(1), w = a.Num(2), h = a.Num(3);
    const Rgba c1 = a.Colour(4), c2 = a.Colour(5);
    cairo_pattern_t* p = op == "vgrad" ? cairo_pattern_create_linear(x, y, x, y + h)
                                       : cairo_pattern_create_linear(x, y, x + w, y);
    cairo_pattern_add_color_stop_rgba(p, 0, c1.r, c1.g, c1.b, c1.a);
    cairo_pattern_add_color_stop_rgba(p, 1, c2.r, c2.g, c2.b, c2.a);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  } else if (op == "rgrad") {
    Glow(cr, a.Num(0), a.Num(1), a.Num(2), a.Colour(3));
  } else if (op == "glow") {
    SoftGlow(cr, a.Num(0), a.Num(1), a.Num(2), a.Colour(3));
  } else if (op == "pureglow") {
    SoftGlow(cr, a.Num(0), a.Num(1), a.Num(2), a.Colour(3), 0.0);
  } else if (op == "band") {
    // A horizontal band in one colour, no lighter core: its alpha rises from
    // the edges to a flat middle (a laser body that overlaps itself).
    const double x = a.Num(0), y = a.Num(1), w = a.Num(2), h = a.Num(3);
    const Rgba c = a.Colour(4);
    cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x, y + h);
    static constexpr double kStops[][2] = {{0, 0}, {0.25, 0.3}, {0.42, 1}, {0.58, 1}, {0.75, 0.3}, {1, 0}};
    for (const auto& st : kStops) cairo_pattern_add_color_stop_rgba(p, st[0], c.r, c.g, c.b, c.a * st[1]);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  } else if (op == "rect") {
    cairo_rectangle(cr, a.Num(0), a.Num(1), a.Num(2), a.Num(3));
    Set(cr, a.Colour(4));
    cairo_fill(cr);
  } else if (op == "plate") {
    Plate(cr, a.Num(0), a.Num(1), a.Num(2), a.Num(3), a.Colour(4));
  } else if (op == "box") {
    const double lw = a.NumOr(5, 2);
    cairo_rectangle(cr, a.Num(0) + lw / 2, a.Num(1) + lw / 2, a.Num(2) - lw, a.Num(3) - lw);
    Set(cr, a.Colour(4));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
  } else if (op == "circle") {
    cairo_arc(cr, a.Num(0), a.Num(1), a.Num(2), 0, 2 * kPi);
    Set(cr, a.Colour(3));
    cairo_fill(cr);
  } else if (op == "ring") {
    cairo_arc(cr, a.Num(0), a.Num(1), a.Num(2), 0, 2 * kPi);
    cairo_set_line_width(cr, a.Num(3));
    Set(cr, a.Colour(4));
    cairo_stroke(cr);
  } else if (op == "line") {
    cairo_move_to(cr, a.Num(0), a.Num(1));
    cairo_line_to(cr, a.Num(2), a.Num(3));
    cairo_set_line_width(cr, a.Num(4));
    Set(cr, a.Colour(5));
    cairo_stroke(cr);
  } else if (op == "text" || op == "plaintext") {
    size_t count = a.Count();
    const TextLook look = ParseLook(a, &count, op == "text" ? Edge::kOutline : Edge::kNone);
    if (count < 6) throw OpError{"missing argument 6"};
    TextBox(cr, a.Num(0), a.Num(1), a.Num(2), a.Num(3), a.Colour(4), a.Word(5), look);
  } else if (op == "digits") {
    // digits X Y CW CH COLS COLOUR [BACKING] [back=C|pill=C|bold|ink]: "0".."9"
    // in cells, row by row
    const double x = a.Num(0), y = a.Num(1), cw = a.Num(2), ch = a.Num(3);
    const int cols = static_cast<int>(a.Num(4));
    const Rgba c = a.Colour(5);
    size_t count = a.Count();
    const TextLook look = ParseLook(a, &count, Edge::kOutline);
    for (int d = 0; d < 10; ++d) {
      const double cx = x + cw * (d % cols), cy = y + ch * (d / cols);
      if (count > 6) {
        cairo_rectangle(cr, cx + 1, cy + 1, cw - 2, ch - 2);
        Set(cr, a.Colour(6));
        cairo_fill(cr);
      }
      TextBox(cr, cx, cy, cw, ch, c, std::string(1, static_cast<char>('0' + d)), look);
    }
  } else if (op == "cells") {
    // cells X Y CW CH COLS COLOUR "t0" "t1" ...: labels in successive cells
    const double x = a.Num(0), y = a.Num(1), cw = a.Num(2), ch = a.Num(3);
    const int cols = static_cast<int>(a.Num(4));
    const Rgba c = a.Colour(5);
    size_t count = a.Count();
    const TextLook look = ParseLook(a, &count, Edge::kOutline);
    for (size_t k = 6; k < count; ++k) {
      const int i = static_cast<int>(k - 6);
      TextBox(cr, x + cw * (i % cols), y + ch * (i / cols), cw, ch, c, a.Word(k), look);
    }
  } else if (op == "figure") {
    // figure POSE FRAME COUNT C1 C2 [X Y W H] [body=SPEC]: a fighter across
    // the whole picture, or across the box X Y W H (a cell of a sheet), in
    // the silhouette of SPEC
    Body body;
    size_t count = a.Count();
    const std::string& last = a.Word(count - 1);
    if (last.rfind("body=", 0) == 0) {
      std::string bad;
      if (!ParseBody(last.substr(5), &body, &bad)) throw OpError{"unknown body feature: " + bad};
      --count;
    }
    const bool boxed = count >= 9;
    cairo_save(cr);
    if (boxed) {
      cairo_rectangle(cr, a.Num(5), a.Num(6), a.Num(7), a.Num(8));
      cairo_clip(cr);
      cairo_translate(cr, a.Num(5), a.Num(6));
    }
    Figure(cr, boxed ? a.Num(7) : W, boxed ? a.Num(8) : H, a.Word(0), static_cast<int>(a.Num(1)),
           static_cast<int>(a.Num(2)), a.Colour(3), a.Colour(4), body);
    cairo_restore(cr);
  } else if (op == "shape") {
    // shape KIND X Y W H COLOUR [FRAME]; KIND-pure: the shape in its one colour
    const std::string kind = a.Word(0);
    constexpr std::string_view kPure = "-pure";
    const bool pure = kind.size() > kPure.size() && kind.ends_with(kPure);
    (pure ? PureShape : Shape)(cr, pure ? kind.substr(0, kind.size() - kPure.size()) : kind, a.Num(1), a.Num(2),
                               a.Num(3), a.Num(4), a.Colour(5), static_cast<int>(a.NumOr(6, 0)));
  } else if (op == "noise") {
    // noise X Y W H COLOUR SEED [DENSITY]: horizontal static streaks
    const double x = a.Num(0), y = a.Num(1), w = a.Num(2), h = a.Num(3);
    const Rgba c = a.Colour(4);
    Lcg rng(static_cast<uint32_t>(a.Num(5)));
    const int count = static_cast<int>(w * h / 60 * a.NumOr(6, 1.0));
    for (int k = 0; k < count; ++k) {
      const double px = x + rng.Unit() * w, py = y + std::floor(rng.Unit() * h);
      const double len = 2 + rng.Unit() * 14;
      const double alpha = 0.3 + 0.7 * rng.Unit();
      Wrapped(cr, x, y, w, h, px, py, len, [&](double qx, double qy) {
        cairo_rectangle(cr, qx, qy, len, 1);
        Set(cr, c, alpha);
        cairo_fill(cr);
      });
    }
  } else if (op == "clouds") {
    // clouds X Y W H COLOUR SEED COUNT: soft blobs
    const double x = a.Num(0), y = a.Num(1), w = a.Num(2), h = a.Num(3);
    const Rgba c = a.Colour(4);
    Lcg rng(static_cast<uint32_t>(a.Num(5)));
    const int count = static_cast<int>(a.NumOr(6, 24));
    for (int k = 0; k < count; ++k) {
      const double px = x + rng.Unit() * w, py = y + rng.Unit() * h;
      const double rr = std::min(w, h) * (0.05 + 0.12 * rng.Unit());
      const Rgba blob{c.r, c.g, c.b, c.a * (0.4 + 0.5 * rng.Unit())};
      Wrapped(cr, x, y, w, h, px, py, rr, [&](double qx, double qy) { Glow(cr, qx, qy, rr, blob); });
    }
  } else if (op == "patches") {
    // patches X Y W H COLOUR SEED COUNT RADIUS: land masses, each a cluster of
    // overlapping discs around a centre, so its coast is ragged, not round
    const double x = a.Num(0), y = a.Num(1), w = a.Num(2), h = a.Num(3);
    const Rgba c = a.Colour(4);
    Lcg rng(static_cast<uint32_t>(a.Num(5)));
    const int count = static_cast<int>(a.Num(6));
    const double radius = a.Num(7);
    for (int k = 0; k < count; ++k) {
      const double px = x + rng.Unit() * w, py = y + rng.Unit() * h;
      const int discs = 5 + static_cast<int>(rng.Unit() * 6);
      for (int d = 0; d < discs; ++d) {
        const double ang = rng.Unit() * 2 * kPi, dist = rng.Unit() * radius * 0.8;
        const double qx0 = px + std::cos(ang) * dist, qy0 = py + std::sin(ang) * dist;
        const double rr = radius * (0.25 + 0.45 * rng.Unit());
        Wrapped(cr, x, y, w, h, qx0, qy0, rr, [&](double qx, double qy) {
          cairo_arc(cr, qx, qy, rr, 0, 2 * kPi);
          Set(cr, c);
          cairo_fill(cr);
        });
      }
    }
  } else if (op == "dots") {
    // dots X Y W H COLOUR SEED COUNT RADIUS: stars
    const double x = a.Num(0), y = a.Num(1), w = a.Num(2), h = a.Num(3);
    const Rgba c = a.Colour(4);
    Lcg rng(static_cast<uint32_t>(a.Num(5)));
    const int count = static_cast<int>(a.Num(6));
    for (int k = 0; k < count; ++k) {
      const double px = x + rng.Unit() * w, py = y + rng.Unit() * h;
      const double rr = a.Num(7) * (0.4 + rng.Unit());
      const double alpha = 0.5 + 0.5 * rng.Unit();
      Wrapped(cr, x, y, w, h, px, py, rr, [&](double qx, double qy) {
        cairo_arc(cr, qx, qy, rr, 0, 2 * kPi);
        Set(cr, c, alpha);
        cairo_fill(cr);
      });
    }
  } else if (op == "treeline") {
    // treeline X Y W H C SEED COUNT: pointed tree crowns standing on the box's
    // bottom edge, wrapping round its left and right edges (the skyline of a
    // forest on a panorama a stage wraps round a dome)
    const double x = a.Num(0), y = a.Num(1), w = a.Num(2), h = a.Num(3);
    const Rgba c = a.Colour(4);
    Lcg rng(static_cast<uint32_t>(a.Num(5)));
    const int count = static_cast<int>(a.Num(6));
    for (int k = 0; k < count; ++k) {
      const double px = x + rng.Unit() * w;
      const double tall = h * (0.45 + 0.55 * rng.Unit());
      const double half = tall * (0.18 + 0.12 * rng.Unit());
      // A copy moved up or down by the box's height stands outside it and is clipped away.
      Wrapped(cr, x, y, w, h, px, y + h, half, [&](double qx, double base) {
        cairo_move_to(cr, qx - half, base);
        cairo_line_to(cr, qx, base - tall);
        cairo_line_to(cr, qx + half, base);
        cairo_close_path(cr);
        Set(cr, c);
        cairo_fill(cr);
      });
    }
  } else if (op == "grid") {
    // grid X Y W H STEP LINEWIDTH COLOUR
    const double x = a.Num(0), y = a.Num(1), w = a.Num(2), h = a.Num(3), st = a.Num(4);
    cairo_set_line_width(cr, a.Num(5));
    Set(cr, a.Colour(6));
    for (double gx = x; gx <= x + w + 0.01; gx += st) {
      cairo_move_to(cr, gx, y);
      cairo_line_to(cr, gx, y + h);
    }
    for (double gy = y; gy <= y + h + 0.01; gy += st) {
      cairo_move_to(cr, x, gy);
      cairo_line_to(cr, x + w, gy);
    }
    cairo_stroke(cr);
  } else if (op == "checker") {
    // checker X Y W H CELL C1 C2
    const double x = a.Num(0), y = a.Num(1), w = a.Num(2), h = a.Num(3), cs = a.Num(4);
    const Rgba c1 = a.Colour(5), c2 = a.Colour(6);
    for (int j = 0; j * cs < h; ++j) {
      for (int i = 0; i * cs < w; ++i) {
        cairo_rectangle(cr, x + i * cs, y + j * cs, std::min(cs, w - i * cs), std::min(cs, h - j * cs));
        Set(cr, (i + j) % 2 ? c2 : c1);
        cairo_fill(cr);
      }
    }
  } else if (op == "edgefade") {
    // edgefade X Y W H MARGIN: what is painted in the box so far fades to
    // nothing toward the box's edges over MARGIN pixels, for a picture that a
    // stage lays once on a plane whose border could be seen
    EdgeFade(cr, a.Num(0), a.Num(1), a.Num(2), a.Num(3), a.Num(4));
  } else if (op == "bumps") {
    // bumps X Y W H SEED COUNT: grey height bumps for height maps
    const double x = a.Num(0), y = a.Num(1), w = a.Num(2), h = a.Num(3);
    Lcg rng(static_cast<uint32_t>(a.Num(4)));
    const int count = static_cast<int>(a.Num(5));
    for (int k = 0; k < count; ++k) {
      const double px = x + rng.Unit() * w, py = y + rng.Unit() * h;
      const double rr = std::min(w, h) * (0.05 + 0.2 * rng.Unit());
      const Rgba bump{1, 1, 1, 0.25 + 0.5 * rng.Unit()};
      Wrapped(cr, x, y, w, h, px, py, rr, [&](double qx, double qy) { Glow(cr, qx, qy, rr, bump); });
    }
  } else {
    throw OpError{"unknown drawing step '" + op + "'"};
  }
}

}  // namespace

bool PainterInit(std::string* error) {
  if (g_font != nullptr) return true;
  FcInit();
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic:lang=ja"));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  FcPatternDestroy(pat);
  FcChar8* file = nullptr;
  std::string path;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    path = reinterpret_cast<const char*>(file);
  }
  if (match != nullptr) FcPatternDestroy(match);
  if (path.empty() || FT_Init_FreeType(&g_ft) != 0 || FT_New_Face(g_ft, path.c_str(), 0, &g_face) != 0) {
    *error = "no Japanese font (IPAGothic) found";
    return false;
  }
  g_font = cairo_ft_font_face_create_for_ft_face(g_face, 0);
  return true;
}

void PainterExit() {
  if (g_font != nullptr) cairo_font_face_destroy(g_font);
  g_font = nullptr;
  if (g_face != nullptr) FT_Done_Face(g_face);
  g_face = nullptr;
  if (g_ft != nullptr) FT_Done_FreeType(g_ft);
  g_ft = nullptr;
  cairo_debug_reset_static_data();
  FcFini();
}

bool PaintEntry(const ImageEntry& e, std::vector<uint8_t>* bgra, std::string* error) {
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, e.width, e.height);
  cairo_t* cr = cairo_create(surf);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, fo);
  cairo_font_options_destroy(fo);
  bool ok = true;
  for (const DrawOp& op : e.ops) {
    try {
      cairo_save(cr);
      RunOp(cr, e, Args{&op});
      cairo_restore(cr);
    } catch (const OpError& err) {
      *error = ManifestWhere(op.line) + ": " + err.text;
      ok = false;
      break;
    }
  }
  cairo_destroy(cr);
  cairo_surface_flush(surf);
  if (ok) {
    const int stride = cairo_image_surface_get_stride(surf);
    const uint8_t* src = cairo_image_surface_get_data(surf);
    bgra->assign(static_cast<size_t>(e.width) * e.height * 4, 0);
    for (int y = 0; y < e.height; ++y) {
      for (int x = 0; x < e.width; ++x) {
        uint32_t px;
        std::memcpy(&px, src + static_cast<size_t>(y) * stride + x * 4, 4);
        const uint32_t A = px >> 24;
        uint8_t* d = bgra->data() + (static_cast<size_t>(y) * e.width + x) * 4;
        if (A == 0) continue;
        // cairo keeps premultiplied colour; packs hold straight alpha
        const uint32_t R = (px >> 16) & 255, G = (px >> 8) & 255, B = px & 255;
        d[0] = static_cast<uint8_t>(std::min<uint32_t>(255, (B * 255 + A / 2) / A));
        d[1] = static_cast<uint8_t>(std::min<uint32_t>(255, (G * 255 + A / 2) / A));
        d[2] = static_cast<uint8_t>(std::min<uint32_t>(255, (R * 255 + A / 2) / A));
        d[3] = static_cast<uint8_t>(A);
      }
    }
  }
  cairo_surface_destroy(surf);
  return ok;
}

bool SavePreviewPng(const std::vector<uint8_t>& bgra, int width, int height, const std::string& path) {
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  const int stride = cairo_image_surface_get_stride(surf);
  uint8_t* dst = cairo_image_surface_get_data(surf);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* s = bgra.data() + (static_cast<size_t>(y) * width + x) * 4;
      const uint32_t a = s[3];
      const uint32_t px = a << 24 | (s[2] * a / 255) << 16 | (s[1] * a / 255) << 8 | (s[0] * a / 255);
      std::memcpy(dst + static_cast<size_t>(y) * stride + x * 4, &px, 4);
    }
  }
  cairo_surface_mark_dirty(surf);
  const bool ok = cairo_surface_write_to_png(surf, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surf);
  return ok;
}

}  // namespace datagen
