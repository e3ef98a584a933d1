#pragma once

#include <QAccessibleWidget>

class QComboBox;

// What a screen reader gets of a drive list. Qt names a combo box on Linux after its
// current value and labels it with its frame's caption, so a screen reader says "Source"
// and "/" but never which box it is. Here the name is the one the window gives the list
// (its value, when it has none), the value stays the drive shown, and the frame stays the
// group the list sits in rather than its label.
class DriveListAccessible : public QAccessibleWidget
{
public:
    explicit DriveListAccessible(QComboBox *drives);

    // For QAccessible::installFactory: an interface for each DriveList, none for others.
    static QAccessibleInterface *create(const QString &className, QObject *object);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    QComboBox *drives() const;
};
