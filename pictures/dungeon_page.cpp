/*
 * Lays a stocked dungeon out on one landscape PDF page: a title strip across the top, the map on
 * the left and a text key in columns on the right. encodeDungeonPage builds the model and contents
 * from the number, then turns the millimetre rectangles of layOutDungeonPage into device units for
 * the drawing functions. The key starts as a list of blocks, which KeyLayout measures and packs at
 * shrinking text sizes until they fit. Its draw() needs a fit() that returned true, since fit()
 * leaves the fonts, widths and places that draw() reads.
 */
#include "pictures/dungeon_page.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "contents/contents_text.h"
#include "model/map_model.h"
#include "model/stocked_map.h"
#include "model/stocked_text.h"
#include "pictures/made_map.h"
#include "pictures/map_names.h"
#include "pictures/sheet_image.h"
#include "platform/painter_canvas.h"

namespace torvane::exporting {

namespace {

constexpr double marginMillimetres = 10.0;
constexpr double gapMillimetres = 5.0;
constexpr double columnGapMillimetres = 4.0;
// The map's cells on the sheet, the grid of drawing/sheet.h.
const QRectF gridOnSheet(sheet::gridLeft, sheet::gridTop, sheet::gridRight - sheet::gridLeft,
                         sheet::gridBottom - sheet::gridTop);
// The key's largest and smallest text, in points; below the smallest it
// goes on shrinking rather than run off the page.
constexpr double largestPoints = 9.0;
constexpr double smallestPoints = 4.5;
// A quarter is exact in binary, so the steps down from 9 land exactly on 4.5 and that size still
// gets both column counts.
constexpr double pointStep = 0.25;
constexpr int mostColumns = 3;

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// One block of the key: a heading, or a paragraph with its label (the room
// numbers, a roll) hanging in the gutter.
struct Block {
    bool heading = false;
    QString label;
    QString text;
};

// Reading order is areas, corridors, wandering monsters. The sentences of an area are joined into
// one paragraph because they share one label, while each corridor sentence becomes a paragraph
// with an empty label.
std::vector<Block> keyBlocks(const model::MapModel& model,
                             const contents::DungeonContents& contents) {
    std::vector<Block> blocks;
    for (std::size_t area = 0; area < contents.areas.size(); ++area) {
        QStringList sentences;
        for (const std::string& sentence : model::areaSentences(model, contents, area)) {
            sentences << text(sentence);
        }
        blocks.push_back({false, text(model::areaLabel(model, area)), sentences.join(' ')});
    }
    const std::vector<std::string> corridors = model::corridorSentences(model, contents);
    if (!corridors.empty()) {
        blocks.push_back({true, {}, QStringLiteral("Corridors")});
        for (const std::string& sentence : corridors) {
            blocks.push_back({false, {}, text(sentence)});
        }
    }
    blocks.push_back({true, {}, QLatin1String(model::wanderingHeading)});
    blocks.push_back({false, {}, QLatin1String(model::wanderingRule)});
    for (std::size_t i = 0; i < contents.wandering.size(); ++i) {
        blocks.push_back(
            {false, QString::number(i + 1), text(contents::wanderingLine(contents.wandering[i]))});
    }
    return blocks;
}

// A block placed: its column and top, in device units from the key's corner.
struct Placed {
    int column = 0;
    double top = 0;
};

// Holds the blocks by reference, so the vector must outlive the layout. After a successful fit,
// heights_ and placed_ run parallel to blocks_, one entry for each block.
class KeyLayout {
  public:
    KeyLayout(QPainter& painter, const QRectF& area, const std::vector<Block>& blocks)
        : painter_(painter), area_(area), blocks_(blocks) {}

    // The largest text that fits in two or three columns, then each block's
    // place. Returns false when nothing fits (a page too small to hold it).
    bool fit(double dotsPerMillimetre) {
        columnGap_ = columnGapMillimetres * dotsPerMillimetre;
        // At 9, 8.75 and so on down to 4.5, two columns are tried before three, so larger text in
        // three columns wins over smaller text in two. From 4.25 down to 1 only three are tried.
        // The first success ends the search and leaves its measurements in the members.
        for (double points = largestPoints; points >= 1.0; points -= pointStep) {
            // Below the smallest size, three columns only.
            for (int columns = points >= smallestPoints ? 2 : mostColumns; columns <= mostColumns;
                 ++columns) {
                if (tryLayout(points, columns)) {
                    return true;
                }
            }
        }
        return false;
    }

    // Uses the same fonts, widths and wrap flags that tryLayout measured with. If they differed,
    // lines would break elsewhere and a paragraph could outgrow its height and run into the next
    // block.
    void draw() const {
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            const Block& block = blocks_[i];
            const double left = area_.left() + placed_[i].column * (columnWidth_ + columnGap_);
            const double top = area_.top() + placed_[i].top;
            if (block.heading) {
                painter_.setFont(bold_);
                painter_.drawText(QRectF(left, top, columnWidth_, heights_[i]),
                                  Qt::AlignLeft | Qt::TextWordWrap, block.text);
                continue;
            }
            if (!block.label.isEmpty()) {
                painter_.setFont(bold_);
                painter_.drawText(QRectF(left, top, gutter_, heights_[i]), Qt::AlignLeft,
                                  block.label);
            }
            painter_.setFont(plain_);
            painter_.drawText(QRectF(left + gutter_, top, columnWidth_ - gutter_, heights_[i]),
                              Qt::AlignLeft | Qt::TextWordWrap, block.text);
        }
    }

  private:
    // Measures and packs the blocks at one text size and column count. On false the members hold a
    // partial result, which the next try overwrites.
    bool tryLayout(double points, int columns) {
        plain_ = QFont(platform::PainterCanvas::fontFamily());
        plain_.setPointSizeF(points);
        bold_ = plain_;
        bold_.setBold(true);
        // Metrics are taken for the painter's device, so that the widths come out in the same
        // units as area_.
        const QFontMetricsF boldMetrics(bold_, painter_.device());
        const double line = QFontMetricsF(plain_, painter_.device()).lineSpacing();
        gutter_ = 0;
        for (const Block& block : blocks_) {
            if (!block.heading) {
                gutter_ = std::max(gutter_, boldMetrics.horizontalAdvance(block.label));
            }
        }
        // The gutter is the widest bold label plus one and a half spaces. It is shared by all
        // columns, so the paragraphs line up and the labels, drawn without wrapping, stay clear of
        // the text.
        gutter_ += boldMetrics.horizontalAdvance(QLatin1Char(' ')) * 1.5;
        // In a key 136 mm wide with 4 mm gaps, two columns are 66 mm each and three are about 42.7
        // mm.
        columnWidth_ = (area_.width() - (columns - 1) * columnGap_) / columns;
        // At this point the text beside the gutter would be no wider than the gutter itself.
        if (columnWidth_ <= gutter_ * 2) {
            return false;
        }
        const double gap = line * 0.35;
        heights_.clear();
        for (const Block& block : blocks_) {
            painter_.setFont(block.heading ? bold_ : plain_);
            const double width = block.heading ? columnWidth_ : columnWidth_ - gutter_;
            // The huge height leaves the width as the only limit, so the result is the full height
            // of the wrapped text.
            heights_.push_back(painter_
                                   .boundingRect(QRectF(0, 0, width, 1e9),
                                                 Qt::AlignLeft | Qt::TextWordWrap, block.text)
                                   .height());
        }
        placed_.assign(blocks_.size(), {});
        int column = 0;
        double y = 0;
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            // A heading stays with the block after it.
            double needed = heights_[i];
            // Counting the next block's height here means that the block also fits when its own
            // turn comes, and the heading is not left alone at the foot of a column.
            if (blocks_[i].heading && i + 1 < blocks_.size()) {
                needed += gap + heights_[i + 1];
            }
            // With a height of 100, y at 80 and 30 needed, the block opens the next column at 0.
            // The test on y keeps a block that is too tall even for an empty column from moving
            // on; the check below refuses it.
            if (y > 0 && y + needed > area_.height()) {
                ++column;
                y = 0;
            }
            if (column >= columns || needed > area_.height()) {
                return false;
            }
            placed_[i] = {column, y};
            y += heights_[i] + gap;
        }
        return true;
    }

    QPainter& painter_;
    QRectF area_;
    const std::vector<Block>& blocks_;
    QFont plain_;
    QFont bold_;
    double gutter_ = 0;
    double columnWidth_ = 0;
    double columnGap_ = 0;
    std::vector<double> heights_;
    std::vector<Placed> placed_;
};

// The name and the line share the strip, one at each end. The black pen stays set for the key,
// because drawMap restores the painter's state.
void drawTitle(QPainter& painter, const QRectF& strip, const QString& name, const QString& line) {
    QFont font(platform::PainterCanvas::fontFamily());
    font.setPointSizeF(14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(strip, Qt::AlignLeft | Qt::AlignVCenter, name);
    font.setPointSizeF(9);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(strip, Qt::AlignRight | Qt::AlignVCenter, line);
}

// The map's cells of `picture` into `target`, device units.
void drawMap(QPainter& painter, const platform::Picture& picture, const QRectF& target) {
    painter.save();
    // The last call applies to a point first: the grid's corner moves to the origin, is scaled,
    // then moves to the target's corner.
    QTransform transform;
    transform.translate(target.left(), target.top());
    transform.scale(target.width() / gridOnSheet.width(), target.height() / gridOnSheet.height());
    transform.translate(-gridOnSheet.left(), -gridOnSheet.top());
    painter.setTransform(transform);
    // Set after the transform, so the rectangle is read in sheet units. It keeps strokes outside
    // the grid from reaching the title and the key.
    painter.setClipRect(gridOnSheet);
    {
        platform::PainterCanvas canvas(painter);
        picture.play(canvas);
    }
    painter.restore();
}

}  // namespace

DungeonPageLayout layOutDungeonPage(const QSizeF& page, double titleMillimetres) {
    DungeonPageLayout layout;
    layout.title = QRectF(0, 0, page.width(), titleMillimetres);
    const double top = titleMillimetres + gapMillimetres / 2;
    // For a 277 by 190 mm page and an 8 mm title, top is 10.5 and height 179.5, and the map may be
    // at most 136 mm wide. The clamp gives a page shorter than the title an empty map instead of a
    // negative one.
    const double height = std::max(0.0, page.height() - top);
    // The map on the left half at most, as large as that half and the
    // height allow.
    const double scale = std::min(height / gridOnSheet.height(),
                                  (page.width() - gapMillimetres) / 2 / gridOnSheet.width());
    layout.map = QRectF(0, top, gridOnSheet.width() * scale, gridOnSheet.height() * scale);
    // The key starts from the map's real edge, so when the height limits the scale, the key gains
    // the width that the map leaves.
    const double keyLeft = layout.map.right() + gapMillimetres;
    layout.key = QRectF(keyLeft, top, std::max(0.0, page.width() - keyLeft), height);
    return layout;
}

QByteArray encodeDungeonPage(const platform::Picture& picture, const ExportOptions& options) {
    if (options.map == nullptr) {
        throw std::invalid_argument("the map's drawing list is missing");
    }
    const std::string name = exportName(options.number);
    const model::MapModel model = model::buildMapModel(options.number, name);
    // The dereference relies on stockMap returning contents when its first setting is true. Before
    // "::" the lookup skips variables, so model:: still means the namespace beside the local
    // model.
    const contents::DungeonContents contents = *model::stockMap(model, {true, options.level});
    const QString dungeon = text(contents::dungeonName(contents));
    const QString line = QStringLiteral("Level %1 - dungeon number %2 (%3)")
                             .arg(contents.level)
                             .arg(options.number)
                             .arg(text(name));

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter first and then the writer, which completes the PDF in
        // the buffer before bytes is returned.
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setTitle(dungeon);
        writer.setCreator(QString::fromStdString(picture.creator));
        writer.setPageLayout(QPageLayout(
            options.pages.pageSize, QPageLayout::Landscape,
            QMarginsF(marginMillimetres, marginMillimetres, marginMillimetres, marginMillimetres),
            QPageLayout::Millimeter));
        const QRectF page = writer.pageLayout().paintRect(QPageLayout::Millimeter);
        const DungeonPageLayout layout = layOutDungeonPage(page.size(), 8.0);
        // 1200 / 25.4 is about 47.24 units per millimetre, so the 8 mm title strip is about 378
        // units high.
        const double dots = writer.resolution() / 25.4;
        const auto device = [dots](const QRectF& mm) {
            return QRectF(mm.left() * dots, mm.top() * dots, mm.width() * dots, mm.height() * dots);
        };

        QPainter painter(&writer);
        if (!painter.isActive()) {
            throw std::runtime_error("the PDF document could not be made");
        }
        drawTitle(painter, device(layout.title), dungeon, line);
        drawMap(painter, picture, device(layout.map));
        const std::vector<Block> blocks = keyBlocks(model, contents);
        KeyLayout key(painter, device(layout.key), blocks);
        if (!key.fit(dots)) {
            throw std::runtime_error("the key does not fit on the page");
        }
        key.draw();

        if (options.playersPage) {
            // Only the room numbers are left out; the grid dots stay. The default Record::Picture
            // matters, since a list-only map has no operations to play. Reusing layout.map puts
            // this copy at the first map's scale and place.
            const MadeMap players = makeMap(options.number, name, LeaveOut{true, false});
            if (!writer.newPage()) {
                throw std::runtime_error("the PDF document could not be made");
            }
            drawTitle(painter, device(layout.title), dungeon, QStringLiteral("The players' map"));
            drawMap(painter, *players.picture, device(layout.map));
        }
    }
    return bytes;
}

}  // namespace torvane::exporting
