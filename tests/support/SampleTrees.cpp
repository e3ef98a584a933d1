/*
 * Builds the source and destination folders that test runs work on, and the request that goes with
 * the failing one.
 */
#include "SampleTrees.h"

#include "TestFiles.h"

#include <QFile>

void makeSampleTree(const QString &root)
{
    for (const char *name :
         {"apple.jpg", "Avocado.jpg", "banana.jpg", "1999.txt", ".hidden", "cherry.txt", "_x.jpg"})
        placeFile(root + "/src/" + QString::fromLatin1(name), QByteArray("new ") + name);
    placeFile(root + "/dst/B/banana.jpg", "old banana");
    placeFile(root + "/dst/C/cherry.txt", "old cherry");
}

void makeFailingTree(const QString &root)
{
    for (const char *name : {"apple.txt", "berry.txt", "cherry.txt"})
        placeFile(root + "/src/" + QString::fromLatin1(name));
    // A regular file takes the name C, so no folder can be made there for cherry.txt.
    placeFile(root + "/dst/C");
}

SiftRequest failingTreeRequest(const QString &root)
{
    SiftRequest request;
    // cherry.txt comes last, after the two names whose letter folders are free.
    request.names = {"apple.txt", "berry.txt", "cherry.txt"};
    request.sourceFolder = QFile::encodeName(root + "/src");
    request.destinationFolder = QFile::encodeName(root + "/dst");
    request.move = false;
    return request;
}
