#include "Anagrafica.h"

#include "Avvio.h"
#include "PictureButton.h"
#include "Windows.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmAnagrafica::TfrmAnagrafica(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAnagrafica"));
    setWindowTitle(QStringLiteral(" Velandra - Archivio Conduttori"));
    setStyleSheet(QStringLiteral("TfrmAnagrafica { background: qlineargradient(x1:0, y1:0, x2:0, "
                                 "y2:1, stop:0 #4682B4, stop:1 #FFFFFF); }"));
    setAttribute(Qt::WA_StyledBackground);

    auto* cmdEsci = new PictureButton(QStringLiteral("cmdEsci"),
                                      QStringLiteral(":/assets/esci.svg"), QSize(40, 40), this);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(cmdEsci);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addStretch(1);
    connect(cmdEsci, &PictureButton::clicked, this, &QWidget::close);
}

void TfrmAnagrafica::closeEvent(QCloseEvent* event)
{
    windows().showScreen(windows().avvio());
    event->accept();
}
