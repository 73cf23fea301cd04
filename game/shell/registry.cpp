#include "game/shell/registry.h"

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
#include "game/actors/wren_actor.h"
#include "game/actors/virne_actor.h"
#include "game/actors/xrotor_actor.h"
#include "game/battle/commonact.h"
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
#include "game/battle/condition.h"
#include "game/shell/charparam.h"
#include "game/shell/config.h"
#include "game/shell/savepath.h"

ScreenSettingsData ScreenSettings;
int32_t ColourTable[kColourCount][3];
int32_t ScreenshotNumber;

const char CharaNames[kCharaCount][kCharaNameSize] = {
    "NONE",  "RANDOM", "NET",   "PELLA", "VIRNE", "QUILL",  "DOBRA", "FENWY", "GORSE", "X-ROTOR",
    "LUMEN", "JESSA",  "BEXIL", "CORVI", "WREN",  "TAVIEL", "ROSK",  "EBBE",  "EBBE",
};

namespace {

constexpr int32_t kColourValues[kColourCount][3] = {
    {128, 144, 255}, {255, 144, 128}, {128, 255, 128}, {255, 255, 144}, {225, 128, 255},
    {255, 128, 225}, {144, 225, 255}, {255, 225, 128}, {128, 255, 225}, {225, 255, 128},
    {128, 128, 255}, {255, 164, 164}, {32, 32, 32},    {255, 255, 255},
};

template <typename Fn>
constexpr Fn Pending() {
  return &StandIn<Fn>::Pending;
}
template <typename Fn>
constexpr Fn Unfilled() {
  return &StandIn<Fn>::Unfilled;
}
template <typename Fn, int N>
void FillUnfilled(Fn (&table)[N]) {
  for (Fn& slot : table) slot = Unfilled<Fn>();
}

// ------------------------------------------------------------------------
// Which handler stands in each slot.
//
// Every handler is named here once, by the module that owns it. A module that
// is not built yet has its slots filled with the pending stand-ins: switch its
// macro from the *_PENDING form to the *_REAL form once the module exists.

struct ActionPair {
  ActionLogicFn logic;
  ActionDrawFn draw;
};
#define ACTION_PENDING(Owner, Move) ActionPair{Pending<ActionLogicFn>(), Pending<ActionDrawFn>()}
#define ACTION_REAL(Owner, Move) ActionPair{&Owner##Act##Move, &Owner##Draw##Move}

// Common actions and status conditions (battle core).
#define COMMON_ACTION ACTION_REAL
#define CONDITION(Name) (&Condition##Name)
#define COMMON_LOAD (&CommonLoad)

// Character modules.
#define PELLA_ACTION ACTION_REAL
#define VIRNE_ACTION ACTION_REAL
#define QUILL_ACTION ACTION_REAL
#define DOBRA_ACTION ACTION_REAL
#define FENWY_ACTION ACTION_REAL
#define GORSE_ACTION ACTION_REAL
#define ROTOR_ACTION ACTION_REAL
#define LUMEN_ACTION ACTION_REAL
#define JESSA_ACTION ACTION_REAL
#define BEXIL_ACTION ACTION_REAL
#define CORVI_ACTION ACTION_REAL
#define WREN_ACTION ACTION_REAL
#define TAVIEL_ACTION ACTION_REAL
#define ROSK_ACTION ACTION_REAL
#define EBBE_ACTION ACTION_REAL

struct CharaSlots {
  CharaLoadFn load;
  SelectActionFn selectA;
  SelectActionFn selectB;
  CpuInputFn cpuEasy;  // difficulty 0
  CpuInputFn cpu;      // difficulties 1 and 2
};
#define CHARA_PENDING(Owner) \
  CharaSlots{Pending<CharaLoadFn>(), Pending<SelectActionFn>(), Pending<SelectActionFn>(), Pending<CpuInputFn>(), \
             Pending<CpuInputFn>()}
#define CHARA_REAL(Owner) \
  CharaSlots{&Owner##Load, &Owner##SelectActionA, &Owner##SelectActionB, &Owner##CpuInputEasy, &Owner##CpuInput}
// EBBE has one computer player for every level.
#define CHARA_REAL_ONE_CPU(Owner) \
  CharaSlots{&Owner##Load, &Owner##SelectActionA, &Owner##SelectActionB, &Owner##CpuInput, &Owner##CpuInput}

#define PELLA_CHARA CHARA_REAL
#define VIRNE_CHARA CHARA_REAL
#define QUILL_CHARA CHARA_REAL
#define DOBRA_CHARA CHARA_REAL
#define FENWY_CHARA CHARA_REAL
#define GORSE_CHARA CHARA_REAL
#define ROTOR_CHARA CHARA_REAL
#define LUMEN_CHARA CHARA_REAL
#define JESSA_CHARA CHARA_REAL
#define BEXIL_CHARA CHARA_REAL
#define CORVI_CHARA CHARA_REAL
#define WREN_CHARA CHARA_REAL
#define TAVIEL_CHARA CHARA_REAL
#define ROSK_CHARA CHARA_REAL
#define EBBE_CHARA CHARA_REAL_ONE_CPU

// Weapon, effect and actor modules (by module; each takes the owner's short form).
struct LaserSlots {
  LaserCreateFn create;
  LaserUpdateFn update;
  LaserDrawFn draw;
  LaserOnHitFn onHit;
};
#define LASER_PENDING(Owner) \
  LaserSlots{Pending<LaserCreateFn>(), Pending<LaserUpdateFn>(), Pending<LaserDrawFn>(), Pending<LaserOnHitFn>()}
#define LASER_REAL(Owner) \
  LaserSlots{&Owner##LaserCreate, &Owner##LaserUpdate, &Owner##LaserDraw, &Owner##LaserOnHit}
#define LASER_SLOTS LASER_PENDING

struct FlashSlots {
  FlashCreateFn create;
  FlashOnHitFn onHit;
};
#define FLASH_PENDING(Owner) FlashSlots{Pending<FlashCreateFn>(), Pending<FlashOnHitFn>()}
#define FLASH_REAL(Owner) FlashSlots{&Owner##FlashCreate, &Owner##FlashOnHit}
#define FLASH_SLOTS FLASH_PENDING

struct BeamSlots {
  BeamCreateFn create;
  BeamUpdateFn update;
  BeamDrawFn draw;
  BeamOnVanishFn onVanish;
};
#define BEAM_PENDING(Owner) \
  BeamSlots{Pending<BeamCreateFn>(), Pending<BeamUpdateFn>(), Pending<BeamDrawFn>(), Pending<BeamOnVanishFn>()}
#define BEAM_REAL(Owner) BeamSlots{&Owner##BeamCreate, &Owner##BeamUpdate, &Owner##BeamDraw, &Owner##BeamOnVanish}
#define BEAM_SLOTS BEAM_PENDING

struct MissileSlots {
  MissileCreateFn create;
  MissileUpdateFn update;
  MissileDrawFn draw;
  MissileOnHitFn onHit;
  MissileOnDestroyFn onDestroy;
};
#define MISSILE_PENDING(Owner)                                                                        \
  MissileSlots{Pending<MissileCreateFn>(), Pending<MissileUpdateFn>(), Pending<MissileDrawFn>(), \
               Pending<MissileOnHitFn>(), Pending<MissileOnDestroyFn>()}
#define MISSILE_REAL(Owner)                                                                   \
  MissileSlots{&Owner##MissileCreate, &Owner##MissileUpdate, &Owner##MissileDraw, &Owner##MissileOnHit, \
               &Owner##MissileOnDestroy}
#define MISSILE_SLOTS MISSILE_PENDING
#define MISSILE_REFLECT(Owner) Pending<MissileOnReflectFn>()
#define MISSILE_REFLECT_REAL(Owner) (&Owner##MissileOnReflect)

// Weapon slots per character: switch one character's module from the
// *_SLOTS default (pending) to *_REAL once its kinds exist.
#define PELLA_LASER LASER_REAL
#define PELLA_FLASH FLASH_REAL
#define PELLA_BEAM BEAM_REAL
#define PELLA_MISSILE MISSILE_REAL
#define VIRNE_LASER LASER_SLOTS
#define VIRNE_FLASH FLASH_REAL
#define VIRNE_BEAM BEAM_REAL
#define VIRNE_MISSILE MISSILE_REAL
#define QUILL_LASER LASER_REAL
#define QUILL_FLASH FLASH_REAL
#define QUILL_BEAM BEAM_REAL
#define QUILL_MISSILE MISSILE_REAL
#define DOBRA_LASER LASER_REAL
#define DOBRA_FLASH FLASH_REAL
#define DOBRA_BEAM BEAM_REAL
#define DOBRA_MISSILE MISSILE_REAL
#define FENWY_LASER LASER_REAL
#define FENWY_FLASH FLASH_REAL
#define FENWY_BEAM BEAM_REAL
#define FENWY_MISSILE MISSILE_REAL
#define GORSE_LASER LASER_REAL
#define GORSE_FLASH FLASH_REAL
#define GORSE_BEAM BEAM_REAL
#define GORSE_MISSILE MISSILE_REAL
#define ROTOR_LASER LASER_REAL
#define ROTOR_FLASH FLASH_REAL
#define ROTOR_BEAM BEAM_REAL
#define ROTOR_MISSILE MISSILE_REAL
#define LUMEN_LASER LASER_REAL
#define LUMEN_FLASH FLASH_REAL
#define LUMEN_BEAM BEAM_REAL
#define LUMEN_MISSILE MISSILE_REAL
#define JESSA_LASER LASER_SLOTS
#define JESSA_FLASH FLASH_REAL
#define JESSA_BEAM BEAM_REAL
#define JESSA_MISSILE MISSILE_REAL
#define BEXIL_LASER LASER_REAL
#define BEXIL_FLASH FLASH_REAL
#define BEXIL_BEAM BEAM_REAL
#define BEXIL_MISSILE MISSILE_REAL
#define CORVI_LASER LASER_REAL
#define CORVI_FLASH FLASH_REAL
#define CORVI_BEAM BEAM_REAL
#define CORVI_MISSILE MISSILE_REAL
#define WREN_LASER LASER_SLOTS
#define WREN_FLASH FLASH_REAL
#define WREN_BEAM BEAM_REAL
#define WREN_MISSILE MISSILE_REAL
#define TAVIEL_LASER LASER_REAL
#define TAVIEL_FLASH FLASH_REAL
#define TAVIEL_BEAM BEAM_REAL
#define TAVIEL_MISSILE MISSILE_REAL
#define ROSK_LASER LASER_REAL
#define ROSK_FLASH FLASH_REAL
#define ROSK_BEAM BEAM_REAL
#define ROSK_MISSILE MISSILE_REAL
#define EBBE_LASER LASER_REAL
#define EBBE_FLASH FLASH_REAL
#define EBBE_BEAM BEAM_REAL
#define EBBE_MISSILE MISSILE_REAL

struct EffectSlots {
  EffectCreateFn create;
  EffectUpdateFn update;
  EffectDrawFn draw;
};
#define EFFECT_PENDING(Owner) EffectSlots{Pending<EffectCreateFn>(), Pending<EffectUpdateFn>(), Pending<EffectDrawFn>()}
#define EFFECT_REAL(Owner) EffectSlots{&Owner##EffectCreate, &Owner##EffectUpdate, &Owner##EffectDraw}
#define EFFECT_SLOTS EFFECT_PENDING
// Effect sets per character: switch one from EFFECT_SLOTS to EFFECT_REAL once
// its set exists.
#define PELLA_EFFECT EFFECT_REAL
#define VIRNE_EFFECT EFFECT_REAL
#define QUILL_EFFECT EFFECT_REAL
#define DOBRA_EFFECT EFFECT_REAL
#define FENWY_EFFECT EFFECT_REAL
#define GORSE_EFFECT EFFECT_REAL
#define ROTOR_EFFECT EFFECT_REAL
#define LUMEN_EFFECT EFFECT_REAL
#define JESSA_EFFECT EFFECT_REAL
#define BEXIL_EFFECT EFFECT_REAL
#define CORVI_EFFECT EFFECT_REAL
#define WREN_EFFECT EFFECT_REAL
#define TAVIEL_EFFECT EFFECT_REAL
#define ROSK_EFFECT EFFECT_REAL
#define EBBE_EFFECT EFFECT_REAL

struct WhipSlots {
  WhipCreateFn create;
  WhipUpdateFn update;
  WhipDrawFn draw;
};
#define WHIP_REAL(Owner) WhipSlots{&Owner##WhipCreate, &Owner##WhipUpdate, &Owner##WhipDraw}
#define WHIP_SLOTS WHIP_REAL

struct SmokeSlots {
  SmokeCreateFn create;
  SmokeUpdateFn update;
  SmokeDrawFn draw;
};
#define SMOKE_REAL(Owner) SmokeSlots{&Owner##SmokeCreate, &Owner##SmokeUpdate, &Owner##SmokeDraw}
#define SMOKE_SLOTS SMOKE_REAL

struct EnemySlots {
  EnemyCreateFn create;
  EnemyUpdateFn update;
  EnemyDrawFn draw;
  EnemyOnDestroyFn onDestroy;
};
#define ENEMY_PENDING(Owner) \
  EnemySlots{Pending<EnemyCreateFn>(), Pending<EnemyUpdateFn>(), Pending<EnemyDrawFn>(), Pending<EnemyOnDestroyFn>()}
#define ENEMY_REAL(Owner) \
  EnemySlots{&Owner##EnemyCreate, &Owner##EnemyUpdate, &Owner##EnemyDraw, &Owner##EnemyOnDestroy}
#define ENEMY_SLOTS ENEMY_PENDING

// ------------------------------------------------------------------------
// Action tables.

struct ActionEntry {
  ActionCode code;
  ActionPair pair;
};

// The five standard slots b+0..b+4 of a character block.
#define STANDARD_ACTIONS(MACRO, Owner, b)                                                             \
  {(b) + 0, MACRO(Owner, Std)}, {(b) + 1, MACRO(Owner, Dash)}, {(b) + 2, MACRO(Owner, Lose)}, \
      {(b) + 3, MACRO(Owner, Knockback)}, {(b) + 4, MACRO(Owner, Shield)}

const ActionEntry kActionEntries[] = {
    // Common actions.
    {0, COMMON_ACTION(Common, Neutral)}, {1, COMMON_ACTION(Common, Knockback)}, {2, COMMON_ACTION(Common, Dash)},
    {3, COMMON_ACTION(Common, Shield)}, {4, COMMON_ACTION(Common, ShieldPush)},
    {5, COMMON_ACTION(Common, BlownAway)}, {6, COMMON_ACTION(Common, KnockOut)},

    // PELLA (8..49)
    STANDARD_ACTIONS(PELLA_ACTION, Pella, kActionBasePella),
    {18, PELLA_ACTION(Pella, Rifle)}, {19, PELLA_ACTION(Pella, RifleDash)}, {20, PELLA_ACTION(Pella, RifleCharge)},
    {21, PELLA_ACTION(Pella, RifleC)}, {22, PELLA_ACTION(Pella, Laser)}, {23, PELLA_ACTION(Pella, LaserDash)},
    {24, PELLA_ACTION(Pella, SwordA)}, {25, PELLA_ACTION(Pella, SwordB)}, {26, PELLA_ACTION(Pella, SwordC)},
    {27, PELLA_ACTION(Pella, SwordRifle)}, {28, PELLA_ACTION(Pella, SwordSpecial)},
    {29, PELLA_ACTION(Pella, SwordSpecialEnd)}, {30, PELLA_ACTION(Pella, Missile)}, {31, PELLA_ACTION(Pella, Rocket)},
    {32, PELLA_ACTION(Pella, RocketSpecial)}, {33, PELLA_ACTION(Pella, Hyper)},

    // VIRNE (50..90)
    STANDARD_ACTIONS(VIRNE_ACTION, Virne, kActionBaseVirne),
    {60, VIRNE_ACTION(Virne, Smg)}, {61, VIRNE_ACTION(Virne, SmgDash)}, {62, VIRNE_ACTION(Virne, Spin)},
    {63, VIRNE_ACTION(Virne, SpinCharge)}, {64, VIRNE_ACTION(Virne, SpinSpecial)}, {65, VIRNE_ACTION(Virne, Rod)},
    {66, VIRNE_ACTION(Virne, Rod2)}, {68, VIRNE_ACTION(Virne, RodSpecial)}, {69, VIRNE_ACTION(Virne, RodSpecial2)},
    {70, VIRNE_ACTION(Virne, RodSpecial3)}, {71, VIRNE_ACTION(Virne, RodSpecialEnd)}, {72, VIRNE_ACTION(Virne, Roll)},
    {73, VIRNE_ACTION(Virne, Summon)}, {75, VIRNE_ACTION(Virne, SummonCommand)}, {76, VIRNE_ACTION(Virne, AltSub)},
    {77, VIRNE_ACTION(Virne, Hyper)}, {78, VIRNE_ACTION(Virne, HyperHold)},

    // QUILL (91..123); 109, 110 and 111 share one pair.
    STANDARD_ACTIONS(QUILL_ACTION, Quill, kActionBaseQuill),
    {101, QUILL_ACTION(Quill, Jamming)}, {102, QUILL_ACTION(Quill, JammingEnd)}, {103, QUILL_ACTION(Quill, ShotTap)},
    {104, QUILL_ACTION(Quill, DashShot)}, {105, QUILL_ACTION(Quill, Special1)}, {106, QUILL_ACTION(Quill, ShotCharge)},
    {107, QUILL_ACTION(Quill, AltShot)}, {108, QUILL_ACTION(Quill, Special2)}, {109, QUILL_ACTION(Quill, Rock)},
    {110, QUILL_ACTION(Quill, Rock)}, {111, QUILL_ACTION(Quill, Rock)}, {112, QUILL_ACTION(Quill, RockSpecial)},
    {113, QUILL_ACTION(Quill, Laser)}, {115, QUILL_ACTION(Quill, Swing)}, {116, QUILL_ACTION(Quill, Swing2)},
    {117, QUILL_ACTION(Quill, Swing3)}, {118, QUILL_ACTION(Quill, SwingEnd)}, {119, QUILL_ACTION(Quill, Hyper)},

    // DOBRA (124..166)
    STANDARD_ACTIONS(DOBRA_ACTION, Dobra, kActionBaseDobra),
    {134, DOBRA_ACTION(Dobra, Blade)}, {136, DOBRA_ACTION(Dobra, Caltrap)}, {137, DOBRA_ACTION(Dobra, KnifeA)},
    {138, DOBRA_ACTION(Dobra, KnifeB)}, {139, DOBRA_ACTION(Dobra, KnifeC)}, {140, DOBRA_ACTION(Dobra, Gimlet)},
    {141, DOBRA_ACTION(Dobra, SmokeBall)}, {142, DOBRA_ACTION(Dobra, SmokeBallSpecial)},
    {143, DOBRA_ACTION(Dobra, Chakram)}, {144, DOBRA_ACTION(Dobra, ChakramLaunch)}, {145, DOBRA_ACTION(Dobra, Lunge)},
    {146, DOBRA_ACTION(Dobra, ChakramLaunchAll)}, {147, DOBRA_ACTION(Dobra, ChakramSpecial)},
    {148, DOBRA_ACTION(Dobra, Laser)}, {149, DOBRA_ACTION(Dobra, Infight)}, {150, DOBRA_ACTION(Dobra, InfightDecoy)},
    {151, DOBRA_ACTION(Dobra, InfightA)}, {152, DOBRA_ACTION(Dobra, InfightB)}, {153, DOBRA_ACTION(Dobra, InfightC)},
    {154, DOBRA_ACTION(Dobra, InfightSpecial)}, {155, DOBRA_ACTION(Dobra, InfightSpecial2)},
    {156, DOBRA_ACTION(Dobra, InfightSpecialEnd)}, {157, DOBRA_ACTION(Dobra, Hyper)},

    // FENWY (167..199)
    STANDARD_ACTIONS(FENWY_ACTION, Fenwy, kActionBaseFenwy),
    {177, FENWY_ACTION(Fenwy, Wisp)}, {178, FENWY_ACTION(Fenwy, WispLaunch)}, {179, FENWY_ACTION(Fenwy, WispB)},
    {180, FENWY_ACTION(Fenwy, Special1)}, {181, FENWY_ACTION(Fenwy, Special2)}, {182, FENWY_ACTION(Fenwy, Dwarf)},
    {183, FENWY_ACTION(Fenwy, DwarfLinked)}, {184, FENWY_ACTION(Fenwy, DwarfSpecial)},
    {185, FENWY_ACTION(Fenwy, DashShotNoWisp)}, {186, FENWY_ACTION(Fenwy, Impact)}, {187, FENWY_ACTION(Fenwy, Cube)},
    {188, FENWY_ACTION(Fenwy, CubeCharge)}, {189, FENWY_ACTION(Fenwy, CubeSpecial)}, {190, FENWY_ACTION(Fenwy, Hyper)},

    // GORSE (200..256)
    STANDARD_ACTIONS(GORSE_ACTION, Gorse, kActionBaseGorse),
    {210, GORSE_ACTION(Gorse, Summon)}, {211, GORSE_ACTION(Gorse, Form2)}, {212, GORSE_ACTION(Gorse, Form3)},
    {213, GORSE_ACTION(Gorse, Shot)}, {216, GORSE_ACTION(Gorse, SubForm1)}, {217, GORSE_ACTION(Gorse, Special3Form1)},
    {218, GORSE_ACTION(Gorse, SubForm23)}, {220, GORSE_ACTION(Gorse, Special3Form3)},
    {221, GORSE_ACTION(Gorse, DashShotForm1)}, {223, GORSE_ACTION(Gorse, AltSub)},
    {227, GORSE_ACTION(Gorse, DashShotForm23)}, {228, GORSE_ACTION(Gorse, Special2Form1)},
    {229, GORSE_ACTION(Gorse, Special2Form2)}, {230, GORSE_ACTION(Gorse, Special2Form3)},
    {231, GORSE_ACTION(Gorse, AltShotForm1)}, {232, GORSE_ACTION(Gorse, Special1Form1)},
    {233, GORSE_ACTION(Gorse, AltShotForm2)}, {234, GORSE_ACTION(Gorse, AltShotForm3)},
    {235, GORSE_ACTION(Gorse, Special1Form23)}, {236, GORSE_ACTION(Gorse, Special4Form3)},
    {237, GORSE_ACTION(Gorse, Special4Form3End)}, {238, GORSE_ACTION(Gorse, Fuse)}, {239, GORSE_ACTION(Gorse, Hyper)},
    {240, GORSE_ACTION(Gorse, Hyper2)}, {241, GORSE_ACTION(Gorse, Hyper3)},

    // X-ROTOR (257..295)
    STANDARD_ACTIONS(ROTOR_ACTION, Rotor, kActionBaseRotor),
    {267, ROTOR_ACTION(Rotor, Scatter)}, {268, ROTOR_ACTION(Rotor, MissileDash)}, {269, ROTOR_ACTION(Rotor, Missile)},
    {270, ROTOR_ACTION(Rotor, MissileSpecial)}, {271, ROTOR_ACTION(Rotor, MissileCharge)},
    {272, ROTOR_ACTION(Rotor, Bit)}, {273, ROTOR_ACTION(Rotor, BitSpecial)}, {275, ROTOR_ACTION(Rotor, AtkB)},
    {276, ROTOR_ACTION(Rotor, AtkB2)}, {277, ROTOR_ACTION(Rotor, AtkB3)}, {278, ROTOR_ACTION(Rotor, AtkBAlt)},
    {279, ROTOR_ACTION(Rotor, AtkBAlt2)}, {280, ROTOR_ACTION(Rotor, AtkBAlt3)}, {281, ROTOR_ACTION(Rotor, Catch)},
    {282, ROTOR_ACTION(Rotor, Catch2)}, {283, ROTOR_ACTION(Rotor, AtkBSpecial)},
    {284, ROTOR_ACTION(Rotor, AtkBSpecialEnd)}, {285, ROTOR_ACTION(Rotor, Hyper)},

    // LUMEN (296..338)
    STANDARD_ACTIONS(LUMEN_ACTION, Lumen, kActionBaseLumen),
    {306, LUMEN_ACTION(Lumen, Rifle)}, {307, LUMEN_ACTION(Lumen, RifleCharge)}, {308, LUMEN_ACTION(Lumen, RifleC)},
    {309, LUMEN_ACTION(Lumen, RifleDash)}, {310, LUMEN_ACTION(Lumen, Laser)}, {311, LUMEN_ACTION(Lumen, Missile)},
    {312, LUMEN_ACTION(Lumen, MissileCharge)}, {313, LUMEN_ACTION(Lumen, SwordA)}, {314, LUMEN_ACTION(Lumen, SwordB)},
    {315, LUMEN_ACTION(Lumen, SwordC)}, {316, LUMEN_ACTION(Lumen, MoonA)}, {317, LUMEN_ACTION(Lumen, MoonB)},
    {318, LUMEN_ACTION(Lumen, MoonC)}, {319, LUMEN_ACTION(Lumen, MoonSpecial)}, {320, LUMEN_ACTION(Lumen, SwordD)},
    {321, LUMEN_ACTION(Lumen, Slash)}, {323, LUMEN_ACTION(Lumen, Hyper)},

    // JESSA (339..365)
    STANDARD_ACTIONS(JESSA_ACTION, Jessa, kActionBaseJessa),
    {349, JESSA_ACTION(Jessa, Shot)}, {350, JESSA_ACTION(Jessa, Wisp)}, {351, JESSA_ACTION(Jessa, Throw)},
    {352, JESSA_ACTION(Jessa, Tambourine)}, {353, JESSA_ACTION(Jessa, TambourineAlt)},
    {354, JESSA_ACTION(Jessa, Hammer)}, {355, JESSA_ACTION(Jessa, Swing)}, {356, JESSA_ACTION(Jessa, SwingDash)},
    {357, JESSA_ACTION(Jessa, Special1)}, {358, JESSA_ACTION(Jessa, WispSpecial)}, {359, JESSA_ACTION(Jessa, Ball)},
    {360, JESSA_ACTION(Jessa, TambourineSpecial)}, {361, JESSA_ACTION(Jessa, Hyper)},

    // BEXIL (366..396)
    STANDARD_ACTIONS(BEXIL_ACTION, Bexil, kActionBaseBexil),
    {376, BEXIL_ACTION(Bexil, Rifle)}, {377, BEXIL_ACTION(Bexil, RifleCharge)}, {378, BEXIL_ACTION(Bexil, Rocket)},
    {379, BEXIL_ACTION(Bexil, RocketCharge)}, {380, BEXIL_ACTION(Bexil, Bit)}, {381, BEXIL_ACTION(Bexil, BitDash)},
    {382, BEXIL_ACTION(Bexil, BitSpecial)}, {383, BEXIL_ACTION(Bexil, BitSpecialDash)},
    {384, BEXIL_ACTION(Bexil, Missile)}, {385, BEXIL_ACTION(Bexil, MissileSpecial)}, {386, BEXIL_ACTION(Bexil, Laser)},
    {387, BEXIL_ACTION(Bexil, Bazooka)}, {388, BEXIL_ACTION(Bexil, Hyper)},

    // CORVI (397..424)
    STANDARD_ACTIONS(CORVI_ACTION, Corvi, kActionBaseCorvi),
    {407, CORVI_ACTION(Corvi, BitSummon)}, {408, CORVI_ACTION(Corvi, ShotTap)}, {409, CORVI_ACTION(Corvi, ShotCharge)},
    {410, CORVI_ACTION(Corvi, DashShot)}, {411, CORVI_ACTION(Corvi, SubTap)}, {412, CORVI_ACTION(Corvi, SubCharge)},
    {413, CORVI_ACTION(Corvi, AltSub)}, {414, CORVI_ACTION(Corvi, AltSubCharge)}, {415, CORVI_ACTION(Corvi, Special1)},
    {416, CORVI_ACTION(Corvi, Special2)}, {417, CORVI_ACTION(Corvi, Special4)}, {418, CORVI_ACTION(Corvi, Special3)},
    {419, CORVI_ACTION(Corvi, Hyper)},

    // WREN (425..463)
    STANDARD_ACTIONS(WREN_ACTION, Wren, kActionBaseWren),
    {435, WREN_ACTION(Wren, Moon)}, {436, WREN_ACTION(Wren, MoonDash)}, {437, WREN_ACTION(Wren, Pile)},
    {438, WREN_ACTION(Wren, PileCharge)}, {439, WREN_ACTION(Wren, PileSpecial)}, {440, WREN_ACTION(Wren, Stance)},
    {441, WREN_ACTION(Wren, MoonDashB)}, {442, WREN_ACTION(Wren, StanceSub)}, {443, WREN_ACTION(Wren, InfightA)},
    {444, WREN_ACTION(Wren, InfightB)}, {445, WREN_ACTION(Wren, InfightC)}, {446, WREN_ACTION(Wren, InfightD)},
    {447, WREN_ACTION(Wren, Clone)}, {448, WREN_ACTION(Wren, CloneSpecial)}, {449, WREN_ACTION(Wren, CloneSpecialEnd)},
    {450, WREN_ACTION(Wren, Special1)}, {451, WREN_ACTION(Wren, StanceSpecial)},
    {452, WREN_ACTION(Wren, StanceSpecialEnd)}, {453, WREN_ACTION(Wren, Hyper)}, {454, WREN_ACTION(Wren, HyperEnd)},

    // TAVIEL (464..494)
    STANDARD_ACTIONS(TAVIEL_ACTION, Taviel, kActionBaseTaviel),
    {474, TAVIEL_ACTION(Taviel, ShotTap)}, {475, TAVIEL_ACTION(Taviel, DashShot)},
    {476, TAVIEL_ACTION(Taviel, ShotCharge)}, {477, TAVIEL_ACTION(Taviel, Special2)}, {478, TAVIEL_ACTION(Taviel, Ice)},
    {479, TAVIEL_ACTION(Taviel, IceSpecial)}, {480, TAVIEL_ACTION(Taviel, Mirror)},
    {481, TAVIEL_ACTION(Taviel, MirrorSpecial)}, {482, TAVIEL_ACTION(Taviel, Icicle)},
    {483, TAVIEL_ACTION(Taviel, IcicleSpecial)}, {484, TAVIEL_ACTION(Taviel, Crystal)},
    {485, TAVIEL_ACTION(Taviel, Laser)}, {486, TAVIEL_ACTION(Taviel, Hyper)},

    // ROSK (495..527)
    STANDARD_ACTIONS(ROSK_ACTION, Rosk, kActionBaseRosk),
    {505, ROSK_ACTION(Rosk, Lance)}, {506, ROSK_ACTION(Rosk, LanceCharge)}, {507, ROSK_ACTION(Rosk, LanceDash)},
    {508, ROSK_ACTION(Rosk, Sword)}, {509, ROSK_ACTION(Rosk, Laser)}, {510, ROSK_ACTION(Rosk, Chain)},
    {511, ROSK_ACTION(Rosk, Chain2)}, {512, ROSK_ACTION(Rosk, AtkB)}, {513, ROSK_ACTION(Rosk, LaserSpecial)},
    {514, ROSK_ACTION(Rosk, ChainSpecial)}, {515, ROSK_ACTION(Rosk, SwordSpecial)},
    {516, ROSK_ACTION(Rosk, SwordSpecialFar)}, {517, ROSK_ACTION(Rosk, Wing)}, {518, ROSK_ACTION(Rosk, Hyper)},

    // 528..537: sprite sets only.

    // EBBE (538..561)
    STANDARD_ACTIONS(EBBE_ACTION, Ebbe, kActionBaseEbbe),
    {548, EBBE_ACTION(Ebbe, Shot)}, {549, EBBE_ACTION(Ebbe, DashSub)}, {550, EBBE_ACTION(Ebbe, RHammer)},
    {551, EBBE_ACTION(Ebbe, RPunch)}, {552, EBBE_ACTION(Ebbe, Special4)}, {553, EBBE_ACTION(Ebbe, RShield)},
    {554, EBBE_ACTION(Ebbe, Special3Dash)}, {556, EBBE_ACTION(Ebbe, DashShot)},
};

// ------------------------------------------------------------------------
// Per-character tables.

struct CharaEntry {
  CharaId id;
  CharaSlots slots;
};
const CharaEntry kCharaEntries[] = {
    {CHARA_PELLA, PELLA_CHARA(Pella)}, {CHARA_VIRNE, VIRNE_CHARA(Virne)},   {CHARA_QUILL, QUILL_CHARA(Quill)},
    {CHARA_DOBRA, DOBRA_CHARA(Dobra)}, {CHARA_FENWY, FENWY_CHARA(Fenwy)},   {CHARA_GORSE, GORSE_CHARA(Gorse)},
    {CHARA_ROTOR, ROTOR_CHARA(Rotor)}, {CHARA_LUMEN, LUMEN_CHARA(Lumen)},   {CHARA_JESSA, JESSA_CHARA(Jessa)},
    {CHARA_BEXIL, BEXIL_CHARA(Bexil)}, {CHARA_CORVI, CORVI_CHARA(Corvi)},   {CHARA_WREN, WREN_CHARA(Wren)},
    {CHARA_TAVIEL, TAVIEL_CHARA(Taviel)}, {CHARA_ROSK, ROSK_CHARA(Rosk)}, {CHARA_EBBE, EBBE_CHARA(Ebbe)},
};

struct LaserEntry {
  CharaId id;
  LaserSlots slots;
};
// VIRNE, JESSA and WREN have no lasers.
const LaserEntry kLaserEntries[] = {
    {CHARA_PELLA, PELLA_LASER(Pella)}, {CHARA_QUILL, QUILL_LASER(Quill)},   {CHARA_DOBRA, DOBRA_LASER(Dobra)},
    {CHARA_FENWY, FENWY_LASER(Fenwy)}, {CHARA_GORSE, GORSE_LASER(Gorse)},   {CHARA_ROTOR, ROTOR_LASER(Rotor)},
    {CHARA_LUMEN, LUMEN_LASER(Lumen)}, {CHARA_BEXIL, BEXIL_LASER(Bexil)},   {CHARA_CORVI, CORVI_LASER(Corvi)},
    {CHARA_TAVIEL, TAVIEL_LASER(Taviel)}, {CHARA_ROSK, ROSK_LASER(Rosk)}, {CHARA_EBBE, EBBE_LASER(Ebbe)},
};

// Flash, beam, missile and effect slots: every character.
struct FighterSlots {
  CharaId id;
  FlashSlots flash;
  BeamSlots beam;
  MissileSlots missile;
  EffectSlots effect;
};
#define FIGHTER_SLOTS(id, Owner, CHARA) \
  {id, CHARA##_FLASH(Owner), CHARA##_BEAM(Owner), CHARA##_MISSILE(Owner), CHARA##_EFFECT(Owner)}
const FighterSlots kFighterEntries[] = {
    FIGHTER_SLOTS(CHARA_PELLA, Pella, PELLA), FIGHTER_SLOTS(CHARA_VIRNE, Virne, VIRNE),
    FIGHTER_SLOTS(CHARA_QUILL, Quill, QUILL), FIGHTER_SLOTS(CHARA_DOBRA, Dobra, DOBRA),
    FIGHTER_SLOTS(CHARA_FENWY, Fenwy, FENWY), FIGHTER_SLOTS(CHARA_GORSE, Gorse, GORSE),
    FIGHTER_SLOTS(CHARA_ROTOR, Rotor, ROTOR), FIGHTER_SLOTS(CHARA_LUMEN, Lumen, LUMEN),
    FIGHTER_SLOTS(CHARA_JESSA, Jessa, JESSA), FIGHTER_SLOTS(CHARA_BEXIL, Bexil, BEXIL),
    FIGHTER_SLOTS(CHARA_CORVI, Corvi, CORVI), FIGHTER_SLOTS(CHARA_WREN, Wren, WREN),
    FIGHTER_SLOTS(CHARA_TAVIEL, Taviel, TAVIEL), FIGHTER_SLOTS(CHARA_ROSK, Rosk, ROSK),
    FIGHTER_SLOTS(CHARA_EBBE, Ebbe, EBBE),
};

struct ReflectEntry {
  CharaId id;
  MissileOnReflectFn onReflect;
};
const ReflectEntry kReflectEntries[] = {
    {CHARA_GORSE, MISSILE_REFLECT_REAL(Gorse)},
    {CHARA_TAVIEL, MISSILE_REFLECT_REAL(Taviel)},
};

struct EnemyEntry {
  CharaId id;
  EnemySlots slots;
};
// PELLA and JESSA have no actors.
const EnemyEntry kEnemyEntries[] = {
    {CHARA_VIRNE, ENEMY_REAL(Virne)}, {CHARA_QUILL, ENEMY_REAL(Quill)},   {CHARA_DOBRA, ENEMY_REAL(Dobra)},
    {CHARA_FENWY, ENEMY_REAL(Fenwy)}, {CHARA_GORSE, ENEMY_REAL(Gorse)},   {CHARA_ROTOR, ENEMY_REAL(Rotor)},
    {CHARA_LUMEN, ENEMY_REAL(Lumen)}, {CHARA_BEXIL, ENEMY_REAL(Bexil)},   {CHARA_CORVI, ENEMY_REAL(Corvi)},
    {CHARA_WREN, ENEMY_REAL(Wren)},    {CHARA_TAVIEL, ENEMY_REAL(Taviel)}, {CHARA_ROSK, ENEMY_REAL(Rosk)},
    {CHARA_EBBE, ENEMY_REAL(Ebbe)},
};

struct WhipEntry {
  CharaId id;
  WhipSlots slots;
};
const WhipEntry kWhipEntries[] = {
    {CHARA_DOBRA, WHIP_SLOTS(Dobra)}, {CHARA_FENWY, WHIP_SLOTS(Fenwy)}, {CHARA_ROTOR, WHIP_SLOTS(Rotor)},
    {CHARA_BEXIL, WHIP_SLOTS(Bexil)}, {CHARA_CORVI, WHIP_SLOTS(Corvi)},
};

// ------------------------------------------------------------------------

void FillActionTables() {
  FillUnfilled(ActionLogicTable);
  FillUnfilled(ActionDrawTable);
  for (const ActionEntry& e : kActionEntries) {
    ActionLogicTable[e.code] = e.pair.logic;
    ActionDrawTable[e.code] = e.pair.draw;
  }
}

void FillCharacterTables() {
  FillUnfilled(CharaLoadTable);
  FillUnfilled(SelectActionTableA);
  FillUnfilled(SelectActionTableB);
  FillUnfilled(CpuInputTable);
  CharaLoadTable[CHARA_NONE] = COMMON_LOAD;
  for (const CharaEntry& e : kCharaEntries) {
    CharaLoadTable[e.id] = e.slots.load;
    SelectActionTableA[e.id] = e.slots.selectA;
    SelectActionTableB[e.id] = e.slots.selectB;
    CpuInputTable[e.id * 4 + DIFFICULTY_EASY] = e.slots.cpuEasy;
    CpuInputTable[e.id * 4 + DIFFICULTY_NORMAL] = e.slots.cpu;
    CpuInputTable[e.id * 4 + DIFFICULTY_HARD] = e.slots.cpu;
    // DIFFICULTY_SPECIAL has no computer player.
  }

  FillUnfilled(ConditionTable);
  ConditionTable[1] = CONDITION(Heat);
  ConditionTable[2] = CONDITION(Drain);
  ConditionTable[3] = CONDITION(NoDash);
  ConditionTable[4] = CONDITION(Slow);
  ConditionTable[7] = CONDITION(Overheat);
}

void FillModuleSlotTables() {
  FillUnfilled(LaserCreateTable);
  FillUnfilled(LaserUpdateTable);
  FillUnfilled(LaserDrawTable);
  FillUnfilled(LaserOnHitTable);
  for (const LaserEntry& e : kLaserEntries) {
    LaserCreateTable[e.id] = e.slots.create;
    LaserUpdateTable[e.id] = e.slots.update;
    LaserDrawTable[e.id] = e.slots.draw;
    LaserOnHitTable[e.id] = e.slots.onHit;
  }

  FillUnfilled(FlashCreateTable);
  FillUnfilled(FlashOnHitTable);
  FillUnfilled(BeamCreateTable);
  FillUnfilled(BeamUpdateTable);
  FillUnfilled(BeamDrawTable);
  FillUnfilled(BeamOnVanishTable);
  FillUnfilled(MissileCreateTable);
  FillUnfilled(MissileUpdateTable);
  FillUnfilled(MissileDrawTable);
  FillUnfilled(MissileOnHitTable);
  FillUnfilled(MissileOnDestroyTable);
  FillUnfilled(MissileOnReflectTable);
  FillUnfilled(EffectCreateTable);
  FillUnfilled(EffectUpdateTable);
  FillUnfilled(EffectDrawTable);
  const EffectSlots common = EFFECT_REAL(Common);
  EffectCreateTable[CHARA_NONE] = common.create;
  EffectUpdateTable[CHARA_NONE] = common.update;
  EffectDrawTable[CHARA_NONE] = common.draw;
  for (const FighterSlots& e : kFighterEntries) {
    FlashCreateTable[e.id] = e.flash.create;
    FlashOnHitTable[e.id] = e.flash.onHit;
    BeamCreateTable[e.id] = e.beam.create;
    BeamUpdateTable[e.id] = e.beam.update;
    BeamDrawTable[e.id] = e.beam.draw;
    BeamOnVanishTable[e.id] = e.beam.onVanish;
    MissileCreateTable[e.id] = e.missile.create;
    MissileUpdateTable[e.id] = e.missile.update;
    MissileDrawTable[e.id] = e.missile.draw;
    MissileOnHitTable[e.id] = e.missile.onHit;
    MissileOnDestroyTable[e.id] = e.missile.onDestroy;
    EffectCreateTable[e.id] = e.effect.create;
    EffectUpdateTable[e.id] = e.effect.update;
    EffectDrawTable[e.id] = e.effect.draw;
  }
  for (const ReflectEntry& e : kReflectEntries) MissileOnReflectTable[e.id] = e.onReflect;

  FillUnfilled(EnemyCreateTable);
  FillUnfilled(EnemyUpdateTable);
  FillUnfilled(EnemyDrawTable);
  FillUnfilled(EnemyOnDestroyTable);
  for (const EnemyEntry& e : kEnemyEntries) {
    EnemyCreateTable[e.id] = e.slots.create;
    EnemyUpdateTable[e.id] = e.slots.update;
    EnemyDrawTable[e.id] = e.slots.draw;
    EnemyOnDestroyTable[e.id] = e.slots.onDestroy;
  }

  FillUnfilled(WhipCreateTable);
  FillUnfilled(WhipUpdateTable);
  FillUnfilled(WhipDrawTable);
  for (const WhipEntry& e : kWhipEntries) {
    WhipCreateTable[e.id] = e.slots.create;
    WhipUpdateTable[e.id] = e.slots.update;
    WhipDrawTable[e.id] = e.slots.draw;
  }

  FillUnfilled(SmokeCreateTable);
  FillUnfilled(SmokeUpdateTable);
  FillUnfilled(SmokeDrawTable);
  const SmokeSlots rotorSmoke = SMOKE_SLOTS(Rotor);
  SmokeCreateTable[CHARA_ROTOR] = rotorSmoke.create;
  SmokeUpdateTable[CHARA_ROTOR] = rotorSmoke.update;
  SmokeDrawTable[CHARA_ROTOR] = rotorSmoke.draw;
}

}  // namespace

void ApplyViewSize(int fullScreen, int aspect) {
  ScreenSettings.viewWidth = 800;
  ScreenSettings.viewHeight = 600;
  if (fullScreen == 1) {
    if (aspect == 1) ScreenSettings.viewWidth = 666;
    if (aspect == 2) ScreenSettings.viewWidth = 600;
  }
}

void ApplicationDataInit() {
  kiva::LogPrintf("-------------------------->> ApplicationData Init start <<--------------------------\n");
  ScreenSettings.frameRate = 60;
  SavePathInit();
  ScreenSettings.windowWidth = 800;
  ScreenSettings.windowHeight = 600;
  ApplyViewSize(ConfigData.fullScreen, ConfigData.aspect);
  ScreenshotNumber = 0;
  for (int i = 0; i < kColourCount; ++i) {
    for (int c = 0; c < 3; ++c) ColourTable[i][c] = kColourValues[i][c];
  }
  FillActionTables();
  FillCharacterTables();
  FillModuleSlotTables();
  FillCharacterParams();
  FillActionCosts();
  kiva::LogPrintf("-------------------------->> ApplicationData Init orver <<--------------------------\n");
}
