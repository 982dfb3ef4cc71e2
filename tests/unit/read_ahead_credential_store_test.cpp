/*
 * Checks a credential store wrapper that reads the secrets of listed providers ahead on another
 * thread and hands each answer to the first read that asks for it. The wrapped fake notes the
 * reading thread, which shows where an answer came from. The tests also cover answers made stale
 * by a write or a removal, and store errors reaching the caller.
 */
#include "platform/read_ahead_credential_store.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/glib_scheduler.hpp"
#include "support/fake_credential_store.hpp"
#include "support/result_printer.hpp"

namespace tessellon {
namespace {

// Notes which thread asked for each secret.
class ThreadNotingStore final : public CredentialStore {
 public:
  Result<std::optional<std::string>> read(std::string_view provider) override {
    readers.push_back(std::this_thread::get_id());
    return secrets.read(provider);
  }
  Result<void> write(std::string_view provider, std::string_view secret) override {
    return secrets.write(provider, secret);
  }
  Result<void> remove(std::string_view provider) override { return secrets.remove(provider); }

  // The fake keeps its secrets in a member of the same name, so a test fills
  // store.secrets.secrets.
  testing::FakeCredentialStore secrets;
  std::vector<std::thread::id> readers;
};

TEST(ReadAheadCredentialStore, FirstReadsTakeWhatAWorkerThreadRead) {
  GlibScheduler scheduler;
  ThreadNotingStore store;
  store.secrets.secrets = {{"openai", "sk-open"}};
  ReadAheadCredentialStore readAhead(store, scheduler, {"openai", "deepseek"});

  EXPECT_EQ(readAhead.read("openai"), "sk-open");
  EXPECT_EQ(readAhead.read("deepseek"), std::nullopt);
  // Two entries for two providers: neither read above asked the store again, and the missing
  // deepseek secret counted as an answer too.
  ASSERT_EQ(store.readers.size(), 2U);
  for (const std::thread::id reader : store.readers) EXPECT_NE(reader, std::this_thread::get_id());

  // Taken once: a later read asks the store again, on the caller's thread.
  store.secrets.secrets["openai"] = "sk-newer";
  EXPECT_EQ(readAhead.read("openai"), "sk-newer");
  EXPECT_EQ(store.readers.back(), std::this_thread::get_id());
}

TEST(ReadAheadCredentialStore, WritesAndRemovalsMakeTheReadAheadAnswerStale) {
  GlibScheduler scheduler;
  ThreadNotingStore store;
  store.secrets.secrets = {{"openai", "sk-old"}, {"deepseek", "sk-deep"}};
  ReadAheadCredentialStore readAhead(store, scheduler, {"openai", "deepseek"});

  // No read comes first, so the old answers may still be waiting; the reads below must not return
  // them.
  EXPECT_TRUE(readAhead.write("openai", "sk-new"));
  EXPECT_TRUE(readAhead.remove("deepseek"));
  EXPECT_EQ(readAhead.read("openai"), "sk-new");
  EXPECT_EQ(readAhead.read("deepseek"), std::nullopt);
}

TEST(ReadAheadCredentialStore, FailuresPassThrough) {
  GlibScheduler scheduler;
  ThreadNotingStore store;
  store.secrets.secrets = {{"openai", "sk-open"}};
  // Set before the wrapper is built, so that reading ahead meets the failure as well.
  store.secrets.unreachable = true;
  ReadAheadCredentialStore readAhead(store, scheduler, {"openai"});

  EXPECT_EQ(readAhead.read("openai"), testing::FakeCredentialStore::kUnreachable);
  EXPECT_FALSE(readAhead.write("openai", "sk-new"));
  EXPECT_EQ(readAhead.read("unlisted"), testing::FakeCredentialStore::kUnreachable);
}

}  // namespace
}  // namespace tessellon
