/*
 * Reads the desktop program's arguments into an outcome and its text, without printing or exiting
 * itself. GOption does the parsing; a failed parse is reported first, then a leftover argument,
 * then help, then the version. When none of these applies the result keeps its default outcome.
 */
#include "main/command_line.hpp"

#include <glib.h>

#include <vector>

#include "platform/app_identity.hpp"
#include "platform/glib_handles.hpp"

namespace tessellon {
namespace {

std::string usage(GOptionContext* context) {
  // GLib allocates the help text anew for the caller, so it needs an owner while it is copied into
  // the returned string.
  const GTextOwner help(g_option_context_get_help(context, TRUE, nullptr));
  return help.get();
}

}  // namespace

DesktopCommandLine parseDesktopCommandLine(int argc, char** argv) {
  gboolean help = FALSE;
  gboolean version = FALSE;
  // GOption's own --help would exit the process from inside the parser.
  GOptionEntry entries[] = {
      {"help", 'h', G_OPTION_FLAG_NONE, G_OPTION_ARG_NONE, &help, "Show this help and exit",
       nullptr},
      {"version", 0, G_OPTION_FLAG_NONE, G_OPTION_ARG_NONE, &version, "Show the version and exit",
       nullptr},
      {nullptr, 0, G_OPTION_FLAG_NONE, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr}};
  const GOptionContextOwner owner(g_option_context_new(nullptr));
  GOptionContext* context = owner.get();
  g_option_context_set_help_enabled(context, FALSE);
  g_option_context_set_summary(context,
                               "Tasks, notes and a calendar, with an AI assistant. Opens the "
                               "workspace window, or brings it forward if it is already open.");
  g_option_context_add_main_entries(context, entries, nullptr);

  // The parser takes out what it reads, so it works on a copy of the list.
  std::vector<char*> arguments(argv, argv + argc);
  // The parser rewrites both. Afterwards cursor[0] is still the program's name, so a count above 1
  // means that no option took cursor[1].
  int remaining = argc;
  char** cursor = arguments.data();
  GError* failure = nullptr;
  const bool parsed = g_option_context_parse(context, &remaining, &cursor, &failure);
  // Takes over the error on either path; it is null after a successful parse and set after a
  // failed one, which is why only the first branch reads it.
  const GErrorOwner error(failure);
  DesktopCommandLine result;
  if (!parsed) {
    result = {DesktopCommandLine::Outcome::invalid, std::string(error->message) + "\n\n"};
  } else if (remaining > 1) {
    // Tested before the flags, so "--help extra" is invalid rather than a request for help.
    result = {DesktopCommandLine::Outcome::invalid,
              std::string("unexpected argument: ") + cursor[1] + "\n\n"};
  } else if (help) {
    result.outcome = DesktopCommandLine::Outcome::help;
  } else if (version) {
    result = {DesktopCommandLine::Outcome::version,
              std::string(kProductName) + " " + kVersion + "\n"};
  }
  if (result.outcome == DesktopCommandLine::Outcome::help ||
      result.outcome == DesktopCommandLine::Outcome::invalid) {
    // Appended because an invalid outcome already holds its reason, which the usage follows after
    // a blank line.
    result.text += usage(context);
  }
  return result;
}

}  // namespace tessellon
