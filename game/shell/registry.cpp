/*
 * Sets up the game's global data at startup: screen sizes, the colour table, and every function
 * dispatch table the battle code reads. Each character is described by one constant
 * CharacterRecord. ApplicationDataInit copies those records into the global tables through
 * FillActionTables, FillCharacterTables and FillModuleSlotTables. The first of these is keyed by
 * ActionCode; the other two are keyed by CharaId and look each id up through RecordOf, which
 * returns an all-null record for ids that have no entry. The condition handlers come from a
 * separate short list, and character parameters and action costs are filled only after all
 * function tables are in place.
 */
#include "game/shell/registry.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "engine/app/app.h"
#include "game/actors/bexil_actor.h"
#include "game/actors/corvi_actor.h"
#include "game/actors/dobra_actor.h"
#include "game/actors/ebbe_actor.h"
#include "game/actors/fenwy_actor.h"
#include "game/actors/gorse_actor.h"
#include "game/actors/lumen_actor.h"
#include "game/actors/quill_actor.h"
#include "game/actors/rosk_actor.h"
#include "game/actors/taviel_actor.h"
#include "game/actors/virne_actor.h"
#include "game/actors/wren_actor.h"
#include "game/actors/xrotor_actor.h"
#include "game/battle/commonact.h"
#include "game/battle/condition.h"
#include "game/characters/bexil.h"
#include "game/characters/corvi.h"
#include "game/characters/dobra.h"
#include "game/characters/ebbe.h"
#include "game/characters/fenwy.h"
#include "game/characters/gorse.h"
#include "game/characters/jessa.h"
#include "game/characters/lumen.h"
#include "game/characters/pella.h"
#include "game/characters/quill.h"
#include "game/characters/rosk.h"
#include "game/characters/taviel.h"
#include "game/characters/virne.h"
#include "game/characters/wren.h"
#include "game/characters/xrotor.h"
#include "game/effects/bexil_effect.h"
#include "game/effects/commoneffect.h"
#include "game/effects/corvi_effect.h"
#include "game/effects/dobra_effect.h"
#include "game/effects/ebbe_effect.h"
#include "game/effects/fenwy_effect.h"
#include "game/effects/gorse_effect.h"
#include "game/effects/jessa_effect.h"
#include "game/effects/lumen_effect.h"
#include "game/effects/pella_effect.h"
#include "game/effects/quill_effect.h"
#include "game/effects/rosk_effect.h"
#include "game/effects/smoke.h"
#include "game/effects/taviel_effect.h"
#include "game/effects/virne_effect.h"
#include "game/effects/whip.h"
#include "game/effects/wren_effect.h"
#include "game/effects/xrotor_effect.h"
#include "game/shell/charparam.h"
#include "game/shell/config.h"
#include "game/shell/savepath.h"
#include "game/weapons/bexil_beam.h"
#include "game/weapons/bexil_flash.h"
#include "game/weapons/bexil_laser.h"
#include "game/weapons/bexil_missile.h"
#include "game/weapons/corvi_beam.h"
#include "game/weapons/corvi_flash.h"
#include "game/weapons/corvi_laser.h"
#include "game/weapons/corvi_missile.h"
#include "game/weapons/dobra_beam.h"
#include "game/weapons/dobra_flash.h"
#include "game/weapons/dobra_laser.h"
#include "game/weapons/dobra_missile.h"
#include "game/weapons/ebbe_beam.h"
#include "game/weapons/ebbe_flash.h"
#include "game/weapons/ebbe_laser.h"
#include "game/weapons/ebbe_missile.h"
#include "game/weapons/fenwy_beam.h"
#include "game/weapons/fenwy_flash.h"
#include "game/weapons/fenwy_laser.h"
#include "game/weapons/fenwy_missile.h"
#include "game/weapons/gorse_beam.h"
#include "game/weapons/gorse_flash.h"
#include "game/weapons/gorse_laser.h"
#include "game/weapons/gorse_missile.h"
#include "game/weapons/jessa_beam.h"
#include "game/weapons/jessa_flash.h"
#include "game/weapons/jessa_missile.h"
#include "game/weapons/lumen_beam.h"
#include "game/weapons/lumen_flash.h"
#include "game/weapons/lumen_laser.h"
#include "game/weapons/lumen_missile.h"
#include "game/weapons/pella_beam.h"
#include "game/weapons/pella_flash.h"
#include "game/weapons/pella_laser.h"
#include "game/weapons/pella_missile.h"
#include "game/weapons/quill_beam.h"
#include "game/weapons/quill_flash.h"
#include "game/weapons/quill_laser.h"
#include "game/weapons/quill_missile.h"
#include "game/weapons/rosk_beam.h"
#include "game/weapons/rosk_flash.h"
#include "game/weapons/rosk_laser.h"
#include "game/weapons/rosk_missile.h"
#include "game/weapons/taviel_beam.h"
#include "game/weapons/taviel_flash.h"
#include "game/weapons/taviel_laser.h"
#include "game/weapons/taviel_missile.h"
#include "game/weapons/virne_beam.h"
#include "game/weapons/virne_flash.h"
#include "game/weapons/virne_missile.h"
#include "game/weapons/wren_beam.h"
#include "game/weapons/wren_flash.h"
#include "game/weapons/wren_missile.h"
#include "game/weapons/xrotor_beam.h"
#include "game/weapons/xrotor_flash.h"
#include "game/weapons/xrotor_laser.h"
#include "game/weapons/xrotor_missile.h"

// Written by ApplicationDataInit and ApplyViewSize. The window size is fixed at 800 by 600, while
// the view width can shrink in full screen. ApplyViewSize can be called again later to change the
// view without touching the window size or frame rate.
ScreenSettingsData ScreenSettings;
// Writable copy of kColourValues, one red, green, blue triple per colour index, each component
// between 0 and 255 in the listed values. ApplicationDataInit rewrites every row, so any change
// made to this table before that call is overwritten.
int32_t ColourTable[kColourCount][3];
// ApplicationDataInit sets this back to 0 on every call; nothing else in this file reads or
// advances it.
int32_t ScreenshotNumber;

// Indexed by CharaId, so the order must follow the CharaId values: 0 is NONE, 1 RANDOM, 2 NET, 3
// PELLA, and so on up to 18. Both 17 and 18 read "EBBE". Reordering or inserting a name shifts
// every name after it to a different character.
const char CharaNames[kCharaCount][kCharaNameSize] = {
    "NONE",  "RANDOM", "NET",   "PELLA", "VIRNE", "QUILL",  "DOBRA", "FENWY", "GORSE", "X-ROTOR",
    "LUMEN", "JESSA",  "BEXIL", "CORVI", "WREN",  "TAVIEL", "ROSK",  "EBBE",  "EBBE",
};

namespace {

// Source of ColourTable. There are 14 rows, copied element by element at init. A new colour needs
// a row here, in index order, and kColourCount must be at least the number of rows for this to
// compile.
constexpr int32_t kColourValues[kColourCount][3] = {
    {128, 144, 255}, {255, 144, 128}, {128, 255, 128}, {255, 255, 144}, {225, 128, 255},
    {255, 128, 225}, {144, 225, 255}, {255, 225, 128}, {128, 255, 225}, {225, 255, 128},
    {128, 128, 255}, {255, 164, 164}, {32, 32, 32},    {255, 255, 255},
};

// ------------------------------------------------------------------------
// What one character puts in the tables.
//
// Each character has one record below, its handlers named in full; the
// tables are filled from the records and from nothing else. A slot that the
// tables leave empty is null, and a record says so with the empty entry of
// its kind (kNoLaser, kNoActor, ...).

// One fighter action: the logic and the draw at one ActionCode.
struct ActionSlots {
  // Used directly as the index into ActionLogicTable and ActionDrawTable with no bounds check, so
  // it must stay below the size of both. If two rows anywhere share a code, the row met later in
  // kRecords order wins; the shown blocks use separate ranges, so none overwrite each other.
  ActionCode code;
  // Stored at ActionLogicTable[code]. One function can sit at several codes: the QUILL rows 109,
  // 110 and 111 all point at QuillActRock and QuillDrawRock.
  ActionLogicFn logic;
  // Stored at ActionDrawTable[code]. Every row in this file sets both logic and draw, so a listed
  // code never has one without the other. Codes that no row lists, such as b+5 to b+9, stay null
  // in both tables.
  ActionDrawFn draw;
};

// FillModuleSlotTables copies these four handlers to LaserCreateTable, LaserUpdateTable,
// LaserDrawTable and LaserOnHitTable at the record's CharaId. VIRNE, JESSA, WREN and the common
// record pass kNoLaser, so all four of their slots are null.
struct LaserSlots {
  // Goes to LaserCreateTable[id]; a null here means that character's laser slot has no creator at
  // all.
  LaserCreateFn create;
  LaserUpdateFn update;
  LaserDrawFn draw;
  // Goes to LaserOnHitTable[id]. Every record that fills laser fills all four members together,
  // never just some of them.
  LaserOnHitFn onHit;
};

// Holds only a creator and a hit handler, copied to FlashCreateTable and FlashOnHitTable. Every
// fighter record from PELLA to EBBE fills both; the common record and kNoCharacter leave them
// null.
struct FlashSlots {
  // Goes to FlashCreateTable[id].
  FlashCreateFn create;
  // Goes to FlashOnHitTable[id]; there is no update or draw handler for this kind.
  FlashOnHitFn onHit;
};

// Copied to BeamCreateTable, BeamUpdateTable, BeamDrawTable and BeamOnVanishTable. This kind ends
// with onVanish where the laser and missile kinds have onHit. Every fighter record fills all four.
struct BeamSlots {
  BeamCreateFn create;
  BeamUpdateFn update;
  BeamDrawFn draw;
  // Goes to BeamOnVanishTable[id].
  BeamOnVanishFn onVanish;
};

// Six handlers copied to the six Missile tables at the record's CharaId. Every fighter record
// fills the first five, while onReflect is filled only where a character supplies one.
struct MissileSlots {
  MissileCreateFn create;
  MissileUpdateFn update;
  MissileDrawFn draw;
  // Goes to MissileOnHitTable[id].
  MissileOnHitFn onHit;
  // Goes to MissileOnDestroyTable[id], a slot separate from onHit.
  MissileOnDestroyFn onDestroy;
  // Only the GORSE and TAVIEL records set a function here; every other fighter passes kNoReflect,
  // which leaves MissileOnReflectTable null for them.
  MissileOnReflectFn onReflect;  // only the missiles that reflect beams
};

// Copied to EffectCreateTable, EffectUpdateTable and EffectDrawTable. This is the only kind the
// common record (CharaId 0) fills too, with the CommonEffect handlers. Every fighter record also
// fills it.
struct EffectSlots {
  EffectCreateFn create;
  EffectUpdateFn update;
  EffectDrawFn draw;
};

// Copied to the Enemy tables (EnemyCreateTable and the rest), so these handlers are looked up as
// enemies. PELLA and JESSA pass kNoActor and get four null slots.
struct ActorSlots {
  EnemyCreateFn create;
  EnemyUpdateFn update;
  EnemyDrawFn draw;
  // Goes to EnemyOnDestroyTable[id].
  EnemyOnDestroyFn onDestroy;
};

// Copied to WhipCreateTable, WhipUpdateTable and WhipDrawTable. In the shown records only DOBRA,
// FENWY, X-ROTOR, BEXIL and CORVI fill it.
struct WhipSlots {
  WhipCreateFn create;
  WhipUpdateFn update;
  WhipDrawFn draw;
};

// Copied to SmokeCreateTable, SmokeUpdateTable and SmokeDrawTable. X-ROTOR is the only record that
// fills it; every other record passes kNoSmoke.
struct SmokeSlots {
  SmokeCreateFn create;
  SmokeUpdateFn update;
  SmokeDrawFn draw;
};

// Everything one CharaId puts into the global tables. The function tables are built from these
// records alone, so adding a character means adding a record here and listing it in kRecords. A
// record that is not listed in kRecords is never read.
struct CharacterRecord {
  // The key RecordOf matches on. It must be unique within kRecords: the search returns the first
  // match, so a second record with the same id would never be read.
  CharaId id;
  // Copied to CharaLoadTable[id]. The common record supplies CommonLoad at CharaId 0; kNoCharacter
  // leaves ids 1, 2 and 17 null.
  CharaLoadFn load;
  // Copied to SelectActionTableA[id].
  SelectActionFn selectA;  // control scheme 0
  // Copied to SelectActionTableB[id]. Both selectors are null only for the common record and
  // kNoCharacter.
  SelectActionFn selectB;  // control scheme 1
  // Goes to the EASY slot of the character's four CpuInputTable entries. EBBE puts its single
  // handler both here and in cpu.
  CpuInputFn cpuEasy;      // difficulty EASY
  // FillCharacterTables writes this one pointer into both the NORMAL and HARD slots, so the two
  // levels always share one handler.
  CpuInputFn cpu;          // NORMAL and HARD; SPECIAL has no computer player
  // Views a constexpr array with static storage, so the span stays valid for the whole program.
  // kNoCharacter has an empty span, and FillActionTables then writes nothing for it.
  std::span<const ActionSlots> actions;
  // This and the slot sets below are copied member by member into per-kind tables at this record's
  // id. A member left null clears that table slot for this character.
  LaserSlots laser;
  FlashSlots flash;
  BeamSlots beam;
  MissileSlots missile;
  EffectSlots effect;
  ActorSlots actor;
  WhipSlots whip;
  SmokeSlots smoke;
};

// The empty entries: a character without lasers, actors, whips or smoke, a
// missile that does not reflect beams, an entry with no weapons at all.
constexpr LaserSlots kNoLaser{};
// Value-initialized, so both members are null.
constexpr FlashSlots kNoFlash{};
constexpr BeamSlots kNoBeam{};
// All six members are null, including onReflect.
constexpr MissileSlots kNoMissile{};
// Used only for the single onReflect member, inside records that otherwise fill their missile
// handlers.
constexpr MissileOnReflectFn kNoReflect = nullptr;
// Value-initialized; all four Enemy table slots for the character become null.
constexpr ActorSlots kNoActor{};
constexpr WhipSlots kNoWhip{};
constexpr SmokeSlots kNoSmoke{};

// ------------------------------------------------------------------------
// Action blocks. Each character's block holds the five standard slots b+0 to
// b+4 (Std, Dash, Lose, Knockback, Shield) and its moves from b+10; b+5 to
// b+9 carry sprite sets only.

// The common actions (0..6)
constexpr ActionSlots kCommonActions[] = {
    {0, &CommonActNeutral, &CommonDrawNeutral},
    {1, &CommonActKnockback, &CommonDrawKnockback},
    {2, &CommonActDash, &CommonDrawDash},
    {3, &CommonActShield, &CommonDrawShield},
    {4, &CommonActShieldPush, &CommonDrawShieldPush},
    {5, &CommonActBlownAway, &CommonDrawBlownAway},
    {6, &CommonActKnockOut, &CommonDrawKnockOut},
};

// PELLA (8..49)
constexpr ActionSlots kPellaActions[] = {
    {8, &PellaActStd, &PellaDrawStd},
    {9, &PellaActDash, &PellaDrawDash},
    {10, &PellaActLose, &PellaDrawLose},
    {11, &PellaActKnockback, &PellaDrawKnockback},
    {12, &PellaActShield, &PellaDrawShield},
    {18, &PellaActRifle, &PellaDrawRifle},
    {19, &PellaActRifleDash, &PellaDrawRifleDash},
    {20, &PellaActRifleCharge, &PellaDrawRifleCharge},
    {21, &PellaActRifleC, &PellaDrawRifleC},
    {22, &PellaActLaser, &PellaDrawLaser},
    {23, &PellaActLaserDash, &PellaDrawLaserDash},
    {24, &PellaActSwordA, &PellaDrawSwordA},
    {25, &PellaActSwordB, &PellaDrawSwordB},
    {26, &PellaActSwordC, &PellaDrawSwordC},
    {27, &PellaActSwordRifle, &PellaDrawSwordRifle},
    {28, &PellaActSwordSpecial, &PellaDrawSwordSpecial},
    {29, &PellaActSwordSpecialEnd, &PellaDrawSwordSpecialEnd},
    {30, &PellaActMissile, &PellaDrawMissile},
    {31, &PellaActRocket, &PellaDrawRocket},
    {32, &PellaActRocketSpecial, &PellaDrawRocketSpecial},
    {33, &PellaActHyper, &PellaDrawHyper},
};

// VIRNE (50..90)
constexpr ActionSlots kVirneActions[] = {
    {50, &VirneActStd, &VirneDrawStd},
    {51, &VirneActDash, &VirneDrawDash},
    {52, &VirneActLose, &VirneDrawLose},
    {53, &VirneActKnockback, &VirneDrawKnockback},
    {54, &VirneActShield, &VirneDrawShield},
    {60, &VirneActSmg, &VirneDrawSmg},
    {61, &VirneActSmgDash, &VirneDrawSmgDash},
    {62, &VirneActSpin, &VirneDrawSpin},
    {63, &VirneActSpinCharge, &VirneDrawSpinCharge},
    {64, &VirneActSpinSpecial, &VirneDrawSpinSpecial},
    {65, &VirneActRod, &VirneDrawRod},
    {66, &VirneActRod2, &VirneDrawRod2},
    {68, &VirneActRodSpecial, &VirneDrawRodSpecial},
    {69, &VirneActRodSpecial2, &VirneDrawRodSpecial2},
    {70, &VirneActRodSpecial3, &VirneDrawRodSpecial3},
    {71, &VirneActRodSpecialEnd, &VirneDrawRodSpecialEnd},
    {72, &VirneActRoll, &VirneDrawRoll},
    {73, &VirneActSummon, &VirneDrawSummon},
    {75, &VirneActSummonCommand, &VirneDrawSummonCommand},
    {76, &VirneActAltSub, &VirneDrawAltSub},
    {77, &VirneActHyper, &VirneDrawHyper},
    {78, &VirneActHyperHold, &VirneDrawHyperHold},
};

// QUILL (91..123); 109, 110 and 111 share one pair
constexpr ActionSlots kQuillActions[] = {
    {91, &QuillActStd, &QuillDrawStd},
    {92, &QuillActDash, &QuillDrawDash},
    {93, &QuillActLose, &QuillDrawLose},
    {94, &QuillActKnockback, &QuillDrawKnockback},
    {95, &QuillActShield, &QuillDrawShield},
    {101, &QuillActJamming, &QuillDrawJamming},
    {102, &QuillActJammingEnd, &QuillDrawJammingEnd},
    {103, &QuillActShotTap, &QuillDrawShotTap},
    {104, &QuillActDashShot, &QuillDrawDashShot},
    {105, &QuillActSpecial1, &QuillDrawSpecial1},
    {106, &QuillActShotCharge, &QuillDrawShotCharge},
    {107, &QuillActAltShot, &QuillDrawAltShot},
    {108, &QuillActSpecial2, &QuillDrawSpecial2},
    {109, &QuillActRock, &QuillDrawRock},
    {110, &QuillActRock, &QuillDrawRock},
    {111, &QuillActRock, &QuillDrawRock},
    {112, &QuillActRockSpecial, &QuillDrawRockSpecial},
    {113, &QuillActLaser, &QuillDrawLaser},
    {115, &QuillActSwing, &QuillDrawSwing},
    {116, &QuillActSwing2, &QuillDrawSwing2},
    {117, &QuillActSwing3, &QuillDrawSwing3},
    {118, &QuillActSwingEnd, &QuillDrawSwingEnd},
    {119, &QuillActHyper, &QuillDrawHyper},
};

// DOBRA (124..166)
constexpr ActionSlots kDobraActions[] = {
    {124, &DobraActStd, &DobraDrawStd},
    {125, &DobraActDash, &DobraDrawDash},
    {126, &DobraActLose, &DobraDrawLose},
    {127, &DobraActKnockback, &DobraDrawKnockback},
    {128, &DobraActShield, &DobraDrawShield},
    {134, &DobraActBlade, &DobraDrawBlade},
    {136, &DobraActCaltrap, &DobraDrawCaltrap},
    {137, &DobraActKnifeA, &DobraDrawKnifeA},
    {138, &DobraActKnifeB, &DobraDrawKnifeB},
    {139, &DobraActKnifeC, &DobraDrawKnifeC},
    {140, &DobraActGimlet, &DobraDrawGimlet},
    {141, &DobraActSmokeBall, &DobraDrawSmokeBall},
    {142, &DobraActSmokeBallSpecial, &DobraDrawSmokeBallSpecial},
    {143, &DobraActChakram, &DobraDrawChakram},
    {144, &DobraActChakramLaunch, &DobraDrawChakramLaunch},
    {145, &DobraActLunge, &DobraDrawLunge},
    {146, &DobraActChakramLaunchAll, &DobraDrawChakramLaunchAll},
    {147, &DobraActChakramSpecial, &DobraDrawChakramSpecial},
    {148, &DobraActLaser, &DobraDrawLaser},
    {149, &DobraActInfight, &DobraDrawInfight},
    {150, &DobraActInfightDecoy, &DobraDrawInfightDecoy},
    {151, &DobraActInfightA, &DobraDrawInfightA},
    {152, &DobraActInfightB, &DobraDrawInfightB},
    {153, &DobraActInfightC, &DobraDrawInfightC},
    {154, &DobraActInfightSpecial, &DobraDrawInfightSpecial},
    {155, &DobraActInfightSpecial2, &DobraDrawInfightSpecial2},
    {156, &DobraActInfightSpecialEnd, &DobraDrawInfightSpecialEnd},
    {157, &DobraActHyper, &DobraDrawHyper},
};

// FENWY (167..199)
constexpr ActionSlots kFenwyActions[] = {
    {167, &FenwyActStd, &FenwyDrawStd},
    {168, &FenwyActDash, &FenwyDrawDash},
    {169, &FenwyActLose, &FenwyDrawLose},
    {170, &FenwyActKnockback, &FenwyDrawKnockback},
    {171, &FenwyActShield, &FenwyDrawShield},
    {177, &FenwyActWisp, &FenwyDrawWisp},
    {178, &FenwyActWispLaunch, &FenwyDrawWispLaunch},
    {179, &FenwyActWispB, &FenwyDrawWispB},
    {180, &FenwyActSpecial1, &FenwyDrawSpecial1},
    {181, &FenwyActSpecial2, &FenwyDrawSpecial2},
    {182, &FenwyActDwarf, &FenwyDrawDwarf},
    {183, &FenwyActDwarfLinked, &FenwyDrawDwarfLinked},
    {184, &FenwyActDwarfSpecial, &FenwyDrawDwarfSpecial},
    {185, &FenwyActDashShotNoWisp, &FenwyDrawDashShotNoWisp},
    {186, &FenwyActImpact, &FenwyDrawImpact},
    {187, &FenwyActCube, &FenwyDrawCube},
    {188, &FenwyActCubeCharge, &FenwyDrawCubeCharge},
    {189, &FenwyActCubeSpecial, &FenwyDrawCubeSpecial},
    {190, &FenwyActHyper, &FenwyDrawHyper},
};

// GORSE (200..256)
constexpr ActionSlots kGorseActions[] = {
    {200, &GorseActStd, &GorseDrawStd},
    {201, &GorseActDash, &GorseDrawDash},
    {202, &GorseActLose, &GorseDrawLose},
    {203, &GorseActKnockback, &GorseDrawKnockback},
    {204, &GorseActShield, &GorseDrawShield},
    {210, &GorseActSummon, &GorseDrawSummon},
    {211, &GorseActForm2, &GorseDrawForm2},
    {212, &GorseActForm3, &GorseDrawForm3},
    {213, &GorseActShot, &GorseDrawShot},
    {216, &GorseActSubForm1, &GorseDrawSubForm1},
    {217, &GorseActSpecial3Form1, &GorseDrawSpecial3Form1},
    {218, &GorseActSubForm23, &GorseDrawSubForm23},
    {220, &GorseActSpecial3Form3, &GorseDrawSpecial3Form3},
    {221, &GorseActDashShotForm1, &GorseDrawDashShotForm1},
    {223, &GorseActAltSub, &GorseDrawAltSub},
    {227, &GorseActDashShotForm23, &GorseDrawDashShotForm23},
    {228, &GorseActSpecial2Form1, &GorseDrawSpecial2Form1},
    {229, &GorseActSpecial2Form2, &GorseDrawSpecial2Form2},
    {230, &GorseActSpecial2Form3, &GorseDrawSpecial2Form3},
    {231, &GorseActAltShotForm1, &GorseDrawAltShotForm1},
    {232, &GorseActSpecial1Form1, &GorseDrawSpecial1Form1},
    {233, &GorseActAltShotForm2, &GorseDrawAltShotForm2},
    {234, &GorseActAltShotForm3, &GorseDrawAltShotForm3},
    {235, &GorseActSpecial1Form23, &GorseDrawSpecial1Form23},
    {236, &GorseActSpecial4Form3, &GorseDrawSpecial4Form3},
    {237, &GorseActSpecial4Form3End, &GorseDrawSpecial4Form3End},
    {238, &GorseActFuse, &GorseDrawFuse},
    {239, &GorseActHyper, &GorseDrawHyper},
    {240, &GorseActHyper2, &GorseDrawHyper2},
    {241, &GorseActHyper3, &GorseDrawHyper3},
};

// X-ROTOR (257..295)
constexpr ActionSlots kRotorActions[] = {
    {257, &RotorActStd, &RotorDrawStd},
    {258, &RotorActDash, &RotorDrawDash},
    {259, &RotorActLose, &RotorDrawLose},
    {260, &RotorActKnockback, &RotorDrawKnockback},
    {261, &RotorActShield, &RotorDrawShield},
    {267, &RotorActScatter, &RotorDrawScatter},
    {268, &RotorActMissileDash, &RotorDrawMissileDash},
    {269, &RotorActMissile, &RotorDrawMissile},
    {270, &RotorActMissileSpecial, &RotorDrawMissileSpecial},
    {271, &RotorActMissileCharge, &RotorDrawMissileCharge},
    {272, &RotorActBit, &RotorDrawBit},
    {273, &RotorActBitSpecial, &RotorDrawBitSpecial},
    {275, &RotorActAtkB, &RotorDrawAtkB},
    {276, &RotorActAtkB2, &RotorDrawAtkB2},
    {277, &RotorActAtkB3, &RotorDrawAtkB3},
    {278, &RotorActAtkBAlt, &RotorDrawAtkBAlt},
    {279, &RotorActAtkBAlt2, &RotorDrawAtkBAlt2},
    {280, &RotorActAtkBAlt3, &RotorDrawAtkBAlt3},
    {281, &RotorActCatch, &RotorDrawCatch},
    {282, &RotorActCatch2, &RotorDrawCatch2},
    {283, &RotorActAtkBSpecial, &RotorDrawAtkBSpecial},
    {284, &RotorActAtkBSpecialEnd, &RotorDrawAtkBSpecialEnd},
    {285, &RotorActHyper, &RotorDrawHyper},
};

// LUMEN (296..338)
constexpr ActionSlots kLumenActions[] = {
    {296, &LumenActStd, &LumenDrawStd},
    {297, &LumenActDash, &LumenDrawDash},
    {298, &LumenActLose, &LumenDrawLose},
    {299, &LumenActKnockback, &LumenDrawKnockback},
    {300, &LumenActShield, &LumenDrawShield},
    {306, &LumenActRifle, &LumenDrawRifle},
    {307, &LumenActRifleCharge, &LumenDrawRifleCharge},
    {308, &LumenActRifleC, &LumenDrawRifleC},
    {309, &LumenActRifleDash, &LumenDrawRifleDash},
    {310, &LumenActLaser, &LumenDrawLaser},
    {311, &LumenActMissile, &LumenDrawMissile},
    {312, &LumenActMissileCharge, &LumenDrawMissileCharge},
    {313, &LumenActSwordA, &LumenDrawSwordA},
    {314, &LumenActSwordB, &LumenDrawSwordB},
    {315, &LumenActSwordC, &LumenDrawSwordC},
    {316, &LumenActMoonA, &LumenDrawMoonA},
    {317, &LumenActMoonB, &LumenDrawMoonB},
    {318, &LumenActMoonC, &LumenDrawMoonC},
    {319, &LumenActMoonSpecial, &LumenDrawMoonSpecial},
    {320, &LumenActSwordD, &LumenDrawSwordD},
    {321, &LumenActSlash, &LumenDrawSlash},
    {323, &LumenActHyper, &LumenDrawHyper},
};

// JESSA (339..365)
constexpr ActionSlots kJessaActions[] = {
    {339, &JessaActStd, &JessaDrawStd},
    {340, &JessaActDash, &JessaDrawDash},
    {341, &JessaActLose, &JessaDrawLose},
    {342, &JessaActKnockback, &JessaDrawKnockback},
    {343, &JessaActShield, &JessaDrawShield},
    {349, &JessaActShot, &JessaDrawShot},
    {350, &JessaActWisp, &JessaDrawWisp},
    {351, &JessaActThrow, &JessaDrawThrow},
    {352, &JessaActTambourine, &JessaDrawTambourine},
    {353, &JessaActTambourineAlt, &JessaDrawTambourineAlt},
    {354, &JessaActHammer, &JessaDrawHammer},
    {355, &JessaActSwing, &JessaDrawSwing},
    {356, &JessaActSwingDash, &JessaDrawSwingDash},
    {357, &JessaActSpecial1, &JessaDrawSpecial1},
    {358, &JessaActWispSpecial, &JessaDrawWispSpecial},
    {359, &JessaActBall, &JessaDrawBall},
    {360, &JessaActTambourineSpecial, &JessaDrawTambourineSpecial},
    {361, &JessaActHyper, &JessaDrawHyper},
};

// BEXIL (366..396)
constexpr ActionSlots kBexilActions[] = {
    {366, &BexilActStd, &BexilDrawStd},
    {367, &BexilActDash, &BexilDrawDash},
    {368, &BexilActLose, &BexilDrawLose},
    {369, &BexilActKnockback, &BexilDrawKnockback},
    {370, &BexilActShield, &BexilDrawShield},
    {376, &BexilActRifle, &BexilDrawRifle},
    {377, &BexilActRifleCharge, &BexilDrawRifleCharge},
    {378, &BexilActRocket, &BexilDrawRocket},
    {379, &BexilActRocketCharge, &BexilDrawRocketCharge},
    {380, &BexilActBit, &BexilDrawBit},
    {381, &BexilActBitDash, &BexilDrawBitDash},
    {382, &BexilActBitSpecial, &BexilDrawBitSpecial},
    {383, &BexilActBitSpecialDash, &BexilDrawBitSpecialDash},
    {384, &BexilActMissile, &BexilDrawMissile},
    {385, &BexilActMissileSpecial, &BexilDrawMissileSpecial},
    {386, &BexilActLaser, &BexilDrawLaser},
    {387, &BexilActBazooka, &BexilDrawBazooka},
    {388, &BexilActHyper, &BexilDrawHyper},
};

// CORVI (397..424)
constexpr ActionSlots kCorviActions[] = {
    {397, &CorviActStd, &CorviDrawStd},
    {398, &CorviActDash, &CorviDrawDash},
    {399, &CorviActLose, &CorviDrawLose},
    {400, &CorviActKnockback, &CorviDrawKnockback},
    {401, &CorviActShield, &CorviDrawShield},
    {407, &CorviActBitSummon, &CorviDrawBitSummon},
    {408, &CorviActShotTap, &CorviDrawShotTap},
    {409, &CorviActShotCharge, &CorviDrawShotCharge},
    {410, &CorviActDashShot, &CorviDrawDashShot},
    {411, &CorviActSubTap, &CorviDrawSubTap},
    {412, &CorviActSubCharge, &CorviDrawSubCharge},
    {413, &CorviActAltSub, &CorviDrawAltSub},
    {414, &CorviActAltSubCharge, &CorviDrawAltSubCharge},
    {415, &CorviActSpecial1, &CorviDrawSpecial1},
    {416, &CorviActSpecial2, &CorviDrawSpecial2},
    {417, &CorviActSpecial4, &CorviDrawSpecial4},
    {418, &CorviActSpecial3, &CorviDrawSpecial3},
    {419, &CorviActHyper, &CorviDrawHyper},
};

// WREN (425..463)
constexpr ActionSlots kWrenActions[] = {
    {425, &WrenActStd, &WrenDrawStd},
    {426, &WrenActDash, &WrenDrawDash},
    {427, &WrenActLose, &WrenDrawLose},
    {428, &WrenActKnockback, &WrenDrawKnockback},
    {429, &WrenActShield, &WrenDrawShield},
    {435, &WrenActMoon, &WrenDrawMoon},
    {436, &WrenActMoonDash, &WrenDrawMoonDash},
    {437, &WrenActPile, &WrenDrawPile},
    {438, &WrenActPileCharge, &WrenDrawPileCharge},
    {439, &WrenActPileSpecial, &WrenDrawPileSpecial},
    {440, &WrenActStance, &WrenDrawStance},
    {441, &WrenActMoonDashB, &WrenDrawMoonDashB},
    {442, &WrenActStanceSub, &WrenDrawStanceSub},
    {443, &WrenActInfightA, &WrenDrawInfightA},
    {444, &WrenActInfightB, &WrenDrawInfightB},
    {445, &WrenActInfightC, &WrenDrawInfightC},
    {446, &WrenActInfightD, &WrenDrawInfightD},
    {447, &WrenActClone, &WrenDrawClone},
    {448, &WrenActCloneSpecial, &WrenDrawCloneSpecial},
    {449, &WrenActCloneSpecialEnd, &WrenDrawCloneSpecialEnd},
    {450, &WrenActSpecial1, &WrenDrawSpecial1},
    {451, &WrenActStanceSpecial, &WrenDrawStanceSpecial},
    {452, &WrenActStanceSpecialEnd, &WrenDrawStanceSpecialEnd},
    {453, &WrenActHyper, &WrenDrawHyper},
    {454, &WrenActHyperEnd, &WrenDrawHyperEnd},
};

// TAVIEL (464..494)
constexpr ActionSlots kTavielActions[] = {
    {464, &TavielActStd, &TavielDrawStd},
    {465, &TavielActDash, &TavielDrawDash},
    {466, &TavielActLose, &TavielDrawLose},
    {467, &TavielActKnockback, &TavielDrawKnockback},
    {468, &TavielActShield, &TavielDrawShield},
    {474, &TavielActShotTap, &TavielDrawShotTap},
    {475, &TavielActDashShot, &TavielDrawDashShot},
    {476, &TavielActShotCharge, &TavielDrawShotCharge},
    {477, &TavielActSpecial2, &TavielDrawSpecial2},
    {478, &TavielActIce, &TavielDrawIce},
    {479, &TavielActIceSpecial, &TavielDrawIceSpecial},
    {480, &TavielActMirror, &TavielDrawMirror},
    {481, &TavielActMirrorSpecial, &TavielDrawMirrorSpecial},
    {482, &TavielActIcicle, &TavielDrawIcicle},
    {483, &TavielActIcicleSpecial, &TavielDrawIcicleSpecial},
    {484, &TavielActCrystal, &TavielDrawCrystal},
    {485, &TavielActLaser, &TavielDrawLaser},
    {486, &TavielActHyper, &TavielDrawHyper},
};

// ROSK (495..527)
constexpr ActionSlots kRoskActions[] = {
    {495, &RoskActStd, &RoskDrawStd},
    {496, &RoskActDash, &RoskDrawDash},
    {497, &RoskActLose, &RoskDrawLose},
    {498, &RoskActKnockback, &RoskDrawKnockback},
    {499, &RoskActShield, &RoskDrawShield},
    {505, &RoskActLance, &RoskDrawLance},
    {506, &RoskActLanceCharge, &RoskDrawLanceCharge},
    {507, &RoskActLanceDash, &RoskDrawLanceDash},
    {508, &RoskActSword, &RoskDrawSword},
    {509, &RoskActLaser, &RoskDrawLaser},
    {510, &RoskActChain, &RoskDrawChain},
    {511, &RoskActChain2, &RoskDrawChain2},
    {512, &RoskActAtkB, &RoskDrawAtkB},
    {513, &RoskActLaserSpecial, &RoskDrawLaserSpecial},
    {514, &RoskActChainSpecial, &RoskDrawChainSpecial},
    {515, &RoskActSwordSpecial, &RoskDrawSwordSpecial},
    {516, &RoskActSwordSpecialFar, &RoskDrawSwordSpecialFar},
    {517, &RoskActWing, &RoskDrawWing},
    {518, &RoskActHyper, &RoskDrawHyper},
};

// EBBE (538..561); 528..537 before it are sprite sets only
constexpr ActionSlots kEbbeActions[] = {
    {538, &EbbeActStd, &EbbeDrawStd},
    {539, &EbbeActDash, &EbbeDrawDash},
    {540, &EbbeActLose, &EbbeDrawLose},
    {541, &EbbeActKnockback, &EbbeDrawKnockback},
    {542, &EbbeActShield, &EbbeDrawShield},
    {548, &EbbeActShot, &EbbeDrawShot},
    {549, &EbbeActDashSub, &EbbeDrawDashSub},
    {550, &EbbeActRHammer, &EbbeDrawRHammer},
    {551, &EbbeActRPunch, &EbbeDrawRPunch},
    {552, &EbbeActSpecial4, &EbbeDrawSpecial4},
    {553, &EbbeActRShield, &EbbeDrawRShield},
    {554, &EbbeActSpecial3Dash, &EbbeDrawSpecial3Dash},
    {556, &EbbeActDashShot, &EbbeDrawDashShot},
};

// ------------------------------------------------------------------------
// The records, by CharaId.

// CharaId 0, the common entry: the common loader (after both fighters), the
// common actions 0 to 6 and the common effect set.
constexpr CharacterRecord kCommon = {
    .id = CHARA_NONE,
    .load = &CommonLoad,
    .selectA = nullptr,  // a fighter without selectors plays the common actions
    .selectB = nullptr,
    .cpuEasy = nullptr,
    .cpu = nullptr,
    .actions = kCommonActions,
    .laser = kNoLaser,
    .flash = kNoFlash,
    .beam = kNoBeam,
    .missile = kNoMissile,
    .effect = {.create = &CommonEffectCreate,
               .update = &CommonEffectUpdate,
               .draw = &CommonEffectDraw},
    .actor = kNoActor,
    .whip = kNoWhip,
    .smoke = kNoSmoke,
};

// PELLA: CharaId 3.
constexpr CharacterRecord kPella = {
    .id = CHARA_PELLA,
    .load = &PellaLoad,
    .selectA = &PellaSelectActionA,
    .selectB = &PellaSelectActionB,
    .cpuEasy = &PellaCpuInputEasy,
    .cpu = &PellaCpuInput,
    .actions = kPellaActions,
    .laser = {.create = &PellaLaserCreate,
              .update = &PellaLaserUpdate,
              .draw = &PellaLaserDraw,
              .onHit = &PellaLaserOnHit},
    .flash = {.create = &PellaFlashCreate,
              .onHit = &PellaFlashOnHit},
    .beam = {.create = &PellaBeamCreate,
             .update = &PellaBeamUpdate,
             .draw = &PellaBeamDraw,
             .onVanish = &PellaBeamOnVanish},
    .missile = {.create = &PellaMissileCreate,
                .update = &PellaMissileUpdate,
                .draw = &PellaMissileDraw,
                .onHit = &PellaMissileOnHit,
                .onDestroy = &PellaMissileOnDestroy,
                .onReflect = kNoReflect},
    .effect = {.create = &PellaEffectCreate,
               .update = &PellaEffectUpdate,
               .draw = &PellaEffectDraw},
    .actor = kNoActor,  // no actors
    .whip = kNoWhip,
    .smoke = kNoSmoke,
};

// VIRNE: CharaId 4.
constexpr CharacterRecord kVirne = {
    .id = CHARA_VIRNE,
    .load = &VirneLoad,
    .selectA = &VirneSelectActionA,
    .selectB = &VirneSelectActionB,
    .cpuEasy = &VirneCpuInputEasy,
    .cpu = &VirneCpuInput,
    .actions = kVirneActions,
    .laser = kNoLaser,  // no laser kinds
    .flash = {.create = &VirneFlashCreate,
              .onHit = &VirneFlashOnHit},
    .beam = {.create = &VirneBeamCreate,
             .update = &VirneBeamUpdate,
             .draw = &VirneBeamDraw,
             .onVanish = &VirneBeamOnVanish},
    .missile = {.create = &VirneMissileCreate,
                .update = &VirneMissileUpdate,
                .draw = &VirneMissileDraw,
                .onHit = &VirneMissileOnHit,
                .onDestroy = &VirneMissileOnDestroy,
                .onReflect = kNoReflect},
    .effect = {.create = &VirneEffectCreate,
               .update = &VirneEffectUpdate,
               .draw = &VirneEffectDraw},
    .actor = {.create = &VirneEnemyCreate,
              .update = &VirneEnemyUpdate,
              .draw = &VirneEnemyDraw,
              .onDestroy = &VirneEnemyOnDestroy},
    .whip = kNoWhip,
    .smoke = kNoSmoke,
};

// QUILL: CharaId 5.
constexpr CharacterRecord kQuill = {
    .id = CHARA_QUILL,
    .load = &QuillLoad,
    .selectA = &QuillSelectActionA,
    .selectB = &QuillSelectActionB,
    .cpuEasy = &QuillCpuInputEasy,
    .cpu = &QuillCpuInput,
    .actions = kQuillActions,
    .laser = {.create = &QuillLaserCreate,
              .update = &QuillLaserUpdate,
              .draw = &QuillLaserDraw,
              .onHit = &QuillLaserOnHit},
    .flash = {.create = &QuillFlashCreate,
              .onHit = &QuillFlashOnHit},
    .beam = {.create = &QuillBeamCreate,
             .update = &QuillBeamUpdate,
             .draw = &QuillBeamDraw,
             .onVanish = &QuillBeamOnVanish},
    .missile = {.create = &QuillMissileCreate,
                .update = &QuillMissileUpdate,
                .draw = &QuillMissileDraw,
                .onHit = &QuillMissileOnHit,
                .onDestroy = &QuillMissileOnDestroy,
                .onReflect = kNoReflect},
    .effect = {.create = &QuillEffectCreate,
               .update = &QuillEffectUpdate,
               .draw = &QuillEffectDraw},
    .actor = {.create = &QuillEnemyCreate,
              .update = &QuillEnemyUpdate,
              .draw = &QuillEnemyDraw,
              .onDestroy = &QuillEnemyOnDestroy},
    .whip = kNoWhip,
    .smoke = kNoSmoke,
};

// DOBRA: CharaId 6.
constexpr CharacterRecord kDobra = {
    .id = CHARA_DOBRA,
    .load = &DobraLoad,
    .selectA = &DobraSelectActionA,
    .selectB = &DobraSelectActionB,
    .cpuEasy = &DobraCpuInputEasy,
    .cpu = &DobraCpuInput,
    .actions = kDobraActions,
    .laser = {.create = &DobraLaserCreate,
              .update = &DobraLaserUpdate,
              .draw = &DobraLaserDraw,
              .onHit = &DobraLaserOnHit},
    .flash = {.create = &DobraFlashCreate,
              .onHit = &DobraFlashOnHit},
    .beam = {.create = &DobraBeamCreate,
             .update = &DobraBeamUpdate,
             .draw = &DobraBeamDraw,
             .onVanish = &DobraBeamOnVanish},
    .missile = {.create = &DobraMissileCreate,
                .update = &DobraMissileUpdate,
                .draw = &DobraMissileDraw,
                .onHit = &DobraMissileOnHit,
                .onDestroy = &DobraMissileOnDestroy,
                .onReflect = kNoReflect},
    .effect = {.create = &DobraEffectCreate,
               .update = &DobraEffectUpdate,
               .draw = &DobraEffectDraw},
    .actor = {.create = &DobraEnemyCreate,
              .update = &DobraEnemyUpdate,
              .draw = &DobraEnemyDraw,
              .onDestroy = &DobraEnemyOnDestroy},
    .whip = {.create = &DobraWhipCreate,
             .update = &DobraWhipUpdate,
             .draw = &DobraWhipDraw},
    .smoke = kNoSmoke,
};

// FENWY: CharaId 7.
constexpr CharacterRecord kFenwy = {
    .id = CHARA_FENWY,
    .load = &FenwyLoad,
    .selectA = &FenwySelectActionA,
    .selectB = &FenwySelectActionB,
    .cpuEasy = &FenwyCpuInputEasy,
    .cpu = &FenwyCpuInput,
    .actions = kFenwyActions,
    .laser = {.create = &FenwyLaserCreate,
              .update = &FenwyLaserUpdate,
              .draw = &FenwyLaserDraw,
              .onHit = &FenwyLaserOnHit},
    .flash = {.create = &FenwyFlashCreate,
              .onHit = &FenwyFlashOnHit},
    .beam = {.create = &FenwyBeamCreate,
             .update = &FenwyBeamUpdate,
             .draw = &FenwyBeamDraw,
             .onVanish = &FenwyBeamOnVanish},
    .missile = {.create = &FenwyMissileCreate,
                .update = &FenwyMissileUpdate,
                .draw = &FenwyMissileDraw,
                .onHit = &FenwyMissileOnHit,
                .onDestroy = &FenwyMissileOnDestroy,
                .onReflect = kNoReflect},
    .effect = {.create = &FenwyEffectCreate,
               .update = &FenwyEffectUpdate,
               .draw = &FenwyEffectDraw},
    .actor = {.create = &FenwyEnemyCreate,
              .update = &FenwyEnemyUpdate,
              .draw = &FenwyEnemyDraw,
              .onDestroy = &FenwyEnemyOnDestroy},
    .whip = {.create = &FenwyWhipCreate,
             .update = &FenwyWhipUpdate,
             .draw = &FenwyWhipDraw},
    .smoke = kNoSmoke,
};

// GORSE: CharaId 8.
constexpr CharacterRecord kGorse = {
    .id = CHARA_GORSE,
    .load = &GorseLoad,
    .selectA = &GorseSelectActionA,
    .selectB = &GorseSelectActionB,
    .cpuEasy = &GorseCpuInputEasy,
    .cpu = &GorseCpuInput,
    .actions = kGorseActions,
    .laser = {.create = &GorseLaserCreate,
              .update = &GorseLaserUpdate,
              .draw = &GorseLaserDraw,
              .onHit = &GorseLaserOnHit},
    .flash = {.create = &GorseFlashCreate,
              .onHit = &GorseFlashOnHit},
    .beam = {.create = &GorseBeamCreate,
             .update = &GorseBeamUpdate,
             .draw = &GorseBeamDraw,
             .onVanish = &GorseBeamOnVanish},
    .missile = {.create = &GorseMissileCreate,
                .update = &GorseMissileUpdate,
                .draw = &GorseMissileDraw,
                .onHit = &GorseMissileOnHit,
                .onDestroy = &GorseMissileOnDestroy,
                .onReflect = &GorseMissileOnReflect},
    .effect = {.create = &GorseEffectCreate,
               .update = &GorseEffectUpdate,
               .draw = &GorseEffectDraw},
    .actor = {.create = &GorseEnemyCreate,
              .update = &GorseEnemyUpdate,
              .draw = &GorseEnemyDraw,
              .onDestroy = &GorseEnemyOnDestroy},
    .whip = kNoWhip,
    .smoke = kNoSmoke,
};

// X-ROTOR: CharaId 9.
constexpr CharacterRecord kRotor = {
    .id = CHARA_ROTOR,
    .load = &RotorLoad,
    .selectA = &RotorSelectActionA,
    .selectB = &RotorSelectActionB,
    .cpuEasy = &RotorCpuInputEasy,
    .cpu = &RotorCpuInput,
    .actions = kRotorActions,
    .laser = {.create = &RotorLaserCreate,
              .update = &RotorLaserUpdate,
              .draw = &RotorLaserDraw,
              .onHit = &RotorLaserOnHit},
    .flash = {.create = &RotorFlashCreate,
              .onHit = &RotorFlashOnHit},
    .beam = {.create = &RotorBeamCreate,
             .update = &RotorBeamUpdate,
             .draw = &RotorBeamDraw,
             .onVanish = &RotorBeamOnVanish},
    .missile = {.create = &RotorMissileCreate,
                .update = &RotorMissileUpdate,
                .draw = &RotorMissileDraw,
                .onHit = &RotorMissileOnHit,
                .onDestroy = &RotorMissileOnDestroy,
                .onReflect = kNoReflect},
    .effect = {.create = &RotorEffectCreate,
               .update = &RotorEffectUpdate,
               .draw = &RotorEffectDraw},
    .actor = {.create = &RotorEnemyCreate,
              .update = &RotorEnemyUpdate,
              .draw = &RotorEnemyDraw,
              .onDestroy = &RotorEnemyOnDestroy},
    .whip = {.create = &RotorWhipCreate,
             .update = &RotorWhipUpdate,
             .draw = &RotorWhipDraw},
    .smoke = {.create = &RotorSmokeCreate,
              .update = &RotorSmokeUpdate,
              .draw = &RotorSmokeDraw},
};

// LUMEN: CharaId 10.
constexpr CharacterRecord kLumen = {
    .id = CHARA_LUMEN,
    .load = &LumenLoad,
    .selectA = &LumenSelectActionA,
    .selectB = &LumenSelectActionB,
    .cpuEasy = &LumenCpuInputEasy,
    .cpu = &LumenCpuInput,
    .actions = kLumenActions,
    .laser = {.create = &LumenLaserCreate,
              .update = &LumenLaserUpdate,
              .draw = &LumenLaserDraw,
              .onHit = &LumenLaserOnHit},
    .flash = {.create = &LumenFlashCreate,
              .onHit = &LumenFlashOnHit},
    .beam = {.create = &LumenBeamCreate,
             .update = &LumenBeamUpdate,
             .draw = &LumenBeamDraw,
             .onVanish = &LumenBeamOnVanish},
    .missile = {.create = &LumenMissileCreate,
                .update = &LumenMissileUpdate,
                .draw = &LumenMissileDraw,
                .onHit = &LumenMissileOnHit,
                .onDestroy = &LumenMissileOnDestroy,
                .onReflect = kNoReflect},
    .effect = {.create = &LumenEffectCreate,
               .update = &LumenEffectUpdate,
               .draw = &LumenEffectDraw},
    .actor = {.create = &LumenEnemyCreate,
              .update = &LumenEnemyUpdate,
              .draw = &LumenEnemyDraw,
              .onDestroy = &LumenEnemyOnDestroy},
    .whip = kNoWhip,
    .smoke = kNoSmoke,
};

// JESSA: CharaId 11.
constexpr CharacterRecord kJessa = {
    .id = CHARA_JESSA,
    .load = &JessaLoad,
    .selectA = &JessaSelectActionA,
    .selectB = &JessaSelectActionB,
    .cpuEasy = &JessaCpuInputEasy,
    .cpu = &JessaCpuInput,
    .actions = kJessaActions,
    .laser = kNoLaser,  // no laser kinds
    .flash = {.create = &JessaFlashCreate,
              .onHit = &JessaFlashOnHit},
    .beam = {.create = &JessaBeamCreate,
             .update = &JessaBeamUpdate,
             .draw = &JessaBeamDraw,
             .onVanish = &JessaBeamOnVanish},
    .missile = {.create = &JessaMissileCreate,
                .update = &JessaMissileUpdate,
                .draw = &JessaMissileDraw,
                .onHit = &JessaMissileOnHit,
                .onDestroy = &JessaMissileOnDestroy,
                .onReflect = kNoReflect},
    .effect = {.create = &JessaEffectCreate,
               .update = &JessaEffectUpdate,
               .draw = &JessaEffectDraw},
    .actor = kNoActor,  // no actors
    .whip = kNoWhip,
    .smoke = kNoSmoke,
};

// BEXIL: CharaId 12.
constexpr CharacterRecord kBexil = {
    .id = CHARA_BEXIL,
    .load = &BexilLoad,
    .selectA = &BexilSelectActionA,
    .selectB = &BexilSelectActionB,
    .cpuEasy = &BexilCpuInputEasy,
    .cpu = &BexilCpuInput,
    .actions = kBexilActions,
    .laser = {.create = &BexilLaserCreate,
              .update = &BexilLaserUpdate,
              .draw = &BexilLaserDraw,
              .onHit = &BexilLaserOnHit},
    .flash = {.create = &BexilFlashCreate,
              .onHit = &BexilFlashOnHit},
    .beam = {.create = &BexilBeamCreate,
             .update = &BexilBeamUpdate,
             .draw = &BexilBeamDraw,
             .onVanish = &BexilBeamOnVanish},
    .missile = {.create = &BexilMissileCreate,
                .update = &BexilMissileUpdate,
                .draw = &BexilMissileDraw,
                .onHit = &BexilMissileOnHit,
                .onDestroy = &BexilMissileOnDestroy,
                .onReflect = kNoReflect},
    .effect = {.create = &BexilEffectCreate,
               .update = &BexilEffectUpdate,
               .draw = &BexilEffectDraw},
    .actor = {.create = &BexilEnemyCreate,
              .update = &BexilEnemyUpdate,
              .draw = &BexilEnemyDraw,
              .onDestroy = &BexilEnemyOnDestroy},
    .whip = {.create = &BexilWhipCreate,
             .update = &BexilWhipUpdate,
             .draw = &BexilWhipDraw},
    .smoke = kNoSmoke,
};

// CORVI: CharaId 13.
constexpr CharacterRecord kCorvi = {
    .id = CHARA_CORVI,
    .load = &CorviLoad,
    .selectA = &CorviSelectActionA,
    .selectB = &CorviSelectActionB,
    .cpuEasy = &CorviCpuInputEasy,
    .cpu = &CorviCpuInput,
    .actions = kCorviActions,
    .laser = {.create = &CorviLaserCreate,
              .update = &CorviLaserUpdate,
              .draw = &CorviLaserDraw,
              .onHit = &CorviLaserOnHit},
    .flash = {.create = &CorviFlashCreate,
              .onHit = &CorviFlashOnHit},
    .beam = {.create = &CorviBeamCreate,
             .update = &CorviBeamUpdate,
             .draw = &CorviBeamDraw,
             .onVanish = &CorviBeamOnVanish},
    .missile = {.create = &CorviMissileCreate,
                .update = &CorviMissileUpdate,
                .draw = &CorviMissileDraw,
                .onHit = &CorviMissileOnHit,
                .onDestroy = &CorviMissileOnDestroy,
                .onReflect = kNoReflect},
    .effect = {.create = &CorviEffectCreate,
               .update = &CorviEffectUpdate,
               .draw = &CorviEffectDraw},
    .actor = {.create = &CorviEnemyCreate,
              .update = &CorviEnemyUpdate,
              .draw = &CorviEnemyDraw,
              .onDestroy = &CorviEnemyOnDestroy},
    .whip = {.create = &CorviWhipCreate,
             .update = &CorviWhipUpdate,
             .draw = &CorviWhipDraw},
    .smoke = kNoSmoke,
};

// WREN: CharaId 14.
constexpr CharacterRecord kWren = {
    .id = CHARA_WREN,
    .load = &WrenLoad,
    .selectA = &WrenSelectActionA,
    .selectB = &WrenSelectActionB,
    .cpuEasy = &WrenCpuInputEasy,
    .cpu = &WrenCpuInput,
    .actions = kWrenActions,
    .laser = kNoLaser,  // no laser kinds
    .flash = {.create = &WrenFlashCreate,
              .onHit = &WrenFlashOnHit},
    .beam = {.create = &WrenBeamCreate,
             .update = &WrenBeamUpdate,
             .draw = &WrenBeamDraw,
             .onVanish = &WrenBeamOnVanish},
    .missile = {.create = &WrenMissileCreate,
                .update = &WrenMissileUpdate,
                .draw = &WrenMissileDraw,
                .onHit = &WrenMissileOnHit,
                .onDestroy = &WrenMissileOnDestroy,
                .onReflect = kNoReflect},
    .effect = {.create = &WrenEffectCreate,
               .update = &WrenEffectUpdate,
               .draw = &WrenEffectDraw},
    .actor = {.create = &WrenEnemyCreate,
              .update = &WrenEnemyUpdate,
              .draw = &WrenEnemyDraw,
              .onDestroy = &WrenEnemyOnDestroy},
    .whip = kNoWhip,
    .smoke = kNoSmoke,
};

// TAVIEL: CharaId 15.
constexpr CharacterRecord kTaviel = {
    .id = CHARA_TAVIEL,
    .load = &TavielLoad,
    .selectA = &TavielSelectActionA,
    .selectB = &TavielSelectActionB,
    .cpuEasy = &TavielCpuInputEasy,
    .cpu = &TavielCpuInput,
    .actions = kTavielActions,
    .laser = {.create = &TavielLaserCreate,
              .update = &TavielLaserUpdate,
              .draw = &TavielLaserDraw,
              .onHit = &TavielLaserOnHit},
    .flash = {.create = &TavielFlashCreate,
              .onHit = &TavielFlashOnHit},
    .beam = {.create = &TavielBeamCreate,
             .update = &TavielBeamUpdate,
             .draw = &TavielBeamDraw,
             .onVanish = &TavielBeamOnVanish},
    .missile = {.create = &TavielMissileCreate,
                .update = &TavielMissileUpdate,
                .draw = &TavielMissileDraw,
                .onHit = &TavielMissileOnHit,
                .onDestroy = &TavielMissileOnDestroy,
                .onReflect = &TavielMissileOnReflect},
    .effect = {.create = &TavielEffectCreate,
               .update = &TavielEffectUpdate,
               .draw = &TavielEffectDraw},
    .actor = {.create = &TavielEnemyCreate,
              .update = &TavielEnemyUpdate,
              .draw = &TavielEnemyDraw,
              .onDestroy = &TavielEnemyOnDestroy},
    .whip = kNoWhip,
    .smoke = kNoSmoke,
};

// ROSK: CharaId 16.
constexpr CharacterRecord kRosk = {
    .id = CHARA_ROSK,
    .load = &RoskLoad,
    .selectA = &RoskSelectActionA,
    .selectB = &RoskSelectActionB,
    .cpuEasy = &RoskCpuInputEasy,
    .cpu = &RoskCpuInput,
    .actions = kRoskActions,
    .laser = {.create = &RoskLaserCreate,
              .update = &RoskLaserUpdate,
              .draw = &RoskLaserDraw,
              .onHit = &RoskLaserOnHit},
    .flash = {.create = &RoskFlashCreate,
              .onHit = &RoskFlashOnHit},
    .beam = {.create = &RoskBeamCreate,
             .update = &RoskBeamUpdate,
             .draw = &RoskBeamDraw,
             .onVanish = &RoskBeamOnVanish},
    .missile = {.create = &RoskMissileCreate,
                .update = &RoskMissileUpdate,
                .draw = &RoskMissileDraw,
                .onHit = &RoskMissileOnHit,
                .onDestroy = &RoskMissileOnDestroy,
                .onReflect = kNoReflect},
    .effect = {.create = &RoskEffectCreate,
               .update = &RoskEffectUpdate,
               .draw = &RoskEffectDraw},
    .actor = {.create = &RoskEnemyCreate,
              .update = &RoskEnemyUpdate,
              .draw = &RoskEnemyDraw,
              .onDestroy = &RoskEnemyOnDestroy},
    .whip = kNoWhip,
    .smoke = kNoSmoke,
};

// EBBE: CharaId 18.
constexpr CharacterRecord kEbbe = {
    .id = CHARA_EBBE,
    .load = &EbbeLoad,
    .selectA = &EbbeSelectActionA,
    .selectB = &EbbeSelectActionB,
    .cpuEasy = &EbbeCpuInput,  // one computer player for every level
    .cpu = &EbbeCpuInput,
    .actions = kEbbeActions,
    .laser = {.create = &EbbeLaserCreate,
              .update = &EbbeLaserUpdate,
              .draw = &EbbeLaserDraw,
              .onHit = &EbbeLaserOnHit},
    .flash = {.create = &EbbeFlashCreate,
              .onHit = &EbbeFlashOnHit},
    .beam = {.create = &EbbeBeamCreate,
             .update = &EbbeBeamUpdate,
             .draw = &EbbeBeamDraw,
             .onVanish = &EbbeBeamOnVanish},
    .missile = {.create = &EbbeMissileCreate,
                .update = &EbbeMissileUpdate,
                .draw = &EbbeMissileDraw,
                .onHit = &EbbeMissileOnHit,
                .onDestroy = &EbbeMissileOnDestroy,
                .onReflect = kNoReflect},
    .effect = {.create = &EbbeEffectCreate,
               .update = &EbbeEffectUpdate,
               .draw = &EbbeEffectDraw},
    .actor = {.create = &EbbeEnemyCreate,
              .update = &EbbeEnemyUpdate,
              .draw = &EbbeEnemyDraw,
              .onDestroy = &EbbeEnemyOnDestroy},
    .whip = kNoWhip,
    .smoke = kNoSmoke,
};

// CharaId 1 (random), 2 (network opponent) and 17 (parameters only): no
// functions in any table.
constexpr CharacterRecord kNoCharacter{};

// Every record the tables are built from, in CharaId order. RecordOf searches this list in order,
// and FillActionTables writes action rows in this order. kNoCharacter is not in the list; it is
// only the fallback RecordOf returns.
constexpr const CharacterRecord* kRecords[] = {
    &kCommon, &kPella, &kVirne, &kQuill, &kDobra, &kFenwy,  &kGorse, &kRotor,
    &kLumen,  &kJessa, &kBexil, &kCorvi, &kWren,  &kTaviel, &kRosk,  &kEbbe,
};

// Linear search over the 16 records for the one whose id matches. An id with no record, such as 1,
// 2, 17 or any value at or past kCharaCount, gets kNoCharacter. The returned reference points at a
// static constant, so it never dangles.
const CharacterRecord& RecordOf(CharaId id) {
  for (const CharacterRecord* r : kRecords) {
    // The first match wins; see the rule on CharacterRecord::id.
    if (r->id == id) return *r;
  }
  // An all-null record with an empty action span. The fill loops then write null into every table
  // slot of that id.
  return kNoCharacter;
}

// Status conditions by slot; 0, 5 and 6 have none.
struct ConditionSlot {
  // Index into ConditionTable, written without a bounds check, so the table must hold at least 8
  // entries for slot 7.
  int slot;
  // Stored at ConditionTable[slot]. Slots that no row names keep the null written by the clear
  // just before.
  ConditionFn handler;
};
// Slots 0, 5 and 6 are deliberately absent. Adding a row puts its handler into ConditionTable on
// the next FillCharacterTables call.
constexpr ConditionSlot kConditions[] = {
    {1, &ConditionHeat}, {2, &ConditionDrain}, {3, &ConditionNoDash}, {4, &ConditionSlow}, {7, &ConditionOverheat},
};

// ------------------------------------------------------------------------

void FillActionTables() {
  // Clears both tables first, so codes that no record lists end up null even when init runs a
  // second time. Without this, an earlier run's pointers would survive at those codes.
  std::fill(std::begin(ActionLogicTable), std::end(ActionLogicTable), nullptr);
  std::fill(std::begin(ActionDrawTable), std::end(ActionDrawTable), nullptr);
  // Walks the records in kRecords order, then each record's rows in order. A repeated code
  // therefore keeps the last pair written.
  for (const CharacterRecord* r : kRecords) {
    for (const ActionSlots& a : r->actions) {
      // No check that a.code is below the table size. A new code past the end of ActionLogicTable
      // or ActionDrawTable would write out of bounds.
      ActionLogicTable[a.code] = a.logic;
      ActionDrawTable[a.code] = a.draw;
    }
  }
}

// Fills the per-character loader, selector and computer-input tables, then the condition table.
// Each id from 0 to kCharaCount - 1 is written on every call, so ids with no record are reset to
// null rather than left as they were.
void FillCharacterTables() {
  // Walks ids rather than records, so every id gets an entry, including those RecordOf answers
  // with kNoCharacter.
  for (CharaId id = 0; id < kCharaCount; ++id) {
    // For ids with no record this is kNoCharacter, and every assignment below writes null.
    const CharacterRecord& r = RecordOf(id);
    CharaLoadTable[id] = r.load;
    SelectActionTableA[id] = r.selectA;
    SelectActionTableB[id] = r.selectB;
    // CpuInputTable holds four entries per character, so it must have at least kCharaCount * 4
    // slots. For example, CharaId 3 (PELLA) writes indices 12 plus each DIFFICULTY value.
    CpuInputTable[id * 4 + DIFFICULTY_EASY] = r.cpuEasy;
    CpuInputTable[id * 4 + DIFFICULTY_NORMAL] = r.cpu;
    // The same pointer as NORMAL, which is why the record has only one cpu field for the two
    // levels.
    CpuInputTable[id * 4 + DIFFICULTY_HARD] = r.cpu;
    // Written null for every id, including those whose record has CPU handlers, so the SPECIAL
    // level never has a computer-input handler.
    CpuInputTable[id * 4 + DIFFICULTY_SPECIAL] = nullptr;
  }
  // Cleared first so slots 0, 5, 6 and any slot past 7 are null, even on repeated init.
  std::fill(std::begin(ConditionTable), std::end(ConditionTable), nullptr);
  // Each handler is written at the slot its row names, in list order. A duplicate slot would keep
  // the later handler.
  for (const ConditionSlot& c : kConditions) ConditionTable[c.slot] = c.handler;
}

// Copies the nine slot sets of each record into their per-kind tables, one entry per CharaId.
// Every table written here must hold at least kCharaCount entries. Ids without a record, and kinds
// a record leaves empty, get null.
void FillModuleSlotTables() {
  // Covers every id, so rerunning init overwrites any earlier values in these tables.
  for (CharaId id = 0; id < kCharaCount; ++id) {
    const CharacterRecord& r = RecordOf(id);
    // For CharaId 0 this is null, since the common record passes kNoLaser; only the effect kind is
    // filled at id 0.
    LaserCreateTable[id] = r.laser.create;
    LaserUpdateTable[id] = r.laser.update;
    LaserDrawTable[id] = r.laser.draw;
    LaserOnHitTable[id] = r.laser.onHit;
    FlashCreateTable[id] = r.flash.create;
    FlashOnHitTable[id] = r.flash.onHit;
    BeamCreateTable[id] = r.beam.create;
    BeamUpdateTable[id] = r.beam.update;
    BeamDrawTable[id] = r.beam.draw;
    BeamOnVanishTable[id] = r.beam.onVanish;
    MissileCreateTable[id] = r.missile.create;
    MissileUpdateTable[id] = r.missile.update;
    MissileDrawTable[id] = r.missile.draw;
    MissileOnHitTable[id] = r.missile.onHit;
    MissileOnDestroyTable[id] = r.missile.onDestroy;
    // Non-null only at the GORSE and TAVIEL ids.
    MissileOnReflectTable[id] = r.missile.onReflect;
    EffectCreateTable[id] = r.effect.create;
    EffectUpdateTable[id] = r.effect.update;
    EffectDrawTable[id] = r.effect.draw;
    // The actor slot set fills the Enemy tables.
    EnemyCreateTable[id] = r.actor.create;
    EnemyUpdateTable[id] = r.actor.update;
    EnemyDrawTable[id] = r.actor.draw;
    EnemyOnDestroyTable[id] = r.actor.onDestroy;
    WhipCreateTable[id] = r.whip.create;
    WhipUpdateTable[id] = r.whip.update;
    WhipDrawTable[id] = r.whip.draw;
    SmokeCreateTable[id] = r.smoke.create;
    SmokeUpdateTable[id] = r.smoke.update;
    SmokeDrawTable[id] = r.smoke.draw;
  }
}

}  // namespace

// Sets the view to 800 by 600, then narrows only the width, and only in full screen. Only the
// exact values 1 and 1 or 1 and 2 change anything. For example, fullScreen 1 with aspect 1 gives
// 666 by 600, and with aspect 2 gives 600 by 600. Windowed mode, other aspect values, and
// fullScreen values other than 1 keep 800 by 600.
void ApplyViewSize(int fullScreen, int aspect) {
  // Reset on each call, so switching from full screen back to windowed restores 800.
  ScreenSettings.viewWidth = 800;
  ScreenSettings.viewHeight = 600;
  // The height is never changed: it stays 600 in every case.
  if (fullScreen == 1) {
    // With both fullScreen and aspect equal to 1, the view is 666 wide by 600 high.
    if (aspect == 1) ScreenSettings.viewWidth = 666;
    // The two aspect tests exclude each other, so at most one of them narrows the width.
    if (aspect == 2) ScreenSettings.viewWidth = 600;
  }
}

// Startup setup: screen values, the save path, colours, then all dispatch tables, and finally the
// data built by FillCharacterParams and FillActionCosts. The clearing in each fill step means
// calling this again rebuilds the tables rather than merging with old contents.
void ApplicationDataInit() {
  kiva::LogPrintf("-------------------------->> ApplicationData Init start <<--------------------------\n");
  // The frame rate is fixed here at 60 on every init; nothing in this file changes it later.
  ScreenSettings.frameRate = 60;
  // Runs before any table is filled and before the view size is read from ConfigData.
  SavePathInit();
  // The window stays 800 by 600 whatever ConfigData says; only the view size below depends on it.
  ScreenSettings.windowWidth = 800;
  ScreenSettings.windowHeight = 600;
  // Reads ConfigData as it stands at this call. A later change to fullScreen or aspect takes
  // effect only through another ApplyViewSize call.
  ApplyViewSize(ConfigData.fullScreen, ConfigData.aspect);
  // Restarts the screenshot counter on every init.
  ScreenshotNumber = 0;
  // Copies the full 3-component row for every colour index up to kColourCount.
  for (int i = 0; i < kColourCount; ++i) {
    for (int c = 0; c < 3; ++c) ColourTable[i][c] = kColourValues[i][c];
  }
  // The function tables are filled in this order: actions by code, then the per-character and
  // condition tables, then the per-kind module tables. Each step writes different tables, so none
  // depends on another's output.
  FillActionTables();
  FillCharacterTables();
  FillModuleSlotTables();
  // Runs only after all function tables are filled.
  FillCharacterParams();
  FillActionCosts();
  kiva::LogPrintf("-------------------------->> ApplicationData Init orver <<--------------------------\n");
}
