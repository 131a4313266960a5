#pragma once

#include <QByteArray>

#include <memory>

namespace quvrel::test {

// A throw-away Ed25519 key made for one test run, to sign update manifests the way the makers do.
class TestSigningKey {
 public:
  TestSigningKey();  // a fresh key; throws std::runtime_error when one cannot be made
  ~TestSigningKey();
  TestSigningKey(const TestSigningKey&) = delete;
  TestSigningKey& operator=(const TestSigningKey&) = delete;

  // The public half: 32 raw bytes.
  QByteArray publicKey() const;
  // The signature of the bytes, base64 with padding.
  QByteArray sign(const QByteArray& message) const;

 private:
  struct Key;
  std::unique_ptr<Key> key_;
};

}  // namespace quvrel::test
