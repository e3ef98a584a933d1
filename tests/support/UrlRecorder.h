#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Records any attempt to open an address, instead of starting a browser or mail
// program: set it as QDesktopServices' handler of a scheme.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};
