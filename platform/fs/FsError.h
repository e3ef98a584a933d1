#pragma once

#include <QByteArray>
#include <QString>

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

// A failed file-system operation: its number, the path it concerns and why, and the
// system's errno when it came from one.
class FsError : public std::runtime_error
{
public:
    FsError(int number, const QByteArray &path, const QString &reason, int systemError = 0);

    int number() const { return m_number; }
    QByteArray path() const { return m_path; }
    QString reason() const { return m_reason; }
    // errno of the failed call, 0 when the failure is not a system's.
    int systemError() const { return m_systemError; }
    // "<path>: <reason>", the path shown as text.
    QString message() const;

private:
    int m_number;
    QByteArray m_path;
    QString m_reason;
    int m_systemError;
};
