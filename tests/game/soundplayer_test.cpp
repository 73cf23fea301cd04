/*
 * Tests of the sound player's core: packed wave entries loaded into numbered slots, voices taken
 * in turn, volume and pan kept in range, damaged packs refused, and calls on empty or out-of-range
 * slots ignored. The fixture writes a three-entry pack into its folder, initialises the player,
 * and names the folder and pack before each test. Every fixture test runs once per audio driver
 * parameter, so results that depend on real output are checked through ExpectOutput().
 */
#include "game/shell/soundplayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/soundplayer_fixture.h"

namespace {

class SoundPlayerTest : public AudioFolderTest {
 protected:
  void SetUp() override {
    AudioFolderTest::SetUp();
    // The pack name given to SetSoundPack is resolved inside the base folder, so se.dat must be
    // written into dir_ itself.
    WriteFile(dir_ / "se.dat", PackBytes({PcmEntry("HIT.WAV"), PcmEntry("SWING.WAV", 882), PcmEntry("BOOM.WAV")}));
    ASSERT_EQ(SoundInit(), 1);
    SetSoundBaseFolder(dir_.c_str());
    SetSoundPack("se.dat");
  }
  void TearDown() override {
    SoundRelease();
    AudioFolderTest::TearDown();
  }
};

TEST_P(SoundPlayerTest, RunsWithOrWithoutADevice) {
  EXPECT_TRUE(SoundIsReady());
  EXPECT_EQ(SoundHasOutput(), ExpectOutput());
  // The lookup ignores case, but the slot keeps the name exactly as it was asked for.
  const int slot = LoadPackedWave("hit.wav", 2);  // case does not matter
  ASSERT_EQ(slot, 0);
  EXPECT_TRUE(IsSoundLoaded(slot));
  EXPECT_STREQ(GetSoundName(slot), "hit.wav");
  EXPECT_EQ(GetSoundBaseFrequency(slot), 22050);
  EXPECT_EQ(GetSoundFrequency(slot, 1), 22050);
  PlaySound(slot, -1);
  EXPECT_EQ(GetSoundPlayCount(slot, 0), 1u);
  StopSound(slot, -1);
  EXPECT_FALSE(IsSoundVoicePlaying(slot, 0));
  EXPECT_EQ(GetSoundPosition(slot), 0u);  // stopped
}

TEST_P(SoundPlayerTest, PlaysTakeTheVoicesInTurn) {
  const int three = LoadPackedWave("HIT.WAV", 3);
  const int one = LoadPackedWave("SWING.WAV", 1);
  ASSERT_GE(three, 0);
  ASSERT_GE(one, 0);
  // Three voices in turn: the fourth and fifth plays wrap round to voices 0 and 1, leaving play
  // counts of 2, 2 and 1 and the turn at voice 2.
  const int expected[] = {0, 1, 2, 0, 1};
  for (int v : expected) {
    PlaySound(three, -1);
    EXPECT_EQ(GetSoundLastVoice(three), v);
  }
  // The fourth play cut the first voice off and started it again.
  EXPECT_EQ(GetSoundPlayCount(three, 0), 2u);
  EXPECT_EQ(GetSoundPlayCount(three, 1), 2u);
  EXPECT_EQ(GetSoundPlayCount(three, 2), 1u);
  EXPECT_EQ(GetSoundNextVoice(three), 2);
  // A slot of one voice always plays voice 0, so its turn stays at 0.
  for (int i = 0; i < 3; ++i) PlaySound(one, -1);
  EXPECT_EQ(GetSoundPlayCount(one, 0), 3u);
  EXPECT_EQ(GetSoundNextVoice(one), 0);
  // A voice index plays that voice and leaves the turn alone.
  PlaySound(three, 1);
  EXPECT_EQ(GetSoundLastVoice(three), 1);
  EXPECT_EQ(GetSoundNextVoice(three), 2);
  // Voices the slot does not have are ignored.
  PlaySound(three, 7);
  EXPECT_EQ(GetSoundLastVoice(three), 1);
  if (!ExpectOutput()) {
    EXPECT_TRUE(IsSoundVoicePlaying(three, 0));
    StopSound(three, 0);
    EXPECT_FALSE(IsSoundVoicePlaying(three, 0));
    EXPECT_TRUE(IsSoundVoicePlaying(three, 1));
  }
}

TEST_P(SoundPlayerTest, SlotsAreTakenLowestFirstAndRunOutAt70) {
  EXPECT_EQ(LoadPackedWave("NOT_THERE.WAV", 1), -1);  // takes no slot
  // All kSoundSlotCount slots are filled in rising order, and the next load finds none free.
  for (int i = 0; i < kSoundSlotCount; ++i) ASSERT_EQ(LoadPackedWave("BOOM.WAV", 1), i);
  EXPECT_EQ(LoadPackedWave("BOOM.WAV", 1), -1);
  FreeSound(5);
  EXPECT_FALSE(IsSoundLoaded(5));
  // A freed slot still reports the voice count of its last load until it is loaded again.
  EXPECT_EQ(GetSoundVoiceCount(5), 1);
  // Slot 5 is the only free one, so the lowest-free rule hands it back here.
  EXPECT_EQ(LoadPackedWave("HIT.WAV", 4), 5);
  EXPECT_EQ(GetSoundVoiceCount(5), 4);
  // A load of 11 voices is refused even with no free slot involved.
  EXPECT_EQ(LoadPackedWave("HIT.WAV", 11), -1);
}

TEST_P(SoundPlayerTest, VolumeAndPanStayInRange) {
  const int slot = LoadPackedWave("HIT.WAV", 3);
  ASSERT_GE(slot, 0);
  // Amounts are in hundredths: -50 gives -5000, and a further -60 is clamped at -10000. Raising a
  // voice that is already at 0 keeps it at 0.
  AddSoundVolume(slot, -50, 0);
  EXPECT_EQ(GetSoundVolume(slot, 0), -5000);
  AddSoundVolume(slot, -60, 0);
  EXPECT_EQ(GetSoundVolume(slot, 0), -10000);
  AddSoundVolume(slot, 10, 1);
  EXPECT_EQ(GetSoundVolume(slot, 1), 0);
  // -1 selects every voice, -2 the next one.
  AddSoundVolume(slot, -7, -1);
  EXPECT_EQ(GetSoundVolume(slot, 0), -10000);
  EXPECT_EQ(GetSoundVolume(slot, 1), -700);
  EXPECT_EQ(GetSoundVolume(slot, 2), -700);
  PlaySound(slot, -1);
  // The previous PlaySound used voice 0, so -2 selects voice 1: -700 plus -300 gives -1000.
  AddSoundVolume(slot, -3, -2);  // next voice is 1
  EXPECT_EQ(GetSoundVolume(slot, 1), -1000);
  EXPECT_EQ(GetSoundVolume(slot, 2), -700);
  // Pan amounts are also in hundredths and clamp at 10000.
  AddSoundPan(slot, 150, 2);
  EXPECT_EQ(GetSoundPan(slot, 2), 10000);
  SetSoundPan(slot, -30, 2);
  EXPECT_EQ(GetSoundPan(slot, 2), -3000);
  ResetSoundPan(slot, -1);
  EXPECT_EQ(GetSoundPan(slot, 2), 0);
  ResetSoundVolume(slot, 0);
  EXPECT_EQ(GetSoundVolume(slot, 0), 0);
  // -2 on a slot of several voices resets every voice before playing.
  PlaySound(slot, -2);
  EXPECT_EQ(GetSoundVolume(slot, 1), 0);
  EXPECT_EQ(GetSoundVolume(slot, 2), 0);
  EXPECT_EQ(GetSoundResetMode(slot), 1);
  StopSound(slot, -1);
  EXPECT_EQ(GetSoundResetMode(slot), 0);
}

TEST_P(SoundPlayerTest, ALongNameStillGivesItsSlot) {
  const std::string name(40, 'L');
  // The 40-letter name is longer than a slot name can hold. The slot is still taken, with the name
  // cut to kSoundNameChars.
  WriteFile(dir_ / "long.dat", PackBytes({PcmEntry(name + ".WAV")}));
  SetSoundPack("long.dat");
  const int slot = LoadPackedWave((name + ".wav").c_str(), 1);
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(std::string(GetSoundName(slot)), name.substr(0, kSoundNameChars));
  FreeSound(slot);
  EXPECT_FALSE(IsSoundLoaded(slot));
}

TEST_P(SoundPlayerTest, EntriesAreSkippedByTheirStoredFormatSize) {
  PackEntry wide = PcmEntry("WIDE.WAV", 100);
  // The format record is stored larger than usual. Reaching AFTER.WAV needs the reader to skip
  // WIDE.WAV by this stored size.
  wide.formatSize = 40;
  WriteFile(dir_ / "wide.dat", PackBytes({wide, PcmEntry("AFTER.WAV")}));
  SetSoundPack("wide.dat");
  EXPECT_EQ(LoadPackedWave("AFTER.WAV", 1), 0);
  EXPECT_EQ(LoadPackedWave("WIDE.WAV", 1), 1);
}

struct BadPack {
  const char* what;
  std::vector<uint8_t> bytes;
};

// None of these packs holds a loadable WANTED.WAV; each one breaks the format in a different way
// before or inside that entry.
std::vector<BadPack> BadPacks() {
  std::vector<BadPack> cases;
  const std::vector<uint8_t> good = PackBytes({PcmEntry("FIRST.WAV"), PcmEntry("WANTED.WAV")});
  {
    std::vector<uint8_t> b = PackBytes({PcmEntry("FIRST.WAV")});
    // The first entry's leading size field becomes 0x7FFFFFFF, far larger than the file.
    b[0] = 0xFF, b[1] = 0xFF, b[2] = 0xFF, b[3] = 0x7F;  // data size past the end
    b.insert(b.end(), good.begin(), good.end());
    cases.push_back({"data size past the end", b});
  }
  {
    std::vector<uint8_t> b = good;
    b.resize(b.size() - 10);  // the wanted entry is cut short
    cases.push_back({"last entry cut short", b});
  }
  {
    std::vector<uint8_t> b(4, 0);
    b.insert(b.end(), 300, 'A');  // a name with no end
    cases.push_back({"unterminated name", b});
  }
  {
    PackEntry e = PcmEntry("FIRST.WAV");
    e.formatSize = 0x10000000;
    std::vector<uint8_t> b = PackBytes({e});
    // The file is cut to at most 100 bytes, so the huge format size points past the end.
    b.resize(b.size() > 100 ? 100 : b.size());
    cases.push_back({"absurd format size", b});
  }
  {
    PackEntry e = PcmEntry("FIRST.WAV");
    e.formatSize = 4;
    cases.push_back({"format record too small", PackBytes({e, PcmEntry("WANTED.WAV")})});
  }
  {
    std::vector<uint8_t> b = PackBytes({PcmEntry("FIRST.WAV")});
    b.push_back(1);
    b.push_back(2);  // two stray bytes where the next entry should start
    cases.push_back({"stray tail", b});
  }
  {
    PackEntry e = PcmEntry("WANTED.WAV");
    e.formatTag = 2;  // not PCM
    cases.push_back({"not PCM", PackBytes({e})});
  }
  {
    PackEntry e = PcmEntry("WANTED.WAV");
    e.bits = 12;
    cases.push_back({"odd sample size", PackBytes({e})});
  }
  cases.push_back({"empty file", {}});
  return cases;
}

TEST_P(SoundPlayerTest, DamagedPacksAreRefusedWithoutTakingASlot) {
  for (const BadPack& c : BadPacks()) {
    SCOPED_TRACE(c.what);
    WriteFile(dir_ / "bad.dat", c.bytes);
    SetSoundPack("bad.dat");
    // Each damaged pack must fail without holding slot 0, which the next case reuses.
    EXPECT_EQ(LoadPackedWave("WANTED.WAV", 2), -1);
    EXPECT_FALSE(IsSoundLoaded(0));
  }
  SetSoundPack("missing.dat");
  EXPECT_EQ(LoadPackedWave("HIT.WAV", 1), -1);
}

TEST_P(SoundPlayerTest, NothingHappensOnSlotsThatHoldNothing) {
  // Slot 3 holds nothing; -1, kSoundSlotCount, 99, -4 and 1000 lie outside the slot range.
  PlaySound(3, -1);
  PlaySound(-1, -1);
  PlaySound(kSoundSlotCount, 0);
  StopSound(99, -1);
  AddSoundVolume(-4, 10, -1);
  FreeSound(1000);
  EXPECT_EQ(GetSoundPlayCount(3, 0), 0u);
  EXPECT_EQ(GetSoundPosition(3), 0u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, SoundPlayerTest, AUDIO_DRIVER_PARAMS);

TEST(SoundPlayerNotReady, RefusesLoadsBeforeInit) {
  EXPECT_FALSE(SoundIsReady());
  EXPECT_EQ(LoadPackedWave("HIT.WAV", 1), -1);
  // No SoundInit ran here, so PlaySound and SoundRelease are called on a player that was never
  // initialised.
  PlaySound(0, -1);
  SoundRelease();
}

}  // namespace
