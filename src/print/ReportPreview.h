#pragma once

#include "Report.h"

#include <QDialog>
#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

// The prepared pages one under the other at a zoom, 100 % being the paper's
// real size on the screen. Only the pages in view are drawn, straight from
// the display list, so a long report holds no page images.
class PreparedPagesView final : public QWidget
{
    Q_OBJECT

public:
    PreparedPagesView(const PreparedReport& report, QWidget* parent);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // A page's place in the view, in the view's pixels.
    QRect pageRect(int index) const;
    // How many pages were drawn by the last paint, for the tests of drawing
    // on demand.
    int pagesDrawn() const { return m_pagesDrawn; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutPages();
    double pixelsPerMm() const;

    const PreparedReport& m_report;
    double m_zoom = 1.0;
    std::vector<QRect> m_pages;
    QSize m_size;
    int m_pagesDrawn = 0;
};

// The report engine's preview: the prepared pages at 100 %, with print,
// zoom, full screen, "Salva PDF" and close. Nothing on the pages can be
// edited.
class ReportPreview final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportPreview)

public:
    // documentName: the name proposed for its PDF (as "Foglio di Marcia n.
    // 12"); the report's name where empty.
    ReportPreview(QWidget* parent, PreparedReport report, QString documentName = {});
    ~ReportPreview() override;

    // The zooms offered, in per cent; "Pagina intera" (the whole first page
    // in the window) comes after them.
    static const std::vector<int>& zooms();
    // A name the systems accept for a file: the characters Windows refuses
    // in a name become "-", blanks at either end go.
    static QString fileNameFor(const QString& documentName);

    // Escape leaves full screen first, and only then closes the preview.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void print();
    void savePdf();
    void setFullScreen(bool on);
    // The zoom of the combo box, the same place of the document in view.
    void applyZoom();

    // The zoom at which the whole first page fits the window.
    double wholePageZoom() const;

    const PreparedReport m_report;
    const QString m_documentName;
    PreparedPagesView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QComboBox* m_cmbZoom = nullptr;
    QPushButton* m_btnSchermoIntero = nullptr;
};
