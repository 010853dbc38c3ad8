#include "generator/path.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "generator/wrapping.h"

namespace torvane {

void PointList::grow() {
    const std::size_t capacity = capacity_ < 128 ? 256 : 2 * capacity_;
    // kvPoint is trivially copyable and destructible: the points are copied
    // into the raw storage, and the storage is freed without destructors.
    static_assert(std::is_trivially_copyable_v<kvPoint> &&
                  std::is_trivially_destructible_v<kvPoint>);
    std::unique_ptr<kvPoint, FreeStorage> bigger(
        static_cast<kvPoint*>(::operator new(capacity * sizeof(kvPoint))));
    std::uninitialized_copy(data_, data_ + size_, bigger.get());
    heap_ = std::move(bigger);
    data_ = heap_.get();
    capacity_ = capacity;
}

void Path::reset() {
    points.clear();
    minX = emptyMin;
    maxX = emptyMax;
    maxY = emptyMax;
    minY = emptyMin;
    count = 0;
    closed = false;
}

void Path::refuseFull() const {
    throw PathFullError("Path::add: the path of " + std::to_string(capacity) + " points is full");
}

void Path::translate(std::int32_t dx, std::int32_t dy) {
    // The bounds are gathered in locals, which the stores to the points
    // cannot touch, and stored once.
    std::int32_t lowX = emptyMin;
    std::int32_t highX = emptyMax;
    std::int32_t highY = emptyMax;
    std::int32_t lowY = emptyMin;
    for (kvPoint& point : points) {
        point.x = wrapAdd(point.x, dx);
        point.y = wrapAdd(point.y, dy);
        lowX = std::min(lowX, point.x);
        highX = std::max(highX, point.x);
        highY = std::max(highY, point.y);
        lowY = std::min(lowY, point.y);
    }
    minX = lowX;
    maxX = highX;
    maxY = highY;
    minY = lowY;
}

namespace {

struct RoomSize {
    std::int32_t width;
    std::int32_t height;
};

constexpr RoomSize roomSizes[] = {{20, 20}, {20, 20}, {30, 20}, {20, 30},
                                  {30, 30}, {30, 40}, {40, 30}, {40, 40}};

RoomSize sizeOf(std::uint32_t sizeKind) {
    return sizeKind < std::size(roomSizes) ? roomSizes[sizeKind] : RoomSize{20, 20};
}

}  // namespace

Room::Room(std::uint32_t sizeKind) {
    setShape(sizeKind);
}

void Room::setShape(std::uint32_t sizeKind) {
    shape = sizeKind;
    const RoomSize size = sizeOf(sizeKind);
    reset();
    add(0, 0);
    add(0, size.height);
    add(size.width, size.height);
    add(size.width, 0);
    closed = true;
}

void Room::place(std::uint32_t sizeKind, std::int32_t corner, std::int32_t dx, std::int32_t dy) {
    shape = sizeKind;
    orientation = corner;
    const RoomSize size = sizeOf(sizeKind);
    // setOrientation's push, from the bounds of the shape at the origin.
    const std::int32_t spareX = blockSize - size.width;
    const std::int32_t spareY = blockSize - size.height;
    const std::int32_t pushX = corner == 2 || corner == 3 ? spareX : 0;
    const std::int32_t pushY = corner == 1 || corner == 2 ? spareY : 0;
    const std::int32_t left = wrapAdd(pushX, dx);
    const std::int32_t top = wrapAdd(pushY, dy);
    const std::int32_t right = wrapAdd(wrapAdd(size.width, pushX), dx);
    const std::int32_t bottom = wrapAdd(wrapAdd(size.height, pushY), dy);
    // The bounds gathered as translate gathers them, from the empty bounds (a
    // move that wraps may swap the sides), in locals that the points' stores
    // cannot touch; what reset and four adds would leave, stored once.
    const std::int32_t lowX = std::min(emptyMin, std::min(left, right));
    const std::int32_t highX = std::max(emptyMax, std::max(left, right));
    const std::int32_t lowY = std::min(emptyMin, std::min(top, bottom));
    const std::int32_t highY = std::max(emptyMax, std::max(top, bottom));
    points.assignFour({left, top}, {left, bottom}, {right, bottom}, {right, top});
    count = 4;
    closed = true;
    minX = lowX;
    maxX = highX;
    minY = lowY;
    maxY = highY;
}

void Room::setOrientation(std::int32_t corner) {
    orientation = corner;
    const std::int32_t spareX = wrapSub(blockSize, wrapSub(maxX, minX));
    const std::int32_t spareY = wrapSub(blockSize, wrapSub(maxY, minY));
    switch (corner) {
        case 1:  // bottom left
            translate(0, spareY);
            break;
        case 2:  // bottom right
            translate(spareX, spareY);
            break;
        case 3:  // top right
            translate(spareX, 0);
            break;
        default:  // top left, or no corner: stays
            break;
    }
}

}  // namespace torvane
