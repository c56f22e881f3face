#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The largest file that is sent.
inline constexpr qint64 sendFileLimit = qint64(64) * 1024 * 1024;

// Every byte of a regular file, in order (an empty file gives none), read in one allocation of the
// file's size. The name resolves like OutFile's, so a file written through OutFile is read back from
// the same place. A FIFO, a device or anything else that is not a regular file is refused without
// waiting, a file above sendFileLimit with its size and the limit (KqError). File layer failures raise
// EInOutError with its text; the file is never left open.
QByteArray readFileBytes(const QString &name);
