#include "session/session.hpp"

#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <variant>
#include <vector>

#include "platform/clock.hpp"
#include "platform/interface_thread.hpp"
#include "platform/lifetime.hpp"
#include "platform/scheduler.hpp"
#include "platform/ui_effects.hpp"
#include "records/json_text.hpp"
#include "session/commands.hpp"
#include "session/held_rows.hpp"
#include "session/message_limit.hpp"
#include "views/regions.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

using Json = nlohmann::ordered_json;
constexpr std::chrono::milliseconds kClockPeriod{1000};
// Time enough for the first frame to be drawn before the page takes the other views' rows.
constexpr std::chrono::milliseconds kOtherViewsAfterStart{1500};

std::string okAnswer() { return R"({"ok":true})"; }

std::string errorAnswer(std::string_view error) {
  return dumpCompact(Json{{"ok", false}, {"error", error}});
}

// What a question waits for: a yes or no, or a file's text.
using YesOrNo = std::function<void(bool)>;
using FileText = std::function<void(FileReading)>;
using Question = std::variant<YesOrNo, FileText>;

// An answer fits its question: {"value": true or false} for a yes or no; {"error": "message"}
// for a file that could not be sent (its bytes come on their own). Besides these, an answer
// holds only its type and id.
bool fitsQuestion(const Question& question, const Json& message) {
  if (message.size() != 3) return false;
  const auto given = message.find(std::holds_alternative<YesOrNo>(question) ? "value" : "error");
  if (given == message.end()) return false;
  return std::holds_alternative<YesOrNo>(question) ? given->is_boolean() : given->is_string();
}

// Only for an answer that fits the question.
void answerQuestion(Question& question, const Json& message) {
  if (auto* yesOrNo = std::get_if<YesOrNo>(&question)) {
    return (*yesOrNo)(message["value"].get<bool>());
  }
  std::get<FileText>(question)(Error{ErrorOrigin::file, message["error"].get<std::string>()});
}

// The rows near the page's visible part, from a rows message's "near": [from, to].
std::optional<RowRange> nearRange(const Json& message) {
  const auto near = message.find("near");
  if (near == message.end() || !near->is_array() || near->size() != 2) return std::nullopt;
  const Json& from = (*near)[0];
  const Json& to = (*near)[1];
  if (!from.is_number_unsigned() || !to.is_number_unsigned()) return std::nullopt;
  const RowRange range{from.get<std::size_t>(), to.get<std::size_t>()};
  if (range.from > range.to) return std::nullopt;
  return range;
}

// A page that can no longer answer counts as saying no, or as a failed read.
void answerUnanswerable(Question& question) {
  if (auto* yesOrNo = std::get_if<YesOrNo>(&question)) return (*yesOrNo)(false);
  std::get<FileText>(question)(Error{ErrorOrigin::file});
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
    vm_.onChange([this] {
      if (flushPosted_) return;
      flushPosted_ = true;
      ports_.scheduler.post(lifetime_.guard([this] {
        flushPosted_ = false;
        flush(vm_.takeChanges());
      }));
    });
  }

  ~Impl() override {
    ports_.scheduler.cancel(clockTimer_);
    ports_.scheduler.cancel(otherViewsTimer_);
  }

  std::string receive(std::string_view text) {
    thread_.check();
    // Size, depth and number of values are bounded before anything is built.
    if (text.size() > kMaxMessageBytes) return errorAnswer("message is too large");
    const auto parsed = parseJson(text, kMaxMessageValues);
    if (!parsed) return errorAnswer("message is not JSON, or too deep or too wide");
    const Json& message = *parsed;
    if (!message.is_object()) return errorAnswer("message is not an object");
    const auto type = message.find("type");
    if (type == message.end() || !type->is_string()) return errorAnswer("message has no type");
    const std::string& kind = type->get_ref<const std::string&>();
    if (kind == "ready") return onReady();
    if (kind == "command") return onCommand(message);
    if (kind == "answer") return onAnswer(message);
    if (kind == "rows") return onRows(message);
    return errorAnswer("unknown message type");
  }

  const std::string& language() const { return vm_.language(); }

  std::string receiveFile(std::uint64_t id, FileReading file) {
    thread_.check();
    auto found = pending_.find(id);
    if (found == pending_.end() || !std::holds_alternative<FileText>(found->second)) {
      return errorAnswer("no file was asked for with that id");
    }
    Question question = std::move(found->second);
    pending_.erase(found);
    std::get<FileText>(question)(std::move(file));
    flush(vm_.takeChanges());
    return okAnswer();
  }

  void alert(std::string text, std::string dismiss) override {
    effects_.push_back(
        Json{{"kind", "alert"}, {"text", std::move(text)}, {"dismiss", std::move(dismiss)}});
  }
  void confirm(std::string text, ConfirmButtons buttons, std::function<void(bool)> answer) override {
    ask("confirm", "text", std::move(text), std::move(answer));
    effects_.back()["accept"] = std::move(buttons.accept);
    effects_.back()["cancel"] = std::move(buttons.cancel);
  }
  void copyText(std::string text, std::function<void(Result<void>)> answer) override {
    ask("copy", "text", std::move(text),
        YesOrNo([answer = std::move(answer)](bool copied) { answer(copyAnswer(copied)); }));
  }
  void readFile(std::uint64_t file, std::function<void(FileReading)> answer) override {
    ask("readFile", "file", file, std::move(answer));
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
    for (auto& [id, question] : unanswered) answerUnanswerable(question);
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
    pageValues_.clear();
    replacedIn_.clear();
    sentMessages_ = 0;
    for (auto& [list, held] : heldRows_) held.clear();
    sentFlags_ = Json();
    Json patches = Json::array();
    patches.push_back(*renderIfChanged(regions().front()));
    for (const Region& region : regions().subspan(1)) renderIfChanged(region);
    sendUpdate(std::move(patches), updateRows(~FieldSet{0}));
    // The first message carries the shown view's rows alone, so that the window is drawn soon.
    // The other views' rows follow once it is: taken and laid out while the user looks, they
    // spare the first switch to each view the wait.
    ports_.scheduler.cancel(otherViewsTimer_);
    otherViewsTimer_ = ports_.scheduler.startOneShot(kOtherViewsAfterStart, [this] {
      otherViewsTimer_ = 0;
      sendUpdate(Json::array(), updateRows(0, ListsOutOfSight::brought));
    });
    return okAnswer();
  }

  std::string onCommand(const Json& message) {
    const auto name = message.find("name");
    const auto args = message.find("args");
    if (name == message.end() || !name->is_string() || args == message.end() ||
        !args->is_object()) {
      return errorAnswer("command needs a name and an args object");
    }
    if (typedBeforeReplaced(message)) {
      return errorAnswer("the field's text was replaced before the page showed this typing");
    }
    const ShellState shellBefore = shell_;
    if (auto ran = runCommand(vm_, shell_, name->get_ref<const std::string&>(), *args); !ran) {
      return errorAnswer(ran.error().message);
    }
    notePageValue(message, *args);
    flush(vm_.takeChanges() | shellChanges(shellBefore, shell_));
    return okAnswer();
  }

  std::string onAnswer(const Json& message) {
    const auto id = message.find("id");
    if (id == message.end() || !id->is_number_unsigned()) return errorAnswer("answer needs an id");
    auto found = pending_.find(id->get<std::uint64_t>());
    if (found == pending_.end()) return errorAnswer("no question has that id");
    if (!fitsQuestion(found->second, message)) {
      return errorAnswer("answer does not fit its question");
    }
    Question question = std::move(found->second);
    pending_.erase(found);
    answerQuestion(question, message);
    flush(vm_.takeChanges());
    return okAnswer();
  }

  // The page asks for the markup of rows it is about to show, and says which rows are near its
  // visible part, by position: {"list", "keys": [key…], "near"?: [from, to]}.
  std::string onRows(const Json& message) {
    if (!ready_) return errorAnswer("the page has not said it is ready");
    const auto list = message.find("list");
    const auto keys = message.find("keys");
    if (list == message.end() || !list->is_string() || keys == message.end() ||
        !keys->is_array()) {
      return errorAnswer("rows needs a list and an array of keys");
    }
    const RowList* rowList = findRowList(list->get_ref<const std::string&>());
    if (rowList == nullptr) return errorAnswer("no list has that name");
    std::unordered_set<std::string> wanted;
    for (const Json& key : *keys) {
      if (!key.is_string()) return errorAnswer("a key is not a text");
      wanted.insert(key.get<std::string>());
    }
    const std::optional<RowRange> near = nearRange(message);
    if (message.contains("near") && !near) return errorAnswer("near needs two positions in order");
    HeldRows& held = heldRows_[rowList->container];
    if (near) held.showNear(*near);
    // The page's keys must be those of the list as it is now.
    flush(vm_.takeChanges());
    const ViewContext context{vm_, ports_.locale, shell_};
    const auto rows = rowList->rows(context);
    Json operations = Json::array();
    if (auto markup = held.markup(rowList->container, *rows, wanted)) {
      operations.push_back(std::move(*markup));
    }
    sendUpdate(Json::array(), std::move(operations));
    return okAnswer();
  }

  // A command from a field the user types in names the field ("source") and carries its text
  // ("value"): the page shows that text already.
  void notePageValue(const Json& message, const Json& args) {
    const auto source = message.find("source");
    const auto value = args.find("value");
    if (source == message.end() || !source->is_string() || value == args.end() ||
        !value->is_string()) {
      return;
    }
    pageValues_[source->get<std::string>()] = Html().text(value->get_ref<const std::string&>()).str();
  }

  // A command from a field also carries how many of the program's messages the page had taken
  // when the user typed ("seen"). Text typed before the page took the message that replaced the
  // field's text (an AI reply on its way while the user typed) would undo that replacement unseen,
  // while the page goes on showing it.
  bool typedBeforeReplaced(const Json& message) const {
    const auto source = message.find("source");
    const auto seen = message.find("seen");
    if (source == message.end() || !source->is_string() || seen == message.end() ||
        !seen->is_number_unsigned()) {
      return false;
    }
    const auto replaced = replacedIn_.find(source->get_ref<const std::string&>());
    return replaced != replacedIn_.end() && seen->get<std::uint64_t>() < replaced->second;
  }

  static const RowList* findRowList(std::string_view container) {
    for (const Region& region : regions()) {
      for (const RowList& list : region.rowLists) {
        if (list.container == container) return &list;
      }
    }
    return nullptr;
  }

  void tick() {
    shell_.clockInstantMs = ports_.clock.nowMs();
    flush(kClockField | vm_.takeChanges());
  }

  // An effect that waits for the page's answer; `member` carries what the page needs for it.
  void ask(const char* kind, const char* member, Json value, Question answer) {
    const std::uint64_t id = nextQuestionId_++;
    pending_.emplace(id, std::move(answer));
    effects_.push_back(Json{{"id", id}, {"kind", kind}, {member, std::move(value)}});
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
    sendUpdate(std::move(patches), updateRows(changes));
  }

  enum class ListsOutOfSight { wait, brought };

  // The row operations of every list whose rows may have changed with `changes`, or are still
  // to be brought up to date; a list of a view not shown waits unless `outOfSight` says not to.
  Json updateRows(FieldSet changes, ListsOutOfSight outOfSight = ListsOutOfSight::wait) {
    Json operations = Json::array();
    const ViewContext context{vm_, ports_.locale, shell_};
    for (const Region& region : regions()) {
      for (const RowList& list : region.rowLists) {
        FieldSet due = (list.reads | list.drawnWith) & changes;
        const auto waiting = waitingRows_.find(list.container);
        if (waiting != waitingRows_.end()) due |= waiting->second;
        if (due == 0) continue;
        if (vm_.view() != list.shownIn && outOfSight == ListsOutOfSight::wait) {
          waitingRows_.insert_or_assign(list.container, due);
          continue;
        }
        if (waiting != waitingRows_.end()) waitingRows_.erase(waiting);
        const auto rows = list.rows(context);
        auto update = heldRows_[list.container].update(list.container, *rows,
                                                       (list.drawnWith & due) != 0);
        if (update) operations.push_back(std::move(*update));
      }
    }
    return operations;
  }

  // The page-wide flags, such as "the assistant is busy", that the runtime applies to every
  // control that declares it depends on one; only sent when they changed.
  Json changedFlags() {
    Json flags{{"aiBusy", vm_.aiBusy()}};
    if (flags == sentFlags_) return Json();
    sentFlags_ = flags;
    return flags;
  }

  // Draws the region and remembers its markup; the patch, or nothing when the page already
  // shows that markup: the same, or differing only in texts the user typed there and the page
  // holds. A patch names the fields whose text the program replaced, which the page then shows
  // even where the user is typing.
  std::optional<Json> renderIfChanged(const Region& region) {
    const ViewContext context{vm_, ports_.locale, shell_};
    Html drawn = region.render(context);
    HeldMarkup& held = remembered_[region.name];
    if (held.html == drawn.str()) return std::nullopt;
    Json replaced = Json::array();
    for (const TypedValue& value : drawn.typedValues()) {
      const std::string_view text = std::string_view(drawn.str()).substr(value.begin, value.end - value.begin);
      auto known = pageValues_.find(value.id);
      if (known != pageValues_.end() && known->second == text) continue;
      replaced.push_back(value.id);
      pageValues_.insert_or_assign(value.id, std::string(text));
      replacedIn_.insert_or_assign(value.id, sentMessages_ + 1);  // the next message carries it
    }
    const bool pageShowsIt = replaced.empty() && sameBesideTypedValues(held, drawn);
    held = {drawn.str(), drawn.typedValues()};
    if (pageShowsIt) return std::nullopt;
    Json patch{{"region", region.name}, {"html", std::move(drawn).str()}};
    if (!replaced.empty()) patch["replaced"] = std::move(replaced);
    return patch;
  }

  // The markup of a region as the page was last sent it, and where its typed texts stand in it.
  struct HeldMarkup {
    std::string html;
    std::vector<TypedValue> typed;
  };

  static bool sameBesideTypedValues(const HeldMarkup& held, const Html& drawn) {
    const std::string_view before = held.html;
    const std::string_view after = drawn.str();
    const std::vector<TypedValue>& now = drawn.typedValues();
    if (held.typed.size() != now.size()) return false;
    std::size_t from = 0;
    std::size_t to = 0;
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (held.typed[i].id != now[i].id ||
          before.substr(from, held.typed[i].begin - from) != after.substr(to, now[i].begin - to)) {
        return false;
      }
      from = held.typed[i].end;
      to = now[i].end;
    }
    return before.substr(from) == after.substr(to);
  }

  void sendUpdate(Json patches, Json rows) {
    Json flags = changedFlags();
    if (patches.empty() && rows.empty() && flags.is_null() && effects_.empty()) return;
    Json effects = Json::array();
    for (Json& effect : effects_) effects.push_back(std::move(effect));
    effects_.clear();
    Json message{{"patches", std::move(patches)}, {"rows", std::move(rows)}};
    if (!flags.is_null()) message["flags"] = std::move(flags);
    message["effects"] = std::move(effects);
    ++sentMessages_;
    send_(dumpCompact(message));
  }

  SessionPorts ports_;
  Sender send_;
  ShellState shell_;
  std::vector<Json> effects_;
  std::map<std::uint64_t, Question> pending_;
  std::uint64_t nextQuestionId_ = 1;
  std::map<std::string_view, HeldMarkup> remembered_;
  // The text the page shows in each field the user types in, by the field's id, escaped.
  std::map<std::string, std::string, std::less<>> pageValues_;
  // By field id, the number of the message (counted from the page's ready) that last replaced
  // its text; and how many messages have been sent since then.
  std::map<std::string, std::uint64_t, std::less<>> replacedIn_;
  std::uint64_t sentMessages_ = 0;
  std::map<std::string_view, HeldRows> heldRows_;
  // The changes a list of a view not shown has yet to be brought up to date with.
  std::map<std::string_view, FieldSet> waitingRows_;
  Json sentFlags_;
  bool ready_ = false;
  bool started_ = false;
  bool flushPosted_ = false;
  InterfaceThread thread_;
  Lifetime lifetime_;
  TimerId clockTimer_ = 0;
  TimerId otherViewsTimer_ = 0;
  WorkspaceViewModel vm_;  // last: it may ask for effects while it is being built
};

Session::Session(SessionPorts ports, Sender send)
    : impl_(std::make_unique<Impl>(ports, std::move(send))) {}

Session::~Session() = default;

std::string Session::receive(std::string_view message) { return impl_->receive(message); }

std::string Session::receiveFile(std::uint64_t question, FileReading file) {
  return impl_->receiveFile(question, std::move(file));
}

const std::string& Session::language() const { return impl_->language(); }

}  // namespace tessellon
