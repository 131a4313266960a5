#pragma once

// The hand-made fonts over the recording fake engine: a store in a fresh folder, the engine's
// answers to its calls, and the glyph set the editor starts from.

#include <QFile>
#include <QDir>
#include <QSet>

#include "base/errors.h"
#include "bridge/engine_function_ids.h"
#include "bridge/wire_reader.h"
#include "fake_lettering_fixture.h"
#include "lettering/handfont/hand_font_store.h"

namespace quvrel::test {

class HandFontTest : public FakeLetteringTest {
 protected:
  void SetUp() override {
    FakeLetteringTest::SetUp();
    folder = freshDir(QStringLiteral("handfonts"));
    store = std::make_unique<HandFontStore>(folder);
    setGlyphSet({{QStringLiteral("A"), QStringLiteral("uppercase")},
                 {QStringLiteral("B"), QStringLiteral("uppercase")},
                 {QStringLiteral("a"), QStringLiteral("lowercase")},
                 {QStringLiteral("é"), QStringLiteral("accents")}});
  }

  void setGlyphSet(const QList<TextPair>& glyphSlots) {
    fake().setStandingReply(functionId::engineHandFontGlyphSet, ok([&](bridge::WireWriter& w) {
                              w.putCount(glyphSlots.size());
                              for (const TextPair& s : glyphSlots) s.encode(w);
                            }));
  }

  // Waits for the first call of the function not answered yet and answers it; gives the call.
  FakeCall answer(std::int32_t id, const QByteArray& reply) {
    for (int spin = 0; spin < 2000; ++spin) {
      const QList<FakeCall> calls = fake().calls();
      for (qsizetype i = 0; i < calls.size(); ++i) {
        if (calls[i].id != id || !calls[i].async || answered.contains(i)) continue;
        answered.insert(i);
        fake().post(calls[i].port, reply);
        QCoreApplication::processEvents();
        return calls[i];
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ADD_FAILURE() << "no call of function " << id;
    return {};
  }
  // Answers every call of the function not answered yet (at least one).
  void answerAll(std::int32_t id, const QByteArray& reply) {
    answer(id, reply);
    const QList<FakeCall> calls = fake().calls();
    for (qsizetype i = 0; i < calls.size(); ++i)
      if (calls[i].id == id && calls[i].async && !answered.contains(i)) {
        answered.insert(i);
        fake().post(calls[i].port, reply);
      }
    QCoreApplication::processEvents();
  }
  int callsOf(std::int32_t id, qsizetype from = 0) const {
    int n = 0;
    const QList<FakeCall> calls = fake().calls();
    for (qsizetype i = from; i < calls.size(); ++i) n += calls[i].id == id;
    return n;
  }

  static QByteArray okUnit() {
    return ok([](bridge::WireWriter&) {});
  }
  static QByteArray okText(const QString& text) {
    return ok([&](bridge::WireWriter& w) { w.putText(text); });
  }
  static QByteArray okEntries(const QList<HandFontEntry>& entries) {
    return ok([&](bridge::WireWriter& w) {
      w.putCount(entries.size());
      for (const HandFontEntry& e : entries) e.encode(w);
    });
  }
  // The first two texts a call sent: the folder and the font's id.
  static std::pair<QString, QString> folderAndId(const FakeCall& call) {
    bridge::WireReader r(reinterpret_cast<const std::uint8_t*>(call.bytes.constData()), call.bytes.size());
    const QString folder = r.readText();
    return {folder, r.readText()};
  }

  // A real font file at the id's place in the fonts folder.
  void placeBuiltFont(const QString& id) {
    QDir().mkpath(folder + QStringLiteral("/fonts"));
    QFile source(QStringLiteral(":/fonts/geist/dist/fonts/geist-sans/Geist-Regular.ttf"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile target(handFontFilePath(folder, id));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write(source.readAll());
  }

  QStringList journalTags() {
    journal->waitForPendingWrites();
    QStringList tags;
    for (const JournalEntry& e : journal->readEntries().result()) tags << e.tag;
    return tags;
  }

  QString folder;
  std::unique_ptr<HandFontStore> store;
  QSet<qsizetype> answered;
};

}  // namespace quvrel::test
