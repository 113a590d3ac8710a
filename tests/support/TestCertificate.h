#pragma once
// A key and a self-signed certificate made afresh in memory, for a TLS server on loopback: the
// certificate is its own authority, so a client trusts it only when told to.
#include <string>

// OpenSSL's SSL_CTX, named here without its header so that the harness's users on Windows,
// where the test build has no OpenSSL and no HTTPS server, still read this file.
struct ssl_ctx_st;

namespace kelvora::testing {

struct TestCertificate {
  std::string certificatePem;  // also the authority a client must be given to trust it
  std::string privateKeyPem;
  bool Ok() const { return !certificatePem.empty() && !privateKeyPem.empty(); }
};

// A certificate for host (an IPv4 address such as "127.0.0.1", or a DNS name), valid from a
// day ago for a year. Empty when the TLS library fails.
TestCertificate MakeTestCertificate(const std::string& host = "127.0.0.1");

// Makes a TLS server's context present tls. False when it cannot be read.
bool UseTestCertificate(ssl_ctx_st& context, const TestCertificate& tls);

}  // namespace kelvora::testing
