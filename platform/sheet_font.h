// The font the sheet's texts are set in, with the measures that the desktop
// build's font engine gives it at the one size the renderer sets (a
// character cell of 14 pixels), for builds that have no font engine: the
// browser page's SVG drawings are measured here. A test checks the measures
// against the desktop's fonts, so that the two cannot drift apart.
#pragma once

#include <string>
#include <string_view>

#include "platform/svg_canvas.h"

namespace torvane::platform {

// The family that stands in for the platform's default sans-serif font.
inline constexpr char sheetFontFamily[] = "DejaVu Sans";

// The character-cell height of the sheet's texts, and its font's measures.
constexpr int sheetFontHeight = 14;
constexpr SvgFont sheetFont{12, 11, 14};

// The sheet's font alone: font() throws std::invalid_argument for any other
// height, and advance() always, as texts on a solid background would need
// every character's width (the renderer draws none).
class SheetFonts final : public SvgFonts {
  public:
    std::string family() const override { return sheetFontFamily; }
    SvgFont font(int height) const override;
    int advance(int height, std::string_view text) const override;
};

}  // namespace torvane::platform
