// A log of the random draws: while noting, every RandInt and RandFloat is
// written down with the range it was asked for, in the order made. One log
// watches at a time; it stops watching when it ends.
#pragma once
#include <string>
#include <vector>

class RandomLog {
 public:
  struct Draw {
    char kind;  // 'i' RandInt, 'f' RandFloat
    float min, max;
  };
  RandomLog();
  ~RandomLog();
  RandomLog(const RandomLog&) = delete;
  RandomLog& operator=(const RandomLog&) = delete;

  // Forgets what was noted and notes from now on.
  void Start();
  // Notes nothing more (what was noted stays).
  void Stop();
  const std::vector<Draw>& Draws() const { return draws_; }
  // The draws as words, "i(0,100) f(-0.2,0.2)".
  std::string Text() const;

 private:
  static void Note(char kind, float min, float max);
  std::vector<Draw> draws_;
  bool noting_ = false;
};

// Whether the noted draws are those wanted: `want` is a list of words, each
// "i" or "f" (any range) or one with its range as Text writes it,
// "i(0,100)", "f(-0.2,0.2)". On a mismatch `why` says where.
bool DrawsMatch(const std::vector<RandomLog::Draw>& got, const std::string& want, std::string* why);
