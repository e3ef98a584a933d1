#pragma once

#include <array>

// One cell of a table row as the row's definition gives it, distances in twips.
struct RtfTableCell
{
    enum Side
    {
        Top,
        Left,
        Bottom,
        Right
    };
    struct Border
    {
        int width = 0; // 0: no border
        bool doubleLine = false;
        int color = 0; // colour table index, 0: automatic
    };

    int right = 0; // the cell's right edge from \cellx
    std::array<Border, 4> borders;
    int shading = 0; // colour table index of the background, 0: none
};
