#pragma once

#include <QWidget>

#include <QCoroTask>

#include <functional>

namespace quvrel {

class DocumentController;

// Makes the run's cloud sync service once (the makers' own service, and Dropbox and Google Drive
// where the build configures their clients), reads its state, starts its timers and connects the
// document controller to it. Failures are journalled under "cloud.open"; the service stays.
QCoro::Task<> initCloudSync(DocumentController& document, std::function<QWidget*()> dialogContext);

// Connects the document controller to the service: saves and open projects reach it, conflicts
// are asked in the window's overlay, newer revisions shown in the editor's status line, and a
// conflict left from an earlier run is offered again after the first frame.
void attachCloudSync(DocumentController& document, std::function<QWidget*()> dialogContext);

// Lets the start-up open the cloud.
void installCloudSync();

}  // namespace quvrel
