/*
 * Keeps the battle's sparks in a pooled list. SparkInit sizes the pool and every trail buffer and
 * fills the colour table. SparkCreate appends sparks of the seven accepted types. SparkUpdate
 * moves each spark's head, grows and trims its trail and fades it out. SparkDraw draws each trail
 * as additive 2D lines. Each update pushes a new head to the front of the trail, so a trail is a
 * history of positions, newest first. SparkInit must run before SparkDraw reads SparkColourTable.
 */
#include "game/effects/spark.h"

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/battle/battle.h"
#include "game/shell/gamemath.h"

PooledList<SparkData> SparkList;
int32_t SparkColourTable[kSparkColourCount][3];

namespace {

// SparkInit copies these rows into SparkColourTable, and a spark's colour field indexes a row.
constexpr int32_t kSparkColours[kSparkColourCount][3] = {
    {0, 128, 255}, {255, 64, 0},  {32, 225, 64},   {255, 225, 0},  {192, 0, 255},   {255, 0, 192},
    {0, 225, 255}, {225, 192, 0}, {128, 255, 225}, {128, 255, 64}, {128, 128, 225}, {255, 0, 0},
};

// Room kept in every trail buffer so short trails never reallocate.
constexpr size_t kTrailReserve = 16;

// SparkCreate uses this as a filter: a type not listed here creates nothing.
bool IsSparkType(int type) {
  switch (type) {
    case 1000:
    case 1100:
    case 1200:
    case 2000:
    case 2010:
    case 3000:
    case 3010:
      return true;
    default:
      return false;
  }
}

}  // namespace

void SparkDataInit(SparkData &s) {
  s.type = 0;
  s.colour = 0;
  s.maxPoints = 0;
  s.age = 0;
  s.ownerKey = 0;
  s.alpha = 0.0f;
  s.trail.clear();
  s.heading = 0.0f;
  s.targetHeading = 0.0f;
  s.turnRate = 0.0f;
  s.speed = 0.0f;
}

void SparkInit() {
  kiva::LogPrintf(
      "-------------------------->> Spark Init start "
      "<<--------------------------\n");
  SparkList.Clear();
  SparkList.Reserve(kSparkListReserve);
  // Every pooled record gets its trail's room now, so that no spark created
  // during the battle allocates.
  for (size_t i = 0; i < kSparkListReserve; ++i) {
    SparkData &s = SparkList.AppendRecycled();
    if (s.trail.capacity() < kTrailReserve) s.trail.reserve(kTrailReserve);
  }
  SparkList.Clear();
  for (int i = 0; i < kSparkColourCount; ++i) {
    for (int c = 0; c < 3; ++c) SparkColourTable[i][c] = kSparkColours[i][c];
  }
  kiva::LogPrintf(
      "-------------------------->> Spark Init orver "
      "<<--------------------------\n");
}

void SparkExit() {
  kiva::LogPrintf(
      "-------------------------->> Spark Exit start "
      "<<--------------------------\n");
  for (SparkData &s : SparkList) s.trail.clear();
  SparkList.Clear();
  kiva::LogPrintf(
      "-------------------------->> Spark Exit orver "
      "<<--------------------------\n");
}

void SparkCreate(int type, int colour, int maxPoints, int count, float angle, const float pos[3], int ownerKey) {
  if (!IsSparkType(type)) return;
  // A count of 0 or less appends nothing.
  for (int i = 0; i < count; ++i) {
    SparkData &s = SparkList.AppendRecycled();
    SparkDataInit(s);
    if (s.trail.capacity() < kTrailReserve) s.trail.reserve(kTrailReserve);
    // 2010 and 3010 leave exactly along the angle; the other types leave up to pi/2 to either side
    // of it.
    if (type == 2010 || type == 3010) {
      s.heading = angle;
    } else {
      s.heading = angle + kiva::RandFloat(-kHalfPi, kHalfPi);
    }
    WrapAngle(s.heading);
    const bool fan = type == 1000 || type == 1100 || type == 1200;
    // Fan types aim back at the angle and bend toward it. The rest take their own heading as the
    // target, so they fly straight.
    s.targetHeading = fan ? angle : s.heading;
    s.turnRate = (type == 1100 || type == 1200) ? 0.01f : 0.02f;
    if (type == 1100) {
      // Speeds range from 4 to 10 for 1100, from 1 to 5 for 1200 and from 8 to 15 for every other
      // type.
      s.speed = 6.0f + kiva::RandFloat(-2.0f, 4.0f);
    } else if (type == 1200) {
      s.speed = 3.0f + kiva::RandFloat(-2.0f, 2.0f);
    } else {
      s.speed = 10.0f + kiva::RandFloat(-2.0f, 5.0f);
    }
    s.type = type;
    s.colour = colour;
    s.maxPoints = maxPoints;
    s.ownerKey = ownerKey;
    s.age = 0;
    s.alpha = 1.0f;
    s.trail.push_back(SparkTrailPoint{pos[0], pos[1], pos[2]});
  }
}

void SparkUpdate() {
  for (auto it = SparkList.begin(); it != SparkList.end();) {
    SparkData &s = *it;
    if (s.type == 3000 || s.type == 3010) {
      // 3000 and 3010 wander: when the roll exceeds 50, the heading swings by up to a third of a
      // radian and the speed changes by -25% to +15%.
      const int r = kiva::RandInt(0, 100);
      if (r > 50) {
        s.heading += kiva::RandFloat(-10.0f, 10.0f) / 30.0f;
        s.speed *= kiva::RandFloat(0.75f, 1.15f);
      }
    }
    // The new head continues from the current head along the heading at the current speed; z stays
    // that of the old head.
    const SparkTrailPoint head = s.trail.front();
    s.trail.insert(s.trail.begin(), SparkTrailPoint{head.x + GameCos(s.heading) * s.speed,
                                                    head.y + GameSin(s.heading) * s.speed, head.z});
    // Trimming the tail while age is below 2 keeps the trail at one point for the first two
    // updates, so nothing is drawn before the third. A maxPoints below 2 keeps the trail at one
    // point for good.
    if (static_cast<int>(s.trail.size()) > s.maxPoints || s.age < 2) s.trail.pop_back();
    // The turn comes after the move, so it only shapes the next step.
    TurnToward(s.heading, s.targetHeading, s.turnRate);
    // Alpha falls by 0.025 per update, so a spark that starts at 1 lasts about 40 updates.
    s.alpha -= 0.025f;
    s.age += 1;
    if (s.alpha <= 0.0f) {
      s.trail.clear();
      it = SparkList.Erase(it);
    } else {
      ++it;
    }
  }
}

void SparkDraw() {
  kiva::Begin2DBlend(kiva::BlendAdd);
  for (const SparkData &s : SparkList) {
    const size_t n = s.trail.size();
    // A trail with fewer than two points has no segment to draw, and a colour index outside the
    // table skips the spark.
    if (n < 2) continue;
    if (s.colour < 0 || s.colour >= kSparkColourCount) continue;
    const int32_t *rgb = SparkColourTable[s.colour];
    const float a = 255.0f * s.alpha;
    float from[3] = {s.trail[0].x, s.trail[0].y, s.trail[0].z};
    GameWorldToScreen(from);
    for (size_t k = 1; k < n; ++k) {
      float to[3] = {s.trail[k].x, s.trail[k].y, s.trail[k].z};
      GameWorldToScreen(to);
      // Segment k runs from point k-1 to point k and fades toward the tail. With 4 points, the
      // three segments get 1, 0.75 and 0.5 of the spark's alpha.
      const float fade = 1.0f - static_cast<float>(k - 1) / static_cast<float>(n);
      const uint32_t colour = EffectColour(static_cast<int>(fade * a), rgb[0], rgb[1], rgb[2]);
      kiva::DrawLine(static_cast<float>(static_cast<int>(from[0])), static_cast<float>(static_cast<int>(from[1])),
                     static_cast<float>(static_cast<int>(to[0])), static_cast<float>(static_cast<int>(to[1])), colour);
      // Each projected end becomes the start of the next segment, so each point is projected only
      // once.
      from[0] = to[0];
      from[1] = to[1];
    }
  }
  kiva::End2DBlend();
}
