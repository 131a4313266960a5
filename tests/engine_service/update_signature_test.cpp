/*
 * Checks that engineCheckUpdateSignature gives a payload back when its signature fits those exact
 * bytes under the key the engine currently trusts, and otherwise throws EngineError with one fixed
 * text. The test makes two throw-away signers, sees the first refused under the built-in key,
 * makes the engine trust it, then sends a table of altered payloads and signatures through
 * refusal. The trusted key outlives a single test, so the fixture saves it beforehand and puts it
 * back afterwards.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <string>

#include "api/engine_functions.h"
#include "core/engine_errors.h"
#include "service/update_signature.h"
#include "test_signing_key.h"

namespace quvrel::engine {
namespace {

// The copy runs to the end of the raw key, so that must not be longer than UpdatePublicKey; a
// shorter one would leave zeros behind it.
UpdatePublicKey keyOf(const test::TestSigningKey& signer) {
  const QByteArray raw = signer.publicKey();
  UpdatePublicKey key{};
  std::copy(raw.begin(), raw.end(), reinterpret_cast<char*>(key.data()));
  return key;
}

// The error text of the check, "" when it passes and gives back the payload.
std::string refusal(const std::string& payload, const std::string& signature) {
  try {
    const std::string answer = engineCheckUpdateSignature(payload, signature);
    EXPECT_EQ(answer, payload);
    return {};
  } catch (const EngineError& error) {
    return error.what();
  }
}

class UpdateSignatureTest : public ::testing::Test {
 protected:
  void SetUp() override { builtIn_ = updatePublicKey(); }
  // Runs even when an ASSERT ends the test early, so the throw-away key does not reach later
  // tests.
  void TearDown() override { useUpdatePublicKey(builtIn_); }
  UpdatePublicKey builtIn_{};
};

TEST_F(UpdateSignatureTest, OnlyTheTrustedKeysSignatureOfTheExactBytesPasses) {
  const test::TestSigningKey makers;
  const test::TestSigningKey stranger;
  const std::string payload = R"({"version":"0.3.0","notes":{"fr":"Caf\u00e9","en":"Café ☕"}})";
  const QByteArray bytes = QByteArray::fromStdString(payload);
  const std::string good = makers.sign(bytes).toStdString();

  // Signed by the makers' throw-away key, checked before and after the engine trusts it.
  EXPECT_EQ(refusal(payload, good), errors::kUpdateSignatureRefused) << "the built-in key is not this one";
  useUpdatePublicKey(keyOf(makers));

  std::string flipped = payload;
  // Index 12 is the first digit of the version: 0.3.0 becomes 4.3.0, which is still well-formed
  // JSON.
  flipped[12] = '4';
  QByteArray shortSignature = QByteArray::fromBase64(QByteArray::fromStdString(good));
  shortSignature.chop(1);
  QByteArray longSignature = QByteArray::fromBase64(QByteArray::fromStdString(good)) + '\0';
  std::string unpadded = good;
  unpadded.erase(unpadded.find('='));
  std::string loose = good;
  loose.insert(10, "\n");
  // The same bytes written with leftover bits set in the last base64 digit.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string noncanonical = good;
  // 64 bytes encode to 88 characters ending in "==", so size() - 3 is index 85, the last digit. It
  // holds two data bits and four unused ones, and ^ 1 flips the lowest unused bit.
  char& last = noncanonical[noncanonical.size() - 3];
  last = alphabet[alphabet.find(last) ^ 1];
  // Without this, the "not canonical" row could be refused merely for decoding to other bytes.
  ASSERT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(noncanonical)), QByteArray::fromBase64(QByteArray::fromStdString(good)));

  const struct Case {
    const char* name;
    std::string payload;
    std::string signature;
    bool passes;
  } cases[] = {
      {"makers' signature", payload, good, true},
      {"one byte of the payload changed", flipped, good, false},
      {"payload with a trailing newline", payload + "\n", good, false},
      {"another key's signature", payload, stranger.sign(bytes).toStdString(), false},
      {"63 bytes", payload, shortSignature.toBase64().toStdString(), false},
      {"65 bytes", payload, longSignature.toBase64().toStdString(), false},
      {"without padding", payload, unpadded, false},
      {"with a line break", payload, loose, false},
      {"not canonical", payload, noncanonical, false},
      {"not base64", payload, std::string(86, '*') + "==", false},
      {"empty signature", payload, "", false},
      {"empty payload signed", "", makers.sign({}).toStdString(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(refusal(c.payload, c.signature), c.passes ? "" : errors::kUpdateSignatureRefused);
  }
}

}  // namespace
}  // namespace quvrel::engine
