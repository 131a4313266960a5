/*
 * Runs the hand font editor in a real dialog while the test plays the engine. A test starts an
 * operation as a task, which runs until it needs an engine reply or the user's choice; the test
 * then answers in the order the editor asks and awaits the task last, since awaiting earlier would
 * wait for a reply not yet posted. The fixture hands out replies to the oldest open call of a
 * function. The tests follow the views, the question about unsaved strokes, the font id across
 * saves, builds and the preview pictures.
 */
#include <QLocale>
#include <QScrollArea>
#include <QTest>

#include "bridge/engine_function_ids.h"
#include "hand_font_fixture.h"
#include "kit/appearance.h"
#include "kit/buttons.h"
#include "kit/dialog_route.h"
#include "kit/text_block.h"
#include "lettering/handfont/glyph_pad.h"
#include "lettering/handfont/hand_font_editor.h"
#include "settings/hand_fonts_dialog.h"

namespace quvrel::test {
namespace {

// The editor shown as the studio shows it, in a dialog of a window, over the fake engine.
class HandFontEditorTest : public HandFontTest {
 protected:
  void SetUp() override {
    HandFontTest::SetUp();
    // The settings object is shared by the process, so TearDown sets the flag back.
    KitSettings::instance().setReducedMotion(true);
    // The tests find buttons by their label, so the language is fixed rather than taken from the
    // machine.
    texts = UiText::load(QLocale(QLocale::English));
    window = std::make_unique<QWidget>();
    window->resize(1600, 1100);
    window->show();
    // The dialog task is kept and not awaited, because the test goes on while the dialog is open.
    // The callback makes the editor's first view and is the one place where the test gets hold of
    // the editor.
    showing.emplace(showHandFontsDialog(window.get(), [this]() -> QWidget* {
      QWidget* first = HandFontEditor::create(*store, texts, lettering.get());
      editor = HandFontEditor::of(first);
      return first;
    }));
    ASSERT_TRUE(editor);
  }
  void TearDown() override {
    window.reset();
    // Objects given to deleteLater go only when this event is delivered. The editor was given the
    // store and the lettering controller, so it has to be gone before the base class takes the
    // controller down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    KitSettings::instance().setReducedMotion(false);
    HandFontTest::TearDown();
  }

  // The dialogs shown and not on their way out.
  QList<DialogRoute*> routes() const {
    QList<DialogRoute*> open;
    for (DialogRoute* r : window->findChildren<DialogRoute*>())
      if (!r->isClosing()) open << r;
    return open;
  }
  // Any open dialog that is not the editor's own view counts as the question; null when there is
  // none.
  QWidget* question() const {
    for (DialogRoute* r : routes())
      if (r->dialog() != editor->currentView()) return r->dialog();
    return nullptr;
  }
  // Answers the question shown over the editor with the button of that label.
  void answerQuestion(const QString& label) {
    // The question may need a few turns of the event loop to appear. The rounds are limited, so a
    // missing question fails the test instead of hanging it.
    for (int spin = 0; spin < 200 && !question(); ++spin) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_NE(question(), nullptr) << "a question is shown over the editor";
    QWidget* question = this->question();
    for (PressableArea* b : question->findChildren<PressableArea*>())
      if (b->label() == label) {
        // The click may close the dialog and delete its buttons, so the loop must not go on to the
        // next one.
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        return;
      }
    FAIL() << "no button " << label.toStdString();
  }
  // Adds one stroke of three points to the current character; the editor must be in the write
  // view.
  void drawStroke() {
    GlyphPad* pad = editor->pad();
    ASSERT_NE(pad, nullptr);
    pad->pointerDown(QPointF(40, 60));
    pad->pointerMove(QPointF(80, 120));
    pad->pointerUp(QPointF(90, 200));
  }
  void newFontNamed(const QString& name) {
    editor->newFont();
    editor->setNameText(name);
  }

  UiText texts;
  std::unique_ptr<QWidget> window;
  std::optional<QCoro::Task<std::optional<QString>>> showing;
  QPointer<HandFontEditor> editor;
};

TEST_F(HandFontEditorTest, TheListViewShowsTheSavedFontsAndTheWriteViewTheGlyphSetByGroup) {
  // Showing the dialog has already asked for the list, and the cards appear once this reply is in.
  answer(functionId::engineHandFontList,
         okEntries({{QStringLiteral("ma-main-1"), QStringLiteral("<b>Ma main</b>"), 1, QStringLiteral("M"), false}}));
  EXPECT_EQ(editor->view(), HandFontMode::list);
  EXPECT_EQ(editor->currentView()->findChildren<QWidget*>(QStringLiteral("handfont-card-ma-main-1")).size(), 1);
  EXPECT_EQ(static_cast<DialogFrame*>(editor->currentView())->frameWidth(), HandFontEditor::kListWidth);

  editor->newFont();
  EXPECT_EQ(editor->view(), HandFontMode::write);
  EXPECT_EQ(routes().size(), 1) << "the views share one dialog";
  EXPECT_EQ(routes().first()->dialog(), editor->currentView());
  EXPECT_EQ(static_cast<DialogFrame*>(editor->currentView())->frameWidth(), HandFontEditor::kWriteWidth);
  EXPECT_EQ(editor->pad()->height(), HandFontEditor::kPadHeight);
  EXPECT_TRUE(editor->pad()->isVisible());
  EXPECT_EQ(editor->currentCharacter(), QStringLiteral("A"));
  for (const char* cell : {"handfont-cell-A", "handfont-cell-B", "handfont-cell-a", "handfont-cell-é"})
    EXPECT_NE(editor->part(QString::fromUtf8(cell)), nullptr) << cell;

  // Stepping stops at both ends of the set.
  editor->stepGlyph(-1);
  EXPECT_EQ(editor->currentCharacter(), QStringLiteral("A"));
  // Four slots, so the steps go to B, a and é and the last two change nothing.
  for (int i = 0; i < 5; ++i) editor->stepGlyph(1);
  EXPECT_EQ(editor->currentCharacter(), QStringLiteral("é"));
  QTest::mouseClick(editor->part(QStringLiteral("handfont-cell-B")), Qt::LeftButton);
  EXPECT_EQ(editor->currentCharacter(), QStringLiteral("B"));
  EXPECT_EQ(editor->pad()->options().character, QStringLiteral("B"));
}

TEST_F(HandFontEditorTest, LeavingUnsavedGlyphsAsksAndCancelKeepsTheView) {
  answer(functionId::engineHandFontList, okEntries({}));
  newFontNamed(QStringLiteral("Ma main"));
  drawStroke();
  ASSERT_TRUE(editor->changed());

  // Runs up to the question and stops there; the answer has to come before the task is awaited.
  QCoro::Task<> leaving = editor->back();
  answerQuestion(texts.text(QStringLiteral("cancel")));
  awaitTask(std::move(leaving));
  EXPECT_EQ(editor->view(), HandFontMode::write);
  EXPECT_TRUE(editor->font().hasStrokes(QStringLiteral("A"))) << "nothing drawn is lost";

  QCoro::Task<> closing = editor->close();
  answerQuestion(texts.text(QStringLiteral("cancel")));
  awaitTask(std::move(closing));
  // One route means the question is gone and the editor's dialog is still there.
  ASSERT_EQ(routes().size(), 1) << "the screen stays open";
  EXPECT_EQ(routes().first()->dialog(), editor->currentView());

  QCoro::Task<> discarding = editor->back();
  answerQuestion(texts.text(QStringLiteral("handfont_discard")));
  awaitTask(std::move(discarding));
  EXPECT_EQ(editor->view(), HandFontMode::list);

  // With nothing unsaved, back asks nothing.
  newFontNamed(QStringLiteral("Ma main"));
  // A name without strokes does not count as unsaved, so no answer is needed before awaiting.
  awaitTask(editor->back());
  EXPECT_EQ(editor->view(), HandFontMode::list);
  EXPECT_EQ(routes().size(), 1);
}

TEST_F(HandFontEditorTest, SavingOnTheWayOutKeepsTheGlyphs) {
  answer(functionId::engineHandFontList, okEntries({}));
  newFontNamed(QStringLiteral("Ma main"));
  drawStroke();
  QCoro::Task<> leaving = editor->back();
  answerQuestion(texts.text(QStringLiteral("handfont_save")));
  // A new font has no id yet: the save first asks for its file id, then stores the drawing under
  // it and reads the list again.
  answer(functionId::engineHandFontFile, okText(QStringLiteral("ma-main-1")));
  const FakeCall saved = answer(functionId::engineSaveHandFontSpec, okUnit());
  answer(functionId::engineHandFontList, okEntries({}));
  awaitTask(std::move(leaving));
  EXPECT_EQ(folderAndId(saved).second, QStringLiteral("ma-main-1"));
  EXPECT_EQ(editor->view(), HandFontMode::list);
}

TEST_F(HandFontEditorTest, AStrokeDrawnWhileASaveRunsStaysUnsaved) {
  answer(functionId::engineHandFontList, okEntries({}));
  newFontNamed(QStringLiteral("Ma main"));
  drawStroke();
  QCoro::Task<> saving = editor->save();
  // The save is waiting for the id here, so this stroke comes after it began. Clearing the changed
  // mark at the end regardless would let the stroke be lost without a question.
  drawStroke();
  answer(functionId::engineHandFontFile, okText(QStringLiteral("ma-main-1")));
  answer(functionId::engineSaveHandFontSpec, okUnit());
  answer(functionId::engineHandFontList, okEntries({}));
  awaitTask(std::move(saving));
  EXPECT_TRUE(editor->changed());
}

TEST_F(HandFontEditorTest, SavingTwiceReusesTheIdAlsoAfterAFailedList) {
  answer(functionId::engineHandFontList, failure(QStringLiteral("the folder is gone")));
  EXPECT_EQ(editor->errorText(), QStringLiteral("the folder is gone"));
  newFontNamed(QStringLiteral("  Ma main  "));
  drawStroke();

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    QCoro::Task<> saving = editor->save();
    // Only the first save asks for an id. The second must reuse it, even though the failed list
    // never showed the font.
    if (round == 0) answer(functionId::engineHandFontFile, okText(QStringLiteral("ma-main-1")));
    const FakeCall saved = answer(functionId::engineSaveHandFontSpec, okUnit());
    answer(functionId::engineHandFontList, failure(QStringLiteral("the folder is gone")));
    awaitTask(std::move(saving));
    EXPECT_EQ(folderAndId(saved), std::make_pair(folder, QStringLiteral("ma-main-1")));
    // The call carries the folder, the id and then the drawing, so two texts are read past before
    // decoding.
    bridge::WireReader r(reinterpret_cast<const std::uint8_t*>(saved.bytes.constData()), saved.bytes.size());
    r.readText();
    r.readText();
    const HandFontSpec fontDrawing = HandFontSpec::decode(r);
    EXPECT_EQ(fontDrawing.name, QStringLiteral("Ma main")) << "trimmed";
    ASSERT_EQ(fontDrawing.glyphs.size(), 1);
    EXPECT_EQ(fontDrawing.glyphs[0].character, QStringLiteral("A"));
    // Points are stored flat as x and y in turn: three points make six values.
    EXPECT_EQ(fontDrawing.glyphs[0].strokes[0].points.size(), 6);
    EXPECT_FALSE(editor->changed());
    EXPECT_FALSE(editor->busy());
  }
  EXPECT_EQ(callsOf(functionId::engineHandFontFile), 1) << "one font, one id";

  // A font opened while the list cannot be read keeps its own id too.
  awaitTask(editor->back());
  QCoro::Task<> opening = editor->openFont({QStringLiteral("old-7"), QStringLiteral("Vieille"), 1, QStringLiteral("B"), true});
  HandFontSpec stored;
  stored.name = QStringLiteral("Vieille");
  stored.box = {0.1, 0.38, 0.76, 0.96};
  // Five values make two points, (0.1, 0.2) and (0.3, 0.4); the fifth has no partner.
  stored.glyphs = {{QStringLiteral("B"), {{0.04, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}}}}};
  answer(functionId::engineReadHandFont, ok([&](bridge::WireWriter& w) { stored.encode(w); }));
  // A failed preview must not keep the font from opening.
  answerAll(functionId::engineHandFontSample, failure(QStringLiteral("no preview")));
  awaitTask(std::move(opening));
  // B is the first slot in the set with strokes; A, where a new font starts, is empty here.
  EXPECT_EQ(editor->currentCharacter(), QStringLiteral("B")) << "the first drawn slot";
  ASSERT_EQ(editor->font().findStrokes(QStringLiteral("B"))->first().points,
            (QList<QPointF>{QPointF(0.1f, 0.2f), QPointF(0.3f, 0.4f)}))
      << "an odd last value is ignored";
  QCoro::Task<> saving = editor->save();
  const FakeCall saved = answer(functionId::engineSaveHandFontSpec, okUnit());
  answer(functionId::engineHandFontList, failure(QStringLiteral("the folder is gone")));
  awaitTask(std::move(saving));
  // The id comes from the opened entry, so the count of id requests stays at 1.
  EXPECT_EQ(folderAndId(saved).second, QStringLiteral("old-7"));
  EXPECT_EQ(callsOf(functionId::engineHandFontFile), 1);
  EXPECT_TRUE(journalTags().contains(QStringLiteral("handfont.list")));
}

TEST_F(HandFontEditorTest, ABuildWithMissingCharactersShowsTwoLinesAndTheFontReachesTheChooser) {
  answer(functionId::engineHandFontList, okEntries({}));
  newFontNamed(QStringLiteral("Bonjour"));
  drawStroke();
  const QString done = texts.text(QStringLiteral("handfont_done"), {{QStringLiteral("name"), QStringLiteral("Bonjour")}});

  // A build asks in this order: the id, the build itself, the lettering fonts, then the list of
  // hand fonts.
  QCoro::Task<> building = editor->save(true);
  EXPECT_TRUE(editor->busy());
  answer(functionId::engineHandFontFile, okText(QStringLiteral("bonjour-1")));
  answer(functionId::engineBuildHandFont, ok([](bridge::WireWriter& w) {
           // The last text holds the characters without a drawing; the status line shows them
           // apart, so Bé becomes B é.
           HandFontSaveResult{QStringLiteral("Bonjour"), QString(), QStringLiteral("Bé")}.encode(w);
         }));
  answer(functionId::engineFontList, ok([](bridge::WireWriter& w) {
           w.putCount(2);
           FontInfo{QStringLiteral("hand-bonjour-1"), false, true}.encode(w);
           FontInfo{QStringLiteral("Comic Neue"), false, false}.encode(w);
         }));
  answer(functionId::engineHandFontList,
         okEntries({{QStringLiteral("bonjour-1"), QStringLiteral("Bonjour"), 1, QStringLiteral("A"), true}}));
  awaitTask(std::move(building));
  const QString expected =
      done + u'\n' + texts.text(QStringLiteral("handfont_incomplete"), {{QStringLiteral("chars"), QStringLiteral("B é")}});
  EXPECT_EQ(editor->statusText(), expected);
  // The text block holds a line separator where the status text has a newline, so the lines are
  // compared, not the whole strings.
  EXPECT_EQ(editor->statusView()->text().split(QChar::LineSeparator), expected.split(u'\n')) << "shown on two lines";
  EXPECT_FALSE(editor->busy());
  // The lettering fonts were read again: the chooser offers the new font without a restart.
  ASSERT_FALSE(lettering->fonts().isEmpty());
  EXPECT_EQ(lettering->fonts().first().name, QStringLiteral("hand-bonjour-1"));
  EXPECT_TRUE(lettering->fonts().first().handMade);

  // Every character drawn: one line only, and the same id again.
  QCoro::Task<> again = editor->save(true);
  // No id is asked for this time: the font kept bonjour-1 from the first build.
  const FakeCall rebuilt = answer(functionId::engineBuildHandFont, ok([](bridge::WireWriter& w) {
                                    HandFontSaveResult{QStringLiteral("Bonjour"), QString(), QString()}.encode(w);
                                  }));
  answer(functionId::engineFontList, ok([](bridge::WireWriter& w) { w.putCount(0); }));
  answer(functionId::engineHandFontList, okEntries({}));
  awaitTask(std::move(again));
  EXPECT_EQ(folderAndId(rebuilt).second, QStringLiteral("bonjour-1"));
  EXPECT_EQ(editor->statusText(), done);
}

TEST_F(HandFontEditorTest, ABlankNameOrABuildWithoutStrokesIsRefusedBeforeTheEngine) {
  answer(functionId::engineHandFontList, okEntries({}));
  newFontNamed(QStringLiteral("   "));
  // Remembers how many engine calls there were; the same number after the three refusals shows
  // that none reached the engine.
  const qsizetype mark = fake().calls().size();
  for (bool build : {false, true}) {
    awaitTask(editor->save(build));
    EXPECT_EQ(editor->errorText(), texts.text(QStringLiteral("handfont_need_name")));
  }
  editor->setNameText(QStringLiteral("Vide"));
  awaitTask(editor->save(true));
  EXPECT_EQ(editor->errorText(), texts.text(QStringLiteral("handfont_need_letters")));
  EXPECT_EQ(fake().calls().size(), mark);
  // Saving a font without strokes is allowed.
  QCoro::Task<> saving = editor->save();
  answer(functionId::engineHandFontFile, okText(QStringLiteral("vide-1")));
  answer(functionId::engineSaveHandFontSpec, okUnit());
  answer(functionId::engineHandFontList, okEntries({}));
  awaitTask(std::move(saving));
  EXPECT_EQ(editor->statusText(), texts.text(QStringLiteral("handfont_saved")));
  EXPECT_FALSE(editor->errorText());
}

TEST_F(HandFontEditorTest, AStrokeRendersThePhraseOnceLaterAndOnlyTheLatestPreviewShows) {
  answer(functionId::engineHandFontList, okEntries({}));
  newFontNamed(QStringLiteral("Ma main"));
  const qsizetype mark = fake().calls().size();
  drawStroke();
  // The stroke only starts the delay; the engine is asked when it runs out.
  EXPECT_TRUE(editor->previewPending());
  EXPECT_EQ(callsOf(functionId::engineHandFontSample, mark), 0) << "not before the delay";

  // Two requests under way: the older answer arrives last and is dropped.
  QCoro::Task<> older = editor->renderPreview();
  QCoro::Task<> newer = editor->renderPreview();
  const auto pixels = [](QColor colour) {
    QImage image(520, 76, QImage::Format_RGBA8888);
    image.fill(colour);
    // Four bytes a pixel leave no padding at the end of a row, so the bytes are exactly 520 * 76 *
    // 4 = 158080.
    return ok([&](bridge::WireWriter& w) { w.putBytes(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes())); });
  };
  QList<qsizetype> asked;
  const QList<FakeCall> calls = fake().calls();
  for (qsizetype i = mark; i < calls.size(); ++i)
    if (calls[i].id == functionId::engineHandFontSample) asked << i;
  ASSERT_EQ(asked.size(), 2);
  // Posted by port because answer() takes the oldest open call, and here the newer one has to come
  // first.
  fake().post(calls[asked[1]].port, pixels(Qt::blue));
  awaitTask(std::move(newer));
  fake().post(calls[asked[0]].port, pixels(Qt::red));
  awaitTask(std::move(older));
  ASSERT_TRUE(editor->lineImage());
  // Red arrived last but belongs to the older request, so blue stays.
  EXPECT_EQ(editor->lineImage()->pixelColor(3, 3), QColor(Qt::blue));
  EXPECT_FALSE(editor->bubbleImage()) << "no bubbles in line mode";

  // The timer's own render comes 350 ms after the stroke, once.
  for (int spin = 0; spin < 200 && callsOf(functionId::engineHandFontSample, mark) < 3; ++spin)
    QTest::qWait(10);
  // Two renders asked for directly and one from the timer.
  EXPECT_EQ(callsOf(functionId::engineHandFontSample, mark), 3);
  EXPECT_FALSE(editor->previewPending());
}

TEST_F(HandFontEditorTest, BubblesShowBothPicturesAndTheLineDropsTheBubbleOne) {
  answer(functionId::engineHandFontList, okEntries({}));
  newFontNamed(QStringLiteral("Ma main"));
  const auto pixels = [](int width, int height) {
    return ok([&](bridge::WireWriter& w) { w.putBytes(QByteArray(width * height * 4, char(200))); });
  };
  editor->setBubblesMode(true);
  EXPECT_FALSE(editor->previewPending()) << "rendered at once";
  // The line picture is asked for first, then the bubbles; each reply has the bytes for its own
  // size.
  answer(functionId::engineHandFontSample, pixels(520, 76));
  answer(functionId::engineHandFontSample, pixels(134, 56));
  for (int spin = 0; spin < 200 && !editor->bubbleImage(); ++spin) QTest::qWait(5);
  ASSERT_TRUE(editor->bubbleImage());
  EXPECT_EQ(editor->bubbleImage()->size(), QSize(134, 56));
  EXPECT_EQ(editor->lineImage()->size(), QSize(520, 76));
  EXPECT_TRUE(editor->part(QStringLiteral("handfont-bubbles"))->isVisible());
  EXPECT_FALSE(editor->part(QStringLiteral("handfont-line"))->isVisible());

  // Going back to the line drops the bubble picture at once, before any new reply.
  editor->setBubblesMode(false);
  EXPECT_FALSE(editor->bubbleImage());
  EXPECT_TRUE(editor->part(QStringLiteral("handfont-line"))->isVisible());
}

}  // namespace
}  // namespace quvrel::test
