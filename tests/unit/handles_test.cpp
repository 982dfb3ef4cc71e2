/*
 * Checks that an owner hands its handle to the release function once, and skips the call for a
 * null or released one. The recording owner writes to a list shared by the process, so a test
 * using it clears that list first.
 */
#include "platform/handles.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/glib_handles.hpp"

namespace tessellon {
namespace {

std::vector<int*> releasedHandles;
void recordRelease(int* handle) { releasedHandles.push_back(handle); }
using RecordedOwner = Owner<int, recordRelease>;

TEST(Owner, ReleasesItsHandleOnceAndNeverANullOrAGivenUpOne) {
  releasedHandles.clear();
  int kept = 0;
  int givenUp = 0;
  { const RecordedOwner none; }
  { const RecordedOwner owner(&kept); }
  {
    RecordedOwner owner(&givenUp);
    EXPECT_EQ(owner.release(), &givenUp);
  }
  EXPECT_EQ(releasedHandles, std::vector<int*>{&kept});
}

// The owner drops exactly the one reference it holds.
TEST(Owner, AGObjectOwnerDropsItsReference) {
  gpointer watched = g_object_new(G_TYPE_OBJECT, nullptr);
  // GLib sets this pointer to null when the object is finalised, so it shows whether the object
  // still lives.
  g_object_add_weak_pointer(G_OBJECT(watched), &watched);
  // The count is now 2: the first owner leaves 1, the second 0.
  g_object_ref(watched);
  { const GObjectOwner<GObject> owner(G_OBJECT(watched)); }
  ASSERT_NE(watched, nullptr);
  { const GObjectOwner<GObject> owner(G_OBJECT(watched)); }
  EXPECT_EQ(watched, nullptr);
}

}  // namespace
}  // namespace tessellon
