#pragma once

#include <QRadioButton>

// An option button that takes a click anywhere on its rectangle, not only on its
// indicator and text.
class OptionButton : public QRadioButton
{
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint &position) const override { return rect().contains(position); }
};
