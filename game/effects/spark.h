// Sparks: thin coloured streaks. Each spark is a point that flies off fast,
// bends toward a chosen direction and leaves a short trail of line segments
// that fades toward its tail; the whole spark fades out over 41 updates.
#pragma once
#include <cstdint>
#include <vector>

#include "game/effects/effect.h"

constexpr int kSparkColourCount = 12;

// Red, green, blue of each spark colour index (filled by SparkInit).
extern int32_t SparkColourTable[kSparkColourCount][3];

// One point of a spark's trail (x and y are read).
struct SparkTrailPoint {
  float x, y, z;
};

struct SparkData {
  int32_t type;       // 1000, 1100, 1200, 2000, 2010, 3000 or 3010
  int32_t colour;     // 0..11
  int32_t maxPoints;  // the longest the trail may grow
  int32_t age;        // updates done
  int32_t ownerKey;   // kept, not read
  float alpha;
  std::vector<SparkTrailPoint> trail;  // newest first
  float heading;
  float targetHeading;
  float turnRate;  // most the heading turns per frame
  float speed;
};

extern PooledList<SparkData> SparkList;
constexpr size_t kSparkListReserve = 1024;

void SparkInit();
void SparkExit();
void SparkUpdate();
void SparkDraw();
// Appends count sparks of the type at the position; any other type appends
// nothing. 1000 1100 1200 fan out within pi/2 of the angle and bend back
// toward it; 2000 2010 3000 3010 fly straight (3000 3010 wander).
void SparkCreate(int type, int colour, int maxPoints, int count, float angle, const float pos[3], int ownerKey);
// Zeroes every field of a record and empties its trail (its buffer is kept).
void SparkDataInit(SparkData &spark);
