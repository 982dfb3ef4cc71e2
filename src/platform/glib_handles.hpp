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
using GVariantOwner = Owner<GVariant, g_variant_unref>;
using GMainLoopOwner = Owner<GMainLoop, g_main_loop_unref>;
using GMainContextOwner = Owner<GMainContext, g_main_context_unref>;
using GOptionContextOwner = Owner<GOptionContext, g_option_context_free>;
// Freed once every task given to the pool has run, those still queued included.
inline void finishThreadPool(GThreadPool* pool) noexcept { g_thread_pool_free(pool, FALSE, TRUE); }
using GThreadPoolOwner = Owner<GThreadPool, finishThreadPool>;
// Text that GLib allocated and the caller frees with g_free.
using GTextOwner = Owner<gchar, g_free>;

}  // namespace tessellon
