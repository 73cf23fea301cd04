// The drawing target of every scene: a 1024 x 1024 render-target texture with
// its own depth buffer. A scene's draw starts with Mode3DBegin and ends with
// Mode3DEnd, which copies the window-sized middle of the target (around its
// centre 512, 512) into the view rectangle of the back buffer and presents.
// The module also sets the texture-stage states the game relies on, names the
// model texture pack and keeps a small font for 3D text.
#pragma once

namespace kiva {
class Model;
class Texture;
class Surface;
class Camera;
class FontSprite;
}  // namespace kiva

constexpr int kMode3DTargetSize = 1024;
constexpr unsigned kMode3DBorderColour = 0xFF111111u;

void Mode3DInit();
void Mode3DExit();
// Names the pack the X models' material textures come from ("mdl\\3dtex.dat").
// Mode3DInit does it; a battle run without the 3D mode (the command line's
// demo battles and replay checks) loads the same stage models and does it too.
void Mode3DNameModelTexturePack();
void Mode3DBegin();
// Selects the target and its depth buffer, and tells the device that only
// the part Mode3DEnd copies to the screen is ever read.
void Mode3DSelectTarget();
// Test hook: whether Mode3DSelectTarget sets that draw limit (on by default).
void Mode3DSetDrawLimitEnabled(bool on);
void Mode3DEnd();
void ModelResetDiffuse(kiva::Model** model);

// The source and destination rectangles of the copy in Mode3DEnd for a
// window w x h and a view vw x vh ({left, top, right, bottom}).
struct Mode3DCopyRects {
  int src[4];
  int dst[4];
};
Mode3DCopyRects Mode3DGetCopyRects(int w, int h, int vw, int vh);

// The module's objects (null before Mode3DInit and after Mode3DExit).
kiva::Texture* Mode3DGetTarget();
kiva::Surface* Mode3DGetDepthBuffer();
kiva::FontSprite* Mode3DGetFont();
