#include "platform/controls/DriveList.h"

#include "platform/controls/DriveListAccessible.h"
#include "platform/fs/FolderPath.h"
#include "platform/fs/FsError.h"

#include <QAbstractItemView>
#include <QAccessible>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace {

// How often unanswered volumes are looked at again.
constexpr int answerPollMs = 100;

// "C:", "d:" or any text that starts like a drive letter: on this system, the root.
bool isDriveText(const QByteArray &path)
{
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// From the mount table alone, which touches no volume.
bool isMounted(const QByteArray &mountPoint)
{
    const QList<Volume> mounted = mountedVolumes();
    return std::any_of(mounted.cbegin(), mounted.cend(),
                       [&](const Volume &volume) { return volume.mountPoint == mountPoint; });
}

std::shared_ptr<VolumeAnswer<bool>> askWhetherReady(const QByteArray &mountPoint)
{
    return askVolume<bool>(mountPoint, [mountPoint](Heartbeat &) {
        requireReadableFolder(mountPoint);
        return true;
    });
}

} // namespace

DriveList::DriveList(QWidget *parent) : QComboBox(parent)
{
    // Before a screen reader first asks for a drive list.
    static const bool accessible = [] {
        QAccessible::installFactory(&DriveListAccessible::create);
        return true;
    }();
    Q_UNUSED(accessible);
    // The drive shown is selected in the list that opens, where a screen reader
    // reads it apart from the box's name.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        view()->selectionModel()->select(model()->index(index, modelColumn()),
                                         QItemSelectionModel::ClearAndSelect);
    });
    connect(this, &QComboBox::currentIndexChanged, this, &DriveList::onUserPick);
    m_answerPoll.setInterval(answerPollMs);
    connect(&m_answerPoll, &QTimer::timeout, this, &DriveList::collectAnswers);
    m_drive = currentFolder();
    showVolumes(mountedVolumes());
    m_previousDrive.clear();
}

void DriveList::setVolumes(const QList<Volume> &volumes)
{
    m_fed = true;
    showVolumes(volumes);
}

QList<Volume> DriveList::volumes() const
{
    QList<Volume> listed;
    for (const Entry &entry : m_entries) {
        if (entry.readiness != Readiness::Gone)
            listed.append(entry.volume);
    }
    return listed;
}

DriveList::Readiness DriveList::readiness(const QByteArray &mountPoint) const
{
    const int index = indexOf(mountPoint);
    return index < 0 ? Readiness::Gone : m_entries[index].readiness;
}

QByteArray DriveList::drive() const
{
    return m_drive;
}

void DriveList::showPopup()
{
    if (!m_fed)
        refreshFromMountTable();
    // A volume that said no may have its medium now; one still silent is not asked twice.
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.readiness == Readiness::NotReady &&
            !m_questions.contains(entry.volume.mountPoint))
            ask(entry.volume.mountPoint);
    }
    QComboBox::showPopup();
}

bool DriveList::followMountTable()
{
    if (!m_fed)
        refreshFromMountTable();
    return readiness(m_drive) == Readiness::Gone;
}

void DriveList::refreshFromMountTable()
{
    const QList<Volume> mounted = mountedVolumes();
    if (mounted != volumes())
        fillList(mounted);
}

void DriveList::showVolumes(const QList<Volume> &volumes)
{
    const int index = fillList(volumes);
    takeDrive(index >= 0 ? m_entries[index].volume.mountPoint : QByteArray());
}

int DriveList::fillList(const QList<Volume> &volumes)
{
    QHash<QByteArray, Readiness> known;
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.readiness != Readiness::Gone)
            known.insert(entry.volume.mountPoint, entry.readiness);
    }
    const int driveIndex = indexOf(m_drive);
    const std::optional<Volume> driveVolume =
        driveIndex >= 0 ? std::optional(m_entries[driveIndex].volume) : std::nullopt;

    m_selecting = true;
    clear();
    m_entries.clear();
    for (const Volume &volume : volumes) {
        const auto seen = known.constFind(volume.mountPoint);
        m_entries.append(Entry{volume, seen != known.constEnd() ? *seen : Readiness::Asking});
        if (seen == known.constEnd() && !m_questions.contains(volume.mountPoint))
            ask(volume.mountPoint);
    }
    // A drive no longer mounted stays the drive, shown as gone, until another is chosen:
    // moving the lists elsewhere is the user's choice.
    if (driveVolume && indexOf(m_drive) < 0)
        m_entries.append(Entry{*driveVolume, Readiness::Gone});
    for (int i = 0; i < m_entries.size(); ++i) {
        addItem(QString());
        showReadiness(i);
    }

    int index = indexOf(m_drive);
    if (index < 0)
        index = indexHolding(m_drive);
    if (index < 0 && !m_entries.isEmpty())
        index = 0;
    setCurrentIndex(index);
    m_selecting = false;
    return index;
}

void DriveList::setDrive(const QByteArray &path)
{
    // A volume may have gone since the list was filled; its mount point is then a
    // plain folder of another volume, which is the one to select.
    if (!m_fed)
        refreshFromMountTable();
    const int index = indexHolding(isDriveText(path) ? QByteArray("/") : path);
    if (index < 0)
        throw FsError(ErrDeviceUnavailable, path, tr("Device unavailable: no such drive"));
    const QByteArray mountPoint = m_entries[index].volume.mountPoint;
    requireReady(index);
    selectIndex(indexOf(mountPoint));
}

void DriveList::takeBack()
{
    const QByteArray back = m_previousDrive;
    if (back.isEmpty() || back == m_drive)
        return;
    int index = indexOf(back);
    if (index < 0) {
        m_entries.append(Entry{Volume{back, {}}, Readiness::Gone});
        m_selecting = true;
        addItem(QString());
        m_selecting = false;
        index = int(m_entries.size() - 1);
        showReadiness(index);
    }
    m_drive = back;
    selectQuietly(index);
}

void DriveList::onUserPick(int index)
{
    if (m_selecting || index < 0 || index >= m_entries.size())
        return;
    const QByteArray mountPoint = m_entries[index].volume.mountPoint;
    if (mountPoint == m_drive)
        return;
    try {
        requireReady(index);
    } catch (const FsError &error) {
        selectQuietly(indexOf(m_drive));
        // A volume gone meanwhile leaves the list.
        if (!m_fed)
            refreshFromMountTable();
        emit pickRefused(error);
        return;
    }
    takeDrive(mountPoint);
}

void DriveList::requireReady(int index)
{
    const Volume volume = m_entries[index].volume;
    const QByteArray mountPoint = volume.mountPoint;
    // The list may be older than the mount table: a card pulled while the list was
    // open leaves its mount point behind as a plain folder, which would answer.
    if (m_entries[index].readiness == Readiness::Gone || (!m_fed && !isMounted(mountPoint)))
        throw FsError(ErrDeviceUnavailable, mountPoint,
                      tr("Device unavailable: no longer mounted"));
    // Answers already in are taken first: what stays asked has not answered yet.
    collectAnswers();
    const auto asked = m_questions.constFind(mountPoint);
    if (asked != m_questions.constEnd() && nowMs() - asked->askedAtMs >= volumePatienceMs)
        throw FsError(ErrDeviceUnavailable, mountPoint,
                      tr("Device unavailable: the volume does not answer"));
    if (asked == m_questions.constEnd())
        ask(mountPoint);
    const std::shared_ptr<VolumeAnswer<bool>> answer = m_questions.value(mountPoint).answer;
    if (!answer)
        throw FsError(ErrDeviceUnavailable, mountPoint, tr("Device unavailable: cannot be asked"));
    // The wait lets the window paint, and other answers come in meanwhile.
    try {
        waitForVolume(*answer, mountPoint);
    } catch (const FsError &) {
        collectAnswers();
        throw;
    }
    collectAnswers();
    answer->take();
}

void DriveList::selectIndex(int index)
{
    selectQuietly(index);
    takeDrive(m_entries[index].volume.mountPoint);
}

void DriveList::selectQuietly(int index)
{
    m_selecting = true;
    setCurrentIndex(index);
    m_selecting = false;
}

void DriveList::takeDrive(const QByteArray &drive)
{
    if (drive == m_drive)
        return;
    m_previousDrive = m_drive;
    m_drive = drive;
    dropGoneEntries();
    emit driveChanged();
}

int DriveList::indexOf(const QByteArray &mountPoint) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].volume.mountPoint == mountPoint)
            return i;
    }
    return -1;
}

int DriveList::indexHolding(const QByteArray &path) const
{
    // An entry whose volume is gone is always the last, so the listed volumes keep their indexes.
    return int(volumeIndexForPath(volumes(), path));
}

void DriveList::dropGoneEntries()
{
    m_selecting = true;
    for (int i = int(m_entries.size()) - 1; i >= 0; --i) {
        if (m_entries[i].readiness == Readiness::Gone &&
            m_entries[i].volume.mountPoint != m_drive) {
            removeItem(i);
            m_entries.removeAt(i);
        }
    }
    m_selecting = false;
}

void DriveList::ask(const QByteArray &mountPoint)
{
    try {
        m_questions.insert(mountPoint, Question{askWhetherReady(mountPoint), nowMs()});
    } catch (const FsError &) {
        // No thread to ask with: the volume stays unasked, and choosing it asks again.
        return;
    }
    if (!m_answerPoll.isActive())
        m_answerPoll.start();
}

void DriveList::collectAnswers()
{
    const qint64 now = nowMs();
    for (auto question = m_questions.begin(); question != m_questions.end();) {
        const int index = indexOf(question.key());
        Readiness readiness = Readiness::Asking;
        const bool done = question->answer->isDone();
        if (done) {
            try {
                question->answer->take();
                readiness = Readiness::Ready;
            } catch (const FsError &) {
                readiness = Readiness::NotReady;
            }
        } else if (now - question->askedAtMs >= volumePatienceMs) {
            readiness = Readiness::NotReady;
        }
        if (index >= 0 && m_entries[index].readiness != Readiness::Gone &&
            readiness != Readiness::Asking && m_entries[index].readiness != readiness) {
            m_entries[index].readiness = readiness;
            showReadiness(index);
        }
        question = done ? m_questions.erase(question) : std::next(question);
    }
    if (m_questions.isEmpty())
        m_answerPoll.stop();
}

void DriveList::showReadiness(int index)
{
    const Entry &entry = m_entries[index];
    const QString text = entry.volume.displayText();
    if (entry.readiness == Readiness::NotReady)
        setItemText(index, tr("%1 (not ready)").arg(text));
    else if (entry.readiness == Readiness::Gone)
        setItemText(index, tr("%1 (gone)").arg(text));
    else
        setItemText(index, text);
}
