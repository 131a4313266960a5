#include "lettering/text/hyphenator.h"

#include <QFile>
#include <QLocale>
#include <QStringList>

#include <hyphen.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace quvrel::engine {

namespace {

// No break leaves fewer letters than these on either side of it.
constexpr int kLeftMin = 2;
constexpr int kRightMin = 3;
// Longer words are not looked up (no real word is this long; it bounds the work).
constexpr int kLongestWord = 64;

QStringList dictionaryFolders() {
  QStringList folders;
  if (const char* own = std::getenv("QUVREL_HYPHEN_DIR"); own && *own) folders << QString::fromLocal8Bit(own);
  folders << QStringLiteral("/usr/share/hyphen");
  return folders;
}

QStringList dictionaryNames(const std::string& language) {
  if (language == "en") return {QStringLiteral("hyph_en_US.dic"), QStringLiteral("hyph_en.dic")};
  const QString l = QString::fromStdString(language);
  return {QStringLiteral("hyph_%1.dic").arg(l), QStringLiteral("hyph_%1_%2.dic").arg(l, l.toUpper())};
}

}  // namespace

struct Hyphenator::Dictionary {
  HyphenDict* dict = nullptr;
  ~Dictionary() {
    if (dict) hnj_hyphen_free(dict);
  }
};

Hyphenator& Hyphenator::shared() {
  static Hyphenator hyphenator;
  return hyphenator;
}

Hyphenator::~Hyphenator() = default;

std::string Hyphenator::interfaceLanguage() {
  static const std::array<const char*, 5> known{"fr", "en", "de", "es", "it"};
  const auto isKnown = [&](const std::string& code) {
    return std::any_of(known.begin(), known.end(), [&](const char* k) { return code == k; });
  };
  // The application names its language in the process environment whenever it changes.
  const std::string chosen = qEnvironmentVariable(kLanguageVariable).toStdString();
  if (isKnown(chosen)) return chosen;
  const std::string code = QLocale::languageToCode(QLocale().language()).toStdString();
  return isKnown(code) ? code : "fr";
}

Hyphenator::Dictionary* Hyphenator::dictionary(const std::string& language) {
  auto it = dictionaries_.find(language);
  if (it != dictionaries_.end()) return it->second.get();
  auto d = std::make_unique<Dictionary>();
  for (const QString& folder : dictionaryFolders()) {
    for (const QString& name : dictionaryNames(language)) {
      const QString path = folder + QLatin1Char('/') + name;
      if (!QFile::exists(path)) continue;
      d->dict = hnj_hyphen_load(QFile::encodeName(path).constData());
      if (d->dict) break;
    }
    if (d->dict) break;
  }
  return dictionaries_.emplace(language, std::move(d)).first->second.get();
}

bool Hyphenator::available(const std::string& language) {
  std::lock_guard lock(mutex_);
  return dictionary(language)->dict != nullptr;
}

std::vector<int> Hyphenator::breaks(const QString& word, const std::string& language) {
  std::vector<int> out;
  if (word.size() < kLeftMin + kRightMin || word.size() > kLongestWord) return out;
  // The dictionaries are UTF-8 and lower case; keep where each character's bytes end.
  const QString lower = word.toLower();
  if (lower.size() != word.size()) return out;
  QByteArray bytes;
  std::vector<int> unitOfByte;  // for each byte, the UTF-16 offset just after its character
  for (int i = 0; i < lower.size(); ++i) {
    const int units = lower.at(i).isHighSurrogate() && i + 1 < lower.size() ? 2 : 1;
    const QByteArray b = lower.mid(i, units).toUtf8();
    bytes += b;
    for (int k = 0; k < b.size(); ++k) unitOfByte.push_back(i + units);
    i += units - 1;
  }
  std::lock_guard lock(mutex_);
  Dictionary* d = dictionary(language);
  if (!d->dict) return out;
  std::vector<char> hyphens(std::size_t(bytes.size()) + 5, '0');
  char** rep = nullptr;
  int* pos = nullptr;
  int* cut = nullptr;
  const int failed = hnj_hyphen_hyphenate3(d->dict, bytes.constData(), bytes.size(), hyphens.data(), nullptr, &rep,
                                           &pos, &cut, kLeftMin, kRightMin, 1, 1);
  for (int i = 0; !failed && i + 1 < bytes.size(); ++i) {
    if ((hyphens[std::size_t(i)] - '0') % 2 == 0) continue;
    // Breaks that change the spelling (a doubled consonant) are left out.
    if (rep && rep[i]) continue;
    const int unit = unitOfByte[std::size_t(i)];
    // Only at the end of a character's bytes, and never right after a character that is no letter.
    if (unitOfByte[std::size_t(i + 1)] == unit) continue;
    if (!word.at(unit - 1).isLetter()) continue;
    if (out.empty() || out.back() != unit) out.push_back(unit);
  }
  if (rep) {
    for (int i = 0; i < bytes.size(); ++i) std::free(rep[i]);
    std::free(rep);
    std::free(pos);
    std::free(cut);
  }
  return out;
}

}  // namespace quvrel::engine
