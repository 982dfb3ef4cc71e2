#include "localisation/message_catalogue.hpp"

#include <algorithm>

namespace tessellon {
namespace {

struct CatalogueEntry {
  std::string_view key;
  std::string_view english;
  std::string_view chinese;
};

// Sorted by key, so a lookup is a binary search.
constexpr std::array<CatalogueEntry, 167> kCatalogue{{
    {"actions", "Actions", "操作"},
    {"add", "+ Add", "+ 新增"},
    {"aiBusyDraft", "AI is generating task draft...", "AI 正在生成任务草稿..."},
    {"aiBusyNext", "AI is generating next step...", "AI 正在生成下一步..."},
    {"aiBusyNote", "AI is summarizing note...", "AI 正在总结笔记..."},
    {"aiBusyPlan", "AI is generating your daily plan...", "AI 正在生成今日计划..."},
    {"aiDraftFailed", "AI task draft failed.", "AI 任务草稿生成失败。"},
    {"aiDraftReady", "AI draft is ready. Review and save.", "AI 草稿已生成，请检查后保存。"},
    {"aiFillTaskFromDescription", "AI Fill from Description", "AI 读描述填充"},
    {"aiIncomplete", "AI returned incomplete draft.", "AI 返回结果不完整。"},
    {"aiLearningFallback", "Log time spent and blockers to improve your next run.",
     "记录这一步的耗时与阻塞点，方便下一次提速。"},
    {"aiLearningPrefix", "Learning Tip", "学习建议"},
    {"aiModalTaskFailed", "AI fill from description failed.", "AI 描述填充失败。"},
    {"aiModalTaskReady", "Task fields were overwritten from current description.",
     "已用当前描述覆盖填充任务草稿。"},
    {"aiNextFailed", "AI next step failed.", "AI 下一步生成失败。"},
    {"aiNextFallback", "Split this into one 25-minute action and start immediately.",
     "把任务拆成一个25分钟可完成的小步骤并马上开始。"},
    {"aiNextPrefix", "AI Next Step", "AI 下一步"},
    {"aiNextReady", "Next step generated.", "任务下一步已生成。"},
    {"aiNextShort", "Next", "建议"},
    {"aiNextStepFor", "Next step for {title}", "为「{title}」建议下一步"},
    {"aiNoteFailed", "AI note summary failed.", "AI 笔记总结失败。"},
    {"aiNoteReady", "Note title and tag generated.", "笔记标题和标签已生成。"},
    {"aiParse", "AI Parse to Task", "AI 解析为任务"},
    {"aiPlan", "AI Daily Plan", "AI 生成今日计划"},
    {"aiPlanFailed", "AI daily plan failed.", "AI 今日计划生成失败。"},
    {"aiPlanReady", "Daily plan generated.", "今日计划生成完成。"},
    {"aiSummarizeNote", "AI Summarize Note", "AI 总结并填充标题标签"},
    {"all", "All", "全部"},
    {"allTasks", "All Tasks", "全部任务"},
    {"apiKey", "API Key", "API Key"},
    {"apiKeyMissing", "Please save API key for {provider} first.",
     "请先保存 {provider} 的 API Key。"},
    {"apiKeyPlaceholder", "Enter API Key", "输入 API Key"},
    {"apiKeySaved", "Saved API key for {provider}.", "{provider} API Key 已保存。"},
    {"appSubtitle", "Tasks, notes, calendar, and AI in one workspace.",
     "任务、笔记、日历与 AI 协同工作"},
    {"appTitle", "Tessellon 汇流台", "Tessellon 汇流台"},
    {"apply", "Apply", "应用"},
    {"assistantCollapse", "Collapse assistant", "收起助手"},
    {"assistantExpand", "Expand assistant", "展开助手"},
    {"assistantHint",
     "AI is embedded in your workflow: parse tasks, generate plans, and suggest next steps.",
     "将 AI 融入任务流：解析任务、生成计划、给出下一步。"},
    {"assistantTitle", "AI Task Copilot", "AI 任务助手"},
    {"calendar", "Calendar", "日历"},
    {"calendarHint", "Click a date to inspect tasks. Click a task to edit it quickly.",
     "点击日期查看当天任务，点击任务可快速编辑。"},
    {"calendarMarkDone", "Done", "完成"},
    {"calendarMonthDone", "Done {count}", "已完成 {count}"},
    {"calendarMonthOpen", "Open {count}", "未完成 {count}"},
    {"calendarMonthTotal", "Month Total {count}", "本月任务 {count}"},
    {"calendarNoTaskForDay", "No tasks for this date.", "当天暂无任务。"},
    {"calendarQuickAdd", "Add Task", "新增任务"},
    {"calendarReopen", "Reopen", "重开"},
    {"calendarSelectedDate", "Selected: {date}", "选中日期：{date}"},
    {"chooserAllFiles", "All files", "所有文件"},
    {"chooserBackupFiles", "JSON backups", "JSON 备份文件"},
    {"close", "Close", "关闭"},
    {"confirmDeleteNote", "Delete note \"{title}\"?", "确定删除笔记“{title}”？"},
    {"confirmDeleteTask", "Delete task \"{title}\"?", "确定删除任务“{title}”？"},
    {"confirmImportOverwrite",
     "Import will overwrite current tasks, notes, and settings. Continue?",
     "导入会覆盖当前任务、笔记和设置，是否继续？"},
    {"content", "Content", "内容"},
    {"copyFailed", "Copy failed. Please copy manually.", "复制失败，请手动复制。"},
    {"copyNote", "Copy Note", "复制笔记"},
    {"copySuccess", "Note copied to clipboard.", "笔记已复制到剪贴板。"},
    {"dateEnd", "Date End", "结束日期"},
    {"dateStart", "Date Start", "开始日期"},
    {"delete", "Delete", "删除"},
    {"description", "Description", "描述"},
    {"dialogCancel", "Cancel", "取消"},
    {"dialogOk", "OK", "确定"},
    {"dismissNotice", "Dismiss", "关闭提示"},
    {"done", "Done", "已完成"},
    {"dueDate", "Due Date", "截止日期"},
    {"edit", "Edit", "编辑"},
    {"editFullNote", "Edit Full Note", "编辑全文"},
    {"empty", "-", "-"},
    {"enterBrief", "Enter a task brief first.", "请先输入任务描述。"},
    {"expandRead", "Read Full Note", "展开阅读"},
    {"exportData", "Export", "导出"},
    {"exportDiskFull", "Export failed: the disk is full ({reason}).", "导出失败：磁盘已满（{reason}）。"},
    {"exportFailed", "Export failed: {reason}", "导出失败：{reason}"},
    {"exportFolderMissing",
     "Export failed: the download folder is missing or not a folder ({reason}).",
     "导出失败：下载文件夹不存在或不是文件夹（{reason}）。"},
    {"exportNotPermitted", "Export failed: no permission to write to the download folder ({reason}).",
     "导出失败：没有写入下载文件夹的权限（{reason}）。"},
    {"exportNoticeFolder", "in {folder}", "位于 {folder}"},
    {"exportNoticeSaved", "Backup saved: {file}", "备份已保存：{file}"},
    {"exportSuccess", "Exported: {file}", "已导出：{file}"},
    {"filter", "Filter", "筛选"},
    {"goToday", "Today", "今天"},
    {"high", "High", "高"},
    {"importData", "Import", "导入"},
    {"importFailed", "Import failed.", "导入失败。"},
    {"importInvalid", "Invalid import file format.", "导入文件格式无效。"},
    {"importSuccess", "Import completed.", "导入成功。"},
    {"importTooLarge", "The file is larger than {limit}; nothing was imported.",
     "文件大于 {limit}，未导入。"},
    {"inProgress", "In Progress", "进行中"},
    {"langToggle", "中文", "EN"},
    {"langToggleName", "中文: show the interface in Chinese", "EN：界面改用英文"},
    {"lastMonth", "Last Month", "上个月"},
    {"low", "Low", "低"},
    {"medium", "Medium", "中"},
    {"menuCopy", "Copy", "复制"},
    {"menuCut", "Cut", "剪切"},
    {"menuPaste", "Paste", "粘贴"},
    {"menuSelectAll", "Select All", "全选"},
    {"navigation", "Views", "视图"},
    {"nextMonth", "Next Month", "下个月"},
    {"noAiOutput", "No AI output yet.", "暂无 AI 输出"},
    {"noNote", "No notes found for current filters.", "当前筛选下没有笔记"},
    {"noOpenTaskForPlan", "No open tasks for planning.", "没有可用于规划的未完成任务。"},
    {"noTask", "No tasks found for current filters.", "当前筛选下没有任务"},
    {"noteContentRequired", "Enter note content first.", "请先输入笔记内容。"},
    {"noteCount", "Notes", "笔记数量"},
    {"noteModalAdd", "Add Note", "新增笔记"},
    {"noteModalEdit", "Edit Note", "编辑笔记"},
    {"noteNothingToCopy", "This note is empty.", "当前笔记为空，暂无可复制内容。"},
    {"noteReadShort", "Read", "阅读"},
    {"noteSaved", "Note saved.", "笔记已保存。"},
    {"noteSummaryIncomplete", "AI did not return a valid title or tag.",
     "AI 未返回有效的标题或标签。"},
    {"noteTagPlaceholder", "e.g. meeting, idea", "例如：会议、灵感"},
    {"noteViewerEditTitle", "Edit Full Note", "编辑笔记全文"},
    {"noteViewerReadTitle", "Full Note", "笔记全文"},
    {"notes", "Notes", "笔记"},
    {"open", "Open", "待办"},
    {"openTasks", "Open Tasks", "进行中任务"},
    {"overdue", "Overdue", "已逾期"},
    {"overview", "Overview", "概览"},
    {"priority", "Priority", "优先级"},
    {"provider", "Provider", "服务提供商"},
    {"providerDeepSeek", "DeepSeek", "DeepSeek"},
    {"providerOpenAI", "OpenAI", "OpenAI"},
    {"providerSwitched", "Switched to {provider}.", "已切换到 {provider}。"},
    {"requiredApiKey", "Please enter a valid API key.", "请输入有效的 API Key。"},
    {"requiredNoteTitle", "Note title is required.", "笔记标题不能为空。"},
    {"requiredTaskTitle", "Task title is required.", "任务标题不能为空。"},
    {"reset", "Reset", "重置"},
    {"save", "Save", "保存"},
    {"showInFolder", "Show in Folder", "在文件夹中显示"},
    {"showInFolderFailed", "No file manager opened; the file is in the folder above.",
     "未能打开文件管理器，文件就在上面的文件夹中。"},
    {"sort", "Sort", "排序"},
    {"sortDueAsc", "Due Date (Early to Late)", "截止日期（近到远）"},
    {"sortDueDesc", "Due Date (Late to Early)", "截止日期（远到近）"},
    {"sortPriorityHigh", "Priority (High to Low)", "优先级（高到低）"},
    {"sortPriorityLow", "Priority (Low to High)", "优先级（低到高）"},
    {"sortTitle", "Title A-Z", "标题 A-Z"},
    {"sortUpdated", "Recently Updated", "最近更新"},
    {"startFailed", "{product} could not start.", "{product} 无法启动。"},
    {"status", "Status", "状态"},
    {"storageForeign",
     "The file {location} belongs to another program and was left unchanged. Changes made in "
     "this window will not be saved.",
     "文件 {location} 属于其他程序，已保持原样。在此窗口中所做的更改不会被保存。"},
    {"storageOpenFailed",
     "The workspace at {location} could not be opened. It is left as it is, and changes made "
     "in this window will not be saved.",
     "无法打开位于 {location} 的工作区。它将保持原样，在此窗口中所做的更改不会被保存。"},
    {"storageReadOnly",
     "The workspace at {location} can only be read: everything is shown, but changes made in "
     "this window will not be saved.",
     "位于 {location} 的工作区只能读取：所有内容均已显示，但在此窗口中所做的更改不会被保存。"},
    {"storageWorkspaceKeptAside",
     "The saved workspace could not be read. Its text is kept under the entry \"{entry}\" in "
     "{location}.",
     "无法读取保存的工作区。其内容保存在 {location} 的条目“{entry}”中。"},
    {"storageWorkspaceUnreadable",
     "The saved workspace in {location} could not be read, so the lists are empty. It is left as "
     "it is; before your first change replaces it, its text is kept under another entry of the "
     "same file.",
     "无法读取 {location} 中保存的工作区，因此列表为空。它将保持原样；在您的第一次更改替换它之前，"
     "其内容会先保存在同一文件的另一个条目中。"},
    {"storageWriteFailed",
     "Could not save your changes. They are kept in this window until the next successful save.",
     "无法保存更改。更改会保留在此窗口中，直到下次成功保存。"},
    {"tag", "Tag", "标签"},
    {"taskBrief", "Task Brief", "任务描述"},
    {"taskBriefPlaceholder",
     "Example: Finish Q1 review by next Wednesday, including data cleanup and draft review",
     "例如：下周三前完成Q1复盘，包含数据清洗和初稿评审"},
    {"taskDeleteShort", "Delete", "删除"},
    {"taskDescriptionRequiredForAi", "Enter text in task description first.",
     "请先在任务描述中输入内容。"},
    {"taskEditShort", "Edit", "编辑"},
    {"taskModalAdd", "Add Task", "新增任务"},
    {"taskModalEdit", "Edit Task", "编辑任务"},
    {"taskTagPlaceholder", "e.g. work, study, life", "例如：工作、学习、生活"},
    {"tasks", "Tasks", "任务"},
    {"title", "Title", "标题"},
    {"weekday0", "Sun", "周日"},
    {"weekday1", "Mon", "周一"},
    {"weekday2", "Tue", "周二"},
    {"weekday3", "Wed", "周三"},
    {"weekday4", "Thu", "周四"},
    {"weekday5", "Fri", "周五"},
    {"weekday6", "Sat", "周六"},
}};

static_assert(std::ranges::is_sorted(kCatalogue, {}, &CatalogueEntry::key));
static_assert(std::ranges::adjacent_find(kCatalogue, {}, &CatalogueEntry::key) == kCatalogue.end());
static_assert(std::ranges::none_of(kCatalogue, [](const CatalogueEntry& entry) {
  return entry.key.empty() || entry.english.empty() || entry.chinese.empty();
}));

bool isEnglish(std::string_view language) { return language == "en"; }

const CatalogueEntry* findEntry(std::string_view key) {
  const auto it = std::ranges::lower_bound(kCatalogue, key, {}, &CatalogueEntry::key);
  return it != kCatalogue.end() && it->key == key ? &*it : nullptr;
}

// Each entry carries both languages, so a key is in both tables or in neither, and the English
// fallback never has to be taken; an unknown key stands for itself.
std::string_view rawText(std::string_view language, std::string_view key) {
  const CatalogueEntry* entry = findEntry(key);
  if (entry == nullptr) return key;
  return isEnglish(language) ? entry->english : entry->chinese;
}

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Length of the placeholder "{name}" starting at text[0], or 0 when text does not start with one.
std::size_t placeholderLength(std::string_view text) {
  std::size_t i = 1;
  while (i < text.size() && isNameChar(text[i])) ++i;
  return i > 1 && i < text.size() && text[i] == '}' ? i + 1 : 0;
}

const std::string* findParam(const MessageParams& params, std::string_view name) {
  const auto it =
      std::ranges::find_if(params, [name](const auto& param) { return param.first == name; });
  return it != params.end() ? &it->second : nullptr;
}

std::string fillPlaceholders(std::string_view text, const MessageParams& params) {
  std::string result;
  result.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t brace = text.find('{', pos);
    if (brace == std::string_view::npos) break;
    result.append(text.substr(pos, brace - pos));
    const std::size_t length = placeholderLength(text.substr(brace));
    if (length == 0) {
      result.push_back('{');
      pos = brace + 1;
      continue;
    }
    const std::string* value = findParam(params, text.substr(brace + 1, length - 2));
    result.append(value != nullptr ? std::string_view(*value) : text.substr(brace, length));
    pos = brace + length;
  }
  result.append(text.substr(pos));
  return result;
}

}  // namespace

std::string lookupMessage(std::string_view language, std::string_view key,
                          const MessageParams& params) {
  const std::string_view text = rawText(language, key);
  return params.empty() ? std::string(text) : fillPlaceholders(text, params);
}

std::array<std::string, 7> weekdayNames(std::string_view language) {
  static constexpr std::array<std::string_view, 7> kKeys = {
      "weekday0", "weekday1", "weekday2", "weekday3", "weekday4", "weekday5", "weekday6"};
  std::array<std::string, 7> names;
  std::ranges::transform(kKeys, names.begin(),
                         [language](std::string_view key) { return lookupMessage(language, key); });
  return names;
}

std::size_t catalogueSize(std::string_view /*language*/) { return kCatalogue.size(); }

bool catalogueHasKey(std::string_view /*language*/, std::string_view key) {
  return findEntry(key) != nullptr;
}

}  // namespace tessellon
