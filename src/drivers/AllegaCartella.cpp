/*
 * A modal dialog lets the user attach files to the current record through Slots pairs of a file
 * name and a description. It takes them from the six editor labels, where the first Slots hold
 * names and the next Slots hold descriptions. Browse copies the chosen file into the attachments
 * folder beside the program, replacing a file there only after confirmation and only once the copy
 * is whole. Open passes the stored name to the system. Apply writes the trimmed fields back to the
 * editor labels, but only when setMode has set the word "anagrafica"; Cancel drops every change.
 * Each name must be bare before any path is built from it.
 */
#include "AllegaCartella.h"

#include "Messages.h"
#include "OpenURL.h"
#include "PictureButton.h"
#include "Platform.h"
#include "RecordFile.h"
#include "ShortText.h"
#include "Widgets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Appended as is to platform().programFolder(), with no separator added in between.
const QString FolderName = u"Documenti_Allegati"_s;

const QString ChooserFilter = u"Tutti i file (*.*)"_s;

QString trimmed(const QString& text)
{
    return ShortText::trimmedString(text);
}

// A name read from the registry or taken from a chosen file may come from
// another system: anything that could lead out of the attachments folder
// (a separator, a drive, "..") is no attachment name.
bool isBareName(QStringView name)
{
    // An empty name would point at the folder itself, and "." or ".." at the folder or its parent.
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (QChar c : name) {
        // The colon also catches a drive prefix such as "C:".
        if (c == u'/' || c == u'\\' || c == u':')
            return false;
    }
    return true;
}

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(RecordFile::nativePath(path));
}

// Also through links: copying a file onto itself would empty it.
bool sameFile(const QString& a, const QString& b)
{
    std::error_code error;
    // On an error, equivalent reports false, so canonical paths are tried next. A file that does
    // not exist has an empty canonical path, so two missing files never count as the same.
    if (std::filesystem::equivalent(fsPath(a), fsPath(b), error))
        return true;
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

enum class Copy
{
    Done,
    NotMade,   // nothing could be started, or the target could not be replaced
    BrokenOff, // reading or writing failed once the copy had begun
};

// The copy is written beside the target and takes its name only when
// whole, so a failure leaves the target as it was (or absent).
Copy copyReplacing(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Copy::NotMade;
    QSaveFile out(target);
    // Without this, QSaveFile may write straight into the target when it cannot make its temporary
    // file, and a failed copy would then leave the target half written.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return Copy::NotMade;
    // The file is copied in 256 KiB chunks, so a large file is never held in memory whole.
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        const qint64 read = in.read(buffer.data(), qint64(buffer.size()));
        if (read == 0)
            break;
        // A short write counts as a failure too. cancelWriting drops the temporary file, so the
        // target is left untouched.
        if (read < 0 || out.write(buffer.data(), read) != read) {
            out.cancelWriting();
            return Copy::BrokenOff;
        }
    }
    // commit renames the finished temporary file over the target.
    if (out.commit())
        return Copy::Done;
    // A target held open by another program cannot be replaced: like a
    // source that cannot be read, that shows nothing.
    return out.error() == QFileDevice::RenameError ? Copy::NotMade : Copy::BrokenOff;
}

QWidget* heading(QWidget* parent)
{
    QFrame* box = Widgets::whiteBox(parent, "shpIntestazione", 6);
    auto* clip = new Picture(u"imgGraffetta"_s, u":/assets/graffetta.svg"_s, QSize(56, 56), box);
    QLabel* text = Widgets::label(
        box, "lblIntestazione",
        u"Selezionare i file da allegare alla scheda corrente servendosi del pulsante Sfoglia. "
        u"Quindi fare clic su Applica e chiudi e poi sul pulsante Salva per salvare le "
        u"modifiche. Per aprire un file è sufficiente premere il pulsante Apri."_s);
    text->setWordWrap(true);
    text->setFont(Widgets::font(u"Verdana", 9));
    auto* row = new QHBoxLayout(box);
    row->addWidget(clip, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    return box;
}

// For example, numbered("shpFile", 3) gives "shpFile03".
QByteArray numbered(const char* prefix, int i)
{
    return QByteArray(prefix) + QByteArray::number(i).rightJustified(2, '0');
}

} // namespace

TfrmAllegaCartella::TfrmAllegaCartella(QWidget* parent, std::array<QLabel*, 6> editorValues)
    : QDialog(parent, Widgets::FixedWindowFlags), m_editor(editorValues)
{
    setObjectName(u"frmAllegaCartella"_s);
    setWindowTitle(u" Allega file"_s);
    setModal(true);
    Widgets::setGradientBackground(this);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QWidget* top = heading(this);
    top->setFixedWidth(600);
    layout->addWidget(top);

    QWidget* previous = nullptr;
    // Chains each widget after the one before it. Each slot adds its name field, Sfoglia, Apri and
    // description; Applica and Annulla come last. The eraser button is left out of the chain.
    auto tabTo = [this, &previous](QWidget* next) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    };
    for (int i = 1; i <= Slots; ++i) {
        QFrame* box = Widgets::whiteBox(this, numbered("shpFile", i).constData(), 6);
        const QString ordinal = QString::number(i) + u'°';
        QLabel* nome = Widgets::label(box, numbered("lblNome", i).constData(),
                                      u"Nome "_s + ordinal + u" file allegato:"_s);
        auto* file = new QLineEdit(box);
        file->setObjectName(QLatin1StringView(numbered("txtFile", i)));
        Widgets::singleLine(file);
        file->setReadOnly(true);
        file->setFont(Widgets::font(u"Verdana", 10, true));
        auto* cancella = new PictureButton(QLatin1StringView(numbered("imgCancella", i)),
                                           u":/assets/gomma.svg"_s, QSize(24, 24), box);
        QPushButton* sfoglia =
            Widgets::button(box, numbered("btnSfoglia", i).constData(), u"Sfoglia..."_s);
        QPushButton* apri = Widgets::button(box, numbered("btnApri", i).constData(), u"Apri"_s);
        // It stays off until the name field holds text after trimming, through the textChanged
        // connection below.
        apri->setEnabled(false);
        QLabel* descrizione = Widgets::label(box, numbered("lblDescrizione", i).constData(),
                                             u"Descrizione "_s + ordinal + u" file allegato:"_s);
        auto* desc = new QLineEdit(box);
        desc->setObjectName(QLatin1StringView(numbered("txtDesc", i)));
        Widgets::singleLine(desc);
        desc->setFont(Widgets::font(u"Verdana", 12, true));
        // Only the registry cuts a description, when the entry is saved.
        desc->setMaxLength(std::numeric_limits<int>::max());

        auto* grid = new QGridLayout(box);
        grid->addWidget(nome, 0, 0, 1, 4);
        grid->addWidget(file, 1, 0);
        grid->addWidget(cancella, 1, 1);
        grid->addWidget(sfoglia, 1, 2);
        grid->addWidget(apri, 1, 3);
        grid->addWidget(descrizione, 2, 0, 1, 4);
        grid->addWidget(desc, 3, 0, 1, 4);
        grid->setColumnStretch(0, 1);
        layout->addWidget(box);
        for (QWidget* w : {static_cast<QWidget*>(file), static_cast<QWidget*>(sfoglia),
                           static_cast<QWidget*>(apri), static_cast<QWidget*>(desc)})
            tabTo(w);

        // Each lambda keeps its own copy of the slot's widget pointers. The widgets belong to
        // their box through Qt parenting, and so to the dialog.
        const Slot slot{file, desc, apri};
        m_slots[std::size_t(i - 1)] = slot;
        connect(file, &QLineEdit::textChanged, apri,
                [apri](const QString& name) { apri->setEnabled(!trimmed(name).isEmpty()); });
        // Only the name field is cleared; the file already copied into the folder stays.
        connect(cancella, &PictureButton::clicked, file, &QLineEdit::clear);
        connect(sfoglia, &QPushButton::clicked, this, [this, slot] { btnSfogliaClick(slot); });
        connect(apri, &QPushButton::clicked, this, [this, slot] { btnApriClick(slot); });
    }

    auto* btnApplica = Widgets::button(this, "btnApplica", u"Applica e chiudi"_s);
    auto* btnAnnulla = Widgets::button(this, "btnAnnulla", u"Annulla"_s);
    m_lblMemory = Widgets::hiddenLabel(this, "lblMemory");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnApplica);
    buttons->addWidget(btnAnnulla);
    layout->addLayout(buttons);
    tabTo(btnApplica);
    tabTo(btnAnnulla);

    // This runs after the connections above, so setText fires textChanged and enables Apri for
    // every name loaded.
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        m_slots[i].file->setText(trimmed(m_editor[i]->text()));
        m_slots[i].desc->setText(trimmed(m_editor[i + Slots]->text()));
        // Keeps the start of a long description in view.
        m_slots[i].desc->setCursorPosition(0);
    }

    connect(btnApplica, &QPushButton::clicked, this, &TfrmAllegaCartella::btnApplicaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAllegaCartella::setMode(const QString& word)
{
    m_lblMemory->setText(word);
}

void TfrmAllegaCartella::btnApriClick(const Slot& slot)
{
    const QString name = trimmed(slot.file->text());
    if (!isBareName(name))
        return;
    // The path is quoted so that spaces in the folder or the name survive.
    TMisc::Open(this,
                u'"' + platform().programFolder() + FolderName + QDir::separator() + name + u'"',
                u"l'allegato "_s + name);
}

void TfrmAllegaCartella::btnSfogliaClick(const Slot& slot)
{
    const QString chosen =
        platform().chooseFile(this, u"Selezionare il file da allegare:"_s, {}, ChooserFilter);
    if (chosen.isEmpty())
        return;
    const QString name = QFileInfo(chosen).fileName();
    if (!isBareName(name))
        return;
    // The name is shown before the copy is tried. A folder that cannot be made, a declined
    // overwrite or a failed copy still leaves it in the field.
    slot.file->setText(name);

    const QString folder = platform().programFolder() + FolderName;
    if (!QDir().mkpath(folder))
        return;
    const QString target = folder + u'/' + name;
    const QFileInfo existing(target);
    // exists() follows a link, and a broken link reports false, so isSymLink is checked as well.
    if (existing.exists() || existing.isSymLink()) {
        // The chosen file is the attachment itself: it is already in place.
        if (sameFile(chosen, target))
            return;
        // A link in the folder would have the copy written wherever it
        // points: it is left alone, as a file that cannot be replaced.
        if (existing.isSymLink())
            return;
        if (!Msg::confirm(this, u"Attenzione: nella cartella dei documenti allegati è presente "
                                u"un file con lo stesso nome.\r\n\r\nSi vuole sovrascrivere il "
                                u"file esistente?"_s))
            return;
    }
    // Only a copy broken off partway is reported. With NotMade, nothing was written and no message
    // is shown.
    if (copyReplacing(chosen, target) == Copy::BrokenOff)
        Msg::error(this, Messages::archiveAccess());
}

void TfrmAllegaCartella::btnApplicaClick()
{
    // With any other word, the click does nothing and the dialog stays open.
    if (trimmed(m_lblMemory->text()) != u"anagrafica")
        return;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        m_editor[i]->setText(trimmed(m_slots[i].file->text()));
        m_editor[i + Slots]->setText(trimmed(m_slots[i].desc->text()));
    }
    accept();
}
