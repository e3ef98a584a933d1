#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// A file system made in an image file for one test and mounted through a loop device
// (the kernel's driver, or the FUSE one where the kernel has none), unmounted and
// thrown away again however the test ends. Needs root; isMounted() says whether it
// came up, and skipReason() why not.
class LoopVolume
{
public:
    enum class Kind
    {
        Exfat,          // exfat-fuse: ignores case, no links, no modes
        Fat32,          // fusefat: ignores case, no links, no modes
        Ntfs,           // ntfs-3g: keeps case
        NtfsIgnoreCase, // lowntfs-3g -o ignore_case
        Xfs,
        Btrfs,
    };
    static QList<Kind> allKinds();
    static const char *name(Kind kind);

    explicit LoopVolume(Kind kind);
    ~LoopVolume();
    LoopVolume(const LoopVolume &) = delete;
    LoopVolume &operator=(const LoopVolume &) = delete;

    Kind kind() const { return m_kind; }
    bool isMounted() const { return m_mounted; }
    QString skipReason() const { return m_skipReason; }
    // The mount point.
    const QByteArray &path() const { return m_mountPoint; }

private:
    bool mount();

    Kind m_kind;
    QTemporaryDir m_workDir;
    QByteArray m_mountPoint;
    QByteArray m_device;
    bool m_mounted = false;
    QString m_skipReason;
};
