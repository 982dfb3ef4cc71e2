/*
 * Draws the assistant panel in one of two forms: the full panel, or a slim rail while it is
 * collapsed. Both are an aside with the same id and data-region, and both start their toggle with
 * openToggle, which leaves the button open for the caller to finish. Controls hold no state of
 * their own: each names a command in a data-on attribute, and the next drawing reads the result
 * from the view model. While aiBusy() holds, the controls of the full panel are disabled, except
 * the toggle and the cancel button, which appears just then.
 */
#include "views/frame_views.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

// Where the provider is found, for one without a host of its own, and the model: typed, or picked
// from those its server listed.
Html connection(const WorkspaceViewModel& vm) {
  const bool busy = vm.aiBusy();
  const Provider& provider = vm.currentProvider();
  const std::string model = vm.aiModel();
  Html html;
  html.open("div", {{"class", "assistant-connection"}});
  // A provider that brings its own host gets no address field. The address goes out on change,
  // once an edit is finished, while the key and the prompt go out on input, as they are typed.
  if (provider.host.empty()) {
    html.empty("input", {{"id", "ai-base-url-input"},
                         {"class", "assistant-wide-field"},
                         {"type", "url"},
                         {"autocomplete", "off"},
                         {"spellcheck", "false"},
                         {"aria-label", vm.tt("aiBaseUrl")},
                         {"placeholder", vm.tt("aiBaseUrlPlaceholder")},
                         {"value", vm.aiBaseUrl()},
                         {"data-on-change", "setAiBaseUrl"},
                         Attr::boolean("disabled", busy)});
    // Nested in the branch for a provider without a host, so the warning stays next to the field
    // it is about and is not drawn for a provider with a host, whatever address is still stored.
    if (vm.aiBaseUrlPlainHttpAway()) {
      html.element("p", {{"class", "assistant-warning"}}, vm.tt("aiBaseUrlPlainHttp"));
    }
  }
  // The list attribute has to equal the id of the datalist below. A datalist suggests without
  // restricting, so a model name the server did not list can still be typed and is shown as it
  // stands.
  html.empty("input", {{"id", "ai-model-input"},
                       {"type", "text"},
                       {"list", "ai-model-options"},
                       {"autocomplete", "off"},
                       {"spellcheck", "false"},
                       {"aria-label", vm.tt("aiModel")},
                       {"placeholder", vm.tt("aiModelPlaceholder")},
                       {"value", model},
                       {"data-on-change", "setAiModel"},
                       Attr::boolean("disabled", busy)})
      .element("button",
               {{"type", "button"},
                {"class", "btn btn-soft btn-compact"},
                {"aria-label", vm.tt("aiModelsRefreshName")},
                {"data-on-click", "refreshAiModels"},
                Attr::boolean("disabled", busy)},
               vm.tt("aiModelsRefresh"))
      .open("datalist", {{"id", "ai-model-options"}});
  // With no names to offer, the datalist is still drawn, empty, so that the input's list attribute
  // refers to an element that exists.
  for (const std::string& name : vm.aiModelOptions()) html.element("option", {{"value", name}}, "");
  html.close("datalist").close("div");
  return html;
}

// Provider and key stand above the connection row because the chosen provider decides what
// follows: whether an address field is drawn, and whether the key's placeholder calls it required
// or optional.
Html credentials(const WorkspaceViewModel& vm) {
  const bool busy = vm.aiBusy();
  Html html;
  html.open("div", {{"class", "assistant-credentials"}})
      .open("select", {{"id", "provider-select"},
                       {"aria-label", vm.tt("provider")},
                       {"data-on-change", "setCurrentProvider"},
                       Attr::boolean("disabled", busy)});
  // The selected mark comes from comparing each value with aiProvider(). If none matched, no
  // option would be marked and the browser would display the first one.
  for (const SelectOption& option : vm.providerOptions()) {
    html.element("option",
                 {{"value", option.value},
                  Attr::boolean("selected", option.value == vm.aiProvider())},
                 option.label);
  }
  // Each input hands the typed key to the view model, and the field is redrawn from apiKeyInput().
  // That is why the save button can send its command without arguments.
  html.close("select")
      .empty("input", {{"id", "api-key-input"},
                       {"type", "password"},
                       {"autocomplete", "off"},
                       {"aria-label", vm.tt("apiKey")},
                       {"placeholder", vm.tt(vm.currentProvider().keyRequired
                                                 ? MessageKey("apiKeyPlaceholder")
                                                 : MessageKey("apiKeyOptional"))},
                       {"value", vm.apiKeyInput()},
                       {"data-on-input", "setApiKeyInput"},
                       Attr::boolean("disabled", busy)})
      .element("button",
               {{"type", "button"},
                {"class", "btn btn-soft btn-compact"},
                {"data-on-click", "saveCurrentApiKey"},
                Attr::boolean("disabled", busy)},
               vm.tt("save"))
      .close("div");
  return html;
}

// Opens the toggle button, the same element open or collapsed, so that it keeps the focus.
void openToggle(Html& html, const WorkspaceViewModel& vm) {
  // The label, aria-expanded and the arguments all follow from this one flag and have to agree.
  // Collapsed gives the expand label, "false" and {"collapsed":false}: the arguments name the
  // state wanted next, not a flip, so sending the same click twice asks for the same state.
  const bool collapsed = vm.assistantCollapsed();
  const std::string label = vm.tt(collapsed ? MessageKey("assistantExpand") : MessageKey("assistantCollapse"));
  // The button is returned unclosed on purpose. The rail puts its title, busy mark and status
  // inside it, while the full panel closes it right after the icon, so each caller must close
  // "button" itself.
  html.open("button",
            {{"type", "button"},
             {"id", "assistant-toggle"},
             {"class", "assistant-toggle"},
             {"aria-label", label},
             {"aria-expanded", collapsed ? "false" : "true"},
             {"aria-controls", "assistant-panel"},
             {"title", label},
             {"data-on-click", "setAssistantCollapsed"},
             {"data-args", collapsed ? R"({"collapsed":false})" : R"({"collapsed":true})"}})
      .element("span", {{"class", "assistant-toggle-icon"}, {"aria-hidden", "true"}}, "");
}

// The slim rail is one button that opens the panel: the title, and while the assistant works a
// busy mark and its status. The status line stays for screen readers.
Html renderRail(const WorkspaceViewModel& vm) {
  Html html;
  // Keeps the id of the full panel, so that the toggle's aria-controls has a target in both forms.
  html.open("aside", {{"id", "assistant-panel"},
                      {"class", "assistant card collapsed"},
                      {"data-region", "assistant"}});
  openToggle(html, vm);
  // The toggle's aria-label already names the button, so the busy mark and the status inside it
  // are hidden from screen readers. The status is repeated in a paragraph outside the button,
  // where it works as a live region.
  html.element("span", {{"class", "assistant-rail-title"}}, vm.tt("assistantTitle"))
      .element("span",
               {{"class", "assistant-rail-busy"},
                {"aria-hidden", "true"},
                Attr::boolean("hidden", !vm.aiBusy())},
               "")
      .element("span", {{"class", "assistant-rail-status"}, {"aria-hidden", "true"}}, vm.aiStatus())
      .close("button")
      .element("p",
               {{"class", "status-text visually-hidden"}, {"role", "status"}, {"aria-live", "polite"}},
               vm.aiStatus())
      .close("aside");
  return html;
}

}  // namespace

Html renderAssistantPanel(const ViewContext& context) {
  const WorkspaceViewModel& vm = context.vm;
  // The rail leaves out the fields and the output altogether. Nothing typed or received is lost by
  // that, since the prompt, the key and the output are read from the view model when the panel is
  // drawn again.
  if (vm.assistantCollapsed()) return renderRail(vm);
  Html html;
  html.open("aside",
            {{"id", "assistant-panel"}, {"class", "assistant card"}, {"data-region", "assistant"}})
      .element("h2", {}, vm.tt("assistantTitle"));
  openToggle(html, vm);
  // The first close ends the button that openToggle left open; without it the hint and the whole
  // form would land inside the toggle. Further down, the two run buttons are disabled by the same
  // aiBusy() that reveals the cancel button, so either a request can be started or the running one
  // can be cancelled.
  html.close("button")
      .element("p", {{"class", "assistant-hint"}}, vm.tt("assistantHint"))
      .append(credentials(vm))
      .append(connection(vm))
      .element("label", {{"for", "ai-prompt-input"}}, vm.tt("taskBrief"))
      .preformatted("textarea",
               {{"id", "ai-prompt-input"},
                {"rows", "5"},
                {"placeholder", vm.tt("taskBriefPlaceholder")},
                {"data-on-input", "setAiPrompt"},
                Attr::boolean("disabled", vm.aiBusy())},
               vm.aiPrompt())
      .open("div", {{"class", "assistant-actions"}})
      .element("button",
               {{"type", "button"},
                {"class", "btn btn-primary"},
                {"data-on-click", "runAIDraftToTask"},
                Attr::boolean("disabled", vm.aiBusy())},
               vm.tt("aiParse"))
      .element("button",
               {{"type", "button"},
                {"class", "btn btn-soft"},
                {"data-on-click", "runAIDailyPlan"},
                Attr::boolean("disabled", vm.aiBusy())},
               vm.tt("aiPlan"))
      .element("button",
               {{"type", "button"},
                {"id", "ai-cancel"},
                {"class", "btn btn-soft"},
                {"data-on-click", "cancelAi"},
                Attr::boolean("hidden", !vm.aiBusy())},
               vm.tt("aiCancel"))
      .close("div")
      .element("p", {{"class", "status-text"}, {"role", "status"}, {"aria-live", "polite"}}, vm.aiStatus())
      .preformatted("pre", {{"id", "assistant-output"}, {"class", "ai-output"}, {"aria-live", "polite"}}, vm.aiOutput())
      .close("aside");
  return html;
}

}  // namespace tessellon
