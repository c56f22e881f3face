#pragma once

#include "linkwatch.h"

#include <QByteArray>
#include <QString>

// The output file record of the original toolkit: bound to a name, opened as a new file (created or
// truncated; a port name opens its device), written, flushed and closed. Every failure raises
// EInOutError with the code of the failed step. A record destroyed or re-bound while open closes its
// file, so no error path leaves a device held.
class OutputFile {
  public:
    // A write fails with stallErrorCode once the device or reader has taken no byte for this long; one
    // that keeps taking bytes, however slowly, is never cut off.
    static constexpr int defaultStallTimeoutMs = 10000;
    static constexpr int stallErrorCode = 1460; // the Windows code for a timed-out operation
    // A write stopped through the watch ends with this code (errno EINTR).
    static constexpr int abortedCode = 995; // the Windows code for an aborted operation

    OutputFile() = default;
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    ~OutputFile();

    void assign(const QString &name);
    // With alsoRead, a device (a character device: a USB printer, a pseudo-terminal) is opened for reading
    // as well, so the printer's answers can be read; a file or FIFO is opened as always.
    void rewrite(bool alsoRead = false);
    // Writes every byte in order; a device that takes less per call gets the rest in further writes.
    // A device that takes nothing for stallTimeoutMs() ends the write with EInOutError(stallErrorCode).
    void write(const QByteArray &bytes);
    void flush();
    void close();
    // Whether the open device can be read (rewrite with alsoRead on a device).
    bool canRead() const { return isOpen() && readable; }
    // Waits at most timeoutMs for the device's bytes (0: takes what has arrived) and takes at most maxBytes
    // of them; empty when none came or the device cannot be read.
    QByteArray read(int maxBytes, int timeoutMs);
    // Closes without reporting; for error paths.
    void release() noexcept;
    bool isOpen() const { return handle != -1; }
    int stallTimeoutMs() const { return stallTimeout; }
    void setStallTimeoutMs(int ms) { stallTimeout = ms; }
    // The caller's watch over writes; nullptr for none. It must outlive the writes.
    void setWatch(const LinkWatch *watch) { this->watch = watch; }

  private:
    QString path;
    qintptr handle = -1; // a file descriptor, or on Windows a file handle (-1 is INVALID_HANDLE_VALUE)
    bool readable = false;
    int stallTimeout = defaultStallTimeoutMs;
    const LinkWatch *watch = nullptr;
};

#ifndef Q_OS_WIN
// The Windows-style code for an errno of the file layer; creating tells whether the failing open
// would have created the file (a missing folder is then an invalid file name). Windows gives its codes
// itself.
int fileErrorCode(int err, bool creating);

// The folder where no file is ever created (/dev); tests put a private folder in its place.
void setDeviceFolderForTesting(const QString &folder);
#endif

// The largest file that is sent.
inline constexpr qint64 sendFileLimit = qint64(64) * 1024 * 1024;

// Every byte of a regular file, in order (an empty file gives none), read in one allocation of the
// file's size. The name resolves like an output file's, so a file written through OutputFile is read back
// from the same place. A FIFO, a device or anything else that is not a regular file is refused without
// waiting, a file above sendFileLimit with its size and the limit (KqError). File layer failures raise
// EInOutError with its text; the file is never left open.
QByteArray readFileBytes(const QString &name);
