/*
 * Checks where the engine library is loaded from, what a failed load or lookup reports, and that
 * the real engine answers through the bridge. The search tests plant copies of the fake engine in
 * chosen folders and read the loaded library's description to learn which copy won. The last test
 * needs no script: it opens the built engine and makes synchronous and asynchronous calls,
 * including two that must be refused.
 */
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QDir>
#include <QFile>

#include "bridge/bridge_errors.h"
#include "bridge/engine_calls.h"
#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "fake_engine_control.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

using bridge::EngineLibrarySearch;

QString plantFake(const QString& folder) {
  const QString target = QDir(folder).absoluteFilePath(bridge::engineLibraryFileName());
  // QFile::copy does not overwrite, so the folder must not hold the file yet. The temporary
  // FakeEngine is built for its path, and building it also clears the fake's records.
  QFile::copy(FakeEngine().path(), target);
  return target;
}

TEST(EngineLibrarySearchOrder, OwnFolderComesFirst) {
  const QString own = freshDir(QStringLiteral("own"));
  const QString variable = freshDir(QStringLiteral("variable"));
  const QString planted = plantFake(own);
  plantFake(variable);
  // Both folders hold a loadable copy, so the description is what tells which one was taken.
  auto library = bridge::loadEngineLibrary(EngineLibrarySearch{{own}, variable});
  EXPECT_EQ(library->description(), QStringLiteral("by open(%1)").arg(planted));
}

TEST(EngineLibrarySearchOrder, FolderVariableWhenTheOwnFolderLacksTheFile) {
  const QString own = freshDir(QStringLiteral("own"));
  const QString variable = freshDir(QStringLiteral("variable"));
  const QString planted = plantFake(variable);
  auto library = bridge::loadEngineLibrary(EngineLibrarySearch{{own}, variable});
  EXPECT_EQ(library->description(), QStringLiteral("by open(%1)").arg(planted));
}

TEST(EngineLibrarySearchOrder, BareNameRecordsThePathsTried) {
  const QString empty = freshDir(QStringLiteral("empty"));
  const QString tried = QDir(empty).absoluteFilePath(bridge::engineLibraryFileName());
  // Whether the system's own search finds a library depends on the machine, so both outcomes are
  // accepted. Either way the text must name the path that was tried first.
  try {
    auto library = bridge::loadEngineLibrary(EngineLibrarySearch{{}, empty});
    // Found by the system's search: the description still says what was tried first.
    EXPECT_TRUE(library->description().contains(QStringLiteral("(after trying %1 but it does not exist)").arg(tried)));
  } catch (const bridge::ArgumentError& error) {
    EXPECT_TRUE(error.message().contains(QStringLiteral("(after trying %1 but it does not exist)").arg(tried)));
  }
}

TEST(EngineLibrarySearchOrder, NeverLoadsFromTheCurrentWorkingDirectory) {
  const QString documents = freshDir(QStringLiteral("document-folder"));
  plantFake(documents);
  const QString before = QDir::currentPath();
  // The working directory belongs to the whole process, so it is put back at the end for the tests
  // that follow.
  ASSERT_TRUE(QDir::setCurrent(documents));
  try {
    // Both entries are relative and point at the planted copy, which would load if "." were
    // resolved against the working directory.
    auto library = bridge::loadEngineLibrary(EngineLibrarySearch{{QStringLiteral(".")}, QStringLiteral(".")});
    EXPECT_FALSE(library->description().contains(documents));
  } catch (const bridge::ArgumentError&) {
    // Nothing found anywhere else: refusing is right.
  }
  QDir::setCurrent(before);
}

TEST(EngineLibraryLoader, MissingExportNamesTheLibrary) {
  FakeEngine fake;
  try {
    fake.library()->lookup("qvx_quvrel_no_such_export");
    ADD_FAILURE() << "lookup succeeded";
  } catch (const bridge::ArgumentError& error) {
    EXPECT_TRUE(error.message().contains(QStringLiteral("Failed to lookup symbol")));
    EXPECT_TRUE(error.message().contains(QStringLiteral("not loaded correctly")));
    EXPECT_TRUE(error.message().contains(fake.library()->description()));
  }
}

// The real engine library, through the same road as the application.
TEST(RealEngine, AnswersThroughTheBridge) {
  EngineLib lib;
  awaitTask(lib.init(bridge::openEngineLibrary(QStringLiteral(QUVREL_ENGINE_DIR))));
  EXPECT_EQ(lib.api().engineProjectExtension(), QStringLiteral("qvx"));
  const DrawingSession sheet = lib.api().engineNewSheet(64, 48, QStringLiteral("Couleurs"));
  // The width given to engineNewSheet comes back, which shows that the handle decoded from one
  // reply is accepted as an argument of the next call.
  EXPECT_EQ(lib.api().engineCanvasWidth(sheet), 64u);
  const QList<TextPair> glyphSet = lib.api().engineHandFontGlyphSet();
  // Stops the test here when the list is empty, since first() needs an element.
  ASSERT_FALSE(glyphSet.isEmpty());
  EXPECT_EQ(glyphSet.first().first, QStringLiteral("A"));
  // A function's own refusal comes back as its error.
  try {
    awaitTask(lib.api().engineReadHandFont(QStringLiteral("/nowhere"), QStringLiteral("../x")));
    ADD_FAILURE() << "the engine read a font by a path";
  } catch (const EngineError& error) {
    EXPECT_EQ(error.message(), QStringLiteral("invalid hand-made font id"));
  }
  // Asynchronous calls are answered from the engine's worker threads.
  try {
    awaitTask(lib.api().engineOpenProject(QStringLiteral("/nowhere/x.qvx")));
    ADD_FAILURE() << "the engine opened a project";
  } catch (const EngineError& error) {
    // Error 2 is the system's "no such file", so the engine did try the path, and its message
    // crossed the bridge as text.
    EXPECT_TRUE(error.message().contains(QStringLiteral("(os error 2)"))) << error.message().toStdString();
  }
}

}  // namespace
}  // namespace quvrel::test
