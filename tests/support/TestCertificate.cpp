#include "tests/support/TestCertificate.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <memory>

namespace kelvora::testing {

namespace {

template <auto Free>
struct Freer {
  template <typename T>
  void operator()(T* p) const {
    Free(p);
  }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Freer<X509_free>>;
using BioPtr = std::unique_ptr<BIO, Freer<BIO_free>>;
using ExtPtr = std::unique_ptr<X509_EXTENSION, Freer<X509_EXTENSION_free>>;

bool AddExtension(X509* cert, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  ExtPtr ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str()));
  return ext && X509_add_ext(cert, ext.get(), -1) == 1;
}

template <typename Write>
std::string Pem(Write write) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || !write(bio.get())) return {};
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

}  // namespace

TestCertificate MakeTestCertificate(const std::string& host) {
  KeyPtr key(EVP_EC_gen("P-256"));
  CertPtr cert(X509_new());
  if (!key || !cert) return {};
  X509* c = cert.get();
  const bool ip = !host.empty() && std::all_of(host.begin(), host.end(), [](char ch) {
    return (ch >= '0' && ch <= '9') || ch == '.';
  });
  X509_NAME* name = X509_get_subject_name(c);
  const bool made = X509_set_version(c, 2) == 1 &&
                    ASN1_INTEGER_set(X509_get_serialNumber(c), 1) == 1 &&
                    X509_gmtime_adj(X509_getm_notBefore(c), -24L * 3600) &&
                    X509_gmtime_adj(X509_getm_notAfter(c), 365L * 24 * 3600) &&
                    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                               reinterpret_cast<const unsigned char*>(host.c_str()),
                                               -1, -1, 0) == 1 &&
                    X509_set_issuer_name(c, name) == 1 && X509_set_pubkey(c, key.get()) == 1 &&
                    AddExtension(c, NID_basic_constraints, "critical,CA:TRUE") &&
                    AddExtension(c, NID_key_usage, "critical,digitalSignature,keyCertSign") &&
                    AddExtension(c, NID_subject_key_identifier, "hash") &&
                    AddExtension(c, NID_subject_alt_name, (ip ? "IP:" : "DNS:") + host) &&
                    X509_sign(c, key.get(), EVP_sha256()) > 0;
  if (!made) return {};
  return {.certificatePem = Pem([&](BIO* b) { return PEM_write_bio_X509(b, c) == 1; }),
          .privateKeyPem = Pem([&](BIO* b) {
            return PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr) ==
                   1;
          })};
}

bool UseTestCertificate(SSL_CTX& context, const TestCertificate& tls) {
  const auto read = [](const std::string& pem) {
    return BioPtr(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  };
  BioPtr certBio = read(tls.certificatePem), keyBio = read(tls.privateKeyPem);
  if (!certBio || !keyBio) return false;
  CertPtr cert(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
  KeyPtr key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
  // The context takes references of its own.
  return cert && key && SSL_CTX_use_certificate(&context, cert.get()) == 1 &&
         SSL_CTX_use_PrivateKey(&context, key.get()) == 1;
}

}  // namespace kelvora::testing
