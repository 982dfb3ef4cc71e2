#include "main/desktop_host.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assistant/providers.hpp"
#include "main/import_chooser.hpp"
#include "main/interface_language.hpp"
#include "main/key_announcer.hpp"
#include "main/lean_processes.hpp"
#include "main/page_dialogs.hpp"
#include "main/text_field_menu.hpp"
#include "main/uri_scheme.hpp"
#include "main/window_background.hpp"
#include "main/window_icon.hpp"
#include "main/window_keys.hpp"
#include "main/window_size_memory.hpp"
#include "localisation/message_catalogue.hpp"
#include "platform/app_identity.hpp"
#include "platform/data_folder_lock.hpp"
#include "platform/glib_handles.hpp"
#include "platform/linux_ports.hpp"
#include "platform/sqlite_key_value_store.hpp"
#include "session/session.hpp"

namespace tessellon {
namespace {

constexpr const char* kMessageHandler = "tessellon";

std::vector<std::string> credentialNames() {
  std::vector<std::string> names;
  for (std::string_view id : providerIds()) names.emplace_back(id);
  return names;
}

// Everything the window's page talks to; made in the first instance only, once it holds the data
// folder, and gone when the program ends.
struct Host {
  Host(DataFolderLock held, HostOptions hostOptions, std::unique_ptr<EglDriversHidden> hidden)
      : ports(std::move(held), {.readAhead = credentialNames()}),
        options(std::move(hostOptions)),
        eglDriversHidden(std::move(hidden)) {}

  LinuxPorts ports;
  ProviderEndpoints endpoints;  // the providers' real hosts: the desktop program has no setting
  HostOptions options;
  // Until the web-view exists: WebKit decides then how this side draws.
  std::unique_ptr<EglDriversHidden> eglDriversHidden;
  GObjectOwner<WebKitWebContext> webContext;
  WebKitWebView* view = nullptr;
  QuietTimeTrim memoryTrim{std::chrono::seconds(5)};
  std::unique_ptr<Session> session;
  FileReceiver fileReceiver;
  // Before the page has spoken, the language a new workspace starts in.
  InterfaceLanguage language = [this] { return session ? session->language() : "zh"; };
  int exitStatus = 0;
};

// What the program starts with, and the host once this process turns out to be the first instance.
struct Launch {
  HostOptions options;
  std::unique_ptr<EglDriversHidden> eglDriversHidden;
  std::unique_ptr<Host> host;
  int exitStatus = 0;
};

void reportFatal(const std::string& cause) {
  std::fprintf(stderr, "%s: an error occurred while running the application: %s\n", kProductName,
               cause.c_str());
}

// Started from a menu, nobody reads standard error: the reason is shown in a window as well, and
// the application runs until that window is closed. The workspace's language is in the store,
// which is out of reach here, so the heading is in both languages.
void showStartFailure(GApplication* application, const std::string& reason) {
  const MessageParams product{{"product", kProductName}};
  const std::string heading = lookupMessage("en", "startFailed", product) + "\n" +
                              lookupMessage("zh", "startFailed", product);
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_CLOSE, "%s", heading.c_str());
  // The reasons are written to follow "Tessellon: " on standard error; here they stand alone.
  std::string sentence = reason;
  if (!sentence.empty())
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", sentence.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), kProductName);
  gtk_window_set_application(GTK_WINDOW(dialog), GTK_APPLICATION(application));
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* closed, int, gpointer) noexcept {
                     gtk_widget_destroy(GTK_WIDGET(closed));
                   }),
                   nullptr);
  gtk_window_present(GTK_WINDOW(dialog));
}

// GTK and WebKit call back into this file and cannot unwind: a failure that reaches one of those
// callbacks ends the program as a lost web process does.
void endWithFailure(Host& host, const std::string& cause) {
  reportFatal(cause);
  host.exitStatus = 1;
  g_application_quit(g_application_get_default());
}

void sendToPage(WebKitWebView* view, const std::string& message, StartupProbe* probe) {
  // Passed as an argument, never spliced into script text.
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "message", "s", message.c_str());
  GAsyncReadyCallback applied = nullptr;
  if (probe != nullptr) {
    applied = [](GObject*, GAsyncResult*, gpointer data) noexcept {
      static_cast<StartupProbe*>(data)->firstUpdateApplied();
    };
  }
  // WebKit neither takes nor sinks the arguments: left floating, each message would stay in
  // memory for good.
  const GVariantOwner argumentsOwned(g_variant_ref_sink(g_variant_dict_end(&arguments)));
  webkit_web_view_call_async_javascript_function(view, "window.tessellonReceive(message)", -1,
                                                 argumentsOwned.get(), nullptr, nullptr, nullptr,
                                                 applied, probe);
}

// The session loads the store and the keys, which may wait on the keyring: it is made once the
// window is on screen, or earlier if the page speaks first.
Session& ensureSession(Host& host) {
  if (!host.session) {
    host.session = std::make_unique<Session>(
        outsidePorts(host.ports, host.endpoints),
        [&host](std::string message) {
          sendToPage(host.view, message, std::exchange(host.options.probe, nullptr));
        });
  }
  return *host.session;
}

gboolean onPageMessage(WebKitUserContentManager* /*manager*/, JSCValue* value,
                       WebKitScriptMessageReply* reply, gpointer data) noexcept {
  auto* host = static_cast<Host*>(data);
  std::string answer;
  if (host->view == nullptr || !isPageUri(webkit_web_view_get_uri(host->view))) {
    answer = R"({"ok":false,"error":"message is not from the workspace page"})";
  } else if (!jsc_value_is_string(value)) {
    answer = R"({"ok":false,"error":"message is not text"})";
  } else {
    const GTextOwner text(jsc_value_to_string(value));
    host->memoryTrim.activity();
    try {
      answer = ensureSession(*host).receive(text.get());
    } catch (const std::exception& failure) {
      endWithFailure(*host, failure.what());
      answer = R"({"ok":false,"error":"the program failed and is closing"})";
    }
  }
  const GObjectOwner<JSCValue> result(
      jsc_value_new_string(jsc_value_get_context(value), answer.c_str()));
  webkit_script_message_reply_return_value(reply, result.get());
  return TRUE;
}

// Only the compiled-in page may load in the window: the bridge trusts it alone.
gboolean onDecidePolicy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer /*data*/) noexcept {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (isPageUri(uri)) return FALSE;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void onWebProcessTerminated(WebKitWebView* /*view*/, WebKitWebProcessTerminationReason reason,
                            gpointer data) noexcept {
  endWithFailure(*static_cast<Host*>(data), reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                                ? "the web-view's process ran out of memory"
                                                : "the web-view's process ended unexpectedly");
}

// A file the page sends for an import, answered like a message.
std::string receiveFile(Host& host, std::uint64_t question, FileReading file) noexcept {
  if (host.view == nullptr || !isPageUri(webkit_web_view_get_uri(host.view))) {
    return R"({"ok":false,"error":"file is not from the workspace page"})";
  }
  try {
    return ensureSession(host).receiveFile(question, std::move(file));
  } catch (const std::exception& failure) {
    endWithFailure(host, failure.what());
    return R"({"ok":false,"error":"the program failed and is closing"})";
  }
}

WebKitWebView* createWebView(Host& host) {
  // Nothing of the page is kept on disk: WebKit makes no cache or data folders of its own.
  host.webContext.reset(webkit_web_context_new_ephemeral());
  WebKitWebContext* context = host.webContext.get();
  // Not the default of this API: set before the context starts its first web process.
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  // One document for the life of the window: no back-forward or page caches worth their memory.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  host.fileReceiver = [&host](std::uint64_t question, FileReading file) {
    return receiveFile(host, question, std::move(file));
  };
  registerPageScheme(context, host.fileReceiver);

  const GObjectOwner<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  g_signal_connect(manager.get(), "script-message-with-reply-received::tessellon",
                   G_CALLBACK(onPageMessage), &host);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager.get(),
                                                                         kMessageHandler, nullptr);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", manager.get(), nullptr));

  WebKitSettings* settings = webkit_web_view_get_settings(view);
  // The page copies after a round trip to the program, past the user's gesture.
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  // A page of text and forms: GPU compositing would only add a graphics driver's memory to the
  // web process. Where this side found no EGL driver, WebKit already draws so.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), &host);
  announceKeysBeforePresses(view);
  showPageDialogs(manager.get(), view);
  offerTextFieldMenu(view, host.language);
  chooseImportFiles(view, host.language, host.ports.downloads().folder());
  return view;
}

void onWindowDestroyed(GtkWidget* /*window*/, gpointer data) noexcept {
  auto* host = static_cast<Host*>(data);
  host->session.reset();
  host->view = nullptr;
}

// Only the first instance starts up; a later launch is passed to it as another activation.
void onStartup(GApplication* application, gpointer data) noexcept {
  auto* launch = static_cast<Launch*>(data);
  auto lock = DataFolderLock::acquire(SqliteKeyValueStore::defaultFile().parent_path());
  if (!lock) {
    std::fprintf(stderr, "%s: %s\n", kProductName, lock.error().message.c_str());
    launch->exitStatus = 1;
    // The main window is never made: the application ends once the message is closed.
    showStartFailure(application, lock.error().message);
    return;
  }
  try {
    launch->host = std::make_unique<Host>(std::move(*lock), std::move(launch->options),
                                          std::move(launch->eglDriversHidden));
  } catch (const std::exception& failure) {
    reportFatal(failure.what());
    launch->exitStatus = 1;
    showStartFailure(application, failure.what());
  }
}

void onActivate(GtkApplication* application, gpointer data) noexcept {
  Host* host = static_cast<Launch*>(data)->host.get();
  if (host == nullptr) return;
  if (host->view != nullptr) {  // one window only: a later launch brings it forward
    if (GtkWindow* window = gtk_application_get_active_window(application)) {
      gtk_window_present(window);
    }
    return;
  }

  installWindowIcon();
  GtkWidget* window = gtk_application_window_new(application);
  gtk_widget_set_name(window, "main");
  addWindowKeys(application, GTK_APPLICATION_WINDOW(window));
  gtk_window_set_title(GTK_WINDOW(window), kProductName);
  rememberWindowSize(GTK_WINDOW(window),
                     SqliteKeyValueStore::defaultFile().parent_path() / "window.ini");

  host->view = createWebView(*host);
  host->eglDriversHidden.reset();
  showPageBackground(window, host->view);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(host->view));
  gtk_widget_show(GTK_WIDGET(host->view));
  g_signal_connect(window, "destroy", G_CALLBACK(onWindowDestroyed), host);

  if (host->options.plainPage) {
    g_signal_connect(host->view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) noexcept {
                       auto* probe = static_cast<StartupProbe*>(data);
                       if (event == WEBKIT_LOAD_FINISHED && probe != nullptr) {
                         probe->plainPageLoaded();
                       }
                     }),
                     host->options.probe);
    webkit_web_view_load_html(host->view, host->options.plainPage->c_str(), kPageUri);
    gtk_window_present(GTK_WINDOW(window));
    return;
  }
  webkit_web_view_load_uri(host->view, kPageUri);
  gtk_window_present(GTK_WINDOW(window));
  gtk_widget_grab_focus(GTK_WIDGET(host->view));
  g_idle_add_once(
      [](gpointer data) noexcept {
        auto* host = static_cast<Host*>(data);
        try {
          if (host->view != nullptr) ensureSession(*host);
        } catch (const std::exception& failure) {
          endWithFailure(*host, failure.what());
        }
      },
      host);
}

}  // namespace

int runDesktopHost(const char* programName, HostOptions options) {
  prepareLeanProcesses();
  // From before GTK starts: the EGL loader reads its driver list once, at the first touch, and
  // GTK touches it while it opens the display.
  auto eglDriversHidden = std::make_unique<EglDriversHidden>();
  if (!gtk_init_check(nullptr, nullptr)) {
    reportFatal("the window system cannot be reached (no display)");
    return 1;
  }
  Launch launch{std::move(options), std::move(eglDriversHidden), nullptr, 0};
  const GObjectOwner<GtkApplication> application(
      gtk_application_new(kApplicationId, G_APPLICATION_DEFAULT_FLAGS));
  g_signal_connect(application.get(), "startup", G_CALLBACK(onStartup), &launch);
  g_signal_connect(application.get(), "activate", G_CALLBACK(onActivate), &launch);
  // A logout or a service manager asks the program to end with a signal: it closes as it does
  // when the window is closed, writing the workspace whole for programs that read it alone.
  std::vector<guint> signalSources;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    signalSources.push_back(g_unix_signal_add(
        signal,
        [](gpointer application) noexcept -> gboolean {
          g_application_quit(G_APPLICATION(application));
          return G_SOURCE_CONTINUE;
        },
        application.get()));
  }
  // main() has read the options already: GApplication sees the program name alone.
  char* arguments[] = {const_cast<char*>(programName), nullptr};
  const int status = g_application_run(G_APPLICATION(application.get()), 1, arguments);
  for (const guint source : signalSources) g_source_remove(source);
  if (status != 0) return status;
  return launch.host ? launch.host->exitStatus : launch.exitStatus;
}

}  // namespace tessellon
