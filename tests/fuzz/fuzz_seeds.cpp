// Writes the seed corpora of the fuzz targets, one folder per target under
// the output folder, from the generated data of the build folder (packs,
// fonts, models and text tables) and from the game's own writers (settings,
// ranking, replays, network settings, datagrams). Every seed is small.
//   fuzz_seeds <build folder> <output folder>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/model/xwriter.h"
#include "engine/resource/qsv.h"
#include "engine/sprite/fontsprite.h"
#include "game/battle/battlenet.h"
#include "game/shell/config.h"
#include "game/shell/netconfig.h"
#include "game/shell/padinput.h"
#include "game/shell/ranking.h"
#include "game/shell/replay.h"
#include "game/shell/sysdata.h"
#include "game/shell/udplink.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

fs::path g_out;
int g_written = 0;
bool g_failed = false;  // a seed meant to be accepted was refused

Bytes ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Put(const char* target, const std::string& name, const Bytes& b) {
  const fs::path dir = g_out / target;
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                    static_cast<std::streamsize>(b.size()));
  ++g_written;
}

void Put(const char* target, const std::string& name, const std::string& s) {
  Put(target, name, Bytes(s.begin(), s.end()));
}

Bytes Prefixed(uint8_t first, const Bytes& rest) {
  Bytes b{first};
  b.insert(b.end(), rest.begin(), rest.end());
  return b;
}

int32_t Get32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return static_cast<int32_t>(v);
}

// Packs: the small entries of a generated pack as a pack of their own, and
// one compressed entry's LZSS stream.
void PackSeeds(const fs::path& build) {
  for (const char* name : {"mdl/ver.dat", "mdl/particleMdl.dat", "mdl/msgMdl.dat"}) {
    const Bytes pack = ReadAll(build / name);
    if (pack.size() < 8 || std::memcmp(pack.data(), "QPK", 4) != 0) continue;
    Bytes small(pack.begin(), pack.begin() + 8);
    int kept = 0;
    bool lzss = false;
    for (size_t at = 8; at + 32 <= pack.size() && kept < 3;) {
      const int32_t w = Get32(&pack[at + 16]), h = Get32(&pack[at + 20]), format = Get32(&pack[at + 24]);
      const int32_t stored = Get32(&pack[at + 28]);
      if (stored < 0 || at + 32 + static_cast<size_t>(stored) > pack.size()) break;
      if (stored <= 3000) {
        small.insert(small.end(), pack.begin() + static_cast<long>(at), pack.begin() + static_cast<long>(at + 32 + stored));
        ++kept;
        if (!lzss && format >= 4 && format <= 7) {
          const int bpp[] = {2, 4, 8, 16};
          const size_t out = static_cast<size_t>(w) * static_cast<size_t>(h) * bpp[format - 4];
          Bytes stream{1, static_cast<uint8_t>(out & 0xFF), static_cast<uint8_t>((out >> 8) & 0xFF)};
          stream.insert(stream.end(), pack.begin() + static_cast<long>(at + 32),
                        pack.begin() + static_cast<long>(at + 32 + stored));
          Put("qpk", fs::path(name).stem().string() + "_lzss", stream);
          lzss = true;
        }
      }
      at += 32 + static_cast<size_t>(stored);
    }
    if (kept > 0) Put("qpk", fs::path(name).stem().string() + "_pack", Prefixed(0, small));
  }
  Put("qpk", "patched", Bytes{2});
}

// Fonts: a generated font in the target's compact form (its sheets renamed
// to the target's built-in ones), and a file cut after its header.
void FontSeeds(const fs::path& build) {
  int made = 0;
  for (const char* name : {"mdl/win_font_PL.qfn", "mdl/win_font_VN.qfn"}) {
    const Bytes qfn = ReadAll(build / name);
    if (qfn.size() < static_cast<size_t>(kiva::kQfnHeaderBytes)) continue;
    const int32_t count = Get32(&qfn[8]);
    const size_t table = kiva::kQfnHeaderBytes + static_cast<size_t>(count) * kiva::kQfnNameBytes;
    if (count < 0 || count > 4 || qfn.size() != table + sizeof(kiva::GlyphRecord) * kiva::kGlyphCount) continue;
    Bytes compact{1};
    compact.insert(compact.end(), qfn.begin(), qfn.begin() + kiva::kQfnHeaderBytes);
    for (int32_t i = 0; i < count; ++i) {
      char sheet[kiva::kQfnNameBytes] = {};
      std::snprintf(sheet, sizeof sheet, "sheet%d", i);
      compact.insert(compact.end(), sheet, sheet + sizeof sheet);
    }
    for (int i = 0; i < kiva::kGlyphCount; ++i) {
      const uint8_t* g = &qfn[table + static_cast<size_t>(i) * sizeof(kiva::GlyphRecord)];
      if (Get32(g) == -1) continue;
      compact.push_back(static_cast<uint8_t>(i & 0xFF));
      compact.push_back(static_cast<uint8_t>(i >> 8));
      compact.insert(compact.end(), g, g + sizeof(kiva::GlyphRecord));
    }
    Put("qfn", fs::path(name).stem().string(), compact);
    if (++made == 1) Put("qfn", "header_only", Prefixed(0, Bytes(qfn.begin(), qfn.begin() + 40)));
  }
}

// Models: the smallest generated X file, and a small one with every part
// the reader knows (frames, a mesh with normals, texture coordinates and
// materials, a skin, animation keys of each type).
void ModelSeeds(const fs::path& build) {
  const Bytes tower = ReadAll(build / "mdl/tower.x");
  if (!tower.empty() && tower.size() < 64 * 1024) Put("xfile", "tower", tower);
  kiva::XFileDesc d;
  kiva::XFrameDesc root;
  root.name = "Root";
  root.hasMatrix = true;
  kiva::XFrameDesc arm;
  arm.name = "Arm";
  kiva::XMeshDesc m;
  m.name = "Quad";
  m.positions = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
  m.faces = {{0, 2, 1}, {1, 2, 3}};
  m.normals = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
  m.uvs = {0, 1, 1, 1, 0, 0, 1, 0};
  m.materials.resize(2);
  m.faceMaterials = {0, 1};
  arm.meshes.push_back(m);
  root.children.push_back(arm);
  d.frames.push_back(root);
  kiva::XAnimationDesc a;
  a.frame = "Arm";
  a.blocks.push_back({0, {{0, {1, 0, 0, 0}}, {10, {0.7071f, 0, 0.7071f, 0}}}});
  a.blocks.push_back({1, {{0, {1, 1, 1}}, {10, {2, 2, 2}}}});
  a.blocks.push_back({2, {{0, {0, 0, 0}}, {10, {1, 2, 3}}}});
  a.blocks.push_back({4, {{0, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}}});
  d.animations.push_back(a);
  Put("xfile", "parts", kiva::WriteXText(d));
}

// Text tables: the generated tables, one per log form.
void TextSeeds(const fs::path& build) {
  const Bytes announce = ReadAll(build / "data/text/TEXT_ANNOUNCE.txt");
  if (!announce.empty()) Put("texttable", "announce", Prefixed(0, announce));
  const Bytes winmsg = ReadAll(build / "data/text/TEXT_WINMSG.txt");
  if (!winmsg.empty()) Put("texttable", "winmsg", Prefixed(1, winmsg));
  // Conversation scripts (first byte even) and the face table (odd).
  for (int n = 0; n < 4; ++n) {
    const std::string name = "TEXT_CONVERSATION0" + std::to_string(n);
    const Bytes script = ReadAll(build / "data/text" / (name + ".txt"));
    if (!script.empty()) Put("convscript", name, Prefixed(0, script));
  }
  const Bytes faces = ReadAll(build / "data/text/TEXT_FACE.txt");
  if (!faces.empty()) Put("convscript", "TEXT_FACE", Prefixed(1, faces));
}

// Settings, progress, ranking and network settings as the game writes them.
void SaveSeeds() {
  const fs::path scratch = g_out / ".scratch";
  fs::create_directories(scratch);
  ConfigDataSetDefaults();
  Put("config", "defaults", Bytes(reinterpret_cast<const uint8_t*>(&ConfigData),
                                  reinterpret_cast<const uint8_t*>(&ConfigData) + sizeof ConfigData));
  RankingSetDefaults();
  Put("ranking", "defaults", Bytes(reinterpret_cast<const uint8_t*>(RankingTables),
                                   reinterpret_cast<const uint8_t*>(RankingTables) + sizeof RankingTables));
  SystemDataSetDefaults();
  SystemData.head = kSystemDataHead;
  const std::string sys = (scratch / "game.sys").string();
  if (kiva::SaveDataFile(sys.c_str(), &SystemData, static_cast<int>(sizeof SystemData), nullptr) == 1)
    Put("qsv", "game_sys", Prefixed(4, ReadAll(sys)));  // length 164
  if (kiva::SaveDataFile(sys.c_str(), "abc", 3, nullptr) == 1) Put("qsv", "three", Prefixed(2, ReadAll(sys)));

  NetConfigFile net;
  uint8_t groups[kConnectionCodeLength];
  IpToCode(0x7F000002, groups);
  char code[kConnectionCodeLength + 1];
  IpCodeFromGroups(groups, code);
  net.code = code;
  net.interval = 2;
  net.playSide = 1;
  net.bindAddress = "127.0.0.1";
  const std::string ini = (scratch / "netcfg.ini").string();
  if (WriteNetConfigFile(ini.c_str(), net)) Put("netcfg", "written", ReadAll(ini));

  std::string ex = "-<KeyBoard 1P>-\n";
  const char* rows[] = {"UP", "DOWN", "LEFT", "RIGHT", "WA", "WB", "SP", "DASH", "GUARD", "HYPER", "PAUSE"};
  for (int i = 0; i < 11; ++i) ex += std::string(rows[i]) + "\t= [ " + std::to_string(0x41 + i) + " ]\n";
  ex += "-<KeyBoard 2P>-\n";
  for (int i = 0; i < 11; ++i) ex += std::string(rows[i]) + "\t= [ 6" + "0123456789A"[i] + " ]\n";
  ex += "-<GameController 1P>-\nInputBorder\t= [ 60536 ]\n-<GameController 2P>-\nInputBorder\t= [ 50000 ]\n-<System>-\n";
  Put("exoption", "keys", ex);
  // The same as an editor may save it: a UTF-8 byte-order mark and CR LF
  // line breaks. It must read as the same keys.
  std::string saved = "\xEF\xBB\xBF";
  for (char c : ex) saved += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Put("exoption", "keys_bom_crlf", saved);
  int32_t tables[2][KEY_ROW_COUNT][kLocalDeviceCount];
  for (int k = 0; k < 2; ++k) {
    const fs::path file = scratch / "exoption.txt";
    std::ofstream(file, std::ios::binary) << (k == 0 ? ex : saved);
    ExtOptionSetDefaults();
    ExtOptionLoadFrom(file.c_str());
    std::memcpy(tables[k], KeyTable, sizeof KeyTable);
  }
  ExtOptionSetDefaults();
  if (std::memcmp(tables[0], tables[1], sizeof tables[0]) != 0 || tables[1][KEY_ROW_PAUSE][1] != 0x6A) {
    std::fprintf(stderr, "fuzz_seeds: the key-binding seed with a byte-order mark and CR LF reads other keys\n");
    g_failed = true;
  }

  // Replays the reader accepts, in both forms: a file of an older build or
  // another writer (no final state), and one that keeps its battle's final
  // state. Every header field is set, so the reader's checks pass and its
  // key words and trailer are reached.
  MatchSetupData m{};
  m.playType = 1;
  m.controller[0] = 0;
  m.controller[1] = 1;
  m.chara[0] = 3;
  m.chara[1] = 4;
  m.stage = 6;
  for (int form = 0; form < 2; ++form) {
    ReplayRecord r{};
    ReplayMakeHeader(r, m);
    r.header.controlScheme[0] = 0;
    r.header.controlScheme[1] = 1;
    r.header.bgm = 0;
    r.header.timeLimit = 180;
    r.header.winner = 1;
    r.header.winMessage = form == 0 ? -1 : 11;
    if (form == 1) ReplaySetStateHash(r.header, 0x0123456789abcdefULL);
    for (int f = 0; f < 40; ++f) {
      r.keys[0].push_back(static_cast<ButtonWord>(f % 7 == 0 ? 0x11 : 0));
      r.keys[1].push_back(static_cast<ButtonWord>(f % 5 == 0 ? 0x22 : 0));
    }
    const std::string rpl = (scratch / "tmr2_000.rpl").string();
    ReplayRecord back{};
    if (!ReplaySave(rpl.c_str(), r) || !ReplayLoad(rpl.c_str(), back)) {
      std::fprintf(stderr, "fuzz_seeds: the replay seed (%s) is not accepted: %s\n", form == 0 ? "plain" : "final state",
                   ReplayLastError());
      g_failed = true;
      continue;
    }
    Put("replay", form == 0 ? "plain" : "final_state", ReadAll(rpl));
  }
  fs::remove_all(scratch);
}

// Datagrams: key information, resend requests, the handshake and a quit for
// the key exchange; lobby packets of every type, cut and long ones.
void DatagramSeeds() {
  auto packet = [](const NetPacket& p) {
    const auto* b = reinterpret_cast<const uint8_t*>(&p);
    return Bytes(b, b + sizeof p);
  };
  KeyInfoPacket k{};
  k.type = kNetKeyInfo;
  k.words[0] = k.copies[0] = 0x11;
  k.words[1] = k.copies[1] = 0x22;
  k.words[2] = k.copies[2] = 0x33;
  k.frame = 33;
  Bytes keys{3, 30, 0};
  for (const NetPacket& p : {FromKeyInfoPacket(k), MakeKeyRequestPacket(31), MakeSyncPacket(kNetSyncRequest, 3),
                             MakeSyncPacket(kNetSyncAnswer, 3), MakeNetPacket(kNetQuit)}) {
    const Bytes b = packet(p);
    keys.insert(keys.end(), b.begin(), b.end());
  }
  Put("netkeys", "exchange", keys);
  Bytes lobby;
  for (uint8_t type : {kNetLobbySettings, kNetLobbyHello, kNetLobbyJoin, kNetLobbyChara, kNetLobbyStage, kNetQuit}) {
    NetPacket p = MakeNetPacket(type);
    p.body[0] = 1;
    p.body[1] = 3;
    lobby.push_back(16);
    const Bytes b = packet(p);
    lobby.insert(lobby.end(), b.begin(), b.end());
  }
  lobby.insert(lobby.end(), {3, kNetLobbyHello, 0, 0, 0x80 | 16});
  const Bytes stranger = packet(MakeNetPacket(kNetLobbyJoin));
  lobby.insert(lobby.end(), stranger.begin(), stranger.end());
  Put("lobby", "messages", lobby);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_seeds <build folder> <output folder>\n");
    return 2;
  }
  const fs::path build = argv[1];
  g_out = argv[2];
  std::error_code ec;
  fs::remove_all(g_out, ec);
  fs::create_directories(g_out);
  PackSeeds(build);
  FontSeeds(build);
  ModelSeeds(build);
  TextSeeds(build);
  SaveSeeds();
  DatagramSeeds();
  std::printf("fuzz_seeds: %d seeds in %s\n", g_written, g_out.string().c_str());
  return g_failed ? 1 : 0;
}
