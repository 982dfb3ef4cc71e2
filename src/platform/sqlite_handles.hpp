#pragma once

#include <sqlite3.h>

#include "platform/handles.hpp"

namespace tessellon {

using SqliteConnection = Owner<sqlite3, sqlite3_close>;
using SqliteStatement = Owner<sqlite3_stmt, sqlite3_finalize>;
using SqliteBlob = Owner<sqlite3_blob, sqlite3_blob_close>;

}  // namespace tessellon
