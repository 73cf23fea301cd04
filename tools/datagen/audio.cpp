/*
 * Synthesises sound effects and short looping tunes from manifest parameters and writes them to
 * files. WriteSoundPack renders each wave with Synth and appends one record per wave: a 32-bit
 * byte count of its samples, the name with a zero byte, an 18-byte PCM format block, then 16-bit
 * little-endian samples. WriteMusicFile renders each piece with Compose, encodes it with
 * EncodeVorbis into Ogg pages and copies the bytes to the piece's offset in a zero-filled buffer.
 * Both hand one finished buffer to WriteBytes at the end, and noise is seeded from the wave name
 * or track number, so reruns give the same bytes.
 */
#include "tools/datagen/audio.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

namespace datagen {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string Param(const std::map<std::string, std::string>& p, const char* key, const char* dflt) {
  const auto it = p.find(key);
  return it == p.end() ? dflt : it->second;
}
// Parses with strtod and no end check: a missing key gives dflt, but a present non-number such as
// "x" gives 0 and "3x" gives 3.
double NumParam(const std::map<std::string, std::string>& p, const char* key, double dflt) {
  const auto it = p.find(key);
  if (it == p.end()) return dflt;
  return std::strtod(it->second.c_str(), nullptr);
}

// Xorshift generator over 32 bits; the seed is forced odd because a zero state would stay zero
// forever.
struct Noise {
  uint32_t s;
  explicit Noise(uint32_t seed) : s(seed | 1u) {}
  double Next() {  // -1..1
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // The low 24 bits divided by 2^23 land in -1 up to just below 1: 0 maps to -1.0, 0x800000 to
    // 0.0 and 0xffffff to about 0.99999988.
    return (s & 0xffffff) / 8388608.0 - 1.0;
  }
};

// 32-bit FNV-1a over the bytes; Synth seeds its noise with it, so each wave name gets its own but
// repeatable noise.
uint32_t Hash(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// One sound effect as floats -1..1. Kinds:
//   blip   a short tone with a fast decay       (f, dur)
//   sweep  a tone gliding from f to f2           (f, f2, dur)
//   zap    a square-ish glide, laser-like        (f, f2, dur)
//   noise  a noise burst with a decay            (dur, tone: 0 dark .. 1 bright)
//   boom   low noise and a falling sine          (f, dur)
//   swish  band noise rising then falling        (dur)
//   chime  two tones a fifth apart               (f, dur)
//   wind   slowly swelling filtered noise        (dur)
//   rain   crackling noise                       (dur)
std::vector<float> Synth(const WaveEntry& w, int rate) {
  const auto& p = w.params;
  const std::string kind = Param(p, "kind", "blip");
  const double dur = NumParam(p, "dur", 0.2);
  const double f = NumParam(p, "f", 440);
  // f2 defaults to f, so a sweep or zap without f2 holds one pitch.
  const double f2 = NumParam(p, "f2", f);
  const double tone = NumParam(p, "tone", 0.5);
  const double vol = NumParam(p, "vol", 0.7);
  // Truncated: 0.2 s at 22050 Hz gives 4410 samples, and dur=0 gives an empty sound, so the loop
  // never divides by a zero n.
  const int n = static_cast<int>(dur * rate);
  std::vector<float> out(static_cast<size_t>(n));
  Noise rng(Hash(w.name));
  double phase = 0, lp = 0, lp2 = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double u = static_cast<double>(i) / n;  // 0..1 through the sound
    // Every kind gets a 4 ms fade-in and a 10 ms fade-out against clicks: at 22050 Hz the attack
    // reaches 1 at sample 88, and the release is 1/220.5 on the last sample.
    const double attack = std::min(1.0, t / 0.004);
    const double release = std::min(1.0, (n - i) / (rate * 0.01));
    double v = 0;
    if (kind == "blip") {
      phase += 2 * kPi * f / rate;
      v = std::sin(phase) * std::exp(-u * 5);
    } else if (kind == "sweep" || kind == "zap") {
      // Exponential glide from f at u=0 to f2 at u=1: 440 to 880 Hz passes about 622 Hz halfway.
      // Phase is accumulated rather than taken as f*t, so the changing pitch never makes the wave
      // jump.
      const double fr = f * std::pow(f2 / f, u);
      phase += 2 * kPi * fr / rate;
      // Zap is a ±0.6 square plus an octave-up sine at 0.4 with an exponential decay; sweep is a
      // plain sine fading linearly to 30%.
      v = kind == "zap" ? (std::sin(phase) > 0 ? 0.6 : -0.6) + 0.4 * std::sin(phase * 2)
                        : std::sin(phase);
      v *= kind == "zap" ? std::exp(-u * 3) : (1 - u * 0.7);
    } else if (kind == "noise" || kind == "rain") {
      // One-pole low-pass on white noise: tone 0 gives coefficient 0.05 (dark), tone 1 gives 0.95
      // (almost unfiltered).
      const double a = 0.05 + 0.9 * tone;
      lp += (rng.Next() - lp) * a;
      // Rain draws a second number per sample and keeps full level only above 0.7, about 15% of
      // samples, else 0.3, which makes the crackle; plain noise decays instead.
      v = lp * (kind == "rain" ? (rng.Next() > 0.7 ? 1.0 : 0.3) : std::exp(-u * 6)) * 1.6;
    } else if (kind == "boom") {
      lp += (rng.Next() - lp) * 0.08;
      // The sine falls from f to 40% of f by the end, under heavily low-passed noise.
      phase += 2 * kPi * f * (1.0 - 0.6 * u) / rate;
      v = (lp * 2.5 + std::sin(phase) * 0.8) * std::exp(-u * 4);
    } else if (kind == "swish") {
      const double a = 0.05 + 0.4 * std::sin(u * kPi);
      lp += (rng.Next() - lp) * a;
      // Two cascaded low-passes: lp - lp2 keeps the band between them, and the shared coefficient
      // peaks at 0.45 mid-sound, so the band rises and then falls.
      lp2 += (lp - lp2) * a;
      v = (lp - lp2) * 3 * std::sin(u * kPi);
    } else if (kind == "chime") {
      phase += 2 * kPi * f / rate;
      v = (std::sin(phase) + 0.6 * std::sin(phase * 1.5)) * 0.6 * std::exp(-u * 4);
    } else if (kind == "wind") {
      // The coefficient swings between 0.01 and 0.07 with a period of about 2.7 s (2π/2.3), giving
      // slow gusts.
      const double a = 0.01 + 0.03 * (1 + std::sin(t * 2.3));
      lp += (rng.Next() - lp) * a;
      v = lp * 4 * std::sin(u * kPi);
    } else {
      // Any other kind name, a misspelt one included, plays a steady sine at f.
      phase += 2 * kPi * f / rate;
      v = std::sin(phase);
    }
    // vol scales before the clamp, so vol above 1 clips rather than overflowing when quantised.
    out[static_cast<size_t>(i)] = static_cast<float>(std::clamp(v * vol * attack * release, -1.0, 1.0));
  }
  return out;
}

void Put32(std::vector<uint8_t>* b, uint32_t v) {
  for (int k = 0; k < 4; ++k) b->push_back(static_cast<uint8_t>(v >> (8 * k)));
}
void Put16(std::vector<uint8_t>* b, uint16_t v) {
  b->push_back(static_cast<uint8_t>(v));
  b->push_back(static_cast<uint8_t>(v >> 8));
}

// Creates missing parent folders (throwing filesystem_error if that fails), then writes every
// byte; error is set only when opening or writing fails.
bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::filesystem::create_directories(path.parent_path());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    if (f != nullptr) std::fclose(f);
    *error = "cannot write " + path.string();
    return false;
  }
  return std::fclose(f) == 0;
}

// A short loopable tune: a bass line, chords and a lead, all from the
// piece's own numbers, so every piece sounds different.
std::vector<float> Compose(const MusicPiece& piece, int rate) {
  // root is a MIDI note number (57 gives 220 Hz by the formula in note); any mode other than
  // "major" is minor.
  const double seconds = NumParam(piece.params, "seconds", 8);
  const double tempo = NumParam(piece.params, "tempo", 120);
  const int root = static_cast<int>(NumParam(piece.params, "root", 57));
  const std::string mode = Param(piece.params, "mode", "minor");
  const int n = static_cast<int>(seconds * rate);
  std::vector<float> out(static_cast<size_t>(n));
  static const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
  static const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
  const int* scale = mode == "major" ? kMajor : kMinor;
  static const int kProg[4] = {0, 5, 3, 4};
  // The seed depends only on the track, so two pieces with the same track and parameters sound the
  // same.
  Noise rng(static_cast<uint32_t>(piece.track * 7919 + 13));
  const double beat = 60.0 / tempo;
  // At 120 bpm a beat is 0.5 s, so 8 s holds 16 beats and the lead gets 32 eighth notes; at least
  // one beat even when seconds is shorter than a beat.
  const int beats = std::max(1, static_cast<int>(seconds / beat));
  std::vector<int> lead(static_cast<size_t>(beats * 2));
  int deg = 0;
  for (int& l : lead) {
    // Next() * 2.5 lies in -2.5..2.5 and truncates toward zero, so each step moves -2..2 degrees,
    // and the clamp keeps the melody within -3..9.
    deg += static_cast<int>(rng.Next() * 2.5);
    deg = std::clamp(deg, -3, 9);
    l = deg;
  }
  auto note = [&](int degree) {
    // Floor division for negative degrees: -1 gives octave -1 and index 6, -7 gives octave -1 and
    // index 0, and 9 gives octave 1 and index 2.
    const int oct = (degree < 0 ? (degree - 6) / 7 : degree / 7);
    const int idx = degree - oct * 7;
    // Note number to frequency with 69 at 440 Hz: root 57 and minor degree 2 give note 60, about
    // 261.6 Hz.
    return 440.0 * std::pow(2.0, (root + scale[idx] + 12 * oct - 69) / 12.0);
  };
  double pb = 0, pc[3] = {0, 0, 0}, pl = 0, nz = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const int b = static_cast<int>(t / beat);
    const double inBeat = t / beat - b;
    // The chord changes every 4 beats, and the progression repeats every 16.
    const int bar = (b / 4) % 4;
    const int chord = kProg[bar];
    // Bass plays the chord root seven degrees, one scale octave, lower, as a square wave peaking
    // at 0.175 that decays within each beat.
    const double bass = note(chord - 7);
    pb += 2 * kPi * bass / rate;
    double v = 0.35 * (std::sin(pb) > 0 ? 1 : -1) * 0.5 * std::exp(-inBeat * 3);
    for (int k = 0; k < 3; ++k) {
      pc[k] += 2 * kPi * note(chord + 2 * k) / rate;
      v += 0.09 * std::sin(pc[k]);
    }
    // The eighth-note index wraps by the lead's length, so a piece longer than the composed beats
    // repeats the melody.
    const int li = static_cast<int>(t / (beat / 2)) % static_cast<int>(lead.size());
    const double half = t / (beat / 2) - std::floor(t / (beat / 2));
    pl += 2 * kPi * note(lead[static_cast<size_t>(li)] + 7) / rate;
    v += 0.18 * (std::sin(pl) + 0.3 * std::sin(2 * pl)) * std::exp(-half * 2.5);
    if (inBeat < 0.05) {  // hi-hat on each beat
      // Coefficient 0.9 leaves the noise nearly unfiltered; rng advances only in the first 5% of
      // each beat.
      nz += (rng.Next() - nz) * 0.9;
      v += 0.15 * nz * (1 - inBeat / 0.05);
    }
    // fade the edges so the loop has no click
    const double edge = std::min(1.0, std::min(t, seconds - t) / 0.02);
    // The fade lasts 20 ms at each end, 441 samples at 22050 Hz; 0.8 leaves headroom before the
    // clamp.
    out[static_cast<size_t>(i)] = static_cast<float>(std::clamp(v * 0.8 * edge, -1.0, 1.0));
  }
  return out;
}

// The three header packets go to pages of their own first; then samples go in 4096 at a time, and
// after the last one a zero-length write marks the end. Blocks drain into packets and pages until
// a page with end-of-stream appears, and the states are cleared in reverse order of setup.
bool EncodeVorbis(const std::vector<float>& pcm, int rate, int serial, std::vector<uint8_t>* out,
                  std::string* error) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Mono, VBR quality 0.1; on refusal only vi has been set up, so only it is cleared.
  if (vorbis_encode_init_vbr(&vi, 1, rate, 0.1f) != 0) {
    vorbis_info_clear(&vi);
    *error = "vorbis encoder refused its settings";
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "datagen");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  ogg_packet h0, h1, h2;
  vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
  ogg_stream_packetin(&os, &h0);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_page og;
  auto emit = [&](const ogg_page& pg) {
    out->insert(out->end(), pg.header, pg.header + pg.header_len);
    out->insert(out->end(), pg.body, pg.body + pg.body_len);
  };
  while (ogg_stream_flush(&os, &og) != 0) emit(og);
  size_t pos = 0;
  bool eos = false;
  while (!eos) {
    // Becomes 0 once every sample is in, and the zero-length write repeats until the end-of-stream
    // page appears; an empty pcm signals the end on the first pass.
    const size_t chunk = std::min<size_t>(4096, pcm.size() - pos);
    if (chunk == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
      std::copy(pcm.begin() + static_cast<long>(pos), pcm.begin() + static_cast<long>(pos + chunk), buf[0]);
      vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
      pos += chunk;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) {
          emit(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return true;
}

}  // namespace

bool WriteSoundPack(const std::string& folder, const SoundPack& pack, std::string* error) {
  std::vector<uint8_t> bytes;
  for (const WaveEntry& w : pack.waves) {
    const int rate = static_cast<int>(NumParam(w.params, "rate", 22050));
    const std::vector<float> s = Synth(w, rate);
    // Byte length of the sample data: two bytes per mono 16-bit sample.
    Put32(&bytes, static_cast<uint32_t>(s.size() * 2));
    bytes.insert(bytes.end(), w.name.begin(), w.name.end());
    bytes.push_back(0);
    // Length of the format block that follows: 2+2+4+4+2+2+2 = 18 bytes.
    Put32(&bytes, 18);
    Put16(&bytes, 1);                                  // PCM
    Put16(&bytes, 1);                                  // mono
    Put32(&bytes, static_cast<uint32_t>(rate));        // samples per second
    Put32(&bytes, static_cast<uint32_t>(rate * 2));    // bytes per second
    Put16(&bytes, 2);                                  // block align
    Put16(&bytes, 16);                                 // bits per sample
    Put16(&bytes, 0);                                  // extra size
    for (float v : s) {
      // -1..1 maps to -32767..32767; 0.5 rounds to 16384, and the int16 cast keeps two's
      // complement bytes for negative values.
      const long q = std::lround(v * 32767.0);
      Put16(&bytes, static_cast<uint16_t>(static_cast<int16_t>(q)));
    }
  }
  return WriteBytes(std::filesystem::path(folder) / pack.path, bytes, error);
}

// Each piece is checked only against its own size; overlapping ranges are not refused, and a later
// piece overwrites an earlier one.
bool WriteMusicFile(const std::string& folder, const MusicFile& music, std::string* error) {
  std::vector<uint8_t> bytes;
  for (const MusicPiece& p : music.pieces) {
    const int rate = 22050;
    std::vector<uint8_t> ogg;
    if (!EncodeVorbis(Compose(p, rate), rate, 0x5452 + p.track, &ogg, error)) return false;
    if (ogg.size() > p.size) {
      *error = ManifestWhere(p.line) + ": piece of " + std::to_string(ogg.size()) +
               " bytes does not fit its " + std::to_string(p.size);
      return false;
    }
    // Grows the zero-filled buffer to offset + size, so bytes after a short piece and any gap stay
    // zero; the file length is the largest offset + size.
    if (bytes.size() < static_cast<size_t>(p.offset) + p.size) bytes.resize(static_cast<size_t>(p.offset) + p.size, 0);
    std::copy(ogg.begin(), ogg.end(), bytes.begin() + p.offset);
  }
  return WriteBytes(std::filesystem::path(folder) / music.path, bytes, error);
}

}  // namespace datagen
