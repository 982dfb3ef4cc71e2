/*
 * Draws the sidebar: the clock, the buttons that switch views, and a block of record counts.
 * renderSidebar puts the three parts together in that order, reading the view model and the shell
 * state without changing either. The clock is marked as a region of its own inside the sidebar's
 * region, and renderClock can be called by itself to draw just that part.
 */
#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "localisation/language_values.hpp"
#include "platform/locale_services.hpp"
#include "views/frame_views.hpp"
#include "workspace/overview_stats.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

Html navigation(const WorkspaceViewModel& vm) {
  constexpr std::array kViews{ViewId::tasks, ViewId::notes, ViewId::calendar};
  Html html;
  html.open("nav", {{"class", "nav-buttons"}, {"aria-label", vm.tt("navigation")}});
  for (const ViewId view : kViews) {
    const std::string name(viewIdText(view));
    // Serialised rather than pasted together, so that the name is quoted properly: "notes" becomes
    // {"view":"notes"}.
    const std::string args = nlohmann::json{{"view", name}}.dump();
    // Class and aria-current hang on the same comparison, so what is seen and what is announced
    // agree. The views in kViews differ, so at most one button is marked.
    html.element("button",
                 {{"type", "button"},
                  {"class", "active", view == vm.view()},
                  {"aria-current", "page", view == vm.view()},
                  {"data-on-click", "setView"},
                  {"data-args", args}},
                 vm.tt(viewLabelKey(view)));
  }
  html.close("nav");
  return html;
}

Html overview(const WorkspaceViewModel& vm) {
  // Read once, so that the four counts come from the same result.
  const OverviewStats stats = vm.stats();
  struct Row {
    MessageKey label;
    std::size_t count;
  };
  const Row rows[] = {
      {"allTasks", stats.total},
      {"openTasks", stats.open},
      {"overdue", stats.overdue},
      {"noteCount", stats.notes},
  };
  Html html;
  html.open("div", {{"class", "stats-block"}}).element("h2", {}, vm.tt("overview")).open("ul");
  for (const auto& [label, count] : rows) {
    html.open("li")
        .element("span", {}, vm.tt(label))
        .element("strong", {}, std::to_string(count))
        .close("li");
  }
  html.close("ul").close("div");
  return html;
}

}  // namespace

Html renderClock(const ViewContext& context) {
  const std::string_view locale = uiLocale(context.vm.language());
  // Time and date are both formatted from this one instant, so they cannot disagree around
  // midnight.
  const std::int64_t instant = context.shell.clockInstantMs;
  Html html;
  html.open("div", {{"class", "clock-block"}, {"data-region", "clock"}})
      .element("div", {{"class", "clock-time"}}, context.locale.formatTime(locale, instant))
      .element("div", {{"class", "clock-date"}}, context.locale.formatNumericDate(locale, instant))
      .close("div");
  return html;
}

Html renderSidebar(const ViewContext& context) {
  Html html;
  html.open("aside", {{"class", "sidebar card"}, {"data-region", "sidebar"}})
      .append(renderClock(context))
      .append(navigation(context.vm))
      .append(overview(context.vm))
      .close("aside");
  return html;
}

}  // namespace tessellon
