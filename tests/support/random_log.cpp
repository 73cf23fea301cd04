/*
 * Notes random draws through one global hook. The newest RandomLog registers itself as the
 * watcher, and the static Note appends to that log only between Start and Stop. DrawsMatch
 * compares the noted draws with a word list in the form Text writes.
 */
#include "support/random_log.h"

#include <cstdio>
#include <sstream>

#include "engine/app/math.h"

namespace {

RandomLog* g_log = nullptr;

std::string Word(const RandomLog::Draw& d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%c(%g,%g)", d.kind, static_cast<double>(d.min), static_cast<double>(d.max));
  return buf;
}

}  // namespace

RandomLog::RandomLog() {
  g_log = this;
  kiva::SetRandomWatch(&RandomLog::Note);
}

RandomLog::~RandomLog() {
  // Only the log still watching clears the hook, so destroying an older log leaves a newer one
  // watching.
  if (g_log == this) {
    kiva::SetRandomWatch(nullptr);
    g_log = nullptr;
  }
}

void RandomLog::Start() {
  draws_.clear();
  noting_ = true;
}

void RandomLog::Stop() { noting_ = false; }

void RandomLog::Note(char kind, float min, float max) {
  if (g_log != nullptr && g_log->noting_) g_log->draws_.push_back({kind, min, max});
}

std::string RandomLog::Text() const {
  std::string out;
  for (const Draw& d : draws_) {
    if (!out.empty()) out += ' ';
    out += Word(d);
  }
  return out;
}

bool DrawsMatch(const std::vector<RandomLog::Draw>& got, const std::string& want, std::string* why) {
  std::istringstream in(want);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  // Runs to the longer of the two lists, so a missing or extra draw is reported at its position.
  // why is written only on a mismatch.
  for (size_t i = 0; i < words.size() || i < got.size(); ++i) {
    if (i >= got.size()) {
      *why = "draw " + std::to_string(i + 1) + ": wanted " + words[i] + ", no more draws were made";
      return false;
    }
    if (i >= words.size()) {
      *why = "draw " + std::to_string(i + 1) + ": " + Word(got[i]) + " was made, none more wanted";
      return false;
    }
    const std::string& w = words[i];
    // A bare "i" or "f" checks the kind only. A word with a range must equal the %g text exactly,
    // as in "f(-0.2,0.2)".
    const bool ranged = w.size() > 1;
    if (w[0] != got[i].kind || (ranged && w != Word(got[i]))) {
      *why = "draw " + std::to_string(i + 1) + ": wanted " + w + ", made " + Word(got[i]);
      return false;
    }
  }
  return true;
}
