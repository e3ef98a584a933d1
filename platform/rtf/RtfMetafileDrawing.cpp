#include "platform/rtf/RtfMetafileDrawing.h"

#include "platform/rtf/RtfReader.h"

#include <QTextDocument>
#include <QThread>
#include <QUrl>

RtfMetafileDrawing::RtfMetafileDrawing(std::vector<RtfMetafile::Pending> pictures,
                                       QTextDocument *document)
    : QObject(document), m_document(document)
{
    // Emitted in the thread, received here in the document's: queued, and dropped with
    // this object when it goes first.
    connect(this, &RtfMetafileDrawing::drawn, this, &RtfMetafileDrawing::show,
            Qt::QueuedConnection);
    m_thread.reset(QThread::create([this, pictures = std::move(pictures)] {
        qint64 budgetMs = RtfReader::kMetafileBudgetMs;
        for (const RtfMetafile::Pending &picture : pictures) {
            if (m_cancelled || budgetMs <= 0)
                break;
            const QImage image = RtfMetafile::draw(picture, budgetMs);
            if (!image.isNull() && !m_cancelled)
                emit drawn(picture.name, image, picture.position);
        }
    }));
    m_thread->start(QThread::LowPriority);
}

RtfMetafileDrawing::~RtfMetafileDrawing()
{
    m_cancelled = true;
    m_thread->wait();
}

void RtfMetafileDrawing::show(const QString &name, const QImage &image, int position)
{
    if (!m_document)
        return;
    m_document->addResource(QTextDocument::ImageResource, QUrl(name), QVariant(image));
    // The picture's character: laid out and painted again with the new image.
    m_document->markContentsDirty(position, 1);
}
