#include "platform/window/MessageBox.h"
#include "platform/window/Translations.h"
#include "platform/fs/PosixFileSystem.h"
#include "sift/SiftObserver.h"
#include "sift/SiftRun.h"
#include "sift/StringLog.h"
#include "ui/about/About.h"
#include "ui/help/Help.h"
#include "ui/main/Sorter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QXmlStreamReader>

#include <cstdio>
#include <memory>

namespace {

const QStringList languages = {QStringLiteral("de"), QStringLiteral("es"),   QStringLiteral("fr"),
                               QStringLiteral("it"), QStringLiteral("ja"),   QStringLiteral("nl"),
                               QStringLiteral("pl"), QStringLiteral("pt_BR")};

const QChar missingMark(0x2047);

// Installed before the language's translations, so it is asked last: a text that the
// language's file lacks comes out marked instead of in English.
class MissingMarker : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return missingMark + QString::fromUtf8(sourceText);
    }
};

// The window in a language: its translations are installed while this lives.
struct InLanguage
{
    explicit InLanguage(const QString &language)
    {
        if (language == QLatin1String("en"))
            return;
        QCoreApplication::installTranslator(&marker);
        loaded = translations.load(QLocale(language), {QStringLiteral(ORDWICK_QM_DIR)});
    }
    ~InLanguage() { QCoreApplication::removeTranslator(&marker); }

    MissingMarker marker;
    Translations translations;
    bool loaded = false;
};

// Every text a person reads or hears of window and its children, "objectName: text".
QStringList shownTexts(QWidget *window)
{
    QStringList texts;
    const auto add = [&texts](const QObject *object, const QString &text) {
        if (!text.isEmpty())
            texts << object->objectName() + QStringLiteral(": ") + text;
    };
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : widgets) {
        if (widget->isWindow())
            add(widget, widget->windowTitle());
        add(widget, widget->toolTip());
        add(widget, widget->accessibleName());
        add(widget, widget->accessibleDescription());
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            add(button, button->text());
        if (auto *frame = qobject_cast<QGroupBox *>(widget))
            add(frame, frame->title());
        if (auto *label = qobject_cast<QLabel *>(widget))
            add(label, label->text());
    }
    for (QAction *action : window->findChildren<QAction *>())
        add(action, action->text());
    return texts;
}

QStringList untranslated(const QStringList &texts)
{
    QStringList result;
    for (const QString &text : texts) {
        if (text.contains(missingMark))
            result << text;
    }
    return result;
}

// The fonts text is drawn with in font, fallbacks for missing letters included.
QSet<QString> fontsDrawing(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QSet<QString> families;
    for (const QGlyphRun &run : layout.glyphRuns())
        families << run.rawFont().familyName();
    return families;
}

// The fonts a Debian desktop draws these windows with when Verdana is missing: DejaVu
// Sans, and Noto Sans CJK for Japanese letters.
bool isFallbackFont(const QString &family)
{
    return family == QLatin1String("DejaVu Sans") ||
           family.startsWith(QLatin1String("Noto Sans CJK"));
}

// The room a caption's text has in its control, in pixels, after the control's own parts
// (the indicator of an option, the bevel of a button, the frame of a label).
QSize roomForText(QWidget *widget)
{
    QStyle *style = widget->style();
    if (qobject_cast<QRadioButton *>(widget) || qobject_cast<QCheckBox *>(widget)) {
        const bool radio = qobject_cast<QRadioButton *>(widget);
        const int indicator = style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth
                                                       : QStyle::PM_IndicatorWidth,
                                                 nullptr, widget);
        const int spacing = style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing
                                                     : QStyle::PM_CheckBoxLabelSpacing,
                                               nullptr, widget);
        return {widget->width() - indicator - spacing, widget->height()};
    }
    if (qobject_cast<QPushButton *>(widget)) {
        const int margins = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, widget) +
                            2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget);
        return widget->size() - QSize(margins, margins);
    }
    if (auto *frame = qobject_cast<QGroupBox *>(widget)) {
        // The caption sits on the frame's top line, a space's width in from each side.
        const int inset = frame->minimumSizeHint().width() -
                          frame->fontMetrics().horizontalAdvance(frame->title() + u' ');
        return {widget->width() - inset, widget->height()};
    }
    return static_cast<QLabel *>(widget)->contentsRect().size();
}

// Where label's text is drawn, in its parent's coordinates.
QRect drawnText(QLabel *label)
{
    const QSize size = label->fontMetrics().size(Qt::TextShowMnemonic, label->text());
    const Qt::Alignment alignment =
        QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    return QStyle::alignedRect(label->layoutDirection(), alignment, size, label->contentsRect())
        .translated(label->pos());
}

// Each caption whose text is wider or taller than its room, runs into a control beside
// it, or is drawn in a font other than the desktop's fallbacks, as "objectName: text
// (what is wrong)".
QStringList cutCaptions(QWidget *window)
{
    QStringList found;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        QString text;
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            text = button->text();
        else if (auto *frame = qobject_cast<QGroupBox *>(widget))
            text = frame->title();
        else if (auto *label = qobject_cast<QLabel *>(widget))
            text = label->text();
        if (text.isEmpty() || !widget->isVisibleTo(window))
            continue;
        const QSize room = roomForText(widget);
        const QSize needed = widget->fontMetrics().size(Qt::TextShowMnemonic, text);
        const QString caption = widget->objectName() + QStringLiteral(": ") + text;
        if (needed.width() > room.width() || needed.height() > room.height())
            found << caption + QStringLiteral(" (needs %1x%2, has %3x%4)")
                                   .arg(needed.width())
                                   .arg(needed.height())
                                   .arg(room.width())
                                   .arg(room.height());
        // A label's text stays clear of the controls and texts beside it.
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            for (QWidget *other :
                 label->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                auto *otherLabel = qobject_cast<QLabel *>(other);
                const QRect taken = otherLabel ? drawnText(otherLabel) : other->geometry();
                if (other != label && other->isVisibleTo(window) &&
                    taken.intersects(drawnText(label)))
                    found << caption + QStringLiteral(" (runs into %1)").arg(other->objectName());
            }
        }
        for (const QString &family : fontsDrawing(text, widget->font())) {
            if (!isFallbackFont(family))
                found << caption + QStringLiteral(" (drawn in %1)").arg(family);
        }
    }
    // The menu bar shows every menu's title within the window, none put away behind an
    // extension button.
    for (QMenuBar *bar : window->findChildren<QMenuBar *>()) {
        for (QAction *action : bar->actions()) {
            const QRect place = bar->actionGeometry(action);
            if (place.isEmpty() || !bar->rect().contains(place))
                found << QStringLiteral("menu bar: %1 (at %2,%3 %4x%5 of %6)")
                             .arg(action->text())
                             .arg(place.x())
                             .arg(place.y())
                             .arg(place.width())
                             .arg(place.height())
                             .arg(bar->width());
        }
    }
    return found;
}

// The access keys that stand more than once among texts, as "key: text, text".
QStringList repeatedKeys(const QString &where, const QStringList &texts)
{
    QMap<QString, QStringList> byKey;
    for (const QString &text : texts) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            byKey[key.toString()] << text;
    }
    QStringList found;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
        if (it.value().size() > 1)
            found << where + QStringLiteral(": ") + it.key() + QStringLiteral(" in ") +
                         it.value().join(QStringLiteral(", "));
    }
    return found;
}

// The access keys that repeat within window (the menu bar's titles and the window's
// captions, all reached with Alt) and within each of its menus.
QStringList repeatedAccessKeys(QWidget *window)
{
    QStringList windowTexts;
    for (QMenuBar *bar : window->findChildren<QMenuBar *>()) {
        for (QAction *action : bar->actions())
            windowTexts << action->text();
    }
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (qobject_cast<QMenu *>(widget->window()))
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            windowTexts << button->text();
        else if (auto *frame = qobject_cast<QGroupBox *>(widget))
            windowTexts << frame->title();
        else if (auto *label = qobject_cast<QLabel *>(widget); label && label->buddy())
            windowTexts << label->text();
    }
    QStringList found = repeatedKeys(window->objectName(), windowTexts);
    for (QMenu *menu : window->findChildren<QMenu *>()) {
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << action->text();
        found << repeatedKeys(menu->objectName(), texts);
    }
    return found;
}

// A message of a .ts file.
struct Message
{
    QString context;
    QString source;
    QString translation;
    bool finished = false;
};

QList<Message> messagesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Message> messages;
    QString context;
    QXmlStreamReader xml(&file);
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            messages.append({context, {}, {}, false});
        } else if (xml.name() == QLatin1String("source")) {
            messages.last().source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            messages.last().finished = xml.attributes().value(QLatin1String("type")).isEmpty();
            messages.last().translation = xml.readElementText();
        }
    }
    return messages;
}

QStringList placeholders(const QString &text)
{
    QStringList found;
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(text))
        found << match.captured();
    found.sort();
    return found;
}

class MessageKeeper : public SiftObserver
{
public:
    void showMessage(const QString &text) override { messages << text; }
    QStringList messages;
};

QString sourceText(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

    void languageRows(bool withEnglish)
    {
        QTest::addColumn<QString>("language");
        if (withEnglish)
            QTest::newRow("en") << QStringLiteral("en");
        for (const QString &language : languages)
            QTest::newRow(qPrintable(language)) << language;
    }

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        MessageBox::setAnswer(
            [](const QString &text) { qWarning("message: %s", qPrintable(text)); });
        QVERIFY2(QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans")),
                 "DejaVu Sans is missing: install fonts-dejavu-core");
        QVERIFY2(QFontDatabase::hasFamily(QStringLiteral("Noto Sans CJK JP")),
                 "Noto Sans CJK is missing: install fonts-noto-cjk");
    }

    // Each file holds every message, finished, with the same placeholders and one access
    // key where the English has one.
    void filesAreComplete_data() { languageRows(false); }
    void filesAreComplete()
    {
        QFETCH(QString, language);
        const QList<Message> messages =
            messagesOf(QStringLiteral(ORDWICK_TS_DIR "/ordwick_%1.ts").arg(language));
        // Every file holds the same messages, those of the code.
        const QList<Message> german = messagesOf(QStringLiteral(ORDWICK_TS_DIR "/ordwick_de.ts"));
        QVERIFY(messages.size() > 80);
        QCOMPARE(messages.size(), german.size());
        QStringList wrong;
        for (const Message &message : messages) {
            const QString name = message.context + QStringLiteral(" \"") + message.source + u'"';
            if (!message.finished || message.translation.isEmpty())
                wrong << name + QStringLiteral(": not translated");
            if (placeholders(message.translation) != placeholders(message.source))
                wrong << name + QStringLiteral(": placeholders differ");
            const qsizetype keys = message.translation.count(u'&');
            if (keys != message.source.count(u'&'))
                wrong << name + QStringLiteral(": %1 access keys").arg(keys);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // The files hold every text the window's code marks for translation, so a text added
    // since the files were last brought up to date shows here rather than in English.
    void filesHoldEveryMarkedText()
    {
        QTemporaryDir scratch;
        const QString scanned = scratch.filePath(QStringLiteral("scanned.ts"));
        QProcess lupdate;
        lupdate.setWorkingDirectory(QStringLiteral(ORDWICK_SOURCE_DIR));
        lupdate.start(QStringLiteral(ORDWICK_LUPDATE),
                      {QStringLiteral("-silent"), QStringLiteral("-locations"),
                       QStringLiteral("none"), QStringLiteral("app"), QStringLiteral("platform"),
                       QStringLiteral("sift"), QStringLiteral("ui"), QStringLiteral("-ts"),
                       scanned});
        QVERIFY(lupdate.waitForFinished(60000));
        QVERIFY2(lupdate.exitCode() == 0, lupdate.readAllStandardError().constData());
        const auto keys = [](const QList<Message> &messages) {
            QStringList found;
            for (const Message &message : messages)
                found << message.context + u'|' + message.source;
            found.sort();
            return found;
        };
        const QStringList marked = keys(messagesOf(scanned));
        QVERIFY(marked.size() > 80);
        for (const QString &language : languages)
            QCOMPARE(
                keys(messagesOf(QStringLiteral(ORDWICK_TS_DIR "/ordwick_%1.ts").arg(language))),
                marked);
    }

    // The main window, About and Help show and speak nothing in English.
    void windowsAreTranslated_data() { languageRows(false); }
    void windowsAreTranslated()
    {
        QFETCH(QString, language);
        InLanguage inLanguage(language);
        QVERIFY(inLanguage.loaded);

        std::unique_ptr<Sorter> sorter(new Sorter);
        QStringList texts = shownTexts(sorter.get());
        QVERIFY(texts.size() > 30);
        auto *about = new About;
        about->load();
        texts << shownTexts(about);
        auto *help = new Help;
        texts << shownTexts(help);
        QVERIFY2(untranslated(texts).isEmpty(), qPrintable(untranslated(texts).join(u'\n')));
        // Captions a person reads, as opposed to names kept in every language.
        QVERIFY(texts.contains(QStringLiteral("mnuSiftSift: ") + sourceText("Sorter", "&Sift")));
        QVERIFY(sourceText("Sorter", "&Sift") != QLatin1String("&Sift"));
        QVERIFY(sourceText("Help", "Close") != QLatin1String("Close"));
        delete about;
        delete help;

        // Qt's own texts, such as a message box's buttons, come in the same language.
        QVERIFY2(sourceText("QPlatformTheme", "Cancel") != QLatin1String("Cancel"),
                 qPrintable(sourceText("QPlatformTheme", "Cancel")));
    }

    // Each caption fits its control in the desktop's fallback fonts: nothing is cut.
    void captionsFit_data() { languageRows(true); }
    void captionsFit()
    {
        QFETCH(QString, language);
        InLanguage inLanguage(language);
        QCOMPARE(inLanguage.loaded, language != QLatin1String("en"));

        std::unique_ptr<Sorter> sorter(new Sorter);
        sorter->show();
        QVERIFY(QTest::qWaitForWindowExposed(sorter.get()));
        QStringList cut = cutCaptions(sorter.get());
        auto *about = new About;
        about->load();
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        cut << cutCaptions(about);
        auto *help = new Help;
        help->show();
        QVERIFY(QTest::qWaitForWindowExposed(help));
        cut << cutCaptions(help);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        delete about;
        delete help;
    }

    // Within each menu, and within each window, an access key takes one place only.
    void accessKeysAreUnique_data() { languageRows(true); }
    void accessKeysAreUnique()
    {
        QFETCH(QString, language);
        InLanguage inLanguage(language);

        std::unique_ptr<Sorter> sorter(new Sorter);
        QStringList repeated = repeatedAccessKeys(sorter.get());
        auto *help = new Help;
        repeated << repeatedAccessKeys(help);
        delete help;
        // The log's menu is made as it opens.
        repeated << repeatedKeys(QStringLiteral("log menu"), {sourceText("LogBox", "&Copy"),
                                                              sourceText("LogBox", "Select &All")});
        QVERIFY2(repeated.isEmpty(), qPrintable(repeated.join(u'\n')));
        // Each menu title and command has its key.
        QList<QAction *> commands = sorter->menuBar()->actions();
        for (QMenu *menu : sorter->menuBar()->findChildren<QMenu *>())
            commands << menu->actions();
        for (QAction *action : commands) {
            if (!action->isSeparator())
                QVERIFY2(!QKeySequence::mnemonic(action->text()).isEmpty(),
                         qPrintable(action->text()));
        }
    }

    // The log is the program's record: its lines and summary read the same in every
    // language, while the messages beside it are translated.
    void logStaysAsWritten_data() { languageRows(false); }
    void logStaysAsWritten()
    {
        QFETCH(QString, language);
        InLanguage inLanguage(language);
        QTemporaryDir scratch;
        const QString source = scratch.filePath(QStringLiteral("source"));
        const QString destination = scratch.filePath(QStringLiteral("destination"));
        QVERIFY(QDir().mkpath(source));
        QVERIFY(QDir().mkpath(destination));
        QFile file(source + QStringLiteral("/apple.jpg"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        SiftRequest request;
        request.sourceFolder = QFile::encodeName(source);
        request.destinationFolder = QFile::encodeName(destination);
        request.move = false;
        request.maskText = QStringLiteral("*.png");
        PosixFileSystem fileSystem;
        StringLog log;
        MessageKeeper observer;
        SiftRun(fileSystem, log, observer).run(request);
        QCOMPARE(observer.messages.size(), 1);
        QVERIFY2(!observer.messages.first().startsWith(QLatin1String("No files")) &&
                     !observer.messages.first().contains(missingMark) &&
                     observer.messages.first().contains(QLatin1String("*.png")),
                 qPrintable(observer.messages.first()));

        request.names << "apple.jpg";
        request.maskText = QStringLiteral("*.*");
        QCOMPARE(SiftRun(fileSystem, log, observer).run(request).outcome, SiftOutcome::Completed);
        QVERIFY2(log.text().contains(
                     QStringLiteral("[+] %1/apple.jpg => %2/A/\r\n").arg(source, destination)),
                 qPrintable(log.text()));
        QVERIFY2(log.text().endsWith(QStringLiteral("\r\n--[Ordwick Summary]--\r\n\r\n"
                                                    " Files copied: 1\r\n"
                                                    " Folders created: 1")),
                 qPrintable(log.text()));
    }

    // Started in a desktop's language, the program picks it from the environment alone;
    // English, or a language it lacks, leaves it as written.
    void systemLocaleChoosesTheLanguage_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("menu");
        QTest::newRow("LANG=de_DE")
            << QStringList{QStringLiteral("LANG=de_DE.UTF-8")} << QStringLiteral("&Sortieren");
        QTest::newRow("LC_ALL=ja_JP")
            << QStringList{QStringLiteral("LANG=de_DE.UTF-8"), QStringLiteral("LC_ALL=ja_JP.UTF-8")}
            << QStringLiteral("振り分け(&S)");
        QTest::newRow("LANG=pt_BR")
            << QStringList{QStringLiteral("LANG=pt_BR.UTF-8")} << QStringLiteral("&Ordenar");
        QTest::newRow("LANGUAGE=fr:de")
            << QStringList{QStringLiteral("LANG=en_US.UTF-8"), QStringLiteral("LANGUAGE=fr:de")}
            << QStringLiteral("&Trier");
        QTest::newRow("LANGUAGE=sv:pl")
            << QStringList{QStringLiteral("LANG=sv_SE.UTF-8"), QStringLiteral("LANGUAGE=sv:pl")}
            << QStringLiteral("&Sortuj");
        QTest::newRow("LANGUAGE=en_GB:de")
            << QStringList{QStringLiteral("LANG=de_DE.UTF-8"), QStringLiteral("LANGUAGE=en_GB:de")}
            << QStringLiteral("&Sift");
        QTest::newRow("LANG=sv_SE")
            << QStringList{QStringLiteral("LANG=sv_SE.UTF-8")} << QStringLiteral("&Sift");
        QTest::newRow("LC_ALL=C") << QStringList{QStringLiteral("LC_ALL=C")}
                                  << QStringLiteral("&Sift");
    }
    void systemLocaleChoosesTheLanguage()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, menu);
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const QString &name : {QStringLiteral("LANGUAGE"), QStringLiteral("LC_ALL"),
                                    QStringLiteral("LC_MESSAGES"), QStringLiteral("LANG")})
            variables.remove(name);
        for (const QString &variable : environment)
            variables.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        variables.insert(QStringLiteral("ORDWICK_SHOW_LANGUAGE"), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(variables);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), menu);
    }
};

// With ORDWICK_SHOW_LANGUAGE set, loads the translations as the program does at start-up,
// for the locale the environment gives, and prints the Sift menu's title.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("ORDWICK_SHOW_LANGUAGE")) {
        QCoreApplication app(argc, argv);
        Translations translations;
        translations.load(QLocale::system(), {QStringLiteral(ORDWICK_QM_DIR)});
        std::puts(QCoreApplication::translate("Sorter", "&Sift").toUtf8().constData());
        return 0;
    }
    QApplication app(argc, argv);
    TestTranslations test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translations.moc"
