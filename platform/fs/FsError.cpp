#include "platform/fs/FsError.h"

#include "platform/fs/NativeName.h"

FsError::FsError(int number, const QByteArray &path, const QString &reason, int systemError)
    : std::runtime_error(QStringLiteral("%1: %2").arg(displayName(path), reason).toStdString()),
      m_number(number), m_path(path), m_reason(reason), m_systemError(systemError)
{
}

QString FsError::message() const
{
    return QStringLiteral("%1: %2").arg(displayName(m_path), m_reason);
}
