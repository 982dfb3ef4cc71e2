#include "session/session.hpp"

#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/clock.hpp"
#include "platform/scheduler.hpp"
#include "platform/ui_effects.hpp"
#include "records/json_text.hpp"
#include "session/commands.hpp"
#include "views/regions.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

using Json = nlohmann::ordered_json;
constexpr std::chrono::milliseconds kClockPeriod{1000};

std::string okAnswer() { return R"({"ok":true})"; }

std::string errorAnswer(std::string_view error) {
  return dumpCompact(Json{{"ok", false}, {"error", error}});
}

}  // namespace

class Session::Impl final : public UiEffects {
 public:
  Impl(SessionPorts ports, Sender send)
      : ports_(ports),
        send_(std::move(send)),
        shell_{ports.clock.nowMs()},
        vm_(WorkspacePorts{ports, *this}) {
    clockTimer_ = ports_.scheduler.startRepeating(kClockPeriod, [this] { tick(); });
    // Changes made outside a command (a timer, an AI reply) are drawn on the next turn of the
    // loop; those made by a command are drawn before it answers.
    vm_.onChange([this, alive = std::weak_ptr<bool>(alive_)] {
      if (flushPosted_) return;
      flushPosted_ = true;
      ports_.scheduler.post([this, alive] {
        if (alive.expired()) return;
        flushPosted_ = false;
        flush(vm_.takeChanges());
      });
    });
  }

  ~Impl() override { ports_.scheduler.cancel(clockTimer_); }

  std::string receive(std::string_view text) {
    const Json message = Json::parse(text, nullptr, false);
    if (message.is_discarded()) return errorAnswer("message is not JSON");
    if (!message.is_object()) return errorAnswer("message is not an object");
    const auto type = message.find("type");
    if (type == message.end() || !type->is_string()) return errorAnswer("message has no type");
    const std::string& kind = type->get_ref<const std::string&>();
    if (kind == "ready") return onReady();
    if (kind == "command") return onCommand(message);
    if (kind == "answer") return onAnswer(message);
    return errorAnswer("unknown message type");
  }

  void alert(std::string text) override {
    effects_.push_back(Json{{"kind", "alert"}, {"text", std::move(text)}});
  }
  void confirm(std::string text, std::function<void(bool)> answer) override {
    ask("confirm", std::move(text), std::move(answer));
  }
  void copyText(std::string text, std::function<void(bool)> answer) override {
    ask("copy", std::move(text), std::move(answer));
  }
  void revealOutput() override {
    effects_.push_back(Json{{"kind", "reveal"}, {"target", "assistant-output"}});
  }
  void setDocument(std::string language, std::string title) override {
    effects_.push_back(
        Json{{"kind", "document"}, {"lang", std::move(language)}, {"title", std::move(title)}});
  }

 private:
  std::string onReady() {
    // A reloaded page can no longer answer what the old one was asked: count that as a refusal.
    auto unanswered = std::exchange(pending_, {});
    for (auto& [id, answer] : unanswered) answer(false);
    if (started_) {
      vm_.publishDocument();
    } else {
      started_ = true;
      vm_.start();
    }
    vm_.takeChanges();
    followFilters(field::filters);
    ready_ = true;
    // A new or reloaded page holds nothing yet: it gets the whole frame.
    remembered_.clear();
    Json patches = Json::array();
    patches.push_back(*renderIfChanged(regions().front()));
    for (const Region& region : regions().subspan(1)) renderIfChanged(region);
    sendUpdate(std::move(patches));
    return okAnswer();
  }

  std::string onCommand(const Json& message) {
    const auto name = message.find("name");
    const auto args = message.find("args");
    if (name == message.end() || !name->is_string() || args == message.end() ||
        !args->is_object()) {
      return errorAnswer("command needs a name and an args object");
    }
    const TaskFilters pendingBefore = shell_.pendingFilters;
    if (auto error = runCommand(vm_, shell_, name->get_ref<const std::string&>(), *args)) {
      return errorAnswer(*error);
    }
    flush(vm_.takeChanges() | (shell_.pendingFilters == pendingBefore ? 0 : kPendingFiltersField));
    return okAnswer();
  }

  std::string onAnswer(const Json& message) {
    const auto id = message.find("id");
    const auto value = message.find("value");
    if (id == message.end() || !id->is_number_unsigned() || value == message.end() ||
        !value->is_boolean()) {
      return errorAnswer("answer needs an id and a true or false value");
    }
    auto found = pending_.find(id->get<std::uint64_t>());
    if (found == pending_.end()) return errorAnswer("no question has that id");
    auto answer = std::move(found->second);
    pending_.erase(found);
    answer(value->get<bool>());
    flush(vm_.takeChanges());
    return okAnswer();
  }

  void tick() {
    shell_.clockInstantMs = ports_.clock.nowMs();
    flush(kClockField | vm_.takeChanges());
  }

  void ask(const char* kind, std::string text, std::function<void(bool)> answer) {
    const std::uint64_t id = nextQuestionId_++;
    pending_.emplace(id, std::move(answer));
    effects_.push_back(Json{{"id", id}, {"kind", kind}, {"text", std::move(text)}});
  }

  // The filter dialog's working copy starts from the filters in force each time the dialog
  // opens, and follows them while it is open. Returns the change of the copy, if any.
  FieldSet followFilters(FieldSet changes) {
    if ((changes & (field::filterModalOpen | field::filters)) == 0) return 0;
    if (!vm_.filterModalOpen() || shell_.pendingFilters == vm_.filters()) return 0;
    shell_.pendingFilters = vm_.filters();
    return kPendingFiltersField;
  }

  // Draws the regions that read a changed field and sends those whose markup differs from what
  // the page holds. A region inside one that is sent travels with it.
  void flush(FieldSet changes) {
    if (!ready_) return;
    changes |= followFilters(changes);
    Json patches = Json::array();
    std::vector<std::string_view> sent;
    for (const Region& region : regions().subspan(1)) {
      const bool insideSent =
          std::find(sent.begin(), sent.end(), region.parent) != sent.end();
      if (insideSent) {
        renderIfChanged(region);  // the page got it with its parent
        sent.push_back(region.name);
        continue;
      }
      if ((region.reads & changes) == 0) continue;
      if (auto patch = renderIfChanged(region)) {
        patches.push_back(std::move(*patch));
        sent.push_back(region.name);
      }
    }
    sendUpdate(std::move(patches));
  }

  // Draws the region and remembers its markup; the patch, or nothing when the page already
  // holds exactly that markup.
  std::optional<Json> renderIfChanged(const Region& region) {
    const ViewContext context{vm_, ports_.locale, shell_};
    std::string html = region.render(context).str();
    std::string& held = remembered_[region.name];
    if (held == html) return std::nullopt;
    held = html;
    return Json{{"region", region.name}, {"html", std::move(html)}};
  }

  void sendUpdate(Json patches) {
    if (patches.empty() && effects_.empty()) return;
    Json effects = Json::array();
    for (Json& effect : effects_) effects.push_back(std::move(effect));
    effects_.clear();
    send_(dumpCompact(Json{{"patches", std::move(patches)}, {"effects", std::move(effects)}}));
  }

  SessionPorts ports_;
  Sender send_;
  ShellState shell_;
  std::vector<Json> effects_;
  std::map<std::uint64_t, std::function<void(bool)>> pending_;
  std::uint64_t nextQuestionId_ = 1;
  std::map<std::string_view, std::string> remembered_;
  bool ready_ = false;
  bool started_ = false;
  bool flushPosted_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  TimerId clockTimer_ = 0;
  WorkspaceViewModel vm_;  // last: it may ask for effects while it is being built
};

Session::Session(SessionPorts ports, Sender send)
    : impl_(std::make_unique<Impl>(ports, std::move(send))) {}

Session::~Session() = default;

std::string Session::receive(std::string_view message) { return impl_->receive(message); }

}  // namespace tessellon
