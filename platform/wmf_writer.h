// The Windows metafile writer: a canvas that encodes every operation as
// metafile records as it comes, and the placeable metafile file around them.
//
// The file is a placeable Windows metafile (not an enhanced one): the 22-byte
// placeable header, the metafile header, the records and the end record, all
// in little-endian 16-bit words. Its logical units are twips, 1440 to the
// inch and 15 to a canvas unit, so the frame of width by height canvas units
// is 15 width by 15 height twips with its top-left corner at (0, 0), and a
// reader that plays it at 96 dots per inch paints one canvas unit to one
// pixel, as the raster canvas does. The finer units let the records name
// the centre of a canvas unit (for pen lines, which run through the centres
// of their end units) and edges a hair inside a unit (where readers would
// otherwise round a fill out by one pixel).
#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "drawing/sheet.h"
#include "platform/canvas.h"
#include "platform/picture.h"

namespace torvane::platform {

// The bytes of the records written so far and the size of the largest, in
// 16-bit words, which the metafile header declares.
struct WmfRecordSink {
    QByteArray bytes;
    std::uint32_t maxRecordWords = 0;
};

class WmfCanvas final : public StatefulCanvas {
  public:
    // Logical units (twips) to a canvas unit and to the inch.
    static constexpr int twipsPerUnit = 15;
    static constexpr int twipsPerInch = 1440;
    // The largest frame side, in canvas units, that 16-bit twips can hold.
    static constexpr int maxFrameSide = 32767 / twipsPerUnit;
    // The longest text one text record holds; longer texts are cut there.
    static constexpr std::size_t maxTextBytes = 32767;

    // A metafile whose frame is width by height canvas units with its top-left
    // corner at (0, 0). Throws std::invalid_argument unless both lie in
    // 1 .. maxFrameSide. Coordinates beyond 16-bit twips saturate.
    explicit WmfCanvas(int width = sheet::width, int height = sheet::height);

    void moveTo(int x, int y) override;
    // Lines run through the centres of their end units.
    void lineTo(int x, int y) override;
    // Paints the half-open box of Rect::normalized(), cut to the frame.
    void fillRect(const Rect& rect) override;
    // Pixels outside the frame are left out.
    void setPixel(int x, int y, ColorRef color) override;
    void textOut(int x, int y, std::string_view text) override;

    // The complete file for the operations so far: headers, records and the
    // end record. The canvas stays usable; a later call includes later
    // operations. Throws std::length_error if the records outgrow the
    // header's 32-bit size field.
    QByteArray finish() const;

  private:
    struct Pen {
        std::int16_t width;  // twips
        ColorRef color;
        friend bool operator==(const Pen&, const Pen&) = default;
    };

    // The object table: a created object takes the lowest free index, as the
    // player files it.
    int createdObject();
    void deleteObject(int index);
    // Selects the object just created at `created` in place of the one at
    // `index` (if any), deletes that one and keeps the new index.
    void replaceObject(int& index, int created);

    void selectSolidPen(const Pen& wanted);
    void selectNullPen();
    void selectBrush(ColorRef color);
    void selectFont();
    void fillBox(int x0, int y0, int x1, int y1, ColorRef color);

    int width_;
    int height_;
    // The current position in canvas units, as the player keeps it.
    std::pair<int, int> position_{0, 0};
    WmfRecordSink records_;
    std::vector<bool> objectUsed_;
    int maxObjects_ = 0;

    // What the player holds: a null pen for fills that lives as long as the
    // picture, at most one solid pen for lines and pixels, the brush (null
    // until the first fill) and the font; which pen is selected; the text
    // colour and background mode last set.
    int nullPenIndex_ = -1;
    int solidPenIndex_ = -1;
    std::optional<Pen> solidPen_;
    bool solidPenSelected_ = false;
    int brushIndex_ = -1;
    std::optional<ColorRef> brush_;
    int fontIndex_ = -1;
    std::optional<std::int16_t> font_;  // height in twips
    std::optional<ColorRef> textColor_;
    std::optional<std::uint16_t> backgroundMode_;
    std::optional<ColorRef> backgroundColor_;
};

// The placeable Windows metafile of a recorded picture, its frame width by
// height canvas units at the top-left. Throws as WmfCanvas does.
QByteArray encodeWmf(const Picture& picture, int width = sheet::width, int height = sheet::height);

}  // namespace torvane::platform
