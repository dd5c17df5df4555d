#pragma once

// How hard a map is, worked out from the map alone so that authors, the generator and the
// prover all quote the same figure. The formula (also in data/maps/README.md):
//
//   difficulty = 100 × (hurts + 2 × gateLoss + enemies + tripath) / length
//
// - length: the main road in units, as the ball runs it.
// - hurts: every item that takes score on contact, weighted by kind: a fixed obstacle 1, a
//   moving one 1.5, a bumper 0.5, a red orb 0.25; a hurt that stands within 6 units (along the
//   road) of another one closes the road with it and counts half as much again. Items on side
//   roads count too.
// - gateLoss: per score gate, what taking the worse half instead of the better one costs a ball
//   of score 20, as a share of the better result (0 for two equal halves, 1 when the wrong half
//   leaves nothing).
// - enemies: per enemy ball, its start score / 20, at most 3.
// - tripath: per three-way stretch, its length / 40.
//
// So a figure of 1 is about one fixed obstacle met every 100 units; the shipped maps run from
// about 0.5 to about 8.

#include "track/MapData.h"

struct MapDifficultyParts {
    float length = 0;
    float hurts = 0;
    float gateLoss = 0;
    float enemies = 0;
    float tripath = 0;
    float difficulty = 0;
};

MapDifficultyParts RateMapDifficulty(const MapData& map);
