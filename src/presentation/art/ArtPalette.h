/*
 * Holds the art colours as compile-time constants, each written as a hex value that Rgb turns into
 * float channels. Colours of equal value are separate constants, so changing one leaves its twins
 * as they were.
 */
#pragma once

#include "platform/core/Color.h"

// Every colour the world art is painted with, in one place, so the road, the items and the
// characters stay one family: saturated mid-tones for things that matter, soft pastels for the
// ground, near-white and near-black only for eyes, signs and outlines.
namespace ArtPalette {

using eng::Color;

// Each channel is shifted down, masked to eight bits and divided by 255: 0xff6f91 gives 1.0, about
// 0.435 and about 0.569. Bits above the lowest 24 are dropped, so an alpha written into the hex
// value has no effect; it has to come as the second argument.
constexpr Color Rgb(unsigned hex, float alpha = 1.0f) {
    return Color(static_cast<float>((hex >> 16) & 0xff) / 255.0f,
                 static_cast<float>((hex >> 8) & 0xff) / 255.0f,
                 static_cast<float>(hex & 0xff) / 255.0f, alpha);
}

// Ground.
inline constexpr Color roadTop = Rgb(0xf7f5fd);
inline constexpr Color roadTopAlt = Rgb(0xdcd6f2);
inline constexpr Color roadSide = Rgb(0x8c7fd6);
inline constexpr Color roadUnder = Rgb(0x5a4fa8);
inline constexpr Color roadCurb = Rgb(0xff6f91);
inline constexpr Color roadCurbAlt = Rgb(0xffffff);
inline constexpr Color sideRoadTop = Rgb(0xfff3c9);
inline constexpr Color sideRoadTopAlt = Rgb(0xffe59a);
inline constexpr Color sideRoadCurb = Rgb(0x35c4ff);

// Face features.
inline constexpr Color eyeWhite = Rgb(0xffffff);
inline constexpr Color pupil = Rgb(0x23203a);
inline constexpr Color cheek = Rgb(0xff8fa8);
inline constexpr Color mouth = Rgb(0x5b2333);
inline constexpr Color skin = Rgb(0xffd2b0);

// Neutral materials.
inline constexpr Color white = Rgb(0xffffff);
inline constexpr Color ink = Rgb(0x2b2840);
inline constexpr Color steel = Rgb(0xb8c2d6);
inline constexpr Color steelDark = Rgb(0x6f7a94);
inline constexpr Color wood = Rgb(0xc98b52);
inline constexpr Color woodDark = Rgb(0x8f5a31);
inline constexpr Color gold = Rgb(0xffc83d);
inline constexpr Color leaf = Rgb(0x4fc96b);

// Road items.
inline constexpr Color orbBlue = Rgb(0x3f8cff);
inline constexpr Color orbRed = Rgb(0xff4a4a);
inline constexpr Color orbYellow = Rgb(0xffd23a);
inline constexpr Color orbGreen = Rgb(0x3ddc6a);
inline constexpr Color hazard = Rgb(0xff5a5f);
inline constexpr Color hazardDark = Rgb(0xb8324a);
inline constexpr Color hazardStripe = Rgb(0xffe14d);
inline constexpr Color bumper = Rgb(0xff9a1f);
inline constexpr Color jumpPad = Rgb(0x3fe08a);
inline constexpr Color jumpArrow = Rgb(0xffffff);
// The alpha below 1 matters to ArtCache::Tinted, which passes a different flag to the material for
// such colours than for opaque ones.
inline constexpr Color speedZone = Rgb(0x2fe6ff, 0.85f);
inline constexpr Color speedArrow = Rgb(0xffffff, 0.95f);
inline constexpr Color glassPanel = Rgb(0xbfe9ff, 0.42f);
inline constexpr Color glassFrame = Rgb(0x7fd3ff);
// Both gate colours use the same alpha of 0.5, so they differ in hue and not in how strongly they
// cover what is behind them.
inline constexpr Color gateGood = Rgb(0x3fd96b, 0.5f);
inline constexpr Color gateBad = Rgb(0xff4d5e, 0.5f);
inline constexpr Color gatePost = Rgb(0xfafaff);
inline constexpr Color enemyGate = Rgb(0xb05cff, 0.5f);
inline constexpr Color enemyGatePost = Rgb(0x6a35c9);
inline constexpr Color lane = Rgb(0xffffff, 0.9f);
// Equal to orbYellow, but set on its own.
inline constexpr Color laneArrow = Rgb(0xffd23a);

// Balls that race the player.
inline constexpr Color enemyGreen = Rgb(0x3ddc6a);
// These two repeat the values of orbGreen and orbRed. To keep balls and orbs matching, a change to
// one pair has to be made in the other as well.
inline constexpr Color enemyRed = Rgb(0xff4a4a);

// Block field.
inline constexpr Color blockNear = Rgb(0x57c8ff);
inline constexpr Color blockFar = Rgb(0xff5cae);
inline constexpr Color blockTall = Rgb(0xffc83d);
inline constexpr Color platform = Rgb(0xffd35c);
inline constexpr Color platformStripe = Rgb(0xff8f3d);
inline constexpr Color bestDistance = Rgb(0xffffff);
inline constexpr Color money = Rgb(0x5bdc72);
inline constexpr Color moneyDark = Rgb(0x2f9c4c);
// The same value as gold and blockTall; all three need the same edit if they are to stay alike.
inline constexpr Color coin = Rgb(0xffc83d);

}  // namespace ArtPalette
