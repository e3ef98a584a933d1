/*
 * Keeps one current report per thread: constructing a CopyProgress installs it, destroying it
 * restores the outer one, so they must nest.
 */
#include "platform/fs/CopyProgress.h"

namespace {
thread_local CopyProgress *current = nullptr;
}

CopyProgress::CopyProgress(Report report) : m_report(std::move(report)), m_outer(current)
{
    current = this;
}

CopyProgress::~CopyProgress()
{
    current = m_outer;
}

bool CopyProgress::isHeard()
{
    return current != nullptr;
}

void CopyProgress::report(qint64 copied, qint64 total)
{
    if (current)
        current->m_report(copied, total);
}
