/*
 * Checks how reference counts move when engine handles cross the bridge, against a fake engine
 * that counts raises and lowers per address. The tests build a HandleBridge, take a handle from a
 * scripted reply and compare the fake's counters after it is sent, copied or disposed. A decoded
 * handle brings one reference with it, sending it raises one more for the engine, and the last
 * copy to go gives the first one back.
 */
#include <gtest/gtest.h>

#include <QCoroTask>

#include "bridge/engine_function_ids.h"
#include "bridge/engine_lib.h"
#include "fake_engine_control.h"

namespace quvrel::test {
namespace {

using bridge::CallCodec;
using bridge::WireReader;
using bridge::WireWriter;

constexpr CallCodec<DrawingSession> sessionResult{[](WireReader& r) { return r.readHandle<DrawingSession>(); }, true};
constexpr CallCodec<void> unitResult{[](WireReader&) {}, true};

struct HandleBridge {
  // Declared before lib, so it is destroyed after it. Its constructor also clears the counters,
  // which live in the loaded library and would otherwise carry over from the previous test.
  FakeEngine fake;
  EngineLib lib;
  HandleBridge() { awaitTask(lib.init(fake.library())); }

  // A session as the engine hands it out: address and external size after the action byte.
  DrawingSession newSession(const char* addressAndSize) {
    fake.pushReply(hexBytes("00") + hexBytes(addressAndSize));
    // The shared reply queue answers whatever id is called next, so the reply pushed above belongs
    // to this call.
    return lib.api().runSyncTask(functionId::engineNewSheet, [](WireWriter&) {}, sessionResult);
  }
  void useSession(const DrawingSession& session) {
    lib.api().runSyncTask(functionId::engineCurrentLayerId, [&](WireWriter& w) { w.putHandle(session); }, unitResult);
  }
};

// Handles travel little-endian: the bytes 88 77 66 55 44 33 22 11 decode to this number.
constexpr quint64 kAddress = 0x1122334455667788ull;

TEST(Handles, DecodedHandleTakesOverTheEnginesReference) {
  HandleBridge b;
  DrawingSession session = b.newSession("8877665544332211" "00000000");
  EXPECT_EQ(session.address(), kAddress);
  EXPECT_EQ(session.nativeSize(), std::nullopt);  // external size 0 reports none
  EXPECT_EQ(b.fake.raises(kAddress), 0);
  // The size bytes 00 10 00 00 are little-endian 0x1000, which is 4096.
  DrawingSession sized = b.newSession("0100000000000000" "00100000");
  EXPECT_EQ(sized.nativeSize(), std::optional<qint32>(4096));
}

TEST(Handles, EachArgumentRaisesOnceAndTheApplicationKeepsItsReference) {
  HandleBridge b;
  DrawingSession session = b.newSession("8877665544332211" "00000000");
  for (int i = 0; i < 3; ++i) b.useSession(session);
  EXPECT_EQ(b.fake.raises(kAddress), 3);
  EXPECT_EQ(b.fake.lowers(kAddress), 0);
  EXPECT_FALSE(session.isDisposed());
  for (const FakeCall& call : b.fake.calls())
    if (call.id == functionId::engineCurrentLayerId) {
      EXPECT_EQ(call.bytes.toHex(), QByteArray("8877665544332211"));
    }
}

TEST(Handles, DisposeTwiceLowersOnceAndADisposedHandleIsNeverSent) {
  HandleBridge b;
  DrawingSession session = b.newSession("8877665544332211" "00000000");
  DrawingSession sameObject = session;  // copies share the one engine reference
  EXPECT_TRUE(sameObject == session);
  session.dispose();
  sameObject.dispose();
  EXPECT_EQ(b.fake.lowers(kAddress), 1);
  EXPECT_TRUE(sameObject.isDisposed());
  const int callsBefore = b.fake.calls().size();
  try {
    b.useSession(session);
    ADD_FAILURE() << "a disposed handle was sent";
  } catch (const HandleDisposedError& error) {
    EXPECT_EQ(error.textForm(), QStringLiteral("HandleDisposedError(DrawingSession was used after it was disposed)"));
  }
  EXPECT_EQ(b.fake.calls().size(), callsBefore);
  // The refusal comes before the raise, so there is no count to undo.
  EXPECT_EQ(b.fake.raises(kAddress), 0);
}

TEST(Handles, DroppingTheLastCopyReleasesTheReference) {
  HandleBridge b;
  {
    DrawingSession session = b.newSession("8877665544332211" "00000000");
    { DrawingSession copy = session; }
    // The inner copy is gone, but session still holds the shared reference.
    EXPECT_EQ(b.fake.lowers(kAddress), 0);
  }
  EXPECT_EQ(b.fake.lowers(kAddress), 1);
}

TEST(Handles, HandlesHaveIdentityEquality) {
  HandleBridge b;
  DrawingSession one = b.newSession("8877665544332211" "00000000");
  DrawingSession two = b.newSession("8877665544332211" "00000000");  // same address, another object
  EXPECT_FALSE(one == two);
  EXPECT_NE(one.hash(), two.hash());
}

TEST(Handles, FailedEncodingUndoesTheRaisesOfThatCall) {
  HandleBridge b;
  DrawingSession session = b.newSession("8877665544332211" "00000000");
  ProjectHandle disposed;
  // The order matters: session is raised first, then the disposed handle throws, so the call fails
  // with one raise already made.
  EXPECT_THROW(b.lib.api().runSyncTask(
                   5, [&](WireWriter& w) { w.putHandle(session); w.putText(QStringLiteral("x")); w.putHandle(disposed); },
                   unitResult),
               HandleDisposedError);
  EXPECT_EQ(b.fake.raises(kAddress), 1);
  EXPECT_EQ(b.fake.lowers(kAddress), 1);  // the raise made for the failed call, given back
  EXPECT_EQ(b.fake.liveBuffers(), 0);
  EXPECT_FALSE(session.isDisposed());
}

}  // namespace
}  // namespace quvrel::test
