#pragma once

#include <QString>

namespace quvrel::test {

// A private session bus with an unlocked keyring on it (dbus-daemon and gnome-keyring-daemon,
// their files in the test home, the keyring encrypted with a password of the test's), for the
// tests of the credential store. Started once per program, at the first call, since the
// secret-service client keeps its bus connection for the whole process; this process's
// DBUS_SESSION_BUS_ADDRESS then points at it. Both end with the program.
class PrivateKeyring {
 public:
  // Starts it when needed; false (with failure() telling why) when it cannot be started.
  static bool start();
  static QString failure();
};

}  // namespace quvrel::test
