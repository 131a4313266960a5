// Kept lettering styles over the real engine: the text bar's styles menu over the hooks that the
// document controller installs while a panel of a project is open — keep the selected bubble's
// settings under a name asked in a dialog, apply them to another bubble, see the style ticked,
// forget it; each change saved with the project. The bar reads the editor through the workspace's
// own view of it.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <memory>

#include "await_task.h"
#include "bridge/engine_calls.h"
#include "core/document_controller.h"
#include "core/project_creation.h"
#include "core_test_util.h"
#include "editor/editor_controller.h"
#include "editor/studio_lettering_bar_editor.h"
#include "engine_editor_fixture.h"
#include "kit/buttons.h"
#include "kit/dialog_route.h"
#include "kit/icon_button.h"
#include "kit/overlay.h"
#include "kit/appearance.h"
#include "kit/text_field.h"
#include "lettering/lettering_bar.h"
#include "lettering/lettering_bar_editor.h"
#include "lettering/lettering_controller.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

class KeptStylesOnEngine : public EngineEditorTest {
 protected:
  void SetUp() override {
    EngineEditorTest::SetUp();
    KitSettings::instance().setReducedMotion(true);
    const QString dir = freshDir(QStringLiteral("projects"));
    document = std::make_unique<DocumentController>();
    document->setRecentFile(QDir(dir).filePath(QStringLiteral("recent.json")));
    document->setTexts(UiText());
    document->setEditor(editor.get());
    NewDrawingRequest request;
    request.title = QStringLiteral("Styles");
    request.folder = dir;
    request.dpi = 72;
    ASSERT_TRUE(awaitTask(document->setProject(awaitTask(createNewDrawing(request)))));
    project = *document->project();
    runEventsFor(300);
    editor->setCanvasViewport(QSizeF(1000, 800));
    editor->selectTool(QStringLiteral("bulle"));
    window = std::make_unique<QWidget>();
    window->resize(1100, 760);
    barEditor = std::make_unique<StudioLetteringBarEditor>(*editor);
    bar = new LetteringBar(*barEditor, true, nullptr, window.get());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    window.reset();
    barEditor.reset();
    if (document) awaitTask(document->closeProject());
    document.reset();
    EngineEditorTest::TearDown();
  }

  LetteringController& lettering() { return editor->lettering(); }
  quint64 newBubble(const QString& words) {
    const std::optional<quint64> id = lettering().letterStoryLine(QStringLiteral("speech"), words, QString());
    EXPECT_TRUE(id);
    lettering().endTextEditIfEditing();
    lettering().select(id);
    bar->refresh();
    return id.value_or(0);
  }
  // Runs the bar's keep through its name dialog, answering with the text (none: cancel).
  void keepAnswering(const std::optional<QString>& typed) {
    auto keeping = bar->keepStyle();
    auto* field = Overlay::find(window.get())->findChild<DialogRoute*>()->findChild<AppTextField*>();
    ASSERT_NE(field, nullptr);
    auto* line = qobject_cast<QLineEdit*>(field->editor());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), editor->texts().text(QStringLiteral("styles_name_hint"))) << "starts with the hint";
    EXPECT_EQ(line->selectedText(), line->text()) << "all of it selected";
    if (typed) {
      if (*typed != line->text()) field->setText(*typed);
      QTest::keyClick(line, Qt::Key_Return);
    } else {
      for (SecondaryButton* b : Overlay::find(window.get())->findChildren<SecondaryButton*>())
        if (b->isVisible()) QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(20, 20));
    }
    QCoro::waitFor(keeping);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The project is saved when nothing in it waits to be written.
  bool savedWith(qsizetype styles) {
    return processEventsUntil([&] { return engineStyleList(project).size() == styles && !enginePageCanUndo(project); });
  }
  static QStringList labels(const std::vector<MenuItem>& items) {
    QStringList out;
    for (const MenuItem& item : items) out << (item.separator ? QStringLiteral("|") : item.label);
    return out;
  }

  std::unique_ptr<DocumentController> document;
  ProjectHandle project;
  std::unique_ptr<QWidget> window;
  std::unique_ptr<StudioLetteringBarEditor> barEditor;
  LetteringBar* bar = nullptr;
};

TEST_F(KeptStylesOnEngine, KeepApplyTickAndForget) {
  const quint64 first = newBubble(QStringLiteral("Il était une fois"));
  ASSERT_NE(first, 0u);
  ASSERT_NE(bar->control(QStringLiteral("styles_bar")), nullptr) << "shown while a panel of the project is open";
  const UiText& texts = editor->texts();

  // Nothing kept yet: "styles_none" without an action, keep, and no forget.
  std::vector<MenuItem> menu = bar->stylesMenu();
  EXPECT_EQ(labels(menu), QStringList({texts.text("styles_none"), "|", texts.text("styles_keep")}));
  EXPECT_FALSE(menu[0].isEnabled());
  EXPECT_TRUE(menu[2].isEnabled());

  // The first bubble's look, kept under a trimmed name.
  TextStyleChange look;
  look.family = QStringLiteral("Bangers");
  look.size = 44;
  lettering().applyTextStyle(look);
  lettering().updateSelected([](LetteringItem& item) {
    item.align = QStringLiteral("left");
    item.uppercase = true;
  });
  keepAnswering(QStringLiteral("  Narration  "));
  ASSERT_TRUE(savedWith(1));
  const TextStyleEntry kept = engineStyleList(project).first();
  EXPECT_EQ(kept.name, QStringLiteral("Narration"));
  EXPECT_EQ(kept.font, QStringLiteral("Bangers"));
  EXPECT_DOUBLE_EQ(kept.size, 44);
  EXPECT_EQ(kept.align, QStringLiteral("left"));
  EXPECT_TRUE(kept.uppercase);
  const QString said = texts.text("styles_kept", {{"name", "Narration"}});
  EXPECT_TRUE(processEventsUntil([&] { return editor->status() == said; })) << "said once saved";

  // Applied to a second, plain bubble: font, size, alignment and capitals follow, and the style is
  // ticked for it.
  const quint64 second = newBubble(QStringLiteral("Fin"));
  ASSERT_NE(second, first);
  ASSERT_NE(lettering().selectedRecord()->font, QStringLiteral("Bangers"));
  menu = bar->stylesMenu();
  ASSERT_EQ(labels(menu), QStringList({"Narration", "|", texts.text("styles_keep"), texts.text("styles_forget")}));
  EXPECT_FALSE(menu[0].checked.value_or(false));
  EXPECT_FALSE(static_cast<IconButton*>(bar->control("styles_bar"))->options().selected);
  menu[0].action();
  const LetteringItem styled = *lettering().selectedRecord();
  EXPECT_EQ(styled.id, second);
  EXPECT_EQ(styled.font, QStringLiteral("Bangers"));
  EXPECT_DOUBLE_EQ(styled.fontSize, 44);
  EXPECT_EQ(styled.align, QStringLiteral("left"));
  EXPECT_TRUE(styled.uppercase);
  EXPECT_EQ(styled.styleKey, kept.text2);
  bar->refresh();
  EXPECT_TRUE(bar->stylesMenu()[0].checked.value_or(false)) << "the style worn is ticked";
  EXPECT_TRUE(static_cast<IconButton*>(bar->control("styles_bar"))->options().selected);

  // Forget opens the list of the same styles; choosing one forgets it and saves.
  menu = bar->stylesMenu();
  ASSERT_TRUE(menu[3].danger);
  const std::vector<MenuItem> forget = bar->forgetStyleMenu(engineStyleList(project));
  ASSERT_EQ(labels(forget), QStringList({"Narration"}));
  EXPECT_TRUE(forget[0].danger);
  forget[0].action();
  ASSERT_TRUE(savedWith(0));
  EXPECT_EQ(labels(bar->stylesMenu()), QStringList({texts.text("styles_none"), "|", texts.text("styles_keep")}));

  // Leaving the project takes the styles away with the panel: the button goes.
  awaitTask(document->closeProject());
  document.reset();
  bar->refresh();
  EXPECT_EQ(bar->control(QStringLiteral("styles_bar")), nullptr);
  EXPECT_FALSE(bar->order().contains(QStringLiteral("styles_bar")));
}

TEST_F(KeptStylesOnEngine, TheNameDialogDecidesWhatIsKept) {
  newBubble(QStringLiteral("Bonjour"));
  const QString hint = editor->texts().text(QStringLiteral("styles_name_hint"));
  struct Case {
    const char* name;
    std::optional<QString> typed;
    std::optional<QString> kept;  // none: nothing kept
  };
  const Case cases[] = {
      {"confirmed untouched: kept under the hint", hint, hint},
      {"only blanks: nothing", QStringLiteral("   "), std::nullopt},
      {"cancelled: nothing", std::nullopt, std::nullopt},
      {"markup stays plain text", QStringLiteral("<b>x</b>"), QStringLiteral("<b>x</b>")},
  };
  qsizetype count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<QString> statusBefore = editor->status();
    keepAnswering(c.typed);
    runEventsFor(100);
    if (!c.kept) {
      EXPECT_EQ(engineStyleList(project).size(), count);
      EXPECT_EQ(editor->status(), statusBefore) << "nothing said";
      continue;
    }
    ASSERT_TRUE(savedWith(++count));
    // The status comes after the save; the next case compares against it.
    const QString said = editor->texts().text(QStringLiteral("styles_kept"), {{QStringLiteral("name"), *c.kept}});
    EXPECT_TRUE(processEventsUntil([&] { return editor->status() == said; }));
    EXPECT_EQ(engineStyleList(project).last().name, *c.kept);
    EXPECT_EQ(bar->stylesMenu()[std::size_t(count - 1)].label, *c.kept) << "the menu shows the name as it is";
  }
}

TEST_F(KeptStylesOnEngine, AKeepTheEngineRefusesIsReportedAndShown) {
  TextStyleEntry nameless;  // the engine keeps no style without a name
  awaitTask(editor->hooks().onKeepStyle(nameless));
  EXPECT_TRUE(engineStyleList(project).isEmpty());
  ASSERT_TRUE(editor->status());
  EXPECT_FALSE(editor->status()->isEmpty());
  EXPECT_NE(*editor->status(), editor->texts().text("styles_kept", {{"name", ""}}));
  journal->waitForPendingWrites();
  bool reported = false;
  for (const JournalEntry& e : journal->readEntries().result())
    reported = reported || e.tag == QLatin1String("project.addStyle");
  EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace quvrel::test
