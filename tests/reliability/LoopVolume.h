#pragma once

#include "MountDaemon.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <optional>

// A file system made in an image file for one test and mounted through a loop device
// (the kernel's driver, or the FUSE one where the kernel has none), unmounted and
// thrown away again however the test ends: the device clears itself once unmounted,
// a FUSE daemon dies with the test (MountDaemon). Killed, the test can only leave
// its emptied folder. Needs root; isMounted() says whether it came up, and
// skipReason() why not.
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
    // Whether the kind holds symbolic and hard links (FAT and exFAT hold neither).
    static bool holdsLinks(Kind kind);

    // One volume of the kind for the whole test program: making one costs more than
    // many runs. The cases each work in a folder of their own on it (caseTemplate());
    // the volumes go at releaseShared() or when the program ends. FAT32 through fusefat
    // serves one run only (its daemon spins after it): each call makes that one anew.
    static LoopVolume &shared(Kind kind);
    static void releaseShared();

    explicit LoopVolume(Kind kind);
    // A volume whose image is changed by prepare (given its path) after it is made and
    // before it is mounted; prepare says whether it could.
    LoopVolume(Kind kind, const std::function<bool(const QByteArray &image)> &prepare);
    ~LoopVolume();
    LoopVolume(const LoopVolume &) = delete;
    LoopVolume &operator=(const LoopVolume &) = delete;

    Kind kind() const { return m_kind; }
    bool isMounted() const { return m_mounted; }
    QString skipReason() const { return m_skipReason; }
    // The mount point.
    const QByteArray &path() const { return m_mountPoint; }
    // A template for a case's own temporary folder on the volume (ByteNamedTempDir).
    QString caseTemplate() const;

private:
    bool mount(const std::function<bool(const QByteArray &image)> &prepare = {});

    Kind m_kind;
    QTemporaryDir m_workDir;
    QByteArray m_mountPoint;
    QByteArray m_device;
    bool m_mounted = false;
    QString m_skipReason;
    // Destroyed first: the daemon ends before the folder holding its mount point goes.
    std::optional<MountDaemon> m_daemon;
};

// Where a table's case runs: on the disk (kind unused), then on each volume given. The
// row name's part is empty for the disk, else ", on exFAT" (with the preposition given).
struct VolumePlace
{
    QByteArray rowName;
    bool onVolume;
    LoopVolume::Kind kind;
};
QList<VolumePlace> volumePlaces(const QList<LoopVolume::Kind> &kinds,
                                const char *preposition = "on");
