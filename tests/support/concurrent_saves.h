// Copies of the program saving into one folder at once, as child processes.
#pragma once
#include <functional>
#include <vector>

// Starts `children` child processes, which all begin together once every one
// is there; child c calls save(c, i) for i from 0 to saves - 1, each call
// returning the number the save was put under (-1: it failed). Returns the
// numbers each child's saves reported, in order. A child that does not report
// every save and end normally fails the calling test.
std::vector<std::vector<int>> SaveAtOnceInChildren(int children, int saves, const std::function<int(int child, int i)>& save);

// Checks what the children reported: every save got a number, no number was
// reported twice, and check(child, i, n) (which looks at the file under
// number n: child's save i) holds for each.
void ExpectEverySaveUnderItsOwnNumber(const std::vector<std::vector<int>>& numbers,
                                      const std::function<void(int child, int i, int n)>& check);
