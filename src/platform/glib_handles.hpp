#pragma once

#include <glib-object.h>

#include "platform/handles.hpp"

namespace tessellon {

template <typename Object>
using GObjectOwner = Owner<Object, g_object_unref>;
using GErrorOwner = Owner<GError, g_error_free>;
using GBytesOwner = Owner<GBytes, g_bytes_unref>;
using GSourceOwner = Owner<GSource, g_source_unref>;
using GUriOwner = Owner<GUri, g_uri_unref>;
using GMainLoopOwner = Owner<GMainLoop, g_main_loop_unref>;
using GOptionContextOwner = Owner<GOptionContext, g_option_context_free>;
// Text that GLib allocated and the caller frees with g_free.
using GTextOwner = Owner<gchar, g_free>;

}  // namespace tessellon
