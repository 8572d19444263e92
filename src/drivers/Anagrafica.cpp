#include "Anagrafica.h"

#include "PictureButton.h"
#include "Widgets.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmAnagrafica::TfrmAnagrafica(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAnagrafica"));
    setWindowTitle(QStringLiteral(" Velandra - Archivio Conduttori"));
    Widgets::setGradientBackground(this);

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
    Q_EMIT closed();
    event->accept();
}
