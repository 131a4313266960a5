#pragma once

#include <QString>

namespace quvrel::test {

// A private session bus with an unlocked keyring on it (dbus-daemon and gnome-keyring-daemon,
// their files in a folder of their own), for the tests of the credential store. Started once per
// program, at the first call, since the secret-service client keeps its bus connection for the
// whole process; this process's DBUS_SESSION_BUS_ADDRESS then points at it. Stopped when the
// program's tests end.
class PrivateKeyring {
 public:
  // Starts it when needed; false (with failure() telling why) when it cannot be started.
  static bool start();
  static QString failure();
  // The folder that holds the keyring's own files.
  static QString folder();
};

}  // namespace quvrel::test
