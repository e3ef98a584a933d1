/*
 * Brackets an overwrite: construction keeps the old file under a numbered name, and destruction
 * takes that back unless replaced() was called in between.
 */
#include "sift/OldFileBackup.h"

#include "sift/Journal.h"
#include "sift/SiftRequest.h"

OldFileBackup::OldFileBackup(const SiftRequest &request, Journal &journal, const QByteArray &folder,
                             const QByteArray &name)
{
    if (!request.backup || request.dryRun)
        return;
    m_target = folder + name;
    m_kept = NumberedBackup::keep(folder, name, [&](const QByteArray &backupPath) {
        journal.keepIntended(m_target, backupPath);
    });
    // With None nothing was kept, so no outcome is journaled.
    if (m_kept.how != NumberedBackup::How::None)
        journal.kept(m_target, m_kept.path, m_kept.how == NumberedBackup::How::Link);
}

OldFileBackup::~OldFileBackup()
{
    if (!m_replaced)
        NumberedBackup::takeBack(m_target, m_kept);
}
