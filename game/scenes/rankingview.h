// The ranking screens of the title menu: the ranking view (MENU_RANKING), the
// ten best arcade scores of one difficulty with names and characters; the
// name entry (MENU_NAME_ENTRY) after an arcade run, where a ranked run gets
// its seven letters and "game.rkg" is saved once, when the name is complete;
// and the unlock notices (MENU_UNLOCK), one caption per character, stage or
// music piece the run opened, before the name entry.
#pragma once

// The menu's entry after an arcade run (the result scene or the staff roll
// handed over with an ARCADE match): the unlock notices when the run opened
// anything, else the name entry.
void MenuEnterAfterArcadeRun();
// MENU_RANKING with its help text; the rows slide in from the right (side 1)
// or the left (side -1). Plays no sound.
void MenuEnterRankingView(float side);

void MenuUpdateRankingView();
void MenuUpdateRankingEntry();
void MenuUpdateUnlockNotices();

// Once per menu frame: the unlock band and caption levels, and (while the
// ranking view shows) the rows sliding back to rest.
void MenuAdvanceUnlockLevels();
void MenuAdvanceRowSlides();

void MenuDrawRankingView();
void MenuDrawRankingEntry();
void MenuDrawUnlockNotices();

// The caption row of an unlock code: 0 a character (below 2000), 1 a stage
// (2000..2999), 2 a music piece.
int UnlockCaptionRow(int code);
