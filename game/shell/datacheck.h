// The data folder beside the program, checked before anything starts: the
// build writes a list of every data file it made ("data/files.txt", one
// "SIZE PATH" line per file), and a start finds each of them there, readable
// and whole. A missing or damaged file stops the game with one message that
// names the file and the command that makes the data again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The list of data files, relative to the data folder.
constexpr const char kDataFileList[] = "data/files.txt";

struct DataFileEntry {
  std::string path;  // relative to the data folder, '/' separated
  uint64_t size = 0;
};

// The list's text: a comment line, then "SIZE PATH" lines in the given order.
std::string FormatDataFileList(const std::vector<DataFileEntry>& files);
// Reads a list's text; false (and the line in *error) for a line that is not
// "SIZE PATH" with a relative path inside the folder.
bool ParseDataFileList(const std::string& text, std::vector<DataFileEntry>* files, std::string* error);

struct DataProblem {
  std::string file;    // relative to the data folder; empty when all is well
  std::string reason;  // what is wrong with it
};

// Checks the data folder `dir`: the list itself and every file it names. True
// when everything is there; otherwise the first problem.
bool CheckDataFolder(const std::string& dir, DataProblem* problem);
// The player's message for a problem: the file, why, and how to make the
// data again.
std::string DataProblemMessage(const std::string& dir, const DataProblem& problem);
