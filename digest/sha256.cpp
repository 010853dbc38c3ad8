#include "digest/sha256.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

#include "generator/map_dump.h"

namespace torvane::digest {

namespace {

// OpenSSL's SHA-256 takes the fastest code the processor allows (its SHA
// instructions where it has them, else vector code). The method is fetched
// once; each thread keeps a context of its own.
const EVP_MD* sha256() {
    static const std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> md(
        EVP_MD_fetch(nullptr, "SHA256", nullptr), &EVP_MD_free);
    if (!md) {
        throw std::runtime_error("the SHA-256 digest is not available");
    }
    return md.get();
}

[[noreturn]] void refuse() {
    throw std::runtime_error("the SHA-256 digest could not be computed");
}

// This thread's context, started on a new digest.
EVP_MD_CTX* startedContext() {
    thread_local const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(
        EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex2(context.get(), sha256(), nullptr) != 1) {
        refuse();
    }
    return context.get();
}

void update(EVP_MD_CTX* context, std::string_view bytes) {
    if (EVP_DigestUpdate(context, bytes.data(), bytes.size()) != 1) {
        refuse();
    }
}

std::string finishHex(EVP_MD_CTX* context) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest, &length) != 1) {
        refuse();
    }
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string hex(2 * std::size_t{length}, '0');
    for (unsigned int i = 0; i < length; ++i) {
        hex[2 * i] = hexDigits[digest[i] >> 4];
        hex[2 * i + 1] = hexDigits[digest[i] & 0xF];
    }
    return hex;
}

}  // namespace

std::string sha256Hex(std::string_view bytes) {
    EVP_MD_CTX* context = startedContext();
    update(context, bytes);
    return finishHex(context);
}

std::string dumpSha256Hex(const kvDraw& draw, std::uint64_t draws) {
    EVP_MD_CTX* context = startedContext();
    dumpPieces(draw, draws, [context](std::string_view piece) { update(context, piece); });
    return finishHex(context);
}

}  // namespace torvane::digest
