#include "platform/MessageBox.h"

#include "platform/AppInfo.h"
#include "platform/WindowDecoration.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

MessageBox::Answer &answer()
{
    static MessageBox::Answer theAnswer;
    return theAnswer;
}

// Qt leaves 50 pixels beside the caption for the title bar's buttons; a window manager
// that keeps an icon, minimise, a disabled maximise and close there (openbox) takes about
// four title-bar heights, and the caption shrank to an ellipsis. The box is made as wide
// as the caption in a bold title font beside four square buttons.
void roomForCaption(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    const int button = metrics.height() + 4;
    const int width = metrics.horizontalAdvance(box.windowTitle()) + 4 * button + button;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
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
    box.setTextFormat(Qt::PlainText);
    keepTitleOnly(&box);
    roomForCaption(box);
    box.exec();
}

void MessageBox::setAnswer(Answer newAnswer)
{
    answer() = std::move(newAnswer);
}
