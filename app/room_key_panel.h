// The room key beside the map: the key of the map on show, as the room key
// file gives it, and the mark on the map of the rooms a section of it is
// about.
#pragma once

#include <QPlainTextEdit>
#include <QRect>
#include <QWidget>
#include <vector>

#include "model/map_model.h"

namespace torvane::app {

// The rooms that a heading of the key names: "## Room 4" gives 4, "## Rooms 7,
// 8 and 9" gives 7, 8 and 9; any other line gives none.
std::vector<int> roomsOfHeading(const QString& line);

// The key's text, read-only, which tells when the user moves its cursor to
// another section.
class RoomKeyText : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit RoomKeyText(QWidget* parent = nullptr);
    // Replaces the text, keeping no section chosen.
    void setKey(const QString& key);
    // The rooms of the section that holds the cursor.
    std::vector<int> roomsAtCursor() const;
    // Scrolls the key so that the section naming room `number` starts at its
    // top, with the cursor there; false when no section names it.
    bool showRoom(int number);

  signals:
    // The user moved the cursor into a section about these rooms.
    void roomsChosen(const std::vector<int>& rooms);

  private:
    void cursorMoved();
    bool moving_ = false;
    std::vector<int> chosen_;
};

// A frame around rooms of the map, drawn over the view it is a child of;
// clicks go through it to the view.
class RoomMark : public QWidget {
    Q_OBJECT
  public:
    explicit RoomMark(QWidget* view);
    // The rooms framed, in sheet units, and the view's zoom.
    void mark(std::vector<QRect> sheetRects, double zoom);
    void setZoom(double zoom);
    void clear();
    const std::vector<QRect>& marked() const { return rects_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<QRect> rects_;
    double zoom_ = 1.0;
};

// A room's bounds on the sheet, in sheet units.
QRect sheetRectOf(const model::Room& room);

}  // namespace torvane::app
