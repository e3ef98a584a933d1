#pragma once

#include "sift/SiftRequest.h"

#include <QString>

// Folders laid out under root for the runs of the window and worker tests: root/src holds
// the sources, root/dst is the destination.

// Names of each kind (letters of both cases, a digit, a dot file, an underscore) in src,
// each file holding "new <name>"; dst/B and dst/C already hold older banana.jpg and
// cherry.txt.
void makeSampleTree(const QString &root);

// apple.txt, berry.txt and cherry.txt in src, and a file where the letter folder C must
// go: a copy places two files and fails on the third.
void makeFailingTree(const QString &root);
// The copy of makeFailingTree's three files.
SiftRequest failingTreeRequest(const QString &root);
