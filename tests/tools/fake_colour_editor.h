#pragma once

#include <QObject>
#include <QStringList>

#include "tools/colour_editor.h"
#include "tools/colour_math.h"

namespace quvrel::test {

// A colour editor that writes down every colour set ("#3D5CC4 kept", "#3D5CC4 passing") and the
// panels toggled ("panel:color"), and keeps a recent list as the editor does.
class FakeColourEditor : public QObject, public ColourEditor {
  Q_OBJECT
 public:
  void onChanged(QObject* receiver, std::function<void()> callback) override {
    connect(this, &FakeColourEditor::changed, receiver, std::move(callback));
  }
  const UiText& texts() const override { return uiText; }
  quint32 colour() const override { return current; }
  void setColour(quint32 argb, bool remember) override {
    calls << colorToHex(colourOf(argb)) + (remember ? QStringLiteral(" kept") : QStringLiteral(" passing"));
    current = argb | 0xFF000000u;
    if (remember) {
      recent.removeAll(current);
      recent.prepend(current);
      if (recent.size() > 14) recent.resize(14);
    }
    Q_EMIT changed();
  }
  const QList<quint32>& recentColours() const override { return recent; }
  Panel openPanel() const override { return panel; }
  void toggleOpenMenu(Panel p) override {
    calls << QStringLiteral("panel:") + valueName(p);
    panel = panel == p ? Panel::none : p;
    Q_EMIT changed();
  }
  // A colour set by someone else (the eyedropper, a shortcut).
  void setElsewhere(quint32 argb) {
    current = argb;
    Q_EMIT changed();
  }

  UiText uiText = UiText::load(QLocale(QStringLiteral("fr")));
  quint32 current = 0xFF1A1612;
  QList<quint32> recent{0xFF1A1612, 0xFF6E6862, 0xFFFFFFFF};
  Panel panel = Panel::none;
  QStringList calls;

 Q_SIGNALS:
  void changed();
};

}  // namespace quvrel::test
