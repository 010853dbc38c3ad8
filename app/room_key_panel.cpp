/*
 * Ties the sections of the room key to room numbers, and frames rooms on the map. RoomKeyText
 * finds the heading above its cursor and sends roomsChosen when the user enters another section;
 * showRoom goes the other way, from a number to its section, with moving_ keeping that signal
 * quiet. RoomMark keeps its rectangles in sheet units, as sheetRectOf gives them, and applies the
 * zoom only when it paints.
 */
#include "app/room_key_panel.h"

#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>

#include "model/edge_lattice.h"

namespace torvane::app {

std::vector<int> roomsOfHeading(const QString& line) {
    // The numbers that follow "Room" or "Rooms", up to the first word that
    // is neither a number nor "and".
    static const QRegularExpression heading(
        QStringLiteral("^## Rooms? ((?:\\d+(?:, | and ))*\\d+)(?!\\d)"));
    // In "## Room 4 and cellar" the match falls back to "4", as "and" counts only with a number
    // after it.
    const QRegularExpressionMatch match = heading.match(line);
    std::vector<int> rooms;
    if (!match.hasMatch()) {
        return rooms;
    }
    static const QRegularExpression number(QStringLiteral("\\d+"));
    for (const QRegularExpressionMatch& n : number.globalMatch(match.captured(1))) {
        bool ok = false;
        const int room = n.captured().toInt(&ok);
        // A number too large for an int is left out; the others of the heading stay.
        if (ok) {
            rooms.push_back(room);
        }
    }
    return rooms;
}

RoomKeyText::RoomKeyText(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    // Read-only, with a cursor the arrow keys move from section to section.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &RoomKeyText::cursorMoved);
}

void RoomKeyText::setKey(const QString& key) {
    // Replacing the text can move the cursor, which would look like a choice by the user. Clearing
    // chosen_ afterwards lets the first move into a section count, even if the previous key had
    // the same rooms chosen.
    moving_ = true;
    setPlainText(key);
    moving_ = false;
    chosen_.clear();
}

std::vector<int> RoomKeyText::roomsAtCursor() const {
    for (QTextBlock block = textCursor().block(); block.isValid(); block = block.previous()) {
        // The nearest heading decides, even one that names no rooms, so its text is not credited
        // to the room section above. A "### " line does not match and is passed over.
        if (block.text().startsWith(QLatin1String("## "))) {
            return roomsOfHeading(block.text());
        }
    }
    return {};
}

bool RoomKeyText::showRoom(int number) {
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        const std::vector<int> rooms = roomsOfHeading(block.text());
        if (std::find(rooms.begin(), rooms.end(), number) == rooms.end()) {
            continue;
        }
        moving_ = true;
        QTextCursor cursor(block);
        setTextCursor(cursor);
        // The section's first line at the top of the key, as far as it scrolls.
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        // Coming from the far end, the view scrolls back only until the cursor's line appears,
        // which leaves it at the top; coming from above, it would stop at the bottom edge.
        ensureCursorVisible();
        moving_ = false;
        chosen_ = rooms;
        return true;
    }
    return false;
}

void RoomKeyText::cursorMoved() {
    if (moving_) {
        return;
    }
    const std::vector<int> rooms = roomsAtCursor();
    // Moving line by line within a section sends nothing new. A section without rooms leaves
    // chosen_ as it was, so going back to the same rooms is silent too.
    if (!rooms.empty() && rooms != chosen_) {
        chosen_ = rooms;
        emit roomsChosen(rooms);
    }
}

RoomMark::RoomMark(QWidget* view) : QWidget(view) {
    setObjectName(QStringLiteral("RoomMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void RoomMark::mark(std::vector<QRect> sheetRects, double zoom) {
    rects_ = std::move(sheetRects);
    setZoom(zoom);
}

void RoomMark::setZoom(double zoom) {
    zoom_ = zoom;
    if (rects_.empty()) {
        hide();
        return;
    }
    // The parent's size is taken at this call only, so the view must have its new size before the
    // zoom is passed on.
    resize(parentWidget()->size());
    raise();
    show();
    update();
}

void RoomMark::clear() {
    rects_.clear();
    hide();
}

void RoomMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A frame that stands out from the black, white and grey of the map.
    const QColor frame(230, 120, 0);
    painter.setPen(QPen(frame, 3));
    painter.setBrush(QColor(255, 170, 0, 50));
    for (const QRect& r : rects_) {
        // At zoom 1.5 a room at x 20, 40 wide, spans 30 to 90, and the frame 28 to 92.
        const QRectF shown(r.x() * zoom_, r.y() * zoom_, r.width() * zoom_, r.height() * zoom_);
        painter.drawRect(shown.adjusted(-2, -2, 2, 2));
    }
}

QRect sheetRectOf(const model::Room& room) {
    const int left = model::sheetX(room.x);
    const int top = model::sheetY(room.y);
    // Each size is the difference of two converted corners, so that a constant offset in sheetX or
    // sheetY cancels out.
    return {left, top, model::sheetX(room.x + room.width) - left,
            model::sheetY(room.y + room.height) - top};
}

}  // namespace torvane::app
