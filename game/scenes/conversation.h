// The conversation scene (scene 5): a story dialogue between battles of the
// arcade course. Two speakers, the lower one and the upper one, each with a
// face, a noise band and a text that types itself out one character a frame,
// over the loaded stage between black bars. WA shows the whole text and goes
// on to the next act at once; SP held goes on every fifth frame. After the
// last act the scene fades out and hands control back to the arcade course.
//
// The arcade course enters it through ConversationInit (the script number),
// which loads the script, the faces it uses, the font of its characters, the
// noise bands and the camera.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/shell/convscript.h"
#include "game/shell/padinput.h"

namespace kiva {
class Camera;
class FontBuffer;
class FontSprite;
class Primitive3D;
class Texture;
}  // namespace kiva

enum ConversationStateId : int32_t {
  CONVERSATION_FADE_IN = 10,
  CONVERSATION_RUNNING = 20,
  CONVERSATION_LEAVING = 90,
};

// One side of the screen (0 lower, 1 upper).
struct ConversationSide {
  std::string shown;    // CP932: the text typed so far
  std::string full;     // CP932: the act's whole text
  size_t position = 0;  // byte of the next character of full
  uint8_t typing = 0;   // 1 when the act gave this side a new text
  uint8_t band = 0;
  std::string speaker;  // face-table key
};

extern int32_t ConversationState;
extern int32_t ConversationFrame;     // frames since the scene began
extern int32_t ConversationActFrame;  // frames since the act began
extern int32_t ConversationActIndex;  // acts started
extern std::vector<ConversationAct> ConversationActs;
// Speaker key -> face picture (null: none, or a key the script does not use).
extern std::map<std::string, kiva::Texture*> ConversationFaces;
// Every text of the script as CP932: the characters the font holds.
extern std::string ConversationGlyphs;
extern ConversationSide ConversationSides[2];
extern float ConversationActLevel;  // 0..1: the act's fade in

// The engine objects and the input of the scene.
struct ConversationObjects {
  int32_t number = 0;  // the script number
  bool loaded = false; // ConversationInit ran and ConversationExit did not yet
  ButtonStates buttons{};
  kiva::FontBuffer* fontBuffer = nullptr;
  kiva::FontSprite* font = nullptr;
  kiva::Texture* noise[4] = {};
  kiva::Primitive3D* strips[4] = {};
  kiva::Camera* camera = nullptr;
};
extern ConversationObjects Conversation;

// The sound-effect id the acts' voices play through.
constexpr int kConversationVoiceId = 56;

void ConversationInit(int number);
void ConversationUpdate();
void ConversationExit();
// Releases the font, the faces, the noise bands and the camera and marks the
// scene not loaded (ConversationExit, and the game's exit in a conversation).
void ConversationReleaseObjects();
void ConversationDraw();
void ConversationDrawBands(int side);
void ConversationDrawText();

// Loads "TEXT_CONVERSATION.." of the number into ConversationActs and
// ConversationGlyphs (no acts when it is missing).
void LoadConversationScript(int number);
// Loads the face pictures of the speakers the script names.
void LoadConversationFaces();
void ConversationCreateFont();
// Starts the next act; false when none is left.
bool NextConversationAct();
