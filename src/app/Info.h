#pragma once

#include <QDialog>

class Link;

// "Informazioni su Velandra": the maker's information address as a link
// that starts an e-mail to it.
class TfrmInfo final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmInfo(QWidget* parent);

    // The quoted mailto: text handed to the shell, left unencoded.
    static QString mailTarget();

    Link* mailLink() const { return m_link; }

private:
    Link* m_link;
};

// The program's picture and the link to the maker's web site.
class TfrmSplash final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSplash(QWidget* parent);

    Link* webLink() const { return m_link; }

private:
    Link* m_link;
};
