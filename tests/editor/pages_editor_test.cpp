// The editor's side of the pages panel: the document's page hooks, the grid's drag state, the
// panel's view and window, and the panel pictures it keeps per project.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "editor_fixture.h"

namespace quvrel::test {
namespace {

class PagesEditorTest : public EditorTest {
 protected:
  // Hooks of a project: opening, moving, and a panel picture loader that counts what it is asked.
  EditorHooks hooksOf(const ProjectHandle& project) {
    EditorHooks hooks;
    hooks.openPage = [this](const PageInfo& page) { opened << page.id; };
    hooks.movePage = [this](const PageInfo& page, int index) { moved << qMakePair(page.id, index); };
    hooks.panelPicture = [this](quint64 id) -> QCoro::Task<std::optional<QByteArray>> {
      asked << id;
      co_return std::nullopt;
    };
    hooks.project = project;
    return hooks;
  }
  ProjectHandle projectAt(quint64 address) { return ProjectHandle::adopt(address, 0, fake().library()); }

  QList<quint64> opened;
  QList<QPair<quint64, int>> moved;
  QList<quint64> asked;
};

TEST_F(PagesEditorTest, PageActionsComeFromTheDocumentAndPicturesBelongToOneProject) {
  auto editor = settledEditor();
  EXPECT_FALSE(editor->hasPagesAction());
  EXPECT_FALSE(editor->canMovePages());
  const ProjectHandle album = projectAt(0x7000);
  editor->setHooks(hooksOf(album));
  EXPECT_TRUE(editor->hasPagesAction());
  PageInfo page;
  page.id = 42;
  editor->openAlbumPage(page);
  editor->movePage(page, 3);
  EXPECT_EQ(opened, QList<quint64>{42});
  EXPECT_EQ(moved, (QList<QPair<quint64, int>>{{42, 3}}));

  // Asked once per panel, also when the document binds another panel of the same project.
  EXPECT_FALSE(editor->pagePreviews().previewImageFor(5));
  QCoreApplication::processEvents();
  editor->setHooks(hooksOf(album));
  EXPECT_FALSE(editor->pagePreviews().previewImageFor(5));
  EXPECT_EQ(asked, QList<quint64>{5});
  // A saved panel is asked for again.
  editor->dropPanelImage(5);
  EXPECT_FALSE(editor->pagePreviews().previewImageFor(5));
  EXPECT_EQ(asked, (QList<quint64>{5, 5}));
  // Another project starts afresh.
  editor->setHooks(hooksOf(projectAt(0x7100)));
  EXPECT_FALSE(editor->pagePreviews().previewImageFor(5));
  EXPECT_EQ(asked.size(), 3);

  // The panel closes with the document's page actions (the panel was closed, the free sheet is back).
  editor->togglePagesPanel();
  EXPECT_TRUE(editor->pagesPanelOpen());
  editor->setHooks({});
  EXPECT_FALSE(editor->pagesPanelOpen());
  EXPECT_FALSE(editor->pagePreviews().hasLoader());
}

TEST_F(PagesEditorTest, TheDragStateNotifiesAndEndsOnce) {
  auto editor = settledEditor();
  int notified = 0;
  QObject receiver;
  editor->onChanged(&receiver, [&] { ++notified; });
  EXPECT_EQ(editor->endPageDrag(), std::nullopt);
  EXPECT_EQ(notified, 0) << "ending no drag changes nothing";
  editor->setPagePress(7, {10, 10});
  EXPECT_EQ(editor->pageDrag().pressedPage, 7u);
  editor->startPageDrag(7, {30, 10}, 2);
  editor->updatePageDrag({60, 10}, 4);
  EXPECT_EQ(notified, 2);
  EXPECT_EQ(editor->pageDrag().dropIndex, 4);
  EXPECT_EQ(editor->endPageDrag(), 4);
  EXPECT_EQ(editor->endPageDrag(), std::nullopt);
  EXPECT_FALSE(editor->pageDrag().draggedPage);
  EXPECT_EQ(editor->pageDrag().pressedPage, 7u) << "the press stays until the release clears it";
  editor->clearPagePress();
  EXPECT_EQ(editor->pageDrag(), PageGridDrag{});

  // The panel's view and window go to the layout the places file keeps.
  editor->setPagesView(PagesView::full);
  EXPECT_EQ(editor->windowLayout().pagesView, PagesView::full);
  editor->movePagesWindow({-5000, -5000}, {1200, 800});
  EXPECT_EQ(editor->pagesWindowOffset(), QPointF(100 - 640, 0));
  editor->resizePagesWindow({5000, 5000});
  EXPECT_EQ(editor->pagesWindowSize(), QSizeF(1600, 1200));
}

}  // namespace
}  // namespace quvrel::test
