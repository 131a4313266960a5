#pragma once

#include <QString>

namespace quvrel::test {

// A throw-away certificate authority and a server certificate for 127.0.0.1 (and "localhost")
// signed by it, made with the openssl command in a fresh folder. Keys are EC P-256, valid two days.
struct TestPki {
  QString folder;
  QString caCertificate;      // PEM
  QString serverCertificate;  // PEM
  QString serverKey;          // PEM, unencrypted
};

// Makes a new authority and certificate; throws std::runtime_error when openssl fails.
TestPki makeTestPki(const QString& name);

// The program's own authority, made once and trusted by this process's TLS clients: every test
// server uses it unless given another.
const TestPki& trustedTestPki();

// Adds the authority to the process's default TLS configuration, which every client of the
// application starts from. Peer verification stays on: this is how tests are trusted, never by
// ignoring errors.
void trustTestCa(const QString& caCertificateFile);

}  // namespace quvrel::test
