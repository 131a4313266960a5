// The new-project wizard against the recording fake engine: what the creation call carries, how a
// refusal is shown, and the cloud link after a creation.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>

#include <QCoroTask>

#include <memory>

#include "await_task.h"
#include "bridge/engine_function_ids.h"
#include "bridge/fake_engine_control.h"
#include "bridge/wire_reader.h"
#include "core/cloud_place_picker.h"
#include "core/ui_text.h"
#include "home/new_project_dialog.h"
#include "kit/buttons.h"
#include "kit/choice_rows.h"
#include "kit/dialog_route.h"
#include "kit/text_block.h"
#include "kit/text_field.h"
#include "test_env.h"

#include <gtest/gtest.h>

namespace quvrel {
namespace {

using test::awaitTask;
using test::FakeEngine;

// Runs the wizard against a fake engine that records calls and gives prepared replies, so a test
// can read the arguments sent and decide when and how a creation ends. The standing replies must
// be in place before open(), because the wizard asks for its lists while it builds. For a
// creation, the test taps the next button, awaitCreateCall() processes events until the call
// appears and stores its port, and the test then posts success or refusal to that port. The value
// below is the handle a successful answer carries, checked again on the project that comes back.
constexpr quint64 kCreated = 0x7000;

// What the creation call sent, in its wire order.
struct CreateCall {
  QString path, title, author;
  PageFormat format;
  qint32 pages = 0;
  LayoutPreset layout;
  bool cover = false;
};

// Places that offer a cloud beside this computer and record the links asked of them.
class RecordingPlaces final : public CloudPlaces {
 public:
  // When set, linkProject() throws after noting the place, so a failed attempt still appears in
  // `linked`.
  bool failLink = false;
  QStringList linked;
  std::vector<CloudPlaceOffer> offers() const override {
    return {{localCloudPlace, CloudPlaceOffer::Access::ready}, {QStringLiteral("gdrive"), CloudPlaceOffer::Access::ready}};
  }
  // Reports success at once, so choosing a place needs no sign-in.
  QCoro::Task<bool> connect(QString) override { co_return true; }
  QCoro::Task<> linkProject(ProjectHandle, QString place) override {
    linked << place;
    // Thrown inside a coroutine, so the exception is stored in the returned task and surfaces
    // where the caller awaits it.
    if (failLink) throw std::runtime_error("offline");
    co_return;
  }
};

// The fake is shared by the whole process while the window, the task and the port belong to one
// test. SetUp therefore resets the fake before it prepares the replies again.
class NewProjectFake : public ::testing::Test {
 protected:
  static FakeEngine& fake() { return test::processFakeEngine(); }
  void SetUp() override {
    fake().reset();
    answerLists();
    // The path lies in a fresh directory and is not created here; a test that needs a file in it
    // makes the folder first.
    folder = QDir(test::freshDir(QStringLiteral("new-project-fake"))).filePath(QStringLiteral("Albums"));
    window = std::make_unique<QWidget>();
    window->resize(1300, 860);
    window->show();
  }
  void TearDown() override {
    // The places object is a local of the test body and is gone by now, so the global pointer to
    // it is withdrawn before the task and the window are taken down.
    setCloudPlaces(nullptr);
    task.reset();
    window.reset();
  }

  // Builds a successful answer: a status byte of 0, then whatever `write` adds. A refusal starts
  // with 1 and carries a text, so the refusal test writes its bytes without this helper.
  QByteArray reply(const std::function<void(bridge::WireWriter&)>& write) const {
    return test::writtenBytes(*fake().library(), [&](bridge::WireWriter& w) {
      w.putUint8(0);
      write(w);
    });
  }
  // The engine's lists and answers the wizard asks for while it builds.
  void answerLists() {
    fake().setStandingReply(functionId::enginePagePresets, reply([](bridge::WireWriter& w) {
      // The count goes first and must match the number of entries encoded after it, here two.
      w.putCount(2);
      PagePreset{QStringLiteral("album"), 240, 320, false}.encode(w);
      PagePreset{QStringLiteral("b5-manga"), 182, 257, true}.encode(w);
    }));
    fake().setStandingReply(functionId::engineDefaultLayoutPresets, reply([](bridge::WireWriter& w) {
      w.putCount(2);
      LayoutPreset{QStringLiteral("grid6"), 2, 3, {}}.encode(w);
      LayoutPreset{QStringLiteral("bandes3"), 1, 3, {}}.encode(w);
    }));
    // The wizard fills in sizes, margins and resolution itself and copies `frame` and `value9`
    // from this reply. Giving these two recognisable values lets the creation test find them again
    // in the call.
    PageFormat defaults;
    defaults.frame = 0.5;
    defaults.value9 = 7;
    fake().setStandingReply(functionId::enginePagePreset, reply([&](bridge::WireWriter& w) { defaults.encode(w); }));
    fake().setStandingReply(functionId::engineProjectExtension, reply([](bridge::WireWriter& w) { w.putText(QStringLiteral("qvx")); }));
    // No polygons is enough here, since these tests do not look at the drawn panels.
    fake().setStandingReply(functionId::engineLayoutPolygons, reply([](bridge::WireWriter& w) { w.putCount(0); }));
    // The same 3 by 2 grid is returned whatever counts are asked for, so the counts have to be
    // checked in the recorded call. Its single cell marks a layout that came from this reply.
    fake().setStandingReply(functionId::engineGridLayout, reply([](bridge::WireWriter& w) {
      LayoutPreset{QStringLiteral("grid3x2"), 3, 2, {LayoutCell{0, 0, 1, 1}}}.encode(w);
    }));
  }

  // Gives null when no dialog was built, so callers assert on the result before using it.
  NewProjectDialog* open() {
    task.emplace(showNewProjectDialog(window.get(), NewProjectDialog::Options{texts, folder, nullptr}));
    auto* dialog = window->findChild<NewProjectDialog*>();
    // The entrance shows a picture of the dialog first; on a loaded machine it may take longer.
    QTest::qWait(DialogRoute::kTransitionMs + 50);
    if (dialog) QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000);
    return dialog;
  }
  void type(AppTextField* field, const QString& text) {
    field->setText(QString());
    field->editor()->setFocus();
    QTest::keyClicks(field->editor(), text);
  }
  void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); }

  // Waits for the creation call and reads its arguments; its port is kept for the answer.
  std::optional<CreateCall> awaitCreateCall() {
    QElapsedTimer waited;  // by time: on a loaded machine the call may come late
    waited.start();
    while (waited.elapsed() < 10000) {
      // The record is searched from its beginning in every round, so the first creation call is
      // the one found, even if a later one follows.
      for (const test::FakeCall& call : fake().calls()) {
        // Synchronous calls are passed over: the answer is posted later to a port, and that is how
        // an asynchronous call gets its result.
        if (call.id != functionId::engineCreateProject || !call.async) continue;
        port = call.port;
        bridge::WireReader r(reinterpret_cast<const std::uint8_t*>(call.bytes.constData()), call.bytes.size());
        CreateCall c;
        // The reads follow the order of the arguments in the call. Swapping two of them would make
        // the later fields read from the wrong bytes.
        c.path = r.readText();
        c.title = r.readText();
        c.author = r.readText();
        c.format = PageFormat::decode(r);
        c.pages = r.readInt32();
        c.layout = LayoutPreset::decode(r);
        c.cover = r.readBool();
        return c;
      }
      // The wizard runs on this same thread, so without processing events here it could not get as
      // far as making the call. The short sleep keeps the loop from spinning.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::msleep(1);
    }
    return std::nullopt;
  }
  // Call it after awaitCreateCall(), which sets `port`. The 64-bit value comes back as the
  // address() of the created handle.
  void answerCreated() {
    fake().post(port, reply([](bridge::WireWriter& w) {
      w.putUint64(kCreated);
      w.putInt32(0);
    }));
  }

  UiText texts = UiText::load(QLocale(QLocale::English));
  QString folder;
  std::unique_ptr<QWidget> window;
  std::optional<QCoro::Task<std::optional<ProjectHandle>>> task;
  std::int64_t port = 0;
};

TEST_F(NewProjectFake, CreateSendsTheTrimmedTextsTheRoundedCountAndTheChosenLayout) {
  QDir().mkpath(folder);
  // An empty file is enough to take the name. The engine is a fake, so the number in "Fox (2).qvx"
  // must have been chosen before the call was sent.
  QFile taken(QDir(folder).filePath(QStringLiteral("Fox.qvx")));
  ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  taken.close();
  NewProjectDialog* dialog = open();
  ASSERT_TRUE(dialog);
  type(dialog->titleField(), QStringLiteral("  Fox  "));
  type(dialog->authorField(), QStringLiteral("  Ann Lee "));
  dialog->goToStep(2);
  // 7.6 pages must be sent as 8. The grid below, 3.4 by 1.6, must be asked for as 3 by 2.
  dialog->setPages(7.6);
  dialog->setLayoutId(QString());
  dialog->setGrid(3.4, 1.6);
  dialog->setMargins(8, 2, 1);
  tap(dialog->nextButton());
  const std::optional<CreateCall> call = awaitCreateCall();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->path, QDir(folder).filePath(QStringLiteral("Fox (2).qvx"))) << "a taken name is numbered";
  EXPECT_EQ(call->title, QStringLiteral("Fox"));
  EXPECT_EQ(call->author, QStringLiteral("Ann Lee"));
  EXPECT_EQ(call->pages, 8);
  EXPECT_EQ(call->layout.id, dialog->chosenLayout()->id) << "the layout the previews show";
  EXPECT_EQ(call->layout.id, QStringLiteral("grid3x2"));
  EXPECT_EQ(call->layout.cells.size(), 1) << "the engine's grid, cells and all";
  EXPECT_TRUE(call->cover);
  EXPECT_EQ(QSizeF(call->format.width, call->format.height), QSizeF(240, 320));
  EXPECT_EQ(call->format.margin, 8);
  EXPECT_EQ(call->format.gutter, 2);
  EXPECT_EQ(call->format.bleed, 1);
  EXPECT_NEAR(call->format.frame, 0.5, 1e-6) << "the format's own values are copied";
  EXPECT_EQ(call->format.value9, 7u);
  // The wizard may have asked for grids with other counts earlier, so the loop keeps the bytes of
  // the last request.
  std::optional<QByteArray> lastGrid;
  for (const test::FakeCall& c : fake().calls())
    if (c.id == functionId::engineGridLayout) lastGrid = c.bytes;
  // The request is two single-byte counts, columns and then rows.
  EXPECT_EQ(lastGrid, QByteArray("\x03\x02", 2)) << "the grid counts are rounded";
  // No answer has been posted yet, so the creation is still pending here. That is the moment in
  // which a second one must be blocked.
  EXPECT_TRUE(dialog->isCreating());
  EXPECT_FALSE(dialog->nextButton()->isButtonEnabled()) << "one creation at a time";
  // Posted before the task is awaited, because the task cannot finish without this answer.
  answerCreated();
  std::optional<ProjectHandle> created = awaitTask(std::move(*task));
  ASSERT_TRUE(created);
  EXPECT_EQ(created->address(), kCreated);
  created->dispose();
}

TEST_F(NewProjectFake, EngineAnswersAreAskedOncePerChangeNotPerRepaint) {
  NewProjectDialog* dialog = open();
  ASSERT_TRUE(dialog);
  auto count = [&](int id) {
    int n = 0;
    for (const test::FakeCall& c : fake().calls()) n += c.id == id;
    return n;
  };
  // Building the wizard already asks the engine, so the counts are taken after opening and later
  // checks compare with them.
  const int lists = count(functionId::enginePagePresets);
  const int defaults = count(functionId::enginePagePreset);
  // repaint() paints at once instead of queuing, so five real paints have happened before the
  // counts are compared.
  for (int i = 0; i < 5; ++i) dialog->preview()->repaint();
  type(dialog->titleField(), QStringLiteral("Owl"));
  EXPECT_EQ(count(functionId::enginePagePreset), defaults) << "typing a title needs no engine";
  dialog->setDpi(600);
  EXPECT_EQ(count(functionId::enginePagePreset), defaults + 1) << "one change, one ask";
  EXPECT_EQ(count(functionId::enginePagePresets), lists) << "the format list is read once";
}

TEST_F(NewProjectFake, ARefusedCreationIsShownAndTheDialogStays) {
  NewProjectDialog* dialog = open();
  ASSERT_TRUE(dialog);
  type(dialog->titleField(), QStringLiteral("Crane"));
  dialog->goToStep(2);
  tap(dialog->nextButton());
  ASSERT_TRUE(awaitCreateCall());
  // A status byte of 1 and a message make this a refusal. The message has two lines, and just the
  // first, "disk full", may reach the footer.
  fake().post(port, test::writtenBytes(*fake().library(), [](bridge::WireWriter& w) {
    w.putUint8(1);
    w.putText(QStringLiteral("disk full\nwhile writing"));
  }));
  // Waits up to 200 times 5 ms for the posted refusal to travel back through the event loop.
  for (int i = 0; i < 200 && !dialog->error(); ++i) QTest::qWait(5);
  ASSERT_TRUE(dialog->error());
  EXPECT_EQ(*dialog->error(), texts.text(QStringLiteral("np_create_failed"), {{QStringLiteral("erreur"), QStringLiteral("disk full")}}));
  EXPECT_EQ(dialog->step(), 2);
  EXPECT_FALSE(dialog->isCreating());
  EXPECT_EQ(dialog->titleField()->text(), QStringLiteral("Crane"));
}

TEST_F(NewProjectFake, ACloudPlaceIsLinkedAfterTheCreationAndItsFailureDoesNotStopIt) {
  RecordingPlaces places;
  places.failLink = true;
  // Set before the wizard opens, so that its place picker has a gdrive chip to offer.
  setCloudPlaces(&places);
  NewProjectDialog* dialog = open();
  ASSERT_TRUE(dialog);
  ToggleChip* drive = dialog->placePicker()->chip(QStringLiteral("gdrive"));
  ASSERT_TRUE(drive);
  tap(drive);
  EXPECT_EQ(dialog->cloudPlace(), QStringLiteral("gdrive"));
  EXPECT_TRUE(drive->isSelected());
  type(dialog->titleField(), QStringLiteral("Swift"));
  dialog->goToStep(2);
  tap(dialog->nextButton());
  ASSERT_TRUE(awaitCreateCall());
  answerCreated();
  std::optional<ProjectHandle> created = awaitTask(std::move(*task));
  ASSERT_TRUE(created) << "a failed link still hands the album over";
  // A single entry means the link was tried once, for the chosen place, and not repeated after it
  // failed.
  EXPECT_EQ(places.linked, QStringList{QStringLiteral("gdrive")});
  created->dispose();
}

}  // namespace
}  // namespace quvrel
