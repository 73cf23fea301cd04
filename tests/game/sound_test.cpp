/*
 * These tests drive the sound-effect layer against pack files written into a test folder.
 * SoundEffectTest writes se.dat with one PCM entry per name in kNames and voice.dat with a single
 * wave, resets the config and calls SoundEffectInit, which gives each loaded id a slot with one or
 * more voices. The tests then cover the slot and voice layout, how SoundEffectUpdate ends each
 * frame's one-play limit and counts down timed blocks, volume per seLevel, loading and unloading
 * voices, and a missing pack. Every test runs once for each driver in AUDIO_DRIVER_PARAMS.
 */
#include "game/shell/sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/shell/config.h"
#include "game/shell/music.h"
#include "game/shell/soundplayer.h"
#include "support/soundplayer_fixture.h"

namespace {

// The pack is built in this order. The 56 ids checked below outnumber these names, so some ids
// share a wave, such as 23 and 25.
const char* const kNames[] = {
    "SH_DECIDE.WAV",    "SH_CANCEL.WAV",       "CURSOR5.WAV",      "ERROR3.WAV",       "PI38.WAV",
    "DECIDE11.WAV",     "UP01.WAV",            "HIGH_A.WAV",       "AIR01.WAV",        "POWER36.WAV",
    "PI.WAV",           "ECO03.WAV",           "DON11.WAV",        "_SEN_MI_B_RAIFURU.WAV",
    "TM2_GUN000.WAV",   "LASER02.WAV",         "LASER03.WAV",      "TM2_LASER000.WAV", "GUN11_R.WAV",
    "DON16.WAV",        "BOM06.WAV",           "CRASH17.WAV",      "HIT_S.WAV",        "HIT_F.WAV",
    "HIT.WAV",          "TM2_BOM002.WAV",      "EXPLOSION1.WAV",   "BOMB1.WAV",        "GUN12.WAV",
    "TM2_BOM003.WAV",   "SWING.WAV",           "SWING_H.WAV",      "SWING_D.WAV",      "BURST00.WAV",
    "REFLECT.WAV",      "JYA05.WAV",           "CHAIN.WAV",        "SEN_GE_GUN04.WAV", "A5_01029.WAV",
    "TM2_SONIC004.WAV", "TM2_SONIC005.WAV",    "ROCK.WAV",         "WINDF@11.WAV",     "POWER35.WAV",
    "SYNTH-SWEEP2.WAV", "WHIP.WAV",            "NORI_GE_J_JET01.WAV", "SYNTH-SWEEP1.WAV", "BOMB2.WAV",
    "WINDA@08.WAV",     "RAIN1(FADE).WAV",     "TORNADE.WAV",
};

class SoundEffectTest : public AudioFolderTest {
 protected:
  void SetUp() override {
    AudioFolderTest::SetUp();
    std::vector<PackEntry> entries;
    for (const char* name : kNames) entries.push_back(PcmEntry(name, 2205));
    WriteFile(dir_ / "se.dat", PackBytes(entries));
    WriteFile(dir_ / "voice.dat", PackBytes({PcmEntry("V001.WAV")}));
    // Config defaults are set before init so the level applied when the sounds load is known.
    ConfigDataSetDefaults();
    SoundEffectInit();
  }
  void TearDown() override {
    SoundEffectExit();
    AudioFolderTest::TearDown();
  }
  static uint32_t Plays(int id) {
    uint32_t n = 0;
    // The play count is summed over every voice of the id's slot, so a play counts whichever voice
    // took it.
    for (int v = 0; v < kSoundMaxVoices; ++v) n += GetSoundPlayCount(GetSoundEffectSlot(id), v);
    return n;
  }
};

TEST_P(SoundEffectTest, LoadsEveryNamedWaveWithItsVoices) {
  EXPECT_EQ(SoundHasOutput(), ExpectOutput());
  // Every id from 0 to 55 has a slot, while the voice id has none until LoadVoice fills it.
  for (int id = 0; id < 56; ++id) EXPECT_GE(GetSoundEffectSlot(id), 0) << id;
  EXPECT_EQ(GetSoundEffectSlot(kSoundEffectVoiceId), -1);
  // One wave, two ids: each has its own slot and voices.
  EXPECT_NE(GetSoundEffectSlot(23), GetSoundEffectSlot(25));
  // Voice counts differ by id: 19 has three, 39 one and 27 two.
  EXPECT_EQ(GetSoundVoiceCount(GetSoundEffectSlot(19)), 3);
  EXPECT_EQ(GetSoundVoiceCount(GetSoundEffectSlot(39)), 1);
  EXPECT_EQ(GetSoundVoiceCount(GetSoundEffectSlot(27)), 2);
}

TEST_P(SoundEffectTest, AnIdSoundsOncePerFrame) {
  const int slot = GetSoundEffectSlot(19);
  PlaySoundEffect(19);
  // A second play of the same id in the same frame is dropped. After SoundEffectUpdate the next
  // play goes to voice 1, not voice 0.
  PlaySoundEffect(19);
  EXPECT_EQ(Plays(19), 1u);
  SoundEffectUpdate();
  PlaySoundEffect(19);
  EXPECT_EQ(Plays(19), 2u);
  // The second frame's sound took the next voice, so both overlap.
  EXPECT_EQ(GetSoundPlayCount(slot, 0), 1u);
  EXPECT_EQ(GetSoundPlayCount(slot, 1), 1u);
  // Another id is not held back by the first.
  PlaySoundEffect(20);
  EXPECT_EQ(Plays(20), 1u);
}

TEST_P(SoundEffectTest, TimedPlaysKeepTheIdQuiet) {
  std::vector<int> soundedAt;
  for (int frame = 0; frame <= 16; ++frame) {
    const uint32_t before = Plays(9);
    // PlaySoundEffectTimed(9, 3) plays and then blocks id 9 for the following updates, so calls on
    // frames 10 to 13 sound only at 10 and 13.
    if (frame >= 10 && frame <= 13) PlaySoundEffectTimed(9, 3);
    if (Plays(9) != before) soundedAt.push_back(frame);
    SoundEffectUpdate();
  }
  EXPECT_EQ(soundedAt, (std::vector<int>{10, 13}));
  // A plain play ignores the block.
  PlaySoundEffectTimed(9, 5);
  SoundEffectUpdate();
  // A block of 5 is counted down to 4 by one update.
  EXPECT_EQ(GetSoundEffectBlock(9), 4);
  const uint32_t before = Plays(9);
  PlaySoundEffect(9);
  EXPECT_EQ(Plays(9), before + 1);
  // Clearing resets every block to 0.
  ClearSoundEffectBlocks();
  EXPECT_EQ(GetSoundEffectBlock(9), 0);
}

TEST_P(SoundEffectTest, TheSeLevelSetsEveryVoice) {
  struct Case {
    int level;
    int volume;
  };
  const Case cases[] = {{1, -3400}, {2, -2500}, {3, -1900}, {4, -1700}, {5, -1500},
                        {6, -1200}, {7, -700},  {8, -500},  {9, -200},  {10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // The table is -trunc(50 - 50 s) * 100 of the music's level scale (s in
    // single precision, the arithmetic in double).
    const double s = kBgmLevelScale[c.level];
    EXPECT_EQ(kSoundEffectLevelVolume[c.level], -static_cast<int>(std::trunc(50.0 - 50.0 * s)) * 100);
    ConfigData.seLevel = static_cast<int16_t>(c.level);
    // ApplyVolumeAll sets every voice of every sampled id, including ids 0 and 55 at each end, to
    // the level's table volume.
    SoundEffectApplyVolumeAll();
    for (int id : {0, 2, 13, 55}) {
      const int slot = GetSoundEffectSlot(id);
      for (int v = 0; v < GetSoundVoiceCount(slot); ++v) EXPECT_EQ(GetSoundVolume(slot, v), c.volume);
    }
  }
}

TEST_P(SoundEffectTest, LevelZeroSilencesAndLevelChangesWaitForTheApply) {
  ConfigData.seLevel = 5;
  SoundEffectApplyVolumeAll();
  // At level 0 both plain and timed plays are suppressed, and ApplyVolumeAll keeps level 5's
  // -1500.
  ConfigData.seLevel = 0;
  PlaySoundEffect(0);
  PlaySoundEffectTimed(1, 3);
  EXPECT_EQ(Plays(0) + Plays(1), 0u);
  SoundEffectApplyVolumeAll();  // nothing at level 0
  EXPECT_EQ(GetSoundVolume(GetSoundEffectSlot(0), 0), -1500);
  // Raising the level lets plays through at once, but the volume waits for an apply.
  // SoundEffectApplyVolume(0) then changes only id 0's slot, so id 1 keeps -1500.
  ConfigData.seLevel = 1;
  PlaySoundEffect(0);
  EXPECT_EQ(Plays(0), 1u);
  EXPECT_EQ(GetSoundVolume(GetSoundEffectSlot(0), 0), -1500);
  SoundEffectApplyVolume(0);
  EXPECT_EQ(GetSoundVolume(GetSoundEffectSlot(0), 0), -3400);
  EXPECT_EQ(GetSoundVolume(GetSoundEffectSlot(1), 0), -1500);
}

TEST_P(SoundEffectTest, VoicesComeAndGo) {
  // The lowercase name still finds the pack's "V001.WAV" entry, and a loaded voice gets one voice.
  LoadVoice(kSoundEffectVoiceId, "v001.wav", "voice.dat");
  const int slot = GetSoundEffectSlot(kSoundEffectVoiceId);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(GetSoundVoiceCount(slot), 1);
  PlaySoundEffect(kSoundEffectVoiceId);
  EXPECT_EQ(Plays(kSoundEffectVoiceId), 1u);
  StopSoundEffect(kSoundEffectVoiceId);
  EXPECT_FALSE(IsSoundVoicePlaying(slot, 0));
  // Loading a name that is not in the pack unloads the previous sound and leaves the voice id
  // without a slot.
  LoadVoice(kSoundEffectVoiceId, "NO_SUCH.WAV", "voice.dat");
  EXPECT_EQ(GetSoundEffectSlot(kSoundEffectVoiceId), -1);
  EXPECT_FALSE(IsSoundLoaded(slot));
  UnloadSoundEffect(3);
  EXPECT_EQ(GetSoundEffectSlot(3), -1);
  // Plays on an unloaded id, on -1 and on kSoundEffectCount all return without effect, so id 3's
  // position stays 0.
  PlaySoundEffect(3);  // skipped silently
  PlaySoundEffect(-1);
  PlaySoundEffect(kSoundEffectCount);
  EXPECT_EQ(GetSoundEffectPosition(3), 0u);
}

TEST_P(SoundEffectTest, AMissingPackLeavesEveryIdUnloaded) {
  SoundEffectExit();
  // The pack is removed between exit and init, so every id is left without a slot; playing and
  // updating must still run.
  std::filesystem::remove(dir_ / "se.dat");
  SoundEffectInit();
  for (int id = 0; id < kSoundEffectCount; ++id) EXPECT_EQ(GetSoundEffectSlot(id), -1);
  PlaySoundEffect(0);
  SoundEffectUpdate();
}

// ExpectOutput reports whether the driver of the current instance gives audio output.
INSTANTIATE_TEST_SUITE_P(Drivers, SoundEffectTest, AUDIO_DRIVER_PARAMS);

}  // namespace
