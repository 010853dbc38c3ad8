// kvPoint, Path and Room: the generator's geometry in map units (one grid cell
// is 10, one block 40). A Path is an ordered point list with a running bounding
// box; a Room is the closed outline of one rectangular room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>

#include "generator/wrapping.h"

namespace torvane {

struct kvPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    kvPoint() = default;
    kvPoint(std::int32_t px, std::int32_t py) : x(px), y(py) {}
    bool operator==(const kvPoint&) const = default;
};

// Thrown by Path::add on a full path. Every path of the generator has room for
// 2000 points and no map comes near that; reaching it is a programming error.
class PathFullError : public std::length_error {
  public:
    using std::length_error::length_error;
};

// The points of a path, in order. The first four live in the list itself (a
// room has four, so rooms never allocate); a longer list moves them to the
// heap, to room for 256 points at first.
class PointList {
  public:
    PointList() = default;
    // A list whose points go into `storage`, room for `capacity` of them that
    // the caller owns and keeps while the list lives, before the heap.
    PointList(kvPoint* storage, std::size_t capacity) : data_(storage), capacity_(capacity) {}
    PointList(const PointList&) = delete;
    PointList& operator=(const PointList&) = delete;

    std::size_t size() const { return size_; }
    kvPoint& operator[](std::size_t i) { return data_[i]; }
    const kvPoint& operator[](std::size_t i) const { return data_[i]; }
    kvPoint* begin() { return data_; }
    kvPoint* end() { return data_ + size_; }
    const kvPoint* begin() const { return data_; }
    const kvPoint* end() const { return data_ + size_; }
    const kvPoint& back() const { return data_[size_ - 1]; }

    // Keeps the storage.
    void clear() { size_ = 0; }
    void push_back(kvPoint point) {
        if (size_ == capacity_) {
            grow();
        }
        ::new (static_cast<void*>(data_ + size_)) kvPoint(point);
        ++size_;
    }

    // Makes the list these four points (a room's corners), in the storage it
    // has; keeps a longer list's storage.
    void assignFour(kvPoint a, kvPoint b, kvPoint c, kvPoint d) {
        ::new (static_cast<void*>(data_)) kvPoint(a);
        ::new (static_cast<void*>(data_ + 1)) kvPoint(b);
        ::new (static_cast<void*>(data_ + 2)) kvPoint(c);
        ::new (static_cast<void*>(data_ + 3)) kvPoint(d);
        size_ = 4;
    }

  private:
    static constexpr std::size_t localCapacity = 4;
    void grow();

    // The first points' storage, left unwritten until a point is made in it:
    // a map's 40 rooms are set up without zeroing theirs (which took 3 % of
    // BM_MakeDungeon).
    union LocalPoints {
        LocalPoints() {}
        kvPoint points[localCapacity];
    };
    LocalPoints local_;
    // A longer list's storage, left unwritten until points are made in it
    // as in the first (value-initialised storage zeroed 2 KB a map for the
    // junction cells' path).
    struct FreeStorage {
        void operator()(kvPoint* points) const { ::operator delete(static_cast<void*>(points)); }
    };
    std::unique_ptr<kvPoint, FreeStorage> heap_;
    kvPoint* data_ = local_.points;
    std::size_t size_ = 0;
    std::size_t capacity_ = localCapacity;
};

class Path {
  public:
    static constexpr std::int32_t defaultCapacity = 2000;
    // The bounds of an empty path; they lie outside any coordinate in use, so
    // the first point added sets all four.
    static constexpr std::int32_t emptyMin = 1000001;
    static constexpr std::int32_t emptyMax = -1000001;

    // The fields, in this order (the y bounds stand greatest first).
    std::int32_t minX = emptyMin;
    std::int32_t maxX = emptyMax;
    std::int32_t maxY = emptyMax;
    std::int32_t minY = emptyMin;
    std::int32_t capacity = defaultCapacity;
    // The points in order, `count` of them; the storage grows as points are
    // added, up to `capacity` (a room needs four, so none is reserved ahead).
    PointList points;
    std::int32_t count = 0;
    // The outline also runs from the last point back to the first.
    bool closed = false;

    Path() = default;
    // A path whose first `room` points go into `storage` (see PointList).
    Path(kvPoint* storage, std::size_t room) : points(storage, room) {}
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    // Empties the path; storage and capacity stay.
    void reset();
    // Appends the point unless it equals the last one. Throws PathFullError when
    // the path already holds `capacity` points, even for a point it would skip.
    void add(kvPoint point) {
        if (count >= capacity) {
            refuseFull();
        }
        if (count > 0 && points.back() == point) {
            return;
        }
        points.push_back(point);
        ++count;
        widenBounds(point);
    }
    void add(std::int32_t x, std::int32_t y) { add(kvPoint(x, y)); }
    // Moves every point; the bounds follow.
    void translate(std::int32_t dx, std::int32_t dy);

  private:
    [[noreturn]] void refuseFull() const;
    // By selects: the points follow the random layout, so tests that branch
    // would mispredict.
    void widenBounds(kvPoint point) {
        minX = pickOf(point.x < minX, point.x, minX);
        maxX = pickOf(point.x > maxX, point.x, maxX);
        maxY = pickOf(point.y > maxY, point.y, maxY);
        minY = pickOf(point.y < minY, point.y, minY);
    }
};

// A rectangular room: a closed outline of four corners, made at the origin in
// one of eight sizes, pushed into a corner of a 40 by 40 block and moved to its
// block.
class Room : public Path {
  public:
    // The corner of its block the room was pushed to: 0 top left, 1 bottom left,
    // 2 bottom right, 3 top right (y grows downward).
    std::int32_t orientation = 0;
    // The size kind, 0 to 7 (width x height: 0 and 1 20x20, 2 30x20, 3 20x30,
    // 4 30x30, 5 30x40, 6 40x30, 7 40x40); any other value is 20x20.
    std::uint32_t shape = 0;
    // Its place among the rooms of the map, in creation order (0 first); -1
    // for a room that was not placed by the driver.
    std::int32_t index = -1;

    // An empty outline, shape 0 and corner 0, for setShape to fill.
    Room() = default;
    explicit Room(std::uint32_t sizeKind);
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    // Stores the kind and makes the outline at the origin:
    // (0, 0), (0, h), (w, h), (w, 0), closed.
    void setShape(std::uint32_t sizeKind);
    // Stores the corner and moves the room, from its current bounds, into that
    // corner of the block at the origin. A second call moves it again.
    void setOrientation(std::int32_t corner);
    void move(std::int32_t dx, std::int32_t dy) { translate(dx, dy); }
    // setShape(sizeKind), setOrientation(corner) and move(dx, dy) in one step,
    // with the same outcome: the corners are worked out where they end up and
    // stored once. (The generator places 40 rooms per map this way.)
    void place(std::uint32_t sizeKind, std::int32_t corner, std::int32_t dx, std::int32_t dy);

    static constexpr std::int32_t blockSize = 40;
};

}  // namespace torvane
