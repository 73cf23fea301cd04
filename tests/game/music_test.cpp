/*
 * Tests the background-music player against a sparse 35443292-byte bgm.dat that has an 8-byte
 * "PIECE" marker at each table entry's offset, so the bytes handed to a piece show which entry was
 * read. Each test asks for tracks with BgmRequest or BgmRequestNow and then drives BgmUpdate one
 * frame at a time. A switch fades the current piece out over 100 updates before the next piece
 * starts, while a first request, or one made from silence, starts on the first update. The piece's
 * volume is the fade counter times a scale taken from ConfigData.bgmLevel. The suite runs once for
 * each audio driver.
 */
#include "game/shell/music.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "game/shell/config.h"
#include "support/soundplayer_fixture.h"

namespace {

// The data file as the track table lays it out: sparse, with a marker at the
// start of every piece it holds.
void WriteBgmFile(const std::filesystem::path& path, uint64_t size) {
  { std::ofstream create(path, std::ios::binary | std::ios::trunc); }
  // resize_file gives the file its full size without writing the bytes; only the markers below are
  // written.
  std::filesystem::resize_file(path, size);
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  // Entries from 1 up get a marker; size-0 entries and any whose 8 bytes would pass the file's end
  // are skipped, as happens with the shorter 1000000-byte file.
  for (int i = 1; i < kBgmTrackCount; ++i) {
    const BgmTrack& t = BgmTrackTable[i];
    if (t.size == 0 || t.offset + 8 > size) continue;
    char marker[24];
    std::snprintf(marker, sizeof marker, "PIECE%03d", i);
    f.seekp(t.offset);
    f.write(marker, 8);
  }
}

// Gives the current piece's first 8 bytes, or "" when it has no bytes or fewer than 8, so a test
// can tell which entry's offset the piece was read from.
std::string PieceMarker() {
  uint32_t size = 0;
  const uint8_t* bytes = BgmGetPieceBytes(&size);
  if (bytes == nullptr || size < 8) return "";
  return std::string(reinterpret_cast<const char*>(bytes), 8);
}

class MusicTest : public AudioFolderTest {
 protected:
  void SetUp() override {
    AudioFolderTest::SetUp();
    WriteBgmFile(dir_ / "bgm.dat", 35443292);
    ConfigDataSetDefaults();
    BgmInit();
  }
  void TearDown() override {
    BgmExit();
    AudioFolderTest::TearDown();
  }
  // Runs frames until the current track changes; returns how many ran.
  static int UpdatesUntilSwitch(int limit = 1000) {
    // Stops at the first update that changes either the start count or the current track, or gives
    // −1 after limit; the start count also catches a restart of the same track, as BgmRequestNow
    // causes.
    const int before = BgmGetStartCount();
    const int current = BgmGetCurrentTrack();
    for (int n = 1; n <= limit; ++n) {
      BgmUpdate();
      if (BgmGetStartCount() != before || BgmGetCurrentTrack() != current) return n;
    }
    return -1;
  }
};

// Thousands are dropped: 1003 gives 3 and 2016 gives 16; negative numbers give entry 0.
TEST_P(MusicTest, TrackNumbersNameTableEntries) {
  EXPECT_EQ(BgmTrackIndex(3), 3);
  EXPECT_EQ(BgmTrackIndex(1003), 3);
  EXPECT_EQ(BgmTrackIndex(2016), 16);
  EXPECT_EQ(BgmTrackIndex(22), 21);   // beyond the table: its last entry
  EXPECT_EQ(BgmTrackIndex(999), 21);
  EXPECT_EQ(BgmTrackIndex(-5), 0);
}

// From silence the first update starts the piece at the full counter of 100 and volume 100 at the
// default level; the offset, size and marker confirm that entry 3's bytes were read.
TEST_P(MusicTest, AFirstRequestStartsAtOnce) {
  BgmRequest(3, false, true);
  EXPECT_EQ(UpdatesUntilSwitch(), 1);
  EXPECT_EQ(BgmGetCurrentTrack(), 3);
  EXPECT_EQ(BgmGetFadeCounter(), 100);
  EXPECT_TRUE(BgmIsPiecePlaying());
  EXPECT_TRUE(BgmPieceLoops());
  EXPECT_EQ(BgmGetPieceRange().offset, 669680u);
  EXPECT_EQ(BgmGetPieceRange().size, 5752551u);
  EXPECT_EQ(PieceMarker(), "PIECE003");
  EXPECT_FLOAT_EQ(BgmGetPieceVolume(), 100.0f);
}

// Worked: at level 3 (scale 0.6) each update lowers the counter by one and the volume is counter ×
// 0.6, so 99 × 0.6 = 59.4; the 100th update starts track 16 at counter 100, volume 60.
TEST_P(MusicTest, ASwitchFadesOverOneHundredFrames) {
  ConfigData.bgmLevel = 3;  // scale 0.6
  BgmRequest(2, false, false);
  BgmUpdate();
  BgmRequest(16, false, true);
  BgmUpdate();
  EXPECT_EQ(BgmGetCurrentTrack(), 2);
  EXPECT_EQ(BgmGetFadeCounter(), 99);
  EXPECT_FLOAT_EQ(BgmGetPieceVolume(), 99 * 0.6f);
  for (int i = 0; i < 98; ++i) BgmUpdate();
  EXPECT_EQ(BgmGetCurrentTrack(), 2);
  EXPECT_EQ(BgmGetFadeCounter(), 1);
  BgmUpdate();  // the 100th frame begins the new piece
  EXPECT_EQ(BgmGetCurrentTrack(), 16);
  EXPECT_EQ(PieceMarker(), "PIECE016");
  EXPECT_TRUE(BgmPieceLoops());
  EXPECT_EQ(BgmGetFadeCounter(), 100);
  EXPECT_FLOAT_EQ(BgmGetPieceVolume(), 100 * 0.6f);
}

// 1003 names the same piece as 3 but is another track number, so it fades out and starts again:
// the start count becomes 2 and the marker is still PIECE003.
TEST_P(MusicTest, Track1003PlaysPieceThreeAgain) {
  BgmRequest(3, false, true);
  BgmUpdate();
  BgmRequest(1003, false, true);
  EXPECT_EQ(UpdatesUntilSwitch(), 100);
  EXPECT_EQ(BgmGetCurrentTrack(), 1003);
  EXPECT_EQ(BgmGetStartCount(), 2);
  EXPECT_EQ(PieceMarker(), "PIECE003");
}

// Asking again for the track already playing does nothing over 200 updates; BgmRequestNow forces a
// 100-update fade and a restart.
TEST_P(MusicTest, RepeatingTheSameTrackNeedsTheFlag) {
  BgmRequest(1, false, false);
  BgmUpdate();
  BgmRequest(1, false, false);
  for (int i = 0; i < 200; ++i) BgmUpdate();
  EXPECT_EQ(BgmGetStartCount(), 1);
  EXPECT_EQ(BgmGetFadeCounter(), 100);
  BgmRequestNow(1, false);
  EXPECT_EQ(UpdatesUntilSwitch(), 100);
  EXPECT_EQ(BgmGetCurrentTrack(), 1);
  EXPECT_EQ(BgmGetStartCount(), 2);
  EXPECT_EQ(PieceMarker(), "PIECE001");
}

// A new request during a fade keeps the counter: it reads 60 after 40 updates, and track 12 starts
// 60 updates later, in place of track 2.
TEST_P(MusicTest, ARequestDuringAFadeReplacesTheTarget) {
  BgmRequest(1, false, true);
  BgmUpdate();
  BgmRequest(2, false, true);
  for (int i = 0; i < 40; ++i) BgmUpdate();
  EXPECT_EQ(BgmGetFadeCounter(), 60);
  BgmRequest(12, false, true);
  EXPECT_EQ(UpdatesUntilSwitch(), 60);
  EXPECT_EQ(BgmGetCurrentTrack(), 12);
  EXPECT_EQ(PieceMarker(), "PIECE012");
}

// Track 0 fades out over the same 100 updates and leaves no piece at all.
TEST_P(MusicTest, TrackZeroFadesOutThenStops) {
  BgmRequest(2, false, true);
  BgmUpdate();
  BgmRequest(0, false, false);
  EXPECT_EQ(UpdatesUntilSwitch(), 100);
  EXPECT_EQ(BgmGetCurrentTrack(), 0);
  EXPECT_FALSE(BgmHasPiece());
  // From silence the next piece begins at once.
  BgmRequest(2, false, true);
  EXPECT_EQ(UpdatesUntilSwitch(), 1);
}

// At level 0 the piece is created and holds its bytes but is never played: the start count and the
// fade counter both stay 0.
TEST_P(MusicTest, LevelZeroCreatesButNeverPlays) {
  ConfigData.bgmLevel = 0;
  BgmRequest(3, false, true);
  BgmUpdate();
  EXPECT_EQ(BgmGetCurrentTrack(), 3);
  EXPECT_TRUE(BgmHasPiece());
  EXPECT_EQ(PieceMarker(), "PIECE003");
  EXPECT_FALSE(BgmIsPiecePlaying());
  EXPECT_EQ(BgmGetStartCount(), 0);
  EXPECT_EQ(BgmGetFadeCounter(), 0);
  // With the counter at 0 the next request switches at once, still unplayed.
  BgmRequest(2, false, true);
  EXPECT_EQ(UpdatesUntilSwitch(), 1);
  EXPECT_FALSE(BgmIsPiecePlaying());
}

// Changing bgmLevel alone leaves the playing piece at 100; BgmApplyVolume rescales it (level 1
// gives 0.3, so 30), and BgmSetVolume(50) sets the counter to 50 and the volume to 50 × 0.3 = 15.
TEST_P(MusicTest, TheVolumeFollowsTheLevel) {
  BgmRequest(1, false, true);
  BgmUpdate();
  ConfigData.bgmLevel = 1;
  EXPECT_FLOAT_EQ(BgmGetPieceVolume(), 100.0f);
  BgmApplyVolume();
  EXPECT_FLOAT_EQ(BgmGetPieceVolume(), 100 * 0.3f);
  BgmSetVolume(50);
  EXPECT_EQ(BgmGetFadeCounter(), 50);
  EXPECT_FLOAT_EQ(BgmGetPieceVolume(), 50 * 0.3f);
}

// Entry 4 has size 0, entry 3 runs past the end of a 1000000-byte file, and with no file at all
// nothing can be read; in each case the track still becomes current, yet BgmGetPieceBytes gives
// null.
TEST_P(MusicTest, PiecesTheFileDoesNotHoldStaySilent) {
  // A size-0 entry, and a data file too short for the piece.
  BgmRequest(4, false, true);
  BgmUpdate();
  EXPECT_EQ(BgmGetCurrentTrack(), 4);
  EXPECT_TRUE(BgmHasPiece());
  EXPECT_EQ(BgmGetPieceBytes(nullptr), nullptr);
  BgmExit();
  WriteBgmFile(dir_ / "bgm.dat", 1000000);
  BgmInit();
  BgmRequest(3, false, true);
  BgmUpdate();
  EXPECT_EQ(BgmGetCurrentTrack(), 3);
  EXPECT_EQ(BgmGetPieceBytes(nullptr), nullptr);
  BgmExit();
  std::filesystem::remove(dir_ / "bgm.dat");
  BgmInit();
  BgmRequest(1, false, true);
  BgmUpdate();
  EXPECT_EQ(BgmGetCurrentTrack(), 1);
  EXPECT_EQ(BgmGetPieceBytes(nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Drivers, MusicTest, AUDIO_DRIVER_PARAMS);

}  // namespace
