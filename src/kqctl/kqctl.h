#pragma once

#include <QStringList>
#include <QTextStream>

// The exit statuses of kqctl.
inline constexpr int exitSuccess = 0;
inline constexpr int exitFailure = 1; // a target failed, or a refusal
inline constexpr int exitUsage = 2;

// Runs one kqctl command line (without the program name), writing results to out and errors and
// progress to err; err is a terminal when progressBars is set. Returns the exit status.
int runKqctl(const QStringList &arguments, QTextStream &out, QTextStream &err, bool progressBars = false);
