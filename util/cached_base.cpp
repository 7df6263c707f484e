// The cached-object registry: a list of registered objects under one mutex.
#include "util/cached_base.h"

#include <boost/thread/locks.hpp>
#include <boost/thread/mutex.hpp>

#include <cstddef>

namespace morvane {

namespace {

struct cached_registry {
    boost::mutex mutex;
    std::list<cached_base*> objects;
};

// Built once on first use and destroyed at exit, after every static object that used it first.
cached_registry& registry()
{
    static cached_registry instance;
    return instance;
}

}  // namespace

cached_base::cached_base()
{
    registry();
}

cached_base::~cached_base()
{
    set_registered(false);
}

void cached_base::set_registered(bool registered)
{
    cached_registry& r = registry();
    const boost::lock_guard<boost::mutex> lock(r.mutex);
    if (registered_) {
        r.objects.erase(position_);
        registered_ = false;
    }
    if (!registered)
        return;
    position_ = r.objects.insert(r.objects.end(), this);
    registered_ = true;
}

bool cached_base::purge()
{
    cached_registry& r = registry();
    const boost::lock_guard<boost::mutex> lock(r.mutex);
    std::size_t quota = (r.objects.size() + 1) / 2;
    bool dropped = false;
    for (auto it = r.objects.begin(); it != r.objects.end() && quota > 0; ++it) {
        if (!(*it)->drop_cache())
            continue;
        dropped = true;
        --quota;
    }
    return dropped;
}

}  // namespace morvane
