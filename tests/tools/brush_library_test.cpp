// The brush library: its sections and labels, the cards' samples over scripted renders (order,
// failures, stale results), the imported sets and their menus and dialogs over recording engine
// calls, and the panel over the editor controller on the real engine library.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "base/async.h"
#include "base/clock.h"
#include "core/journal.h"
#include "engine_editor_fixture.h"
#include "kit/appearance.h"
#include "kit/buttons.h"
#include "kit/dialog_route.h"
#include "kit/icon_button.h"
#include "kit/menu_panel.h"
#include "kit/overlay.h"
#include "kit/panel_texts.h"
#include "kit/text_block.h"
#include "kit/text_field.h"
#include "tools/brush_library.h"
#include "tools/brush_library_editor.h"
#include "tools/brush_library_panel.h"
#include "tools/imported_brush_actions.h"
#include "tools/library_samples.h"

namespace quvrel::test {
namespace {

// Runs the event loop until the condition holds and returns false on timeout. The condition is
// tested before the deadline, so one that already holds succeeds without handling any event.
bool spinUntil(const std::function<bool()>& condition, int ms = 10000) {
  QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Renders that the test scripts: each takes one turn of the event loop, records when it started
// and how many ran at once, and fails the attempts the script names.
struct ScriptedRenders {
  QStringList started;
  int running = 0, mostAtOnce = 0;
  // A key not named here reads as 0, and since attempts count from 1 it never fails. With 1 the
  // first attempt fails and the second succeeds.
  std::map<QString, int> failFirst;  // key -> how many attempts fail
  std::map<QString, int> attempts;
  bool hold = false;  // renders wait until released

  // A render still waiting for its turn would resume into whatever replaced these counters.
  ~ScriptedRenders() {
    // Without this, held renders would loop on and the wait below would run to its time limit.
    hold = false;
    spinUntil([this] { return running == 0; });
  }

  // The returned lambda is a coroutine that uses this object after each suspension, so the object
  // must outlive its renders; the destructor sees to that.
  LibrarySamples::Render render() {
    return [this](LibrarySamples::Request r) -> QCoro::Task<QImage> {
      const QString key = r.key();
      started << key;
      // Raised before the first suspension, so renders that overlap are counted together.
      mostAtOnce = std::max(mostAtOnce, ++running);
      const int attempt = ++attempts[key];
      // The body runs before hold is tested, so a render suspends at least once even when nothing
      // is held. Otherwise each would finish inside its own start and mostAtOnce could never pass
      // 1.
      do {
        auto waiting = delay(std::chrono::milliseconds(1));
        co_await std::move(waiting);
      } while (hold);
      const bool fails = attempt <= failFirst[key];
      --running;  // the last use of the counters: the destructor waits for it
      if (fails) throw std::runtime_error("render failed");
      // Filled with the requested colour, so a test can tell from a single pixel which request a
      // picture answers.
      QImage image(LibrarySamples::kWidth, LibrarySamples::kHeight, QImage::Format_ARGB32_Premultiplied);
      image.fill(QColor::fromRgba(r.colour));
      co_return image;
    };
  }
};

// The editor as the panel sees it, with samples over scripted renders.
class FakeLibraryEditor : public QObject, public BrushLibraryEditor {
 public:
  // The brush ids decide which cards the panel shows; with none given only the tools remain.
  // Failed renders end up in reports by their tag.
  explicit FakeLibraryEditor(ScriptedRenders& renders, QStringList brushIds = {})
      : ids(std::move(brushIds)),
        samples(renders.render(), [this](const QString& tag, const std::exception_ptr&) { reports << tag; }) {}

  // The receiver is held weakly, so a callback is skipped once the object it belongs to has been
  // destroyed.
  void onChanged(QObject* receiver, std::function<void()> callback) override {
    listeners.push_back({QPointer<QObject>(receiver), std::move(callback)});
  }
  // A separate object, so that a test can end the editor's life while its members stay readable
  // and show whether anything still called it.
  QObject* lifetime() override { return life.get(); }
  const UiText& texts() const override { return text; }
  const QString& currentTool() const override { return tool; }
  quint32 colour() const override { return ink; }
  const QStringList& engineBrushIds() const override { return ids; }
  // Notifies like a real change of tool, which is how the cards learn that the selection moved.
  void selectTool(const QString& id) override {
    tool = id;
    notify();
  }
  void closeMenus() override { ++closed; }
  LibrarySamples& librarySamples() override { return samples; }
  void forgetMissingImportedBrushes() override { ++forgets; }
  void refreshBrushIfCurrent(const QString& id) override { refreshed << id; }

  // Callbacks run while the list is being walked, so they must not register further listeners:
  // growing the vector would invalidate the loop.
  void notify() {
    for (auto& [receiver, callback] : listeners)
      if (receiver) callback();
  }
  void setColour(quint32 colour) {
    ink = colour;
    notify();
  }

  std::unique_ptr<QObject> life = std::make_unique<QObject>();
  // Fixed to French, so the expected headings do not depend on the language of the machine.
  UiText text = UiText::load(QLocale(QStringLiteral("fr")));
  QString tool = QStringLiteral("pinceau");
  quint32 ink = 0xFF1A1612;
  QStringList ids;
  LibrarySamples samples;
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> listeners;
  QStringList reports;
  int closed = 0, forgets = 0;
  QStringList refreshed;
};

// Engine calls that record what they were sent. While hold is set, deleting a brush or a set and
// the stamp flag stay pending, as an engine call on the worker pool does.
struct RecordedCalls {
  QStringList sent;
  int reloads = 0;
  bool hold = false;
  int pending = 0;
  // Stays pending while hold is set. When it is not, the loop is skipped and the task ends without
  // suspending, so pending is seen above 0 only by tests that hold the calls.
  QCoro::Task<> answerWhenReleased() {
    ++pending;
    while (hold) {
      auto waiting = delay(std::chrono::milliseconds(1));
      co_await std::move(waiting);
    }
    --pending;
  }
  // Builds the set of calls handed to the code under test. Each call is noted as its name and
  // arguments joined by bars, such as "setStamp|/brushes|s|k1|off", so that a test can compare
  // whole lines. The calls refer to this object, which must outlive them.
  ImportedBrushCalls calls() {
    ImportedBrushCalls c;
    c.folder = [] { return QStringLiteral("/brushes"); };
    // Not a coroutine itself: it notes the call at once and passes on the waiting task, so the
    // line is in sent while the answer is still pending.
    c.deleteBrush = [this](QString f, QString s, QString k) -> QCoro::Task<> {
      sent << QStringList{"deleteBrush", f, s, k}.join('|');
      return answerWhenReleased();
    };
    c.setStamp = [this](QString f, QString s, QString k, bool on) -> QCoro::Task<> {
      sent << QStringList{"setStamp", f, s, k, on ? "on" : "off"}.join('|');
      return answerWhenReleased();
    };
    // Renames are not affected by hold; they are noted and finish at once.
    c.renameBrush = [this](QString f, QString s, QString k, QString n) -> QCoro::Task<> {
      sent << QStringList{"renameBrush", f, s, k, n}.join('|');
      co_return;
    };
    c.deleteSet = [this](QString f, QString s) -> QCoro::Task<> {
      sent << QStringList{"deleteSet", f, s}.join('|');
      return answerWhenReleased();
    };
    c.renameSet = [this](QString f, QString s, QString n) -> QCoro::Task<> {
      sent << QStringList{"renameSet", f, s, n}.join('|');
      co_return;
    };
    // Only counts. The library's contents stay as the test set them.
    c.reload = [this]() -> QCoro::Task<> {
      ++reloads;
      co_return;
    };
    return c;
  }
};

// The key goes into text2 and is what the engine calls receive, while the id, such as "imp:s1", is
// what the library and the editor use.
ImportedBrush importedBrush(const char* id, const char* key, const char* name, bool stamp = false) {
  ImportedBrush b;
  b.id = QString::fromUtf8(id);
  b.text2 = QString::fromUtf8(key);
  b.name = QString::fromUtf8(name);
  b.stamp = stamp;
  return b;
}

// An unknown source is allowed; the headings then show it as it is.
ImportedBrushSet importedSet(const char* id, const char* name, const char* source, QList<ImportedBrush> brushes) {
  ImportedBrushSet s;
  s.id = QString::fromUtf8(id);
  s.name = QString::fromUtf8(name);
  s.source = QString::fromUtf8(source);
  s.brushes = std::move(brushes);
  return s;
}

// Keeps the order of the cards, so comparing the result checks the order as well as the contents.
QStringList idsOf(const std::vector<BrushCard*>& cards) {
  QStringList out;
  for (const BrushCard* c : cards) out << c->id();
  return out;
}

// Empties the process-wide library after each test, so imported sets do not leak into the next
// one.
class BrushLibraryTest : public ::testing::Test {
 protected:
  void TearDown() override { BrushLibrary::instance().clear(); }
};

// Checks which catalogue entries are shown for a given list of engine brushes, and in which order.
TEST_F(BrushLibraryTest, SectionsFollowTheFamiliesAndWhatTheEngineProvides) {
  // Without engine brushes only the tools that are not brushes remain; the erasers are brushes.
  const std::vector<LibrarySection> bare = librarySections({});
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0].family.id, QStringLiteral("outils"));
  QStringList tools;
  for (const ToolCatalogueEntry* e : bare[0].entries) tools << e->id;
  EXPECT_EQ(tools, (QStringList{"curseur", "pot", "pipette", "degrade", "selRect", "selLasso", "bulle"}));

  // With every catalogue brush, the fifteen families in their order with their rows.
  const std::vector<LibrarySection> all = librarySections(catalogueBrushIds());
  QStringList families;
  std::vector<size_t> rows;
  for (const LibrarySection& s : all) {
    families << s.family.id;
    rows.push_back(s.entries.size());
  }
  EXPECT_EQ(families, (QStringList{"encre", "crayon", "gradues", "alcool", "projection", "estompe", "trame", "tampon",
                                   "lueur", "pastel", "texture", "concepteur", "artiste", "peinture", "outils"}));
  // One count per family, in the order above. The last, "outils", has 9 rows here against 7
  // without engine brushes, so two of its rows depend on the engine's list.
  EXPECT_EQ(rows, (std::vector<size_t>{5, 2, 15, 3, 4, 4, 10, 6, 5, 5, 4, 8, 5, 3, 9}));

  // Imported brushes count as shown whatever the engine's list.
  EXPECT_FALSE(isLibraryEntryShown(QStringLiteral("imp:x"), {}));
  // The same id and the same empty engine list give the opposite answer once the library holds the
  // brush.
  BrushLibrary::instance().replaceOrAddSet(importedSet("s", "S", "photoshop", {importedBrush("imp:x", "k", "X")}));
  EXPECT_TRUE(isLibraryEntryShown(QStringLiteral("imp:x"), {}));
}

// With no texts a family falls back to its id and a catalogue entry to its French label; with
// texts loaded the heading follows the language.
TEST_F(BrushLibraryTest, HeadingsAndLabelsFallBackToIdsAndFrenchDefaults) {
  const UiText none;
  const UiText fr = UiText::load(QLocale(QStringLiteral("fr")));
  const UiText en = UiText::load(QLocale(QStringLiteral("en")));
  const LibraryFamily tones{QStringLiteral("trame"), QStringLiteral("fam_tones")};
  EXPECT_EQ(libraryFamilyHeading(none, tones), QStringLiteral("trame"));
  EXPECT_EQ(libraryFamilyHeading(fr, tones), QStringLiteral("Trames"));
  EXPECT_EQ(libraryFamilyHeading(en, tones), QStringLiteral("Screentones"));
  // Every family has a heading of its own in every language.
  for (const QString& code : UiText::supportedLanguages()) {
    const UiText texts = UiText::load(QLocale(code));
    // A heading equal to the id would mean that the fallback was used, so a missing translation
    // fails here with its language code.
    for (const LibraryFamily& f : brushFamilyOrder()) EXPECT_NE(libraryFamilyHeading(texts, f), f.id) << code.toStdString();
  }
  EXPECT_EQ(catalogueEntryLabel(*findCatalogueEntry(QStringLiteral("mine4H")), none), QStringLiteral("Crayon 4H"));
  EXPECT_EQ(catalogueEntryLabel(*findCatalogueEntry(QStringLiteral("tech03")), none), QStringLiteral("Stylo 0,3 mm"));
  EXPECT_EQ(importedSourceText(fr, QStringLiteral("photoshop")), fr.text(QStringLiteral("brush_import_photoshop")));
  // A source without a text of its own is shown by its raw name.
  EXPECT_EQ(importedSourceText(fr, QStringLiteral("procreate")), QStringLiteral("procreate"));
}

TEST_F(BrushLibraryTest, SamplesRenderAFewAtATimeInTheOrderAskedAndOneImagePerKey) {
  // A key is the id, the colour as a decimal number, the width and the height. 0xFF1A1612 is
  // 4279899666 in decimal, hence "stylo:4279899666:240:56".
  EXPECT_EQ(LibrarySamples::key(QStringLiteral("stylo"), 0xFF1A1612), QStringLiteral("stylo:4279899666:240:56"));
  ScriptedRenders renders;
  LibrarySamples samples(renders.render(), {});
  std::vector<LibrarySamples::Request> asked;
  // Ten different ids in one colour, so ten different keys.
  for (const QString& id : catalogueBrushIds().mid(0, 10)) asked.push_back({id, 0xFF000000});
  samples.want(asked);
  samples.want(asked);  // asked twice: each key still renders once
  ASSERT_TRUE(spinUntil([&] { return samples.pending() == 0; }));
  // Proves the limit on renders under way at once; the scripted renders overlap because each one
  // suspends.
  EXPECT_LE(renders.mostAtOnce, LibrarySamples::kParallel);
  EXPECT_EQ(renders.started.size(), 10);
  // The starts follow the order of the request, which the panel relies on to put the cards in view
  // first.
  for (size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(renders.started[qsizetype(i)], asked[i].key());
  EXPECT_NE(samples.image(asked[3].key()), nullptr);

  // A new colour gives new keys; the old ones stay cached.
  std::vector<LibrarySamples::Request> red{{asked[0].id, 0xFFFF0000}};
  samples.want(red);
  ASSERT_TRUE(spinUntil([&] { return samples.pending() == 0; }));
  // Ten from before and one for the new colour: the cached keys were not rendered again.
  EXPECT_EQ(renders.started.size(), 11);
  EXPECT_NE(samples.image(asked[0].key()), nullptr);
  EXPECT_NE(samples.image(red[0].key()), nullptr);
}

// A render cannot be stopped once started, so its result is compared with what is wanted when it
// arrives.
TEST_F(BrushLibraryTest, ResultsNobodyWantsAnyMoreAreDropped) {
  ScriptedRenders renders;
  renders.hold = true;
  LibrarySamples samples(renders.render(), {});
  const LibrarySamples::Request black{QStringLiteral("stylo"), 0xFF000000}, red{QStringLiteral("stylo"), 0xFFFF0000};
  samples.want({black});
  // Makes sure the black render is really under way before the request changes; otherwise it might
  // just be taken off the queue.
  ASSERT_TRUE(spinUntil([&] { return renders.running == 1; }));
  samples.want({red});  // the colour changed while it rendered
  renders.hold = false;
  ASSERT_TRUE(spinUntil([&] { return samples.pending() == 0 && renders.running == 0; }));
  // The black picture was finished but had left the request, so it was not kept.
  EXPECT_EQ(samples.image(black.key()), nullptr);
  EXPECT_NE(samples.image(red.key()), nullptr);

  // The library closed: what was under way is not kept, and nothing more starts.
  renders.hold = true;
  const LibrarySamples::Request blue{QStringLiteral("crayon"), 0xFF0000FF}, green{QStringLiteral("feutre"), 0xFF00FF00};
  samples.want({blue, green});
  // Both must have started, so that release meets running renders and not waiting ones.
  ASSERT_TRUE(spinUntil([&] { return renders.running == 2; }));
  samples.release();
  renders.hold = false;
  ASSERT_TRUE(spinUntil([&] { return renders.running == 0; }));
  // One more turn, so that anything the finished renders queued has arrived before the cache is
  // checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(samples.image(blue.key()), nullptr);
  EXPECT_EQ(samples.renderingCount(), 0);
}

TEST_F(BrushLibraryTest, AFailedSampleIsTriedOnceMoreAndThenGivenUp) {
  // The retry delay follows this clock, so the test moves past it without really waiting.
  ManualClock clock;
  ScopedClock scoped(clock);
  struct Case {
    const char* name;
    int failures;
    bool filled;
  } cases[] = {{"the retry fills the card", 1, true}, {"two failures leave the tip alone", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRenders renders;
    QStringList reports;
    LibrarySamples samples(renders.render(), [&](const QString& tag, const std::exception_ptr&) { reports << tag; });
    const LibrarySamples::Request pen{QStringLiteral("stylo"), 0xFF000000}, pencil{QStringLiteral("crayon"), 0xFF000000};
    // One failure spoils only the first attempt; two spoil the retry as well.
    renders.failFirst[pen.key()] = c.failures;
    samples.want({pen, pencil});
    // The pencil's picture shows that one failing key does not hold up the others, and that the
    // pen's first attempt is over.
    ASSERT_TRUE(spinUntil([&] { return renders.running == 0 && samples.image(pencil.key()); }));
    EXPECT_EQ(reports.size(), 1);
    EXPECT_EQ(samples.image(pen.key()), nullptr);
    // Asked again meanwhile, it waits for its retry instead of rendering at once.
    samples.want({pen, pencil});
    QCoreApplication::processEvents();
    // Still the first attempt: asking again neither starts another render nor shortens the delay.
    EXPECT_EQ(renders.attempts[pen.key()], 1);
    clock.advance(LibrarySamples::kRetryDelay);
    ASSERT_TRUE(spinUntil([&] { return renders.running == 0 && renders.attempts[pen.key()] == 2; }));
    QCoreApplication::processEvents();
    // Attempt 2 fails only when 2 failures are scripted. Then the key is given up and two reports
    // were made; with one failure there is a picture and a single report.
    EXPECT_EQ(samples.image(pen.key()) != nullptr, c.filled);
    EXPECT_EQ(samples.givenUp(pen.key()), !c.filled);
    EXPECT_EQ(reports.size(), c.failures);
    EXPECT_EQ(samples.pending(), 0);
    // A given-up key is never asked again.
    samples.want({pen});
    clock.advance(LibrarySamples::kRetryDelay * 2);
    QCoreApplication::processEvents();
    // Even after twice the delay there is no third attempt.
    EXPECT_EQ(renders.attempts[pen.key()], 2);
  }
}

TEST_F(BrushLibraryTest, ARenderUnderWayKeepsItsCallableWhenTheSamplesGo) {
  // A coroutine lambda reads its captures from the callable after every resumption: the samples
  // going (the library's editor closed) must not take the callable of a render still under way.
  struct Gate {
    bool open = false;
    int finished = 0;
  };
  auto gate = std::make_shared<Gate>();
  // Marks the lifetime of the callable. Once the local pointer is reset only the copies captured
  // by the callable own it, so held expires exactly when the last copy of the callable is gone.
  auto token = std::make_shared<int>(0);
  const std::weak_ptr<int> held = token;
  auto samples = std::make_unique<LibrarySamples>(
      [gate, token](LibrarySamples::Request r) -> QCoro::Task<QImage> {
        // Kept in the coroutine's own frame, so the loop does not read the captures again. If the
        // callable were destroyed too early, the check on held would fail instead of the loop
        // reading freed memory.
        const std::shared_ptr<Gate> g = gate;  // read before the first suspension
        while (!g->open) {
          auto waiting = delay(std::chrono::milliseconds(1));
          co_await std::move(waiting);
        }
        ++g->finished;
        QImage image(LibrarySamples::kWidth, LibrarySamples::kHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor::fromRgba(r.colour));
        co_return image;
      },
      LibrarySamples::Report{});
  token.reset();
  samples->want({{QStringLiteral("stylo"), 0xFF000000}});
  // The render starts within want itself, without a turn of the event loop.
  ASSERT_EQ(samples->renderingCount(), 1);
  QCoreApplication::processEvents();
  // Destroys the samples while the gate is closed and the render is still suspended.
  samples.reset();
  EXPECT_FALSE(held.expired()) << "the render under way holds the callable it runs in";
  gate->open = true;
  ASSERT_TRUE(spinUntil([&] { return gate->finished == 1; }));
  // The callable may be released a little after the count goes up, hence a wait and not a direct
  // check.
  EXPECT_TRUE(spinUntil([&] { return held.expired(); })) << "and lets it go once it has ended";
}

// Holds a window, a fake editor and recorded engine calls for tests of the panel. Tests call
// makeEditor first and then makePanel, which needs the editor.
class BrushLibraryPanelTest : public BrushLibraryTest {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->resize(700, 900);
  }
  void TearDown() override {
    // The window owns the panel, so only the pointer is cleared here and deleting the window takes
    // the panel along.
    panel = nullptr;
    window.reset();
    // Objects given to deleteLater are not removed by processEvents outside a running event loop,
    // so their deletion is forced here, while the editor they may refer to still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fake.reset();
    BrushLibraryTest::TearDown();
  }
  // The editor lives until the panel and its window have gone.
  FakeLibraryEditor& makeEditor(QStringList brushIds = {}) {
    fake = std::make_unique<FakeLibraryEditor>(renders, std::move(brushIds));
    return *fake;
  }
  // The height is capped at what the contents need. A smaller one, such as 500, makes the panel
  // scroll and leaves cards out of view.
  BrushLibraryPanel* makePanel(FakeLibraryEditor& editor, int height = 900) {
    panel = new BrushLibraryPanel(editor, recorded.calls(), window.get());
    panel->setGeometry(0, 0, BrushLibraryPanel::kWidth, std::min(height, panel->sizeHint().height()));
    window->show();
    panel->show();
    return panel;
  }
  // Finds the dialog now open in the window, or null when there is none.
  DialogRoute* route() const {
    Overlay* o = Overlay::find(window.get());
    return o ? o->findChild<DialogRoute*>() : nullptr;
  }
  // Finds a button of the given type by its label. A dialog must be open, so callers check route()
  // first.
  template <typename B>
  B* dialogButton(const QString& label) const {
    for (B* b : route()->findChildren<B*>())
      if (b->label() == label) return b;
    return nullptr;
  }

  // Declared before the editor, whose samples run these renders, so it is destroyed after it.
  ScriptedRenders renders;
  RecordedCalls recorded;
  std::unique_ptr<QWidget> window;
  std::unique_ptr<FakeLibraryEditor> fake;
  BrushLibraryPanel* panel = nullptr;
};

// With no engine brushes the panel shows the tools alone, the imported section has a heading but
// no sets, and nothing is rendered.
TEST_F(BrushLibraryPanelTest, WithoutEngineBrushesOnlyTheToolsShowAndATapChoosesAndCloses) {
  FakeLibraryEditor& editor = makeEditor();
  makePanel(editor);
  EXPECT_EQ(panel->width(), 400);
  EXPECT_EQ(panel->title()->text(), QStringLiteral("Pinceaux"));
  EXPECT_EQ(panel->families(), QStringList{"outils"});
  ASSERT_EQ(panel->familyHeadings().size(), 1u);
  EXPECT_TRUE(panel->familyHeadings()[0]->isVisible());
  EXPECT_EQ(idsOf(panel->builtInCards()), (QStringList{"curseur", "pot", "pipette", "degrade", "selRect", "selLasso", "bulle"}));
  EXPECT_TRUE(panel->imported()->heading()->isVisible());
  EXPECT_EQ(panel->imported()->setCount(), 0);
  for (BrushCard* card : panel->builtInCards()) {
    EXPECT_FALSE(card->showsSample()) << card->id().toStdString();
    EXPECT_EQ(card->size(), QSize(182, 61));
    EXPECT_TRUE(card->isVisible());
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(renders.started.isEmpty()) << "tools have no sample";

  // Two cards to a row, 6 apart.
  const BrushCard* first = panel->builtInCards()[0];
  const BrushCard* second = panel->builtInCards()[1];
  // A card is 182 wide, so the second starts 188 to the right of the first.
  EXPECT_EQ(second->x() - first->x(), 182 + 6);
  // The third card opens the second row, 61 + 6 = 67 further down.
  EXPECT_EQ(panel->builtInCards()[2]->y() - first->y(), 61 + 6);

  BrushCard* fill = panel->card(QStringLiteral("pot"));
  // One click chooses the tool, closes the menus once and moves the selection mark to the clicked
  // card.
  QTest::mouseClick(fill, Qt::LeftButton);
  EXPECT_EQ(editor.tool, QStringLiteral("pot"));
  EXPECT_EQ(editor.closed, 1);
  EXPECT_TRUE(fill->isSelected());
  EXPECT_FALSE(panel->card(QStringLiteral("curseur"))->isSelected());
}

TEST_F(BrushLibraryPanelTest, SamplesFillInTheCardsInViewFirstAndFollowTheColour) {
  FakeLibraryEditor& editor = makeEditor(catalogueBrushIds());
  // At 500 high the catalogue does not fit, so some cards start out of view.
  makePanel(editor, 500);
  QCoreApplication::processEvents();
  // Waits for cards out of view too: they are rendered later, but they are rendered.
  ASSERT_TRUE(spinUntil([&] { return editor.samples.pending() == 0 && renders.running == 0; }));
  const std::vector<BrushCard*>& cards = panel->builtInCards();
  int brushes = 0;
  for (BrushCard* card : cards) {
    if (!card->showsSample()) continue;
    ++brushes;
    EXPECT_FALSE(card->sample().isNull()) << card->id().toStdString();
  }
  // One start per brush card: no sample was rendered twice and none was made for a tool.
  EXPECT_EQ(renders.started.size(), brushes);
  EXPECT_EQ(panel->card(QStringLiteral("stylo"))->sampleKey(), QStringLiteral("stylo:4279899666:240:56"));

  // The panel scrolled to its end and recoloured: the cards now in view come first.
  auto* scroll = panel->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  // Brings the last families into view, so that the order by visibility differs from the order of
  // the catalogue.
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  QCoreApplication::processEvents();
  // Cleared so that the first entry below is the first render after the change of colour.
  renders.started.clear();
  editor.setColour(0xFF3366CC);
  ASSERT_TRUE(spinUntil([&] { return editor.samples.pending() == 0 && renders.running == 0; }));
  ASSERT_FALSE(renders.started.isEmpty());
  QStringList lastFamilies;
  // Collects the keys of the brush cards with some part on screen; they already carry the new
  // colour.
  for (BrushCard* card : cards)
    if (card->showsSample() && !card->visibleRegion().isEmpty()) lastFamilies << card->sampleKey();
  ASSERT_FALSE(lastFamilies.isEmpty());
  EXPECT_TRUE(lastFamilies.contains(renders.started.first())) << renders.started.first().toStdString();
  EXPECT_FALSE(renders.started.first().startsWith(QStringLiteral("stylo:"))) << "the first family is out of view";
  EXPECT_TRUE(panel->card(QStringLiteral("stylo"))->sampleKey().endsWith(QStringLiteral(":240:56")));
  // The scripted render fills its picture with the requested colour, so this pixel shows that the
  // card out of view was recoloured as well.
  EXPECT_EQ(panel->card(QStringLiteral("stylo"))->sample().pixelColor(10, 10), QColor(0x33, 0x66, 0xCC));

  // Hidden, it asks for nothing more.
  panel->hide();
  // The colour change reaches the hidden panel too, but must not start a render.
  renders.started.clear();
  editor.setColour(0xFF00AA00);
  QCoreApplication::processEvents();
  EXPECT_TRUE(renders.started.isEmpty());
}

// The names contain markup on purpose: headings and cards must show it literally instead of
// formatting it.
TEST_F(BrushLibraryPanelTest, ImportedSetsAreListedAfterTheBuiltInsAndUpdatedInPlace) {
  FakeLibraryEditor& editor = makeEditor();
  BrushLibrary::instance().replaceSets(
      {importedSet("a", "<i>x</i>", "photoshop", {importedBrush("imp:a1", "k1", "Encre <b>", false), importedBrush("imp:a2", "k2", "Tampon", true)}),
       importedSet("b", "Deux", "krita", {importedBrush("imp:b1", "k1", "Gris")})});
  makePanel(editor);
  ImportedBrushesSection* section = panel->imported();
  ASSERT_EQ(section->setCount(), 2);
  EXPECT_EQ(section->setHeadingText(0), QStringLiteral("<i>x</i>  —  ") + editor.text.text(QStringLiteral("brush_import_photoshop")));
  // "krita" has no text of its own here, so the raw source is shown.
  EXPECT_EQ(section->setHeadingText(1), QStringLiteral("Deux  —  krita"));
  std::vector<BrushCard*> cards = section->cards();
  ASSERT_EQ(idsOf(cards), (QStringList{"imp:a1", "imp:a2", "imp:b1"}));
  EXPECT_EQ(cards[0]->text(), QStringLiteral("Encre <b>"));
  EXPECT_EQ(cards[0]->hint(), QString());
  EXPECT_EQ(cards[1]->hint(), editor.text.text(QStringLiteral("brush_import_stamp_hint")));
  EXPECT_TRUE(cards[0]->hasMenu());
  // Positions are mapped to the panel because the cards may sit in different parent widgets.
  EXPECT_GT(cards[0]->mapTo(panel, QPoint()).y(), panel->builtInCards().back()->mapTo(panel, QPoint()).y());
  EXPECT_TRUE(section->setMenuButton(0)->isVisible());

  // A reload with the first set renamed and one brush gone keeps the other cards as they were.
  QPointer<BrushCard> kept = cards[1];
  // Weak pointers, so that the test can see which card survives the reload and which is destroyed.
  QPointer<BrushCard> gone = cards[0];
  BrushLibrary::instance().replaceSets({importedSet("a", "Nouveau", "photoshop", {importedBrush("imp:a2", "k2", "Tampon", false)}),
                                        importedSet("b", "Deux", "krita", {importedBrush("imp:b1", "k1", "Gris")})});
  // The removed card is deleted later, so its deletion is forced before gone is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(section->setHeadingText(0).startsWith(QStringLiteral("Nouveau")));
  EXPECT_EQ(idsOf(section->cards()), (QStringList{"imp:a2", "imp:b1"}));
  // The very same widget, not a new one with the same id; only its hint was updated.
  EXPECT_EQ(section->cards()[0], kept.data());
  EXPECT_EQ(kept->hint(), QString()) << "the stamp flag went off";
  EXPECT_TRUE(gone.isNull());

  // The brush import tile goes after the sets.
  auto* tile = new QWidget;
  tile->setFixedSize(182, 61);
  panel->setImportTile(tile);
  QCoreApplication::processEvents();
  EXPECT_TRUE(tile->isVisible());
  // mapTo needs the panel to be an ancestor of the tile, so this also relies on setImportTile
  // having placed it inside.
  EXPECT_GT(tile->mapTo(panel, QPoint()).y(), section->cards().back()->mapTo(panel, QPoint()).y());
}

TEST_F(BrushLibraryPanelTest, MenusOfImportedBrushesAndSets) {
  FakeLibraryEditor& editor = makeEditor();
  const ImportedBrushSet set = importedSet("s", "Jeu", "clip_studio", {importedBrush("imp:s1", "k1", "Sec", true)});
  // Writes each item as its icon, with "+" when it is checked and "!" when it is dangerous.
  // "tampon+" is thus the stamp switch turned on and "vider!" the delete entry.
  const auto describe = [](const std::vector<MenuItem>& items) {
    QStringList out;
    for (const MenuItem& i : items)
      out << (i.separator ? QStringLiteral("—")
                          : i.icon + (i.checked && *i.checked ? QStringLiteral("+") : QString()) +
                                (i.danger ? QStringLiteral("!") : QString()));
    return out;
  };
  ImportedBrushCalls calls = recorded.calls();
  const std::vector<MenuItem> brushMenu = importedBrushMenuItems(window.get(), editor, calls, set, set.brushes[0]);
  EXPECT_EQ(describe(brushMenu), (QStringList{"texte", "tampon+", "—", "vider!"}));
  EXPECT_EQ(brushMenu[0].label, editor.text.text(QStringLiteral("brush_import_rename_brush")));
  EXPECT_EQ(describe(importedSetMenuItems(window.get(), editor, calls, set)), (QStringList{"texte", "—", "vider!"}));

  // Stamp on/off sends the opposite flag, reloads and refreshes the brush if current.
  brushMenu[1].action();
  // Refreshing the brush comes last, so once it is seen the call and the reload have happened as
  // well.
  ASSERT_TRUE(spinUntil([&] { return !editor.refreshed.isEmpty(); }));
  // The brush was built with its stamp flag on, so the menu sends "off".
  EXPECT_EQ(recorded.sent, QStringList{"setStamp|/brushes|s|k1|off"});
  EXPECT_EQ(recorded.reloads, 1);
  EXPECT_EQ(editor.refreshed, QStringList{"imp:s1"});

  // A secondary click on a card opens its menu at the pointer.
  BrushLibrary::instance().replaceSets({set});
  makePanel(editor);
  BrushCard* card = panel->imported()->cards().at(0);
  // The menu must open without selecting the card, which the check on the tool below confirms.
  QTest::mouseClick(card, Qt::RightButton, {}, QPoint(30, 20));
  QCoreApplication::processEvents();
  Overlay* overlay = Overlay::find(window.get());
  ASSERT_NE(overlay, nullptr);
  EXPECT_NE(overlay->findChild<MenuPanel*>(), nullptr);
  EXPECT_EQ(editor.tool, QStringLiteral("pinceau")) << "a secondary click does not choose";
}

TEST_F(BrushLibraryPanelTest, RenamesTakeATrimmedNameAndDeletesAskFirst) {
  // A setting of the whole process, so it is put back at the end of the test.
  KitSettings::instance().setReducedMotion(true);
  FakeLibraryEditor& editor = makeEditor();
  const ImportedBrushSet set = importedSet("s", "Jeu", "photoshop", {importedBrush("imp:s1", "k1", "Sec")});
  window->show();
  // Types into the open prompt and presses Return. The assertions leave only this lambda, so the
  // caller goes on even when they fail.
  const auto answerPrompt = [&](const QString& text) {
    ASSERT_NE(route(), nullptr);
    auto* field = route()->findChild<AppTextField*>();
    ASSERT_NE(field, nullptr);
    field->setText(text);
    QTest::keyClick(qobject_cast<QLineEdit*>(field->editor()), Qt::Key_Return);
  };
  // Plain returns: GCC 12 mishandles coroutine calls inside a conditional expression.
  const auto rename = [&](bool isSet) -> QCoro::Task<> {
    if (isSet) return renameImportedSet(window.get(), editor, recorded.calls(), set);
    return renameImportedBrush(window.get(), editor, recorded.calls(), set, set.brushes[0]);
  };
  const auto remove = [&](bool isSet) -> QCoro::Task<> {
    if (isSet) return deleteImportedSet(window.get(), editor, recorded.calls(), set);
    return deleteImportedBrush(window.get(), editor, recorded.calls(), set, set.brushes[0]);
  };
  struct Rename {
    const char* name;
    bool isSet;
    QString typed;
    QStringList sent;
  } renames[] = {
      {"blank brush name", false, QStringLiteral("   "), {}},
      {"brush name", false, QStringLiteral("  Sec 2 "), {"renameBrush|/brushes|s|k1|Sec 2"}},
      {"blank set name", true, QString(), {}},
      {"set name", true, QStringLiteral("Mes pinceaux"), {"renameSet|/brushes|s|Mes pinceaux"}},
  };
  for (const Rename& r : renames) {
    SCOPED_TRACE(r.name);
    recorded.sent.clear();
    recorded.reloads = 0;
    // The task runs up to its first wait before it is returned, so the prompt is already open on
    // the next line.
    auto task = rename(r.isSet);
    answerPrompt(r.typed);
    QCoro::waitFor(task);
    EXPECT_EQ(recorded.sent, r.sent);
    // A name that was refused does not reload the library either.
    EXPECT_EQ(recorded.reloads, r.sent.isEmpty() ? 0 : 1);
    // Removes the closed dialog for good, so that the next pass does not find it through route().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  const QString confirm = editor.text.text(QStringLiteral("brush_import_delete"));
  const QString cancel = editor.text.text(QStringLiteral("brush_import_cancel"));
  struct Delete {
    const char* name;
    bool isSet;
    bool confirmed;
    QStringList sent;
  } deletes[] = {
      {"brush, cancelled", false, false, {}},
      {"brush, confirmed", false, true, {"deleteBrush|/brushes|s|k1"}},
      {"set, cancelled", true, false, {}},
      {"set, confirmed", true, true, {"deleteSet|/brushes|s"}},
  };
  for (const Delete& d : deletes) {
    SCOPED_TRACE(d.name);
    recorded.sent.clear();
    editor.forgets = 0;
    // Opens the question and stops there; the engine must not be called before the answer.
    auto task = remove(d.isSet);
    ASSERT_NE(route(), nullptr);
    EXPECT_TRUE(recorded.sent.isEmpty()) << "nothing before the answer";
    PrimaryButton* yes = dialogButton<PrimaryButton>(confirm);
    ASSERT_NE(yes, nullptr);
    // The confirming button is marked as dangerous, for a brush as for a set.
    EXPECT_TRUE(yes->options().danger);
    if (d.confirmed)
      QTest::mouseClick(yes, Qt::LeftButton, {}, QPoint(20, 20));
    else
      QTest::mouseClick(dialogButton<SecondaryButton>(cancel), Qt::LeftButton, {}, QPoint(20, 20));
    QCoro::waitFor(task);
    EXPECT_EQ(recorded.sent, d.sent);
    // The editor is told to forget missing brushes only after a deletion, as the tool in use may
    // be one of them.
    EXPECT_EQ(editor.forgets, d.confirmed ? 1 : 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  KitSettings::instance().setReducedMotion(false);
}

// The calls may use the editor only as long as its lifetime object exists. The fake keeps its
// counters readable after that object is gone, so a wrong call back would be seen here.
TEST_F(BrushLibraryPanelTest, AnEditorThatWentDuringTheEngineCallIsNotCalledBack) {
  // The window closes (the project left) while the engine changes the brushes folder: the call
  // still ends and the library reloads, but the editor that went is not called back.
  KitSettings::instance().setReducedMotion(true);
  FakeLibraryEditor& editor = makeEditor();
  const ImportedBrushSet set = importedSet("s", "Jeu", "photoshop", {importedBrush("imp:s1", "k1", "Sec", true)});
  // Plain returns: GCC 12 mishandles coroutine calls inside a conditional expression.
  const auto start = [&](int which) -> QCoro::Task<> {
    if (which == 0) return toggleImportedBrushStamp(editor, recorded.calls(), set, set.brushes[0]);
    if (which == 1) return deleteImportedBrush(window.get(), editor, recorded.calls(), set, set.brushes[0]);
    return deleteImportedSet(window.get(), editor, recorded.calls(), set);
  };
  struct Case {
    const char* name;
    int which;
    QString sent;
  } cases[] = {
      {"stamp off", 0, QStringLiteral("setStamp|/brushes|s|k1|off")},
      {"brush deleted", 1, QStringLiteral("deleteBrush|/brushes|s|k1")},
      {"set deleted", 2, QStringLiteral("deleteSet|/brushes|s")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BrushLibrary::instance().replaceSets({set});
    makePanel(editor);
    // Each pass destroys this object, so the next one needs a new one before it starts.
    editor.life = std::make_unique<QObject>();
    recorded.sent.clear();
    recorded.reloads = 0;
    // Keeps the engine call unfinished while the window and the editor are taken away.
    recorded.hold = true;
    auto task = start(c.which);
    // Switching the stamp asks nothing; the two deletions must be confirmed before their call is
    // made.
    if (c.which != 0) {
      ASSERT_NE(route(), nullptr);
      QTest::mouseClick(dialogButton<PrimaryButton>(editor.text.text(QStringLiteral("brush_import_delete"))),
                        Qt::LeftButton, {}, QPoint(20, 20));
    }
    // Makes sure the engine call is really under way, so that everything below happens in the
    // middle of it.
    ASSERT_TRUE(spinUntil([&] { return recorded.pending == 1; }));

    // The order matters: the window takes the panel with it, deferred deletions are carried out,
    // the editor's lifetime ends, and only then may the engine call return.
    window.reset();
    panel = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    editor.life.reset();
    recorded.hold = false;
    QCoro::waitFor(task);

    EXPECT_EQ(recorded.sent, QStringList{c.sent});
    EXPECT_EQ(recorded.reloads, 1) << "the library still follows the folder";
    // This list is not cleared between passes, so it must stay empty over all the cases.
    EXPECT_TRUE(editor.refreshed.isEmpty());
    EXPECT_EQ(editor.forgets, 0);
    // A new window for the next pass, as the old one went with this one.
    window = std::make_unique<QWidget>();
    window->resize(700, 900);
  }
  KitSettings::instance().setReducedMotion(false);
}

// Uses the real editor and engine library in place of the fake editor and the scripted renders.
class BrushLibraryEngineTest : public EngineEditorTest {};

TEST_F(BrushLibraryEngineTest, OnTheEngineEveryBrushCardGetsItsSample) {
  // A local window that owns the panel, so both are gone before the fixture takes the editor down.
  QWidget window;
  window.resize(500, 800);
  auto* panel = new BrushLibraryPanel(*editor, ImportedBrushCalls::engine(), &window);
  panel->setGeometry(0, 0, BrushLibraryPanel::kWidth, 760);
  window.show();
  // A card whose sample was given up counts as settled. A failing render therefore ends the wait
  // early and is reported below with the id of its card, instead of as a timeout.
  const auto settled = [&] {
    for (BrushCard* card : panel->builtInCards())
      if (card->showsSample() && card->sample().isNull() && !editor->librarySamples().givenUp(card->sampleKey())) return false;
    return true;
  };
  // Given a minute, since these are real renders of every brush.
  ASSERT_TRUE(spinUntil(settled, 60000));
  int brushes = 0;
  for (BrushCard* card : panel->builtInCards()) {
    if (!card->showsSample()) continue;
    ++brushes;
    EXPECT_FALSE(card->sample().isNull()) << card->id().toStdString();
  }
  // Ties the cards to the engine's list: an engine brush without a card would make the counts
  // differ.
  EXPECT_EQ(brushes, editor->engineBrushIds().size());
  EXPECT_EQ(panel->card(QStringLiteral("stylo"))->sampleKey(), QStringLiteral("stylo:4279899666:240:56"));
  EXPECT_NE(panel->card(QStringLiteral("stylo"))->sample().pixelColor(0, 0), QColor()) << "a real picture";
}

}  // namespace
}  // namespace quvrel::test
