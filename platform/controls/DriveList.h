#pragma once

#include "platform/fs/Volume.h"
#include "platform/fs/VolumeCall.h"

#include <QComboBox>
#include <QHash>
#include <QTimer>

class FsError;

// The drive list: one entry per volume, its value the volume's mount point. The list
// comes from the mount table alone; each volume is asked off this thread whether it
// answers, and one that stays silent for about a second is shown as not ready.
class DriveList : public QComboBox
{
    Q_OBJECT
public:
    enum class Readiness
    {
        Asking,   // asked, no answer yet
        Ready,    // a folder we may open
        NotReady, // no answer in time, or not a folder we may open
        Gone,     // no longer mounted: kept as the drive until another is chosen
    };

    explicit DriveList(QWidget *parent = nullptr);

    // Replaces the volumes shown (tests feed their own); keeps the drive if still listed,
    // and shows it as gone if not.
    void setVolumes(const QList<Volume> &volumes);
    // The volumes listed, without a gone one.
    QList<Volume> volumes() const;
    Readiness readiness(const QByteArray &mountPoint) const;

    QByteArray drive() const;
    // Selects the volume holding path ("C:" means the root volume), among those mounted
    // now unless volumes were fed. Throws FsError (68) when that volume is no longer
    // mounted, cannot be read or does not answer.
    void setDrive(const QByteArray &path);
    // Puts back the drive held before the last change, without signalling: the change
    // could not be followed.
    void takeBack();

    // Opening the list looks for media mounted since, unless volumes were fed, and asks
    // the volumes that did not answer once more.
    void showPopup() override;
    // The mount table changed: the list shows the volumes mounted now, unless volumes
    // were fed, its drive shown as gone if it went. Returns whether the drive is gone.
    bool followMountTable();

signals:
    // Emitted synchronously, before setDrive returns, whenever the drive changes.
    void driveChanged();
    // The user picked a volume that cannot be opened; the drive stays as it was.
    void pickRefused(const FsError &error);

private:
    struct Entry
    {
        Volume volume;
        Readiness readiness = Readiness::Asking;
    };
    // A question put to a volume and when it was put.
    struct Question
    {
        std::shared_ptr<VolumeAnswer<bool>> answer;
        qint64 askedAtMs = 0;
    };

    void showVolumes(const QList<Volume> &volumes);
    // Shows volumes without changing the drive; returns the entry now current.
    int fillList(const QList<Volume> &volumes);
    void refreshFromMountTable();
    void onUserPick(int index);
    // Throws FsError 68 unless the volume at index answers that it may be opened.
    void requireReady(int index);
    void selectIndex(int index);
    void selectQuietly(int index);
    void takeDrive(const QByteArray &drive);
    int indexOf(const QByteArray &mountPoint) const;
    int indexHolding(const QByteArray &path) const;
    void dropGoneEntries();

    void ask(const QByteArray &mountPoint);
    void collectAnswers();
    void showReadiness(int index);

    QList<Entry> m_entries;
    QHash<QByteArray, Question> m_questions;
    QTimer m_answerPoll;
    QByteArray m_drive;
    QByteArray m_previousDrive;
    bool m_selecting = false;
    bool m_fed = false;
};
