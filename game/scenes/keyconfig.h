// The key configuration of the title menu: the seven battle buttons (WA, WB,
// SP, DASH, HYPER, GUARD, PAUSE) of a game controller assigned to its raw
// buttons. MENU_KEYCONFIG waits for a button on pad 0 or 1, which chooses the
// pad; MENU_KEYCONFIG_ASSIGN takes one raw button per row into a working copy,
// kept into the configuration with SAVE or dropped with CANCEL; without a
// controller the configuration refuses it (MENU_KEYCONFIG_PAD). While the
// buttons are assigned, the chosen pad (and its player's keyboard keys)
// drives the menu.
#pragma once

// The handler of MENU_KEYCONFIG, MENU_KEYCONFIG_PAD and MENU_KEYCONFIG_ASSIGN.
void MenuUpdateKeyConfig();
// The screens, while the menu is in one of those states.
void MenuDrawKeyConfig();
