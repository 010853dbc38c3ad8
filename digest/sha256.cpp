#include "digest/sha256.h"

#include <dlfcn.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "dump/map_dump.h"

namespace torvane::digest {

namespace {

#define TORVANE_TEXT(x) #x
#define TORVANE_SONAME(version) "libcrypto.so." TORVANE_TEXT(version)

// OpenSSL's libcrypto, loaded when the first digest is asked for rather than
// when the program starts: loading and relocating it takes about 5 ms, more
// than all the rest of `torvane-cli dump N` or `check`, which hash nothing.
struct Crypto {
    decltype(&EVP_MD_fetch) mdFetch;
    decltype(&EVP_MD_free) mdFree;
    decltype(&EVP_MD_CTX_new) contextNew;
    decltype(&EVP_MD_CTX_free) contextFree;
    decltype(&EVP_DigestInit_ex2) init;
    decltype(&EVP_DigestUpdate) update;
    decltype(&EVP_DigestFinal_ex) final;
};

template <typename Function>
void resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr) {
        throw std::runtime_error(std::string("the SHA-256 digest is not available: no ") + name +
                                 " in " TORVANE_SONAME(OPENSSL_SHLIB_VERSION));
    }
}

Crypto load() {
    // The library stays loaded for the rest of the program.
    void* library = dlopen(TORVANE_SONAME(OPENSSL_SHLIB_VERSION), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        throw std::runtime_error(std::string("the SHA-256 digest is not available: ") +
                                 (reason != nullptr ? reason : "cannot load libcrypto"));
    }
    Crypto crypto{};
    resolve(library, "EVP_MD_fetch", crypto.mdFetch);
    resolve(library, "EVP_MD_free", crypto.mdFree);
    resolve(library, "EVP_MD_CTX_new", crypto.contextNew);
    resolve(library, "EVP_MD_CTX_free", crypto.contextFree);
    resolve(library, "EVP_DigestInit_ex2", crypto.init);
    resolve(library, "EVP_DigestUpdate", crypto.update);
    resolve(library, "EVP_DigestFinal_ex", crypto.final);
    return crypto;
}

const Crypto& crypto() {
    static const Crypto loaded = load();
    return loaded;
}

// OpenSSL's SHA-256 takes the fastest code the processor allows (its SHA
// instructions where it has them, else vector code). The method is fetched
// once; each thread keeps a context of its own.
const EVP_MD* sha256() {
    static const std::unique_ptr<EVP_MD, decltype(crypto().mdFree)> md(
        crypto().mdFetch(nullptr, "SHA256", nullptr), crypto().mdFree);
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
    const Crypto& c = crypto();
    thread_local const std::unique_ptr<EVP_MD_CTX, decltype(c.contextFree)> context(c.contextNew(),
                                                                                    c.contextFree);
    if (!context || c.init(context.get(), sha256(), nullptr) != 1) {
        refuse();
    }
    return context.get();
}

void update(EVP_MD_CTX* context, std::string_view bytes) {
    if (crypto().update(context, bytes.data(), bytes.size()) != 1) {
        refuse();
    }
}

std::string finishHex(EVP_MD_CTX* context) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (crypto().final(context, digest, &length) != 1) {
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
