// Leaves the process little more address space than it uses now, so that a large allocation
// (the 19 MiB a password hash needs) fails. For a death-test child only: there is no way back.
#pragma once

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

inline bool limitAddressSpace(unsigned long headroomBytes)
{
    // Large blocks must come from new mappings, not from heap memory an earlier block left free.
    ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    ::malloc_trim(0);
    unsigned long pages = 0;
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return false;
    const bool read = std::fscanf(statm, "%lu", &pages) == 1;
    std::fclose(statm);
    if (!read)
        return false;
    const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + headroomBytes;
    const rlimit r{limit, limit};
    return ::setrlimit(RLIMIT_AS, &r) == 0;
}
