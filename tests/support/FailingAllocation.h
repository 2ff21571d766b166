// The next allocation made with `new (std::nothrow)` fails, as on a device out of memory: for the tests of
// the screens whose factories must survive it. A program that uses this replaces its nothrow operator new;
// every other allocation goes on as before.
#pragma once

namespace testalloc {

void failNextNothrowNew();

}  // namespace testalloc
