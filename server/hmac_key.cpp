/*
 * Sets up an HMAC context once and signs from copies of it. The constructor either leaves keyed_
 * ready with digest and key or throws, so Sign needs no setup of its own.
 */
#include "server/hmac_key.h"

#include <openssl/core_names.h>  // OSSL_MAC_PARAM_DIGEST
#include <openssl/evp.h>         // EVP_MAC_*
#include <openssl/params.h>      // OSSL_PARAM_construct_*

#include <stdexcept>

namespace server {

HmacSha256Key::HmacSha256Key(std::string_view key) {
  EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  if (!mac) throw std::runtime_error("HMAC is not available");
  keyed_.reset(EVP_MAC_CTX_new(mac), EVP_MAC_CTX_free);
  EVP_MAC_free(mac);  // the context holds its own reference
  // OpenSSL takes this parameter as a non-const char*, hence the local array; length 0 makes it
  // measure the string.
  char digest[] = "SHA256";
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                               OSSL_PARAM_construct_end()};
  if (!keyed_ ||
      EVP_MAC_init(keyed_.get(), reinterpret_cast<const unsigned char*>(key.data()), key.size(), params) != 1)
    throw std::runtime_error("HMAC-SHA256 key setup failed");
}

std::string HmacSha256Key::Sign(std::string_view data) const {
  // Finishing a MAC uses up its context, so the work happens on a copy, freed on the throwing path
  // too.
  std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> ctx(EVP_MAC_CTX_dup(keyed_.get()), EVP_MAC_CTX_free);
  unsigned char md[EVP_MAX_MD_SIZE];
  std::size_t len = 0;
  if (!ctx || EVP_MAC_update(ctx.get(), reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1 ||
      EVP_MAC_final(ctx.get(), md, &len, sizeof(md)) != 1)
    throw std::runtime_error("HMAC-SHA256 failed");
  return std::string(reinterpret_cast<const char*>(md), len);
}

}  // namespace server
