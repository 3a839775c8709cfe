// An RSA key pair made for one test run (OpenSSL): the public half as the Base64 DER text the game
// reads, the private-key "signature" (PKCS#1 v1.5 block type 1 over raw bytes) that a game server
// puts in its replies, and a self-signed TLS identity for a loopback HTTPS server.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <boost/asio/ssl/context.hpp>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/crypto/base64.h"
#include "engine/crypto/bytes.h"

namespace qylvane::testing {

class TestRsaKey {
 public:
  explicit TestRsaKey(unsigned bits = 2048) : key_(EVP_RSA_gen(bits), EVP_PKEY_free) {
    if (!key_) throw std::runtime_error("RSA key generation failed");
  }

  std::string PublicKeyBase64Der() const {
    int size = i2d_PUBKEY(key_.get(), nullptr);
    engine::Bytes der(static_cast<size_t>(size));
    unsigned char* cursor = der.data();
    i2d_PUBKEY(key_.get(), &cursor);
    return engine::Base64::Encode(der);
  }

  // The private-key operation on `message` with type-1 padding; no digest is applied.
  engine::Bytes SignRaw(engine::ByteView message) const {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key_.get(), nullptr),
                                                                    EVP_PKEY_CTX_free);
    size_t size = 0;
    if (!ctx || EVP_PKEY_sign_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_sign(ctx.get(), nullptr, &size, message.data(), message.size()) != 1) {
      throw std::runtime_error("RSA signing failed to start");
    }
    engine::Bytes out(size);
    if (EVP_PKEY_sign(ctx.get(), out.data(), &size, message.data(), message.size()) != 1) {
      throw std::runtime_error("RSA signing failed");
    }
    out.resize(size);
    return out;
  }

  // A server context presenting a self-signed certificate for 127.0.0.1 made with this key.
  std::shared_ptr<boost::asio::ssl::context> SelfSignedTls() const {
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
    X509_set_pubkey(cert.get(), key_.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert.get(), name);
    if (X509_sign(cert.get(), key_.get(), EVP_sha256()) == 0) throw std::runtime_error("certificate signing failed");
    auto context = std::make_shared<boost::asio::ssl::context>(boost::asio::ssl::context::tls_server);
    if (SSL_CTX_use_certificate(context->native_handle(), cert.get()) != 1 ||
        SSL_CTX_use_PrivateKey(context->native_handle(), key_.get()) != 1) {
      throw std::runtime_error("TLS identity not accepted");
    }
    return context;
  }

 private:
  std::shared_ptr<EVP_PKEY> key_;
};

}  // namespace qylvane::testing
