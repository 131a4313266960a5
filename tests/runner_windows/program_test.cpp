// Runs the built program quvrel.exe against the stand-in embedding, which reports what it was
// given and what the window looked like at the first frame.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Gives the test program's own folder with its trailing separator; quvrel.exe is expected beside
// it. If the path held no separator, npos + 1 would wrap to 0 and the result would be empty.
std::wstring programFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// Cuts each UTF-16 unit to one byte, which is right for ASCII only. It is used just for the text
// of a failure message.
std::string narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += static_cast<char>(c);
  return out;
}

struct ProgramRun {
  // Stays at this value when the program never started, so it matches neither of the exit codes 0
  // and 1 that the tests expect.
  DWORD exitCode = 0xffffffff;
  std::vector<std::string> report;

  bool has(const std::string& line) const {
    for (const std::string& l : report)
      if (l == line) return true;
    return false;
  }
  // The lines starting with prefix, without it.
  std::vector<std::string> lines(const std::string& prefix) const {
    // A search backwards from position 0 can match only at the start of the line. A line holding
    // just the prefix yields an empty string, which is how an empty argument stays in the list.
    std::vector<std::string> found;
    for (const std::string& l : report)
      if (l.rfind(prefix, 0) == 0) found.push_back(l.substr(prefix.size()));
    return found;
  }
};

// Starts quvrel.exe with the given argument text after the program name and waits for it.
ProgramRun runProgram(const std::wstring& arguments, const char* failure = "") {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  // GetTempFileNameW creates the file to reserve its name. It is deleted again before the start,
  // so a report found later was written by the program.
  wchar_t reportPath[MAX_PATH] = {};
  ::GetTempFileNameW(temp, L"qvr", 0, reportPath);
  ::DeleteFileW(reportPath);

  ::SetEnvironmentVariableW(L"QUVREL_STANDIN_REPORT", reportPath);
  ::SetEnvironmentVariableA("QUVREL_STANDIN_FAIL", failure);
  ::SetEnvironmentVariableW(L"QUVREL_STANDIN_CLOSE_AFTER_SHOW", L"1");

  // The child gets its copy of the environment when it is created. The variables set above must
  // therefore be in place before the start and can be removed right after it.
  const std::wstring program = programFolder() + L"quvrel.exe";
  // The program path is quoted because it may contain blanks. The arguments are appended as they
  // are, so a non-empty text must begin with its own blank. The string is not const because
  // CreateProcessW may write to the command line buffer.
  std::wstring commandLine = L"\"" + program + L"\"" + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  ProgramRun run;
  // A freshly booted Wine prefix under load can refuse the first start with an internal error;
  // the program itself has not run then, so trying again is safe.
  BOOL started = FALSE;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt > 0) ::Sleep(500);
    started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               programFolder().c_str(), &startup, &process);
  }
  ::SetEnvironmentVariableW(L"QUVREL_STANDIN_REPORT", nullptr);
  ::SetEnvironmentVariableW(L"QUVREL_STANDIN_FAIL", nullptr);
  ::SetEnvironmentVariableW(L"QUVREL_STANDIN_CLOSE_AFTER_SHOW", nullptr);
  if (!started) {
    ADD_FAILURE() << "cannot start " << narrow(program) << ": error " << ::GetLastError();
    return run;
  }
  // A program that hangs is ended after 15 seconds, so it fails this test without holding up the
  // rest.
  if (::WaitForSingleObject(process.hProcess, 15000) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.hProcess, 99);
    ADD_FAILURE() << "the program did not end";
  }
  ::GetExitCodeProcess(process.hProcess, &run.exitCode);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);

  // Read only after the program has ended, when its report is complete. If it wrote none, the
  // stream does not open and the list stays empty.
  std::ifstream file(reportPath);
  for (std::string line; std::getline(file, line);) run.report.push_back(line);
  file.close();
  ::DeleteFileW(reportPath);
  return run;
}

std::string reportAsText(const ProgramRun& run) {
  std::ostringstream out;
  for (const std::string& line : run.report) out << "  " << line << "\n";
  return out.str();
}

}  // namespace

TEST(Program, PassesItsArgumentsAsUtf8InOrder) {
  // Text that cannot be converted becomes an empty argument and is not dropped, so the later ones
  // keep their positions. Comparing whole lists checks the number and the order too.
  struct Case {
    const char* name;
    std::wstring arguments;
    std::vector<std::string> expected;  // hex of each argument's UTF-8
  } cases[] = {
      {"no arguments", L"", {}},
      // "a", "é" and an argument holding an unpaired surrogate, as a launcher can pass them.
      {"valid and invalid UTF-16", L" a \u00e9 x\xd800y", {"61", "c3a9", ""}},
      {"quoted argument with a blank", L" \"two words\" \"\"", {"74776f20776f726473", ""}},
  };
  for (const Case& c : cases) {
    const ProgramRun run = runProgram(c.arguments);
    EXPECT_EQ(run.exitCode, 0u) << c.name;
    EXPECT_EQ(run.lines("arg "), c.expected) << c.name << "\n" << reportAsText(run);
  }
}

TEST(Program, OpensTheScaledWindowHiddenThenMaximisedAndEndsWithZeroOnClose) {
  const ProgramRun run = runProgram(L"");
  EXPECT_EQ(run.exitCode, 0u);
  const std::string facts = reportAsText(run);
  EXPECT_TRUE(run.has("project assets=data\\assets unicode=data\\icudtl.dat library=data\\app.so")) << facts;
  EXPECT_EQ(run.lines("plugin "),
            (std::vector<std::string>{"FileDropPlugin", "FileSelectorPlugin", "ScreenInfoPlugin", "WindowManagerPlugin"}))
      << facts;
  EXPECT_TRUE(run.has("window host")) << "the application drives the runner's window\n" << facts;
  // 144 DPI: (10, 10) and 1280 by 720 logical pixels become (15, 15) and 1920 by 1080.
  const std::vector<std::string> frames = run.lines("frame ");
  // The program closes once its window has been shown, so exactly one frame is expected.
  ASSERT_EQ(frames.size(), 1u) << facts;
  // The rest of the line, from the dark value on, is left out of the comparison.
  EXPECT_EQ(frames[0].substr(0, frames[0].find(" dark=")), "visible=0 zoomed=0 rect=15,15,1920,1080");
  const std::vector<std::string> shown = run.lines("after-frame ");
  ASSERT_EQ(shown.size(), 1u) << facts;
  // The text compared is 19 characters long, including its last blank; what follows it is not
  // checked.
  EXPECT_EQ(shown[0].substr(0, 19), "visible=1 zoomed=1 ");
  EXPECT_TRUE(run.has("released")) << facts;
}

TEST(Program, EndsWithOneAndShowsNothingWhenTheViewCannotBeMade) {
  for (const char* failure : {"controller", "engine", "view"}) {
    const ProgramRun run = runProgram(L" a", failure);
    EXPECT_EQ(run.exitCode, 1u) << failure;
    EXPECT_TRUE(run.lines("frame ").empty()) << failure << "\n" << reportAsText(run);
    EXPECT_TRUE(run.lines("after-frame ").empty()) << failure;
  }
}

TEST(Program, DeclaresDpiAwarenessInvokerRightsAndWindows10) {
  const std::wstring program = programFolder() + L"quvrel.exe";
  // Loaded as data only: the resources can be read, but none of the program's code runs.
  HMODULE module = ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  // Type 24 is RT_MANIFEST, and ID 1 is the one the system reads for a program.
  HRSRC manifest = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(manifest, nullptr);
  const char* data = static_cast<const char*>(::LockResource(::LoadResource(module, manifest)));
  // Resource data has no terminating null, so the length has to come from SizeofResource.
  const std::string text(data, ::SizeofResource(module, manifest));
  EXPECT_NE(text.find(">PerMonitorV2<"), std::string::npos);
  EXPECT_NE(text.find("level=\"asInvoker\""), std::string::npos);
  EXPECT_NE(text.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos);
  EXPECT_NE(::FindResourceW(module, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14)), nullptr) << "icon group 101";
  ::FreeLibrary(module);
}
