#include "app/window_placement.h"

#include <algorithm>

namespace torvane::app {

WindowPlacement placeWindow(QSize wanted, QMargins frame, QRect available, QPoint described) {
    const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize room = (available.size() - frameExtra).expandedTo(QSize(1, 1));
    const QSize size = wanted.boundedTo(room);
    QRect outer(described, size + frameExtra);
    if (!available.contains(outer)) {
        outer.moveCenter(available.center());
        // Never off the top or the left, where the title bar and its menu are.
        outer.moveTopLeft(QPoint(std::max(outer.left(), available.left()),
                                 std::max(outer.top(), available.top())));
    }
    return {outer.topLeft(), size};
}

}  // namespace torvane::app
