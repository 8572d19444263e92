// The controls of the driver editor and where they stand; the behaviour is
// in Anagrafica.cpp.
#include "Anagrafica.h"
#include "AnagraficaCommands.h"

#include "DriverRecord.h"
#include "PictureButton.h"
#include "RecordForm.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The 112 province codes of the list, in alphabetical order.
constexpr const char* Provinces[] = {
    "AG", "AL", "AN", "AO", "AP", "AQ", "AR", "AT", "AV", "BA", "BG", "BI", "BL", "BN", "BO", "BR",
    "BS", "BT", "BZ", "CA", "CB", "CE", "CH", "CI", "CL", "CN", "CO", "CR", "CS", "CT", "CZ", "EE",
    "EN", "FC", "FE", "FG", "FI", "FM", "FO", "FR", "GE", "GO", "GR", "IM", "IS", "KR", "LC", "LE",
    "LI", "LO", "LT", "LU", "MB", "MC", "MD", "ME", "MI", "MN", "MO", "MS", "MT", "NA", "NO", "NU",
    "OG", "OR", "OT", "PA", "PC", "PD", "PE", "PG", "PI", "PN", "PO", "PR", "PT", "PU", "PV", "PZ",
    "RA", "RC", "RE", "RG", "RI", "RM", "RN", "RO", "SA", "SI", "SO", "SP", "SR", "SS", "SV", "TA",
    "TE", "TN", "TO", "TP", "TR", "TS", "TV", "UD", "VA", "VB", "VC", "VE", "VI", "VR", "VT", "VV",
};
// Keeps the array's length and the count in the comment above in step, so adding or dropping a
// code without updating both stops the build.
static_assert(std::size(Provinces) == 112);

// The caption's object name is "lbl" followed by the control name minus its first three
// characters, so "txtCap" gives "lblCap"; every control name passed here must therefore be at
// least three characters long.
QLabel* caption(QWidget* parent, const QString& controlName, const QString& text)
{
    QLabel* l = Widgets::label(parent, qPrintable(u"lbl"_s + controlName.sliced(3)), text);
    l->setFont(Widgets::font(u"Tahoma", 8, true));
    l->setStyleSheet(u"color: #1F3A5F; background: transparent;"_s);
    return l;
}

// The style sheet is scoped with QFrame#name because QLabel derives from QFrame; an unscoped
// QFrame rule would also give every caption inside the section the translucent fill and rounded
// border.
QFrame* section(QWidget* parent, const char* name)
{
    auto* p = new QFrame(parent);
    p->setObjectName(QLatin1StringView(name));
    p->setStyleSheet(u"QFrame#%1 { background: rgba(255,255,255,150); border: 1px solid #8FA3BF; "
                     u"border-radius: 8px; }"_s.arg(QLatin1StringView(name)));
    return p;
}

// A command picture with its label beside it, drawn for the screen.
PictureButton* labelledCommand(QWidget* parent, const char* name, const char* asset,
                               const QString& text)
{
    // The button is 168x34 logical pixels: the 30x30 picture sits at (2,2) and so ends at x = 32,
    // and the text box starts at x = 38, leaving it 130 pixels wide.
    const QSize size(168, 34);
    const QString path = u":/assets/"_s + QLatin1StringView(asset) + u".svg"_s;
    // The button receives a drawing function of the device pixel ratio rather than a finished
    // pixmap. At a ratio of 2.0 the pixmap is 336x68 device pixels but still lays out as 168x34.
    // Path, text and size are captured by value so the function keeps them after this call
    // returns.
    auto draw = [path, text, size](qreal dpr) {
        QPixmap pm(size * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.drawPixmap(QPoint(2, 2), Widgets::svgPicture(path, QSize(30, 30), dpr));
        p.setFont(Widgets::font(u"Tahoma", 10, true));
        p.setPen(QColor(0x1F, 0x3A, 0x5F));
        p.drawText(QRect(38, 0, size.width() - 38, size.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   text);
        return pm;
    };
    return new PictureButton(QLatin1StringView(name), draw, size, parent);
}

} // namespace

// Each table row names a pointer-to-member, and the new button is stored through it into this
// Commands object. Command rows get the labelled 168x34 drawing, arrow rows plain 32x32 pictures,
// and small-button rows 24x24 pictures. The parent is only provisional: buildForm later moves each
// button into the widget that lays it out.
void TfrmAnagrafica::Commands::build(QWidget* parent)
{
    for (const Command& c : commands())
        this->*c.member = labelledCommand(parent, c.name, c.asset, QString::fromUtf16(c.label));
    for (const Command& c : arrows())
        this->*c.member = new PictureButton(QLatin1StringView(c.name),
                                            u":/assets/"_s + QLatin1StringView(c.asset) + u".svg"_s,
                                            QSize(32, 32), parent);
    for (const Command& c : smallButtons())
        this->*c.member = new PictureButton(QLatin1StringView(c.name),
                                            u":/assets/"_s + QLatin1StringView(c.asset) + u".svg"_s,
                                            QSize(24, 24), parent);
}

// All controls are created first and given object names, because the RecordForm resolver and the
// cells below find them again by those names. The layouts are built only after that.
void TfrmAnagrafica::buildForm(Commands& c)
{
    auto* panMain = new QWidget(this);
    panMain->setObjectName(u"shpContainer"_s);
    // Its designed size where the screen has room; less where it has not,
    // the sections then scrolling.
    panMain->setMaximumSize(995, 692);
    // Expanding lets the panel grow up to the maximum set above and shrink below it when the
    // window is smaller.
    panMain->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // Every text field gets its edit, named after its control, in Verdana 12 bold.
    const QFont editFont = Widgets::font(u"Verdana", 12, true);
    for (const EditField& f : editFields()) {
        QLineEdit* e = nullptr;
        // Only "Prov" gets a combo box, holding the province list. Its index of -1 leaves the
        // field empty rather than showing the first code.
        if (f.field == "Prov"_L1) {
            m_txtProv = new QComboBox(panMain);
            m_txtProv->setObjectName(u"txtProv"_s);
            m_txtProv->setEditable(true);
            // NoInsert keeps typed text from being added to the list, so the list stays the fixed
            // set of codes.
            m_txtProv->setInsertPolicy(QComboBox::NoInsert);
            for (const char* code : Provinces)
                m_txtProv->addItem(QLatin1StringView(code));
            m_txtProv->setCurrentIndex(-1);
            m_txtProv->setFont(editFont);
            m_txtProv->setFixedHeight(22);
            // From here on e is the combo's own line edit, so the single-line rule and the length
            // limit below apply to typed provinces too. The combo keeps the name "txtProv" and its
            // edit takes a separate one.
            e = m_txtProv->lineEdit();
            e->setObjectName(u"txtProvEdit"_s);
        } else {
            e = new QLineEdit(panMain);
            e->setObjectName(f.control);
            e->setFont(editFont);
            e->setFixedHeight(22);
        }
        Widgets::singleLine(e);
        e->setMaxLength(f.capacity);
    }
    m_chkFerie = new QCheckBox(u"In ferie"_s, panMain);
    m_chkFerie->setObjectName(u"chkFerie"_s);
    m_chkTrasferte = new QCheckBox(u"S\u00EC trasferte"_s, panMain);
    m_chkTrasferte->setObjectName(u"chkTrasferte"_s);
    // Both check boxes share one font and text colour. The colour is set through the WindowText
    // role of a copied palette, which is the role their label text is drawn with.
    for (QCheckBox* chk : {m_chkFerie, m_chkTrasferte}) {
        chk->setFont(Widgets::font(u"Verdana", 10, true));
        QPalette text = chk->palette();
        text.setColor(QPalette::WindowText, QColor(0x1F, 0x3A, 0x5F));
        chk->setPalette(text);
    }
    // Six names, one per attachment label in index order, so m_attachments must hold no more than
    // six entries.
    const char* hidden[] = {"lblFile01", "lblFile02", "lblFile03",
                            "lblDesc01", "lblDesc02", "lblDesc03"};
    for (std::size_t i = 0; i < m_attachments.size(); ++i) {
        m_attachments[i] = Widgets::hiddenLabel(panMain, hidden[i]);
        // PlainText makes a file name or description show literally and never be read as rich
        // text.
        m_attachments[i]->setTextFormat(Qt::PlainText);
    }

    // The resolver maps each field of the layout to its widget. It returns null for the two check
    // boxes and the combo's line edit for "Prov". It runs its lookups against the object names
    // given above.
    m_form = std::make_unique<RecordForm>(
        panMain, DriverFields::layout(), [this, panMain](QLatin1StringView field) -> QWidget* {
            if (field == "Ferie"_L1 || field == "Trasferte"_L1)
                return nullptr; // the check boxes, with their own rule
            if (field == "Prov"_L1)
                return m_txtProv->lineEdit();
            // "File01" resolves to "lblFile01", matching the hidden attachment labels named above.
            if (field.startsWith("File"_L1) || field.startsWith("Desc"_L1))
                return panMain->findChild<QLabel*>(u"lbl"_s + field);
            // The "Pec" field is edited in the control named "txtFax". Every other field uses the
            // name RecordForm::editName gives it.
            const QString control = field == "Pec"_L1 ? u"txtFax"_s : RecordForm::editName(field);
            return panMain->findChild<QLineEdit*>(control);
        });

    // A field under its caption, on its yellow glow; a small command may
    // stand beside it.
    auto cell = [this, panMain](QWidget* parent, const QString& control, PictureButton* beside) {
        auto* w = new QWidget(parent);
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        // The result is used without a null check, so every control placed in a cell must be one
        // of editFields().
        const EditField* f = editField(control);
        v->addWidget(caption(w, control, QString::fromUtf16(f->label)));
        // For the province the glow wraps the whole combo box, not only its inner line edit.
        QWidget* edit = control == u"txtProv" ? static_cast<QWidget*>(m_txtProv)
                                              : panMain->findChild<QLineEdit*>(control);
        // The glow is named "eff" plus the control name minus its first three characters, e.g.
        // "txtVia" gives "effVia".
        QWidget* glow =
            Widgets::focusFrame(w, qPrintable(u"eff"_s + control.sliced(3)), edit, true);
        if (beside) {
            auto* h = new QHBoxLayout;
            h->setSpacing(2);
            h->addWidget(glow, 1);
            // The small command is taken from the provisional parent it got in build() and moved
            // into this cell.
            beside->setParent(w);
            h->addWidget(beside, 0, Qt::AlignVCenter);
            v->addLayout(h);
        } else {
            v->addWidget(glow);
        }
        return w;
    };
    // stretch is the cell's share of its row's width; beside is the optional small command shown
    // to the right of the field.
    struct Cell
    {
        const char16_t* control;
        int stretch;
        PictureButton* beside = nullptr;
    };
    // A framed section: its picture on the left, rows of fields on the right.
    auto addSection = [&](QVBoxLayout* column, const char* name, const char* picture,
                          std::initializer_list<std::initializer_list<Cell>> rows,
                          std::initializer_list<QCheckBox*> checks) {
        QFrame* frame = section(panMain, name);
        auto* h = new QHBoxLayout(frame);
        h->setContentsMargins(8, 4, 8, 4);
        h->addWidget(new Picture(u"img"_s + QLatin1StringView(name).sliced(3),
                                 u":/assets/"_s + QLatin1StringView(picture) + u".svg"_s,
                                 QSize(64, 64), frame),
                     0, Qt::AlignTop);
        auto* grid = new QVBoxLayout;
        grid->setSpacing(0);
        // Check boxes pair with rows in order, one per row, and any beyond the row count are never
        // placed. In the last section "In ferie" goes beside "Programma" and "Sì trasferte" beside
        // "Note".
        auto checkIt = checks.begin();
        for (const auto& row : rows) {
            auto* r = new QHBoxLayout;
            r->setSpacing(6);
            for (const Cell& one : row)
                r->addWidget(cell(frame, QString::fromUtf16(one.control), one.beside), one.stretch);
            if (checkIt != checks.end()) {
                (*checkIt)->setParent(frame);
                r->addWidget(*checkIt++, 0, Qt::AlignBottom);
            }
            grid->addLayout(r);
        }
        h->addLayout(grid, 1);
        column->addWidget(frame);
    };

    auto* sections = new QVBoxLayout;
    sections->setSpacing(6);
    // The stretches share out a row's spare width: in the address row Via, Cap, Citta and Prov
    // take it roughly 4:1:3:1.
    addSection(sections, "bkgAnagrafica", "volante",
               {{{u"txtConducente", 3}, {u"txtPatenti", 2}, {u"txtRecapito", 2}},
                {{u"txtVia", 4}, {u"txtCap", 1}, {u"txtCitta", 3}, {u"txtProv", 1}},
                {{u"txtCompensi", 1}}},
               {});
    addSection(sections, "bkgRecapiti", "telefono",
               {{{u"txtTelCasa", 1}, {u"txtTelUff", 1}, {u"txtTelCel", 1}},
                {{u"txtFax", 1}, {u"txtEmail", 1, c.btnEmail}}},
               {});
    addSection(
        sections, "bkgIdentificativi", "tessera",
        {{{u"txtCodFisc", 3, c.btnCodFisc}, {u"txtCarta", 3, c.btnCarta}, {u"txtScadeCarta", 2}},
         {{u"txtPartitaIva", 2, c.btnPartitaIva}, {u"txtIban", 3, c.btnIban}}},
        {});
    addSection(sections, "bkgVeicolo", "automobile",
               {{{u"txtVeicolo", 1}, {u"txtMarca", 1}, {u"txtModello", 1}},
                {{u"txtColore", 1}, {u"txtAlimentazione", 1}, {u"txtTarga", 1}}},
               {});
    addSection(sections, "bkgFerie", "blocco", {{{u"txtProgramma", 1}}, {{u"txtNote", 1}}},
               {m_chkFerie, m_chkTrasferte});

    // The button column on the right.
    auto* column = new QFrame(panMain);
    column->setObjectName(u"shpPulsanti"_s);
    column->setStyleSheet(u"QFrame#shpPulsanti { background: white; border-radius: 8px; }"_s);
    auto* buttons = new QVBoxLayout(column);
    buttons->setContentsMargins(6, 8, 6, 8);
    buttons->setSpacing(4);
    // The command buttons move into the white column in table order. The stretch after them keeps
    // them packed at the top.
    for (const Command& cmd : Commands::commands()) {
        (c.*cmd.member)->setParent(column);
        buttons->addWidget(c.*cmd.member);
    }
    buttons->addStretch(1);

    // Status line and browse arrows at the bottom.
    m_panInfo = Widgets::label(panMain, "panInfo", u"Pronto per archiviare una nuova scheda..."_s);
    m_panInfo->setFrameShape(QFrame::StyledPanel);
    m_panInfo->setFont(Widgets::font(u"Tahoma", 12));
    m_panInfo->setStyleSheet(u"background: #1F3A5F; color: white; padding: 4px;"_s);
    m_lblPosizione = Widgets::label(panMain, "lblPosizione", QString());
    m_lblPosizione->setFont(Widgets::font(u"Verdana", 11, true));
    m_lblPosizione->setAlignment(Qt::AlignCenter);
    // The minimum width keeps room between the browse arrows even when the position text is empty.
    m_lblPosizione->setMinimumWidth(56);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_panInfo, 1);
    // Added through this layout, which ends up installed on panMain, the arrows are reparented
    // from build()'s provisional parent to the panel.
    bottom->addWidget(c.cmdPrimo);
    bottom->addWidget(c.cmdIndietro);
    bottom->addWidget(m_lblPosizione);
    bottom->addWidget(c.cmdAvanti);
    bottom->addWidget(c.cmdUltimo);

    // The sections scroll where the screen is small; the command column
    // and the status line with the browse arrows stay in view.
    auto* fields = new QWidget(panMain);
    fields->setObjectName(u"panCampi"_s);
    sections->setContentsMargins(0, 0, 0, 0);
    fields->setLayout(sections);
    auto* top = new QHBoxLayout;
    // Only the fields column takes spare width; the command column keeps its natural width.
    top->addWidget(Widgets::scrollingPart(fields, "scrCampi"), 1);
    top->addWidget(column);
    auto* main = new QVBoxLayout(panMain);
    main->setContentsMargins(8, 8, 8, 8);
    main->addLayout(top, 1);
    main->addLayout(bottom);

    // Tab order: the fields in their order, each check box after the field
    // it stands beside.
    QWidget* previous = nullptr;
    for (const EditField& f : editFields()) {
        // For the province the tab stop is the combo box itself, matching the widget the cell
        // wraps.
        QWidget* w = f.field == "Prov"_L1 ? static_cast<QWidget*>(m_txtProv)
                                          : panMain->findChild<QLineEdit*>(f.control);
        if (previous)
            setTabOrder(previous, w);
        previous = w;
        // Each check box is chained right after its field, so the order runs Programma, "In
        // ferie", Note, "Sì trasferte". The next field is then chained after the check box.
        if (f.field == "Programma"_L1) {
            setTabOrder(previous, m_chkFerie);
            previous = m_chkFerie;
        } else if (f.field == "Note"_L1) {
            setTabOrder(previous, m_chkTrasferte);
            previous = m_chkTrasferte;
        }
    }

    // The panel stands centred on a background that fills the window.
    auto* background = new QWidget(this);
    background->setObjectName(u"shpSfondo"_s);
    // A 3x3 grid with the panel in the middle cell. Only the outer rows and columns stretch, so
    // spare space splits equally on both sides and the panel, capped at its maximum size, stays
    // centred.
    auto* centre = new QGridLayout(background);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(panMain, 1, 1);
    for (int edge : {0, 2}) {
        centre->setRowStretch(edge, 1);
        centre->setColumnStretch(edge, 1);
    }
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->addWidget(background);
}
