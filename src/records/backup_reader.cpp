// Reads a backup without building the whole file as one value: each task and note becomes a
// record as soon as its element is complete and the element is let go, so a large file costs
// its text and its records, not a tree of it.
#include <array>
#include <utility>
#include <vector>

#include "records/backup_file.hpp"
#include "records/coercion.hpp"
#include "records/normalisation.hpp"

namespace tessellon {
namespace {

using Event = Json::parse_event_t;

// The member names a backup reads; any other is `other`.
enum class Name {
  other,
  tasks,
  notes,
  data,
  settings,
  language,
  aiProvider,
  aiKeys,
  aiModels,
  aiBaseUrls,
  assistantCollapsed,
};

Name nameOf(const Json& key) {
  static constexpr std::array<std::pair<std::string_view, Name>, 10> kNames{{
      {"tasks", Name::tasks},
      {"notes", Name::notes},
      {"data", Name::data},
      {"settings", Name::settings},
      {"language", Name::language},
      {"aiProvider", Name::aiProvider},
      {"aiKeys", Name::aiKeys},
      {"aiModels", Name::aiModels},
      {"aiBaseUrls", Name::aiBaseUrls},
      {"assistantCollapsed", Name::assistantCollapsed},
  }};
  const auto& text = key.get_ref<const std::string&>();
  for (const auto& [name, value] : kNames) {
    if (text == name) return value;
  }
  return Name::other;
}

// The records of one possible source: the top level, or `data`.
struct RecordSource {
  bool objectLike = false;
  std::vector<Task> tasks;
  std::vector<Note> notes;
};

// The settings of one possible source: the top level, or `settings`.
struct SettingsSource {
  bool objectLike = false;
  bool english = false;
  std::string_view provider{};  // empty: none named
  bool assistantCollapsed = false;
  ApiKeys keys;
  ProviderTexts models;
  ProviderTexts baseUrls;

  // Of the member of that name.
  ProviderTexts* textsOf(Name name) {
    if (name == Name::aiKeys) return &keys;
    if (name == Name::aiModels) return &models;
    if (name == Name::aiBaseUrls) return &baseUrls;
    return nullptr;
  }
};

// What a value is to a backup, by where it stands.
enum class Place {
  ignored,
  container,  // holds places of its own: the top level, `data`, `settings`, `aiKeys`, `aiModels`,
              // `aiBaseUrls`
  taskList,
  noteList,
  task,  // the places below are read whole, once complete
  note,
  language,
  provider,
  assistantCollapsed,
  providerText,
};

bool isReadWhole(Place place) { return place >= Place::task; }

// An open object or list, with the sources its members feed.
struct Frame {
  Place place = Place::ignored;
  bool isArray = false;
  RecordSource* records = nullptr;    // its `tasks` and `notes` are records
  SettingsSource* settings = nullptr;  // its `language`, `aiProvider` and `aiKeys` are settings
  ProviderTexts* texts = nullptr;      // it is `aiKeys`, `aiModels` or `aiBaseUrls`: its members
                                       // named by a provider are that provider's texts
  Name key = Name::other;              // of the member being read
  std::string_view provider{};         // the provider that names the member being read in `texts`
};

class BackupReader {
 public:
  BackupReader(const Clock& clock, Random& random, ProviderIds providers)
      : clock_(clock), random_(random), providers_(providers) {}

  // The parser callback: true keeps the piece in the value being built.
  bool onEvent(int depth, Event event, Json& parsed) {
    const auto at = static_cast<std::size_t>(depth);
    if (readingWhole_ && at > wholeDepth_) return true;
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        return open(at, event == Event::array_start);
      case Event::key:
        frames_[at - 1].key = nameOf(parsed);
        if (frames_[at - 1].texts) frames_[at - 1].provider = providerNamed(parsed);
        resetMember(frames_[at - 1]);
        return true;
      case Event::value:
        if (at == 0) return true;  // a top-level text or number: not a backup
        read(frames_[at - 1], placeIn(frames_[at - 1]), parsed);
        return false;
      case Event::object_end:
      case Event::array_end:
        if (readingWhole_ && at == wholeDepth_) {
          readingWhole_ = false;
          read(frames_[at - 1], wholePlace_, parsed);
        }
        return at == 0;  // everything below the top is read by now
    }
    return false;
  }

  BackupContent content() {
    BackupContent content;
    RecordSource& records = data_.objectLike ? data_ : top_;
    content.data.tasks = std::move(records.tasks);
    content.data.notes = std::move(records.notes);
    const SettingsSource& settings = wrapped_.objectLike ? wrapped_ : topSettings_;
    content.settings.language = settings.english ? "en" : "zh";
    content.settings.aiProvider =
        settings.provider.empty() ? providers_.front() : settings.provider;
    content.settings.aiKeys = settings.keys;
    content.settings.aiModels = settings.models;
    content.settings.aiBaseUrls = settings.baseUrls;
    content.settings.assistantCollapsed = settings.assistantCollapsed;
    return content;
  }

 private:
  bool open(std::size_t depth, bool isArray) {
    Frame frame{.isArray = isArray};
    if (depth == 0) {
      // A list at the top counts as an object without members.
      if (!isArray) frame = Frame{.place = Place::container, .records = &top_, .settings = &topSettings_};
    } else {
      const Frame& parent = frames_[depth - 1];
      const Place place = placeIn(parent);
      if (isReadWhole(place)) {
        readingWhole_ = true;
        wholeDepth_ = depth;
        wholePlace_ = place;
        return true;
      }
      frame = childFrame(parent, place, isArray);
    }
    frames_.resize(depth);
    frames_.push_back(frame);
    return true;
  }

  // The provider whose id the text is, or nothing.
  std::string_view providerNamed(const Json& text) const {
    for (std::string_view provider : providers_) {
      if (text.is_string() && text.get_ref<const std::string&>() == provider) return provider;
    }
    return {};
  }

  // The place of the member or element being read in `parent`.
  static Place placeIn(const Frame& parent) {
    if (parent.isArray) {
      if (parent.place == Place::taskList) return Place::task;
      if (parent.place == Place::noteList) return Place::note;
      return Place::ignored;
    }
    if (parent.texts) return parent.provider.empty() ? Place::ignored : Place::providerText;
    switch (parent.key) {
      case Name::tasks:
        return parent.records ? Place::taskList : Place::ignored;
      case Name::notes:
        return parent.records ? Place::noteList : Place::ignored;
      case Name::data:
      case Name::settings:
        return parent.records && parent.settings ? Place::container : Place::ignored;
      case Name::aiKeys:
      case Name::aiModels:
      case Name::aiBaseUrls:
        return parent.settings ? Place::container : Place::ignored;
      case Name::language:
        return parent.settings ? Place::language : Place::ignored;
      case Name::aiProvider:
        return parent.settings ? Place::provider : Place::ignored;
      case Name::assistantCollapsed:
        return parent.settings ? Place::assistantCollapsed : Place::ignored;
      case Name::other:
        return Place::ignored;
    }
    return Place::ignored;
  }

  Frame childFrame(const Frame& parent, Place place, bool isArray) {
    Frame frame{.place = place, .isArray = isArray};
    if (place == Place::taskList || place == Place::noteList) {
      frame.records = parent.records;
    } else if (place == Place::container) {
      // `data`, `settings` or a provider's texts; a list among them has no members to read.
      switch (parent.key) {
        case Name::data:
          data_.objectLike = true;
          if (!isArray) frame.records = &data_;
          break;
        case Name::settings:
          wrapped_.objectLike = true;
          if (!isArray) frame.settings = &wrapped_;
          break;
        default:
          if (!isArray) frame.texts = parent.settings->textsOf(parent.key);
          break;
      }
    }
    return frame;
  }

  // A member read again replaces what was read for it before, as the last of equal names wins.
  void resetMember(const Frame& frame) {
    switch (placeIn(frame)) {
      case Place::taskList:
        frame.records->tasks.clear();
        break;
      case Place::noteList:
        frame.records->notes.clear();
        break;
      case Place::container:
        if (frame.key == Name::data) data_ = {};
        if (frame.key == Name::settings) wrapped_ = {};
        if (ProviderTexts* texts = frame.settings ? frame.settings->textsOf(frame.key) : nullptr) {
          *texts = {};
        }
        break;
      case Place::language:
        frame.settings->english = false;
        break;
      case Place::provider:
        frame.settings->provider = {};
        break;
      case Place::assistantCollapsed:
        frame.settings->assistantCollapsed = false;
        break;
      case Place::providerText:
        frame.texts->set(frame.provider, {});
        break;
      default:
        break;
    }
  }

  void read(const Frame& parent, Place place, const Json& value) {
    const auto isText = [&](std::string_view word) {
      return value.is_string() && value.get_ref<const std::string&>() == word;
    };
    switch (place) {
      case Place::task:
        parent.records->tasks.push_back(normaliseImportedTask(value, clock_, random_));
        break;
      case Place::note:
        parent.records->notes.push_back(normaliseImportedNote(value, clock_, random_));
        break;
      case Place::language:
        parent.settings->english = isText("en");
        break;
      case Place::provider:
        parent.settings->provider = providerNamed(value);
        break;
      case Place::assistantCollapsed:
        parent.settings->assistantCollapsed = value.is_boolean() && value.get<bool>();
        break;
      case Place::providerText:
        parent.texts->set(parent.provider, coerceText(&value));
        break;
      default:
        break;
    }
  }

  const Clock& clock_;
  Random& random_;
  ProviderIds providers_;
  std::vector<Frame> frames_;
  bool readingWhole_ = false;
  std::size_t wholeDepth_ = 0;
  Place wholePlace_ = Place::ignored;
  RecordSource top_;
  RecordSource data_;
  SettingsSource topSettings_;
  SettingsSource wrapped_;
};

}  // namespace

Result<BackupContent> readBackup(std::string_view text, const Clock& clock, Random& random,
                                 ProviderIds providers) {
  BackupReader reader(clock, random, providers);
  const auto parsed = parseJsonReadingHugeNumbersAsNull(
      text, [&reader](int depth, Event event, Json& piece) {
        return reader.onEvent(depth, event, piece);
      });
  if (!parsed) return parsed.error();
  if (!parsed->is_structured()) return Error{ErrorOrigin::backup, "the file holds no JSON object"};
  return reader.content();
}

}  // namespace tessellon
