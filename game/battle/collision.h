// The collision passes between fighters, actors and every weapon kind, run in
// their fixed order once per battle frame while the match is open.
//
// Every pass pairs two lists, skips pairs of the same side, tests each pair
// with HitTestShapes and applies the outcome: fighter damage and knock-back,
// hit points of actors and missiles, graze rewards, and the reaction slots of
// the weapon and actor modules. The passes walk the lists by index and read
// each list's size again at every step, because reaction slots may append
// records (a beam's follow-up on vanishing, a reflected beam) while a pass
// runs; erasing the record a scan stands on keeps the index where it is.
//
// The passes keep no state of their own.
#pragma once

#include "game/battle/player.h"
#include "game/shell/gamemath.h"

struct EnemyData;

// The whole sequence, as the battle update runs it: nothing at all when the
// match is already decided (GameMatchState 2) as it begins.
void GameCollisionPasses();

// The seventeen passes, in their order.
void HitBeamsMissiles();        // 1: missiles (hurt shape) against beams
void HitBeamsEnemies();         // 2: actors against beams
void HitBeamsPlayers();         // 3: fighters against beams
void HitBeamsGraze();           // 4: graze targets against beams
void HitFlashesMissiles();      // 5: missiles (hurt shape) against hit areas
void HitFlashesEnemies();       // 6: actors against hit areas
void HitFlashesPlayers();       // 7: fighters against hit areas
void HitMissilesMissiles();     // 8: missiles against later hostile missiles
void HitMissilesEnemies();      // 9: actors against missiles (body shape)
void HitMissilesPlayers();      // 10: fighters against missiles (body shape)
void HitMissilesGraze();        // 11: graze targets against missiles (body shape)
void HitLasersCutByPlayers();   // 12: lasers cut short by the fighters they touch
void HitLasersReserved();       // 13: nothing
void HitLasersMissiles();       // 14: missiles (hurt shape) against laser segments
void HitLasersEnemies();        // 15: actors against laser segments
void HitLasersPlayers();        // 16: fighters against laser segments
void HitPushPlayersOut();       // 17: fighters pushed out of solid actors

// True when the fighter lets evadable shots pass: dashing, or neutral and
// moving, with no shield up.
bool HitIsEvading(const PlayerData& fighter);

// The graze target shape of the common effects 100..103 (turned by the
// effect's angle), and whether an effect is such a target.
constexpr HitShape kGrazeShape{20.0f, 50.0f, 0.0f, 0.0f};
struct EffectData;
bool HitIsGrazeTarget(const EffectData& effect);

// Which pair of sides of a box actor the fighter came through: +1 for the
// sides at +-half height, -1 for those at +-half width. The box's centre,
// half extents and turn are given apart so the rule can be used without an
// actor record.
int HitPushSideBox(const PlayerData& fighter, const float centre[3], float halfWidth, float halfHeight,
                   float angle);
int HitPushSide(const PlayerData& fighter, const EnemyData& actor);
// Pushes the fighter out of one solid shape (circle first, then box), as the
// push-out pass does for each solid actor.
void HitPushOutOfShape(PlayerData& fighter, const float centre[3], const HitShape& shape, float angle);

// Debug outline of one shape at a world position, and of every shape of the
// battle (the debug options' hit-box display).
void HitDrawShape(const float pos[3], const HitShape& shape, uint32_t colour);
void HitDrawShapes();
