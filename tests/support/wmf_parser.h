// A reader of the Windows metafile's structure for the tests, written from the
// format and not from the writer: it walks the placeable header, the
// metafile header and the records and checks that they fit together, prints
// records as text, and replays the object table as a player does.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace torvane::test_support {

struct ParsedRecord {
    std::uint32_t words = 0;
    std::uint16_t function = 0;
    std::vector<std::uint16_t> params;
    QByteArray bytes;  // the whole record
};

struct ParsedWmf {
    std::uint32_t key = 0;
    std::uint16_t handle = 0;
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint16_t inch = 0;
    std::uint32_t reserved = 0;
    std::uint16_t checksum = 0;
    std::uint16_t computedChecksum = 0;
    std::uint16_t type = 0;
    std::uint16_t headerWords = 0;
    std::uint16_t version = 0;
    std::uint32_t sizeWords = 0;
    std::uint16_t objects = 0;
    std::uint32_t maxRecordWords = 0;
    std::uint16_t members = 0;
    std::vector<ParsedRecord> records;  // up to and including the end record
};

// The little-endian word and double word at byte `at`; throws
// std::runtime_error past the end.
std::uint16_t word(const QByteArray& b, qsizetype at);
std::uint32_t dword(const QByteArray& b, qsizetype at);

// Throws std::runtime_error when a record does not fit the file or the end
// record is not its end.
ParsedWmf parseWmf(const QByteArray& b);

// Record functions by the names of the format.
const std::map<std::uint16_t, std::string>& functionNames();

// One line per record, coordinates as x then y in the file's twips (15 to a
// canvas unit), so a failure shows the picture.
std::string recordText(const ParsedRecord& r);

// Replays the object records as a player does: a created object takes the
// lowest free entry of a table of the header's size; a selected or deleted
// entry must hold an object, and the selected one of a kind is never deleted.
// Returns one line per fault, or "".
std::string objectTableFaults(const ParsedWmf& f);

}  // namespace torvane::test_support
