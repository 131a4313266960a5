#pragma once

#include <QWidget>

#include <functional>

#include "core/ui_text.h"

class QVBoxLayout;

namespace quvrel {

class CheckRow;

// The content column of one section of the settings screen. It is built once for a language and
// refreshed in place whenever the preferences or the appearance change, so that every choice shows
// at once without losing the pointer's hover.
class SettingsPage : public QWidget {
  Q_OBJECT
 public:
  explicit SettingsPage(UiText texts, QWidget* parent = nullptr);
  virtual void refresh() = 0;
  const UiText& texts() const { return texts_; }

 protected:
  QVBoxLayout* column() const { return column_; }
  QString text(const char* key) const { return texts_.text(QString::fromUtf8(key)); }

 private:
  UiText texts_;
  QVBoxLayout* column_;
};

// The settings screen's toggle row (icon, label, optional help, ticked, tap), as the cloud panel
// builds its switches too.
using ToggleRowBuilder = std::function<QWidget*(const QString& icon, const QString& label, bool ticked,
                                                std::function<void()> action, const QString& help)>;
CheckRow* settingsToggleRow(const QString& icon, const QString& label, bool ticked, std::function<void()> action,
                            const QString& help = {});

}  // namespace quvrel
