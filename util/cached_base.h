// Objects holding caches that the engine may ask, through a process-wide registry, to give them up.
#pragma once

#include <list>

namespace morvane {

// Base of objects that can drop what they cache. Registered objects are kept in registration
// order in a process-wide registry guarded by its own mutex; purge() asks them, front first,
// until half of them have released something.
//
// Destruction and concurrent purges: purge() may run on another thread, and the registry only
// forgets an object in this base's destructor, after the derived parts are gone. So every class
// that overrides drop_cache and may be destroyed while registered must call
// set_registered(false) first in its own destructor; once that returns, no purge is inside or
// will enter its drop_cache. Calling it again from a further derived class does no harm.
//
// Not copyable or movable: a registry position belongs to one object.
class cached_base {
public:
    // Starts not registered; creates the registry on first use (once, thread-safe).
    cached_base();
    // Unregisters. Virtual: objects are deleted through base pointers. Never throws: should the
    // registry mutex fail to lock (boost::thread_resource_error, as in set_registered), the object
    // cannot leave the registry safely and the process ends (std::terminate).
    virtual ~cached_base();

    cached_base(const cached_base&) = delete;
    cached_base& operator=(const cached_base&) = delete;

    // Releases what the object caches; true when something was released. Runs on the thread
    // that calls purge(), with the registry locked: it must not register, unregister or destroy
    // any cached_base, nor call purge() (the mutex is not recursive).
    virtual bool drop_cache() = 0;

    // Under the registry lock: removes the object from the registry if it is there, then, when
    // registered is true, appends it at the back (re-registering moves it to the back).
    // Throws boost::thread_resource_error when the mutex cannot be locked; nothing changes then.
    void set_registered(bool registered);

    // Asks registered objects front first until (count + 1) / 2 of them have answered true, or
    // all have been asked. True when at least one answered true; false with none registered.
    // Exceptions from drop_cache propagate, with the registry unlocked.
    static bool purge();

private:
    bool registered_ = false;
    std::list<cached_base*>::iterator position_;
};

}  // namespace morvane
