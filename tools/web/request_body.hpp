#pragma once

#include <libsoup/soup.h>

#include <functional>
#include <string>

namespace tessellon {

// Answers now with status; whatever body is still arriving is read and dropped, not kept.
void refuse(SoupServerMessage* message, guint status);

// Lets libsoup keep the body, refusing it (413) as soon as its declared or received length
// passes `limit`.
void limitBody(SoupServerMessage* message, goffset limit);

// Keeps the body in one piece as it arrives, without libsoup's copies of it; past `limit` (as
// declared or as received) the request is refused with 413 and `onRefused` runs once.
void keepWholeBody(SoupServerMessage* message, goffset limit, std::function<void()> onRefused);

// The body keepWholeBody kept, handed over; empty when nothing was kept.
std::string takeWholeBody(SoupServerMessage* message);

}  // namespace tessellon
