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
    ReportPreview(QWidget* parent, PreparedReport report);
    ~ReportPreview() override;

    // The zooms offered, in per cent.
    static const std::vector<int>& zooms();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void print();
    void savePdf();
    void setFullScreen(bool on);
    // The zoom of the combo box, the same place of the document in view.
    void applyZoom();

    const PreparedReport m_report;
    PreparedPagesView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QComboBox* m_cmbZoom = nullptr;
    QPushButton* m_btnSchermoIntero = nullptr;
};
