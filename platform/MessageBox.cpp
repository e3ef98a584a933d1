#include "platform/MessageBox.h"

#include "platform/AppInfo.h"
#include "platform/WindowDecoration.h"

#include <QMessageBox>

namespace {

MessageBox::Answer &answer()
{
    static MessageBox::Answer theAnswer;
    return theAnswer;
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
    box.exec();
}

void MessageBox::setAnswer(Answer newAnswer)
{
    answer() = std::move(newAnswer);
}
