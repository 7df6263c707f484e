// Peak memory of a piece of work, measured in a child process.
#pragma once

#include <sys/resource.h>

#include <fstream>
#include <functional>
#include <string>

#include "tests/support/other_process.h"

namespace morvane {
namespace test_support {

// The process's peak resident memory so far, in bytes.
inline long long peak_resident_bytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;  // Linux counts KiB
}

// The process's peak address space so far, touched or merely reserved, in bytes; -1 when the
// system does not tell.
inline long long peak_address_space_bytes() {
    std::ifstream status("/proc/self/status");
    std::string field;
    long long kib = -1;
    while (status >> field) {
        if (field == "VmPeak:" && status >> kib) {
            return kib * 1024;
        }
    }
    return -1;
}

// Runs work in a forked child and answers by how much the child's peak, as measure gives it, rose
// while it ran, or -1 when work threw or the child could not report. The child starts with the
// memory of this process at the fork as its peak.
inline long long peak_rise(long long (*measure)(), const std::function<void()>& work) {
    long long rise = -1;
    const std::function<long long()> measured = [measure, &work] {
        const long long before = measure();
        work();
        return before < 0 ? -1 : measure() - before;
    };
    return answer_in_child(measured, rise) ? rise : -1;
}

// By how much the peak resident memory rose while work ran: only pages touched count, not address
// space that was merely reserved.
inline long long peak_memory_rise(const std::function<void()>& work) {
    return peak_rise(peak_resident_bytes, work);
}

// By how much the peak address space rose while work ran, reserved or touched.
inline long long peak_address_space_rise(const std::function<void()>& work) {
    return peak_rise(peak_address_space_bytes, work);
}

}  // namespace test_support
}  // namespace morvane
