#include "BenchSupport.h"

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

QTemporaryDir& Bench::folder()
{
    static QTemporaryDir dir;
    return dir;
}

double Bench::fastest(const std::vector<double>& runs)
{
    return *std::min_element(runs.begin(), runs.end());
}

long Bench::heapInUse()
{
#ifdef __GLIBC__
    // Small blocks and the large ones glibc maps on their own (a whole-file
    // buffer would be one of these).
    const struct mallinfo2 m = mallinfo2();
    return long(m.uordblks + m.hblkhd);
#else
    return 0;
#endif
}
