/*
 * Plays sounds through a fixed table of slots. Each slot holds one sound as one or more platform
 * audio buffers that duplicate the same samples. A sound comes from a pack entry (a size word, a
 * zero-terminated name, a format-record size, the record, then PCM), from a loose RIFF WAVE file,
 * or as a stream that loops a long pack entry through a two-half buffer refilled by
 * UpdateSoundStreams. SoundInit must run first, and every entry point checks g.ready. Each slot
 * records its source and each voice's volume, frequency and pan. That lets SetSoundOutputFormat,
 * RestoreSounds and PlaySystemSound release every buffer and load each slot again in place:
 * ReloadAllSlots sets g.restoring, which steers TakeSlot and FillSlot. The file also builds packs
 * from wave files.
 */
#include "game/shell/soundplayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "platform/audio.h"
#include "platform/file.h"

namespace {

constexpr int kPathChars = 260;
constexpr int kPackNameMax = 127;          // longest name a pack entry holds
// The six fields FormatFromRecord reads fill bytes 0 to 15, so a shorter record could not be
// decoded.
constexpr uint32_t kFormatRecordMin = 16;  // the record without its extra-size word
// Bounds the stack buffer the matching record is read into.
constexpr uint32_t kFormatRecordMax = 256;
// The range, in Hz, that frequency adjustments are clamped to.
constexpr int kMinFrequency = 100;
constexpr int kMaxFrequency = 100000;
// Entries with less than this many seconds of data are loaded whole instead of streamed.
constexpr uint32_t kStreamMinSeconds = 5;
constexpr uint32_t kStreamBufferSeconds = 4;  // two halves of 2 seconds
// The longest a system sound is waited for.
constexpr uint32_t kSystemSoundMaxMs = 10000;

// Where a slot's sound came from, so it can be loaded again in place.
enum class Source { None, Pack, Stream, File };

// volume runs from -10000 to 0 and pan from -10000 to 10000. plays counts the starts of this
// voice, and buffer belongs to the voice until ReleaseVoices.
struct Voice {
  int volume = 0;
  int frequency = 0;
  int pan = 0;
  uint32_t plays = 0;
  platform::AudioBuffer* buffer = nullptr;
};

// nextHalf is the half the play position was last seen in; the other half is the one refilled when
// the position crosses over.
struct Stream {
  uint64_t dataOffset = 0;  // of the entry's PCM data in the pack
  uint32_t dataSize = 0;
  uint32_t start = 0;       // byte of the data the stream starts from
  uint32_t readPos = 0;     // byte of the data the next refill reads
  uint32_t halfBytes = 0;
  int nextHalf = 0;
  std::vector<uint8_t> half;  // one half's worth, read into before it is written
};

// resetMode is -1 for sounds loaded with fewer than 2 voices; otherwise it is 0, and 1 after a
// next-voice play has reset the voices. looped is reused by ToggleSoundPause. The records survive
// a buffer release so the slot can be rebuilt.
struct Slot {
  bool loaded = false;
  bool packed = false;
  bool looped = false;  // last played looping
  Source source = Source::None;
  int voiceCount = 1;
  int nextVoice = 0;
  int resetMode = -1;
  int baseFrequency = 0;
  int lastVoice = -1;
  char name[kSoundNameChars + 1] = {};
  char from[kPathChars] = {};  // the pack or the file it was loaded from
  char entry[kPackNameMax + 1] = {};  // its entry name in the pack
  Voice voices[kSoundMaxVoices];
  Stream stream;
};

// output is false when no device opened; the player still runs. restoring and restoreSlot are set
// only inside ReloadAllSlots.
struct Player {
  bool ready = false;
  bool output = false;
  bool restoring = false;
  int restoreSlot = -1;
  char baseFolder[kPathChars] = ".";
  char packPath[kPathChars] = {};
  Slot slots[kSoundSlotCount];
  platform::AudioBuffer* beep = nullptr;
};
Player g;

bool ValidSlot(int slot) { return slot >= 0 && slot < kSoundSlotCount; }

// Only ASCII letters change.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Pack entries match names regardless of case: "cursor5.wav" finds an entry "CURSOR5.WAV", as
// AppendWaveEntry writes them.
bool SameNameIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (Upper(*a) != Upper(*b)) return false;
  }
  return *a == *b;
}

// Pack and WAVE numbers are little-endian whatever the host.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Field order as in the WAVE fmt chunk: tag, channels, rate, bytes per second, block align, bits.
platform::PcmFormat FormatFromRecord(const uint8_t* record) {
  platform::PcmFormat f{};
  f.formatTag = Le16(record);
  f.channels = Le16(record + 2);
  f.samplesPerSec = Le32(record + 4);
  f.avgBytesPerSec = Le32(record + 8);
  f.blockAlign = Le16(record + 12);
  f.bitsPerSample = Le16(record + 14);
  return f;
}

// The size of an open file, its position back at the start; -1 when unknown.
long FileSize(std::FILE* f) {
  // On success the file is back at its start.
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(f);
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) return -1;
  return size;
}

enum class PackLookup { Found, NoEntry, CannotOpen, Damaged };

struct PackEntryInfo {
  platform::PcmFormat format{};
  uint64_t dataOffset = 0;
  uint32_t dataSize = 0;
};

// Scans the pack for the named entry. Every size is checked against what is
// left of the file before it is used, and entries are skipped by their own
// stored sizes. With pcm, the entry's data are read too.
PackLookup FindPackEntry(const char* path, const char* wanted, PackEntryInfo* info, std::vector<uint8_t>* pcm) {
  std::FILE* f = platform::OpenFile(path, "rb");
  if (f == nullptr) return PackLookup::CannotOpen;
  const long fileSize = FileSize(f);
  if (fileSize < 0) {
    std::fclose(f);
    return PackLookup::CannotOpen;
  }
  PackLookup result = PackLookup::NoEntry;
  uint64_t pos = 0;
  const uint64_t end = static_cast<uint64_t>(fileSize);
  while (pos < end) {
    uint8_t word[4];
    // The room left is checked before each read, so a cut-off tail reads as Damaged rather than as
    // a short read past the end.
    if (end - pos < 4 || std::fread(word, 1, 4, f) != 4) {
      result = PackLookup::Damaged;
      break;
    }
    const uint32_t dataSize = Le32(word);
    pos += 4;
    char name[kPackNameMax + 1];
    int length = 0;
    bool terminated = false;
    // A name of 127 bytes fits with its terminator. A longer one fills name up to index 127,
    // leaves the loop unterminated and is refused as Damaged.
    while (length <= kPackNameMax && pos < end) {
      const int c = std::fgetc(f);
      if (c == EOF) break;
      ++pos;
      if (c == 0) {
        terminated = true;
        break;
      }
      name[length++] = static_cast<char>(c);
    }
    if (!terminated) {
      result = PackLookup::Damaged;
      break;
    }
    name[length] = '\0';
    if (end - pos < 4 || std::fread(word, 1, 4, f) != 4) {
      result = PackLookup::Damaged;
      break;
    }
    const uint32_t formatSize = Le32(word);
    pos += 4;
    // The last test subtracts rather than adds so it cannot overflow. With 100 bytes left, a
    // record of 18 and a data size of 90: 100 - 18 = 82 < 90, so the pack is Damaged.
    if (formatSize < kFormatRecordMin || formatSize > kFormatRecordMax || end - pos < formatSize ||
        end - pos - formatSize < dataSize) {
      result = PackLookup::Damaged;
      break;
    }
    // Only the first matching entry is read; later ones with the same name are never reached.
    if (SameNameIgnoringCase(name, wanted)) {
      uint8_t record[kFormatRecordMax];
      if (std::fread(record, 1, formatSize, f) != formatSize) {
        result = PackLookup::Damaged;
        break;
      }
      info->format = FormatFromRecord(record);
      // pos is still at the record's start, so the data begins formatSize bytes further.
      info->dataOffset = pos + formatSize;
      info->dataSize = dataSize;
      if (pcm != nullptr) {
        pcm->resize(dataSize);
        // Zero-size data needs no read, and data() of an empty vector need not point anywhere.
        if (dataSize > 0 && std::fread(pcm->data(), 1, dataSize, f) != dataSize) {
          result = PackLookup::Damaged;
          break;
        }
      }
      result = PackLookup::Found;
      break;
    }
    // Skips the record and the data by the sizes checked above.
    pos += formatSize + static_cast<uint64_t>(dataSize);
    if (std::fseek(f, static_cast<long>(pos), SEEK_SET) != 0) {
      result = PackLookup::Damaged;
      break;
    }
  }
  std::fclose(f);
  return result;
}

// Looks the name up in the pack and logs why it failed.
bool LookUpPackEntry(const char* pack, const char* name, PackEntryInfo* info, std::vector<uint8_t>* pcm) {
  // Every failure is logged with the pack path. A found entry must also have a format the platform
  // can play.
  switch (FindPackEntry(pack, name, info, pcm)) {
    case PackLookup::Found:
      break;
    case PackLookup::NoEntry:
      kiva::LogPrintf("▲サウンドパックに [%s] がありません (%s)\n", name, pack);
      return false;
    case PackLookup::CannotOpen:
      kiva::LogPrintf("▲サウンドパックを開けません (%s)\n", pack);
      return false;
    case PackLookup::Damaged:
      kiva::LogPrintf("▲サウンドパックが壊れています (%s)\n", pack);
      return false;
  }
  if (!platform::IsPlayablePcmFormat(info->format)) {
    kiva::LogPrintf("▲PCM でない形式です [%s]\n", name);
    return false;
  }
  return true;
}

// Goes over all kSoundMaxVoices, not just voiceCount, and nulls each pointer so a second release
// does not meet a stale buffer. The records are kept for a reload.
void ReleaseVoices(Slot& s) {
  for (Voice& v : s.voices) {
    platform::AudioReleaseBuffer(v.buffer);
    v.buffer = nullptr;
  }
}

void ClearSlot(Slot& s) {
  // The buffers are released first; resetting to Slot{} would otherwise drop their pointers.
  ReleaseVoices(s);
  s = Slot{};
}

// Pushes the voice's records to its buffer; frequency is never below kMinFrequency after a clamp,
// so the cast stays positive.
void ApplyVoice(Voice& v) {
  platform::AudioSetBufferVolume(v.buffer, v.volume);
  platform::AudioSetBufferPan(v.buffer, v.pan);
  platform::AudioSetBufferFrequency(v.buffer, static_cast<uint32_t>(v.frequency));
}

// The slot a load fills: the one being restored, else the lowest free one
// (-1 when every slot is taken).
int TakeSlot(const char* name) {
  // During a reload the slot is refilled in place, even though it is marked loaded.
  if (g.restoring) return g.restoreSlot;
  for (int i = 0; i < kSoundSlotCount; ++i) {
    if (!g.slots[i].loaded) return i;
  }
  // Nothing is taken here; a slot counts as used only once FillSlot marks it loaded.
  kiva::LogPrintf("▲サウンドスロットが足りません [%s]\n", name);
  return -1;
}

// Fills the slot with `count` voices of the sound (a first buffer and its
// duplicates on the same samples). With pcm, the samples are copied in;
// without, the buffer holds `bytes` of silence (a stream fills it itself).
// While restoring, the kept counts and values go to the new buffers;
// otherwise the slot's records start anew.
bool FillSlot(int slot, const char* name, int voices, const platform::PcmFormat& format, const uint8_t* pcm,
              uint32_t bytes) {
  Slot& s = g.slots[slot];
  // A negative count gives the same voices without the reset on next-voice plays. -3 gives 3
  // voices with resetMode -1, 3 gives 3 voices with resetMode 0, and 0 gives 1 voice.
  const int count = voices < 0 ? -voices : voices;
  ReleaseVoices(s);
  if (!g.restoring) {
    // Wipes the records of whatever sound had this slot before. While restoring they are kept, and
    // the voices argument is ignored for the count.
    ClearSlot(s);
    s.voiceCount = count < 1 ? 1 : count;
    s.resetMode = voices < 2 ? -1 : 0;
    s.nextVoice = 0;
  }
  platform::AudioBuffer* first = platform::AudioCreateBuffer(format, bytes);
  if (first == nullptr || (pcm != nullptr && !platform::AudioWriteBuffer(first, 0, pcm, bytes))) {
    platform::AudioReleaseBuffer(first);
    kiva::LogPrintf("▲サウンドバッファを作れません [%s]\n", name);
    // While restoring, the records are left for ReloadAllSlots, which clears the slot when the
    // load fails.
    if (!g.restoring) ClearSlot(s);
    return false;
  }
  for (int v = 0; v < s.voiceCount; ++v) {
    Voice& voice = s.voices[v];
    // The other voices duplicate the first buffer, so the samples are written once.
    voice.buffer = v == 0 ? first : platform::AudioDuplicateBuffer(first);
    if (!g.restoring) {
      // The base frequency is whatever the new buffer reports, which the frequency adjustments
      // return to or offset from.
      voice.frequency = static_cast<int>(platform::AudioGetBufferFrequency(voice.buffer));
      s.baseFrequency = voice.frequency;
      voice.volume = 0;
      voice.pan = 0;
    }
    // While restoring, this is how the kept volume, pan and frequency reach the new buffers.
    ApplyVoice(voice);
  }
  s.loaded = true;
  if (!g.restoring) {
    // A name too long to remember is kept shortened; the slot is still the
    // caller's to use and to free.
    std::snprintf(s.name, sizeof s.name, "%s", name);
  }
  return true;
}

// The voices an adjusting operation's voice argument selects.
template <typename Fn>
void ForVoices(int slot, int voice, Fn fn) {
  // A voice of 0 or more picks that voice (ignored at or past voiceCount). kSoundVoiceNext picks
  // the voice the next play will use. Any other negative value picks every voice.
  if (!g.ready || !ValidSlot(slot)) return;
  Slot& s = g.slots[slot];
  if (!s.loaded) return;
  if (voice >= 0) {
    if (voice < s.voiceCount) fn(s.voices[voice], s);
  } else if (voice == kSoundVoiceNext) {
    fn(s.voices[s.nextVoice], s);
  } else {
    for (int v = 0; v < s.voiceCount; ++v) fn(s.voices[v], s);
  }
}

void StartVoice(Slot& s, int voice, bool loop) {
  Voice& v = s.voices[voice];
  ++v.plays;
  s.lastVoice = voice;
  s.looped = loop;
  // Stops and rewinds first, so a voice still sounding starts again from its beginning; its
  // records are applied before it plays.
  platform::AudioStopBuffer(v.buffer);
  platform::AudioSetBufferPosition(v.buffer, 0);
  ApplyVoice(v);
  platform::AudioPlayBuffer(v.buffer, loop);
}

void StopVoice(Voice& v) {
  platform::AudioStopBuffer(v.buffer);
  platform::AudioSetBufferPosition(v.buffer, 0);
}

void Play(int slot, int voice, bool loop) {
  if (!g.ready || !ValidSlot(slot)) return;
  Slot& s = g.slots[slot];
  if (!s.loaded) return;
  // The voice and loop arguments are ignored for a stream.
  if (s.source == Source::Stream) {
    // A stream plays from its start, always looping.
    RefillSoundStream(slot);
    StartVoice(s, 0, true);
    return;
  }
  if (voice >= 0) {
    if (voice < s.voiceCount) StartVoice(s, voice, loop);
    return;
  }
  // Playing the next voice of a slot loaded with 2 or more voices first puts every voice back to
  // the base frequency, centre pan and full volume.
  if (voice == kSoundVoiceNext && s.resetMode != -1) {
    for (int v = 0; v < s.voiceCount; ++v) {
      s.voices[v].frequency = s.baseFrequency;
      s.voices[v].pan = 0;
      s.voices[v].volume = 0;
      ApplyVoice(s.voices[v]);
    }
    s.resetMode = 1;
  }
  const int v = s.nextVoice;
  StartVoice(s, v, loop);
  // Round robin: with 3 voices the plays use 0, 1, 2, 0, and so on.
  s.nextVoice = v + 1 >= s.voiceCount ? 0 : v + 1;
}

// ---- streams ----

// Reads the stream's next `halfBytes` bytes into its half buffer, going on
// from the stream's start at the end of the data. False when the pack
// cannot be read.
bool ReadStreamHalf(Slot& s) {
  // The pack is opened again for each half.
  Stream& st = s.stream;
  std::FILE* f = platform::OpenFile(s.from, "rb");
  if (f == nullptr) return false;
  uint32_t done = 0;
  bool ok = true;
  while (done < st.halfBytes && ok) {
    // The wrap goes to start, not to byte 0. With 1000 bytes of data, start 200, readPos 900 and
    // halves of 300: 100 bytes come from 900, then readPos wraps to 200, and 200 more leave it at
    // 400.
    if (st.readPos >= st.dataSize) st.readPos = st.start;
    const uint32_t take = std::min(st.halfBytes - done, st.dataSize - st.readPos);
    ok = std::fseek(f, static_cast<long>(st.dataOffset + st.readPos), SEEK_SET) == 0 &&
         std::fread(st.half.data() + done, 1, take, f) == take;
    done += take;
    st.readPos += take;
  }
  std::fclose(f);
  return ok;
}

void FillStreamHalf(Slot& s, int half) {
  // On a failed read the buffer half is not written and keeps its old samples.
  if (!ReadStreamHalf(s)) {
    kiva::LogPrintf("▲ストリームを読めません (%s)\n", s.from);
    return;
  }
  platform::AudioWriteBuffer(s.voices[0].buffer, static_cast<uint32_t>(half) * s.stream.halfBytes,
                             s.stream.half.data(), s.stream.halfBytes);
}

// ---- reloading in place ----

int LoadPackedInto(const char* pack, const char* name, int voices);
// Declared ahead because ReloadAllSlots calls them.
int LoadStreamInto(const char* pack, const char* name, uint32_t offset);
int LoadFileInto(const char* path, const char* name, int voices);

// Loads every loaded slot again in place from where it came, keeping its
// records. Slots that cannot be loaded again are freed.
void ReloadAllSlots() {
  g.restoring = true;
  for (int slot = 0; slot < kSoundSlotCount; ++slot) {
    Slot& s = g.slots[slot];
    if (!s.loaded) continue;
    g.restoreSlot = slot;
    // FillSlot keeps the voice count while restoring; the value passed here only has to pass the
    // loaders' voice-count check.
    const int voices = s.resetMode == -1 ? 1 : s.voiceCount;
    // The load writes these records again: it reads from copies.
    char from[kPathChars];
    char entry[kPackNameMax + 1];
    std::memcpy(from, s.from, sizeof from);
    std::memcpy(entry, s.entry, sizeof entry);
    int result = -1;
    switch (s.source) {
      case Source::Pack: result = LoadPackedInto(from, entry, voices); break;
      // A stream is rebuilt from its recorded start and refilled, but not started again.
      case Source::Stream: result = LoadStreamInto(from, entry, s.stream.start); break;
      case Source::File: result = LoadFileInto(from, entry, voices); break;
      case Source::None: break;
    }
    if (result < 0) {
      kiva::LogPrintf("▲サウンドを読み直せません [%s]\n", s.name);
      // A slot that cannot be rebuilt becomes free.
      ClearSlot(s);
    }
  }
  g.restoring = false;
  g.restoreSlot = -1;
}

void RememberSource(Slot& s, Source source, const char* from, const char* entry) {
  s.source = source;
  // packed is true for streams too, since they read from a pack.
  s.packed = source != Source::File;
  std::snprintf(s.from, sizeof s.from, "%s", from);
  std::snprintf(s.entry, sizeof s.entry, "%s", entry);
}

int LoadPackedInto(const char* pack, const char* name, int voices) {
  const int count = voices < 0 ? -voices : voices;
  // Refused before any slot or file is touched.
  if (count > kSoundMaxVoices) return -1;
  const int slot = TakeSlot(name);
  if (slot < 0) return -1;
  PackEntryInfo info;
  std::vector<uint8_t> pcm;
  if (!LookUpPackEntry(pack, name, &info, &pcm)) return -1;
  // Whole sample frames only.
  const uint32_t bytes = info.dataSize - info.dataSize % info.format.blockAlign;
  if (!FillSlot(slot, name, voices, info.format, pcm.data(), bytes)) return -1;
  RememberSource(g.slots[slot], Source::Pack, pack, name);
  return slot;
}

int LoadStreamInto(const char* pack, const char* name, uint32_t offset) {
  PackEntryInfo info;
  if (!LookUpPackEntry(pack, name, &info, nullptr)) return -1;
  const platform::PcmFormat& f = info.format;
  // A zero byte rate or less than kStreamMinSeconds of data loads the entry whole, with one voice,
  // as a packed sound.
  if (f.avgBytesPerSec == 0 || info.dataSize / f.avgBytesPerSec < kStreamMinSeconds) {
    return LoadPackedInto(pack, name, 1);
  }
  const int slot = TakeSlot(name);
  if (slot < 0) return -1;
  // Two halves of 2 seconds in whole sample frames.
  const uint32_t halfBytes = f.samplesPerSec * (kStreamBufferSeconds / 2) * f.blockAlign;
  if (!FillSlot(slot, name, 1, f, nullptr, halfBytes * 2)) return -1;
  Slot& s = g.slots[slot];
  RememberSource(s, Source::Stream, pack, name);
  Stream& st = s.stream;
  st.dataOffset = info.dataOffset;
  st.dataSize = info.dataSize - info.dataSize % f.blockAlign;
  // An offset of 1001 with a block align of 4 starts at 1000; an offset past the data starts at 0.
  st.start = offset < st.dataSize ? offset - offset % f.blockAlign : 0;
  st.halfBytes = halfBytes;
  st.half.assign(halfBytes, 0);
  // Fills both halves now, so the stream can start as soon as it is played.
  RefillSoundStream(slot);
  return slot;
}

int LoadFileInto(const char* path, const char* name, int voices) {
  const int count = voices < 0 ? -voices : voices;
  if (count > kSoundMaxVoices) {
    // Unlike a pack load, too many voices here also shows the player a message box.
    kiva::MsgBox(kiva::MB_ICONERROR, "SoundError", "%s", "ミックス数が多すぎます");
    return -1;
  }
  const int slot = TakeSlot(name);
  if (slot < 0) return -1;
  platform::PcmFormat format{};
  std::vector<uint8_t> pcm;
  if (!ReadWaveFile(path, &format, &pcm)) return -1;
  if (!platform::IsPlayablePcmFormat(format)) {
    kiva::LogPrintf("▲PCM でない形式です [%s]\n", name);
    return -1;
  }
  // Whole sample frames only, as for pack entries.
  const uint32_t bytes = static_cast<uint32_t>(pcm.size() - pcm.size() % format.blockAlign);
  if (!FillSlot(slot, name, voices, format, pcm.data(), bytes)) return -1;
  RememberSource(g.slots[slot], Source::File, path, name);
  return slot;
}

}  // namespace

int SoundInit() {
  // Returns 1 whether or not a device opened; SoundHasOutput says which.
  if (g.ready) return 1;
  g.output = platform::AudioOpen(kSoundSlotCount * kSoundMaxVoices);
  if (!g.output) kiva::LogPrintf("▲サウンドデバイスを開けません。無音で続けます。\n");
  for (Slot& s : g.slots) ClearSlot(s);
  g.ready = true;
  return 1;
}

void SoundRelease() {
  if (!g.ready) return;
  // Slots are freed before the audio closes, because their buffers belong to it.
  for (int slot = 0; slot < kSoundSlotCount; ++slot) FreeSound(slot);
  platform::AudioReleaseBuffer(g.beep);
  g.beep = nullptr;
  platform::AudioClose();
  g.ready = false;
  g.output = false;
}

bool SoundIsReady() { return g.ready; }
bool SoundHasOutput() { return g.output; }

void SetSoundBaseFolder(const char* folder) {
  // Null or empty means the current folder.
  std::snprintf(g.baseFolder, sizeof g.baseFolder, "%s", folder != nullptr && folder[0] != '\0' ? folder : ".");
}

namespace {
// base folder + name with '\' read as '/'; false when it does not fit.
bool MakePath(const char* name, char* out, size_t size) {
  // With base "/game" and ".\se.dat", the path becomes "/game/./se.dat". A path that does not fit
  // leaves out empty, which SetSoundPack then keeps as its pack path.
  const int n = std::snprintf(out, size, "%s/%s", g.baseFolder, name != nullptr ? name : "");
  if (n < 0 || n >= static_cast<int>(size)) {
    out[0] = '\0';
    return false;
  }
  for (char* p = out; *p != '\0'; ++p) {
    if (*p == '\\') *p = '/';
  }
  return true;
}
}  // namespace

void SetSoundPack(const char* name) { MakePath(name, g.packPath, sizeof g.packPath); }

int LoadPackedWave(const char* name, int voices) {
  if (!g.ready || name == nullptr) return -1;
  return LoadPackedInto(g.packPath, name, voices);
}

void FreeSound(int slot) {
  if (!g.ready || !ValidSlot(slot)) return;
  ClearSlot(g.slots[slot]);
}

void PlaySound(int slot, int voice) { Play(slot, voice, false); }
void PlaySoundLooped(int slot, int voice) { Play(slot, voice, true); }

// Any negative voice, kSoundVoiceNext included, stops every voice. Stopping every voice rewinds
// them all and puts resetMode back to 0.
void StopSound(int slot, int voice) {
  if (!g.ready || !ValidSlot(slot)) return;
  Slot& s = g.slots[slot];
  if (!s.loaded) return;
  if (voice >= 0) {
    if (voice < s.voiceCount) StopVoice(s.voices[voice]);
    return;
  }
  for (int v = 0; v < s.voiceCount; ++v) StopVoice(s.voices[v]);
  if (s.resetMode != -1) s.resetMode = 0;
}

void AddSoundVolume(int slot, int amount, int voice) {
  // The amount is in hundreds: -10 from -9500 would be -10500 and is clamped to -10000.
  ForVoices(slot, voice, [amount](Voice& v, Slot&) {
    v.volume = Clamp(v.volume + amount * 100, -10000, 0);
    ApplyVoice(v);
  });
}

void ResetSoundVolume(int slot, int voice) {
  ForVoices(slot, voice, [](Voice& v, Slot&) {
    v.volume = 0;
    ApplyVoice(v);
  });
}

void ResetSoundFrequency(int slot, int voice) {
  // Back to the frequency the buffer had when loaded.
  ForVoices(slot, voice, [](Voice& v, Slot& s) {
    v.frequency = s.baseFrequency;
    ApplyVoice(v);
  });
}

void AddSoundFrequency(int slot, int amount, int voice) {
  // Added to the current frequency: 22050 with an amount of 5 becomes 22550.
  ForVoices(slot, voice, [amount](Voice& v, Slot&) {
    v.frequency = Clamp(v.frequency + amount * 100, kMinFrequency, kMaxFrequency);
    ApplyVoice(v);
  });
}

void SetSoundFrequencyOffset(int slot, int amount, int voice) {
  // Counted from the base frequency, so repeating it does not add up.
  ForVoices(slot, voice, [amount](Voice& v, Slot& s) {
    v.frequency = Clamp(s.baseFrequency + amount * 100, kMinFrequency, kMaxFrequency);
    ApplyVoice(v);
  });
}

void AddSoundPan(int slot, int amount, int voice) {
  ForVoices(slot, voice, [amount](Voice& v, Slot&) {
    v.pan = Clamp(v.pan + amount * 100, -10000, 10000);
    ApplyVoice(v);
  });
}

void SetSoundPan(int slot, int amount, int voice) {
  // Sets rather than adds: an amount of 30 gives 3000, and amounts past 100 either way are
  // clamped.
  ForVoices(slot, voice, [amount](Voice& v, Slot&) {
    v.pan = Clamp(amount * 100, -10000, 10000);
    ApplyVoice(v);
  });
}

void SetSoundPanLeft(int slot, int voice) {
  ForVoices(slot, voice, [](Voice& v, Slot&) {
    v.pan = -10000;
    ApplyVoice(v);
  });
}

void SetSoundPanRight(int slot, int voice) {
  ForVoices(slot, voice, [](Voice& v, Slot&) {
    v.pan = 10000;
    ApplyVoice(v);
  });
}

void ResetSoundPan(int slot, int voice) {
  ForVoices(slot, voice, [](Voice& v, Slot&) {
    v.pan = 0;
    ApplyVoice(v);
  });
}

uint32_t GetSoundPosition(int slot) {
  if (!g.ready || !ValidSlot(slot) || !g.slots[slot].loaded) return 0;
  // The first voice only. For a stream it is the position within the two-half buffer, not within
  // the entry's data.
  return platform::AudioGetBufferPosition(g.slots[slot].voices[0].buffer);
}

void ToggleSoundPause(int slot) {
  if (!g.ready || !ValidSlot(slot)) return;
  Slot& s = g.slots[slot];
  if (!s.loaded) return;
  for (int v = 0; v < s.voiceCount; ++v) {
    platform::AudioBuffer* b = s.voices[v].buffer;
    // Each voice is toggled by itself: a playing one pauses and an idle one starts, with the
    // looping of the slot's last play.
    if (platform::AudioIsBufferPlaying(b)) {
      platform::AudioStopBuffer(b);  // the position stays
    } else {
      platform::AudioPlayBuffer(b, s.looped);
    }
  }
}

// ---- loose files ----

bool ReadWaveFile(const char* path, platform::PcmFormat* format, std::vector<uint8_t>* pcm) {
  if (path == nullptr || format == nullptr || pcm == nullptr) return false;
  std::FILE* f = platform::OpenFile(path, "rb");
  if (f == nullptr) return false;
  const long size = FileSize(f);
  // The whole file is read into memory, then walked.
  std::vector<uint8_t> file;
  bool read = size >= 0;
  if (read) {
    file.resize(static_cast<size_t>(size));
    read = file.empty() || std::fread(file.data(), 1, file.size(), f) == file.size();
  }
  std::fclose(f);
  const auto refuse = [path](const char* why) {
    kiva::LogPrintf("▲WAVE ファイルを読めません: %s (%s)\n", why, path);
    return false;
  };
  if (!read) return refuse("read");
  const uint64_t fileSize = file.size();
  if (fileSize < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
    return refuse("no RIFF WAVE");
  }
  // The RIFF size word counts everything after the first 8 bytes.
  const uint64_t riffEnd = 8 + static_cast<uint64_t>(Le32(file.data() + 4));
  if (riffEnd > fileSize) return refuse("the RIFF chunk runs past the end");
  bool haveFormat = false;
  bool haveData = false;
  uint64_t pos = 12;
  // Stops as soon as both chunks are found; other chunks are skipped by their length.
  while (pos + 8 <= riffEnd && !(haveFormat && haveData)) {
    const uint8_t* chunk = file.data() + pos;
    const uint64_t length = Le32(chunk + 4);
    const uint64_t body = pos + 8;
    // Compared by subtraction, so a length near 4 GB cannot overflow the sum.
    if (length > riffEnd - body) return refuse("a chunk runs past the end");
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16) return refuse("short fmt chunk");
      *format = FormatFromRecord(file.data() + body);
      if (format->formatTag != 1) {
        // Other formats carry an extra-size word and that many bytes.
        if (length < 18 || 18 + static_cast<uint64_t>(Le16(file.data() + body + 16)) > length) {
          return refuse("bad fmt extra size");
        }
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      pcm->assign(file.begin() + static_cast<std::ptrdiff_t>(body),
                  file.begin() + static_cast<std::ptrdiff_t>(body + length));
      haveData = true;
    }
    pos = body + length + (length & 1);  // chunks start on even bytes
  }
  if (!haveFormat) return refuse("no fmt chunk");
  if (!haveData) return refuse("no data chunk");
  return true;
}

// The name is taken relative to the base folder and kept as the slot's name.
int LoadWaveFile(const char* name, int voices) {
  if (!g.ready || name == nullptr) return -1;
  char path[kPathChars];
  if (!MakePath(name, path, sizeof path)) return -1;
  return LoadFileInto(path, name, voices);
}

// ---- streams ----

int LoadPackedStream(const char* name, uint32_t offset) {
  if (!g.ready || name == nullptr) return -1;
  return LoadStreamInto(g.packPath, name, offset);
}

void RefillSoundStream(int slot) {
  // Stops and rewinds the buffer, then fills both halves from the stream's start.
  if (!g.ready || !ValidSlot(slot)) return;
  Slot& s = g.slots[slot];
  if (!s.loaded || s.source != Source::Stream) return;
  platform::AudioStopBuffer(s.voices[0].buffer);
  platform::AudioSetBufferPosition(s.voices[0].buffer, 0);
  s.stream.readPos = s.stream.start;
  FillStreamHalf(s, 0);
  FillStreamHalf(s, 1);
  s.stream.nextHalf = 0;
}

void UpdateSoundStreams() {
  if (!g.ready) return;
  for (Slot& s : g.slots) {
    if (!s.loaded || s.source != Source::Stream) continue;
    platform::AudioBuffer* b = s.voices[0].buffer;
    if (!platform::AudioIsBufferPlaying(b)) continue;
    // The half the play position is in; the other one is refilled once the
    // position has left it.
    const int playing = platform::AudioGetBufferPosition(b) < s.stream.halfBytes ? 0 : 1;
    // When the position enters half 1, half 0 is refilled and nextHalf becomes 1; coming back to
    // half 0 refills half 1. Each half lasts 2 seconds, so this has to run more often than that,
    // or stale samples play.
    if (playing == s.stream.nextHalf) continue;
    FillStreamHalf(s, s.stream.nextHalf);
    s.stream.nextHalf = playing;
  }
}

// ---- the output ----

int SetSoundOutputFormat(int channels, int rateCode, int bits) {
  if (!g.ready || !g.output) return 0;
  int rate = 0;
  // Only these rate codes are taken; any other returns 0 with nothing changed.
  switch (rateCode) {
    case 8: rate = 8000; break;
    case 11: rate = 11025; break;
    case 22: rate = 22050; break;
    case 44: rate = 44100; break;
    default: return 0;
  }
  // Every buffer is released before the format changes. Every slot is then rebuilt even when the
  // change fails, against whatever output remains open.
  for (Slot& s : g.slots) ReleaseVoices(s);
  const bool ok = platform::AudioSetOutputFormat(rate, channels, bits);
  g.output = platform::AudioIsOpen();
  ReloadAllSlots();
  return ok ? 1 : 0;
}

int RestoreSounds() {
  if (!g.ready) return 0;
  for (Slot& s : g.slots) ReleaseVoices(s);
  // Reports only whether the device reopened; slots that could not be rebuilt are freed by
  // ReloadAllSlots.
  g.output = platform::AudioReopen();
  ReloadAllSlots();
  return g.output ? 1 : 0;
}

bool SoundIsDeviceLost() { return platform::AudioIsDeviceLost(); }

namespace {
// The decoded desktop sound of the name in a buffer; null when none.
platform::AudioBuffer* SystemSoundBuffer(const char* name) {
  const std::string path = platform::FindSystemSound(name);
  if (path.empty()) return nullptr;
  platform::PcmFormat format{};
  std::vector<uint8_t> pcm;
  if (!platform::AudioDecodeFile(path.c_str(), &format, &pcm)) return nullptr;
  // Cut to whole sample frames.
  const uint32_t bytes = static_cast<uint32_t>(pcm.size() - pcm.size() % format.blockAlign);
  platform::AudioBuffer* b = platform::AudioCreateBuffer(format, bytes);
  if (b != nullptr) platform::AudioWriteBuffer(b, 0, pcm.data(), bytes);
  return b;
}
}  // namespace

void PlaySystemSound(const char* name) {
  if (!g.ready) return;
  // Every slot's buffers are released first, and the sound plays to its end, waiting at most
  // kSystemSoundMaxMs. Afterwards every slot is rebuilt but none plays again.
  for (Slot& s : g.slots) ReleaseVoices(s);
  if (platform::AudioBuffer* b = SystemSoundBuffer(name)) {
    platform::AudioPlayBufferToEnd(b, kSystemSoundMaxMs);
    platform::AudioReleaseBuffer(b);
  }
  RestoreSounds();
}

void PlayBeep() {
  if (!g.ready) return;
  // Decoded on the first beep and kept until SoundRelease.
  if (g.beep == nullptr) g.beep = SystemSoundBuffer("bell");
  if (g.beep == nullptr) return;
  platform::AudioSetBufferPosition(g.beep, 0);
  platform::AudioPlayBuffer(g.beep, false);
}

// ---- building packs ----

namespace {

// Appends the pack entry of the wave file at wavePath to *entries: its size,
// its name (the file name after the last '/' or '\\', in capitals), its format
// and its samples. False (nothing appended) when the file is no wave or its
// name does not fit.
bool AppendWaveEntry(const char* wavePath, std::vector<uint8_t>* entries) {
  platform::PcmFormat f{};
  std::vector<uint8_t> pcm;
  if (!ReadWaveFile(wavePath, &f, &pcm)) return false;
  const char* base = wavePath;
  for (const char* p = wavePath; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  std::string name(base);
  // A path ending in '/' or '\' has an empty name and is refused. "sounds\hit.wav" becomes the
  // entry "HIT.WAV".
  if (name.empty() || name.size() > static_cast<size_t>(kPackNameMax)) return false;
  for (char& c : name) c = Upper(c);
  std::vector<uint8_t>& entry = *entries;
  const auto put16 = [&entry](uint32_t v) {
    entry.push_back(static_cast<uint8_t>(v));
    entry.push_back(static_cast<uint8_t>(v >> 8));
  };
  const auto put32 = [&entry](uint32_t v) {
    for (int i = 0; i < 4; ++i) entry.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put32(static_cast<uint32_t>(pcm.size()));
  entry.insert(entry.end(), name.begin(), name.end());
  entry.push_back(0);
  // The record is always 18 bytes: the 16 fields plus an extra-size word of 0, within what
  // FindPackEntry accepts.
  put32(18);
  put16(f.formatTag);
  put16(f.channels);
  put32(f.samplesPerSec);
  put32(f.avgBytesPerSec);
  put16(f.blockAlign);
  put16(f.bitsPerSample);
  put16(0);  // no extra bytes
  entry.insert(entry.end(), pcm.begin(), pcm.end());
  return true;
}

// Writes the pack at packPath whole, as the game's saves are written
// (platform::ReplaceFile): the entries after the pack's bytes there (none
// when replace is set, or when there is no pack). A write that fails or is
// cut off leaves the pack as it was.
bool WritePackWhole(const char* packPath, bool replace, const std::vector<uint8_t>& entries) {
  std::string bytes;
  if (!replace) {
    platform::FileReadStatus status;
    // A missing pack counts as empty; any other read failure writes nothing.
    if (!platform::ReadRegularFile(packPath, &bytes, &status) && status.fault != platform::ReadFault::Missing) {
      kiva::LogPrintf("▲サウンドパックを読めません (%s)\n", packPath);
      return false;
    }
  }
  bytes.append(entries.begin(), entries.end());
  if (!platform::ReplaceFile(packPath, bytes.data(), bytes.size())) {
    kiva::LogPrintf("▲サウンドパックに書けません (%s)\n", packPath);
    return false;
  }
  return true;
}

}  // namespace

bool AppendWaveToPack(const char* packPath, const char* wavePath) {
  if (packPath == nullptr || wavePath == nullptr) return false;
  std::vector<uint8_t> entry;
  // The entry goes after any existing one of the same name, which lookups find first.
  return AppendWaveEntry(wavePath, &entry) && WritePackWhole(packPath, false, entry);
}

int BuildSoundPack(const char* packPath, const char* folder, bool replace) {
  if (packPath == nullptr || folder == nullptr) return 0;
  std::vector<uint8_t> entries;
  int appended = 0;
  for (const std::string& file : platform::ListFolderFiles(folder, ".wav")) {
    const std::string path = std::string(folder) + "/" + file;
    if (AppendWaveEntry(path.c_str(), &entries)) ++appended;
  }
  // Nothing to add to a pack that is kept.
  if (!replace && appended == 0) return 0;
  // Returns the entries written, or 0 when the write fails.
  return WritePackWhole(packPath, replace, entries) ? appended : 0;
}

// ---- inspection ----

bool IsSoundLoaded(int slot) { return ValidSlot(slot) && g.slots[slot].loaded; }
const char* GetSoundName(int slot) { return ValidSlot(slot) ? g.slots[slot].name : ""; }
int GetSoundVoiceCount(int slot) { return ValidSlot(slot) ? g.slots[slot].voiceCount : 0; }
int GetSoundNextVoice(int slot) { return ValidSlot(slot) ? g.slots[slot].nextVoice : 0; }
int GetSoundResetMode(int slot) { return ValidSlot(slot) ? g.slots[slot].resetMode : -1; }
int GetSoundBaseFrequency(int slot) { return ValidSlot(slot) ? g.slots[slot].baseFrequency : 0; }

namespace {
const Voice* VoiceAt(int slot, int voice) {
  // Any index below kSoundMaxVoices is readable, even past the slot's voice count; those voices
  // hold the records ClearSlot left.
  if (!ValidSlot(slot) || voice < 0 || voice >= kSoundMaxVoices) return nullptr;
  return &g.slots[slot].voices[voice];
}
}  // namespace

int GetSoundVolume(int slot, int voice) {
  const Voice* v = VoiceAt(slot, voice);
  return v != nullptr ? v->volume : 0;
}
int GetSoundFrequency(int slot, int voice) {
  const Voice* v = VoiceAt(slot, voice);
  return v != nullptr ? v->frequency : 0;
}
int GetSoundPan(int slot, int voice) {
  const Voice* v = VoiceAt(slot, voice);
  return v != nullptr ? v->pan : 0;
}
uint32_t GetSoundPlayCount(int slot, int voice) {
  const Voice* v = VoiceAt(slot, voice);
  return v != nullptr ? v->plays : 0;
}
int GetSoundLastVoice(int slot) { return ValidSlot(slot) ? g.slots[slot].lastVoice : -1; }

bool IsSoundVoicePlaying(int slot, int voice) {
  const Voice* v = VoiceAt(slot, voice);
  // Needs the slot loaded as well as a valid voice, so a freed slot reports nothing playing.
  if (v == nullptr || !g.ready || !g.slots[slot].loaded) return false;
  return platform::AudioIsBufferPlaying(v->buffer);
}

bool IsSoundStreamed(int slot) { return ValidSlot(slot) && g.slots[slot].source == Source::Stream; }
uint32_t GetSoundStreamReadPosition(int slot) { return ValidSlot(slot) ? g.slots[slot].stream.readPos : 0; }
int GetSoundStreamNextHalf(int slot) { return ValidSlot(slot) ? g.slots[slot].stream.nextHalf : 0; }
uint32_t GetSoundStreamHalfBytes(int slot) { return ValidSlot(slot) ? g.slots[slot].stream.halfBytes : 0; }
bool IsSoundLooped(int slot) { return ValidSlot(slot) && g.slots[slot].looped; }
platform::AudioBuffer* GetSoundVoiceBuffer(int slot, int voice) {
  const Voice* v = VoiceAt(slot, voice);
  return v != nullptr ? v->buffer : nullptr;
}
