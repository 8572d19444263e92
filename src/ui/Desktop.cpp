/*
 * Implements the desktop platform services with Qt widgets: message boxes with Italian captions
 * and buttons, modal dialogs, opening files and mailto links in the system's handlers, file
 * choosers, printing, and Italian texts for Qt's own dialogs. makeMessageBox and shellUrl are free
 * functions that build the box and the URL; DesktopPlatform::message and shellOpen only run or
 * open what they return. systemFilter adapts the callers' filter patterns to systems other than
 * Windows. installItalianTranslations loads Qt's Italian catalogue and puts a small built-in
 * translator ahead of it.
 */
#include "Desktop.h"

#include "Report.h"
#include "ReportError.h"
#include "ReportRender.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTranslator>

std::unique_ptr<QMessageBox> makeMessageBox(MessageKind kind, QWidget* parent, const QString& text)
{
    struct Look
    {
        QMessageBox::Icon icon;
        const char16_t* title;
    };
    // Rows are indexed by the integer value of MessageKind, so they must follow that enum's order.
    // Plain and Confirmation get their own buttons below; every other kind gets OK and Annulla.
    static const Look looks[] = {
        {QMessageBox::NoIcon, u"Velandra"},   {QMessageBox::Warning, u"Attenzione"},
        {QMessageBox::Critical, u"Errore"},   {QMessageBox::Information, u"Informazione"},
        {QMessageBox::Question, u"Conferma"},
    };
    const Look& look = looks[static_cast<int>(kind)];
    auto box = std::make_unique<QMessageBox>(look.icon, QString::fromUtf16(look.title), text,
                                             QMessageBox::NoButton, parent);
    if (kind == MessageKind::Plain) {
        // A plain message has a single OK button and no icon, with the program's name as its
        // caption.
        box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    } else if (kind == MessageKind::Confirmation) {
        // Yes is the default and Escape answers No. The standard buttons are relabelled in Italian
        // after they are added.
        box->setDefaultButton(box->addButton(QMessageBox::Yes));
        box->button(QMessageBox::Yes)->setText(QStringLiteral("Sì"));
        box->addButton(QMessageBox::No)->setText(QStringLiteral("No"));
        box->setEscapeButton(QMessageBox::No);
    } else {
        box->setDefaultButton(box->addButton(QMessageBox::Ok));
        box->addButton(QMessageBox::Cancel)->setText(QStringLiteral("Annulla"));
    }
    return box;
}

bool DesktopPlatform::message(MessageKind kind, QWidget* parent, const QString& text)
{
    const auto box = makeMessageBox(kind, parent, text);
    box->exec();
    // False only when a confirmation is answered No, which Escape also gives. Every other kind
    // returns true whichever button closed the box.
    return !(kind == MessageKind::Confirmation &&
             box->clickedButton() == box->button(QMessageBox::No));
}

int DesktopPlatform::showModal(QDialog& dialog)
{
    return dialog.exec();
}

namespace {

// The callers write a mailto: link as a person would, blanks and commas
// unencoded; mail programs want each header value percent-encoded, or they
// stop at the first blank. The address and the names are kept as written.
QUrl mailUrl(const QString& link)
{
    // shellUrl sends only texts starting with "mailto:" here, so the first 7 characters are that
    // scheme and are dropped before the address.
    const QString rest = link.sliced(7);
    const qsizetype mark = rest.indexOf(u'?');
    QByteArray encoded = "mailto:" + rest.left(mark < 0 ? rest.size() : mark).toUtf8();
    if (mark >= 0) {
        QByteArrayList fields;
        for (const QString& field : rest.sliced(mark + 1).split(u'&')) {
            const qsizetype equals = field.indexOf(u'=');
            if (equals < 0)
                fields << QUrl::toPercentEncoding(field);
            else
                fields << field.left(equals).toUtf8() + '=' +
                              QUrl::toPercentEncoding(field.sliced(equals + 1));
        }
        encoded += '?' + fields.join('&');
    }
    return QUrl::fromEncoded(encoded, QUrl::TolerantMode);
}

} // namespace

QUrl shellUrl(const QString& target)
{
    QString s = target.trimmed();
    // A path in double quotes, such as one with blanks, loses its quotes and is then taken as a
    // local file even when it is relative.
    const bool quoted = s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"');
    if (quoted)
        s = s.sliced(1, s.size() - 2);
    if (s.startsWith(u"mailto:", Qt::CaseInsensitive))
        return mailUrl(s);
    if (quoted || QDir::isAbsolutePath(s))
        return QUrl::fromLocalFile(s);
    // Any other text is left to Qt's guess, which turns a bare host name into a web address and an
    // existing path into a file.
    return QUrl::fromUserInput(s);
}

bool DesktopPlatform::shellOpen(const QString& target)
{
    return QDesktopServices::openUrl(shellUrl(target));
}

QDateTime DesktopPlatform::now() const
{
    return QDateTime::currentDateTime();
}

QString DesktopPlatform::programFolder() const
{
    // The trailing '/' lets callers append a file name directly, as SheetOps::settingsPath does.
    return QCoreApplication::applicationDirPath() + u'/';
}

void DesktopPlatform::quit()
{
    QCoreApplication::quit();
}

QString DesktopPlatform::chooseFile(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, systemFilter(filter));
}

QString DesktopPlatform::chooseSaveFile(QWidget* parent, const QString& caption,
                                        const QString& path, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, path, systemFilter(filter));
}

void DesktopPlatform::print(QWidget* parent, const PreparedReport& report)
{
    // Without a print queue the dialog would offer only a file, which is
    // not what a print command promises.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        throw ReportError(QStringLiteral("Nessuna stampante installata."));
    // The default printer is preferred; otherwise the first queue is used. The list cannot be
    // empty here, because of the check above.
    const QPrinterInfo chosen = QPrinterInfo::defaultPrinter().isNull()
                                    ? QPrinterInfo::availablePrinters().constFirst()
                                    : QPrinterInfo::defaultPrinter();
    QPrinter printer(chosen, QPrinter::HighResolution);
    printer.setDocName(report.name);
    QPrintDialog dialog(&printer, parent);
    // Every page is printed: the pages are few, and the list report is
    // prepared whole.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // A cancelled dialog prints nothing and raises no error.
    if (dialog.exec() != QDialog::Accepted)
        return;
    ReportRender::print(report, printer);
}

QString systemFilter(const QString& filter)
{
#ifdef Q_OS_WIN
    return filter;
#else
    QString patterns = filter;
    // Only the exact pattern "(*.*)" changes, so "File (*.*)" becomes "File (*)" and other
    // patterns stay as written.
    patterns.replace(QStringLiteral("(*.*)"), QStringLiteral("(*)"));
    return patterns;
#endif
}

namespace {

// The texts of Qt's print dialog that its Italian translation leaves in
// English, by their English text.
class PrintDialogGaps final : public QTranslator
{
public:
    using QTranslator::QTranslator;

    // Its texts live in code rather than a loaded catalogue, so it reports itself as non-empty.
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* sourceText, const char*, int) const override
    {
        static const QHash<QByteArray, QString> texts = {
            {"Pages", QStringLiteral("Pagine")},
            {"Double Sided Printing", QStringLiteral("Stampa fronte/retro")},
            {"Long side binding", QStringLiteral("Rilegatura sul lato lungo")},
            {"Short side binding", QStringLiteral("Rilegatura sul lato corto")},
            {"Specify pages or ranges separated by commas. Ranges are specified by two numbers "
             "separated by a hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
             QStringLiteral("Indicare pagine o intervalli separati da virgole; un intervallo "
                            "\u00E8 fatto di due numeri separati da un trattino. Per esempio "
                            "3,5-7,9 stampa le pagine 3, 5, 6, 7 e 9.")},
            {"Invalid Pages Definition", QStringLiteral("Pagine indicate non valide")},
            {"%1 does not follow the correct syntax. Please use ',' to separate ranges and "
             "pages, '-' to define ranges and make sure ranges do not intersect with each other.",
             QStringLiteral("%1 non \u00E8 scritto correttamente. Separare pagine e intervalli "
                            "con ',', indicare gli intervalli con '-' e fare in modo che non si "
                            "sovrappongano.")},
            {"Duplex Settings Conflicts", QStringLiteral("Impostazioni fronte/retro in conflitto")},
            {"There are conflicts in duplex settings. Do you want to fix them?",
             QStringLiteral("Le impostazioni fronte/retro sono in conflitto. Correggerle?")},
            {"Page Setup Conflicts", QStringLiteral("Impostazioni di pagina in conflitto")},
            {"There are conflicts in page setup options. Do you want to fix them?",
             QStringLiteral("Le impostazioni di pagina sono in conflitto. Correggerle?")},
            {"Advanced Option Conflicts", QStringLiteral("Opzioni avanzate in conflitto")},
            {"There are conflicts in some advanced options. Do you want to fix them?",
             QStringLiteral("Alcune opzioni avanzate sono in conflitto. Correggerle?")},
            {"Options 'Pages Per Sheet' and 'Page Set' cannot be used together.",
             QStringLiteral("Le opzioni \"Pagine per foglio\" e \"Insieme di pagine\" non si "
                            "possono usare insieme.")},
            {"Please turn one of those options off.",
             QStringLiteral("Disattivare una delle due opzioni.")},
            {"There are conflicts in some options. Please fix them.",
             QStringLiteral("Alcune opzioni sono in conflitto: correggerle.")},
            {"Banner page at start", QStringLiteral("Pagina di intestazione all'inizio")},
            {"Banner page at end", QStringLiteral("Pagina di intestazione alla fine")},
        };
        // An unknown text gives an empty string, and Qt then asks the next translator, here the
        // qtbase catalogue.
        return texts.value(QByteArray(sourceText));
    }
};

} // namespace

bool installItalianTranslations()
{
    // Parented to the application object, which owns it once it is installed; it is deleted below
    // if no catalogue loads.
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    for (const QString& folder :
         {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        // The program's own translations folder is tried before Qt's, and the first folder holding
        // a qtbase catalogue for Italian wins.
        if (translator->load(italian, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            // Asked first: the texts Qt's own translation lacks.
            QCoreApplication::installTranslator(translator);
            return QCoreApplication::installTranslator(
                new PrintDialogGaps(QCoreApplication::instance()));
        }
    }
    delete translator;
    // Without a qtbase catalogue the built-in texts are not installed either, and the print dialog
    // stays in English.
    return false;
}
