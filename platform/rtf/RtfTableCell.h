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
        int width = 0;       // 0: no border
        bool styled = false; // drawn only once a style says how
        bool doubleLine = false;
        int color = 0; // colour table index, 0: automatic
    };

    enum class Merge
    {
        None,
        First,   // the first of merged cells
        Continue // merged into the cell before it (left, or above for a vertical merge)
    };

    int right = 0; // the cell's right edge from \cellx
    std::array<Border, 4> borders;
    int shading = 0; // colour table index of the background, 0: none
    Merge horizontal = Merge::None;
    Merge vertical = Merge::None;
};
