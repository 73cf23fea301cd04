// The battle's two full-screen captions and the glowing ring at the arena's
// edge. The opening caption (a ring closing in, a noise band, a banner, nine
// letters and the music name) starts every battle; the finish caption (the
// same ring and band with seven letters: one row for a knock-out, another for
// time up) ends it, then starts the closing fade and stops the music.
//
// The glitch lines and slivers jitter by random offsets. Those are drawn from
// the battle's one random sequence by GameRollCaptionGlitches, once per
// battle frame in the update, so a frame that is not drawn still takes the
// same numbers; the draws only read the offsets.
#pragma once
#include <cstdint>

namespace kiva {
class Primitive3D;
}

constexpr int kRoundLetterCount = 9;
constexpr int kFinishLetterCount = 7;
constexpr int kBannerGlitchLines = 5;
constexpr int kLetterGlitchSlivers = 4;

struct GlitchOffset {
  int32_t dx, dy;
};

struct RoundTextState {
  uint8_t running;
  int32_t counter;  // n: frames since the start
  float level;      // L: 0..1
  float banner;     // B: 0..1
  float noise;      // N: 1.0 down to 0.5
  float letterLevel[kRoundLetterCount];
  int32_t letterDelay[kRoundLetterCount];
  GlitchOffset bannerGlitch[kBannerGlitchLines];
  GlitchOffset letterGlitch[kRoundLetterCount][kLetterGlitchSlivers];
};

struct FinishTextState {
  uint8_t running;
  int32_t counter;
  float level;
  // Row 0 (A): the knock-out word, cells 9..15; row 1 (B): time up, cells 16..22.
  float letterLevel[2][kFinishLetterCount];
  int32_t letterDelay[2][kFinishLetterCount];
  GlitchOffset letterGlitch[2][kFinishLetterCount][kLetterGlitchSlivers];
};

extern RoundTextState RoundText;
extern FinishTextState FinishText;

// Opening caption.
void GameStartRoundText();
void GameUpdateRoundText();
void GameDrawRoundText();
// Finish caption; kind 0 knock-out, 1 time up.
void GameResetFinishText();
void GameStartFinishText(int kind);
void GameUpdateFinishText();
void GameDrawFinishText();
// The random offsets of the glitch parts that the caption draws of this
// frame will show. Once per battle frame, right before the frame's draw
// (also while paused, and whether or not the frame can be drawn).
void GameRollCaptionGlitches();
// The arena's edge ring (floor pass, battle view).
void GameDrawArena();

// What the HUD test reads.
inline bool GameRoundTextRunning() { return RoundText.running != 0; }
inline float GameFinishTextLevel() { return FinishText.level; }
inline bool GameFinishTextRunning() { return FinishText.running != 0; }

// t(n) of the battle's drawing: 2 pi x (GameFrame mod n) / n.
float GameFramePhase(int n);
// Adds one band of a ring to a batch: the arc from angle a0 to a1 (radians)
// between radius r0 (colour c0) and radius r1 (colour c1), centred on (cx, cy),
// z 0, as two triangles.
void GameRingAddBand(kiva::Primitive3D* batch, float cx, float cy, float a0, float a1, float r0, uint32_t c0,
                     float r1, uint32_t c1);
