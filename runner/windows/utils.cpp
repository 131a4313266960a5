/*
 * Gives the process its console output and its command line as UTF-8 text. getCommandLineArguments
 * splits the system's UTF-16 command line and passes each argument through utf8FromUtf16, which
 * measures the result before converting it.
 */
#include "utils.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <io.h>
#include <iostream>

#include "embedding/embedding.h"

namespace {

// The longest text the system's string functions accept.
constexpr size_t kMaxUtf16Units = 32767;

}  // namespace

void createAndAttachConsole() {
  // Fails when the process already has a console; the streams then stay as they are.
  if (!::AllocConsole()) return;
  FILE* unused = nullptr;
  if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
  if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
  std::ios::sync_with_stdio();
  quvrelResyncOutputStreams();
}

std::string utf8FromUtf16(const wchar_t* utf16String) {
  if (utf16String == nullptr) return {};
  // Longer text is cut at 32767 units. The count leaves out the terminator, so the sizes below do
  // too: é is one unit and gives two bytes.
  const int inputLength = static_cast<int>(wcsnlen(utf16String, kMaxUtf16Units));
  if (inputLength == 0) return {};
  const int targetLength = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16String, inputLength,
                                                 nullptr, 0, nullptr, nullptr);
  if (targetLength <= 0) return {};
  std::string utf8(static_cast<size_t>(targetLength), '\0');
  const int converted = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16String, inputLength,
                                              utf8.data(), targetLength, nullptr, nullptr);
  if (converted == 0) return {};
  return utf8;
}

std::vector<std::string> getCommandLineArguments() {
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (argv == nullptr) return {};
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(utf8FromUtf16(argv[i]));
  ::LocalFree(argv);
  return arguments;
}
