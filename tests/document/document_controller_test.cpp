#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <deque>
#include <map>

#include "bridge/engine_function_ids.h"
#include "bridge/fake_engine_control.h"
#include "core/document_controller.h"
#include "document_support.h"
#include "test_env.h"

namespace quvrel {
namespace {

using test::FakeEngine;

constexpr quint64 kFreeSheet = 0x5000;
constexpr quint64 kPanelSession = 0x6000;
constexpr quint64 kProjectA = 0x1000;
constexpr quint64 kProjectB = 0x2000;

// Drives the controller against the recording fake engine: synchronous replies are queued in the
// order the calls come, asynchronous ones are posted as each call arrives, by function id.
class DocumentFake : public ::testing::Test {
 protected:
  static FakeEngine& fake() { return test::processFakeEngine(); }
  void SetUp() override {
    fake().reset();
    controller.setEditor(&editor);
    controller.setDialogs(&dialogs);
    controller.setTexts(UiText::load(QLocale(QStringLiteral("en"))));
    controller.setRecentFile(QDir(test::freshDir(QStringLiteral("recent"))).filePath(QStringLiteral("recent_projects.json")));
    editor.current = DrawingSession::adopt(kFreeSheet, 0, fake().library());
  }

  QByteArray reply(const std::function<void(bridge::WireWriter&)>& write) const {
    return test::writtenBytes(*fake().library(), [&](bridge::WireWriter& w) {
      w.putUint8(0);
      write(w);
    });
  }
  QByteArray unitReply() const { return reply([](bridge::WireWriter&) {}); }
  QByteArray boolReply(bool value) const { return reply([&](bridge::WireWriter& w) { w.putBool(value); }); }
  QByteArray handleReply(quint64 address) const {
    return reply([&](bridge::WireWriter& w) {
      w.putUint64(address);
      w.putInt32(0);
    });
  }
  QByteArray errorReply(const QString& message) const {
    return test::writtenBytes(*fake().library(), [&](bridge::WireWriter& w) {
      w.putUint8(1);
      w.putText(message);
    });
  }
  void queueInfo(const ProjectInfo& info, int times) {
    const QByteArray bytes = reply([&](bridge::WireWriter& w) { info.encode(w); });
    for (int i = 0; i < times; ++i) fake().pushReply(bytes);
  }
  ProjectHandle project(quint64 address) const { return ProjectHandle::adopt(address, 0, fake().library()); }

  // Runs the task, answering asynchronous calls from `answers`; a call without an answer fails
  // the test. Returns the ids of the calls made meanwhile.
  // Tasks start at once, so the task is made here, after the calls so far are counted.
  template <typename Make, typename T = typename std::invoke_result_t<Make>::value_type>
  QList<int> run(Make make, std::map<int, std::deque<QByteArray>> answers, T* result = nullptr) {
    const int before = int(fake().calls().size());
    QCoro::Task<T> task = make();
    qsizetype seen = before;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
      if constexpr (std::is_void_v<T>) {
        co_await task;
      } else {
        T value = co_await task;
        if (result) *result = value;
      }
      done = true;
    };
    QCoro::Task<> running = runner();
    for (int spins = 0; !done && spins < 10000; ++spins) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      const QList<test::FakeCall> calls = fake().calls();
      for (; seen < calls.size(); ++seen) {
        const test::FakeCall& call = calls[seen];
        if (!call.async) continue;
        auto found = answers.find(call.id);
        if (found == answers.end() || found->second.empty()) {
          ADD_FAILURE() << "no answer for engine call " << call.id;
          continue;
        }
        fake().post(call.port, found->second.front());
        found->second.pop_front();
      }
    }
    EXPECT_TRUE(done) << "the operation did not finish";
    QList<int> ids;
    const QList<test::FakeCall> calls = fake().calls();
    for (qsizetype i = before; i < calls.size(); ++i) ids << calls[i].id;
    return ids;
  }

  static ProjectInfo oneSheetDrawing(const QString& title) {
    ProjectInfo info;
    info.path = QStringLiteral("/projects/") + title + QStringLiteral(".qvx");
    info.kind = QStringLiteral("drawing");
    info.title = title;
    info.format.width = 210;
    info.format.height = 297;
    PageInfo page;
    page.id = 7;
    PanelInfo panel;
    panel.id = 8;
    page.panels.append(panel);
    info.pages.append(page);
    return info;
  }

  // Opens a one-sheet drawing: straight to the studio with its only panel on the canvas.
  void openSingleSheet(const ProjectInfo& info) {
    queueInfo(info, 4);  // journal line, kind check, title, thumbnails
    bool made = false;
    const QList<int> ids = run([&] { return controller.setProject(project(kProjectA)); },
                               {{functionId::enginePanelHasLayers, {boolReply(true)}},
                                {functionId::engineOpenPanelSession, {handleReply(kPanelSession)}}},
                               &made);
    ASSERT_TRUE(made);
    EXPECT_EQ(ids, (QList<int>{functionId::engineProjectInfo, functionId::engineProjectInfo,
                               functionId::enginePanelHasLayers, functionId::engineOpenPanelSession,
                               functionId::engineProjectInfo, functionId::engineProjectInfo}));
  }

  test::FakeEditor editor;
  test::ScriptedDialogs dialogs;
  DocumentController controller;
};

TEST_F(DocumentFake, OpeningAOneSheetDrawingBindsItsPanelAndParksTheFreeSheet) {
  openSingleSheet(oneSheetDrawing(QStringLiteral("Fox")));
  EXPECT_EQ(controller.screen(), Screen::studio);
  EXPECT_EQ(controller.currentPanel(), 8u);
  EXPECT_EQ(controller.currentPage(), 7u);
  ASSERT_TRUE(controller.parkedSheet());
  EXPECT_EQ(controller.parkedSheet()->address(), kFreeSheet);
  EXPECT_EQ(editor.current.address(), kPanelSession);
  EXPECT_EQ(editor.shownTitle, QStringLiteral("Fox"));  // one sheet: the project's title alone
  EXPECT_EQ(editor.backLabel, QStringLiteral("Back to the sheets"));
  ASSERT_TRUE(editor.place());
  EXPECT_TRUE(editor.place()->drawing);
  EXPECT_EQ(editor.place()->panelId, 8u);
  EXPECT_TRUE(editor.installed.commitPanel);
}

TEST_F(DocumentFake, ASaveCommitsTheOpenPanelAndMarksTheProjectSaved) {
  openSingleSheet(oneSheetDrawing(QStringLiteral("Fox")));
  editor.position = 5;
  EXPECT_EQ(controller.unsavedItems(), (QList<UnsavedItem>{{QStringLiteral("planche"), QStringLiteral("Fox")}}));

  fake().pushReply(unitReply());  // marked saved
  queueInfo(oneSheetDrawing(QStringLiteral("Fox")), 1);
  const QList<int> ids = run([&] { return controller.save(); }, {{functionId::engineStorePanelSession, {unitReply()}},
                                                                 {functionId::engineSaveProject, {unitReply()}}});
  // Store the panel, save the file, mark it saved, say where it went.
  EXPECT_EQ(ids, (QList<int>{functionId::engineStorePanelSession, functionId::engineSaveProject,
                             functionId::engineMarkSaved, functionId::engineProjectInfo}));
  EXPECT_FALSE(editor.hasUnsavedChanges());
  EXPECT_TRUE(controller.unsavedItems().isEmpty());
  ASSERT_GE(editor.statuses.size(), 2);
  EXPECT_EQ(editor.statuses[editor.statuses.size() - 2], QStringLiteral("Sheet saved"));
  EXPECT_EQ(editor.statuses.last(), QStringLiteral("Saved: /projects/Fox.qvx"));
}

TEST_F(DocumentFake, SwitchingProjectsSavesTheOpenPanelAndKeepsEverythingWhenThatFails) {
  openSingleSheet(oneSheetDrawing(QStringLiteral("Fox")));
  editor.position = 3;

  bool made = true;
  QList<int> ids = run([&] { return controller.setProject(project(kProjectB)); },
                       {{functionId::engineStorePanelSession, {errorReply(QStringLiteral("disk full"))}}}, &made);
  EXPECT_FALSE(made);
  EXPECT_EQ(ids, QList<int>{functionId::engineStorePanelSession});
  EXPECT_EQ(controller.project()->address(), kProjectA);
  EXPECT_EQ(fake().lowers(kProjectA), 0);
  EXPECT_EQ(fake().lowers(kProjectB), 1);  // the refused project is released
  EXPECT_TRUE(editor.hasUnsavedChanges());
  EXPECT_EQ(editor.current.address(), kPanelSession);
  EXPECT_TRUE(editor.statuses.last().contains(QStringLiteral("disk full"))) << editor.statuses.last().toStdString();

  // Without an album screen in the window, an album opens at its first page's first panel.
  constexpr quint64 kAlbumPanel = 0x6100;
  ProjectInfo album = oneSheetDrawing(QStringLiteral("Album"));
  album.kind = QStringLiteral("album");
  PageInfo empty;
  empty.id = 6;
  empty.cover = true;
  album.pages.prepend(empty);  // a cover without panels is passed over
  queueInfo(album, 4);  // journal line, kind check, title, thumbnails
  made = false;
  ids = run([&] { return controller.setProject(project(kProjectB)); },
            {{functionId::engineStorePanelSession, {unitReply()}},
             {functionId::enginePanelHasLayers, {boolReply(true)}},
             {functionId::engineOpenPanelSession, {handleReply(kAlbumPanel)}},
             {functionId::engineProjectThumbnail, {reply([](bridge::WireWriter& w) { w.putBool(false); })}}},
            &made);
  EXPECT_TRUE(made);
  EXPECT_EQ(ids.mid(0, 5), (QList<int>{functionId::engineStorePanelSession, functionId::engineProjectInfo,
                                       functionId::engineProjectInfo, functionId::enginePanelHasLayers,
                                       functionId::engineOpenPanelSession}));
  EXPECT_EQ(controller.project()->address(), kProjectB);
  EXPECT_EQ(controller.screen(), Screen::studio);
  EXPECT_EQ(fake().lowers(kProjectA), 1);
  EXPECT_EQ(fake().lowers(kPanelSession), 1);  // the panel's session went with its project
  EXPECT_EQ(editor.current.address(), kAlbumPanel);
  EXPECT_EQ(controller.currentPanel(), 8u);
  EXPECT_EQ(controller.currentPage(), 7u);
  ASSERT_TRUE(controller.parkedSheet());
  EXPECT_EQ(controller.parkedSheet()->address(), kFreeSheet);
  ASSERT_TRUE(editor.place());
  EXPECT_FALSE(editor.place()->drawing);
}

TEST_F(DocumentFake, UnsavedFreeSheetCountsOnEveryScreen) {
  EXPECT_TRUE(controller.unsavedItems().isEmpty());
  editor.position = 1;
  const QList<UnsavedItem> expected{{QStringLiteral("feuille"), QStringLiteral("Free sheet")}};
  EXPECT_EQ(controller.screen(), Screen::home);
  EXPECT_EQ(controller.unsavedItems(), expected);
  controller.showStudio();
  EXPECT_EQ(controller.unsavedItems(), expected);
  run([&] { return controller.backToAlbum(); }, {});
  EXPECT_EQ(controller.screen(), Screen::album);
  EXPECT_EQ(controller.unsavedItems(), expected);
}

TEST_F(DocumentFake, AFreeSheetParkedBehindAPanelStaysUnsaved) {
  editor.position = 2;  // work on the free sheet, never saved
  openSingleSheet(oneSheetDrawing(QStringLiteral("Fox")));
  EXPECT_TRUE(controller.parkedSheetUnsaved());
  EXPECT_FALSE(editor.hasUnsavedChanges()) << "the panel itself was just opened";
  const QList<UnsavedItem> sheet{{QStringLiteral("feuille"), QStringLiteral("Free sheet")}};
  EXPECT_EQ(controller.unsavedItems(), sheet) << "the quit question names the parked sheet";
  controller.closePanel();
  EXPECT_EQ(editor.current.address(), kFreeSheet);
  EXPECT_TRUE(editor.hasUnsavedChanges()) << "the free sheet comes back as unsaved as it went";
  EXPECT_EQ(controller.unsavedItems(), sheet);
}

TEST_F(DocumentFake, OpenFailuresAreShownInTheUsersWords) {
  struct Case {
    const char* name;
    QString engineText;
    QString shown;
  };
  const Case cases[] = {
      {"not a project", QStringLiteral("not a Quvrel project"), QStringLiteral("This file is not a Quvrel project, or it is damaged.")},
      {"other", QStringLiteral("no such file"), QStringLiteral("The project could not be opened: no such file")},
  };
  for (const Case& c : cases) {
    dialogs.messages.clear();
    const QList<int> ids = run([&] { return controller.open(QStringLiteral("/projects/notes.txt")); },
                               {{functionId::engineOpenProject, {errorReply(c.engineText)}}});
    EXPECT_EQ(ids, QList<int>{functionId::engineOpenProject}) << c.name;
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Cannot open|") + c.shown}) << c.name;
    EXPECT_FALSE(controller.project()) << c.name;
  }
}

}  // namespace
}  // namespace quvrel
