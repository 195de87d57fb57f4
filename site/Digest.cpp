/*
 * Hashes and compares byte strings through OpenSSL. The digest functions share two method objects
 * that live as long as the process, and they report an OpenSSL failure as an exception, so a
 * digest that is returned is a finished one. Raw digests become text through one hex helper.
 */
#include "site/Digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>

namespace quellor::site {

namespace {

// The digest methods, fetched once: looking them up on every request costs
// more than hashing a report.
const EVP_MD* Md5Method() {
  // A function-local static is initialised once even when several threads make the first call
  // together; the object is kept until the process ends.
  static EVP_MD* const method = EVP_MD_fetch(nullptr, "MD5", nullptr);
  return method;
}
const EVP_MD* Sha256Method() {
  static EVP_MD* const method = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return method;
}

void Check(int ok) {
  if (ok != 1) throw std::runtime_error("OpenSSL digest failed");
}

std::string HexOf(const unsigned char* bytes, std::size_t size) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    // High four bits first: 0xAF gives index 10, then 15, so "af".
    hex.push_back(kHexDigits[bytes[i] >> 4]);
    hex.push_back(kHexDigits[bytes[i] & 0x0F]);
  }
  return hex;
}

}  // namespace

std::string Md5Hex(std::string_view first, std::string_view second) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  if (context == nullptr) throw std::bad_alloc();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The chain stops at the first failing step, and the context is freed below before Check can
  // throw, so a failure does not leak it.
  const int ok = EVP_DigestInit_ex(context, Md5Method(), nullptr) == 1 &&
                 EVP_DigestUpdate(context, first.data(), first.size()) == 1 &&
                 EVP_DigestUpdate(context, second.data(), second.size()) == 1 &&
                 EVP_DigestFinal_ex(context, digest, &length) == 1;
  EVP_MD_CTX_free(context);
  Check(ok ? 1 : 0);
  return HexOf(digest, length);
}

Sha256 Sha256Of(std::string_view bytes) {
  Sha256 digest{};
  unsigned int length = 0;
  Check(EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, Sha256Method(), nullptr));
  return digest;
}

Sha256 HmacSha256(std::string_view key, std::string_view bytes) {
  Sha256 digest{};
  unsigned int length = 0;
  if (HMAC(Sha256Method(), key.data(), static_cast<int>(key.size()),
           reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data(), &length) == nullptr) {
    throw std::runtime_error("OpenSSL HMAC failed");
  }
  return digest;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  // The length test comes first because CRYPTO_memcmp reads a.size() bytes of both.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string ToHex(const Sha256& digest) { return HexOf(digest.data(), digest.size()); }

}  // namespace quellor::site
