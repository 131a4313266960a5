// Project files through the bridge: a drawing made, drawn on, saved, opened again and saved
// elsewhere; album pages; the answers for files that are not projects.
#include <QDir>
#include <QFile>

#include "bridge/engine_images.h"
#include "core/error_report.h"
#include "real_engine.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

using ProjectsThroughTheBridge = RealEngine;

// A file that cannot be opened gives the same empty array as a file without content.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first block creates, draws, stores and saves; everything after it works from the file alone.
// The project and session handles live inside that block so that they are destroyed before the
// file is opened again.
TEST_F(ProjectsThroughTheBridge, ADrawingComesBackAsItWasSaved) {
  const QString folder = freshDir(QStringLiteral("projects"));
  const QString path = QDir(folder).filePath(QStringLiteral("Planche.qvx"));
  // The tiles and the panel's id outlive the handles because they are what the reopened project is
  // compared with.
  TileMap saved;
  quint64 panelId = 0;
  {
    const ProjectHandle project = awaitTask(
        api().engineCreateDrawing(path, QStringLiteral("Planche"), QString(), 100.0, 50.0, 254, 1));
    const ProjectInfo info = api().engineProjectInfo(project);
    EXPECT_EQ(info.kind, QStringLiteral("drawing"));
    EXPECT_EQ(info.title, QStringLiteral("Planche"));
    ASSERT_EQ(info.pages.size(), 1);
    // These sizes are asserted, not just expected, because the next lines index the first page and
    // its first panel.
    ASSERT_EQ(info.pages[0].panels.size(), 1);
    panelId = info.pages[0].panels[0].id;
    EXPECT_EQ(info.pages[0].panels[0].width, 1000u);  // 100 mm at 254 dpi
    EXPECT_FALSE(awaitTask(api().enginePanelHasLayers(project, panelId)));

    const DrawingSession panel =
        awaitTask(api().engineOpenPanelSession(project, panelId, QStringLiteral("Couleurs")));
    // 254 dpi is 10 pixels to the millimetre, so the 100 × 50 mm sheet opens as a canvas of 1000 ×
    // 500 pixels.
    EXPECT_EQ(api().engineCanvasWidth(panel), 1000u);
    EXPECT_EQ(api().engineCanvasHeight(panel), 500u);
    api().engineAddLayer(panel, QStringLiteral("Encrage"));
    useBrush(panel, QStringLiteral("stylo"), 12);
    drawLine(panel, {100, 100}, {900, 400});
    saved = allTiles(panel);
    // (500, 250) is the midpoint of the line from (100, 100) to (900, 400). Without this check two
    // blank panels would also compare equal after the reopening.
    ASSERT_GT(alphaAt(saved, int(api().engineTileSize(panel)), 500, 250), 200);

    // Storing hands the session's layers to the project, and saving the project comes after it.
    // The panel reports no layers before the store and has them after it.
    awaitTask(api().engineStorePanelSession(project, panelId, panel));
    awaitTask(api().engineSaveProject(project));
    api().engineMarkSaved(project);
    EXPECT_FALSE(api().enginePageCanUndo(project));
    EXPECT_TRUE(awaitTask(api().enginePanelHasLayers(project, panelId)));
    const std::optional<QByteArray> thumbnail =
        awaitTask(api().engineProjectThumbnail(project, info.pages[0].id));
    ASSERT_TRUE(thumbnail.has_value());
    EXPECT_FALSE(imageFromEncoded(*thumbnail).isNull());
  }

  // The handles are gone, the file closed: opened again, the panel has the same layers and pixels.
  const ProjectHandle reopened = awaitTask(api().engineOpenProject(path));
  const ProjectInfo info = api().engineProjectInfo(reopened);
  EXPECT_EQ(info.title, QStringLiteral("Planche"));
  ASSERT_EQ(info.pages.size(), 1);
  EXPECT_EQ(info.pages[0].panels[0].id, panelId);
  const DrawingSession panel = awaitTask(api().engineOpenPanelSession(reopened, panelId, QStringLiteral("Couleurs")));
  const QList<LayerInfo> layers = api().engineLayerList(panel);
  // The new panel already had one layer when the first session opened, so the added one makes two
  // and sits at index 1.
  ASSERT_EQ(layers.size(), 2);
  EXPECT_EQ(layers[1].name, QStringLiteral("Encrage"));
  EXPECT_EQ(allTiles(panel), saved);

  // Storing the panel writes it into the open file, as saving a panel does.
  api().engineAddLayer(panel, QStringLiteral("Trames"));
  awaitTask(api().engineStorePanelSession(reopened, panelId, panel));
  EXPECT_FALSE(api().enginePageCanUndo(reopened)) << "a panel store is no page edit";
  // The bytes are read after the store, which itself writes to this file. Taken any earlier, they
  // would differ from the file for a reason that has nothing to do with Save As.
  const QByteArray original = fileBytes(path);

  // A sheet added and not saved, then Save As: the project goes on under the new name with the
  // new sheet, and the first file keeps every byte it had.
  LayoutPreset whole;
  whole.id = QStringLiteral("splash");
  whole.columns = 1;
  whole.rows = 1;
  // Index 1 puts the sheet after the only existing one.
  awaitTask(api().engineInsertPage(reopened, 1, whole));
  EXPECT_FALSE(api().enginePageCanUndo(reopened)) << "a change of the page list is no page edit";
  const QString copy = QDir(folder).filePath(QStringLiteral("Copie.qvx"));
  awaitTask(api().engineSaveProjectAs(reopened, copy));
  EXPECT_EQ(api().engineProjectInfo(reopened).path, copy);
  EXPECT_FALSE(api().enginePageCanUndo(reopened));
  EXPECT_EQ(fileBytes(path), original);
  const ProjectHandle fromCopy = awaitTask(api().engineOpenProject(copy));
  EXPECT_EQ(api().engineProjectInfo(fromCopy).pages.size(), 2);
  const DrawingSession copied = awaitTask(api().engineOpenPanelSession(fromCopy, panelId, QStringLiteral("Couleurs")));
  // Three layers: the panel's first one, Encrage from the first session and Trames from the store
  // above.
  EXPECT_EQ(api().engineLayerList(copied).size(), 3);
  const ProjectHandle first = awaitTask(api().engineOpenProject(path));
  EXPECT_EQ(api().engineProjectInfo(first).pages.size(), 1) << "the unsaved sheet went to the copy only";
  const DrawingSession firstPanel = awaitTask(api().engineOpenPanelSession(first, panelId, QStringLiteral("Couleurs")));
  // Trames is in the first file too, although this handle was never given engineSaveProject: the
  // store alone put it there before the bytes were read.
  EXPECT_EQ(api().engineLayerList(firstPanel).size(), 3);
}

TEST_F(ProjectsThroughTheBridge, AlbumPagesAreInsertedCopiedMovedAndDeleted) {
  const QString path = QDir(freshDir(QStringLiteral("album"))).filePath(QStringLiteral("Album.qvx"));
  PageFormat format;
  format.width = 210;
  format.height = 297;
  format.dpi = 72;
  format.margin = 10;
  format.gutter = 4;
  format.frame = 0.6;
  LayoutPreset grid;
  grid.id = QStringLiteral("grid4");
  grid.columns = 2;
  grid.rows = 2;
  const ProjectHandle album = awaitTask(
      api().engineCreateProject(path, QStringLiteral("Album"), QStringLiteral("Moi"), format, 2, grid, false));
  // The list is asked from the engine at each call, so it shows the page order after the latest
  // change.
  auto pageIds = [&] {
    QList<quint64> ids;
    for (const PageInfo& p : api().engineProjectInfo(album).pages) ids.append(p.id);
    return ids;
  };
  const QList<quint64> first = pageIds();
  ASSERT_EQ(first.size(), 2);
  // Two columns by two rows give the page four panels.
  EXPECT_EQ(api().engineProjectInfo(album).pages[0].panels.size(), 4);

  const quint64 inserted = awaitTask(api().engineInsertPage(album, 1, grid));
  EXPECT_EQ(pageIds(), (QList<quint64>{first[0], inserted, first[1]}));
  const quint64 copy = awaitTask(api().engineDuplicatePage(album, first[0]));
  // Only the count and the presence of the copy are checked; where the duplicate lands in the
  // order is left open.
  EXPECT_EQ(pageIds().size(), 4);
  EXPECT_TRUE(pageIds().contains(copy));
  awaitTask(api().engineMovePage(album, first[1], 0));
  EXPECT_EQ(pageIds().first(), first[1]);
  awaitTask(api().engineSaveProject(album));

  // Four pages less these three leave the page that was moved to the front.
  for (const quint64 id : {inserted, copy, first[0]}) awaitTask(api().engineDeletePage(album, id));
  EXPECT_EQ(pageIds(), (QList<quint64>{first[1]}));
  // An album keeps at least one page, so this deletion has to throw. ADD_FAILURE is reached only
  // when it returns normally.
  try {
    awaitTask(api().engineDeletePage(album, first[1]));
    ADD_FAILURE() << "the last page went";
  } catch (const EngineError& error) {
    EXPECT_EQ(error.message(), QStringLiteral("last page"));
    EXPECT_TRUE(isUserError(error));
  }
}

TEST_F(ProjectsThroughTheBridge, FilesThatAreNotProjectsAreRefusedByName) {
  const QString folder = freshDir(QStringLiteral("strangers"));
  const QString text = QDir(folder).filePath(QStringLiteral("notes.qvx"));
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("just some words, not a database\n");
  // Closing flushes the buffered text, so the engine finds the words on disk and not an empty
  // file.
  f.close();
  struct Case {
    const char* name;
    QString path;
    QString phrase;
  };
  // Error number 2 is the system's answer for a file that does not exist, on Linux and on Windows
  // alike.
  const Case cases[] = {
      {"a text file", text, QStringLiteral("not a Quvrel project")},
      {"a missing file", QDir(folder).filePath(QStringLiteral("absent.qvx")), QStringLiteral("(os error 2)")},
  };
  for (const Case& c : cases) {
    // Each case has its own try block, so the refusal of one file does not end the loop before the
    // next.
    try {
      awaitTask(api().engineOpenProject(c.path));
      ADD_FAILURE() << c.name << " opened";
    } catch (const EngineError& error) {
      // The phrase may stand anywhere in the message, which leaves the wording around it free to
      // change.
      EXPECT_TRUE(error.message().contains(c.phrase)) << c.name << ": " << error.message().toStdString();
      EXPECT_TRUE(isUserError(error)) << c.name;
    }
  }
}

}  // namespace
}  // namespace quvrel::test
