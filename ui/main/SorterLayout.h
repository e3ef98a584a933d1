#pragma once

#include <QRect>
#include <QSize>

#include <array>
#include <string_view>

// Where each control of the main window sits, in twips within its container. The window
// places its controls from this table and its test checks them against it.
struct ControlPlace
{
    std::string_view name;      // the control's objectName
    std::string_view container; // the frame it sits in; empty for the window's client area
    QRect twips;
};

namespace SorterLayout {

inline constexpr QSize clientTwips(9015, 9120);

inline constexpr std::array controls = {
    ControlPlace{"Frame1", "", QRect(120, 120, 8775, 2895)},
    ControlPlace{"Dir1", "Frame1", QRect(120, 240, 4215, 2115)},
    ControlPlace{"Drive1", "Frame1", QRect(120, 2400, 4215, 315)},
    ControlPlace{"File1", "Frame1", QRect(4440, 240, 4215, 2040)},
    ControlPlace{"Label1", "Frame1", QRect(6480, 2400, 495, 255)},
    ControlPlace{"Text1", "Frame1", QRect(6960, 2400, 1575, 285)},
    ControlPlace{"Frame2", "", QRect(120, 3120, 8775, 2895)},
    ControlPlace{"Dir2", "Frame2", QRect(120, 240, 4215, 2115)},
    ControlPlace{"Drive2", "Frame2", QRect(120, 2400, 4215, 315)},
    ControlPlace{"Option1", "Frame2", QRect(5400, 600, 2415, 375)},
    ControlPlace{"Option2", "Frame2", QRect(5400, 1080, 2415, 255)},
    ControlPlace{"Check1", "Frame2", QRect(5400, 1800, 2415, 375)},
    ControlPlace{"Frame3", "", QRect(120, 6120, 8775, 2895)},
    ControlPlace{"Text2", "Frame3", QRect(120, 240, 8535, 2055)},
    ControlPlace{"ProgressBar1", "Frame3", QRect(120, 2400, 8535, 255)},
};

// The row of the control of that objectName, looked up while compiling: a name missing
// from the table stops the build.
consteval const ControlPlace &control(std::string_view name)
{
    for (const ControlPlace &place : controls) {
        if (place.name == name)
            return place;
    }
    throw "no such control in the main window's layout"; // not constant: a build error
}

} // namespace SorterLayout
