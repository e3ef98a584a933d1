/*
 * Keeps the duty to remove a name in m_path: while it is not empty, destroying the object or
 * assigning over it unlinks the name. A move empties the source's path, so the duty passes on
 * instead of being doubled. randomName only composes a candidate and creates nothing on disk;
 * isTemporaryName accepts the same shape.
 */
#include "platform/fs/TemporaryName.h"

#include "platform/fs/BytePath.h"

#include <QRandomGenerator>

#include <unistd.h>

#include <utility>

TemporaryName::TemporaryName(TemporaryName &&other) noexcept
    : m_path(std::exchange(other.m_path, QByteArray())),
      m_folder(std::exchange(other.m_folder, AT_FDCWD))
{
}

TemporaryName &TemporaryName::operator=(TemporaryName &&other) noexcept
{
    // Without this test a self-move would unlink the very name it should keep.
    if (this != &other) {
        if (!m_path.isEmpty())
            ::unlinkat(folder(), relativeName().constData(), 0);
        m_path = std::exchange(other.m_path, QByteArray());
        m_folder = std::exchange(other.m_folder, AT_FDCWD);
    }
    return *this;
}

TemporaryName::~TemporaryName()
{
    if (!m_path.isEmpty())
        ::unlinkat(folder(), relativeName().constData(), 0);
}

QByteArray TemporaryName::randomName(const QByteArray &folder, Holds holds)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = BytePath::joined(folder, ".ordwick-");
    // sizeof counts the closing null, so the bound is 62 and the index runs from 0 to 61.
    for (int i = 0; i < 6; ++i)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    name += holds == Holds::Replaced ? ".old" : ".part";
    return name;
}

bool TemporaryName::isTemporaryName(QByteArrayView name)
{
    constexpr QByteArrayView lead = ".ordwick-";
    constexpr qsizetype randomLength = 6;
    if (!name.startsWith(lead) || name.size() < lead.size() + randomLength)
        return false;
    for (const char c : name.sliced(lead.size(), randomLength)) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    const QByteArrayView ending = name.sliced(lead.size() + randomLength);
    return ending == ".part" || ending == ".old";
}
