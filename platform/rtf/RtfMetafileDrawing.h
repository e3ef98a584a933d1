#pragma once

#include "platform/rtf/RtfMetafile.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>
#include <vector>

class QTextDocument;
class QThread;

// Draws a document's WMF and EMF pictures in a thread of its own while the document is
// shown, each replacing its frame as it is done; together they have
// RtfReader::kMetafileBudgetMs. A child of the document: when the document goes, the
// rest are not drawn and nothing drawn reaches it.
class RtfMetafileDrawing : public QObject
{
    Q_OBJECT
public:
    RtfMetafileDrawing(std::vector<RtfMetafile::Pending> pictures, QTextDocument *document);
    // Waits for the picture being converted, at most its converter's time.
    ~RtfMetafileDrawing() override;

signals:
    void drawn(const QString &name, const QImage &image, int position);

private:
    void show(const QString &name, const QImage &image, int position);

    QPointer<QTextDocument> m_document;
    std::atomic<bool> m_cancelled{false};
    std::unique_ptr<QThread> m_thread;
};
