/*
 * Shows a plain message with one OK button, or hands its text to a function set beforehand. The
 * box has its bar drawn by a TitleBar child, which must exist before the layout can be widened to
 * it.
 */
#include "platform/window/MessageBox.h"

#include "platform/fs/AppInfo.h"
#include "platform/window/TitleBar.h"
#include "platform/window/WindowDecoration.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// Made on first use, so setAnswer() works even during static initialisation.
MessageBox::Answer &answer()
{
    static MessageBox::Answer theAnswer;
    return theAnswer;
}

// The box is made at least as wide as its title bar needs for the whole caption.
void roomForCaption(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    const auto *bar = box.findChild<TitleBar *>(QString(), Qt::FindDirectChildrenOnly);
    if (!grid || !bar)
        return;
    // The spacer spans all columns of a new last row, so it widens the grid as a whole and adds no
    // height of its own.
    grid->addItem(
        new QSpacerItem(bar->sizeHint().width(), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
        grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

void MessageBox::show(QWidget *parent, const QString &text)
{
    if (answer()) {
        answer()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, programTitle(), text, QMessageBox::Ok, parent);
    // Otherwise Qt would guess the format and render text that looks like markup.
    box.setTextFormat(Qt::PlainText);
    keepTitleOnly(&box);
    roomForCaption(box);
    box.exec();
}

void MessageBox::setAnswer(Answer newAnswer)
{
    answer() = std::move(newAnswer);
}
