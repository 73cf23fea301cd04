// Failed saves, told to the player. Every save of the game (settings, system
// data, ranking, replays, screenshots) writes a new file beside the old one
// and puts it in place only when it is whole, so a failure keeps the old
// file; this module says so on stderr, always, and keeps the text for the
// scene or dialog that has a place to show it.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/file.h"

// Reports that the save folder at path could not be made (error: the
// system's error number): nothing is saved this run. Said once; the saves
// that fail afterwards count as failures with this text but print nothing
// more, until a save folder is made again.
const char* ReportNoSaveFolder(const char* path, int error);
// A save folder is there (made at start): failed saves are reported one by
// one, and the files read from now on are reported afresh.
void SaveFolderAvailable();

// The reason every reader gives for a file of no bytes.
inline constexpr char kEmptyFileText[] = "empty file";

// What the game does instead of using a file it read.
enum class ReadFallback {
  Defaults,     // the defaults are used and the file is left as it is
  Kept,         // the values in use are kept and the file is left as it is
  PartRead,     // the values the file holds are used, the rest keep theirs
  RecordAtStart,  // the file is longer than its record: the record at its start is used
};
// Reports on stderr (and in the engine log) that the file at path could not
// be used as it is: why (a few words) and what the game does instead. A line
// already said is not said again. Returns the text written.
const char* ReportReadRefusal(const char* path, const char* why, ReadFallback fallback);

// A save file of a fixed record read through platform::ReadRegularFile with
// at most recordBytes + 1 bytes (so a file of any size is read no further):
// when it held more than its record, says so (ReadFallback::RecordAtStart,
// with the file's size), cuts *bytes to the record and returns true; the
// caller keeps the file aside before its next save, as it keeps a refused one.
bool CutToRecord(const char* path, const platform::FileReadStatus& status, std::string* bytes, size_t recordBytes);

// Reports on stderr (and in the engine log) that a value read from the file at
// path is not used as it was found, or is used although it does not make
// sense: the key it was read for, the value as found (as ShownAsFound shows
// it), what is wrong with it
// (a few words) and the value used instead. Every reader of a player's file
// says so through here, one line per value. A line already said is not said
// again. Returns the text written.
const char* ReportValueReplaced(const char* path, const char* key, const std::string& found, const char* why,
                                const std::string& used);

// A text as found in a file, fit for one line of these reports: printable
// ASCII as it is, a tab as \t, other bytes as \0 or \xNN, at most 40
// characters of it (then "...").
std::string ShownAsFound(const std::string& text);

// The values a reader replaced in one file, said in one line as
// ReportValueReplaced says one: the first value replaced is named, and the
// rest are counted by kind and told with what each kind became:
//   "...": table 0 entry 1 name letter 4 "46" is out of range (0..45) (and 2
//   more values out of range: 2 characters become 0 (none)); 45 (a blank) is used
struct ReplacedValueKind {
  const char* name;      // "name letter"
  const char* names;     // "name letters"
  const char* usedOne;   // what one such value became: "45 (a blank)", "its default"
  const char* usedMany;  // what several became: "45 (a blank)", "their defaults"
};
struct ReplacedValues {
  const ReplacedValueKind* kinds = nullptr;
  int kindCount = 0;
  int count = 0;             // values replaced
  std::vector<int> more;     // per kind, values replaced after the first
  std::string key, found, why, used;  // the first value replaced
};
// Starts a tally over the kinds (which must outlive it).
void ReplacedValuesBegin(ReplacedValues* tally, const ReplacedValueKind* kinds, int kindCount);
// Notes a value replaced: the first one noted is the one named.
void ReplacedValueNote(ReplacedValues* tally, int kind, const std::string& key, const std::string& found,
                       const std::string& why, const std::string& used);
// Says the tally's line for the file at path when any value was replaced.
// Returns how many were.
int ReplacedValuesReport(const char* path, const ReplacedValues& tally);

// Reports that a file that could not be read was kept as keptAs before a save
// replaced it (keptAs empty: it could not be kept, error being the system's
// error number, EEXIST when every name from "<path>.bad" to "<path>.bad.999"
// is taken, and the save does not replace it). linkTarget, when given, is
// where the symbolic link at path leads (nowhere: nothing is there), and the
// line says so. Returns the text written.
const char* ReportRefusedFileKept(const char* path, const std::string& keptAs, int error,
                                  const char* linkTarget = nullptr);

// The name that starts every line ("tr2" unless a tool sets its own).
void SetReportProgramName(const char* name);

// The path as the player finds the file: made absolute against the current
// folder when it is relative ("exoption.txt" is read beside the program).
std::string FullPathOf(const char* path);

// Reports that the file at path could not be saved; error is the system's
// error number of the failure (0: unknown) and failedAt the file it is about
// when that is not path (the save's temporary file; null or "" otherwise),
// named when something still lies at its name (a folder).
// The line says what is left at path: the previous file, a folder or other
// thing that is not a file, or nothing. Returns the text written.
const char* ReportSaveFailure(const char* path, int error, const char* failedAt = nullptr);
// How many failures were reported so far: a caller compares the count before
// and after a save to know whether that save reported one.
int SaveFailureCount();
// The text of the last failure ("" before the first).
const char* LastSaveFailure();
