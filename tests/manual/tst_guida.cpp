// The manual "Guida.pdf" as the build puts it beside the program, read back
// with poppler's tools; and the build's refusal of a manual that shows a
// window picture nobody made.
#include "HelpPages.h"
#include "ManualPdf.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of the PDF, one blank between them, as a reader finds them
// whatever the line breaks; the typesetter's ligatures ("ﬁ") as letters.
QString words(const QString& text)
{
    return text.normalized(QString::NormalizationForm_KC).simplified();
}

} // namespace

class TestGuida : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void hasPagesAndPictures();
    void holdsTheText_data();
    void holdsTheText();
    void chaptersStartOnANewPage();
    void aPictureNobodyMadeStopsTheBuild();
    void picturesAreStoredLossless();

private:
    QString m_raw;  // as pdftotext gives it, a form feed after each page
    QString m_text; // its words
};

void TestGuida::initTestCase()
{
#ifdef Q_OS_WIN
    QSKIP("pdftotext reads the result back: a Linux program, which the Windows build cannot start");
#endif
    QVERIFY2(QFile::exists(u"" VELANDRA_GUIDA ""_s), VELANDRA_GUIDA);
    m_raw = run(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, u"" VELANDRA_GUIDA ""_s, u"-"_s});
    m_text = words(m_raw);
    QVERIFY2(!m_text.isEmpty(), "pdftotext read no text (is poppler-utils installed?)");
}

void TestGuida::hasPagesAndPictures()
{
    const QString info = run(u"pdfinfo"_s, {u"" VELANDRA_GUIDA ""_s});
    const auto pages = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(info);
    QVERIFY(pages.hasMatch());
    QVERIFY2(pages.captured(1).toInt() >= 20, qPrintable(pages.captured(1)));
    QVERIFY(info.contains(u"Velandra - Guida all'utilizzo del software"_s));

    // One picture for each window the manual shows.
    const QStringList images =
        run(u"pdfimages"_s, {u"-list"_s, u"" VELANDRA_GUIDA ""_s}).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(images.size() - 2 >= 23, qPrintable(images.join(u'\n')));
}

void TestGuida::holdsTheText_data()
{
    QTest::addColumn<QString>("text");
    for (HelpTopic topic : {HelpTopic::Overview, HelpTopic::TripSheets, HelpTopic::Drivers,
                            HelpTopic::TripSheetExport, HelpTopic::DriverExport}) {
        const QString title = helpPage(topic).title;
        QTest::addRow("help page %s", qPrintable(title)) << title;
    }
    // Every window the manual documents, by the caption its title bar shows.
    for (const char16_t* caption : {
             u"Velandra - Autenticazione",
             u"Cambia password",
             u"Velandra - Gestione Fogli di Marcia",
             u"Velandra - Archivio Fogli di Marcia anno",
             u"Impostazione inizio numerazione Fogli di Marcia",
             u"Importazione data",
             u"Trova Fogli di Marcia in archivio",
             u"Riepilogo Fogli di Marcia non ancora chiusi",
             u"Stampa documento",
             u"Anteprima di stampa",
             u"Esporta archivio Fogli di Marcia in Microsoft Excel",
             u"Velandra - Archivio Conduttori",
             u"Controllo codice fiscale",
             u"Controllo partita IVA",
             u"Controllo carta di credito",
             u"Controllo IBAN",
             u"Allega file",
             u"Trova conduttori in archivio",
             u"Riepilogo conduttori disponibili per trasferte",
             u"Riepilogo conduttori in ferie",
             u"Riepilogo conduttori in servizio",
             u"Esporta archivio conduttori in Excel",
             u"Guida all'utilizzo del software",
             u"Informazioni su Velandra",
         })
        QTest::addRow("window %s", qPrintable(QString::fromUtf16(caption)))
            << QString::fromUtf16(caption);
    // What a new user needs first.
    QTest::newRow("first password") << u"riconoscimento"_s;
    QTest::newRow("web site") << u"www.velandra.it"_s;
    QTest::newRow("information address") << u"info@velandra.it"_s;
}

void TestGuida::holdsTheText()
{
    QFETCH(QString, text);
    QVERIFY2(m_text.contains(words(text)), qPrintable(text));
}

void TestGuida::chaptersStartOnANewPage()
{
    // pdftotext ends each page with a form feed: a chapter's title opens one.
    const QStringList pages = m_raw.split(u'\f');
    for (const QString& chapter :
         {u"Installazione e avvio"_s, u"Copie di sicurezza"_s, u"Messaggi del programma"_s}) {
        bool opens = false;
        for (const QString& page : pages)
            opens = opens || page.trimmed().startsWith(chapter);
        QVERIFY2(opens, qPrintable(chapter));
    }
}

void TestGuida::aPictureNobodyMadeStopsTheBuild()
{
    QImage window(200, 100, QImage::Format_RGB32);
    window.fill(Qt::white);
    const QMap<QString, QImage> made{{u"fogli"_s, window}};
    QVERIFY(manualPdf(u"# Titolo\n\n![Foglio](finestre/fogli.png)\n"_s, made).startsWith("%PDF"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             manualPdf(u"# Titolo\n\n![Vecchia](finestre/vecchia.png)\n"_s, made));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             manualPdf(u"# Titolo\n\n![Altrove](immagini/fogli.png)\n"_s, made));
}

void TestGuida::picturesAreStoredLossless()
{
    // JPEG would blur the small text of the windows.
    const QString list = run(u"pdfimages"_s, {u"-list"_s, u"" VELANDRA_GUIDA ""_s});
    QVERIFY(!list.isEmpty());
    QVERIFY2(!list.contains(u" jpeg "_s), qPrintable(list));
}

QTEST_MAIN(TestGuida)
#include "tst_guida.moc"
