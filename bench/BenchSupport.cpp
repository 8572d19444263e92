#include "BenchSupport.h"

#include <algorithm>

QTemporaryDir& Bench::folder()
{
    static QTemporaryDir dir;
    return dir;
}

double Bench::fastest(const std::vector<double>& runs)
{
    return *std::min_element(runs.begin(), runs.end());
}
