// The lettering controller's picture cache over the recording fake engine: which pictures it asks
// for, which it keeps, and how it paints them.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstring>
#include <memory>

#include "bridge/engine_function_ids.h"
#include "bridge/fake_engine_control.h"
#include "bridge/wire_writer.h"
#include "core/journal.h"
#include "core/ui_text.h"
#include "lettering/lettering_controller.h"
#include "lettering/lettering_host.h"
#include "fake_lettering_fixture.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

using bridge::WireWriter;

LetteringItemStamp stamp(quint64 id, quint64 revision, float x = 0, float y = 0) {
  return {id, revision, {1, 0, 0, 1, x, y}};
}

// A square from (0, 0) to (side, side) in one colour.
VectorPicture square(quint32 colour, float side = 20) {
  VectorPicture p;
  p.commands = {0, 0, 0, 1, side, 0, 1, side, side, 1, 0, side, 4};
  p.ends = {quint32(p.commands.size())};
  p.fillColours = {colour};
  p.secondColours = {0};
  p.gradientRanges = {0, 0};
  return p;
}

class ItemPicturesTest : public FakeLetteringTest {
 protected:
  // Answers the next refresh: its item list, no clip outline, and one outline per asked item.
  void answerRefresh(const QList<LetteringItemStamp>& items, const QList<std::optional<VectorPicture>>& outlines) {
    fake().pushReplyFor(functionId::engineLetteringItemList, ok([&](WireWriter& w) {
                          w.putList(items, [](WireWriter& w, const LetteringItemStamp& s) { s.encode(w); });
                        }));
    fake().pushReplyFor(functionId::engineLetteringFloats, ok([](WireWriter& w) { w.putCount(0); }));
    for (const auto& o : outlines)
      fake().pushReplyFor(functionId::engineLetteringItemOutline, ok([&](WireWriter& w) {
                            w.putOptional(o, [](WireWriter& w, const VectorPicture& p) { p.encode(w); });
                          }));
  }
  // The item ids the outlines were asked for since the last look.
  QList<quint64> outlinesAsked() {
    QList<quint64> ids;
    const QList<FakeCall> calls = fake().calls();
    for (qsizetype i = seen; i < calls.size(); ++i) {
      if (calls[i].id != functionId::engineLetteringItemOutline) continue;
      quint64 id = 0;
      std::memcpy(&id, calls[i].bytes.constData() + calls[i].bytes.size() - 8, 8);
      ids.append(id);
    }
    seen = calls.size();
    return ids;
  }

  // The items painted on white over a sheet of 100 × 60, in an image a little wider.
  QImage painted(const QRectF& visible) const {
    QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    lettering->paintItems(p, QSizeF(100, 60), visible);
    p.end();
    return image;
  }

  qsizetype seen = 0;
};

TEST_F(ItemPicturesTest, OnlyItemsWhoseRevisionChangedAreAskedAgain) {
  answerRefresh({stamp(1, 10), stamp(2, 20)}, {square(0xFFFF0000u), square(0xFF00FF00u)});
  lettering->refreshItemPictures();
  EXPECT_EQ(outlinesAsked(), (QList<quint64>{1, 2}));
  EXPECT_EQ(lettering->pictures().value(1).revision, 10u);
  EXPECT_EQ(lettering->pictures().value(2).revision, 20u);
  EXPECT_EQ(host->revision, 1);

  // Untouched: nothing is asked.
  answerRefresh({stamp(1, 10), stamp(2, 20)}, {});
  lettering->refreshItemPictures();
  EXPECT_TRUE(outlinesAsked().isEmpty());

  // The second moved: its picture only.
  answerRefresh({stamp(1, 10), stamp(2, 21, 50, 0)}, {square(0xFF0000FFu)});
  lettering->refreshItemPictures();
  EXPECT_EQ(outlinesAsked(), QList<quint64>{2});
  EXPECT_EQ(lettering->pictures().value(2).revision, 21u);
  EXPECT_EQ(lettering->pictures().value(2).picture.parts.first().brush.color(), QColor(0xFF0000FFu));
  EXPECT_EQ(host->revision, 3);
  EXPECT_TRUE(host->failures.isEmpty());
}

TEST_F(ItemPicturesTest, AnAbsentOutlineKeepsTheOldPictureAndAGoneItemLosesIt) {
  answerRefresh({stamp(1, 10), stamp(2, 20)}, {square(0xFFFF0000u), square(0xFF00FF00u)});
  lettering->refreshItemPictures();
  outlinesAsked();

  answerRefresh({stamp(1, 10), stamp(2, 22)}, {std::nullopt});
  lettering->refreshItemPictures();
  EXPECT_EQ(outlinesAsked(), QList<quint64>{2});
  EXPECT_EQ(lettering->pictures().value(2).revision, 20u) << "the old picture stays";
  // It is asked again at the next refresh, since its picture is still the old one.
  answerRefresh({stamp(1, 10), stamp(2, 22)}, {square(0xFF00FF00u)});
  lettering->refreshItemPictures();
  EXPECT_EQ(outlinesAsked(), QList<quint64>{2});

  answerRefresh({stamp(2, 22)}, {});
  lettering->refreshItemPictures();
  EXPECT_FALSE(lettering->pictures().contains(1));
  EXPECT_EQ(lettering->pictures().size(), 1);
}

TEST_F(ItemPicturesTest, ASelectedItemTheEngineNoLongerKnowsEndsTheSelectionAndItsEdit) {
  answerRefresh({stamp(1, 10)}, {square(0xFFFF0000u)});
  lettering->refreshItemPictures();
  LetteringItem item;
  item.id = 1;
  item.text = QStringLiteral("Oh");
  for (int read = 0; read < 2; ++read)  // by the selection, then by the edit
    fake().pushReplyFor(functionId::engineLetteringItem, ok([&](WireWriter& w) {
                          w.putBool(true);
                          item.encode(w);
                        }));
  lettering->select(1);
  lettering->beginTextEdit();
  ASSERT_TRUE(lettering->isEditing());

  answerRefresh({}, {});
  fake().pushReplyFor(functionId::engineLetteringItem, ok([](WireWriter& w) { w.putBool(false); }));
  fake().pushReplyFor(functionId::engineEndTextEdit, ok([](WireWriter&) {}));
  lettering->refreshItemPictures();
  EXPECT_FALSE(lettering->selectedItem());
  EXPECT_FALSE(lettering->isEditing());
  bool ended = false;
  for (const FakeCall& c : fake().calls()) ended |= c.id == functionId::engineEndTextEdit;
  EXPECT_TRUE(ended);
  EXPECT_TRUE(lettering->pictures().isEmpty());
}

// A rebuilt hand-made font changes the letters of items whose revisions stay the same: once the
// new font list has arrived every picture is asked for again (and only once); a list that could not
// be read asks for nothing.
TEST_F(ItemPicturesTest, ANewFontListAsksForEveryPictureAgain) {
  answerRefresh({stamp(1, 10), stamp(2, 20)}, {square(0xFFFF0000u), square(0xFF00FF00u)});
  lettering->refreshItemPictures();
  outlinesAsked();
  const auto answerFontList = [](const QByteArray& reply) {
    const QList<FakeCall> calls = fake().calls();
    ASSERT_FALSE(calls.isEmpty());
    ASSERT_EQ(calls.last().id, functionId::engineFontList);
    fake().post(calls.last().port, reply);
  };
  const QByteArray oneFont = ok([](WireWriter& w) {
    w.putCount(1);
    FontInfo{QStringLiteral("Ma main"), false, true}.encode(w);
  });

  QCoro::Task<> reloading = lettering->reloadFonts();
  EXPECT_TRUE(outlinesAsked().isEmpty()) << "nothing before the list arrives";
  answerRefresh({stamp(1, 10), stamp(2, 20)}, {square(0xFF0000FFu), std::nullopt});
  answerFontList(oneFont);
  awaitTask(std::move(reloading));
  EXPECT_EQ(outlinesAsked(), (QList<quint64>{1, 2}));
  EXPECT_EQ(lettering->pictures().value(1).picture.parts.first().brush.color(), QColor(0xFF0000FFu));
  EXPECT_EQ(lettering->pictures().value(2).picture.parts.first().brush.color(), QColor(0xFF00FF00u))
      << "an absent outline keeps the old picture";
  EXPECT_TRUE(host->failures.isEmpty());

  // The item the engine could not draw is asked again at the next refresh; the other is not.
  answerRefresh({stamp(1, 10), stamp(2, 20)}, {square(0xFFFFFF00u)});
  lettering->refreshItemPictures();
  EXPECT_EQ(outlinesAsked(), QList<quint64>{2});
  answerRefresh({stamp(1, 10), stamp(2, 20)}, {});
  lettering->refreshItemPictures();
  EXPECT_TRUE(outlinesAsked().isEmpty());

  QCoro::Task<> failing = lettering->reloadFonts();
  answerFontList(failure(QStringLiteral("EngineError(no fonts)")));
  awaitTask(std::move(failing));
  EXPECT_TRUE(outlinesAsked().isEmpty());
  EXPECT_EQ(lettering->fonts().size(), 1);
}

// Items paint through their placement, clipped to the sheet (a clip outline of fewer than three
// points counts as none); an item without a picture is skipped and the others still paint.
TEST_F(ItemPicturesTest, ItemsPaintThroughTheirPlacementWithinTheSheet) {
  answerRefresh({stamp(1, 10, 10, 10), stamp(2, 20, 90, 40), stamp(3, 30, 40, 40)},
                {square(0xFFFF0000u), square(0xFF0000FFu, 30), std::nullopt});
  lettering->refreshItemPictures();
  const QImage sheet = painted(QRectF(0, 0, 100, 60));
  EXPECT_EQ(sheet.pixel(15, 15), 0xFFFF0000u);
  EXPECT_EQ(sheet.pixel(95, 50), 0xFF0000FFu);
  EXPECT_EQ(sheet.pixel(105, 50), 0xFFFFFFFFu) << "beyond the sheet's right edge";
  EXPECT_EQ(sheet.pixel(50, 50), 0xFFFFFFFFu) << "the item without a picture";

  // Outside the area being painted, an item is not painted at all.
  const QImage part = painted(QRectF(0, 0, 50, 50));
  EXPECT_EQ(part.pixel(15, 15), 0xFFFF0000u);
  EXPECT_EQ(part.pixel(95, 50), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace quvrel::test
