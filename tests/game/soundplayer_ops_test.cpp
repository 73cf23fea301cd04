// The sound player's further operations: loose wave files and their RIFF
// parsing, streamed pack entries with their refill, frequency (resampled),
// pan, pause and resume, output format changes and restoring after the
// device went away (both reloading every slot in place), desktop sounds.
// The mixer is frozen: each test decides how far the voices play.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/shell/soundplayer.h"
#include "platform/audio.h"
#include "support/soundplayer_fixture.h"
#include "support/file_size_limit.h"
#include "support/le_bytes.h"

namespace {

namespace fs = std::filesystem;

void PutChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body, uint32_t stated) {
  out.insert(out.end(), id, id + 4);
  Put32(out, stated);
  out.insert(out.end(), body.begin(), body.end());
}
std::vector<uint8_t> FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int extra = -1) {
  std::vector<uint8_t> b;
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  Put16(b, tag);
  Put16(b, channels);
  Put32(b, rate);
  Put32(b, rate * align);
  Put16(b, align);
  Put16(b, bits);
  if (extra >= 0) {
    Put16(b, static_cast<uint32_t>(extra));
    b.insert(b.end(), static_cast<size_t>(extra), 0xAB);
  }
  return b;
}
// RIFF "WAVE" around the chunks; riffSize 0 means the true size.
std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks, uint32_t riffSize = 0) {
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  Put32(out, riffSize != 0 ? riffSize : static_cast<uint32_t>(4 + chunks.size()));
  out.insert(out.end(), {'W', 'A', 'V', 'E'});
  out.insert(out.end(), chunks.begin(), chunks.end());
  return out;
}
std::vector<uint8_t> Samples(size_t n) {
  std::vector<uint8_t> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>(i * 13);
  return s;
}
// A plain 16-bit mono wave of 11025 Hz with a LIST chunk of odd size (and
// its pad byte) before the data.
std::vector<uint8_t> GoodWave() {
  std::vector<uint8_t> c;
  PutChunk(c, "fmt ", FmtBody(1, 1, 11025, 16), 16);
  PutChunk(c, "LIST", {'a', 'b', 'c', 0}, 3);  // 3 bytes and a pad byte
  PutChunk(c, "data", Samples(400), 400);
  return Riff(c);
}

// ---------------------------------------------------------------- wave files

struct WaveCase {
  const char* what;
  std::vector<uint8_t> bytes;
  bool ok;
};

TEST(SoundWaveFile, RiffChunksAreReadWithinTheFile) {
  const fs::path dir = fs::path(testing::TempDir()) / ("tr2-wave-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<WaveCase> cases;
  cases.push_back({"plain PCM with a padded chunk before the data", GoodWave(), true});
  {
    std::vector<uint8_t> c;
    PutChunk(c, "fmt ", FmtBody(3, 1, 8000, 32, 2), 20);
    PutChunk(c, "data", Samples(16), 16);
    cases.push_back({"another format with its extra bytes", Riff(c), true});
  }
  {
    std::vector<uint8_t> c;
    PutChunk(c, "fmt ", FmtBody(3, 1, 8000, 32, 40), 58);
    PutChunk(c, "data", Samples(16), 16);
    std::vector<uint8_t> bad = Riff(c);
    bad[36] = 0x10;  // extra size 0x1028: past the fmt chunk
    bad[37] = 0x10;
    cases.push_back({"extra bytes past the fmt chunk", bad, false});
  }
  {
    std::vector<uint8_t> c;
    PutChunk(c, "fmt ", FmtBody(1, 1, 8000, 8), 16);
    PutChunk(c, "data", Samples(100), 5000);  // says 5000, holds 100
    cases.push_back({"a data chunk that runs past the end", Riff(c), false});
  }
  {
    std::vector<uint8_t> c;
    PutChunk(c, "fmt ", FmtBody(1, 1, 8000, 8), 16);
    PutChunk(c, "data", Samples(100), 100);
    cases.push_back({"a RIFF size past the end", Riff(c, 100000), false});
  }
  {
    std::vector<uint8_t> c;
    PutChunk(c, "fmt ", FmtBody(1, 1, 8000, 8), 16);
    cases.push_back({"no data chunk", Riff(c), false});
  }
  {
    std::vector<uint8_t> c;
    PutChunk(c, "data", Samples(100), 100);
    cases.push_back({"no fmt chunk", Riff(c), false});
  }
  {
    std::vector<uint8_t> c;
    PutChunk(c, "fmt ", std::vector<uint8_t>(12, 1), 12);
    PutChunk(c, "data", Samples(100), 100);
    cases.push_back({"a short fmt chunk", Riff(c), false});
  }
  cases.push_back({"no RIFF at all", std::vector<uint8_t>(64, 'x'), false});
  cases.push_back({"an empty file", {}, false});
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = dir / "case.wav";
    WriteFile(path, c.bytes);
    platform::PcmFormat format{};
    std::vector<uint8_t> pcm;
    EXPECT_EQ(ReadWaveFile(path.c_str(), &format, &pcm), c.ok);
  }
  platform::PcmFormat format{};
  std::vector<uint8_t> pcm;
  WriteFile(dir / "good.wav", GoodWave());
  ASSERT_TRUE(ReadWaveFile((dir / "good.wav").c_str(), &format, &pcm));
  EXPECT_EQ(format.samplesPerSec, 11025u);
  EXPECT_EQ(format.blockAlign, 2);
  EXPECT_EQ(pcm, Samples(400));
  EXPECT_FALSE(ReadWaveFile((dir / "missing.wav").c_str(), &format, &pcm));
  fs::remove_all(dir);
}

// ---------------------------------------------------------------- fixtures

uint8_t ByteAt(platform::AudioBuffer* b, uint32_t offset) {
  uint8_t v = 0;
  EXPECT_TRUE(platform::AudioReadBuffer(b, offset, &v, 1));
  return v;
}

class SoundOpsTest : public AudioFolderTest {
 protected:
  void SetUp() override {
    AudioFolderTest::SetUp();
    platform::AudioFreezeMixer(true);
    std::vector<PackEntry> entries = {PcmEntry("HIT.WAV", 4000)};
    entries[0].rate = 4000;  // 4000 Hz, 16-bit mono: 0.5 seconds
    // 6 seconds of 8-bit mono at 8000 Hz; each second's bytes hold 20 x the
    // second + 10.
    PackEntry longEntry;
    longEntry.name = "LONG.WAV";
    longEntry.rate = 8000;
    longEntry.bits = 8;
    for (int i = 0; i < 48000; ++i) longEntry.pcm.push_back(static_cast<uint8_t>(i / 8000 * 20 + 10));
    entries.push_back(longEntry);
    PackEntry shortEntry = longEntry;
    shortEntry.name = "SHORT.WAV";
    shortEntry.pcm.resize(39999);  // just under 5 seconds
    entries.push_back(shortEntry);
    WriteFile(dir_ / "se.dat", PackBytes(entries));
    WriteFile(dir_ / "loose.wav", GoodWave());
    ASSERT_EQ(SoundInit(), 1);
    SetSoundBaseFolder(dir_.c_str());
    SetSoundPack("se.dat");
  }
  void TearDown() override {
    SoundRelease();
    platform::AudioFreezeMixer(false);
    AudioFolderTest::TearDown();
  }
  // Plays `frames` frames of the output as the device would.
  static void Mix(uint32_t frames) { ASSERT_TRUE(platform::AudioMixForTest(frames)); }
};

// Runs once with the dummy driver and once without any device.
using SoundOpsAnyDeviceTest = SoundOpsTest;
INSTANTIATE_TEST_SUITE_P(Drivers, SoundOpsAnyDeviceTest, AUDIO_DRIVER_PARAMS);
// The tests that play need a device.
INSTANTIATE_TEST_SUITE_P(Dummy, SoundOpsTest, testing::Values("dummy"));

TEST_P(SoundOpsAnyDeviceTest, LooseFilesLoadLikePackedSounds) {
  const int slot = LoadWaveFile("loose.wav", 3);
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(GetSoundVoiceCount(slot), 3);
  EXPECT_EQ(GetSoundBaseFrequency(slot), 11025);
  EXPECT_STREQ(GetSoundName(slot), "loose.wav");
  EXPECT_EQ(platform::AudioGetBufferSize(GetSoundVoiceBuffer(slot, 2)), 400u);
  EXPECT_EQ(LoadWaveFile("missing.wav", 1), -1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadWaveFile("loose.wav", 11), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ミックス数が多すぎます"), std::string::npos) << err;
  EXPECT_NE(err.find("SoundError"), std::string::npos) << err;
  EXPECT_FALSE(IsSoundLoaded(1));  // the failures took no slot
}

TEST_P(SoundOpsAnyDeviceTest, FrequencyAndPanStayInTheirRanges) {
  const int slot = LoadPackedWave("HIT.WAV", 2);
  ASSERT_GE(slot, 0);
  struct Step {
    void (*op)(int, int, int);
    int amount;
    int voice;
    int frequency0;
    int frequency1;
  };
  const Step steps[] = {
      {SetSoundFrequencyOffset, 40, -1, 8000, 8000},   // base + 4000
      {AddSoundFrequency, 1000, 0, 100000, 8000},      // kept at 100000
      {AddSoundFrequency, -5000, -1, 100, 100},        // kept at 100
      {SetSoundFrequencyOffset, -3, 1, 100, 3700},
      {AddSoundFrequency, 10, -2, 1100, 3700},         // the next voice is voice 0
  };
  for (const Step& s : steps) {
    s.op(slot, s.amount, s.voice);
    EXPECT_EQ(GetSoundFrequency(slot, 0), s.frequency0);
    EXPECT_EQ(GetSoundFrequency(slot, 1), s.frequency1);
    EXPECT_EQ(static_cast<int>(platform::AudioGetBufferFrequency(GetSoundVoiceBuffer(slot, 1))), s.frequency1);
  }
  ResetSoundFrequency(slot, -1);
  EXPECT_EQ(GetSoundFrequency(slot, 0), 4000);
  SetSoundPanLeft(slot, 0);
  SetSoundPanRight(slot, 1);
  EXPECT_EQ(GetSoundPan(slot, 0), -10000);
  EXPECT_EQ(GetSoundPan(slot, 1), 10000);
  AddSoundPan(slot, 50, 0);
  EXPECT_EQ(GetSoundPan(slot, 0), -5000);
  EXPECT_EQ(platform::AudioGetBufferPan(GetSoundVoiceBuffer(slot, 0)), -5000);
}

TEST_P(SoundOpsAnyDeviceTest, PauseKeepsThePositionAndTheLooping) {
  const int slot = LoadPackedWave("HIT.WAV", 1);
  ASSERT_GE(slot, 0);
  PlaySoundLooped(slot, 0);
  EXPECT_TRUE(IsSoundLooped(slot));
  if (ExpectOutput()) Mix(441);  // 0.01 s: 40 frames of the 4000 Hz sound
  const uint32_t kept = GetSoundPosition(slot);
  EXPECT_EQ(kept, ExpectOutput() ? 80u : 0u);
  ToggleSoundPause(slot);
  EXPECT_FALSE(IsSoundVoicePlaying(slot, 0));
  if (ExpectOutput()) Mix(4410);
  EXPECT_EQ(GetSoundPosition(slot), kept);
  ToggleSoundPause(slot);
  EXPECT_TRUE(IsSoundVoicePlaying(slot, 0));
  EXPECT_TRUE(platform::AudioIsBufferLooping(GetSoundVoiceBuffer(slot, 0)));
  EXPECT_EQ(GetSoundPosition(slot), kept);
  if (ExpectOutput()) {
    Mix(441);
    EXPECT_EQ(GetSoundPosition(slot), kept + 80);
  }
  // A sound played once resumes once.
  PlaySound(slot, 0);
  ToggleSoundPause(slot);
  ToggleSoundPause(slot);
  EXPECT_TRUE(IsSoundVoicePlaying(slot, 0));
  EXPECT_FALSE(platform::AudioIsBufferLooping(GetSoundVoiceBuffer(slot, 0)));

  // Every voice of the slot flips: the one that played stops, the one that
  // was stopped plays.
  const int two = LoadPackedWave("HIT.WAV", 2);
  ASSERT_GE(two, 0);
  PlaySound(two, 0);
  ToggleSoundPause(two);
  EXPECT_FALSE(IsSoundVoicePlaying(two, 0));
  EXPECT_TRUE(IsSoundVoicePlaying(two, 1));
}

// ---------------------------------------------------------------- playing

TEST_P(SoundOpsTest, FrequencyResamplesWhatTheVoicePlays) {
  const int slot = LoadPackedWave("HIT.WAV", 1);
  ASSERT_GE(slot, 0);
  PlaySound(slot, 0);
  Mix(4410);  // 0.1 s of output at 44100 Hz: 400 frames of the sound
  EXPECT_EQ(GetSoundPosition(slot), 800u);
  SetSoundFrequencyOffset(slot, 40, 0);  // twice as fast
  Mix(4410);
  EXPECT_EQ(GetSoundPosition(slot), 800u + 1600u);
  // Played to its end without looping: stopped and back at the start.
  Mix(44100);
  EXPECT_FALSE(IsSoundVoicePlaying(slot, 0));
  EXPECT_EQ(GetSoundPosition(slot), 0u);
}

TEST_P(SoundOpsTest, StreamsRefillTheHalfThatWasPlayed) {
  const int shortSlot = LoadPackedStream("SHORT.WAV", 0);
  ASSERT_GE(shortSlot, 0);
  EXPECT_FALSE(IsSoundStreamed(shortSlot));  // under 5 seconds: a plain sound
  EXPECT_EQ(GetSoundVoiceCount(shortSlot), 1);

  const int slot = LoadPackedStream("LONG.WAV", 0);
  ASSERT_GE(slot, 0);
  ASSERT_TRUE(IsSoundStreamed(slot));
  platform::AudioBuffer* b = GetSoundVoiceBuffer(slot, 0);
  EXPECT_EQ(GetSoundStreamHalfBytes(slot), 16000u);
  EXPECT_EQ(platform::AudioGetBufferSize(b), 32000u);
  // Seconds 0 to 3 fill the buffer.
  EXPECT_EQ(ByteAt(b, 0), 10);
  EXPECT_EQ(ByteAt(b, 31999), 70);
  EXPECT_EQ(GetSoundStreamReadPosition(slot), 32000u);

  PlaySound(slot, -1);
  EXPECT_TRUE(platform::AudioIsBufferLooping(b));  // streams always loop
  UpdateSoundStreams();                            // still in the first half: nothing
  EXPECT_EQ(GetSoundStreamReadPosition(slot), 32000u);
  Mix(44100 * 5 / 2);  // 2.5 s: into the second half
  UpdateSoundStreams();
  EXPECT_EQ(ByteAt(b, 0), 90);     // second 4
  EXPECT_EQ(ByteAt(b, 15999), 110);  // second 5
  EXPECT_EQ(ByteAt(b, 16000), 50);   // the second half is untouched
  EXPECT_EQ(GetSoundStreamNextHalf(slot), 1);
  UpdateSoundStreams();  // same half: nothing more
  EXPECT_EQ(GetSoundStreamReadPosition(slot), 48000u);
  Mix(44100 * 2);  // wrapped into the first half again
  UpdateSoundStreams();
  // The data ended: the stream goes on from its start.
  EXPECT_EQ(ByteAt(b, 16000), 10);
  EXPECT_EQ(ByteAt(b, 31999), 30);
  EXPECT_EQ(GetSoundStreamNextHalf(slot), 0);

  // Playing again refills from the start; a stream from an offset starts
  // there.
  PlaySound(slot, -1);
  EXPECT_EQ(ByteAt(b, 0), 10);
  EXPECT_EQ(GetSoundPosition(slot), 0u);
  const int late = LoadPackedStream("LONG.WAV", 40000);
  ASSERT_GE(late, 0);
  platform::AudioBuffer* lb = GetSoundVoiceBuffer(late, 0);
  EXPECT_EQ(ByteAt(lb, 0), 110);     // second 5
  EXPECT_EQ(ByteAt(lb, 8000), 110);  // then second 5 again: the stream starts at 40000
  EXPECT_EQ(LoadPackedStream("NONE.WAV", 0), -1);
}

TEST_P(SoundOpsAnyDeviceTest, PacksAreBuiltFromTheWaveFilesOfAFolder) {
  fs::create_directories(dir_ / "waves");
  WriteFile(dir_ / "waves" / "b_two.WAV", GoodWave());
  WriteFile(dir_ / "waves" / "a_one.wav", GoodWave());
  WriteFile(dir_ / "waves" / "broken.wav", std::vector<uint8_t>(40, 'x'));
  WriteFile(dir_ / "waves" / "notes.txt", std::vector<uint8_t>(40, 'x'));
  WriteFile(dir_ / "built.dat", std::vector<uint8_t>(10, 0));  // replaced
  EXPECT_EQ(BuildSoundPack((dir_ / "built.dat").c_str(), (dir_ / "waves").c_str(), true), 2);
  EXPECT_EQ(fs::file_size(dir_ / "built.dat"), 2u * (4 + 10 + 4 + 18 + 400));
  SetSoundPack("built.dat");
  const int slot = LoadPackedWave("b_two.wav", 1);  // stored as B_TWO.WAV
  ASSERT_GE(slot, 0);
  EXPECT_EQ(GetSoundBaseFrequency(slot), 11025);
  EXPECT_EQ(platform::AudioGetBufferSize(GetSoundVoiceBuffer(slot, 0)), 400u);
  // Without replace the entries are appended after the ones there.
  EXPECT_TRUE(AppendWaveToPack((dir_ / "built.dat").c_str(), (dir_ / "loose.wav").c_str()));
  EXPECT_GE(LoadPackedWave("LOOSE.WAV", 1), 0);
  EXPECT_GE(LoadPackedWave("A_ONE.WAV", 1), 0);
  EXPECT_FALSE(AppendWaveToPack((dir_ / "built.dat").c_str(), (dir_ / "waves" / "broken.wav").c_str()));
}

// A build that replaces a pack and is cut off by a full disk (a file size
// limit, in a child) leaves the old pack whole, never half a pack or none,
// and nothing beside it; so does an append.
TEST_P(SoundOpsTest, ABuildCutOffKeepsTheOldPackWhole) {
  fs::create_directories(dir_ / "waves");
  WriteFile(dir_ / "waves" / "a_one.wav", GoodWave());
  WriteFile(dir_ / "waves" / "b_two.wav", GoodWave());
  const std::vector<uint8_t> old(300, 7);
  WriteFile(dir_ / "built.dat", old);
  const auto held = [this] {
    std::ifstream in(dir_ / "built.dat", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  const std::string pack = (dir_ / "built.dat").string();
  const std::string waves = (dir_ / "waves").string();
  EXPECT_EQ(RunWithFileSizeLimit(500, [&] { return BuildSoundPack(pack.c_str(), waves.c_str(), true); }), 0);
  EXPECT_EQ(held(), old);
  EXPECT_EQ(RunWithFileSizeLimit(500, [&] {
              return AppendWaveToPack(pack.c_str(), (dir_ / "loose.wav").c_str()) ? 1 : 0;
            }),
            0);
  EXPECT_EQ(held(), old);
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  // Not cut off, the build makes the whole pack.
  EXPECT_EQ(BuildSoundPack(pack.c_str(), waves.c_str(), true), 2);
  EXPECT_EQ(held().size(), 2u * (4 + 10 + 4 + 18 + 400));
}

// ---------------------------------------------------------------- reloading

// Loads a packed, a streamed and a loose sound and gives the packed one
// values of its own.
struct ThreeSlots {
  int packed, streamed, loose;
};
ThreeSlots LoadThree() {
  ThreeSlots t{LoadPackedWave("HIT.WAV", 3), LoadPackedStream("LONG.WAV", 0), LoadWaveFile("loose.wav", 2)};
  AddSoundVolume(t.packed, -20, -1);
  SetSoundPan(t.packed, 30, 1);
  SetSoundFrequencyOffset(t.packed, 10, 2);
  PlaySound(t.packed, -1);
  return t;
}

void ExpectKept(const ThreeSlots& t) {
  ASSERT_TRUE(IsSoundLoaded(t.packed));
  EXPECT_EQ(GetSoundVoiceCount(t.packed), 3);
  EXPECT_EQ(GetSoundNextVoice(t.packed), 1);
  EXPECT_STREQ(GetSoundName(t.packed), "HIT.WAV");
  for (int v = 0; v < 3; ++v) {
    platform::AudioBuffer* b = GetSoundVoiceBuffer(t.packed, v);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(platform::AudioGetBufferVolume(b), -2000);
    EXPECT_EQ(platform::AudioGetBufferPan(b), v == 1 ? 3000 : 0);
    EXPECT_EQ(static_cast<int>(platform::AudioGetBufferFrequency(b)), v == 2 ? 5000 : 4000);
    EXPECT_EQ(platform::AudioGetBufferSize(b), 4000u);
  }
  EXPECT_TRUE(IsSoundStreamed(t.streamed));
  EXPECT_EQ(ByteAt(GetSoundVoiceBuffer(t.streamed, 0), 0), 10);
  ASSERT_TRUE(IsSoundLoaded(t.loose));
  EXPECT_EQ(GetSoundBaseFrequency(t.loose), 11025);
  EXPECT_EQ(GetSoundVoiceCount(t.loose), 2);
}

TEST_P(SoundOpsTest, OutputFormatChangesReloadEverySlotInPlace) {
  const ThreeSlots t = LoadThree();
  ASSERT_EQ(t.loose, 2);
  EXPECT_EQ(SetSoundOutputFormat(1, 12, 8), 0);  // no such rate code
  int rate = 0;
  int channels = 0;
  int bits = 0;
  ASSERT_TRUE(platform::AudioGetOutputFormat(&rate, &channels, &bits));
  EXPECT_EQ(rate, 44100);
  ASSERT_EQ(SetSoundOutputFormat(1, 22, 8), 1);
  ASSERT_TRUE(platform::AudioGetOutputFormat(&rate, &channels, &bits));
  EXPECT_EQ(rate, 22050);
  EXPECT_EQ(channels, 1);
  EXPECT_EQ(bits, 8);
  ExpectKept(t);
  // The voices play into the new output.
  PlaySound(t.packed, 0);
  Mix(2205);  // 0.1 s of output: 400 frames of the sound
  EXPECT_EQ(GetSoundPosition(t.packed), 800u);
}

TEST_P(SoundOpsTest, RestoreAfterTheDeviceWentAwayReloadsEverySlot) {
  const ThreeSlots t = LoadThree();
  EXPECT_FALSE(SoundIsDeviceLost());
  platform::AudioSimulateDeviceLoss();
  EXPECT_TRUE(SoundIsDeviceLost());
  EXPECT_FALSE(IsSoundVoicePlaying(t.packed, 0));
  // A file gone meanwhile cannot be loaded again: its slot is freed.
  fs::remove(dir_ / "loose.wav");
  ASSERT_EQ(RestoreSounds(), 1);
  EXPECT_FALSE(SoundIsDeviceLost());
  EXPECT_FALSE(IsSoundLoaded(t.loose));
  WriteFile(dir_ / "loose.wav", GoodWave());
  EXPECT_EQ(LoadWaveFile("loose.wav", 2), t.loose);
  ExpectKept(t);
}

TEST_P(SoundOpsTest, SystemSoundsComeFromTheDesktopSoundTheme) {
  const fs::path theme = dir_ / "share" / "sounds" / "freedesktop" / "stereo";
  fs::create_directories(theme);
  WriteFile(theme / "bell.wav", GoodWave());
  setenv("XDG_DATA_HOME", (dir_ / "nothing").c_str(), 1);
  setenv("XDG_DATA_DIRS", (dir_ / "share").c_str(), 1);
  EXPECT_EQ(platform::FindSystemSound("bell"), (theme / "bell.wav").string());
  EXPECT_EQ(platform::FindSystemSound("dialog-warning"), "");
  EXPECT_EQ(platform::FindSystemSound("../bell"), "");
  const ThreeSlots t = LoadThree();
  // The frozen mixer plays nothing, so the sound returns at once; the slots
  // are released for it and loaded again after.
  PlaySystemSound("bell");
  PlaySystemSound("no-such-sound");
  ExpectKept(t);
  PlayBeep();
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_DATA_DIRS");
}

}  // namespace
