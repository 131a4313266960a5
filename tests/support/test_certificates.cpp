/*
 * Makes throwaway certificate authorities and server certificates by running the openssl command
 * line tool. makeTestPki creates the authority, then a server key with a signing request, and
 * signs that request with the authority, each step reading files left by the one before. Trust is
 * a separate step: trustTestCa adds an authority to the process's default TLS configuration, and
 * trustedTestPki joins both for one shared set.
 */
#include "test_certificates.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <stdexcept>

#include "test_env.h"

namespace quvrel::test {

namespace {

void openssl(const QString& folder, const QStringList& arguments) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral("openssl"), arguments);
  // waitForFinished also returns false when the program cannot be started. The merged channels put
  // what openssl printed into the exception.
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    throw std::runtime_error("openssl " + arguments.join(u' ').toStdString() + " failed: " +
                             process.readAll().toStdString());
}

// Shared by both req calls, each of which makes a new key; -nodes leaves it unencrypted, so no
// passphrase is asked for.
const QStringList kEcKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

}  // namespace

// The result is not trusted by itself: clients on the default configuration reject its server
// until trustTestCa gets the authority.
TestPki makeTestPki(const QString& name) {
  TestPki pki;
  pki.folder = freshDir(QStringLiteral("pki-") + name);
  pki.caCertificate = pki.folder + QStringLiteral("/ca.pem");
  pki.serverCertificate = pki.folder + QStringLiteral("/server.pem");
  pki.serverKey = pki.folder + QStringLiteral("/server.key");

  openssl(pki.folder, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + kEcKey +
                          QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                      QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                      QStringLiteral("-subj"), QStringLiteral("/CN=Quvrel test authority ") + name,
                                      QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                      QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
  openssl(pki.folder, QStringList{QStringLiteral("req")} + kEcKey +
                          QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                      QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
  // Clients connect by IP address and check it against the subject alternative names, so the IP
  // entry is needed beside the common name. Signing takes these extensions from the file, not from
  // the request.
  QFile extensions(pki.folder + QStringLiteral("/server.ext"));
  if (!extensions.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write server.ext");
  extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                   "basicConstraints=CA:FALSE\n"
                   "keyUsage=critical,digitalSignature\n"
                   "extendedKeyUsage=serverAuth\n");
  extensions.close();
  openssl(pki.folder, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                       QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                       QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.pem"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")});
  return pki;
}

const TestPki& trustedTestPki() {
  // Built at the first call, with the authority trusted before anyone gets the reference. If
  // making it throws, the next call tries again.
  static const TestPki pki = [] {
    TestPki made = makeTestPki(QStringLiteral("trusted"));
    trustTestCa(made.caCertificate);
    return made;
  }();
  return pki;
}

void trustTestCa(const QString& caCertificateFile) {
  const QList<QSslCertificate> authority = QSslCertificate::fromPath(caCertificateFile);
  if (authority.isEmpty()) throw std::runtime_error("no certificate in " + caCertificateFile.toStdString());
  // Starts from the current default, so authorities added earlier stay. Connections set up before
  // this call keep the configuration they have.
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.addCaCertificates(authority);
  QSslConfiguration::setDefaultConfiguration(configuration);
}

}  // namespace quvrel::test
