// Building the static names into the interning pool when the pool is made.
#include "util/static_strings.h"

#include "util/log.h"
#include "util/qstring.h"

namespace morvane {

void qstring_pool::intern_static_strings() {
    log_message(1, "Initializing static strings...");
    statics.reserve(static_string_count);
    // Called on the pool being built: instance() is still running its first call. The pool starts
    // empty and the names differ, so each name's id is its row.
    for (const char* name : static_strings)
        statics.push_back(intern(name));
}

}  // namespace morvane
