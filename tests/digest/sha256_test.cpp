/*
 * Checks sha256Hex in two ways: against digests written out here for short inputs, and against
 * Qt's QCryptographicHash for generated inputs up to 300000 bytes. Both compare lowercase hex
 * text.
 */
#include "digest/sha256.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <string>

namespace torvane::digest {
namespace {

TEST(Sha256, KnownDigests) {
    struct Row {
        const char* name;
        std::string input;
        const char* hex;
    };
    // Padding adds at least 9 bytes, so the 56-byte text needs 65 and spills into a second block.
    // The zero byte is built with a count because a plain literal would end at it and read as
    // empty.
    const Row rows[] = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"a zero byte", std::string(1, '\0'),
         "6e340b9cffb37a989ca544e6bb780a2c78901d3fb33738768511a30617afa01d"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sha256Hex(row.input), row.hex);
    }
}

// Inputs around the 64-byte block and past a map dump's size agree with Qt's
// own implementation.
TEST(Sha256, AgreesWithAnIndependentImplementation) {
    // 55 bytes are the most that fit one block with their padding; 56 need two.
    for (std::size_t size : {55u, 56u, 63u, 64u, 65u, 1000u, 300000u}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            // The bytes run 7, 138, 13 and on, taking all 256 values before repeating, zero
            // included.
            bytes[i] = static_cast<char>((i * 131 + 7) & 0xFF);
        }
        const QByteArray expected =
            QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
                .toHex();
        EXPECT_EQ(sha256Hex(bytes), expected.toStdString());
    }
}

}  // namespace
}  // namespace torvane::digest
