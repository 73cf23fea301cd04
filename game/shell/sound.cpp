/*
 * Plays the game's sound effects by id through the slot player in soundplayer. LoadSoundEffects
 * loads each named wave of the pack into its own player slot and keeps the slot number in g.slot;
 * the play calls go through that slot. SoundEffectUpdate, run once per frame, opens every id's
 * gate again and counts its block down. A play closes the gate, so an id sounds at most once per
 * frame, and a timed play also sets a block of frames. SoundEffectInit must come before the rest,
 * because it opens the player and sets the folder the pack is read from.
 */
#include "game/shell/sound.h"

#include "engine/app/app.h"
#include "game/shell/config.h"
#include "game/shell/soundplayer.h"

// -trunc(50 - 50 s) * 100 for the level scale s (0.0, 0.3, 0.5, 0.6, 0.65,
// 0.7, 0.75, 0.85, 0.9, 0.95, 1.0) taken in single precision.
const int kSoundEffectLevelVolume[11] = {-10000, -3400, -2500, -1900, -1700, -1500,
                                         -1200,  -700,  -500,  -200,  0};

namespace {

// voices is passed to LoadPackedWave as the slot's voice count; a null name leaves the id unloaded
// until LoadVoice fills it.
struct EffectEntry {
  const char* name;  // null: loaded later
  int voices;
};

// Indexed by id. A name that appears twice gets two slots, each with its own voices and its own
// volume.
const EffectEntry kEffects[kSoundEffectCount] = {
    {"sh_decide.wav", 2},        {"sh_cancel.wav", 1},       {"cursor5.wav", 3},
    {"error3.wav", 1},           {"pi38.wav", 2},            {"decide11.wav", 1},
    {"up01.wav", 2},             {"high_a.wav", 2},          {"air01.wav", 2},
    {"power36.wav", 2},          {"pi.wav", 2},              {"eco03.wav", 2},
    {"don11.wav", 1},            {"_sen_mi_b_raifuru.wav", 3}, {"tm2_gun000.wav", 3},
    {"laser02.wav", 3},          {"laser03.wav", 2},         {"tm2_laser000.wav", 1},
    {"gun11_r.wav", 2},          {"don16.wav", 3},           {"bom06.wav", 3},
    {"crash17.wav", 3},          {"hit_s.wav", 3},           {"hit_f.wav", 2},
    {"hit.wav", 3},              {"hit_f.wav", 2},           {"tm2_bom002.wav", 3},
    {"explosion1.wav", 2},       {"bomb1.wav", 1},           {"gun12.wav", 3},
    {"tm2_bom003.wav", 2},       {"swing.wav", 3},           {"swing_h.wav", 2},
    {"swing_d.wav", 2},          {"burst00.wav", 3},         {"swing_d.wav", 2},
    {"swing_h.wav", 2},          {"reflect.wav", 3},         {"jya05.wav", 2},
    {"explosion1.wav", 1},       {"chain.wav", 3},           {"sen_ge_gun04.wav", 2},
    {"A5_01029.wav", 1},         {"tm2_sonic004.wav", 1},    {"tm2_sonic005.wav", 1},
    {"rock.wav", 2},             {"WindF@11.wav", 2},        {"power35.wav", 3},
    {"synth-sweep2.wav", 1},     {"whip.wav", 2},            {"nori_ge_j_jet01.wav", 1},
    {"synth-sweep1.wav", 1},     {"bomb2.wav", 2},           {"WindA@08.wav", 2},
    {"rain1(fade).wav", 2},      {"tornade.wav", 1},         {nullptr, 1},
};

// Per id: the player slot (-1 when not loaded), whether it may still sound this frame (gate 1),
// and the frames it stays blocked.
struct EffectState {
  int slot[kSoundEffectCount];
  uint8_t gate[kSoundEffectCount];
  int block[kSoundEffectCount];
};
// Every slot starts at -1 because 0 is a valid player slot. Gates start closed, so nothing plays
// until the first SoundEffectUpdate.
EffectState g = [] {
  EffectState s{};
  for (int i = 0; i < kSoundEffectCount; ++i) s.slot[i] = -1;
  return s;
}();

bool ValidId(int id) { return id >= 0 && id < kSoundEffectCount; }

// A configuration value out of range is clamped, so -3 plays nothing, like level 0, and it never
// indexes past the volume table.
int SeLevel() {
  const int level = ConfigData.seLevel;
  return level < 0 ? 0 : (level > kVolumeLevelMax ? kVolumeLevelMax : level);
}

// The volume is reset first because AddSoundVolume adds to the current value; without the reset,
// repeated applications would pile up. The table is in hundredths and AddSoundVolume multiplies by
// 100: level 5 gives -1500 / 100 = -15, so every voice ends at -1500.
void ApplyVolumeTo(int id, int level) {
  const int slot = g.slot[id];
  if (slot < 0) return;
  ResetSoundVolume(slot, kSoundVoiceAll);
  AddSoundVolume(slot, kSoundEffectLevelVolume[level] / 100, kSoundVoiceAll);
}

}  // namespace

void SoundEffectInit() {
  kiva::LogPrintf("-------------------------->> SoundEffect Init start <<--------------------------\n");
  SetSoundBaseFolder(kiva::GetModuleDirectory());
  SoundInit();
  // SoundInit returns early when the player is already open, so slots left from an earlier run are
  // freed here before the effects take new ones.
  for (int slot = 0; slot < kSoundSlotCount; ++slot) FreeSound(slot);
  LoadSoundEffects();
  // Opens every gate, since they start closed.
  SoundEffectUpdate();
  ClearSoundEffectBlocks();
  kiva::LogPrintf("-------------------------->> SoundEffect Init orver <<--------------------------\n");
}

void LoadSoundEffects() {
  // Forgets the old slot numbers without freeing them, then reloads.
  for (int id = 0; id < kSoundEffectCount; ++id) g.slot[id] = -1;
  // The player puts this after its base folder and turns '\' into '/'.
  SetSoundPack(".\\se.dat");
  for (int id = 0; id < kSoundEffectCount; ++id) {
    // A failed load returns -1, so that id stays silent.
    if (kEffects[id].name != nullptr) g.slot[id] = LoadPackedWave(kEffects[id].name, kEffects[id].voices);
  }
  SoundEffectApplyVolumeAll();
}

void SoundEffectExit() {
  kiva::LogPrintf("-------------------------->> SoundEffect Exit start <<--------------------------\n");
  UnloadAllSoundEffects();
  SoundRelease();
  kiva::LogPrintf("-------------------------->> SoundEffect Exit orver <<--------------------------\n");
}

void PlaySoundEffect(int id) {
  // A closed gate means the id already sounded this frame.
  if (!ValidId(id) || SeLevel() == 0 || g.slot[id] < 0 || g.gate[id] == 0) return;
  PlaySound(g.slot[id], kSoundVoiceAll);
  g.gate[id] = 0;
}

void PlaySoundEffectTimed(int id, int frames) {
  // With frames 10, the id stays refused until ten SoundEffectUpdate calls have brought the block
  // back to 0.
  if (!ValidId(id) || SeLevel() == 0 || g.slot[id] < 0 || g.gate[id] == 0 || g.block[id] > 0) return;
  PlaySound(g.slot[id], kSoundVoiceAll);
  g.gate[id] = 0;
  g.block[id] = frames;
}

void SoundEffectUpdate() {
  for (int id = 0; id < kSoundEffectCount; ++id) {
    g.gate[id] = 1;
    if (g.block[id] > 0) --g.block[id];
  }
}

void ClearSoundEffectBlocks() {
  for (int& b : g.block) b = 0;
}

int GetSoundEffectBlock(int id) { return ValidId(id) ? g.block[id] : 0; }

void StopSoundEffect(int id) {
  if (!ValidId(id) || g.slot[id] < 0) return;
  StopSound(g.slot[id], kSoundVoiceAll);
}

// At level 0 the volumes are left as they were; the play calls refuse anyway.
void SoundEffectApplyVolumeAll() {
  const int level = SeLevel();
  if (level == 0) return;
  for (int id = 0; id < kSoundEffectCount; ++id) ApplyVolumeTo(id, level);
}

void SoundEffectApplyVolume(int id) {
  const int level = SeLevel();
  if (level == 0 || !ValidId(id)) return;
  ApplyVolumeTo(id, level);
}

// Stops the voices before freeing them, then marks the id unloaded.
void UnloadSoundEffect(int id) {
  if (!ValidId(id) || g.slot[id] < 0) return;
  StopSound(g.slot[id], kSoundVoiceAll);
  FreeSound(g.slot[id]);
  g.slot[id] = -1;
}

// Frees without stopping first; FreeSound clears the slot's buffers.
void UnloadAllSoundEffects() {
  for (int id = 0; id < kSoundEffectCount; ++id) {
    if (g.slot[id] >= 0) FreeSound(g.slot[id]);
    g.slot[id] = -1;
  }
}

// SetSoundPack changes the player's pack path for every later LoadPackedWave as well. The voice
// gets one voice and starts at full volume.
void LoadVoice(int id, const char* name, const char* pack) {
  if (!ValidId(id)) return;
  UnloadSoundEffect(id);
  SetSoundPack(pack);
  g.slot[id] = LoadPackedWave(name, 1);
}

// Read from the slot's first voice only.
uint32_t GetSoundEffectPosition(int id) {
  if (!ValidId(id) || g.slot[id] < 0) return 0;
  return GetSoundPosition(g.slot[id]);
}

int GetSoundEffectSlot(int id) { return ValidId(id) ? g.slot[id] : -1; }
