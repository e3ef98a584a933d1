#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <fcntl.h>

// A temporary name in a folder that is removed again when it goes, unless the
// file it names was put in its place (release).
class TemporaryName
{
public:
    TemporaryName() = default;
    explicit TemporaryName(const QByteArray &path) : m_path(path) {}
    // A name in the folder open as folder: reached through it, so that it works
    // however long the folder's path is. Whoever made the name holds the descriptor
    // open for as long as the name lives.
    TemporaryName(int folder, const QByteArray &path) : m_path(path), m_folder(folder) {}
    TemporaryName(TemporaryName &&other) noexcept;
    TemporaryName &operator=(TemporaryName &&other) noexcept;
    TemporaryName(const TemporaryName &) = delete;
    TemporaryName &operator=(const TemporaryName &) = delete;
    ~TemporaryName();

    const QByteArray &path() const { return m_path; }
    bool isEmpty() const { return m_path.isEmpty(); }
    // What *at calls take: the folder held (or the working folder) and the name in it.
    int folder() const { return m_folder; }
    QByteArray relativeName() const
    {
        return m_folder != AT_FDCWD ? m_path.mid(m_path.lastIndexOf('/') + 1) : m_path;
    }
    // The name no longer needs removing: it was renamed away or must stay.
    void release() { m_path.clear(); }

    // What a temporary name holds, shown by its ending, so that a person who finds one
    // left after a crash knows what it is.
    enum class Holds
    {
        Unfinished, // ".part": a copy being made; safe to delete
        Replaced,   // ".old": a second name of a file being replaced; a whole earlier version
    };
    // "<folder>/.ordwick-XXXXXX.part" (or ".old") with six random letters and digits.
    static QByteArray randomName(const QByteArray &folder, Holds holds = Holds::Unfinished);
    // Whether a file's name is one randomName gives. Such a file is this program's own:
    // a copy some run has not finished (perhaps still writing it), or the only copy left
    // of a file it replaced. No listing shows it and no run places it.
    static bool isTemporaryName(QByteArrayView name);

private:
    QByteArray m_path;
    int m_folder = AT_FDCWD;
};
