// libFuzzer target: a WMF or EMF picture of arbitrary bytes goes through the Help
// view's whole metafile path, the converter child and the drawing of its SVG. The
// child may fail or be killed; this process must not crash, hang or touch memory it
// does not own.
#include "platform/rtf/RtfMetafile.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RtfMetafile::setConverter(QStringLiteral(ORDWICK_PICTURE));
    static QGuiApplication application(*argc, *argv);
    // Qt SVG complains about every broken drawing; that is expected here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray picture(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    (void)RtfMetafile::render(RtfMetafile::toSvg(picture, 1000), QSize(64, 48));
    return 0;
}
