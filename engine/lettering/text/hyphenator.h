#pragma once

#include <QString>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace quvrel::engine {

// Where words may break, from the system's hyphenation dictionaries (one per language, loaded
// on first use and kept). Safe to call from any thread.
class Hyphenator {
 public:
  static Hyphenator& shared();
  ~Hyphenator();

  // The variable of the process environment in which the application names the language of its
  // interface ("fr", "en", "de", "es", "it").
  static constexpr const char* kLanguageVariable = "QUVREL_LANGUAGE";
  // The language of the interface: the application's, else that of the default locale; French
  // when it is none of the five.
  static std::string interfaceLanguage();
  // The offsets inside `word` (UTF-16) after which a hyphen may break it; none for a word the
  // language's dictionary does not know how to break, or when the dictionary is missing.
  std::vector<int> breaks(const QString& word, const std::string& language);
  // Whether the dictionary of the language can be read.
  bool available(const std::string& language);

 private:
  struct Dictionary;
  Dictionary* dictionary(const std::string& language);

  std::mutex mutex_;
  std::unordered_map<std::string, std::unique_ptr<Dictionary>> dictionaries_;
};

}  // namespace quvrel::engine
