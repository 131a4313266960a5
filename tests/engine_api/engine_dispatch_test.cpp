#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/drawing_session_object.h"
#include "api/engine_dispatcher.h"
#include "api/engine_function_ids.h"
#include "api/handle_registry.h"
#include "api/wire_codec.h"

namespace quvrel::engine {
namespace {

struct Reply {
  int action;
  std::string text;  // the result or message as text, when there is one
};

Reply call(std::int32_t id, bool async, const std::vector<std::uint8_t>& arguments) {
  const std::vector<std::uint8_t> bytes = runCall(id, async, arguments.data(), arguments.size());
  WireIn in(bytes.data(), bytes.size());
  Reply reply{in.readUint8(), {}};
  if (in.remaining() > 0) reply.text = in.readText();
  return reply;
}

std::vector<std::uint8_t> uint64Bytes(std::uint64_t value) {
  WireOut out;
  out.putUint64(value);
  return out.bytes();
}

std::vector<std::uint8_t> textBytes(const std::vector<std::string>& values) {
  WireOut out;
  for (const std::string& value : values) out.putText(value);
  return out.bytes();
}

TEST(EngineDispatch, AnswersEachKindOfCall) {
  struct Case {
    const char* name;
    std::int32_t id;
    bool async;
    std::vector<std::uint8_t> arguments;
    int action;
    std::string text;
  };
  const Case cases[] = {
      {"implemented function", functionId::engineProjectExtension, false, {}, 0, "qvx"},
      {"function that refuses its arguments", functionId::engineReadHandFont, true,
       textBytes({"/nowhere", "../x"}), 1, "invalid hand-made font id"},
      {"id the table does not list", 999, false, {}, 3, "unknown function id 999"},
      {"synchronous function called asynchronously", functionId::engineProjectExtension, true, {}, 3,
       "engineProjectExtension is synchronous"},
      {"arguments longer than the function's", functionId::engineProjectExtension, false, {1, 2}, 3,
       "2 bytes left after the call's arguments"},
      {"arguments shorter than the function's", functionId::engineNewSheet, false, {1, 0}, 3,
       "the call's arguments end before the value at offset 0"},
      {"stale session handle", functionId::engineCurrentLayerId, false, uint64Bytes(0xDEAD0000), 3,
       "stale or foreign DrawingSession handle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Reply reply = call(c.id, c.async, c.arguments);
    EXPECT_EQ(reply.action, c.action);
    EXPECT_EQ(reply.text, c.text);
  }
}

// The engine owns the reference that comes with each handle argument and gives it back when the
// call ends, even when the call ends before its function runs (arguments the function does not
// take).
TEST(EngineDispatch, GivesBackTheReferencesOfHandleArguments) {
  bool freed = false;
  // The registry never looks inside the object, so a stand-in allocation serves as a project.
  std::shared_ptr<ProjectObject> project(reinterpret_cast<ProjectObject*>(new int(0)), [&freed](ProjectObject* p) {
    delete reinterpret_cast<int*>(p);
    freed = true;
  });
  const std::uint64_t address = projectRegistry().adopt(std::move(project));
  ASSERT_TRUE(projectRegistry().raise(address));  // what the application does when it sends the handle
  WireOut arguments;
  arguments.putUint64(address);
  arguments.putText("album.qvx");
  arguments.putCount(0);
  arguments.putUint8(7);
  const Reply reply = call(functionId::engineImportCast, true, arguments.bytes());
  EXPECT_EQ(reply.action, 3);
  EXPECT_EQ(reply.text, "1 bytes left after the call's arguments");
  EXPECT_EQ(projectRegistry().count(address), 1);
  EXPECT_FALSE(freed);
  projectRegistry().lower(address);
  EXPECT_TRUE(freed);
}

// A sheet's functions run with the sheet's lock held by the dispatch: a call waits while the lock
// is held elsewhere (a worker storing the sheet, say) and goes on once it is given back.
TEST(EngineDispatch, HoldsTheSheetsLockWhileItsFunctionRuns) {
  WireOut sheetArguments;
  sheetArguments.putInt32(64);
  sheetArguments.putInt32(48);
  sheetArguments.putText("Couleurs");
  const std::vector<std::uint8_t> made =
      runCall(functionId::engineNewSheet, false, sheetArguments.bytes().data(), sheetArguments.bytes().size());
  WireIn in(made.data(), made.size());
  ASSERT_EQ(in.readUint8(), 0);
  const std::uint64_t address = in.readUint64();
  const std::shared_ptr<DrawingSessionObject> sheet = sessionRegistry().find(address);

  struct Case {
    const char* name;
    std::int32_t id;
    std::size_t replySize;  // the action byte and the result
  };
  const Case cases[] = {
      {"a function with a result", functionId::engineCanvasWidth, 5},
      {"a function without one", functionId::engineFitView, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_lock<std::mutex> held = sheet->lock();
    ASSERT_TRUE(sessionRegistry().raise(address));  // the reference that comes with the argument
    std::atomic<bool> answered{false};
    std::vector<std::uint8_t> reply;
    std::thread caller([&] {
      const std::vector<std::uint8_t> arguments = uint64Bytes(address);
      reply = runCall(c.id, false, arguments.data(), arguments.size());
      answered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(answered) << "the call ran while the sheet was locked";
    held.unlock();
    caller.join();
    ASSERT_EQ(reply.size(), c.replySize);
    EXPECT_EQ(reply[0], 0);
  }
  sessionRegistry().lower(address);
}

// A mark's history step lasts as long as its scope, unless the gesture goes on in later calls; a
// layer that takes no paint opens none.
TEST(MarkScope, ClosesItsStepUnlessKeptOpen) {
  DrawingSessionObject sheet(std::make_unique<DrawingSession>(64, 64, "Couleurs"));
  {
    MarkScope mark(sheet);
    ASSERT_TRUE(mark);
    EXPECT_TRUE(sheet.markOpen());
  }
  EXPECT_FALSE(sheet.markOpen()) << "closed at the end of the scope";

  EXPECT_THROW(
      {
        MarkScope mark(sheet);
        throw EngineFailure("the tool failed");
      },
      EngineFailure);
  EXPECT_FALSE(sheet.markOpen()) << "closed when the tool throws";

  {
    MarkScope mark(sheet);
    mark.keepOpen();
  }
  EXPECT_TRUE(sheet.markOpen()) << "left to the call that ends the gesture";
  sheet.endMark();
  EXPECT_FALSE(sheet.markOpen());

  for (LayerInfo layer : sheet.session().layerList()) {
    if (layer.id != sheet.session().currentLayerId()) continue;
    layer.visible = false;
    sheet.session().applyLayerInfo(layer);
  }
  MarkScope onHidden(sheet);
  EXPECT_FALSE(onHidden);
  EXPECT_EQ(onHidden.layer(), nullptr);
  EXPECT_FALSE(sheet.markOpen());
}

struct Thing {
  int value = 0;
};

TEST(HandleRegistry, CountsReferencesAndRefusesUnknownAddresses) {
  HandleRegistry<Thing> registry("Thing");
  auto thing = std::make_shared<Thing>();
  std::weak_ptr<Thing> watch = thing;
  const std::uint64_t address = registry.adopt(std::move(thing));
  EXPECT_EQ(registry.count(address), 1);
  EXPECT_TRUE(registry.raise(address));
  EXPECT_EQ(registry.find(address).get(), watch.lock().get());
  EXPECT_THROW(registry.find(address + 8), EngineAbort);
  EXPECT_FALSE(registry.raise(address + 8));
  EXPECT_FALSE(registry.lower(address + 8));
  EXPECT_TRUE(registry.lower(address));
  EXPECT_FALSE(watch.expired());
  EXPECT_TRUE(registry.lower(address));
  EXPECT_TRUE(watch.expired());  // the last reference frees the object
  EXPECT_THROW(registry.find(address), EngineAbort);
  EXPECT_FALSE(registry.lower(address));  // a lower too many is ignored, never a double free

  // A new object never gets a freed object's address, even where memory is reused.
  const std::uint64_t next = registry.adopt(std::make_shared<Thing>());
  EXPECT_NE(next, address);
  auto shared = std::make_shared<Thing>();
  const std::uint64_t once = registry.adopt(shared);
  EXPECT_EQ(registry.adopt(shared), once);  // the same object handed out again: one more reference
  EXPECT_EQ(registry.count(once), 2);
}

TEST(HandleRegistry, CountsStayRightAcrossThreads) {
  HandleRegistry<Thing> registry("Thing");
  const std::uint64_t address = registry.adopt(std::make_shared<Thing>());
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        registry.raise(address);
        registry.lower(address);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(registry.count(address), 1);
}

}  // namespace
}  // namespace quvrel::engine
