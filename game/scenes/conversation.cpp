/*
 * Runs the story dialogue. ConversationInit resets the shared globals and loads, in this order,
 * the script's acts, the faces of the speakers those acts name, a font built from the script's
 * characters, four noise textures (each with its own strip) and a camera. Each frame,
 * ConversationUpdate moves the state from fade-in to running to leaving and types one character
 * per side. On WA, or on SP held, it completes both texts and calls NextConversationAct, which
 * raises ConversationActIndex, so the act on screen is always the one just below the index.
 * Drawing reads the same globals: the ground cross-fades from the previous act to the current one,
 * then each side draws its band, text and face. When the fade-out after the last act ends,
 * ConversationExit releases the objects and hands control to the arcade course.
 */
#include "game/scenes/conversation.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/primitive3d.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/sprite/fontsprite.h"
#include "game/battle/stage.h"
#include "game/scenes/scene.h"
#include "game/scenes/selectpanel.h"
#include "game/shell/arcade.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/music.h"
#include "game/shell/sound.h"
#include "game/shell/texttable.h"

int32_t ConversationState = 0;
int32_t ConversationFrame = 0;
int32_t ConversationActFrame = 0;
int32_t ConversationActIndex = 0;
std::vector<ConversationAct> ConversationActs;
std::map<std::string, kiva::Texture*> ConversationFaces;
std::string ConversationGlyphs;
ConversationSide ConversationSides[2];
float ConversationActLevel = 0.0f;
ConversationObjects Conversation;

namespace {

constexpr const char kFacePack[] = "mdl\\convMdl.dat";
constexpr const char kNoisePack[] = "mdl\\systemMdl.dat";
constexpr const char kVoicePack[] = ".\\se.dat";
constexpr kiva::Color32 kClearColour = 0xff0055aau;
constexpr kiva::Color32 kGrey = 0xff808080u;
constexpr kiva::Color32 kBandColour = 0xff404040u;
// With SP held, an act advances when ConversationActFrame is a multiple of this. The counter is
// reset to 0 on each advance and raised at the end of the update, so the checks see 1, 2, 3, 4 and
// advance again at 5.
constexpr int kSkipEveryFrames = 5;

struct SidePlace {
  int textX, textY;  // the text's top left
  int faceX, faceY;  // the face's centre
  float bandY;       // the band's centre in the camera's space (y up)
  bool mirrored;
};
// Index 0 is the lower side and index 1 the upper one. Only side 0 is mirrored, which flips its
// face horizontally in DrawFace.
constexpr SidePlace kPlaces[2] = {{362, 612, 212, 574, -140.0f, true}, {162, 332, 812, 294, 140.0f, false}};

// Returns null for a negative or past-the-end index, so "no act yet" and "no act left" look the
// same to callers.
const ConversationAct* ActAt(int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(ConversationActs.size())
             ? &ConversationActs[static_cast<size_t>(index)]
             : nullptr;
}
// NextConversationAct raises the index after starting an act. So after the first act the index is
// 1: CurrentAct is act 0 and PreviousAct is null. Before any act both are null.
const ConversationAct* CurrentAct() { return ActAt(ConversationActIndex - 1); }
const ConversationAct* PreviousAct() { return ActAt(ConversationActIndex - 2); }

// The ground's colour (alpha left 0), or false when the word paints nothing.
bool GroundColour(const std::string& word, uint32_t* rgb) {
  // Only the two named ground words have a colour. Any other word leaves rgb untouched and returns
  // false.
  if (word == kConversationGroundDark) {
    *rgb = 0x202020u;
  } else if (word == kConversationGroundWhite) {
    *rgb = 0xffffffu;
  } else {
    return false;
  }
  return true;
}

void PaintGround(const std::string& word, float alpha) {
  uint32_t rgb = 0;
  // A word with no colour draws nothing. A change to or from such a ground therefore fades only
  // the side that has a colour.
  if (!GroundColour(word, &rgb)) return;
  kiva::Begin2DBlend(kiva::BlendNormal);
  kiva::DrawRect(kiva::gfx::Rect{kSceneScreenLeft, kSceneScreenTop, kSceneScreenRight, kSceneScreenBottom},
                 SceneColour(rgb, alpha));
  kiva::End2DBlend();
}

kiva::Texture* FaceOf(const std::string& key) {
  const auto it = ConversationFaces.find(key);
  // Null for a key missing from the table, and also for a key stored without a picture.
  return it == ConversationFaces.end() ? nullptr : it->second;
}

void DrawFace(kiva::Texture* face, const SidePlace& p, kiva::Color32 colour) {
  // A 256×256 square centred on the face point. When mirrored, left and right are swapped: for
  // side 0, x 340 down to 84 instead of 84 to 340.
  const int l = p.faceX - 128, r = p.faceX + 128;
  SceneDrawTexture(face, p.mirrored ? r : l, p.faceY - 128, p.mirrored ? l : r, p.faceY + 128, 0, 0, 255, 255,
                   colour);
}

// The byte count of the CP932 character at pos (1 or 2, never past the end).
size_t CharBytes(const std::string& text, size_t pos) {
  // A lead byte counts as two only when a trail byte follows it, so a lone lead byte at the very
  // end is taken as one byte and the typing never reads past the end.
  if (pos + 1 < text.size() && kiva::IsShiftJisLeadByte(static_cast<uint8_t>(text[pos])) != 0) return 2;
  return 1;
}

void ResetSide(ConversationSide& s) {
  s.shown.clear();
  s.full.clear();
  s.position = 0;
  s.typing = 0;
  s.band = 0;
  s.speaker.clear();
  // Room for the longest text, so that typing never allocates.
  s.shown.reserve(kConversationTextBytesMax + 1);
  s.full.reserve(kConversationTextBytesMax + 1);
}

}  // namespace

void ConversationReleaseObjects() {
  // The font sprite is released before the buffer it was created from. The face map is emptied
  // after its textures are released, so a later init starts from an empty table.
  ConversationObjects& o = Conversation;
  o.loaded = false;
  SceneRelease(o.font);
  SceneRelease(o.fontBuffer);
  for (kiva::Texture*& t : o.noise) SceneRelease(t);
  for (kiva::Primitive3D*& p : o.strips) SceneRelease(p);
  SceneRelease(o.camera);
  for (auto& [key, face] : ConversationFaces) SceneRelease(face);
  ConversationFaces.clear();
}

// ---------------------------------------------------------------- loading

void LoadConversationScript(int number) {
  const std::string name = ConversationScriptName(number);
  kiva::LogPrintf("●読み込みスクリプト名：%s\n", name.c_str());
  std::string bytes;
  // On a failed read the acts are emptied. NextConversationAct then finds nothing, and the first
  // WA press of the running state starts the fade-out.
  if (!TextTableReadFile(name.c_str(), &bytes)) {
    kiva::LogPrintf("▲会話ファイルの読み込みに失敗しました。\n");
    ConversationActs.clear();
    return;
  }
  ConversationParseScript(bytes, ConversationActs, ConversationGlyphs);
}

// Must run after LoadConversationScript, because it reads ConversationActs. Every face-table entry
// is stored, but a picture is loaded only when some act names the key as either speaker; the other
// keys map to null.
void LoadConversationFaces() {
  std::string bytes;
  if (!TextTableReadFile("TEXT_FACE", &bytes)) {
    kiva::LogPrintf("▲ファイルの読み込みに失敗しました。\n");
    return;
  }
  std::vector<ConversationFace> faces;
  ConversationParseFaces(bytes, faces);
  for (const auto& [key, picture] : faces) {
    bool used = false;
    // The || short-circuits, so once a match is found the remaining acts are not compared.
    for (const ConversationAct& act : ConversationActs) used = used || act.speaker[0] == key || act.speaker[1] == key;
    kiva::Texture* texture = nullptr;
    if (used) {
      kiva::LogPrintf("読み込み[%s] =%s\n", key.c_str(), picture.c_str());
      texture = SceneLoadTexture(kFacePack, picture.c_str());
    }
    ConversationFaces.emplace(key, texture);
  }
}

void ConversationCreateFont() {
  ConversationObjects& o = Conversation;
  // With no glyphs, or a failed buffer, the font stays null and ConversationDrawBands skips the
  // text.
  if (ConversationGlyphs.empty()) return;  // nothing to write
  o.fontBuffer = kiva::CreateFontBuffer(ConversationGlyphs.c_str());
  if (o.fontBuffer == nullptr) return;
  o.font = kiva::CreateFontSpriteFromBuffer(o.fontBuffer, 1024, 1, "ＭＳ ゴシック", 18, 1, nullptr);
}

// ---------------------------------------------------------------- acts

bool NextConversationAct() {
  // k is the index of the act about to start; it is raised only at the end, after both sides are
  // set.
  const int32_t k = ConversationActIndex;
  const ConversationAct* act = ActAt(k);
  if (act == nullptr) return false;
  const ConversationAct* before = ActAt(k - 1);
  // The music request is made for the first act and whenever the music word differs from the act
  // before.
  if (before == nullptr || before->music != act->music) BgmRequest(0, false, false);
  if (act->sound != kConversationNone) {
    LoadVoice(kConversationVoiceId, act->sound.c_str(), kVoicePack);
    // The voice is loaded into one fixed sound-effect id, and its volume is applied before it
    // plays.
    SoundEffectApplyVolume(kConversationVoiceId);
    kiva::LogPrintf("●音声を再生[%s]\n", act->sound.c_str());
    PlaySoundEffect(kConversationVoiceId);
  }
  for (int i = 0; i < 2; ++i) {
    ConversationSide& s = ConversationSides[i];
    // A side whose text keeps is left as it is, with typing 0, which ConversationDrawBands shows
    // grey.
    if (!ConversationTextKeeps(act->text[i])) {
      s.typing = 1;
      s.full.assign(act->textBytes[i]);
      s.position = 0;
      s.shown.clear();
    } else {
      s.typing = 0;
    }
    s.band = act->band[i];
    s.speaker.assign(act->speaker[i]);
  }
  // Restarting the level at 0 makes the faces and the ground fade in over 20 updates (0.05 each).
  ConversationActLevel = 0.0f;
  ++ConversationActIndex;
  return true;
}

// ---------------------------------------------------------------- scene

void ConversationInit(int number) {
  SceneLogBanner("Conversation", "Init", true);
  ConversationObjects& o = Conversation;
  // Releases the objects of a scene still loaded so the loads below replace them.
  if (o.loaded) ConversationReleaseObjects();  // entered again without leaving
  o.number = number;
  o.loaded = true;
  SceneClearButtons(&o.buttons);
  ConversationState = 0;
  ConversationFrame = 0;
  ConversationActFrame = 0;
  ConversationActIndex = 0;
  ConversationActLevel = 0.0f;
  ConversationGlyphs.clear();
  ConversationFaces.clear();
  ConversationActs.clear();
  for (ConversationSide& s : ConversationSides) ResetSide(s);

  // The order matters: the faces need the acts, and the font needs the glyphs the script fills.
  LoadConversationScript(number);
  LoadConversationFaces();
  ConversationCreateFont();
  static constexpr const char* kNoise[4] = {"noise0", "noise1", "noise2", "noise3"};
  for (int i = 0; i < 4; ++i) {
    o.noise[i] = SceneLoadTexture(kNoisePack, kNoise[i]);
    o.strips[i] = kiva::CreatePrimitive3D(2, kiva::BlendNormal);
    if (o.strips[i] != nullptr) o.strips[i]->SetTexture(o.noise[i]);
  }
  o.camera = kiva::CreateCamera();

  // The first act is not started here. ConversationUpdate starts it through its SceneNeedsInit
  // branch.
  ConversationState = CONVERSATION_FADE_IN;
  FadeSet(SCENE_FADE_IN);
  SceneLogBanner("Conversation", "Init", false);
}

void ConversationExit() {
  SceneLogBanner("Conversation", "Exit", true);
  ConversationReleaseObjects();
  ConversationGlyphs.clear();
  ConversationActs.clear();
  PreviousScene = SCENE_CONVERSATION;
  // Setting SceneNeedsInit makes the next scene run its own init.
  SceneNeedsInit = 1;
  ArcadeCourseNext(0);
  SceneLogBanner("Conversation", "Exit", false);
}

void ConversationUpdate() {
  if (SceneNeedsInit != 0) {
    // Entered without the course's init: load the last number asked for.
    if (!Conversation.loaded) ConversationInit(Conversation.number);
    // On the first update this starts act 0, whether or not Init was just called.
    NextConversationAct();
    SceneNeedsInit = 0;
  }
  SceneReadInput(0, &Conversation.buttons, false);
  bool leave = false;
  switch (ConversationState) {
    case CONVERSATION_FADE_IN:
      if (!FadeRunning()) {
        ConversationState = CONVERSATION_RUNNING;
        ConversationActFrame = 0;
      }
      break;
    case CONVERSATION_RUNNING: {
      for (ConversationSide& s : ConversationSides) {
        // Sides that keep their text, and texts already complete, are skipped. Otherwise one
        // character a frame is added: 2 bytes for a double-byte character, 1 for any other.
        if (s.typing == 0 || s.position >= s.full.size()) continue;
        const size_t n = CharBytes(s.full, s.position);
        s.shown.append(s.full, s.position, n);
        s.position += n;
      }
      const ButtonStates& b = Conversation.buttons;
      if (ScenePressed(b.wa) || (SceneHeld(b.sp) && ConversationActFrame % kSkipEveryFrames == 0)) {
        // Both texts are completed before the next act starts. A side whose next text keeps
        // therefore shows its whole old text, not a partly typed one.
        for (ConversationSide& s : ConversationSides) {
          s.shown.assign(s.full);
          s.position = s.full.size();
        }
        if (NextConversationAct()) {
          ConversationActFrame = 0;
        } else {
          // No act is left, so the scene fades out; ConversationExit follows once the fade stops.
          ConversationState = CONVERSATION_LEAVING;
          FadeSet(SCENE_FADE_OUT);
        }
      }
      // Capped at 1. It takes 20 frames to get there from 0.
      ConversationActLevel = std::min(ConversationActLevel + 0.05f, 1.0f);
      break;
    }
    case CONVERSATION_LEAVING:
      leave = !FadeRunning();
      break;
    default:
      break;
  }
  if (leave) {
    // On the leaving frame, the exit runs instead of the draw.
    ConversationExit();
  } else {
    ConversationDraw();
  }
  // The backgrounds and both frame counters advance on every update, the exit frame included.
  BackgroundUpdateAll();
  ++ConversationFrame;
  ++ConversationActFrame;
}

// ---------------------------------------------------------------- drawing

void ConversationDrawText() {
  const ConversationAct* act = CurrentAct();
  if (act == nullptr) return;
  const ConversationAct* before = PreviousAct();
  const float a = ConversationActLevel;
  // The ground cross-fades only when its word changes. For example, at a = 0.25 the old ground is
  // painted at alpha 191.25 and the new one at 63.75.
  const bool changed = before != nullptr && before->ground != act->ground;
  if (changed) PaintGround(before->ground, 255.0f * (1.0f - a));
  PaintGround(act->ground, changed ? 255.0f * a : 255.0f);
}

void ConversationDrawBands(int side) {
  if (side < 0 || side > 1) return;
  const ConversationSide& s = ConversationSides[side];
  const SidePlace& p = kPlaces[side];
  const ConversationObjects& o = Conversation;
  // 1. The noise band.
  kiva::Primitive3D* strip = o.strips[ConversationFrame % 4];
  if (s.band == 1 && strip != nullptr) {
    // The band is 100 units high, centred on bandY. It is drawn as four 256-wide quads covering x
    // −512 to 512, each sampling texture rows 78 to 178, and each cleared, filled and rendered
    // through the same strip.
    const float top = p.bandY + 50.0f, bottom = p.bandY - 50.0f;
    for (int i = 0; i < 4; ++i) {
      const float x = -512.0f + 256.0f * static_cast<float>(i);
      const kiva::Vertex3D v[4] = {
          {x, top, 0.0f, kBandColour, 0.0f, 78.0f},
          {x + 256.0f, top, 0.0f, kBandColour, 256.0f, 78.0f},
          {x + 256.0f, bottom, 0.0f, kBandColour, 256.0f, 178.0f},
          {x, bottom, 0.0f, kBandColour, 0.0f, 178.0f},
      };
      strip->Clear();
      strip->AddQuad(v);
      strip->Render();
    }
  }
  // 2. The text typed so far.
  const kiva::Color32 tint = s.typing == 1 ? 0xffffffffu : kGrey;
  if (o.font != nullptr && !s.shown.empty()) {
    o.font->Clear();
    o.font->DrawText(s.shown.c_str(), p.textX, p.textY, 0.0f, tint);
    o.font->Render();
  }
  // 3. The face: over the previous act's when the speaker stays, else fading in.
  const float a = ConversationActLevel;
  // The face takes the text's RGB, so a kept side's face is greyed too. The alpha comes from the
  // act level.
  const uint32_t rgb = tint & 0x00ffffffu;
  const ConversationAct* before = PreviousAct();
  // s.speaker is the current act's speaker for this side. When it matches the previous act's, the
  // face stays at full alpha with the old layer fading beneath it; otherwise the face fades in
  // with the level.
  if (before != nullptr && before->speaker[side] == s.speaker) {
    DrawFace(FaceOf(before->speaker[side]), p, SceneColour(rgb, 255.0f * (1.0f - a)));
    DrawFace(FaceOf(s.speaker), p, SceneColour(rgb, 255.0f));
  } else {
    DrawFace(FaceOf(s.speaker), p, SceneColour(rgb, 255.0f * a));
  }
}

void ConversationDraw() {
  // Order: the backgrounds, the camera, the ground, the black bars above and below, each side, and
  // the fade last on top. SceneDrawEnd runs even when the begin fails.
  if (SceneDrawBegin(kClearColour)) {
    BackgroundDrawAll(1);
    SelectSetupCamera(Conversation.camera);
    ConversationDrawText();
    kiva::Begin2DBlend(kiva::BlendNormal);
    kiva::DrawRect(kiva::gfx::Rect{112, 212, 912, 292}, 0xff000000u);
    kiva::DrawRect(kiva::gfx::Rect{112, 732, 912, 812}, 0xff000000u);
    kiva::End2DBlend();
    ConversationDrawBands(0);
    ConversationDrawBands(1);
    FadeDraw();
  }
  SceneDrawEnd();
}
