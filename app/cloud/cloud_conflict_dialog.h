#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "cloud/cloud_document.h"
#include "cloud/cloud_states.h"
#include "cloud/cloud_sync_state.h"
#include "core/ui_text.h"
#include "kit/animated_box.h"
#include "kit/pressable_area.h"

namespace quvrel {

class CloudSyncService;

// The other side's device as the conflict dialog names it: the entry's, or "another device".
QString conflictDeviceText(const UiText& texts, const CloudProjectEntry& entry);

// One choice of the conflict dialog: its icon, then the label above the hint.
class ConflictChoiceCard : public PressableArea {
  Q_OBJECT
 public:
  static constexpr double kIconSize = 20;
  ConflictChoiceCard(ConflictChoice choice, QString icon, QString label, QString hint, Action action,
                     QWidget* parent = nullptr);
  ConflictChoice choice() const { return choice_; }
  const QString& text() const { return label_; }
  const QString& hint() const { return hint_; }
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override { return {516, heightForWidth(516)}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ConflictChoice choice_;
  QString icon_, label_, hint_;
  AnimatedBox box_{this, 120};
};

// The dialog's content: the message and the three choice cards; a card closes the dialog with
// its choice.
class CloudConflictPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kWidth = 560;
  CloudConflictPanel(const UiText& texts, const CloudProjectEntry& entry, QWidget* parent = nullptr);
  ConflictChoiceCard* card(ConflictChoice choice) const;
  const QString& message() const { return message_; }

 private:
  QString message_;
  std::vector<ConflictChoiceCard*> cards_;
};

// Shows the conflict dialog in the context's overlay; the choice, or none for "later".
QCoro::Task<std::optional<ConflictChoice>> showCloudConflictDialog(QWidget* context, CloudProjectEntry entry,
                                                                   UiText texts);

// Asks the user how to settle a conflict and applies the answer, at most one dialog at a time.
class CloudConflictAsker {
 public:
  using ChoiceSource = std::function<QCoro::Task<std::optional<ConflictChoice>>(QWidget*, CloudProjectEntry, UiText)>;

  CloudConflictAsker(CloudSyncService& service, std::shared_ptr<CloudDocument> document,
                     ChoiceSource ask = showCloudConflictDialog);
  // Failures are journalled under "cloud.conflict"; it never throws.
  QCoro::Task<> askConflictChoice(QString id);
  bool isAsking() const { return asking_; }

 private:
  QCoro::Task<> settle(QString id, ConflictChoice choice);

  CloudSyncService& service_;
  std::shared_ptr<CloudDocument> document_;
  ChoiceSource ask_;
  bool asking_ = false;
};

}  // namespace quvrel
