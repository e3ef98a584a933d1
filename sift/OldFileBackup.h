#pragma once

#include "platform/fs/NumberedBackup.h"

#include <QByteArray>

class Journal;
struct SiftRequest;

// The old file an overwrite is about to replace, kept beside it as "NAME.~N~" where the
// request asks for backups (else nothing is done), each step in the journal. Should the
// overwrite not happen (it throws, or finds the two are one file), the backup is taken
// back when this goes; replaced() says it did happen.
class OldFileBackup
{
public:
    OldFileBackup(const SiftRequest &request, Journal &journal, const QByteArray &folder,
                  const QByteArray &name);
    ~OldFileBackup();
    OldFileBackup(const OldFileBackup &) = delete;
    OldFileBackup &operator=(const OldFileBackup &) = delete;

    void replaced() { m_replaced = true; }

private:
    QByteArray m_target;
    NumberedBackup::Kept m_kept;
    bool m_replaced = false;
};
