#include "digest/sha256.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace torvane::digest {

namespace {

// OpenSSL's SHA-256 uses the processor's SHA instructions where it has them:
// a map's dump hashes in a tenth of the time of a portable implementation.
// The method is fetched once; each thread keeps a context of its own.
const EVP_MD* sha256() {
    static const std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> md(
        EVP_MD_fetch(nullptr, "SHA256", nullptr), &EVP_MD_free);
    if (!md) {
        throw std::runtime_error("the SHA-256 digest is not available");
    }
    return md.get();
}

}  // namespace

std::string sha256Hex(std::string_view bytes) {
    thread_local const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(
        EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!context || EVP_DigestInit_ex2(context.get(), sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
        throw std::runtime_error("the SHA-256 digest could not be computed");
    }
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string hex(2 * std::size_t{length}, '0');
    for (unsigned int i = 0; i < length; ++i) {
        hex[2 * i] = hexDigits[digest[i] >> 4];
        hex[2 * i + 1] = hexDigits[digest[i] & 0xF];
    }
    return hex;
}

}  // namespace torvane::digest
