// The save folder and the small file helpers shared by the save-file modules.
//
// Every save file of the game lies in SavePath ("Brackwater/TmR2体験版" under
// the user's documents folder) or in its "replay" and "screen" sub-folders.
// Paths are written with '/'; a path spelt with '\' is turned into '/' first.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The system's path limit, terminating zero included.
constexpr int kSavePathSize = 260;

// The save folder (empty until SavePathInit).
extern char SavePath[kSavePathSize];

// Forms the save folder from the documents folder, creates it with every
// missing folder above it and its "replay" and "screen" sub-folders (existing
// folders are fine; a sub-folder that cannot be made fails the saves into it),
// and stores it in SavePath. When the path does not fit or the folder cannot
// be made, says so once on stderr, leaves SavePath empty and returns false:
// the game then runs without saving.
bool SavePathInit();

// Turns every '\' of a zero-terminated path into '/', in place.
void ToSlashPath(char* path);

// out = folder + "/" + name, with '\' turned into '/'. False (and out empty)
// when the result does not fit in size bytes.
bool JoinPath(char* out, size_t size, const char* folder, const char* name);

// out = SavePath + "/" + name. False (out empty) with no save folder.
bool MakeSaveFilePath(char* out, size_t size, const char* name);

// The temporary file a save to path writes first, beside it:
// "<path>.tmp.<process id>" (platform::TempPathFor), so two copies of the
// game saving the same file at once never write into one temporary.
std::string SaveTempPath(const char* path);

// Writes size bytes to SaveTempPath(path) and renames it over path, so a
// failed save leaves the old file as it was (platform::ReplaceFile: the
// temporary is always a new regular file, never a pipe or a link someone put
// there). True when the file was replaced; on failure errno holds the reason
// and *failedAt (when given) the file that failed, the temporary or path.
bool WriteFileReplacing(const char* path, const void* data, size_t size, std::string* failedAt = nullptr);

// Before a save replaces a file that was refused when it was read (cannot be
// read, cut short, not what it should be), the file is moved to
// "<path>.bad", or to "<path>.bad.1", "<path>.bad.2", ... "<path>.bad.999"
// when that name is taken (the move never replaces anything, not even a file
// made there in between), and one line on stderr says where.
// *refused is the loader's note that the file on disk was refused; it is
// cleared once the file is kept. Nothing is moved when *refused is false or
// when no regular file with bytes in it is there any more. A symbolic link
// that leads nowhere (which reads as no file) is moved the same way whatever
// *refused says, and the line names where it leads. False (said on stderr as
// a failed save) when the file cannot be moved: the save must then leave it
// in place.
bool KeepRefusedFileAside(const char* path, bool* refused);

// The folders that hold save files: the save folder, "replay", "screen".
enum class SaveFolderKind { Main, Replay, Screen };

// True for the name of a temporary file that one of our saves left behind
// when it was cut off between writing and renaming, by a process that is no
// longer running (platform::IsStaleTempName): "<save file>.tmp.<process id>"
// (or "<save file>.tmp", as earlier builds named it) of the save files of the
// save folder ("game.cfg", "game.sys", "game.rkg", "netcfg.ini"), of
// "tmr2_<digits>.rpl" in the replay folder and of "screen<digits>.bmp" in the
// screen folder. A running copy's temporaries are not stale.
bool IsStaleSaveTempName(const std::string& name, SaveFolderKind folder);

// Removes those temporary files from the save folder and its replay and
// screen folders; nothing else is touched. Returns how many were removed. Run
// at start, before any save.
int RemoveStaleSaveTemps();

// Removes the stale temporaries of the file at path (see
// platform::IsStaleTempName) from its folder; their paths go to *removed
// (when given). Returns how many were removed.
int RemoveStaleTempsOf(const char* path, std::vector<std::string>* removed = nullptr);

enum class FileReadResult { Ok, Missing, Refused, WrongSize };
// Reads a regular file that must hold exactly size bytes. Missing: there is
// no such file. Refused: it is not a regular file or cannot be read.
// WrongSize: it is shorter or longer. Only on Ok is buffer written; otherwise
// *why (when given) says what was wrong in a few words ("" for Missing).
FileReadResult ReadFileExact(const char* path, void* buffer, size_t size, std::string* why = nullptr);
