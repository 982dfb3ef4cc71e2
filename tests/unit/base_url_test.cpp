#include "assistant/base_url.hpp"

#include <gtest/gtest.h>

#include "assistant/model_names.hpp"

namespace tessellon {
namespace {

TEST(BaseUrlTest, WhatAServersDocumentationShowsIsReadAsItsV1Root) {
  const struct {
    std::string_view typed;
    std::string_view normalised;
    bool plainHttpAway;
  } cases[] = {
      {"http://localhost:11434", "http://localhost:11434/v1", false},
      {"http://localhost:11434/v1", "http://localhost:11434/v1", false},
      {" http://127.0.0.1:8080/v1/ ", "http://127.0.0.1:8080/v1", false},
      {"http://127.0.0.1:8080/v1/chat/completions", "http://127.0.0.1:8080/v1", false},
      {"https://llm.example.org/v1", "https://llm.example.org/v1", false},
      {"https://llm.example.org/openai/", "https://llm.example.org/openai/v1", false},
      {"http://[::1]:1234", "http://[::1]:1234/v1", false},
      {"http://127.8.0.1", "http://127.8.0.1/v1", false},
      {"http://gpu.localhost:8000/", "http://gpu.localhost:8000/v1", false},
      {"http://llm.example.org/v1", "http://llm.example.org/v1", true},
      {"http://192.168.1.20:11434", "http://192.168.1.20:11434/v1", true},
      {"http://[2001:db8::1]:8080", "http://[2001:db8::1]:8080/v1", true},
  };
  for (const auto& [typed, normalised, plainHttpAway] : cases) {
    const BaseUrlReading reading = readBaseUrl(typed);
    EXPECT_EQ(reading.problem, HttpUrlProblem::none) << typed;
    EXPECT_EQ(reading.normalised, normalised) << typed;
    EXPECT_EQ(reading.plainHttpAway, plainHttpAway) << typed;
    EXPECT_EQ(readBaseUrl(reading.normalised).normalised, normalised) << "read again: " << typed;
  }
  EXPECT_EQ(rootOfBaseUrl("http://localhost:11434/v1"), "http://localhost:11434");
}

TEST(BaseUrlTest, AnAddressThatCannotTakeRequestsIsRefusedForItsReason) {
  const struct {
    std::string_view typed;
    HttpUrlProblem problem;
  } cases[] = {
      {"", HttpUrlProblem::notAUrl},
      {"localhost:11434", HttpUrlProblem::notAUrl},
      {"http://", HttpUrlProblem::notAUrl},
      {"not a url", HttpUrlProblem::notAUrl},
      {"ftp://localhost/v1", HttpUrlProblem::scheme},
      {"file:///etc/passwd", HttpUrlProblem::notAUrl},
      {"http://me:secret@localhost:11434", HttpUrlProblem::userInfo},
      {"http://localhost:11434/v1?key=1", HttpUrlProblem::query},
      {"http://localhost:11434/v1#models", HttpUrlProblem::fragment},
  };
  for (const auto& [typed, problem] : cases) {
    const BaseUrlReading reading = readBaseUrl(typed);
    EXPECT_EQ(reading.problem, problem) << typed;
    EXPECT_EQ(reading.normalised, "") << typed;
  }
}

TEST(ModelNamesTest, TheOpenAiListAndOllamasOwnGiveEachNameOnceInOrder) {
  const struct {
    std::string_view body;
    std::vector<std::string> names;
  } cases[] = {
      {R"({"object":"list","data":[{"id":"gpt-4o"},{"id":"o3"},{"id":"gpt-4o"}]})",
       {"gpt-4o", "o3"}},
      {R"({"models":[{"name":"llama3.2:1b","model":"llama3.2:1b"},{"name":"qwen3:0.6b"}]})",
       {"llama3.2:1b", "qwen3:0.6b"}},
      {R"({"data":[{"id":""},{"id":7},{"name":"x"},"y",{"id":"kept"}]})", {"kept"}},
      {R"({"data":{"id":"not a list"}})", {}},
      {R"({"data":[]})", {}},
      {R"([{"id":"a list at the top"}])", {}},
  };
  for (const auto& [body, names] : cases) {
    EXPECT_EQ(modelNamesIn(Json::parse(body)), names) << body;
  }
}

}  // namespace
}  // namespace tessellon
