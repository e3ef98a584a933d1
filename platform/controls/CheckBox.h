#pragma once

#include <QCheckBox>

// A check box that takes a click anywhere on its rectangle, not only on its indicator
// and text.
class CheckBox : public QCheckBox
{
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint &position) const override { return rect().contains(position); }
};
