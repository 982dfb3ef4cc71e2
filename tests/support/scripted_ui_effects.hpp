/*
 * Records each effect the code under test asks for in public vectors and a counter, without
 * showing anything. Confirmations and copies are both kept as a `Question`, so the static `answer`
 * serves either list; file reads have another answer type, and a test calls theirs directly. No
 * callback runs inside the request itself, which lets a test look at the state while a question is
 * open.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui_effects.hpp"

namespace tessellon::testing {

// Remembers what was asked; questions wait until the test answers them, oldest first.
class ScriptedUiEffects final : public UiEffects {
 public:
  struct Question {
    std::string text;
    std::function<void(bool)> answer;
    ConfirmButtons buttons;  // a confirmation's
  };
  struct FileRead {
    std::uint64_t file;
    std::function<void(FileReading)> answer;
  };

  // The two lists grow together: the same index gives an alert's text and its button.
  void alert(std::string text, std::string dismiss) override {
    alerts.push_back(std::move(text));
    alertButtons.push_back(std::move(dismiss));
  }
  void confirm(std::string text, ConfirmButtons buttons,
               std::function<void(bool)> answer) override {
    confirms.push_back({std::move(text), std::move(answer), std::move(buttons)});
  }
  void copyText(std::string text, std::function<void(Result<void>)> answer) override {
    // Wraps the callback so that a plain true or false can answer it: `copyAnswer` turns that into
    // the `Result` the caller expects. The buttons stay empty, as a copy has none.
    copies.push_back({std::move(text),
                      [answer = std::move(answer)](bool copied) { answer(copyAnswer(copied)); },
                      {}});
  }
  void readFile(std::uint64_t file, std::function<void(FileReading)> answer) override {
    fileReads.push_back({file, std::move(answer)});
  }
  void revealOutput() override { ++reveals; }
  void setDocument(std::string language, std::string title) override {
    documents.emplace_back(std::move(language), std::move(title));
  }

  // Answers the oldest open question of `questions`.
  static void answer(std::vector<Question>& questions, bool value) {
    // Taken out of the list before it is called, because the reply may ask a further question and
    // so grow the same vector. The list must not be empty.
    auto reply = std::move(questions.front().answer);
    questions.erase(questions.begin());
    reply(value);
  }

  std::vector<std::string> alerts;
  std::vector<std::string> alertButtons;
  std::vector<Question> confirms;
  std::vector<Question> copies;
  std::vector<FileRead> fileReads;
  std::vector<std::pair<std::string, std::string>> documents;
  int reveals = 0;
};

}  // namespace tessellon::testing
