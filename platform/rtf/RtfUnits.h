#pragma once

#include <algorithm>

// RTF gives distances in twips (1/1440 inch); the document lays out in pixels
// at 96 DPI, 15 twips each.
inline constexpr double kRtfTwipsPerPixel = 15.0;
// The widest page there is: 22 inches. Larger distances are clamped to it.
inline constexpr int kRtfMaxDistance = 31680;

inline constexpr double rtfPixels(int twips)
{
    return twips / kRtfTwipsPerPixel;
}

inline constexpr int rtfDistance(int twips)
{
    return std::clamp(twips, -kRtfMaxDistance, kRtfMaxDistance);
}
