/*
 * Answers a screen reader's questions about a drive combo box. Qt's lookup of an accessible
 * interface reaches create(), and the object it returns reads each answer from the live widget at
 * the time of the call, caching nothing. Questions that need no special answer fall through to
 * QAccessibleWidget.
 */
#include "platform/controls/DriveListAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>

DriveListAccessible::DriveListAccessible(QComboBox *drives)
    : QAccessibleWidget(drives, QAccessible::ComboBox)
{
}

QAccessibleInterface *DriveListAccessible::create(const QString &className, QObject *object)
{
    auto *drives = qobject_cast<QComboBox *>(object);
    // Qt also tries the names of base classes, so a class derived from DriveList is served too.
    // For other names null lets Qt look elsewhere.
    if (className != QLatin1String("DriveList") || !drives)
        return nullptr;
    return new DriveListAccessible(drives);
}

QComboBox *DriveListAccessible::drives() const
{
    // The cast holds because the constructor takes nothing but a QComboBox.
    return static_cast<QComboBox *>(widget());
}

QString DriveListAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        if (!drives()->accessibleName().isEmpty())
            return drives()->accessibleName();
        return drives()->currentText();
    case QAccessible::Value:
        return drives()->currentText();
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State DriveListAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = drives()->view()->isVisible();
    return state;
}

// childCount, child and indexOfChild must agree: one child, the popup's view, at index 0.
int DriveListAccessible::childCount() const
{
    return 1; // the list that opens
}

QAccessibleInterface *DriveListAccessible::child(int index) const
{
    return index == 0 ? QAccessible::queryAccessibleInterface(drives()->view()) : nullptr;
}

int DriveListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return child && child->object() == drives()->view() ? 0 : -1;
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
DriveListAccessible::relations(QAccessible::Relation match) const
{
    // The frame's caption would be spoken in place of the name.
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> kept =
        QAccessibleWidget::relations(match);
    // Only labels that are group boxes are dropped; a label of another kind, and relations other
    // than Label, stay.
    kept.removeIf([](const QPair<QAccessibleInterface *, QAccessible::Relation> &relation) {
        return relation.second == QAccessible::Label &&
               qobject_cast<const QGroupBox *>(relation.first->object());
    });
    return kept;
}

QStringList DriveListAccessible::actionNames() const
{
    return QAccessibleWidget::actionNames() << showMenuAction() << pressAction();
}

void DriveListAccessible::doAction(const QString &actionName)
{
    if (actionName != showMenuAction() && actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // Both actions toggle, so the one that opened the list also closes it.
    if (drives()->view()->isVisible())
        drives()->hidePopup();
    else
        drives()->showPopup();
}
