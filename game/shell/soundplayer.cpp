#include "game/shell/soundplayer.h"
#include "platform/file.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/app/app.h"
#include "platform/audio.h"

namespace {

constexpr int kPathChars = 260;
constexpr int kPackNameMax = 127;        // longest name a pack entry holds
constexpr uint32_t kFormatRecordMin = 16;  // the record without its extra-size word
constexpr uint32_t kFormatRecordMax = 256;

struct Voice {
  int volume = 0;
  int frequency = 0;
  int pan = 0;
  uint32_t plays = 0;
  bool started = false;  // started and not stopped since (the silent player's idea of playing)
};

struct Slot {
  bool loaded = false;
  bool packed = false;
  int voiceCount = 1;
  int nextVoice = 0;
  int resetMode = -1;
  int baseFrequency = 0;
  int lastVoice = -1;
  char name[kSoundNameChars + 1] = {};
  Voice voices[kSoundMaxVoices];
  platform::AudioChunk* chunk = nullptr;
};

struct Player {
  bool ready = false;
  bool output = false;
  char baseFolder[kPathChars] = ".";
  char packPath[kPathChars] = {};
  Slot slots[kSoundSlotCount];
};
Player g;

bool ValidSlot(int slot) { return slot >= 0 && slot < kSoundSlotCount; }
int ChannelOf(int slot, int voice) { return slot * kSoundMaxVoices + voice; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameNameIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (Upper(*a) != Upper(*b)) return false;
  }
  return *a == *b;
}

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

enum class PackLookup { Found, NoEntry, CannotOpen, Damaged };

// Scans the pack for the named entry. Every size is checked against what is
// left of the file before it is used, and entries are skipped by their own
// stored sizes.
PackLookup FindPackEntry(const char* path, const char* wanted, platform::PcmFormat* format,
                         std::vector<uint8_t>* pcm) {
  std::FILE* f = platform::OpenFile(path, "rb");
  if (f == nullptr) return PackLookup::CannotOpen;
  PackLookup result = PackLookup::NoEntry;
  long fileSize = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) fileSize = std::ftell(f);
  if (fileSize < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return PackLookup::CannotOpen;
  }
  uint64_t pos = 0;
  const uint64_t end = static_cast<uint64_t>(fileSize);
  while (pos < end) {
    uint8_t word[4];
    if (end - pos < 4 || std::fread(word, 1, 4, f) != 4) {
      result = PackLookup::Damaged;
      break;
    }
    const uint32_t dataSize = Le32(word);
    pos += 4;
    char name[kPackNameMax + 1];
    int length = 0;
    bool terminated = false;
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
    if (formatSize < kFormatRecordMin || formatSize > kFormatRecordMax || end - pos < formatSize ||
        end - pos - formatSize < dataSize) {
      result = PackLookup::Damaged;
      break;
    }
    if (SameNameIgnoringCase(name, wanted)) {
      uint8_t record[kFormatRecordMax];
      if (std::fread(record, 1, formatSize, f) != formatSize) {
        result = PackLookup::Damaged;
        break;
      }
      format->formatTag = Le16(record);
      format->channels = Le16(record + 2);
      format->samplesPerSec = Le32(record + 4);
      format->avgBytesPerSec = Le32(record + 8);
      format->blockAlign = Le16(record + 12);
      format->bitsPerSample = Le16(record + 14);
      pcm->resize(dataSize);
      if (dataSize > 0 && std::fread(pcm->data(), 1, dataSize, f) != dataSize) {
        result = PackLookup::Damaged;
        break;
      }
      result = PackLookup::Found;
      break;
    }
    pos += formatSize + static_cast<uint64_t>(dataSize);
    if (std::fseek(f, static_cast<long>(pos), SEEK_SET) != 0) {
      result = PackLookup::Damaged;
      break;
    }
  }
  std::fclose(f);
  return result;
}

void ClearSlot(Slot& s) {
  s = Slot{};
}

// The voices an adjusting operation's voice argument selects.
template <typename Fn>
void ForVoices(int slot, int voice, Fn fn) {
  if (!g.ready || !ValidSlot(slot)) return;
  Slot& s = g.slots[slot];
  if (!s.loaded) return;
  if (voice >= 0) {
    if (voice < s.voiceCount) fn(s, voice);
  } else if (voice == kSoundVoiceNext) {
    fn(s, s.nextVoice);
  } else {
    for (int v = 0; v < s.voiceCount; ++v) fn(s, v);
  }
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

void ApplyVoice(int slot, int voice) {
  const Voice& v = g.slots[slot].voices[voice];
  platform::AudioSetChannelVolume(ChannelOf(slot, voice), v.volume, v.pan);
}

void StartVoice(int slot, int voice) {
  Slot& s = g.slots[slot];
  Voice& v = s.voices[voice];
  ++v.plays;
  v.started = true;
  s.lastVoice = voice;
  platform::AudioPlay(ChannelOf(slot, voice), s.chunk, false, v.volume, v.pan);
}

void StopVoice(int slot, int voice) {
  g.slots[slot].voices[voice].started = false;
  platform::AudioStop(ChannelOf(slot, voice));
}

}  // namespace

int SoundInit() {
  if (g.ready) return 1;
  g.output = platform::AudioOpen(kSoundSlotCount * kSoundMaxVoices);
  if (!g.output) kiva::LogPrintf("▲サウンドデバイスを開けません。無音で続けます。\n");
  for (Slot& s : g.slots) ClearSlot(s);
  g.ready = true;
  return 1;
}

void SoundRelease() {
  if (!g.ready) return;
  for (int slot = 0; slot < kSoundSlotCount; ++slot) FreeSound(slot);
  platform::AudioClose();
  g.ready = false;
  g.output = false;
}

bool SoundIsReady() { return g.ready; }
bool SoundHasOutput() { return g.output; }

void SetSoundBaseFolder(const char* folder) {
  std::snprintf(g.baseFolder, sizeof g.baseFolder, "%s", folder != nullptr && folder[0] != '\0' ? folder : ".");
}

void SetSoundPack(const char* name) {
  if (name == nullptr) name = "";
  const int n = std::snprintf(g.packPath, sizeof g.packPath, "%s/%s", g.baseFolder, name);
  if (n < 0 || n >= static_cast<int>(sizeof g.packPath)) {
    g.packPath[0] = '\0';
    return;
  }
  for (char* p = g.packPath; *p != '\0'; ++p) {
    if (*p == '\\') *p = '/';
  }
}

int LoadPackedWave(const char* name, int voices) {
  if (!g.ready || name == nullptr) return -1;
  const int count = voices < 0 ? -voices : voices;
  if (count > kSoundMaxVoices) return -1;
  int slot = -1;
  for (int i = 0; i < kSoundSlotCount; ++i) {
    if (!g.slots[i].loaded) {
      slot = i;
      break;
    }
  }
  if (slot < 0) {
    kiva::LogPrintf("▲サウンドスロットが足りません [%s]\n", name);
    return -1;
  }
  platform::PcmFormat format{};
  std::vector<uint8_t> pcm;
  switch (FindPackEntry(g.packPath, name, &format, &pcm)) {
    case PackLookup::Found:
      break;
    case PackLookup::NoEntry:
      kiva::LogPrintf("▲サウンドパックに [%s] がありません (%s)\n", name, g.packPath);
      return -1;
    case PackLookup::CannotOpen:
      kiva::LogPrintf("▲サウンドパックを開けません (%s)\n", g.packPath);
      return -1;
    case PackLookup::Damaged:
      kiva::LogPrintf("▲サウンドパックが壊れています (%s)\n", g.packPath);
      return -1;
  }
  if (!platform::IsPlayablePcmFormat(format)) {
    kiva::LogPrintf("▲PCM でない形式です [%s]\n", name);
    return -1;
  }
  Slot& s = g.slots[slot];
  ClearSlot(s);
  s.voiceCount = count < 1 ? 1 : count;
  s.resetMode = voices < 2 ? -1 : 0;
  s.nextVoice = 0;
  s.baseFrequency = static_cast<int>(format.samplesPerSec);
  for (int v = 0; v < s.voiceCount; ++v) s.voices[v].frequency = s.baseFrequency;
  if (g.output) s.chunk = platform::AudioLoadPcm(format, pcm.data(), pcm.size());
  s.loaded = true;
  s.packed = true;
  // A name too long to remember is kept shortened; the slot is still the
  // caller's to use and to free.
  std::snprintf(s.name, sizeof s.name, "%s", name);
  return slot;
}

void FreeSound(int slot) {
  if (!g.ready || !ValidSlot(slot)) return;
  Slot& s = g.slots[slot];
  for (int v = 0; v < kSoundMaxVoices; ++v) platform::AudioStop(ChannelOf(slot, v));
  platform::AudioFreeChunk(s.chunk);
  ClearSlot(s);
}

void PlaySound(int slot, int voice) {
  if (!g.ready || !ValidSlot(slot)) return;
  Slot& s = g.slots[slot];
  if (!s.loaded) return;
  if (voice >= 0) {
    if (voice >= s.voiceCount) return;
    StartVoice(slot, voice);
    return;
  }
  if (voice == kSoundVoiceNext && s.resetMode != -1) {
    for (int v = 0; v < s.voiceCount; ++v) {
      s.voices[v].frequency = s.baseFrequency;
      s.voices[v].pan = 0;
      s.voices[v].volume = 0;
    }
    s.resetMode = 1;
  }
  const int v = s.nextVoice;
  StartVoice(slot, v);
  s.nextVoice = v + 1 >= s.voiceCount ? 0 : v + 1;
}

void StopSound(int slot, int voice) {
  if (!g.ready || !ValidSlot(slot)) return;
  Slot& s = g.slots[slot];
  if (!s.loaded) return;
  if (voice >= 0) {
    if (voice < s.voiceCount) StopVoice(slot, voice);
    return;
  }
  for (int v = 0; v < s.voiceCount; ++v) StopVoice(slot, v);
  if (s.resetMode != -1) s.resetMode = 0;
}

void AddSoundVolume(int slot, int amount, int voice) {
  ForVoices(slot, voice, [slot, amount](Slot& s, int v) {
    s.voices[v].volume = Clamp(s.voices[v].volume + amount * 100, -10000, 0);
    ApplyVoice(slot, v);
  });
}

void ResetSoundVolume(int slot, int voice) {
  ForVoices(slot, voice, [slot](Slot& s, int v) {
    s.voices[v].volume = 0;
    ApplyVoice(slot, v);
  });
}

void ResetSoundFrequency(int slot, int voice) {
  // The mixer plays every sound at its own rate, so only the value is kept.
  ForVoices(slot, voice, [](Slot& s, int v) { s.voices[v].frequency = s.baseFrequency; });
}

void AddSoundPan(int slot, int amount, int voice) {
  ForVoices(slot, voice, [slot, amount](Slot& s, int v) {
    s.voices[v].pan = Clamp(s.voices[v].pan + amount * 100, -10000, 10000);
    ApplyVoice(slot, v);
  });
}

void SetSoundPan(int slot, int amount, int voice) {
  ForVoices(slot, voice, [slot, amount](Slot& s, int v) {
    s.voices[v].pan = Clamp(amount * 100, -10000, 10000);
    ApplyVoice(slot, v);
  });
}

void ResetSoundPan(int slot, int voice) {
  ForVoices(slot, voice, [slot](Slot& s, int v) {
    s.voices[v].pan = 0;
    ApplyVoice(slot, v);
  });
}

uint32_t GetSoundPosition(int slot) {
  if (!g.ready || !ValidSlot(slot) || !g.slots[slot].loaded) return 0;
  return platform::AudioGetPosition(ChannelOf(slot, 0));
}

bool IsSoundLoaded(int slot) { return ValidSlot(slot) && g.slots[slot].loaded; }
const char* GetSoundName(int slot) { return ValidSlot(slot) ? g.slots[slot].name : ""; }
int GetSoundVoiceCount(int slot) { return ValidSlot(slot) ? g.slots[slot].voiceCount : 0; }
int GetSoundNextVoice(int slot) { return ValidSlot(slot) ? g.slots[slot].nextVoice : 0; }
int GetSoundResetMode(int slot) { return ValidSlot(slot) ? g.slots[slot].resetMode : -1; }
int GetSoundBaseFrequency(int slot) { return ValidSlot(slot) ? g.slots[slot].baseFrequency : 0; }

namespace {
const Voice* VoiceAt(int slot, int voice) {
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
  if (v == nullptr || !g.ready || !g.slots[slot].loaded) return false;
  if (g.output && g.slots[slot].chunk != nullptr) return platform::AudioIsPlaying(ChannelOf(slot, voice));
  return v->started;
}
