/*
 * Turns the bytes of a metafile into header fields and a list of records, and offers two views of
 * that list. parseWmf runs first; the numbers it reads pass through word, which throws at the end
 * of the data. recordText then prints a single record, while objectTableFaults follows object
 * creation, selection and deletion across the whole list. Misfitting records throw, whereas header
 * values such as the checksum are stored for the caller to judge.
 */
#include "tests/support/wmf_parser.h"

#include <algorithm>
#include <iomanip>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace torvane::test_support {

namespace {

int s16(std::uint16_t w) {
    return static_cast<std::int16_t>(w);
}

// A COLORREF from its two words, written as the bytes it holds: red, green, blue.
std::string colorText(std::uint16_t low, std::uint16_t high) {
    std::ostringstream out;
    // setw holds for one output only, hence its repetition; hex and the fill character stay. The
    // words 0x80FF and 0x0010 give ff8010.
    out << std::hex << std::setfill('0') << std::setw(2) << (low & 0xFF) << std::setw(2)
        << (low >> 8) << std::setw(2) << (high & 0xFF);
    return out.str();
}

// The low byte of each word comes first: 0x4241 gives AB. An odd count takes just the low byte of
// its last word, and p.at throws if the words run out.
std::string bytesText(const std::vector<std::uint16_t>& p, std::size_t from, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t w = p.at(from + i / 2);
        s += static_cast<char>(i % 2 == 0 ? w & 0xFF : w >> 8);
    }
    return s;
}

}  // namespace

// Record functions by the names of the format.
const std::map<std::uint16_t, std::string>& functionNames() {
    static const std::map<std::uint16_t, std::string> names = {
        {0x0000, "EOF"},          {0x0102, "SETBKMODE"},    {0x012D, "SELECTOBJECT"},
        {0x012E, "SETTEXTALIGN"}, {0x01F0, "DELETEOBJECT"}, {0x0201, "SETBKCOLOR"},
        {0x0209, "SETTEXTCOLOR"}, {0x020B, "SETWINDOWORG"}, {0x020C, "SETWINDOWEXT"},
        {0x0213, "LINETO"},       {0x0214, "MOVETO"},       {0x02FA, "CREATEPEN"},
        {0x02FB, "CREATEFONT"},   {0x02FC, "CREATEBRUSH"},  {0x041B, "RECTANGLE"},
        {0x0521, "TEXTOUT"},      {0x061D, "PATBLT"},
    };
    return names;
}

std::uint16_t word(const QByteArray& b, qsizetype at) {
    if (at < 0 || at + 2 > b.size()) {
        throw std::runtime_error("read past the end at byte " + std::to_string(at));
    }
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) |
                                      static_cast<std::uint8_t>(b[at + 1]) << 8);
}
std::uint32_t dword(const QByteArray& b, qsizetype at) {
    return word(b, at) | static_cast<std::uint32_t>(word(b, at + 2)) << 16;
}

ParsedWmf parseWmf(const QByteArray& b) {
    ParsedWmf f;
    f.key = dword(b, 0);
    f.handle = word(b, 4);
    f.left = static_cast<std::int16_t>(word(b, 6));
    f.top = static_cast<std::int16_t>(word(b, 8));
    f.right = static_cast<std::int16_t>(word(b, 10));
    f.bottom = static_cast<std::int16_t>(word(b, 12));
    f.inch = word(b, 14);
    f.reserved = dword(b, 16);
    f.checksum = word(b, 20);
    // The checksum is the exclusive or of the ten words before it, bytes 0 to 19; a mismatch does
    // not throw.
    for (qsizetype i = 0; i < 20; i += 2) {
        f.computedChecksum ^= word(b, i);
    }
    f.type = word(b, 22);
    f.headerWords = word(b, 24);
    f.version = word(b, 26);
    f.sizeWords = dword(b, 28);
    f.objects = word(b, 32);
    f.maxRecordWords = dword(b, 34);
    f.members = word(b, 38);
    // The placeable header takes 22 bytes and headerWords counts 16-bit words, so the usual 9 puts
    // the first record at byte 40.
    qsizetype at = 22 + 2 * qsizetype{f.headerWords};
    while (true) {
        ParsedRecord r;
        r.words = dword(b, at);
        r.function = word(b, at + 4);
        // Size and function alone fill three words. Refusing less also guarantees that the loop
        // moves on, as a size of 0 would read the same record forever.
        if (r.words < 3 || at + 2 * qsizetype{r.words} > b.size()) {
            throw std::runtime_error("record at byte " + std::to_string(at) + " declares " +
                                     std::to_string(r.words) + " words");
        }
        for (std::uint32_t i = 3; i < r.words; ++i) {
            r.params.push_back(word(b, at + 2 * qsizetype{i}));
        }
        r.bytes = b.mid(at, 2 * qsizetype{r.words});
        at += 2 * qsizetype{r.words};
        f.records.push_back(r);
        // Leaving only here means that a file without an end record fails at the next dword, which
        // reads past the end.
        if (r.function == 0) {
            break;
        }
    }
    if (at != b.size()) {
        throw std::runtime_error("end record at byte " + std::to_string(at) + " of " +
                                 std::to_string(b.size()));
    }
    return f;
}

// Coordinates are stored y before x, so the indices run backwards to print x first: LINETO with
// parameters 20, 10 prints 10 20. When a parameter is missing, at throws std::out_of_range.
std::string recordText(const ParsedRecord& r) {
    const auto name = functionNames().find(r.function);
    std::ostringstream out;
    out << (name == functionNames().end() ? "UNKNOWN" : name->second);
    const auto& p = r.params;
    switch (r.function) {
        case 0x020B:  // SETWINDOWORG
        case 0x020C:  // SETWINDOWEXT
        case 0x0213:  // LINETO
        case 0x0214:  // MOVETO
            out << ' ' << s16(p.at(1)) << ' ' << s16(p.at(0));
            break;
        case 0x0102:  // SETBKMODE
        case 0x012E:  // SETTEXTALIGN
        case 0x012D:  // SELECTOBJECT
        case 0x01F0:  // DELETEOBJECT
            out << ' ' << p.at(0);
            break;
        case 0x0201:  // SETBKCOLOR
        case 0x0209:  // SETTEXTCOLOR
            out << ' ' << colorText(p.at(0), p.at(1));
            break;
        case 0x02FA:  // CREATEPEN style width colour
            out << (p.at(0) == 5   ? " null"
                    : p.at(0) == 0 ? " solid"
                                   : " style?")
                << ' ' << s16(p.at(1)) << ' ' << colorText(p.at(3), p.at(4));
            break;
        case 0x02FC:  // CREATEBRUSH style colour
            out << (p.at(0) == 1   ? " null"
                    : p.at(0) == 0 ? " solid"
                                   : " style?")
                << ' ' << colorText(p.at(1), p.at(2));
            break;
        case 0x02FB: {  // CREATEFONT height, face name
            // The face name starts after nine words of fixed fields; whatever follows its first
            // NUL is cut off.
            std::string face = bytesText(p, 9, 2 * (p.size() - 9));
            face = face.substr(0, face.find('\0'));
            out << ' ' << s16(p.at(0)) << " \"" << face << '"';
            break;
        }
        case 0x041B:  // RECTANGLE bottom right top left
            out << ' ' << s16(p.at(3)) << ' ' << s16(p.at(2)) << ' ' << s16(p.at(1)) << ' '
                << s16(p.at(0));
            break;
        case 0x061D: {  // PATBLT raster operation, height, width, y, x
            std::ostringstream rop;
            rop << std::hex << std::setfill('0') << std::setw(8)
                << (p.at(0) | static_cast<std::uint32_t>(p.at(1)) << 16);
            out << ' ' << rop.str() << ' ' << s16(p.at(5)) << ' ' << s16(p.at(4)) << ' '
                << s16(p.at(3)) << ' ' << s16(p.at(2));
            break;
        }
        case 0x0521: {  // TEXTOUT length, bytes, y, x
            const std::size_t length = p.at(0);
            // The text takes a varying number of words, so y and x are found from the end: 3 bytes
            // fill parameters 1 and 2, leaving y at 3 and x at 4.
            out << ' ' << s16(p.at(p.size() - 1)) << ' ' << s16(p.at(p.size() - 2)) << " \""
                << bytesText(p, 1, length) << '"';
            break;
        }
        default:
            break;
    }
    return out.str();
}

std::string objectTableFaults(const ParsedWmf& f) {
    std::vector<std::optional<char>> table(f.objects);
    std::map<char, int> selected;
    std::ostringstream faults;
    for (std::size_t i = 0; i < f.records.size(); ++i) {
        const ParsedRecord& r = f.records[i];
        char kind = 0;
        if (r.function == 0x02FA) {
            kind = 'p';
        } else if (r.function == 0x02FC) {
            kind = 'b';
        } else if (r.function == 0x02FB) {
            kind = 'f';
        }
        if (kind != 0) {
            // The lowest free entry is reused first: after deleting 1 from a table holding 0, 1
            // and 2, the next object becomes 1.
            const auto free = std::find(table.begin(), table.end(), std::nullopt);
            if (free == table.end()) {
                faults << "record " << i << ": table of " << f.objects << " overflows\n";
                // An object without an entry would leave later indices without a meaning, so the
                // replay stops here.
                return faults.str();
            }
            *free = kind;
        } else if (r.function == 0x012D || r.function == 0x01F0) {
            const int index = r.params.at(0);
            if (index >= static_cast<int>(table.size()) || !table[index]) {
                faults << "record " << i << ": no object at " << index << '\n';
                continue;
            }
            // Each kind has its own selected object, so selecting another pen releases the earlier
            // one for deletion. The contains test keeps operator[] from inserting a 0 that would
            // make object 0 look selected.
            if (r.function == 0x012D) {
                selected[*table[index]] = index;
            } else if (selected.contains(*table[index]) && selected[*table[index]] == index) {
                faults << "record " << i << ": deletes the selected object " << index << '\n';
            } else {
                table[index].reset();
            }
        }
    }
    return faults.str();
}

}  // namespace torvane::test_support
