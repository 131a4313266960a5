/*
 * Lays out the real quit dialog in a window of fixed size, once for each listed window style, and
 * compares the geometry of its rows with the visible part of the list. Each round sets the style,
 * shows the dialog, lets the event loop finish the layout, measures, then answers the dialog so
 * that its task ends before the window is destroyed.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

#include "core/quit_dialog.h"
#include "kit/appearance.h"
#include "kit/overlay.h"
#include "root_support.h"

namespace quvrel {
namespace {

// The quit question fits its content: with four unsaved items in a 900 × 600 window the whole
// list shows, without a scroll bar, in every style.
TEST(QuitDialogTest, FourUnsavedItemsFitWithoutScrolling) {
  // Without motion the dialog stands at its final place after one settle, so the positions
  // measured below are not those of an animation under way.
  KitSettings::instance().setReducedMotion(true);
  const UiText texts = UiText::load(QLocale(QStringLiteral("fr")));
  const QList<UnsavedItem> items = {
      {QStringLiteral("planche"), QStringLiteral("Planche 3 — « Le phare »")},
      {QStringLiteral("planche"), QStringLiteral("Planche 4 — « La tempête »")},
      {QStringLiteral("ciseaux"), QStringLiteral("Lettrage de la planche 4")},
      {QStringLiteral("feuille"), QStringLiteral("Feuille libre « Essais de couleurs »")},
  };
  for (WindowStyle kind : {WindowStyle::board, WindowStyle::ink, WindowStyle::tone, WindowStyle::balloon}) {
    SCOPED_TRACE(windowStyleId(kind).toStdString());
    setAppearance({.style = kind});
    QWidget window;
    window.resize(900, 600);
    window.show();
    auto task = showQuitDialog(&window, texts, items);
    test::settle();
    auto* dialog = Overlay::find(&window)->findChild<QuitDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->bodyArea()->verticalScrollBar()->isVisible());
    ASSERT_EQ(dialog->itemRows().size(), 4);
    const QRect surface = dialog->surface()->geometry();
    // The viewport is the part of the list that can be seen. It and the rows are mapped into the
    // dialog's coordinates, since their own are relative to different parents and could not be
    // compared.
    const QRect shown = QRect(dialog->bodyArea()->viewport()->mapTo(dialog, QPoint(0, 0)), dialog->bodyArea()->viewport()->size());
    for (QWidget* row : dialog->itemRows()) {
      const QRect r(row->mapTo(dialog, QPoint(0, 0)), row->size());
      EXPECT_TRUE(surface.contains(r)) << r.y() << " in " << surface.y() << "+" << surface.height();
      EXPECT_TRUE(shown.contains(r)) << r.y() << " in " << shown.y() << "+" << shown.height();
    }
    dialog->answer(QuitChoice::cancel);
    // The answer only starts the closing; waiting for the task proves that the choice arrives, and
    // the settle after it lets the closed dialog go before the window does.
    EXPECT_EQ(QCoro::waitFor(task), QuitChoice::cancel);
    test::settle();
  }
}

}  // namespace
}  // namespace quvrel
