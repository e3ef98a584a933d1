/*
 * Forwards file operations to a real PosixFileSystem by way of pass(), which numbers them and
 * throws an FsError at the chosen one. One count runs across all kinds of operation for the
 * object's lifetime. With failAt 0 no fault is injected, and calls() then tells how many numbers
 * there are to fail.
 */
#pragma once

#include "platform/fs/FsError.h"
#include "platform/fs/PosixFileSystem.h"

#include <type_traits>

// Lets every call through to the real service, but fails the one numbered failAt:
// before it does anything, or after it has done its work.
class FaultyFileSystem : public FileSystem
{
public:
    enum class When
    {
        Before,
        After
    };
    FaultyFileSystem(qsizetype failAt, When when) : m_failAt(failAt), m_when(when) {}

    // Ties an error to its call: the third call's fault carries 1003.
    static int injectedNumber(qsizetype call) { return 1000 + int(call); }
    qsizetype calls() const { return m_calls; }

    bool folderExists(const QByteArray &path) override
    {
        return pass(path, [&] { return m_real.folderExists(path); });
    }
    bool fileExists(const QByteArray &path) override
    {
        return pass(path, [&] { return m_real.fileExists(path); });
    }
    void createFolder(const QByteArray &path) override
    {
        // pass() keeps the result in a variable, which void cannot fill, hence the dummy 0.
        pass(path, [&] {
            m_real.createFolder(path);
            return 0;
        });
    }
    FileId moveFile(const QByteArray &source, const QByteArray &folder, bool replace) override
    {
        return pass(source, [&] { return m_real.moveFile(source, folder, replace); });
    }
    FileId copyFile(const QByteArray &source, const QByteArray &folder, bool replace) override
    {
        return pass(source, [&] { return m_real.copyFile(source, folder, replace); });
    }
    void deleteFile(const QByteArray &path) override
    {
        pass(path, [&] {
            m_real.deleteFile(path);
            return 0;
        });
    }
    std::optional<FileId> fileId(const QByteArray &path) override
    {
        return pass(path, [&] { return m_real.fileId(path); });
    }

private:
    template <typename Operation>
    std::invoke_result_t<Operation> pass(const QByteArray &path, Operation operation)
    {
        // Counted before anything can throw, so numbers start at 1 and failed calls count too.
        const qsizetype call = ++m_calls;
        const FsError fault(injectedNumber(call), path, QStringLiteral("injected fault"));
        if (call == m_failAt && m_when == When::Before)
            throw fault;
        auto result = operation();
        // Only When::After gets here: the change stays on disk, but the caller loses the result.
        // If the operation itself throws, that error goes out instead of the fault.
        if (call == m_failAt)
            throw fault;
        return result;
    }

    PosixFileSystem m_real;
    qsizetype m_failAt;
    When m_when;
    qsizetype m_calls = 0;
};
