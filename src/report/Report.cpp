/*
 * Holds the report model and turns it into prepared pages. Report owns its pages; page 0 is a data
 * page that prepare skips. prepare runs one PageMaker per other page. PageMaker draws page-level
 * objects and title bands on each new page and reserves room for the footer bands. It then places
 * each data band, cutting the band between text lines when it runs past the footer, and carrying
 * the rest over to a fresh page. Each placed object is a copy with an absolute box, and its lines
 * are sliced to its run.
 */
#include "Report.h"

#include "ReportError.h"

#include <QPageSize>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr double eps = 1e-6;

// Part of a band still to be placed: an object, its box relative to the
// part's top, and for a text the run of its lines that the part holds.
struct Piece
{
    const ReportObject* object;
    QRectF box;
    qsizetype first = 0;
    qsizetype count = 0;
};

struct BandPart
{
    double height = 0;
    std::vector<Piece> pieces;
};

// The band's full height and every object with its own box and all its lines.
BandPart wholeBand(const ReportBand& band)
{
    BandPart part{band.height, {}};
    part.pieces.reserve(band.objects.size());
    for (const ReportObject& o : band.objects)
        part.pieces.push_back({&o, o.box, 0, o.lines.size()});
    return part;
}

// A text tail that has no lines, fill or frame would draw nothing, so split drops it.
bool blank(const Piece& p)
{
    return p.object->kind == ReportObject::Kind::Text && p.count == 0 &&
           !p.object->fill.isValid() && !p.object->frame.isValid();
}

class PageMaker
{
public:
    PageMaker(const ReportPage& page, const QDateTime& now, std::vector<PreparedPage>& out)
        : m_page(page), m_area(page.printableArea()), m_date(now.date().toString(u"dd/MM/yyyy"_s)),
          m_out(out)
    {}

    // Title bands go on every page started, data bands in order, and footer bands on every page
    // finished, including the last.
    void run()
    {
        startPage();
        for (const ReportBand& band : m_page.bands) {
            if (band.kind == ReportBand::Kind::Data)
                placeData(band);
        }
        finishPage();
    }

private:
    void startPage()
    {
        PreparedPage& p = m_out.emplace_back();
        p.orientation = m_page.orientation;
        p.paper = m_page.paperSize();
        m_y = m_area.top();
        for (const ReportObject& o : m_page.objects)
            place(Piece{&o, o.box, 0, o.lines.size()}, m_area.left(), m_area.top());
        for (const ReportBand& band : m_page.bands) {
            if (band.kind == ReportBand::Kind::Title)
                placeWhole(band);
        }
        // m_end is the lowest point a data band may reach: the printable bottom less the heights
        // of all footer bands.
        m_end = m_area.bottom();
        for (const ReportBand& band : m_page.bands) {
            if (band.kind == ReportBand::Kind::Footer)
                m_end -= band.height;
        }
        // A fresh page has no data on it yet. placeData never opens another page for a band while
        // the page is still fresh, so an oversized band cannot loop forever.
        m_fresh = true;
    }

    void finishPage()
    {
        for (const ReportBand& band : m_page.bands) {
            if (band.kind == ReportBand::Kind::Footer)
                placeWhole(band);
        }
    }

    void placeWhole(const ReportBand& band)
    {
        for (const ReportObject& o : band.objects)
            place(Piece{&o, o.box, 0, o.lines.size()}, m_area.left(), m_y);
        m_y += band.height;
    }

    void placeData(const ReportBand& band)
    {
        BandPart part = wholeBand(band);
        for (;;) {
            const double room = m_end - m_y;
            // The band cannot split, does not fit, and the page already holds data, so the band
            // moves to the next page.
            if (part.height > room + eps && !band.canSplit && !m_fresh) {
                finishPage(); // a band that cannot split starts the next page whole
                startPage();
                continue;
            }
            // A band that cannot split reaches this point only on a fresh page, and there it is
            // placed whole even if it overruns the footer.
            if (part.height <= room + eps || !band.canSplit) {
                for (const Piece& p : part.pieces)
                    place(p, m_area.left(), m_y);
                m_y += part.height;
                m_fresh = false;
                return;
            }
            double cut = breakAt(part, room);
            // A cut at or near zero means not even the first line of some text fits in the room
            // left.
            if (cut <= eps) {
                if (m_fresh) {
                    cut = room; // not even one line fits a whole page: cut through it
                } else {
                    finishPage();
                    startPage();
                    continue;
                }
            }
            BandPart rest = split(part, cut);
            m_y = m_end; // the part fills the page, so the footer sits at the bottom
            if (rest.pieces.empty())
                return; // only blank space was left over
            finishPage();
            startPage();
            part = std::move(rest);
        }
    }

    // The highest break at or above room that cuts no text line.
    static double breakAt(const BandPart& part, double room)
    {
        double cut = room;
        bool moved = true;
        while (moved) {
            moved = false;
            for (const Piece& p : part.pieces) {
                if (p.object->kind != ReportObject::Kind::Text || p.count == 0)
                    continue;
                const double pitch = p.object->pitch();
                const double top = p.box.top();
                if (top >= cut - eps || top + double(p.count) * pitch <= cut + eps)
                    continue;
                const double whole = std::floor((cut - top) / pitch + eps);
                const double at = top + whole * pitch;
                if (at < cut - eps) {
                    cut = at;
                    moved = true;
                }
            }
        }
        return cut;
    }

    // Places what lies above cut and returns the rest, moved up by cut.
    BandPart split(const BandPart& part, double cut)
    {
        BandPart rest{part.height - cut, {}};
        for (const Piece& p : part.pieces) {
            // A piece wholly above the cut goes on this page, one wholly below goes into the rest,
            // and one across the cut is split.
            if (p.box.bottom() <= cut + eps) {
                place(p, m_area.left(), m_y);
                continue;
            }
            if (p.box.top() >= cut - eps) {
                rest.pieces.push_back({p.object, p.box.translated(0, -cut), p.first, p.count});
                continue;
            }
            Piece head = p;
            Piece tail = p;
            head.box.setBottom(cut);
            // The tail restarts at the rest's top, with the height that lay below the cut.
            tail.box = QRectF(p.box.left(), 0, p.box.width(), p.box.bottom() - cut);
            if (p.object->kind == ReportObject::Kind::Text) {
                const double pitch = p.object->pitch();
                // With a top of 2, a pitch of 4 and a cut of 15, 3 lines stay on this page and the
                // tail starts at line first + 3.
                const auto fit =
                    static_cast<qsizetype>(std::floor((cut - p.box.top()) / pitch + eps));
                head.count = std::min(p.count, std::max<qsizetype>(fit, 0));
                tail.first = p.first + head.count;
                tail.count = p.count - head.count;
            } else if (p.object->kind == ReportObject::Kind::Picture) {
                tail.box.setHeight(p.box.height()); // pictures move whole
                head.box = QRectF();
            }
            if (!head.box.isNull())
                place(head, m_area.left(), m_y);
            if (!blank(tail))
                rest.pieces.push_back(tail);
        }
        return rest;
    }

    // Copies the object, moves its box to page coordinates, keeps only the lines of the piece, and
    // writes the page's date in place of each [DATE].
    void place(const Piece& p, double left, double top)
    {
        ReportObject item = *p.object;
        item.box = p.box.translated(left, top);
        if (item.kind == ReportObject::Kind::Text) {
            if (p.first != 0 || p.count != item.lines.size())
                item.lines = p.object->lines.mid(p.first, p.count);
            for (QString& line : item.lines) {
                if (line.contains(u"[DATE]"))
                    line.replace(u"[DATE]"_s, m_date);
            }
        }
        m_out.back().items.push_back(std::move(item));
    }

    const ReportPage& m_page;
    const QRectF m_area;
    const QString m_date;
    std::vector<PreparedPage>& m_out;
    double m_y = 0;
    double m_end = 0;
    bool m_fresh = true;
};

} // namespace

// Lines break at \n, \r or \r\n. A trailing break leaves a last empty line: "a\r\nb\n" gives "a",
// "b", "".
void ReportObject::setText(const QString& text)
{
    lines.clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(text.mid(start));
}

double ReportObject::pitch() const
{
    // Without a set pitch, the pitch is 1.2 × the font size in millimetres. For 8 points that is 8
    // × 1.2 × 25.4 / 72 ≈ 3.39.
    return linePitch > 0 ? linePitch : font.points * 1.2 * 25.4 / 72.0;
}

QSizeF ReportPage::paperSize() const
{
    // Every page is A4, 210 × 297 mm, and 297 × 210 in landscape.
    const QSizeF a4 = QPageSize::size(QPageSize::A4, QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? a4.transposed() : a4;
}

QRectF ReportPage::printableArea() const
{
    const QSizeF paper = paperSize();
    return QRectF(margins.left(), margins.top(), paper.width() - margins.left() - margins.right(),
                  paper.height() - margins.top() - margins.bottom());
}

// Every report starts with the data page at index 0. It can hold objects, but prepare never draws
// it.
Report::Report(QString name) : m_name(std::move(name))
{
    ReportPage data;
    data.name = u"Data"_s;
    data.dataPage = true;
    m_pages.push_back(std::move(data));
}

ReportPage& Report::addPage(ReportPage page)
{
    m_pages.push_back(std::move(page));
    return m_pages.back();
}

ReportPage& Report::page(int index)
{
    return const_cast<ReportPage&>(std::as_const(*this).page(index));
}

const ReportPage& Report::page(int index) const
{
    // An index outside 0 to pageCount() - 1 throws ReportError instead of reading past the vector.
    if (index < 0 || index >= pageCount())
        throw ReportError(u"Pagina %1 inesistente nel report \"%2\"."_s.arg(index).arg(m_name));
    return m_pages[static_cast<size_t>(index)];
}

ReportObject* Report::findObject(const QString& name)
{
    // An empty name matches nothing, so unnamed objects such as labels are never returned.
    if (name.isEmpty())
        return nullptr;
    // The first match wins: pages in order, and within a page its own objects before its bands'
    // objects.
    for (ReportPage& p : m_pages) {
        for (ReportObject& o : p.objects) {
            if (o.name == name)
                return &o;
        }
        for (ReportBand& b : p.bands) {
            for (ReportObject& o : b.objects) {
                if (o.name == name)
                    return &o;
            }
        }
    }
    return nullptr;
}

ReportBand* Report::findBand(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    for (ReportPage& p : m_pages) {
        for (ReportBand& b : p.bands) {
            if (b.name == name)
                return &b;
        }
    }
    return nullptr;
}

ReportObject& Report::text(const QString& name)
{
    ReportObject* o = findObject(name);
    if (!o || o->kind != ReportObject::Kind::Text)
        throw ReportError(
            u"Oggetto di testo \"%1\" inesistente nel report \"%2\"."_s.arg(name, m_name));
    return *o;
}

ReportBand& Report::band(const QString& name)
{
    ReportBand* b = findBand(name);
    if (!b)
        throw ReportError(u"Banda \"%1\" inesistente nel report \"%2\"."_s.arg(name, m_name));
    return *b;
}

double Report::heightUnits(const QString& name)
{
    // A band with this name takes precedence over a text object of the same name.
    if (ReportBand* b = findBand(name))
        return b->heightUnits();
    return text(name).heightUnits();
}

void Report::setHeightUnits(const QString& name, double units)
{
    if (ReportBand* b = findBand(name))
        b->setHeightUnits(units);
    else
        text(name).setHeightUnits(units);
}

const PreparedReport& Report::prepare(const QDateTime& now)
{
    // Each call replaces the previous result. The reference returned points into this Report and
    // holds the latest preparation.
    m_prepared = PreparedReport{m_name, {}};
    for (const ReportPage& p : m_pages) {
        if (!p.dataPage)
            PageMaker(p, now, m_prepared.pages).run();
    }
    return m_prepared;
}
