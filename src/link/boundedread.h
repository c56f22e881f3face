#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QtGlobal>

// A file read that never waits past a deadline, also when it is a FIFO nobody writes to. On Windows the read
// of a file ends by itself and the deadline is not looked at.
class BoundedRead {
  public:
    BoundedRead() = default;
    BoundedRead(const BoundedRead &) = delete;
    BoundedRead &operator=(const BoundedRead &) = delete;
    ~BoundedRead();

    // 0, or the errno of why the file does not open.
    int open(const QString &path);
    // The count of bytes read (0 at the end of the file), or -1 with *err set: ETIMEDOUT when no byte came
    // before the deadline, else the errno of the failed read.
    qint64 read(char *buffer, qint64 size, const QDeadlineTimer &deadline, int *err);

  private:
    qintptr handle = -1; // a file descriptor, or on Windows a file handle (-1 is INVALID_HANDLE_VALUE)
};
