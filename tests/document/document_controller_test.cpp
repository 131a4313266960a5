/*
 * Runs the document controller against a fake engine, a fake editor and scripted dialogs, and
 * checks both the resulting state and the exact engine calls. Tests prepare the engine's replies,
 * start an operation through run(), which pumps the event loop and answers asynchronous calls,
 * then compare the returned call ids with the expected order. Most scenarios start from one opened
 * drawing whose panel has taken the editor, with the free sheet parked behind it. They cover
 * saving, switching projects, changing pages, unsaved work and failed openings.
 */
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

// Made-up engine addresses, all different, so that a test can tell which handle the editor or
// controller holds and count the releases of each one.
constexpr quint64 kFreeSheet = 0x5000;
constexpr quint64 kPanelSession = 0x6000;
constexpr quint64 kProjectA = 0x1000;
constexpr quint64 kProjectB = 0x2000;

// Drives the controller against the recording fake engine: synchronous replies are queued in the
// order the calls come, asynchronous ones are posted as each call arrives, by function id.
class DocumentFake : public ::testing::Test {
 protected:
  // One engine serves the whole process, so calls, queued replies and release counts would leak
  // from one test to the next without the reset in SetUp().
  static FakeEngine& fake() { return test::processFakeEngine(); }
  void SetUp() override {
    fake().reset();
    controller.setEditor(&editor);
    controller.setDialogs(&dialogs);
    controller.setTexts(UiText::load(QLocale(QStringLiteral("en"))));
    controller.setRecentFile(QDir(test::freshDir(QStringLiteral("recent"))).filePath(QStringLiteral("recent_projects.json")));
    // The editor starts on the free sheet, the session that the controller later parks when a
    // panel takes its place.
    editor.current = DrawingSession::adopt(kFreeSheet, 0, fake().library());
  }

  // Builds a successful reply: a status byte of 0, then whatever the callback writes. errorReply()
  // puts 1 there, followed by the message, so it can't go through this helper.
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
  // Synchronous replies are used up in call order, so the number of times must match the
  // project-info calls the operation makes; a wrong count would hand a later call the wrong reply.
  void queueInfo(const ProjectInfo& info, int times) {
    const QByteArray bytes = reply([&](bridge::WireWriter& w) { info.encode(w); });
    for (int i = 0; i < times; ++i) fake().pushReply(bytes);
  }
  // Each call adopts the address anew, giving a handle of its own whose release is counted by the
  // fake engine.
  ProjectHandle project(quint64 address) const { return ProjectHandle::adopt(address, 0, fake().library()); }

  // Runs the task, answering asynchronous calls from `answers`; a call without an answer fails
  // the test. Returns the ids of the calls made meanwhile.
  // Tasks start at once, so the task is made here, after the calls so far are counted.
  template <typename Make, typename T = typename std::invoke_result_t<Make>::value_type>
  QList<int> run(Make make, std::map<int, std::deque<QByteArray>> answers, T* result = nullptr) {
    // Marks where this operation's calls begin, so that calls made by earlier steps of the test
    // are neither answered again nor returned.
    const int before = int(fake().calls().size());
    QCoro::Task<T> task = make();
    qsizetype seen = before;
    bool done = false;
    // Wraps the task so that its end sets a flag the loop can watch. The lambda is a named local
    // because the coroutine uses its captures after each suspension, and a temporary would be gone
    // by then.
    auto runner = [&]() -> QCoro::Task<> {
      if constexpr (std::is_void_v<T>) {
        co_await task;
      } else {
        // A void task has no value to store, hence the two branches; a null result pointer means
        // that the caller doesn't need the value.
        T value = co_await task;
        if (result) *result = value;
      }
      done = true;
    };
    QCoro::Task<> running = runner();
    // The limit turns an operation that never ends into a test failure instead of a hang.
    for (int spins = 0; !done && spins < 10000; ++spins) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      // Each pass takes a fresh copy of the call list and handles only the calls added since the
      // last pass. An answer posted here reaches the waiting task through a later processEvents(),
      // which may then make the next call.
      const QList<test::FakeCall> calls = fake().calls();
      for (; seen < calls.size(); ++seen) {
        const test::FakeCall& call = calls[seen];
        // Synchronous calls already took their reply from the queue, so they only appear in the
        // returned ids.
        if (!call.async) continue;
        auto found = answers.find(call.id);
        if (found == answers.end() || found->second.empty()) {
          // The call stays unanswered, so an operation that waits for it will also fail the check
          // for completion after the loop.
          ADD_FAILURE() << "no answer for engine call " << call.id;
          continue;
        }
        // Answers for one function id are given first in, first out, so a test can list different
        // replies for repeated calls.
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

  // Page 7 holds panel 8 and nothing else; tests rely on these ids, and on the path, which for
  // "Fox" is "/projects/Fox.qvx".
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
    // Starts false so that only a value returned by the controller can make the check pass.
    bool made = false;
    const QList<int> ids = run([&] { return controller.setProject(project(kProjectA)); },
                               {{functionId::enginePanelHasLayers, {boolReply(true)}},
                                {functionId::engineOpenPanelSession, {handleReply(kPanelSession)}}},
                               &made);
    // A failed ASSERT here leaves this helper only, not the test that called it.
    ASSERT_TRUE(made);
    EXPECT_EQ(ids, (QList<int>{functionId::engineProjectInfo, functionId::engineProjectInfo,
                               functionId::enginePanelHasLayers, functionId::engineOpenPanelSession,
                               functionId::engineProjectInfo, functionId::engineProjectInfo}));
  }

  // The controller keeps pointers to the editor and dialogs. Members are destroyed in reverse
  // order, so declaring it last makes it go first, while both are still alive.
  test::FakeEditor editor;
  test::ScriptedDialogs dialogs;
  DocumentController controller;
};

TEST_F(DocumentFake, OpeningAOneSheetDrawingBindsItsPanelAndParksTheFreeSheet) {
  openSingleSheet(oneSheetDrawing(QStringLiteral("Fox")));
  EXPECT_EQ(controller.screen(), Screen::studio);
  EXPECT_EQ(controller.currentPanel(), 8u);
  EXPECT_EQ(controller.currentPage(), 7u);
  // The free sheet isn't released when the panel takes the editor: its session is kept aside under
  // the same address.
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
  // Moving the position is how these tests create unsaved work in the fake editor.
  editor.position = 5;
  EXPECT_EQ(controller.unsavedItems(), (QList<UnsavedItem>{{QStringLiteral("planche"), QStringLiteral("Fox")}}));

  // The two synchronous replies are queued in the order of their calls: marking as saved first,
  // then the project info that supplies the path for the last status.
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
  // The panel is reported before the file, so its message is the one before last.
  EXPECT_EQ(editor.statuses[editor.statuses.size() - 2], QStringLiteral("Sheet saved"));
  EXPECT_EQ(editor.statuses.last(), QStringLiteral("Saved: /projects/Fox.qvx"));
}

TEST_F(DocumentFake, SwitchingProjectsSavesTheOpenPanelAndKeepsEverythingWhenThatFails) {
  openSingleSheet(oneSheetDrawing(QStringLiteral("Fox")));
  editor.position = 3;

  // Starts true so that the refusal has to overwrite it; the second attempt starts from false for
  // the same reason.
  bool made = true;
  QList<int> ids = run([&] { return controller.setProject(project(kProjectB)); },
                       {{functionId::engineStorePanelSession, {errorReply(QStringLiteral("disk full"))}}}, &made);
  // The failed store ends the switch at once: no other engine call is made, and the old project,
  // its panel session and the unsaved work all stay in place.
  EXPECT_FALSE(made);
  EXPECT_EQ(ids, QList<int>{functionId::engineStorePanelSession});
  EXPECT_EQ(controller.project()->address(), kProjectA);
  EXPECT_EQ(fake().lowers(kProjectA), 0);
  EXPECT_EQ(fake().lowers(kProjectB), 1);  // the refused project is released
  EXPECT_TRUE(editor.hasUnsavedChanges());
  EXPECT_EQ(editor.current.address(), kPanelSession);
  EXPECT_TRUE(editor.statuses.last().contains(QStringLiteral("disk full"))) << editor.statuses.last().toStdString();

  // An album opens on its album screen: the first project's panel is saved and released, and the
  // free sheet comes back to the editor.
  ProjectInfo album = oneSheetDrawing(QStringLiteral("Album"));
  album.kind = QStringLiteral("album");
  // A cover without panels, put before page 7, so the album has two pages while the only panel is
  // on the second.
  PageInfo empty;
  empty.id = 6;
  empty.cover = true;
  album.pages.prepend(empty);
  // A standing reply answers however many info calls come, so this part doesn't depend on their
  // number.
  fake().setStandingReply(functionId::engineProjectInfo, reply([&](bridge::WireWriter& w) { album.encode(w); }));
  made = false;
  // The position is still 3 after the failed attempt, so the panel is stored again, this time with
  // success.
  ids = run([&] { return controller.setProject(project(kProjectB)); }, {{functionId::engineStorePanelSession, {unitReply()}}},
            &made);
  EXPECT_TRUE(made);
  EXPECT_EQ(ids.first(), functionId::engineStorePanelSession);
  EXPECT_FALSE(ids.contains(functionId::engineOpenPanelSession)) << "no panel is opened for the album";
  EXPECT_EQ(controller.project()->address(), kProjectB);
  EXPECT_EQ(controller.screen(), Screen::album);
  EXPECT_EQ(fake().lowers(kProjectA), 1);
  EXPECT_EQ(fake().lowers(kPanelSession), 1);  // the panel's session went with its project
  EXPECT_EQ(editor.current.address(), kFreeSheet);
  EXPECT_FALSE(controller.currentPanel());
  EXPECT_FALSE(controller.parkedSheet());
}

// Deleting the page of the open panel: nothing happens before the answer; once confirmed the
// panel is saved before the engine deletes the page, and the pages move on only after its answer.
TEST_F(DocumentFake, ADeletionAsksFirstThenSavesThenDeletes) {
  const ProjectInfo info = oneSheetDrawing(QStringLiteral("Fox"));
  openSingleSheet(info);
  fake().setStandingReply(functionId::engineProjectInfo, reply([&](bridge::WireWriter& w) { info.encode(w); }));
  editor.position = 4;  // the open panel holds unsaved work
  const int revision = controller.albumRevision();

  dialogs.confirmAnswer = false;
  // No answers are supplied, so an asynchronous call made despite the cancelled question would
  // fail the test inside run().
  QList<int> ids = run([&] { return controller.deletePage(info.pages.first()); }, {});
  EXPECT_FALSE(ids.contains(functionId::engineStorePanelSession));
  EXPECT_FALSE(ids.contains(functionId::engineDeletePage));
  EXPECT_EQ(controller.albumRevision(), revision) << "a cancelled question changes nothing";
  EXPECT_TRUE(editor.hasUnsavedChanges());

  dialogs.confirmAnswer = true;
  ids = run([&] { return controller.deletePage(info.pages.first()); },
            {{functionId::engineStorePanelSession, {unitReply()}}, {functionId::engineDeletePage, {unitReply()}}});
  const qsizetype stored = ids.indexOf(functionId::engineStorePanelSession);
  const qsizetype deleted = ids.indexOf(functionId::engineDeletePage);
  // indexOf() gives -1 for a call that was never made, and -1 would pass the order check below;
  // both calls must therefore be found first.
  ASSERT_GE(stored, 0);
  ASSERT_GE(deleted, 0);
  EXPECT_LT(stored, deleted) << "the panel is saved before the page goes";
  EXPECT_EQ(controller.albumRevision(), revision + 1);
  EXPECT_EQ(controller.screen(), Screen::album) << "the studio showed the deleted page's panel";
  EXPECT_FALSE(controller.currentPanel());
  EXPECT_FALSE(controller.currentPage());
  // One question for each attempt, the cancelled one and the confirmed one.
  EXPECT_EQ(dialogs.questions.size(), 2);
}

// A failed change of the page list is said with the engine's words in a dialog; the page editor
// gives way to the album all the same.
TEST_F(DocumentFake, AFailedMoveIsSaidAndLeavesThePageEditorForTheAlbum) {
  const ProjectInfo info = oneSheetDrawing(QStringLiteral("Fox"));
  openSingleSheet(info);
  fake().setStandingReply(functionId::engineProjectInfo, reply([&](bridge::WireWriter& w) { info.encode(w); }));
  fake().setStandingReply(functionId::engineMarkSaved, unitReply());
  controller.openPageEditor(info.pages.first());
  ASSERT_EQ(controller.screen(), Screen::page);
  const int revision = controller.albumRevision();
  // The save is answered with success and the move with an error. The panel has no unsaved work,
  // and no answer is given for storing it, so an attempt to do so would fail the test.
  run([&] { return controller.movePageTo(info.pages.first(), 3); },
      {{functionId::engineSaveProject, {unitReply()}}, {functionId::engineMovePage, {errorReply(QStringLiteral("no such page"))}}});
  ASSERT_EQ(dialogs.messages.size(), 1);
  // The fake records a dialog as one string, with a bar between its title and its text.
  EXPECT_TRUE(dialogs.messages.first().startsWith(QStringLiteral("The pages could not be changed|")));
  EXPECT_TRUE(dialogs.messages.first().contains(QStringLiteral("no such page"))) << "with the engine's words";
  // The revision rises even though the engine refused the move, unlike after a cancelled deletion.
  EXPECT_EQ(controller.albumRevision(), revision + 1);
  EXPECT_EQ(controller.screen(), Screen::album);
}

// With no project open, the work on the free sheet is listed on the home, studio and album screens
// alike: changing screen neither saves nor drops it.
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
  // Set before the drawing is opened, so the unsaved state belongs to the free sheet and has to be
  // carried along when that sheet is parked.
  editor.position = 2;  // work on the free sheet, never saved
  openSingleSheet(oneSheetDrawing(QStringLiteral("Fox")));
  EXPECT_TRUE(controller.parkedSheetUnsaved());
  EXPECT_FALSE(editor.hasUnsavedChanges()) << "the panel itself was just opened";
  const QList<UnsavedItem> sheet{{QStringLiteral("feuille"), QStringLiteral("Free sheet")}};
  EXPECT_EQ(controller.unsavedItems(), sheet) << "the quit question names the parked sheet";
  // Closing is a plain call, not a task. The panel has nothing to save here, and the parked
  // session returns to the editor with its unsaved state.
  controller.closePanel();
  EXPECT_EQ(editor.current.address(), kFreeSheet);
  EXPECT_TRUE(editor.hasUnsavedChanges()) << "the free sheet comes back as unsaved as it went";
  EXPECT_EQ(controller.unsavedItems(), sheet);
}

// The engine's "not a Quvrel project" is replaced by a sentence of the application's own; another
// error is quoted after a fixed introduction, as with "no such file".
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
    // The dialogs live as long as the test, so the first case's message would otherwise still be
    // in the list compared for the second.
    dialogs.messages.clear();
    const QList<int> ids = run([&] { return controller.open(QStringLiteral("/projects/notes.txt")); },
                               {{functionId::engineOpenProject, {errorReply(c.engineText)}}});
    // A refused file ends the operation after that single call, and no project is set.
    EXPECT_EQ(ids, QList<int>{functionId::engineOpenProject}) << c.name;
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Cannot open|") + c.shown}) << c.name;
    EXPECT_FALSE(controller.project()) << c.name;
  }
}

}  // namespace
}  // namespace quvrel
