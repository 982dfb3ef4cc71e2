/*
 * Answers the page's script messages with native GTK dialogs. A message is first checked in full
 * and turned into a PageDialog; one that fails the check, or comes while another page shows, is
 * declined at once without a dialog. Otherwise the reply is kept in an OpenQuestion that belongs
 * to the dialog's response handler, so the page's script waits while the main loop goes on.
 * Whichever comes first, a response or the end of the dialog, settles the reply.
 */
#include "main/page_dialogs.hpp"

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "main/uri_scheme.hpp"
#include "platform/app_identity.hpp"
#include "platform/glib_handles.hpp"

namespace tessellon {
namespace {

constexpr const char* kHandler = "tessellonDialog";

struct PageDialog {
  bool confirmation = false;
  std::string text;
  std::string accept;
  std::string cancel;
};

// A missing property reads as undefined, which is no string, so it gives nothing, as a number or
// an object does; values are not converted to text.
std::optional<std::string> stringMember(JSCValue* object, const char* name) {
  const GObjectOwner<JSCValue> member(jsc_value_object_get_property(object, name));
  if (!jsc_value_is_string(member.get())) return std::nullopt;
  const GTextOwner text(jsc_value_to_string(member.get()));
  return std::string(text.get());
}

// An alert needs text and a non-empty accept label, and its cancel label is not looked at; a
// confirmation needs both labels, since each names a button. The text itself may be empty. Any
// other kind gives nothing.
std::optional<PageDialog> readDialog(JSCValue* value) {
  if (!jsc_value_is_object(value)) return std::nullopt;
  const auto kind = stringMember(value, "kind");
  auto text = stringMember(value, "text");
  auto accept = stringMember(value, "accept");
  if (!kind || !text || !accept || accept->empty()) return std::nullopt;
  if (*kind == "alert") return PageDialog{false, std::move(*text), std::move(*accept), {}};
  auto cancel = stringMember(value, "cancel");
  if (*kind != "confirm" || !cancel || cancel->empty()) return std::nullopt;
  return PageDialog{true, std::move(*text), std::move(*accept), std::move(*cancel)};
}

// The page's question until its dialog is gone; a dialog closed with its window counts as
// declined, so the page always hears back.
struct OpenQuestion {
  WebKitScriptMessageReply* reply;
  // Kept so that the boolean answer can still be made after the message handler has returned.
  GObjectOwner<JSCContext> context;
  bool answered = false;

  // The first answer wins: after a click on accept, the declining call made at clean-up finds
  // `answered` set and does nothing.
  void answer(bool accepted) {
    if (answered) return;
    answered = true;
    const GObjectOwner<JSCValue> value(jsc_value_new_boolean(context.get(), accepted));
    webkit_script_message_reply_return_value(reply, value.get());
  }
};

// For a message that gets no dialog: the reply is given inside the handler, so no reference to it
// has to be kept.
void replyAtOnce(JSCValue* value, WebKitScriptMessageReply* reply, bool accepted) {
  const GObjectOwner<JSCValue> answer(
      jsc_value_new_boolean(jsc_value_get_context(value), accepted));
  webkit_script_message_reply_return_value(reply, answer.get());
}

GtkWidget* makeDialog(GtkWindow* parent, const PageDialog& question) {
  // The text goes in through "%s", so a percent sign in it, as in "50% done", is shown and not
  // read as a format.
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      question.confirmation ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s",
      question.text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), kProductName);
  // A screen reader names the dialog as the title does, not by the kind of message.
  atk_object_set_name(gtk_widget_get_accessible(dialog), kProductName);
  if (question.confirmation) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), question.cancel.c_str(), GTK_RESPONSE_CANCEL);
    GtkWidget* accept =
        gtk_dialog_add_button(GTK_DIALOG(dialog), question.accept.c_str(), GTK_RESPONSE_ACCEPT);
    // Every confirmation guards an action that throws data away (a deletion, an import).
    gtk_style_context_add_class(gtk_widget_get_style_context(accept), "destructive-action");
  } else {
    gtk_dialog_add_button(GTK_DIALOG(dialog), question.accept.c_str(), GTK_RESPONSE_ACCEPT);
  }
  // Enter accepts, as it did in the web-view's own boxes.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  return dialog;
}

gboolean onDialogMessage(WebKitUserContentManager* /*manager*/, JSCValue* value,
                         WebKitScriptMessageReply* reply, gpointer data) noexcept {
  auto* view = static_cast<WebKitWebView*>(data);
  const auto question = readDialog(value);
  // The address is checked at the time of the message, because the view may by then show something
  // other than the compiled-in page.
  if (!question || !isPageUri(webkit_web_view_get_uri(view))) {
    replyAtOnce(value, reply, false);
    return TRUE;
  }
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWidget* dialog = makeDialog(GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr, *question);
  // The reply is used after this handler returns, so it takes a reference of its own, given back
  // in the clean-up below.
  auto* open = new OpenQuestion{webkit_script_message_reply_ref(reply),
                                GObjectOwner<JSCContext>(JSC_CONTEXT(
                                    g_object_ref(jsc_value_get_context(value))))};
  // Destroying the dialog drops this handler, and with it the closure's data: the clean-up then
  // runs once, whether a button was pressed or the parent window took the dialog along. Escape or
  // the close button arrives as a response other than accept, hence false.
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* shown, int response, gpointer data) noexcept {
        static_cast<OpenQuestion*>(data)->answer(response == GTK_RESPONSE_ACCEPT);
        gtk_widget_destroy(GTK_WIDGET(shown));
      }),
      open,
      [](gpointer data, GClosure*) noexcept {
        auto* open = static_cast<OpenQuestion*>(data);
        open->answer(false);
        webkit_script_message_reply_unref(open->reply);
        delete open;
      },
      G_CONNECT_DEFAULT);
  gtk_window_present(GTK_WINDOW(dialog));
  return TRUE;
}

}  // namespace

void showPageDialogs(WebKitUserContentManager* manager, WebKitWebView* view) {
  // The signal's detail must equal the registered handler name, so both come from kHandler. The
  // signal is connected before the handler is registered, so no message can arrive unheard.
  const std::string signal = std::string("script-message-with-reply-received::") + kHandler;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(onDialogMessage), view);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandler,
                                                                         nullptr);
}

}  // namespace tessellon
