#pragma once

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QTest>
#include <QWidget>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "core/app_preferences.h"
#include "core/appearance_settings.h"
#include "core/atomic_file.h"
#include "core/document_controller.h"
#include "core/ui_text.h"
#include "core/appearance_join.h"
#include "kit/appearance.h"
#include "kit/large_dialog_frame.h"
#include "kit/overlay.h"
#include "settings/settings_screen.h"
#include "test_env.h"
#include "../core/core_test_util.h"

namespace quvrel::test {

inline QString hexOf(const QColor& c) { return c.name(QColor::HexRgb).toUpper(); }

// The settings files in a fresh folder, joined to the kit as the application joins them; English
// texts; a shown window for the dialogs; no motion.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSettings::instance().setReducedMotion(true);
    setAppearanceSaver({});
    setAppearance({WindowStyle::board, QStringLiteral("brown"), HoverEffect::auto_, false});
    dir = freshDir(QStringLiteral("settings"));
    preferences = std::make_unique<AppPreferences>(dir);
    AppPreferences::setInstance(preferences.get());
    appearance = std::make_unique<AppearanceSettings>(dir);
    AppearanceSettings::setInstance(appearance.get());
    joinAppearanceSettings(*appearance);
    document.setTexts(UiText::load(QLocale(QLocale::English)));
    window = std::make_unique<QWidget>();
    window->resize(1600, 1000);
    window->show();
  }

  void TearDown() override {
    frame.reset();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    waitForQueuedWrites();
    setAppearanceSaver({});
    setAppearance({WindowStyle::board, QStringLiteral("brown"), HoverEffect::auto_, false});
    setCloudSectionBuilder({});
    AppearanceSettings::setInstance(nullptr);
    AppPreferences::setInstance(nullptr);
    KitSettings::instance().setReducedMotion(false);
  }

  // Reads the files written into the folder, as the start-up does.
  void load() {
    QCoro::waitFor(preferences->load());
    QCoro::waitFor(appearance->load());
  }

  // The settings screen in its frame, fitted to a window of the given size.
  SettingsScreen* openScreen(SettingsScreenOptions options = {}, QSize windowSize = QSize(1600, 1000)) {
    auto* screen = new SettingsScreen(document, std::move(options));
    frame = std::make_unique<LargeDialogFrame>(screen, kSettingsWidth, kSettingsHeight, QStringLiteral("Quvrel"));
    frame->fitTo(windowSize);
    frame->show();
    settle();
    return screen;
  }

  static void settle() {
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
  }

  // The control of a type whose label (its accessible name) is the text.
  template <typename T>
  static T* labelled(QWidget* inside, const QString& label) {
    if (!inside) return nullptr;
    for (T* found : inside->findChildren<T*>())
      if (found->label() == label) return found;
    return nullptr;
  }

  static void tap(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    settle();
  }

  QString dir;
  std::unique_ptr<AppPreferences> preferences;
  std::unique_ptr<AppearanceSettings> appearance;
  DocumentController document;
  std::unique_ptr<QWidget> window;
  std::unique_ptr<LargeDialogFrame> frame;
};

}  // namespace quvrel::test
