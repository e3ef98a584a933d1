#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

// The number a failure message shows. Users quote it when they report a failure, so each
// number always names the same kind of failure.
enum ErrorNumber : int
{
    ErrFileNotFound = 53,
    ErrDeviceIoError = 57,
    ErrFileAlreadyExists = 58,
    ErrDiskFull = 61,
    ErrDeviceUnavailable = 68,
    ErrPermissionDenied = 70,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
    ErrServiceUnavailable = 429,
};

// A failed file-system operation, as data: our number, the path it concerns, what was
// being done (the operation, "cannot move to /x/A/"), what went wrong beyond the system's
// answer (the detail), the system's errno when it came from one, and what the failure
// left behind that the user must know (the notes). The text is composed only by
// reason() and message().
class FsError : public std::runtime_error
{
public:
    // A failure that is no system call's: detail says why. systemError, when given, is the
    // errno it stands for (for a caller to act on); the text does not show it.
    FsError(int number, const QByteArray &path, const QString &detail, int systemError = 0);
    // A failure of operation, for detail (may be empty) and the system's errno (or 0),
    // whose text the message shows last.
    static FsError ofOperation(int number, const QByteArray &path, const QString &operation,
                               const QString &detail, int systemError);

    int number() const { return m_number; }
    QByteArray path() const { return m_path; }
    const QString &operation() const { return m_operation; }
    const QString &detail() const { return m_detail; }
    // errno of the failed call, 0 when the failure is not a system's.
    int systemError() const { return m_systemError; }
    const QStringList &notes() const { return m_notes; }

    // The same failure concerning another path (the folder's own name for the descriptor
    // path it was reached by).
    FsError withPath(const QByteArray &path) const;
    // The same failure, telling what else it left.
    FsError withNotes(const QStringList &notes) const;

    // "<operation>: <detail>: <the system's text>; <note>; …", each part that is there.
    QString reason() const;
    // "<path>: <reason>", the path shown as text.
    QString message() const;

private:
    FsError(int number, const QByteArray &path, const QString &operation, const QString &detail,
            int systemError, bool showsSystemText, const QStringList &notes);

    int m_number;
    QByteArray m_path;
    QString m_operation;
    QString m_detail;
    int m_systemError;
    bool m_showsSystemText;
    QStringList m_notes;
};
