// Calls that do not keep to the interface: buffers that claim more than they hold, handles of the
// wrong kind, text that is not UTF-8, paths that are not full paths, and replies the application
// refuses. Each ends in a framed error or abort, writes nothing and leaks nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/engine_dispatcher.h"
#include "api/engine_function_ids.h"
#include "api/engine_records.h"
#include "api/handle_registry.h"
#include "api/wire_codec.h"
#include "core/engine_errors.h"
#include "test_env.h"

namespace quvrel::engine {
namespace {

using namespace std::chrono_literals;

// Works on the engine's entry points at the level of bytes. Arguments are built with WireOut and
// sent either through runCall, which returns the reply, or through dispatchSync and dispatchAsync
// in a buffer from allocateBuffer; parse then turns the framed answer into a Reply. Asynchronous
// replies land in the one shared Port, so a test installs Port::post before dispatching, takes one
// reply for each dispatch and removes the function at the end. Sheets and projects are real
// objects held by counted tokens, and a test lowers the ones it still owns.
struct Reply {
  // The first byte is unsigned and can never give -1, so a Reply that was not parsed cannot pass
  // for a success. In the tests below 0 is a result, 1 an error and 3 a call whose arguments or
  // handle were refused.
  int action = -1;
  std::string text;  // the error or abort message
  std::uint64_t token = 0;  // a handle result
};

// The action decides how the rest is read. A result does not say what it holds, so a token is read
// only when the caller knows that the function returns one; after any other action the rest is one
// counted text, left empty if the reply ends there.
Reply parse(const std::uint8_t* data, std::size_t size, bool handleResult = false) {
  WireIn in(data, size);
  Reply reply;
  reply.action = in.readUint8();
  if (reply.action == 0 && handleResult) reply.token = in.readUint64();
  if (reply.action != 0 && in.remaining() > 0) reply.text = in.readText();
  return reply;
}

// The reply is returned for both kinds of call: async is only passed on to runCall, and Port plays
// no part.
std::vector<std::uint8_t> replyBytes(std::int32_t id, bool async, WireOut arguments) {
  return runCall(id, async, arguments.bytes().data(), arguments.bytes().size());
}

Reply call(std::int32_t id, bool async, WireOut arguments, bool handleResult = false) {
  const std::vector<std::uint8_t> reply = replyBytes(id, async, std::move(arguments));
  return parse(reply.data(), reply.size(), handleResult);
}

// The replies that reach the application's port, and whether the port takes them.
struct Port {
  // Guards the queue between post, which fills it, and next, which drains it.
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::vector<std::uint8_t>> replies;
  // What post answers the engine. Port outlives each test, so a test that sets this to false has
  // to put it back.
  bool accept = true;

  // Copies the message's bytes into the queue before returning. A refused reply is queued as well,
  // which lets a test read the token out of a reply that the engine was told nobody took.
  static bool post(std::int64_t, const QvxMessage* message) {
    Port& port = instance();
    std::lock_guard lock(port.mutex);
    port.replies.emplace_back(message->data, message->data + message->length);
    port.arrived.notify_all();
    return port.accept;
  }
  // post is installed as a plain function with no object attached, so it can only find its queue
  // through a static.
  static Port& instance() {
    static Port port;
    return port;
  }
  std::vector<std::uint8_t> next() {
    std::unique_lock lock(mutex);
    // The condition is checked before waiting, so a reply posted before next was called is not
    // missed.
    EXPECT_TRUE(arrived.wait_for(lock, 10s, [&] { return !replies.empty(); })) << "no reply came";
    // EXPECT_TRUE records a timeout but does not stop, and front() must not be called on an empty
    // vector.
    if (replies.empty()) return {};
    std::vector<std::uint8_t> reply = std::move(replies.front());
    replies.erase(replies.begin());
    return reply;
  }
};

// Arguments in a buffer of the engine's allocator, as the application hands them over.
std::uint8_t* engineBuffer(const std::vector<std::uint8_t>& bytes, std::int32_t capacity) {
  // Each dispatch gets a new buffer, and the tests free none of them: it goes to the engine with
  // the call.
  std::uint8_t* data = allocateBuffer(capacity);
  // Bounded by the capacity. With 9 bytes in a buffer of 16, the last 7 stay as the allocator left
  // them.
  std::memcpy(data, bytes.data(), std::min<std::size_t>(bytes.size(), std::size_t(capacity)));
  return data;
}

bool eventually(const std::function<bool()>& condition) {
  for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
    if (condition()) return true;
    std::this_thread::sleep_for(2ms);
  }
  // One last look, for a condition that came true during the final sleep.
  return condition();
}

// The caller gets one reference and must lower it. A fatal assertion cannot be used in a function
// that returns a value, so a failed call is recorded and the token stays 0.
std::uint64_t newSheet() {
  WireOut a;
  a.putInt32(64);
  a.putInt32(64);
  a.putText("Couleurs");
  const Reply reply = call(functionId::engineNewSheet, false, a, true);
  EXPECT_EQ(reply.action, 0) << reply.text;
  return reply.token;
}

// The bytes carry no field names, so the order and types of these puts must match what
// engineCreateDrawing reads.
WireOut drawingArguments(const std::string& path) {
  WireOut a;
  a.putText(path);
  a.putText("T");
  a.putText("");
  a.putFloat32(20.0f);
  a.putFloat32(20.0f);
  a.putInt32(72);
  a.putInt32(1);
  return a;
}

std::uint64_t newProject(const std::string& path) {
  const Reply reply = call(functionId::engineCreateDrawing, true, drawingArguments(path), true);
  EXPECT_EQ(reply.action, 0) << reply.text;
  return reply.token;
}

// Returned as a WireOut so that callers can add the arguments that follow the token.
WireOut tokenArgument(std::uint64_t token) {
  WireOut a;
  a.putUint64(token);
  return a;
}

// The expected replies follow one rule: what can be read is the smaller of capacity and used, and
// nothing when used is negative.
TEST(HostileCalls, ArgumentsAreReadNoFurtherThanTheirBuffer) {
  storePostFunction(&Port::post);
  // A text's count, then as many of its bytes as the buffer holds.
  auto textOf = [](std::int32_t count, const std::string& start) {
    // The count is written by itself so that it can disagree with the bytes behind it. For "stylo"
    // that makes 4 + 5 = 9 bytes.
    WireOut out;
    out.putInt32(count);
    std::vector<std::uint8_t> bytes = out.bytes();
    bytes.insert(bytes.end(), start.begin(), start.end());
    return bytes;
  };
  // In the second case the count, (1 << 24) - 4, plus its own 4 bytes is exactly the claimed use,
  // so only the capacity shows that no more than 60 bytes of text are there.
  const struct {
    const char* name;
    std::vector<std::uint8_t> arguments;
    std::int32_t capacity;
    std::int32_t used;
    int action;
    std::string text;
  } cases[] = {
      {"used within the buffer", textOf(5, "stylo"), 9, 9, 0, ""},
      {"used far beyond the buffer, a long text inside", textOf((1 << 24) - 4, std::string(60, 'a')), 64, 1 << 24, 3,
       "the call's arguments end before the value at offset 4"},
      {"used beyond the buffer, the text inside it", textOf(5, "stylo"), 9, 4096, 0, ""},
      {"bytes past the arguments within the buffer", textOf(5, "stylo"), 16, 16, 3,
       "7 bytes left after the call's arguments"},
      {"negative used", textOf(5, "stylo"), 9, -9, 3, "the call's arguments end before the value at offset 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QvxSyncReply sync =
        dispatchSync(functionId::engineBrushDefaults, engineBuffer(c.arguments, c.capacity), c.capacity, c.used);
    // The length is signed, and the cast below would turn a negative one into a huge size.
    ASSERT_GT(sync.length, 0);
    const Reply syncReply = parse(sync.data, std::size_t(sync.length));
    // Can be freed before the checks, as Reply holds its own copy of the text.
    freeSyncReply(sync);
    EXPECT_EQ(syncReply.action, c.action);
    EXPECT_EQ(syncReply.text, c.text);

    // The asynchronous dispatcher reads the same bytes: engineOpenProject takes one text too.
    dispatchAsync(functionId::engineOpenProject, 1, engineBuffer(c.arguments, c.capacity), c.capacity, c.used);
    const std::vector<std::uint8_t> posted = Port::instance().next();
    const Reply asyncReply = parse(posted.data(), posted.size());
    // The action is not compared here, since the same bytes fare differently: "stylo" is a brush
    // to one function and no full path to the other.
    if (c.action == 0)
      EXPECT_EQ(asyncReply.text, errors::kInvalidFilePath) << "read the text, refused it as a path";
    else
      EXPECT_EQ(asyncReply.text, c.text);
  }
  storePostFunction(nullptr);
}

// Three of each are made in turn, so both registries are filled alike and a token looked up by its
// position alone would find an object of the wrong kind.
TEST(HostileCalls, ATokenOfAnotherKindIsRefusedLikeAnUnknownOne) {
  const std::string dir = test::freshDir("tokens").toStdString();
  std::vector<std::uint64_t> sheets, projects;
  for (int i = 0; i < 3; ++i) {
    sheets.push_back(newSheet());
    projects.push_back(newProject(dir + "/p" + std::to_string(i) + ".qvx"));
  }
  const struct {
    const char* name;
    const std::vector<std::uint64_t>& tokens;
    std::int32_t function;
    const char* refusal;
  } cases[] = {
      {"a sheet's token on a project function", sheets, functionId::engineProjectInfo,
       "stale or foreign ProjectHandle handle"},
      {"a project's token on a sheet function", projects, functionId::engineCanvasWidth,
       "stale or foreign DrawingSession handle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::uint64_t token : c.tokens) {
      // Passed without a raise, unlike in the calls that succeed: a refusal must leave the count
      // at 1.
      const Reply reply = call(c.function, false, tokenArgument(token));
      EXPECT_EQ(reply.action, 3);
      EXPECT_EQ(reply.text, c.refusal);
    }
  }
  for (std::uint64_t t : sheets) EXPECT_EQ(sessionRegistry().count(t), 1) << "the sheet is untouched";
  for (std::uint64_t t : sheets) sessionRegistry().lower(t);
  for (std::uint64_t t : projects) projectRegistry().lower(t);
}

TEST(HostileCalls, AReplyThePortRefusesGivesBackTheHandleItCarried) {
  const std::string dir = test::freshDir("refused").toStdString();
  const struct {
    const char* name;
    bool accept;
    bool stillHeld;
  } cases[] = {
      {"the port takes the reply: the application holds the project", true, true},
      {"the port refuses it: the project is released", false, false},
  };
  storePostFunction(&Port::post);
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the dispatch, because post may run as soon as the call is made.
    Port::instance().accept = c.accept;
    // Kept in a variable of its own, since arguments may refer to bytes inside it.
    WireOut written = drawingArguments(dir + "/r" + std::to_string(round++) + ".qvx");
    const std::vector<std::uint8_t>& arguments = written.bytes();
    const auto size = std::int32_t(arguments.size());
    dispatchAsync(functionId::engineCreateDrawing, 7, engineBuffer(arguments, size), size, size);
    const std::vector<std::uint8_t> posted = Port::instance().next();
    const Reply reply = parse(posted.data(), posted.size(), true);
    ASSERT_EQ(reply.action, 0) << reply.text;
    if (c.stillHeld) {
      EXPECT_EQ(projectRegistry().count(reply.token), 1);
      projectRegistry().lower(reply.token);
    } else {
      // next can wake before post has returned its refusal, and the release can only follow that,
      // so the count is polled.
      EXPECT_TRUE(eventually([&] { return projectRegistry().count(reply.token) == 0; }));
    }
  }
  Port::instance().accept = true;
  storePostFunction(nullptr);
}

TEST(HostileCalls, MalformedTextAndUntrustedPathsAreRefusedAndNothingIsWritten) {
  const std::string dir = test::freshDir("texts").toStdString();
  const std::uint64_t sheet = newSheet();
  const std::uint64_t project = newProject(dir + "/project.qvx");
  auto layers = [&] {
    // A call uses up one reference of its token. Raising first keeps the test's own reference
    // alive for the next call and for the lower at the end.
    sessionRegistry().raise(sheet);
    const std::vector<std::uint8_t> bytes = replyBytes(functionId::engineLayerList, false, tokenArgument(sheet));
    WireIn in(bytes.data(), bytes.size());
    in.readUint8();
    return in.readList([](WireIn& r) { return LayerInfo::decode(r); });
  };
  auto addLayer = [&](const std::string& name) {
    sessionRegistry().raise(sheet);
    WireOut a = tokenArgument(sheet);
    a.putText(name);
    return call(functionId::engineAddLayer, false, a);
  };
  // engineSelectLayer takes a whole LayerInfo, so the layer is read, given the new name and sent
  // back.
  auto rename = [&](const std::string& name) {
    LayerInfo layer = layers().front();
    layer.name = name;
    sessionRegistry().raise(sheet);
    WireOut a = tokenArgument(sheet);
    layer.encode(a);
    return call(functionId::engineSelectLayer, false, a);
  };
  auto saveAs = [&](const std::string& path) {
    projectRegistry().raise(project);
    WireOut a = tokenArgument(project);
    a.putText(path);
    return call(functionId::engineSaveProjectAs, true, a);
  };
  auto create = [&](const std::string& path) { return call(functionId::engineCreateDrawing, true, drawingArguments(path)); };

  // The first three would decode to U+002F in two bytes, to U+D800, and to a two-byte sequence
  // without its second byte. The literal "\x80" "b" is split because b is a hex digit and would
  // join the escape.
  const std::vector<std::pair<const char*, std::string>> malformed = {
      {"overlong slash", "a\xC0\xAF"},          {"surrogate", "a\xED\xA0\x80"},
      {"cut sequence", "caf\xC3"},               {"lone continuation byte", "\x80" "b"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80"},  {"invalid byte", "\xFF"},
  };
  // Listed after the project was made, so that whatever it put in the folder is in both lists.
  const std::vector<std::string> entriesBefore = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  }();
  const std::string name = layers().front().name;
  const std::size_t count = layers().size();

  for (const auto& [what, text] : malformed) {
    SCOPED_TRACE(what);
    // All four calls run while this list is built, before the first check. Inside the loop, call
    // is the label and hides the function.
    for (const auto& [call, reply] : {std::pair{"add layer", addLayer(text)}, {"rename", rename(text)},
                                      {"save as", saveAs(dir + "/" + text + ".qvx")},
                                      {"create", create(dir + "/" + text + ".qvx")}}) {
      SCOPED_TRACE(call);
      EXPECT_EQ(reply.action, 1);
      EXPECT_EQ(reply.text, errors::kMalformedText);
    }
  }
  const struct {
    const char* name;
    // A std::string built with its length, 8, because a plain C string would end at the NUL and
    // leave "/a".
    std::string path;
  } paths[] = {
      {"a NUL inside", dir + std::string("/a\0b.qvx", 8)},
      {"relative", "relative-save.qvx"},
      {"relative with a folder", "sub/relative-save.qvx"},
      {"empty", ""},
  };
  for (const auto& c : paths) {
    SCOPED_TRACE(c.name);
    for (const auto& [call, reply] : {std::pair{"save as", saveAs(c.path)}, {"create", create(c.path)}}) {
      SCOPED_TRACE(call);
      EXPECT_EQ(reply.action, 1);
      EXPECT_EQ(reply.text, errors::kInvalidFilePath);
    }
    EXPECT_FALSE(std::filesystem::exists("relative-save.qvx")) << "written in the working folder";
  }
  std::vector<std::string> entriesAfter;
  for (const auto& e : std::filesystem::directory_iterator(dir)) entriesAfter.push_back(e.path().filename().string());
  EXPECT_EQ(entriesAfter, entriesBefore) << "a refused path wrote a file";
  EXPECT_EQ(layers().size(), count) << "a refused name added a layer";
  EXPECT_EQ(layers().front().name, name) << "a refused name renamed the layer";

  // Well-formed text of every length of sequence goes through.
  EXPECT_EQ(addLayer("é€𝄞").action, 0);
  // The sheet that refused the malformed names still takes a good one, whose characters are two,
  // three and four bytes long.
  EXPECT_EQ(layers().size(), count + 1);
  EXPECT_EQ(saveAs(dir + "/é€𝄞.qvx").action, 0);
  EXPECT_TRUE(std::filesystem::exists(dir + "/é€𝄞.qvx"));
  sessionRegistry().lower(sheet);
  projectRegistry().lower(project);
}

}  // namespace
}  // namespace quvrel::engine
