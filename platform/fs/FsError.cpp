/*
 * Composes a failure's text from its parts, in one place for both uses. The constructors build it
 * once for what(), while reason() and message() build it again from the stored parts. An error is
 * not changed after it is made: withPath and withNotes hand those parts to the private
 * constructor, which composes a new text.
 */
#include "platform/fs/FsError.h"

#include "platform/fs/NativeName.h"

#include <cstring>

namespace {

// The system's own text for errno: the GNU strerror_r, thread-safe, returns the text (not
// always in buffer).
QString systemText(int systemError)
{
    char buffer[256];
    return QString::fromLocal8Bit(strerror_r(systemError, buffer, sizeof buffer));
}

QString composedMessage(const QByteArray &path, const QString &reason)
{
    // Both values go into one arg call, so a "%2" inside the path is not taken for the reason's
    // place.
    return QStringLiteral("%1: %2").arg(displayName(path), reason);
}

// With "cannot move", no detail, EACCES and the notes "a" and "b" this gives "cannot move:
// Permission denied; a; b". A shownError of 0 adds no system text.
QString composedReason(const QString &operation, const QString &detail, int shownError,
                       const QStringList &notes)
{
    QStringList parts;
    if (!operation.isEmpty())
        parts << operation;
    if (!detail.isEmpty())
        parts << detail;
    if (shownError != 0)
        parts << systemText(shownError);
    QString text = parts.join(QStringLiteral(": "));
    for (const QString &note : notes)
        text += QStringLiteral("; ") + note;
    return text;
}

} // namespace

FsError::FsError(int number, const QByteArray &path, const QString &detail, int systemError)
    : FsError(number, path, QString(), detail, systemError, false, {})
{
}

// The base class is initialised before the members, so the text must come from the parameters, not
// from reason() or message().
FsError::FsError(int number, const QByteArray &path, const QString &operation,
                 const QString &detail, int systemError, bool showsSystemText,
                 const QStringList &notes)
    : std::runtime_error(
          composedMessage(
              path, composedReason(operation, detail, showsSystemText ? systemError : 0, notes))
              .toStdString()),
      m_number(number), m_path(path), m_operation(operation), m_detail(detail),
      m_systemError(systemError), m_showsSystemText(showsSystemText), m_notes(notes)
{
}

FsError FsError::ofOperation(int number, const QByteArray &path, const QString &operation,
                             const QString &detail, int systemError)
{
    return FsError(number, path, operation, detail, systemError, systemError != 0, {});
}

FsError FsError::withPath(const QByteArray &path) const
{
    return FsError(m_number, path, m_operation, m_detail, m_systemError, m_showsSystemText,
                   m_notes);
}

FsError FsError::withNotes(const QStringList &notes) const
{
    // New notes follow those already there, so an error passed up through several callers keeps
    // what each one told.
    return FsError(m_number, m_path, m_operation, m_detail, m_systemError, m_showsSystemText,
                   m_notes + notes);
}

QString FsError::reason() const
{
    return composedReason(m_operation, m_detail, m_showsSystemText ? m_systemError : 0, m_notes);
}

QString FsError::message() const
{
    return composedMessage(m_path, reason());
}
