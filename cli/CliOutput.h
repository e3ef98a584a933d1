#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdio>

class FsError;

// How ordwick-sift writes: standard output as bytes, standard error one line per message.
namespace CliOutput {

void write(FILE *stream, QByteArrayView bytes);
// "ordwick-sift: text", on one line whatever a path in it holds.
void printProblem(QString text);
// "ordwick-sift: PATH: reason (error N)", the line a script reads.
void printFailure(const FsError &error);

} // namespace CliOutput
