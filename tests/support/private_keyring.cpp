/*
 * Gives the credential tests a session bus and a secret service of their own. The first start runs
 * the whole sequence: the bus comes first, because its printed address goes into the environment
 * of both this process and the daemon, then the daemon gets its password, and then the service is
 * polled until its default collection resolves. The outcome is kept in one record for the whole
 * process, so later calls return it without another try. A failed attempt ends the processes it
 * had started and keeps the reason.
 */
#include "private_keyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include "test_env.h"

namespace quvrel::test {

namespace {

struct Keyring {
  QString dir = freshDir(QStringLiteral("keyring"));
  QProcess bus;
  QProcess daemon;
  bool attempted = false;
  bool ready = false;
  QString failure;

  void stop() {
    // The daemon goes first, as it is a client of the bus. Each process gets three seconds to end
    // by itself before it is killed.
    for (QProcess* process : {&daemon, &bus}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->terminate();
      if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
      }
    }
  }
};

// Never destroyed: the secret-service client ends the whole process when its bus goes away, so
// the bus and the keyring outlive every test and end with the process (see ownSession).
Keyring& keyring() {
  static Keyring* instance = new Keyring;
  return *instance;
}

// The secret service answers once its default collection (the unlocked "login") is in place.
bool serviceReady(const QString& address) {
  // A named connection of its own, so that probing leaves this process's shared session bus
  // connection alone.
  QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("quvrel-keyring-probe"));
  bool ready = false;
  if (connection.isConnected() && connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
                                                       QStringLiteral("/org/freedesktop/secrets"),
                                                       QStringLiteral("org.freedesktop.Secret.Service"),
                                                       QStringLiteral("ReadAlias"));
    call << QStringLiteral("default");
    const QDBusMessage reply = connection.call(call, QDBus::Block, 2000);
    // A registered name is not enough: ReadAlias answers "/" while no collection carries the
    // alias.
    ready = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
            qvariant_cast<QDBusObjectPath>(reply.arguments().first()).path() != QStringLiteral("/");
  }
  // Without this, connectToBus would hand the next probe the same connection under that name.
  QDBusConnection::disconnectFromBus(QStringLiteral("quvrel-keyring-probe"));
  return ready;
}

// Each in a session of its own (the keyring daemon signals its whole process group when it
// ends), and ended by the system when this process ends.
void ownSession(QProcess& process) {
  // Runs in the child between fork and exec, so it holds nothing but bare system calls. The death
  // signal follows the thread that started the child, so the first start belongs on a thread that
  // lasts as long as the tests.
  process.setChildProcessModifier([] {
    ::setsid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  });
}

bool startKeyring(Keyring& k) {
  const QString home = k.dir;
  const QString runtime = home + QStringLiteral("/run");
  QDir().mkpath(runtime);
  // Runtime directories are expected to be open to their owner alone.
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  ownSession(k.bus);
  ownSession(k.daemon);
  // With --nofork the bus stays the direct child that QProcess can watch and end, and the address
  // comes on its standard output.
  k.bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
               QStringLiteral("--address=unix:path=") + runtime + QStringLiteral("/bus")});
  if (!k.bus.waitForStarted(5000)) {
    k.failure = QStringLiteral("dbus-daemon does not start: ") + k.bus.errorString();
    return false;
  }
  QByteArray address;
  QDeadlineTimer deadline(5000);
  // The address may arrive in parts, so reading goes on to the newline; the five seconds cover all
  // reads together.
  while (!address.contains('\n') && !deadline.hasExpired() && k.bus.waitForReadyRead(int(deadline.remainingTime())))
    address += k.bus.readAllStandardOutput();
  address = address.trimmed();
  if (address.isEmpty()) {
    k.failure = QStringLiteral("dbus-daemon gives no address: ") + QString::fromLocal8Bit(k.bus.readAllStandardError());
    return false;
  }
  qputenv("DBUS_SESSION_BUS_ADDRESS", address);

  // The home and data folders lie in the test folder, so the daemon does not open the user's own
  // keyrings.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), home);
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));
  environment.remove(QStringLiteral("DISPLAY"));
  k.daemon.setProcessEnvironment(environment);
  k.daemon.start(QStringLiteral("gnome-keyring-daemon"),
                 {QStringLiteral("--unlock"), QStringLiteral("--components=secrets"), QStringLiteral("--foreground"),
                  QStringLiteral("--control-directory=") + runtime});
  if (!k.daemon.waitForStarted(5000)) {
    k.failure = QStringLiteral("gnome-keyring-daemon does not start: ") + k.daemon.errorString();
    return false;
  }
  // The login keyring is made (or unlocked) with the password read up to the end of input.
  k.daemon.write("quvrel-test-keyring");
  k.daemon.waitForBytesWritten(5000);  // nothing is written without an event loop otherwise
  k.daemon.closeWriteChannel();

  deadline.setRemainingTime(10000);
  while (!deadline.hasExpired()) {
    // A daemon that has ended will not answer any more, so the failure is reported without waiting
    // out the ten seconds.
    if (k.daemon.state() == QProcess::NotRunning) break;
    if (serviceReady(QString::fromUtf8(address))) return true;
    QThread::msleep(20);
  }
  k.failure = QStringLiteral("the keyring does not answer (%1, exit %2): ")
                  .arg(k.daemon.state() == QProcess::NotRunning ? QStringLiteral("ended") : QStringLiteral("running"))
                  .arg(k.daemon.exitCode()) +
              QString::fromLocal8Bit(k.daemon.readAllStandardError() + k.daemon.readAllStandardOutput());
  return false;
}

}  // namespace

bool PrivateKeyring::start() {
  Keyring& k = keyring();
  if (!k.attempted) {
    k.attempted = true;
    k.ready = startKeyring(k);
    // The bus may be running although the daemon failed, so both are ended here.
    if (!k.ready) k.stop();
  }
  return k.ready;
}

QString PrivateKeyring::failure() { return keyring().failure; }


}  // namespace quvrel::test
