// The layer list over a scripted editor: its rows and headers, folding, the texts it shows, and
// rows that stay the same widgets through the editor's changes.
#include <gtest/gtest.h>

#include <QPainter>
#include <QScrollArea>
#include <QTest>

#include "core_test_util.h"
#include "fake_layers_editor.h"
#include "kit/icon_button.h"
#include "tools/layer_list.h"
#include "tools/layer_list_rows.h"
#include "tools/layer_row.h"
#include "tools/layers_panel.h"

namespace quvrel::test {
namespace {

// Groups made here are visible, so the cases differ only in id, name and whether the group is
// open.
LayerGroup group(quint32 id, const QString& name, bool open) {
  LayerGroup g;
  g.id = id;
  g.name = name;
  g.visible = true;
  g.open = open;
  return g;
}

// Flattens the rows into one line, so that a single comparison covers order, headers, indents and
// folding. A row D that heads the folded group G reads "[G] >D~".
QString describe(const std::vector<LayerListRow>& rows) {
  QStringList out;
  for (const LayerListRow& r : rows)
    out << QStringLiteral("%1%2%3%4")
               .arg(r.header ? QStringLiteral("[%1] ").arg(r.header->name) : QString(), r.grouped ? QStringLiteral(">") : QString(),
                    r.entry.name, r.folded ? QStringLiteral("~") : QString());
  return out.join(QLatin1Char(' '));
}

TEST(LayerListRows, HeadersStandAboveEachRunOfAGroupAndFoldingHidesEveryMember) {
  using F = FakeLayersEditor;
  struct Case {
    const char* name;
    QList<LayerInfo> layers;  // bottom first
    QList<LayerGroup> groups;
    QString expected;  // top first: [header] >indented name ~folded
  };
  // Layers go in bottom first and rows come out top first. Folded members are not removed from the
  // result, only flagged, which lets the list keep their widgets. A header belongs to the first
  // row of a run, so a layer of another group or of none in between starts a new run with its own
  // header.
  const Case cases[] = {
      {"an open group of three",
       {F::layer(1, "A"), F::layer(2, "B", 7), F::layer(3, "C", 7), F::layer(4, "D", 7), F::layer(5, "E")},
       {group(7, "G", true)},
       "E [G] >D >C >B A"},
      {"the same group folded: its three rows go, its header stays",
       {F::layer(1, "A"), F::layer(2, "B", 7), F::layer(3, "C", 7), F::layer(4, "D", 7), F::layer(5, "E")},
       {group(7, "G", false)},
       "E [G] >D~ >C~ >B~ A"},
      {"a group the list does not hold: neither header nor indent",
       {F::layer(1, "A", 9), F::layer(2, "B", 9)},
       {group(7, "G", true)},
       "B A"},
      {"two runs of one group get a header each",
       {F::layer(1, "A", 7), F::layer(2, "B"), F::layer(3, "C", 7)},
       {group(7, "G", true)},
       "[G] >C B [G] >A"},
      {"the top layer's group heads the list",
       {F::layer(1, "A"), F::layer(2, "B", 7)},
       {group(7, "G", true)},
       "[G] >B A"},
      {"no layers", {}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe(layerListRows(c.layers, c.groups, std::nullopt)), c.expected);
  }
  // The last argument is the id of the current layer. Layer 1 lies at the bottom, so it is
  // rows[1], and position 0 is layer 2.
  const auto rows = layerListRows({F::layer(1, "A"), F::layer(2, "B")}, {}, 1u);
  EXPECT_EQ(rows[0].position, 0);
  EXPECT_FALSE(rows[0].current);
  EXPECT_TRUE(rows[1].current) << "the bottom layer is current, shown last";
}

TEST(LayerListRows, ADropBelowTheRowsOldPlaceCountsOneRowLessAndStaysInRange) {
  struct Case {
    int from, drop;
    std::optional<int> index;
  };
  // Four rows: display position n is engine index 3 − n.
  const Case cases[] = {
      {0, 0, std::nullopt}, {0, 1, std::nullopt}, {0, 2, 2}, {0, 3, 1}, {0, 4, 0},
      {3, 0, 3},           {3, 3, std::nullopt}, {3, 4, std::nullopt},
      {1, 0, 3},           {1, 4, 0},            {0, 9, 0}, {2, -3, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(reorderEngineIndex(4, c.from, c.drop), c.index) << c.from << " dropped at " << c.drop;
  // With no rows, or with a starting row past the last one, there is nothing to move.
  EXPECT_EQ(reorderEngineIndex(0, 0, 0), std::nullopt);
  EXPECT_EQ(reorderEngineIndex(4, 4, 0), std::nullopt);
}

TEST(LayerListRows, BlendAndOpacityTexts) {
  // A mode's key is "blend_" and the mode with its hyphens turned into underscores, except that
  // "normal" is looked up as blend_source_over. The two maps given to UiText are both searched.
  QHash<QString, QString> app{{"blend_add", "Addition"}, {"blend_color_dodge", "Densité couleur −"}};
  const UiText texts(QStringLiteral("fr"), {{"blend_source_over", "Normal"}}, app);
  const struct {
    const char* mode;
    const char* text;
  } modes[] = {{"normal", "Normal"}, {"add", "Addition"}, {"color-dodge", "Densité couleur −"}, {"my-own-mode", "my-own-mode"}};
  for (const auto& m : modes) EXPECT_EQ(LayersPanel::blendLabel(texts, m.mode), QString::fromUtf8(m.text)) << m.mode;
  // Even without a single text loaded, "normal" gets a readable label, unlike the unknown mode
  // above, which shows as itself.
  EXPECT_EQ(LayersPanel::blendLabel(UiText(), QStringLiteral("normal")), QStringLiteral("Normal"));

  const struct {
    double opacity;
    const char* text;
  } opacities[] = {{0.555, "56 %"}, {0.004, "0 %"}, {0.005, "1 %"}, {1.0, "100 %"}, {0.0, "0 %"}};
  // The percentage is rounded to the nearest whole number with halves going up: 0.005 is 0.5
  // percent and shows as 1, 0.004 shows as 0.
  for (const auto& o : opacities) EXPECT_EQ(layerOpacityText(o.opacity), QString::fromUtf8(o.text)) << o.opacity;
}

// Five layers with a folded group of three in the middle and the top layer current. Tests change
// the editor's entries either before shownList() builds the widgets or afterwards, followed by
// refresh().
class LayerListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor.layerList = {FakeLayersEditor::layer(1, "A"), FakeLayersEditor::layer(2, "B", 7),
                        FakeLayersEditor::layer(3, "C", 7), FakeLayersEditor::layer(4, "D", 7),
                        FakeLayersEditor::layer(5, "E")};
    editor.groups = {group(7, "Décor", false)};
    editor.currentId = 5;
  }
  // The list alone, laid out at the panel's inner width.
  std::unique_ptr<LayerList> shownList() {
    auto list = std::make_unique<LayerList>(&editor);
    list->resize(LayersPanel::kWidth - 2 * LayersPanel::kPadding, 10);
    list->show();
    // Positions and visibility are read right after this, so the layout has to be finished first.
    settle();
    return list;
  }
  static QStringList names(const std::vector<LayerRow*>& rows) {
    QStringList out;
    for (const LayerRow* r : rows) out << r->entry().name;
    return out;
  }
  FakeLayersEditor editor;
};

TEST_F(LayerListTest, AFoldedGroupOfThreeShowsItsHeaderOnlyAndUnfoldedAllThree) {
  auto list = shownList();
  // shownRows() leaves the folded members out, but row(id) still finds their widgets, which are
  // merely hidden.
  EXPECT_EQ(names(list->shownRows()), QStringList({"E", "A"}));
  // A header is looked up by the topmost member of its run, here layer 4, even while that member
  // is folded away.
  LayerGroupHeader* header = list->header(4);
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(header->isVisible());
  EXPECT_EQ(header->group().name, QStringLiteral("Décor"));
  for (quint32 id : {2u, 3u, 4u}) EXPECT_FALSE(list->row(id)->isVisible()) << id;
  // The header stands between E and A, which follows it directly.
  EXPECT_LT(list->row(5)->geometry().bottom(), header->y());
  // QRect::bottom() is the last row of pixels inside the rectangle, so one more is the first free
  // one. The row then keeps its own margin below the header.
  EXPECT_EQ(list->row(1)->y(), header->geometry().bottom() + 1 + LayerRow::kBottomMargin);

  // Taken before the refresh, so that the comparison afterwards is between widgets and not between
  // equal contents.
  LayerRow* const d = list->row(4);
  editor.groups[0].open = true;
  list->refresh();
  EXPECT_EQ(names(list->shownRows()), QStringList({"E", "D", "C", "B", "A"}));
  EXPECT_EQ(list->row(4), d) << "the row is the same widget, shown again";
  for (quint32 id : {2u, 3u, 4u}) {
    EXPECT_TRUE(list->row(id)->isVisible()) << id;
    EXPECT_EQ(list->row(id)->x(), LayerRow::kGroupIndent) << "members are indented";
    EXPECT_EQ(list->header(id) != nullptr, id == 4) << "one header, above the topmost member";
  }
  EXPECT_EQ(list->row(5)->x(), 0);
  // The header found before unfolding is still in use, so refresh() has to keep that widget as
  // well as the rows.
  EXPECT_EQ(list->row(4)->y(), header->geometry().bottom() + 1 + LayerRow::kBottomMargin);
}

TEST_F(LayerListTest, RowsShowTheirEntryAndSendTheirCommands) {
  // Layers 2 to 4 still name group 7, but the editor no longer has it. They count as ungrouped, so
  // no fold hides the rows under test.
  editor.groups.clear();
  // The entries are stored bottom first, so index 1 is layer 2 and index 2 is layer 3. They are
  // changed before the list is built.
  LayerInfo& sketch = editor.layerList[1];
  sketch.sketch = true;
  sketch.blend = QStringLiteral("multiply");
  LayerInfo& hidden = editor.layerList[2];
  hidden.visible = false;
  hidden.locked = true;
  hidden.opacity = 0.555f;
  auto list = shownList();

  LayerRow* b = list->row(2);
  ASSERT_EQ(b->face().badges.size(), 2u);
  EXPECT_EQ(b->face().badges[0], (LayerBadge{QStringLiteral("bleu"), true})) << "the sketch badge first";
  EXPECT_EQ(b->face().badges[1], (LayerBadge{QStringLiteral("multiply"), false})) << "no text for the key: the mode itself";
  EXPECT_TRUE(list->row(1)->face().badges.empty()) << "normal shows no badge";

  LayerRow* c = list->row(3);
  EXPECT_EQ(c->face().opacity, QStringLiteral("56 %"));
  EXPECT_EQ(c->eye()->options().icon, QStringLiteral("oeilOff"));
  EXPECT_EQ(c->eye()->options().label, QStringLiteral("Calque masqué"));
  EXPECT_TRUE(c->lockIcon()->isVisible());
  EXPECT_FALSE(c->alphaIcon()->isVisible());
  EXPECT_FALSE(c->face().current);
  EXPECT_TRUE(list->row(5)->face().current);

  // The eye sends the layer's whole entry with its visibility turned round, which is why the name
  // can be checked on the same update.
  QTest::mouseClick(c->eye(), Qt::LeftButton);
  ASSERT_EQ(editor.updates.size(), 1);
  EXPECT_TRUE(editor.updates[0].visible) << "the eye shows the hidden layer";
  EXPECT_EQ(editor.updates[0].name, QStringLiteral("C"));
  // The middle of the row is clear of the eye, so this click selects the layer.
  QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(c->width() / 2, c->height() / 2));
  EXPECT_EQ(editor.calls.last(), QStringLiteral("selectLayer 3"));

  // A change of the editor's state reaches the rows in place.
  editor.layerList[2].name = QStringLiteral("C2");
  editor.currentId = 3;
  list->refresh();
  // The row has to stay the same widget, since replacing it would leave c pointing at a deleted
  // one.
  EXPECT_EQ(list->row(3), c);
  EXPECT_EQ(c->face().name, QStringLiteral("C2"));
  EXPECT_TRUE(c->face().current);
}

TEST_F(LayerListTest, ANameIsShownAsTheCharactersItHas) {
  editor.groups.clear();
  editor.layerList = {FakeLayersEditor::layer(1, "x"), FakeLayersEditor::layer(2, "<b>x</b>")};
  auto list = shownList();
  // The ink of the name: a literal "<b>x</b>" is eight characters wide, a bold "x" one.
  const auto inkWidth = [&](quint32 id) {
    LayerRow* row = list->row(id);
    QImage image(row->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // The face is painted straight into an image, so neither the screen nor the widget's own state
    // plays a part.
    row->face().paint(p, QSizeF(row->size()));
    // Painting has to end before the pixels are read.
    p.end();
    // Only the name's rectangle is searched, taken from the same geometry the painting uses, so
    // that the eye, badges and opacity text do not count as ink.
    const QRectF name = layerRowGeometry(QSizeF(row->size()), row->face()).name;
    // Both limits start on the wrong side, so the first dark pixel sets them both and later ones
    // only widen the span.
    int left = image.width(), right = -1;
    // On the white ground of 255, a grey below 200 counts as ink, which passes over the faintest
    // edges of the glyphs.
    for (int y = int(name.top()); y < int(name.bottom()); ++y)
      for (int x = int(name.left()); x < int(name.right()); ++x)
        if (qGray(image.pixel(x, y)) < 200) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    return right - left;
  };
  // If the tags were read as markup, both names would be about one character wide. Five times
  // leaves room for letters of different widths.
  EXPECT_GT(inkWidth(2), 5 * inkWidth(1));
  EXPECT_EQ(list->row(2)->accessibleName(), QStringLiteral("<b>x</b>"));
}

}  // namespace
}  // namespace quvrel::test
