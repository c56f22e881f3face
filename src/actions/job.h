#pragma once

#include "link/printerlink.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <optional>
#include <variant>

// What a user action does, as a value: the steps in order, or a refusal. The windows and kqctl run the
// same job; nothing in it reads a control or shows a message.

// Bytes over one opening of the route. With copies, copy k (1 to copies) is written as copyHeader(k)
// followed by bytes, each copy in one write; headers of numbers with as many digits are as long.
struct SendStep {
    explicit SendStep(QByteArray bytes, SendVariant variant = {}, int copies = 0,
                      QByteArray (*copyHeader)(int k) = nullptr)
        : bytes(std::move(bytes)), variant(variant), copies(copies), copyHeader(copyHeader) {}

    QByteArray bytes;
    SendVariant variant;
    int copies = 0;
    QByteArray (*copyHeader)(int k) = nullptr;

    qint64 length() const;
};

struct PauseStep {
    int ms;
};

// A file created or truncated with the bytes (a port name reaches its device).
struct FileStep {
    QString name;
    QByteArray bytes;
};

// The status exchange: rounds of the request, each followed by replyWaitMs, one reply byte taken
// (waiting at most replyTimeoutMs for it), roundPauseMs. With endAtSilence, a round without a reply ends
// the exchange.
struct ExchangeStep {
    QByteArray request;
    int rounds = 5;
    int replyWaitMs = 0;
    int replyTimeoutMs = 0;
    int roundPauseMs = 0;
    bool endAtSilence = false;
};

// A message for the user once everything before it was done (the window's success boxes).
struct NoticeStep {
    QString text;
};

using Step = std::variant<SendStep, PauseStep, FileStep, ExchangeStep, NoticeStep>;

// Why an action does nothing, as a value: its kind and numbers. The window shows windowText, its own
// words as they always were; kqctl says plainText, in English with the numbers.
enum class RefusalKind {
    BackFeedTooLong, // value: the distance asked in mm; limit: the longest back feed
    LogoTooLarge,    // value: the logo data's bytes; limit: the logo memory's bytes; picture: its size
    SerialRouteOnly, // the printer's serial rate, set over a parallel port or none
    NoReplyRoute,    // the status request, over a route that carries no reply
    TooLong,         // a count or line that makes a command over 16 MiB: value, limit the largest accepted
    TrimTooLarge,    // value: the left trim; limit: the largest accepted
    PictureTooLarge, // a picture the command cannot carry
};

struct JobRefusal {
    JobRefusal(RefusalKind kind, QString windowText, double value = 0, double limit = 0, QSize picture = {})
        : kind(kind), windowText(std::move(windowText)), value(value), limit(limit), picture(picture) {}

    RefusalKind kind;
    QString windowText;
    double value = 0;
    double limit = 0;
    QSize picture;

    QString plainText() const;
};

// A count that would make a command over 16 MiB (TooLong), in the window's words: what is counted ("The
// print test count"), the count and the largest accepted.
JobRefusal tooLongRefusal(const QString &counted, qint64 count, qint64 largest);

struct Job {
    std::optional<JobRefusal> refusal; // when set, nothing is done and this is said
    QByteArray command;                // the command the action composed (the window's CmdStr)
    QList<Step> steps;

    static Job refused(const JobRefusal &refusal);
    // A job of one send of command.
    static Job sending(const QByteArray &command, const SendVariant &variant = {});

    bool refusedJob() const { return refusal.has_value(); }
    // The bytes every send step writes, in order (copies included).
    QByteArray sentBytes() const;
};
