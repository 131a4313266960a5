/*
 * Checks how the bridge starts, sends calls and decodes replies, with a fake engine in place of
 * the native library. A test queues or posts reply bytes written as hex, makes a call with a
 * writer for the arguments and a codec for the result, then compares the outcome with what the
 * fake recorded, such as ids, argument bytes, ports and buffers not yet freed. Framed replies
 * start with an action byte: 0 for success, 1 for error, 2 for end of stream, 3 for abort. A
 * framed text is a four-byte little-endian length and its bytes.
 */
#include <gtest/gtest.h>

#include <QCoroTask>

#include "bridge/bridge_errors.h"
#include "bridge/engine_calls.h"
#include "bridge/engine_function_ids.h"
#include "bridge/engine_lib.h"
#include "fake_engine_control.h"

namespace quvrel::test {
namespace {

using bridge::CallCodec;
using bridge::WireReader;
using bridge::WireWriter;

// The flag says whether the call declares an error type, which affects how an error reply is read.
constexpr CallCodec<QString> textWithError{[](WireReader& r) { return r.readText(); }, true};
constexpr CallCodec<QString> textWithoutError{[](WireReader& r) { return r.readText(); }, false};
constexpr CallCodec<quint32> numberWithError{[](WireReader& r) { return r.readUint32(); }, true};

// The call machinery's own tests send made-up arguments under the id of some function: the bridge
// sends whatever id and bytes it is given.
constexpr std::int32_t kSomeSyncId = 42;
constexpr std::int32_t kSomeAsyncId = 195;

// A fresh bridge over the fake engine, initialised.
struct Bridge {
  // Declared before lib so that it is destroyed after it: the bridge works on the fake's library.
  FakeEngine fake;
  EngineLib lib;
  Bridge() { awaitTask(lib.init(fake.library())); }
  bridge::BridgeApi& api() { return lib.api(); }
};

// Passes only when the call throws an AppError with exactly this text form; an exception of
// another type escapes and fails the running test.
void expectErrorText(const std::function<void()>& call, const QString& text) {
  try {
    call();
    ADD_FAILURE() << "no failure";
  } catch (const AppError& error) {
    EXPECT_EQ(error.textForm(), text);
  }
}

TEST(EngineLibInit, CallsBeforeInitFailWithoutTouchingTheLibrary) {
  FakeEngine fake;
  EngineLib lib;
  EXPECT_FALSE(lib.isInitialised());
  EXPECT_THROW(lib.api(), StateError);
  EXPECT_EQ(fake.touches(), 0);
}

TEST(EngineLibInit, ContentHashMismatchLeavesTheBridgeUninitialised) {
  FakeEngine fake;
  // Off by one only; the error must name both hashes.
  fake.setContentHash(bridge::applicationContentHash() + 1);
  EngineLib lib;
  try {
    awaitTask(lib.init(fake.library()));
    ADD_FAILURE() << "init succeeded";
  } catch (const StateError& error) {
    EXPECT_TRUE(error.message().contains(QString::number(bridge::applicationContentHash())));
    EXPECT_TRUE(error.message().contains(QString::number(bridge::applicationContentHash() + 1)));
    EXPECT_TRUE(error.message().contains(QStringLiteral("out of sync")));
  }
  EXPECT_FALSE(lib.isInitialised());
  EXPECT_THROW(lib.api(), StateError);
}

TEST(EngineLibInit, SecondInitFailsAndLeavesTheBridgeUsable) {
  Bridge b;
  EXPECT_THROW(awaitTask(b.lib.init(b.fake.library())), StateError);
  ASSERT_TRUE(b.lib.isInitialised());
  // Action 0, length 2, then ok: the bridge set up by the first init still carries a call.
  b.fake.pushReply(hexBytes("00020000006f6b"));
  EXPECT_EQ(b.api().runSyncTask(functionId::engineProjectExtension, [](WireWriter&) {}, textWithoutError),
            QStringLiteral("ok"));
}

// The generated wrappers go through the process's bridge: they fail at once before it is
// initialised, then reach the engine with the function's id and arguments.
TEST(EngineLibInit, ProcessBridgeWrappers) {
  FakeEngine fake;
  // This bridge is shared by the whole process, so the test needs to run before anything else has
  // initialised it.
  ASSERT_FALSE(EngineLib::instance().isInitialised());
  EXPECT_THROW(engineProjectExtension(), StateError);
  EXPECT_THROW(engineNewSheet(10, 10, QStringLiteral("Couleurs")), StateError);
  EXPECT_THROW(engineOpenProject(QStringLiteral("x.qvx")), StateError);  // asynchronous: thrown at the call
  EXPECT_EQ(fake.touches(), 0);

  awaitTask(EngineLib::instance().init(fake.library()));
  awaitTask(EngineLib::instance().initIfNeeded());  // already initialised: nothing happens
  fake.pushReply(hexBytes("0003000000717678"));
  EXPECT_EQ(engineProjectExtension(), QStringLiteral("qvx"));
  // Success followed by ten zero bytes, which decode to a layout without cells.
  fake.pushReply(hexBytes("00" "00000000" "0000" "00000000"));
  EXPECT_EQ(engineGridLayout(0x1FF, 2).cells.size(), 0);
  const QList<FakeCall> calls = fake.calls();
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[0].id, functionId::engineProjectExtension);
  EXPECT_FALSE(calls[0].async);
  EXPECT_TRUE(calls[0].bytes.isEmpty());  // no arguments: an empty buffer
  EXPECT_EQ(calls[1].id, functionId::engineGridLayout);
  EXPECT_EQ(calls[1].bytes.toHex(), QByteArray("ff02"));  // uint8 arguments keep their low 8 bits
}

TEST(SyncCalls, SendIdAndArgumentBytesAndDecodeEveryReplyAction) {
  struct Case {
    const char* name;
    const char* reply;
    CallCodec<QString> codec;
    const char* expected;  // the result, or the failure's text form
    bool fails;
  };
  // The first byte picks the action. Without a declared error type, an error whose payload is
  // exactly one whole text still becomes an EngineError, while a text cut short (length 5, one
  // byte left) or followed by more bytes is reported as raw bytes. In the last case the text
  // claims 3 bytes at offset 5 but the reply ends after 7, so only 2 are there.
  const Case cases[] = {
      {"success", "0003000000616263", textWithError, "abc", false},
      {"error with an error type", "010f0000006c61796572206973206c6f636b6564", textWithError,
       "EngineError(layer is locked)", true},
      {"error without an error type", "0118000000" "6e6f7420696d706c656d656e7465643a20656e67696e6558", textWithoutError,
       "EngineError(not implemented: engineX)", true},
      {"error without an error type nor a message", "010500000078", textWithoutError,
       "an error reply arrived for a call that declares no error type: 01 05 00 00 00 78", true},
      {"error without an error type, bytes after the message", "0101000000787a", textWithoutError,
       "an error reply arrived for a call that declares no error type: 01 01 00 00 00 78 7a", true},
      {"end of a stream", "02", textWithError, "the engine ended a stream, but no call of this application streams",
       true},
      {"abort", "0305000000626f6f6d21", textWithError, "EnginePanic(boom!)", true},
      {"unknown action", "04", textWithError, "Unsupported message (action=4)", true},
      {"reply shorter than its type", "00030000006162", textWithError,
       "RangeError: reading 3 bytes at offset 5 of a reply of 7 bytes", true},
  };
  Bridge b;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b.fake.reset();
    b.fake.pushReply(hexBytes(c.reply));
    auto call = [&] {
      return b.api().runSyncTask(
          kSomeSyncId,
          [](WireWriter& w) {
            w.putText(QStringLiteral("abc"));
            w.putBool(true);
          },
          c.codec);
    };
    if (c.fails) {
      expectErrorText(call, QString::fromUtf8(c.expected));
    } else {
      EXPECT_EQ(call(), QString::fromUtf8(c.expected));
    }
    const QList<FakeCall> calls = b.fake.calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].id, kSomeSyncId);
    // Length 3 as 03000000, abc as 616263, then true as the single byte 01.
    EXPECT_EQ(calls[0].bytes.toHex(), QByteArray("0300000061626301"));
    EXPECT_EQ(b.fake.liveSyncReplies(), 0);  // freed, success or not
    EXPECT_EQ(b.fake.liveBuffers(), 0);
  }
}

TEST(SyncCalls, NegativeReplyLengthIsAnArgumentErrorAndTheReplyIsFreed) {
  Bridge b;
  b.fake.pushReply(hexBytes("00"), -3);
  EXPECT_THROW(b.api().runSyncTask(kSomeSyncId, [](WireWriter&) {}, numberWithError), bridge::ArgumentError);
  EXPECT_EQ(b.fake.liveSyncReplies(), 0);
}

// An ArgumentError thrown by the argument writer surfaces as an EnginePanic whose message keeps
// the original type and text behind a fixed prefix.
TEST(SyncCalls, OtherFailuresWhileWritingBecomeASyncAbortAndSendNothing) {
  Bridge b;
  try {
    b.api().runSyncTask(
        kSomeSyncId,
        [](WireWriter& w) {
          // Written before the throw so that the buffer is already in use, and its release is
          // tested too.
          w.putText(QStringLiteral("x"));
          throw bridge::ArgumentError(QStringLiteral("bad"));
        },
        numberWithError);
    ADD_FAILURE() << "no failure";
  } catch (const EnginePanic& panic) {
    EXPECT_TRUE(panic.message().startsWith(QStringLiteral("EXECUTE_SYNC_ABORT ArgumentError: bad")));
  }
  EXPECT_TRUE(b.fake.calls().isEmpty());
  EXPECT_EQ(b.fake.liveBuffers(), 0);
}

// Each call gets its own port, and a reply is matched by port, not by order of arrival.
TEST(AsyncCalls, RepliesInReverseOrderCompleteTheirOwnTasks) {
  Bridge b;
  QCoro::Task<QString> first = b.api().bridgeCallAsync(
      kSomeAsyncId, [](WireWriter& w) { w.putText(QStringLiteral("a")); }, textWithError);
  QCoro::Task<QString> second = b.api().bridgeCallAsync(
      kSomeAsyncId, [](WireWriter& w) { w.putText(QStringLiteral("b")); }, textWithError);
  // Both requests are recorded before either task is awaited: the call sends at once and awaiting
  // only collects the reply.
  const QList<FakeCall> calls = b.fake.calls();
  ASSERT_EQ(calls.size(), 2);
  EXPECT_TRUE(calls[0].async);
  EXPECT_NE(calls[0].port, calls[1].port);
  EXPECT_TRUE(b.fake.post(calls[1].port, hexBytes("00060000007365636f6e64")));
  EXPECT_TRUE(b.fake.post(calls[0].port, hexBytes("00050000006669727374")));
  EXPECT_EQ(awaitTask(std::move(second)), QStringLiteral("second"));
  EXPECT_EQ(awaitTask(std::move(first)), QStringLiteral("first"));
  EXPECT_EQ(b.fake.liveBuffers(), 0);
}

TEST(AsyncCalls, AcceptTheFramedAndThePairForms) {
  struct Case {
    const char* name;
    int kind;
    int action;
    const char* bytes;
    const char* expected;
    bool fails;
  };
  // Kind 0 carries the action as its first byte; kind 1 carries it beside the bytes. A pair
  // success holds a length and the text, but pair abort and error hold bare text: 6f6f7073 is oops
  // with no length. The byte ff is not valid UTF-8, so that error is reported raw, with its action
  // 01 put in front.
  const Case cases[] = {
      {"framed error", 0, 0, "0104000000676f6e65", "EngineError(gone)", true},
      {"pair success", 1, 0, "020000006f6b", "ok", false},
      {"pair abort", 1, 3, "6f6f7073", "EnginePanic(oops)", true},
      {"pair error", 1, 1, "78", "EngineError(x)", true},
      {"pair error that is no text", 1, 1, "ff", "an error reply arrived for a call that declares no error type: 01 ff", true},
      {"pair unknown action", 1, 7, "", "Unsupported message (action=7)", true},
  };
  Bridge b;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b.fake.reset();
    QCoro::Task<QString> task = b.api().bridgeCallAsync(kSomeAsyncId, [](WireWriter&) {}, textWithError);
    const QList<FakeCall> calls = b.fake.calls();
    ASSERT_EQ(calls.size(), 1);
    b.fake.post(calls[0].port, hexBytes(c.bytes), c.kind, c.action);
    if (c.fails)
      expectErrorText([&] { awaitTask(std::move(task)); }, QString::fromUtf8(c.expected));
    else
      EXPECT_EQ(awaitTask(std::move(task)), QString::fromUtf8(c.expected));
  }
}

// Unlike a failing reply, which surfaces when the task is awaited, a failing writer throws from
// the call itself, here with its exception type unchanged.
TEST(AsyncCalls, WritingFailureIsRaisedAtTheCallAndSendsNothing) {
  Bridge b;
  // Taken first to show that the failed call leaves no reply port open.
  const qsizetype ports = b.api().ports().openPortCount();
  EXPECT_THROW(b.api().bridgeCallAsync(
                   kSomeAsyncId, [](WireWriter& w) { w.putText(QStringLiteral("x")); w.putHandle(ProjectHandle()); }, textWithError),
               HandleDisposedError);
  EXPECT_TRUE(b.fake.calls().isEmpty());
  EXPECT_EQ(b.api().ports().openPortCount(), ports);
  EXPECT_EQ(b.fake.liveBuffers(), 0);
}

// The success arrives first and settles the task; the abort posted after it to the same port
// changes nothing, even though the task has not been awaited yet.
TEST(AsyncCalls, OnlyTheFirstMessageOfAPortCounts) {
  Bridge b;
  QCoro::Task<QString> task = b.api().bridgeCallAsync(kSomeAsyncId, [](WireWriter&) {}, textWithError);
  const std::int64_t port = b.fake.calls().at(0).port;
  b.fake.post(port, hexBytes("00010000006f"));
  b.fake.post(port, hexBytes("0305000000626f6f6d21"));
  EXPECT_EQ(awaitTask(std::move(task)), QStringLiteral("o"));
}

}  // namespace
}  // namespace quvrel::test
