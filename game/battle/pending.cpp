// Weak do-nothing defaults of the operations declared in pending.h.
#include "game/battle/pending.h"

#define WEAK __attribute__((weak))

WEAK void SmokeInit() {}
WEAK void SmokeExit() {}
WEAK void SmokeUpdate() {}
WEAK void SmokeDraw(int) {}
WEAK void BlurInit() {}
WEAK void BlurExit() {}
WEAK void BlurUpdate() {}
WEAK void BlurDraw() {}
WEAK void BlurCapture() {}
WEAK void BlurRequest(int, float, int) {}
WEAK void BlurAfterimageUpdate() {}
WEAK void BlurAfterimageDraw() {}
WEAK void BlurAfterimageRemoveOwner(int) {}
WEAK void WhipInit() {}
WEAK void WhipExit() {}
WEAK void WhipUpdate() {}
WEAK void WhipDraw() {}
WEAK void CutInUpdate() {}
WEAK void CutInDraw() {}
WEAK void DarkInit() {}
WEAK void DarkExit() {}
WEAK void DarkUpdate() {}
WEAK void DarkDraw() {}
WEAK void SpeedlineInit() {}
WEAK void SpeedlineExit() {}
WEAK void SpeedlineUpdate() {}
WEAK void SpeedlineDraw() {}
WEAK void EnemyInit() {}
WEAK void EnemyExit() {}
WEAK void EnemyUpdate() {}
WEAK void EnemyDraw(int) {}
WEAK void EnemySweepOrphans() {}
WEAK void PauseInit() {}
WEAK void PauseExit() {}
WEAK void PauseUpdate() {}
WEAK void PauseCheck() {}
WEAK void PauseDraw() {}
WEAK bool PauseIsOpen() { return false; }
WEAK void ArcadeCourseNext(int) {}
WEAK void ArcadeCourseBuild(int) {}
WEAK void ArcadeCourseAddScore(int) {}
WEAK int ArcadeCourseStepStage() { return -1; }
WEAK void PlayerDraw() {}
WEAK void PlayerDrawShields() {}
WEAK void PlayerDrawEnergyRings() {}
WEAK void PlayerDrawHud() {}
