/*
 * Answers the view's request for files with a native GTK dialog. chooseImportFiles hooks
 * onRunFileChooser to the view's signal; each time it fires, a dialog is built and shown without
 * waiting, and onResponse later passes the outcome to WebKit. The request stays alive in between
 * through a reference taken when the response handler is connected and dropped once it has run.
 */
#include "main/import_chooser.hpp"

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "localisation/message_catalogue.hpp"

namespace tessellon {
namespace {

struct ChooserSettings {
  // Asked anew at each opening, so a changed language shows in the next dialog.
  const InterfaceLanguage& language;
  std::filesystem::path folder;
};

void addFilter(GtkFileChooser* chooser, const std::string& name,
               std::initializer_list<const char*> patterns, const char* mimeType) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, name.c_str());
  // A file is offered if it meets any one of the patterns or the MIME type.
  for (const char* pattern : patterns) gtk_file_filter_add_pattern(filter, pattern);
  if (mimeType != nullptr) gtk_file_filter_add_mime_type(filter, mimeType);
  gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
}

// Hands the chosen files to the page, or tells it the choice was cancelled.
void onResponse(GtkNativeDialog* dialog, int response, gpointer data) noexcept {
  auto* request = static_cast<WebKitFileChooserRequest*>(data);
  GSList* chosen = response == GTK_RESPONSE_ACCEPT
                       ? gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog))
                       : nullptr;
  // Also reached after an accepted choice that yields no local file names.
  if (chosen == nullptr) {
    webkit_file_chooser_request_cancel(request);
  } else {
    std::vector<const gchar*> files;
    for (GSList* file = chosen; file != nullptr; file = file->next) {
      files.push_back(static_cast<const gchar*>(file->data));
    }
    // WebKit takes an array ended by a null pointer. Its entries still belong to `chosen`, which
    // is freed only after the call.
    files.push_back(nullptr);
    webkit_file_chooser_request_select_files(request, files.data());
    g_slist_free_full(chosen, g_free);
  }
  g_object_unref(request);
  // Drops the reference that gtk_file_chooser_native_new gave; without this each dialog would stay
  // in memory.
  g_object_unref(dialog);
}

gboolean onRunFileChooser(WebKitWebView* view, WebKitFileChooserRequest* request,
                          gpointer data) noexcept {
  const auto* settings = static_cast<const ChooserSettings*>(data);
  const std::string language = settings->language();
  const std::string title = lookupMessage(language, "importData");
  const std::string cancel = lookupMessage(language, "dialogCancel");
  // Without a window around it, the view is its own toplevel: hence the check before the cast.
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title.c_str(), GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr,
      GTK_FILE_CHOOSER_ACTION_OPEN, title.c_str(), cancel.c_str());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser,
                                       webkit_file_chooser_request_get_select_multiple(request));
  addFilter(chooser, lookupMessage(language, "chooserBackupFiles"), {"*.json", "*.JSON"},
            "application/json");
  addFilter(chooser, lookupMessage(language, "chooserAllFiles"), {"*"}, nullptr);
  // The folder may not exist yet (nothing exported): the chooser then starts where it likes.
  gtk_file_chooser_set_current_folder(chooser, settings->folder.c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(onResponse), g_object_ref(request));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  // The request is taken on here, though its answer comes later; FALSE would let WebKit open its
  // own chooser.
  return TRUE;
}

}  // namespace

void chooseImportFiles(WebKitWebView* view, const InterfaceLanguage& language,
                       std::filesystem::path folder) {
  g_signal_connect_data(view, "run-file-chooser", G_CALLBACK(onRunFileChooser),
                        new ChooserSettings{language, std::move(folder)},
                        [](gpointer data, GClosure*) noexcept {
                          // Runs when the handler is disconnected, at the latest with the end of
                          // the view.
                          delete static_cast<ChooserSettings*>(data);
                        },
                        G_CONNECT_DEFAULT);
}

}  // namespace tessellon
