// Operations of neighbouring modules that the battle calls but that are not
// built yet: the screen effects, actors, pause menu,
// fighter drawing and HUD, and arcade course. Each has a do-nothing
// default in pending.cpp, defined weak, so the real module's definition takes
// its place as soon as that module is linked in. A module that arrives should
// delete its block here and in pending.cpp.
#pragma once
#include <cstdint>

#include "game/shell/mainloop.h"
#include "game/shell/tables.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"

// ---- effects
void SmokeInit();
void SmokeExit();
void SmokeUpdate();
void SmokeDraw(int layer);
void BlurInit();
void BlurExit();
void BlurUpdate();
void BlurDraw();
void BlurCapture();
void BlurRequest(int frames, float strength, int blendMode);
void BlurAfterimageUpdate();
void BlurAfterimageDraw();
void BlurAfterimageRemoveOwner(int ownerSerial);
void WhipInit();
void WhipExit();
void WhipUpdate();
void WhipDraw();
void CutInUpdate();
void CutInDraw();
void DarkInit();
void DarkExit();
void DarkUpdate();
void DarkDraw();
void SpeedlineInit();
void SpeedlineExit();
void SpeedlineUpdate();
void SpeedlineDraw();

// ---- character actors
void EnemyInit();
void EnemyExit();
void EnemyUpdate();
void EnemyDraw(int layer);
void EnemySweepOrphans();

// ---- pause menu
void PauseInit();
void PauseExit();
void PauseUpdate();
void PauseCheck();
void PauseDraw();
bool PauseIsOpen();

// ---- fighter drawing and HUD
void PlayerDraw();
void PlayerDrawShields();
void PlayerDrawEnergyRings();
void PlayerDrawHud();

// ---- arcade course
void ArcadeCourseNext(int flag);
void ArcadeCourseBuild(int chara);
void ArcadeCourseAddScore(int score);
// The background id named by the course step just entered (-1 when none).
int ArcadeCourseStepStage();
