#include "LoopVolume.h"

#include "PrivateMounts.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>

namespace {

struct Recipe
{
    const char *name;
    qint64 megabytes;
    QStringList makeFs;  // the image's path is appended
    QString mountTool;   // empty: the kernel mounts it as kernelType
    QStringList options; // before the device and the mount point; the daemon stays in front
    const char *kernelType;
};

Recipe recipeFor(LoopVolume::Kind kind)
{
    switch (kind) {
    case LoopVolume::Kind::Exfat:
        // Its only way to stay in front is to debug (the output goes nowhere).
        return {"exFAT", 32, {"mkfs.exfat"}, "mount.exfat-fuse", {"-d"}, nullptr};
    case LoopVolume::Kind::Fat32:
        return {"FAT32", 64, {"mkfs.vfat", "-F", "32"}, "fusefat", {"-f", "-o", "rw+"}, nullptr};
    case LoopVolume::Kind::Ntfs:
        return {"NTFS", 32, {"mkfs.ntfs", "-F", "-Q"}, "ntfs-3g", {"-o", "no_detach"}, nullptr};
    case LoopVolume::Kind::NtfsIgnoreCase:
        return {"NTFS ignoring case",
                32,
                {"mkfs.ntfs", "-F", "-Q"},
                "lowntfs-3g",
                {"-o", "ignore_case,no_detach"},
                nullptr};
    case LoopVolume::Kind::Xfs:
        return {"XFS", 320, {"mkfs.xfs", "-q"}, QString(), {}, "xfs"};
    case LoopVolume::Kind::Btrfs:
        return {"btrfs", 256, {"mkfs.btrfs", "-q"}, QString(), {}, "btrfs"};
    }
    return {};
}

// Runs a tool to its end; its output goes nowhere.
bool runTool(const QStringList &command)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(command.first(), command.mid(1));
    return process.waitForFinished(60'000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Binds image to a free loop device that lets go of itself once nothing holds it, and
// returns it open (closing it before the mount holds it would let go of it at once).
int attachLoop(const QByteArray &image, QByteArray &device)
{
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    const int backing = ::open(image.constData(), O_RDWR | O_CLOEXEC);
    int opened = -1;
    // Tests running beside this one take devices too: a taken one is tried again.
    for (int attempt = 0; control >= 0 && backing >= 0 && attempt < 20 && opened < 0; ++attempt) {
        const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (number < 0)
            break;
        const QByteArray path = "/dev/loop" + QByteArray::number(number);
        const int loop = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        if (loop < 0)
            continue;
        loop_config config{};
        config.fd = unsigned(backing);
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (::ioctl(loop, LOOP_CONFIGURE, &config) == 0) {
            opened = loop;
            device = path;
        } else {
            ::close(loop);
        }
    }
    if (backing >= 0)
        ::close(backing);
    if (control >= 0)
        ::close(control);
    return opened;
}

} // namespace

QList<LoopVolume::Kind> LoopVolume::allKinds()
{
    return {Kind::Exfat, Kind::Fat32, Kind::Ntfs, Kind::NtfsIgnoreCase, Kind::Xfs, Kind::Btrfs};
}

const char *LoopVolume::name(Kind kind)
{
    return recipeFor(kind).name;
}

bool LoopVolume::holdsLinks(Kind kind)
{
    return kind != Kind::Exfat && kind != Kind::Fat32;
}

namespace {

std::map<LoopVolume::Kind, std::unique_ptr<LoopVolume>> &sharedVolumes()
{
    static std::map<LoopVolume::Kind, std::unique_ptr<LoopVolume>> volumes;
    return volumes;
}

} // namespace

LoopVolume &LoopVolume::shared(Kind kind)
{
    auto &slot = sharedVolumes()[kind];
    if (kind == Kind::Fat32)
        slot.reset();
    if (!slot)
        slot = std::make_unique<LoopVolume>(kind);
    return *slot;
}

void LoopVolume::releaseShared()
{
    sharedVolumes().clear();
}

QString LoopVolume::caseTemplate() const
{
    return QFile::decodeName(m_mountPoint) + QStringLiteral("/case-XXXXXX");
}

LoopVolume::LoopVolume(Kind kind) : m_kind(kind)
{
    m_mounted = mount();
}

LoopVolume::LoopVolume(Kind kind, const std::function<bool(const QByteArray &image)> &prepare)
    : m_kind(kind)
{
    m_mounted = mount(prepare);
}

bool LoopVolume::mount(const std::function<bool(const QByteArray &image)> &prepare)
{
    const Recipe recipe = recipeFor(m_kind);
    if (::geteuid() != 0) {
        m_skipReason = QStringLiteral("loop volumes need root");
        return false;
    }
    const QString tool = recipe.mountTool.isEmpty() ? recipe.makeFs.first() : recipe.mountTool;
    QString toolPath;
    for (const QString &needed : {recipe.makeFs.first(), tool}) {
        toolPath = QStandardPaths::findExecutable(needed);
        if (toolPath.isEmpty())
            toolPath = QStandardPaths::findExecutable(
                needed, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (toolPath.isEmpty()) {
            m_skipReason = QStringLiteral("%1 is not installed").arg(needed);
            return false;
        }
    }
    if (!m_workDir.isValid()) {
        m_skipReason = QStringLiteral("no folder for the image");
        return false;
    }
    const QByteArray image = QFile::encodeName(m_workDir.filePath(QStringLiteral("image")));
    m_mountPoint = QFile::encodeName(m_workDir.filePath(QStringLiteral("volume")));
    ::mkdir(m_mountPoint.constData(), 0755);
    if (::truncate(image.constData(), 0) != 0) {
        const int fd = ::open(image.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    if (::truncate(image.constData(), recipe.megabytes << 20) != 0 ||
        !runTool(recipe.makeFs + QStringList{QFile::decodeName(image)})) {
        m_skipReason = QStringLiteral("cannot make the %1 image").arg(QLatin1String(recipe.name));
        return false;
    }
    if (prepare && !prepare(image)) {
        m_skipReason = QStringLiteral("cannot change the %1 image").arg(QLatin1String(recipe.name));
        return false;
    }
    const int loop = attachLoop(image, m_device);
    // The device holds the image from now on: a test killed before it cleans up leaves
    // no image behind, and the blocks go with the device.
    ::unlink(image.constData());
    if (loop < 0) {
        m_skipReason = QStringLiteral("no loop device");
        return false;
    }
    keepMountsPrivate();
    bool mounted = false;
    if (recipe.kernelType) {
        mounted = ::mount(m_device.constData(), m_mountPoint.constData(), recipe.kernelType, 0,
                          nullptr) == 0;
    } else {
        QByteArrayList command{QFile::encodeName(toolPath)};
        for (const QString &option : recipe.options)
            command.append(option.toUtf8());
        command << m_device << m_mountPoint;
        m_daemon.emplace(command, m_mountPoint);
        mounted = m_daemon->isMounted();
    }
    // Once nothing holds it the device lets go of itself (autoclear): at the last
    // unmount, or when the kernel drops the mount namespace of a killed test.
    ::close(loop);
    if (!mounted)
        m_skipReason = QStringLiteral("cannot mount %1").arg(QLatin1String(recipe.name));
    return mounted;
}

// A FUSE daemon then ends as m_daemon goes, before the folder is removed.
LoopVolume::~LoopVolume()
{
    if (!m_mounted)
        return;
    // A FUSE daemon may still be busy with the last request; the mount then goes as
    // soon as it is done.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (::umount2(m_mountPoint.constData(), 0) == 0 || errno == EINVAL || errno == ENOENT)
            return;
        QThread::msleep(100);
    }
    ::umount2(m_mountPoint.constData(), MNT_DETACH);
}

QList<VolumePlace> volumePlaces(const QList<LoopVolume::Kind> &kinds, const char *preposition)
{
    QList<VolumePlace> places{{QByteArray(), false, LoopVolume::Kind::Xfs}};
    for (const LoopVolume::Kind kind : kinds)
        places.append({", " + QByteArray(preposition) + ' ' + LoopVolume::name(kind), true, kind});
    return places;
}
