#include "platform/fs/TemporaryName.h"

#include <QRandomGenerator>

#include <unistd.h>

#include <utility>

TemporaryName::TemporaryName(TemporaryName &&other) noexcept
    : m_path(std::exchange(other.m_path, QByteArray()))
{
}

TemporaryName &TemporaryName::operator=(TemporaryName &&other) noexcept
{
    if (this != &other) {
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
        m_path = std::exchange(other.m_path, QByteArray());
    }
    return *this;
}

TemporaryName::~TemporaryName()
{
    if (!m_path.isEmpty())
        ::unlink(m_path.constData());
}

QByteArray TemporaryName::randomName(const QByteArray &folder, Holds holds)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = folder;
    if (!name.endsWith('/'))
        name += '/';
    name += ".ordwick-";
    for (int i = 0; i < 6; ++i)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    name += holds == Holds::Replaced ? ".old" : ".part";
    return name;
}
