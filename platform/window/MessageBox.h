#pragma once

#include <QString>

#include <functional>

class QWidget;

// Every message the program shows: the text, one OK button, no icon, the program title
// as caption. Modal; returns when OK is pressed.
class MessageBox
{
public:
    static void show(QWidget *parent, const QString &text);

    // Lets tests answer message boxes themselves: while set, show() hands the text to
    // answer and returns at once. An empty function restores the real box.
    using Answer = std::function<void(const QString &text)>;
    static void setAnswer(Answer answer);
};
