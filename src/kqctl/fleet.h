#pragma once

#include <QList>
#include <functional>

// Runs work(i) for every i below count on at most jobs threads at once; finished(i) is called, one
// call at a time, as each ends. Returns when all have ended.
void runBounded(int count, int jobs, const std::function<void(int)> &work,
                const std::function<void(int)> &finished);
