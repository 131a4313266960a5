#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <vector>

#include "cloud/oauth_client.h"

namespace quvrel::test {

// The browser of a sign-in: given the authorization address, it asks the provider (which sends
// it back to the loopback with a 302) and follows that answer, and may knock on the loopback
// itself before and after. "{state}" in a knock stands for the flow's own state.
class FakeBrowser {
 public:
  struct Visit {
    QString target;  // path and query on the loopback
    int status = 0;
    QString contentType;
    QString body;
  };

  QStringList before;          // loopback targets asked for before the provider
  bool followProvider = true;  // false: the user never answers
  QStringList after;           // loopback targets asked for after the provider's redirect
  // The opener returns at once and the browser comes back later, as a real one does.
  bool detached = false;
  bool done = false;

  SignInPageOpener opener();
  QCoro::Task<> browse(QUrl address);

  QUrl authorizeAddress;
  std::vector<Visit> visits;  // the loopback's answers, in order
};

}  // namespace quvrel::test
